// Lock logs as they come off a data card (information block + opening records) or a staff
// card (card-held records): decoded and stored on the fuzz database. Each input's storing is
// rolled back, so every input starts from the same database.
//
// Input: a selector byte (even: data card, odd: staff card), then for a data card the
// 32-byte information block, then 8-byte records.
#include "FuzzSetup.h"
#include "common/Feedback.h"
#include "records/RecordStore.h"

namespace {
QList<QByteArray> records(const QByteArray& bytes)
{
    QList<QByteArray> out;
    for (int i = 0; i + 8 <= bytes.size(); i += 8)
        out << bytes.mid(i, 8);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::app();
    Fuzz::database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMYDATA* db = Fuzz::database();
    if (size < 1)
        return 0;
    const QByteArray input = Fuzz::bytes(data + 1, size - 1);
    if (!db->BeginTrans())
        qFatal("fuzz_cardlogs: no transaction");
    if (data[0] % 2 == 0)
        StoreRead(input.left(32).leftJustified(32, '\0'), records(input.mid(32)), 10);
    else
        StoreCardLog(0x40002, records(input));
    db->RollbackTrans();
    Feedback::clearRecorded();
    return 0;
}
