#include "cards/CardErrors.h"
#include "cards/DeviceJob.h"
#include "cards/TDeviceThread.h"
#include "data/CardWriteGate.h"
#include "data/CardWrites.h"
#include "data/Database.h"
#include "data/Parameters.h"

// Card changes on the reader: the retry loop around one transaction and one encoder call.
namespace {
// The card number in the first three bytes of the key data.
int cardNoOf(const QByteArray& keyData)
{
    if (keyData.size() < 3)
        return 0;
    return (uint8_t(keyData[0]) & 0x0F) * 65536 + uint8_t(keyData[1]) * 256 + uint8_t(keyData[2]);
}

// The encoder call on a thread of its own, while this thread keeps painting and running
// timers (user input waits): a reader may take a while, and a card taken off may take until
// its time-out. ask.wait says what is going on.
template <typename Call> uint32_t offUiThread(const CardChangeQuestions& ask, Call call)
{
    if (ask.wait)
        ask.wait(true);
    const uint32_t rc = CardWriteGate::Call(call);
    if (ask.wait)
        ask.wait(false);
    return rc;
}

// One attempt: the database change and the encoder call stand or fall together. The card
// is marked as being written first (committed at once), so that a crash between the card
// and the commit leaves a trace that the next start resolves.
template <typename Call>
uint32_t attempt(const CardDbChange& dbChange, int cardNo, CardWrites::Operation op,
                 const CardChangeQuestions& ask, Call call)
{
    if (!dbChange)
        return offUiThread(ask, call);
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
    const uint32_t rc = offUiThread(ask, call);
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
uint32_t withRetry(const CardDbChange& dbChange, int cardNo, CardWrites::Operation op,
                   const CardChangeQuestions& ask, Call call)
{
    Encoder& enc = TheEncoder();
    const QString port = DevicePortText();
    // Not while a card job (or another window's retry question) uses the same reader.
    QString refusal;
    if (!TDeviceThread::claimPort(port, &refusal)) {
        if (ask.refused)
            ask.refused(refusal);
        return EncoderResult::Cancelled;
    }
    enc.BeepLed_OpenDevice(port, ReaderType, 0);
    uint32_t rc = 0;
    for (;;) {
        rc = attempt(dbChange, cardNo, op, ask, call);
        if (rc == 0 || rc == DevResult::UpdateFailed)
            break;
        enc.BeepLed(port, 10);
        if (!ask.retry || !ask.retry(rc))
            break;
    }
    enc.BeepLed(port, rc == 0 ? 5 : 2);
    TDeviceThread::releasePort(port);
    return rc;
}
} // namespace

uint32_t EraseCardWithRetry(const QByteArray& keyData, uint32_t cardId, const CardDbChange& dbChange,
                            const CardChangeQuestions& ask)
{
    return withRetry(dbChange, cardNoOf(keyData), CardWrites::Erase, ask,
                     [&] { return TheEncoder().EraseKey(DevicePortText(), keyData, cardId); });
}

uint32_t ModifyCardWithRetry(const Encoder::IssueArgs& args, uint32_t cardId, const CardDbChange& dbChange,
                             const CardChangeQuestions& ask)
{
    return withRetry(dbChange, cardNoOf(args.keyData), CardWrites::Modify, ask,
                     [&] { return TheEncoder().ModifyKey(DevicePortText(), args, cardId); });
}
