// Any card held to a lock: the lock model reads, decides, logs, writes its record onto a
// staff card, applies a setting card or fills a data card, and never trusts the card.
#include "FuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::app();
    MifareCard card = Fuzz::card(data, size);
    LockModel lock(Fuzz::roomLock());
    const QDateTime at = Fuzz::now();
    lock.decide(card, at);
    lock.present(&card, at);
    bool toggled = false;
    lock.presentTwice(&card, at.addSecs(5), &toggled);
    // A passage that takes authenticated cards only reads the card as the first lock left it
    // (a record written, a log collected).
    LockConfig passage = Fuzz::roomLock();
    passage.kind = LockConfig::Passage;
    passage.byteId = 1;
    passage.byteValue = 0x04;
    passage.bitId = 2;
    passage.authenticatedOnly = true;
    LockModel door(passage);
    door.present(&card, at.addSecs(60));
    door.collect(&card, at.addSecs(120));
    return 0;
}
