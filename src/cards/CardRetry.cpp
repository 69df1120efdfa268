#include "cards/CardErrors.h"
#include "cards/DeviceJob.h"
#include "cards/TDeviceThread.h"
#include "common/MsgBox.h"
#include "common/TF_WAIT.h"
#include "data/CardWriteGate.h"
#include "data/CardWrites.h"
#include "data/Database.h"
#include "data/Parameters.h"

#include <QCoreApplication>

namespace {
int answerOf(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return DevMsg::Ok;
    case QMessageBox::Retry:
        return DevMsg::Retry;
    case QMessageBox::Yes:
        return DevMsg::Yes;
    case QMessageBox::No:
        return DevMsg::No;
    default:
        return DevMsg::Cancel;
    }
}

// The card number in the first three bytes of the key data.
int cardNoOf(const QByteArray& keyData)
{
    if (keyData.size() < 3)
        return 0;
    return (uint8_t(keyData[0]) & 0x0F) * 65536 + uint8_t(keyData[1]) * 256 + uint8_t(keyData[2]);
}

// The encoder call on a thread of its own, while this thread keeps painting and running
// timers (user input waits): a reader may take a while, and a card taken off may take until
// its time-out. The wait window says what is going on.
template <typename Call>
uint32_t offUiThread(Call call)
{
    ShowWait(QCoreApplication::translate("CardRetry", "正在读写IC卡，请稍候..."));
    const uint32_t rc = CardWriteGate::Call(call);
    HideWait();
    return rc;
}

// One attempt: the database change and the encoder call stand or fall together. The card
// is marked as being written first (committed at once), so that a crash between the card
// and the commit leaves a trace that the next start resolves.
template <typename Call>
uint32_t attempt(const CardDbChange& dbChange, int cardNo, CardWrites::Operation op, Call call)
{
    if (!dbChange)
        return offUiThread(call);
    const bool modify = op == CardWrites::Modify;
    if (cardNo > 0 && !CardWrites::Begin(cardNo, op))
        return DevResult::UpdateFailed;
    CardWrites::Step(modify ? "modify.marked" : "erase.marked");
    // Other windows' database work waits until this transaction has ended.
    CardWriteGate::Hold hold;
    Transaction unit(MYDATA);
    if (!unit.ok() || !dbChange()) {
        unit.rollback();
        CardWrites::End(cardNo);
        return DevResult::UpdateFailed;
    }
    const uint32_t rc = offUiThread(call);
    if (rc != 0) {
        unit.rollback();
        CardWrites::End(cardNo);
        return rc;
    }
    CardWrites::Step(modify ? "modify.written" : "erase.written");
    if (!CardWrites::Finish(cardNo) || !unit.commit()) {
        CardWrites::MarkUnconfirmed(cardNo); // written, but the register could not say so
        return DevResult::UpdateFailed;
    }
    CardWrites::Release(cardNo);
    return 0;
}

template <typename Call>
uint32_t withRetry(const CardDbChange& dbChange, int cardNo, CardWrites::Operation op, Call call)
{
    Encoder& enc = TheEncoder();
    const QString port = DevicePortText();
    // Not while a card job (or another window's retry question) uses the same reader.
    QString refusal;
    if (!TDeviceThread::claimPort(port, &refusal)) {
        MsgBox::error(refusal);
        return EncoderResult::Cancelled;
    }
    enc.BeepLed_OpenDevice(port, ReaderType, 0);
    uint32_t rc = 0;
    for (;;) {
        rc = attempt(dbChange, cardNo, op, call);
        if (rc == 0 || rc == DevResult::UpdateFailed)
            break;
        enc.BeepLed(port, 10);
        if (ShowCardError(nullptr, rc, DevMsg::RetryCancel) != DevMsg::Retry)
            break;
    }
    enc.BeepLed(port, rc == 0 ? 5 : 2);
    TDeviceThread::releasePort(port);
    return rc;
}
} // namespace

int ShowDeviceBox(QWidget* parent, const QString& text, int style)
{
    switch (style) {
    case DevMsg::RetryCancel:
        return answerOf(MsgBox::show(text, MsgBox::Error, QMessageBox::Retry | QMessageBox::Cancel, parent));
    case DevMsg::YesNo:
        return answerOf(MsgBox::show(text, MsgBox::Question, QMessageBox::Yes | QMessageBox::No, parent));
    case DevMsg::OkError:
        return answerOf(MsgBox::show(text, MsgBox::Error, QMessageBox::Ok, parent));
    default:
        return answerOf(MsgBox::show(text, MsgBox::Information, QMessageBox::Ok, parent));
    }
}

int ShowCardError(QWidget* parent, uint32_t code, int style)
{
    return ShowDeviceBox(parent, CardErrorText(code), style);
}

int ShowCardError(QWidget* parent, uint32_t code)
{
    return ShowDeviceBox(parent, CardErrorText(code),
                         code != 0 ? int(DevMsg::OkError) : int(DevMsg::Information));
}

uint32_t EraseCardWithRetry(const QByteArray& keyData, uint32_t cardId, const CardDbChange& dbChange)
{
    return withRetry(dbChange, cardNoOf(keyData), CardWrites::Erase,
                     [&] { return TheEncoder().EraseKey(DevicePortText(), keyData, cardId); });
}

uint32_t ModifyCardWithRetry(const Encoder::IssueArgs& args, uint32_t cardId, const CardDbChange& dbChange)
{
    return withRetry(dbChange, cardNoOf(args.keyData), CardWrites::Modify,
                     [&] { return TheEncoder().ModifyKey(DevicePortText(), args, cardId); });
}
