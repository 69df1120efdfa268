#include "cards/CardErrors.h"
#include "cards/DeviceJob.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"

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

// One attempt: the database change and the encoder call stand or fall together.
template <typename Call> uint32_t attempt(const CardDbChange& dbChange, Call call)
{
    if (!dbChange)
        return call();
    Transaction unit(MYDATA);
    if (!unit.ok() || !dbChange())
        return DevResult::UpdateFailed;
    const uint32_t rc = call();
    if (rc != 0)
        return rc; // rolled back by the unit
    return unit.commit() ? 0 : DevResult::UpdateFailed;
}

template <typename Call> uint32_t withRetry(const CardDbChange& dbChange, Call call)
{
    Encoder& enc = TheEncoder();
    const QString port = DevicePortText();
    enc.BeepLed_OpenDevice(port, ReaderType, 0);
    uint32_t rc = 0;
    for (;;) {
        rc = attempt(dbChange, call);
        if (rc == 0 || rc == DevResult::UpdateFailed)
            break;
        enc.BeepLed(port, 10);
        if (ShowCardError(nullptr, rc, DevMsg::RetryCancel) != DevMsg::Retry)
            break;
    }
    enc.BeepLed(port, rc == 0 ? 5 : 2);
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
    return withRetry(dbChange, [&] { return TheEncoder().EraseKey(DevicePortText(), keyData, cardId); });
}

uint32_t ModifyCardWithRetry(const Encoder::IssueArgs& args, uint32_t cardId, const CardDbChange& dbChange)
{
    return withRetry(dbChange, [&] { return TheEncoder().ModifyKey(DevicePortText(), args, cardId); });
}
