// A card presented at the encoder (a guest can bring any card): the card record as the
// program reads it, the lock logs a staff or data card carries, and the texts shown for them.
#include "FuzzSetup.h"
#include "encoder/CardRecords.h"
#include "records/RecordDecode.h"
#include "records/RecordTexts.h"

namespace {
void showRecords(const QList<QByteArray>& records)
{
    for (const QByteArray& r : records) {
        const LockRecords::OpeningRecord o = LockRecords::decodeOpeningRecord(r);
        RecordTexts::flagText(o.cardType, o.flag);
        RecordTexts::cardNoText(o.cardNo, o.flag);
        RecordTexts::openTimeText(o.openTime, o.valid);
        const LockRecords::CardHeldRecord h = LockRecords::decodeCardHeldRecord(r);
        RecordTexts::lockKindText(h.lockKind, h.doorId);
        RecordTexts::cardHeldFlagText(h.flag);
        RecordTexts::dateTimeText(h.openTime);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::app();
    const MifareCard card = Fuzz::card(data, size);
    const CardConfig cfg = Fuzz::config();

    CardContent content;
    QByteArray keyData;
    if (CardLayout::readCard(card, cfg, &content, &keyData) == 0) {
        content.cardNumber();
        content.lockIds();
        content.floorIds();
        content.slot();
        content.isEmpty();
    }

    const CardRecords::BlockReader read = CardRecords::imageReader(card);
    QByteArray header;
    QList<QByteArray> records;
    if (CardRecords::readStaffCard(read, &header, &records) == 0)
        showRecords(records);
    records.clear();
    if (CardRecords::readDataCard(read, cfg.section1, &header, &records) == 0) {
        const LockRecords::LockInfo info = LockRecords::decodeInfoBlock(header, Fuzz::now());
        RecordTexts::lockKindText(info.lockKind, info.doorId);
        showRecords(records);
    }
    return 0;
}
