/*
 * Tests LockModel directly, with no process or files. Cards are built in memory by
 * CardLayout::writeCard and shown to locks made from roomLock or settingLock. decide takes the
 * card by const reference and returns a Decision. present takes a pointer, and the tests show it
 * also moving erase numbers, applying setting cards, appending to the lock's log and writing
 * staff-card records. collect copies the lock's openings onto a data card, and saveState/loadState
 * must carry erase numbers, log and settings across a restart. The helpers in the anonymous
 * namespaces build IssueArgs for guests, staff kinds chosen by type nibble, floor, office and
 * setting cards.
 */
#include "CardFixtures.h"
#include "encoder/CardRecords.h"
#include "encoder/LockModel.h"

#include <QtTest>

using R = LockModel::Reason;
// Lets QFETCH and addColumn carry these types in data-driven rows.
Q_DECLARE_METATYPE(Encoder::IssueArgs)
Q_DECLARE_METATYPE(LockModel::Reason)

namespace {
// Card code per type nibble, which the lock accepts. The row names in decisions_data tie 4 to
// master, 5 to floor, 6 to cleaning, 7 to maintenance, 8 to staff and 15 to data cards.
const QHash<int, uint16_t> kCodes = {{4, 0x4444}, {5, 0x5555}, {6, 0x6666}, {7, 0x7777},
                                     {8, 0x8888}, {9, 0x1234}, {15, 0x3333}};

LockConfig roomLock(uint16_t lockId = 101, uint8_t floor = 3)
{
    LockConfig l;
    l.lockId = lockId;
    l.floorId = floor;
    l.name = QString::number(lockId);
    l.card = Fx::config();
    l.cardCodes = kCodes;
    return l;
}

// A card written by an encoder of the given installation (hotel 0: left blank).
MifareCard cardOf(const Encoder::IssueArgs& a, uint32_t hotel = 7, uint32_t group = 3, uint32_t uid = 0xA1)
{
    MifareCard c = MifareCard::blank(uid);
    if (hotel != 0)
        CardLayout::writeCard(&c, Fx::config(hotel, group), a, true);
    return c;
}

const QDateTime kStart = Fx::at("2026-05-01 14:00");
const QDateTime kEnd = Fx::at("2026-05-03 12:00");

Encoder::IssueArgs guest(QList<uint16_t> locks, int bed = 1, uint16_t eraseNo = 100, uint32_t number = 500)
{
    return Fx::guest(number, locks, kStart, kEnd, bed, eraseNo);
}

// Card number 900 + nibble. A nibble missing from kCodes gets code 0 through QHash::value, which
// is why referenceCardsAndBackupCards overrides the code of type 10.
Encoder::IssueArgs staffKind(int nibble, int bed = 1, uint16_t eraseNo = 100)
{
    return Fx::card(nibble, 900 + nibble, kCodes.value(nibble), kStart, kEnd, bed, eraseNo);
}

// Floor ids go one per byte, from byte 0 of blockB.
Encoder::IssueArgs floorCard(int nibble, QList<uint8_t> floors)
{
    Encoder::IssueArgs a = staffKind(nibble);
    for (int i = 0; i < floors.size(); ++i)
        a.blockB[i] = char(floors[i]);
    return a;
}

// A staff card (nibble 8) for offices.
Encoder::IssueArgs office(QList<uint16_t> locks)
{
    Encoder::IssueArgs a = staffKind(8);
    for (int i = 0; i < locks.size(); ++i)
        CardLayout::put16(&a.blockB, 2 * i, locks[i]);
    return a;
}

// Bytes 2 and 3 of blockA hold the start and end of the allowed hours.
Encoder::IssueArgs withHours(Encoder::IssueArgs a, int startByte, int endByte)
{
    a.blockA[2] = char(startByte);
    a.blockA[3] = char(endByte);
    return a;
}
} // namespace

class TestLockModel : public QObject
{
    Q_OBJECT
private slots:
    void decisions_data();
    void decisions();
    void eraseNumbers();
    void passage();
    void lostMasterCards();
    void staffCardKeepsTheLog();
    void dataCardCollects();
    void stateSurvives();
    void settingCards_data();
    void settingCards();
    void referenceCardsAndBackupCards();
    void settingsSurvive();
};

void TestLockModel::decisions_data()
{
    QTest::addColumn<Encoder::IssueArgs>("args");
    QTest::addColumn<uint>("hotel");
    QTest::addColumn<uint>("group");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<int>("disableTime");
    QTest::addColumn<LockModel::Reason>("reason");
    const QDateTime mid = Fx::at("2026-05-02 10:00");
    // Start 0 in the low byte and end 48 in the high byte, which is 12288.
    const int night = 0 | (48 << 8); // 00:00 - 06:00
    Encoder::IssueArgs wrongCode = guest({101});
    wrongCode.cardCode = 0x9999;
    Encoder::IssueArgs dataCard = staffKind(15);

    QTest::newRow("guest, valid") << guest({101, 100}) << 7u << 3u << mid << 0 << R::None;
    // A card listing 102 first and then 101 still opens lock 101.
    QTest::newRow("guest, parent lock") << guest({102, 101}) << 7u << 3u << mid << 0 << R::None;
    // The end time itself still opens, while 60 s later is AfterEnd, so the end bound is included.
    QTest::newRow("guest, at the end") << guest({101}) << 7u << 3u << kEnd << 0 << R::None;
    QTest::newRow("guest, expired") << guest({101}) << 7u << 3u << kEnd.addSecs(60) << 0 << R::AfterEnd;
    QTest::newRow("guest, before start")
        << guest({101}) << 7u << 3u << kStart.addSecs(-60) << 0 << R::BeforeStart;
    QTest::newRow("guest, wrong room") << guest({102}) << 7u << 3u << mid << 0 << R::NotThisLock;
    QTest::newRow("other hotel") << guest({101}) << 8u << 3u << mid << 0 << R::OtherHotel;
    QTest::newRow("other installation") << guest({101}) << 7u << 4u << mid << 0 << R::OtherSystem;
    QTest::newRow("blank card") << guest({101}) << 0u << 0u << mid << 0 << R::BlankCard;
    QTest::newRow("wrong card code") << wrongCode << 7u << 3u << mid << 0 << R::WrongCardCode;
    QTest::newRow("data card") << dataCard << 7u << 3u << mid << 0 << R::TypeNotAllowed;
    QTest::newRow("master") << staffKind(4) << 7u << 3u << mid << 0 << R::None;
    QTest::newRow("maintenance") << staffKind(7) << 7u << 3u << mid << 0 << R::None;
    QTest::newRow("floor card, its floor") << floorCard(5, {2, 3}) << 7u << 3u << mid << 0 << R::None;
    QTest::newRow("cleaning card, other floor")
        << floorCard(6, {4}) << 7u << 3u << mid << 0 << R::NotThisFloor;
    QTest::newRow("staff card, office") << office({100, 101}) << 7u << 3u << mid << 0 << R::None;
    QTest::newRow("staff card, other office") << office({100}) << 7u << 3u << mid << 0 << R::NotThisLock;
    // Hours count in eighths, as the parameter-card row maps 72 and 20*8 to 09:00-20:00. So
    // 64..136 is 08:00-17:00: 10:00 is inside, and 17:00 itself is already outside.
    QTest::newRow("staff hours, inside")
        << withHours(floorCard(5, {3}), 64, 136) << 7u << 3u << mid << 0 << R::None;
    QTest::newRow("staff hours, outside") << withHours(floorCard(5, {3}), 64, 136) << 7u << 3u
                                          << Fx::at("2026-05-02 17:00") << 0 << R::OutsideHours;
    QTest::newRow("lock disabled, guest")
        << guest({101}) << 7u << 3u << Fx::at("2026-05-02 03:00") << night << R::LockDisabled;
    // A master card opens during the lock's disabled hours, while a guest card is refused.
    QTest::newRow("lock disabled, master")
        << staffKind(4) << 7u << 3u << Fx::at("2026-05-02 03:00") << night << R::None;
}

void TestLockModel::decisions()
{
    QFETCH(Encoder::IssueArgs, args);
    QFETCH(uint, hotel);
    QFETCH(uint, group);
    QFETCH(QDateTime, at);
    QFETCH(int, disableTime);
    QFETCH(LockModel::Reason, reason);
    LockConfig cfg = roomLock();
    cfg.disableTime = uint16_t(disableTime);
    LockModel lock(cfg);
    const MifareCard card = cardOf(args, hotel, group);
    const LockModel::Decision d = lock.decide(card, at);
    QCOMPARE(d.reason, reason);
    // open must hold exactly when there is no reason, and text() must use the same wording that
    // reasonText gives.
    QCOMPARE(d.open, reason == R::None);
    QCOMPARE(d.text(),
             reason == R::None ? QStringLiteral("OPEN") : "DENIED: " + LockModel::reasonText(reason));
}

void TestLockModel::eraseNumbers()
{
    const QDateTime at = Fx::at("2026-05-02 10:00");
    LockModel lock101(roomLock(101));
    LockModel lock100(roomLock(100));
    // Both guest cards are type 9 in slot 1 (bed 1). The old one has erase number 100 and the new
    // one 101, so once lock 101 sees 101 it refuses anything below it.
    MifareCard oldCard = cardOf(guest({101, 100}, 1, 100, 500), 7, 3, 1);
    MifareCard newCard = cardOf(guest({101}, 1, 101, 501), 7, 3, 2);
    MifareCard copyCard = cardOf(guest({101}, 1, 101, 502), 7, 3, 3);
    MifareCard otherSlot = cardOf(guest({101}, 2, 90, 503), 7, 3, 4);

    QVERIFY(lock101.present(&oldCard, at).open);
    QVERIFY(lock101.present(&newCard, at).open); // a new card for the same slot
    const LockModel::Decision d = lock101.present(&oldCard, at);
    QCOMPARE(d.reason, R::Erased);
    QCOMPARE(lock101.highestErase(9, 101, 1), uint16_t(101));
    // An erase number equal to the highest seen still opens, so a copy with 101 is accepted.
    QVERIFY(lock101.present(&copyCard, at).open);  // a copy carries the same number
    QVERIFY(lock101.present(&otherSlot, at).open); // another holder slot is untouched
    QVERIFY(lock100.present(&oldCard, at).open);   // another lock never saw the new card
    // The five attempts are logged in order. Index 2 is the old card's refusal, recorded under its
    // own key bytes for number 500.
    QCOMPARE(lock101.log().size(), 5);
    QCOMPARE(lock101.log().at(2).reason, R::Erased);
    QCOMPARE(lock101.log().at(2).keyData, CardLayout::keyBytes(9, 500));
}

void TestLockModel::passage()
{
    LockConfig cfg = roomLock();
    cfg.kind = LockConfig::Passage;
    // The passage checks byte 1 of blockC for value 0x04, so a card must set blockC[1] before it
    // opens.
    cfg.byteId = 1;
    cfg.byteValue = 0x04;
    cfg.bitId = 2;
    LockModel lock(cfg);
    const QDateTime at = Fx::at("2026-05-02 10:00");
    Encoder::IssueArgs a = guest({}, 1, 100, 600);
    a.doorUserNo = 41;
    // Passage doors judge replacements by doorEraseNo. The card presented with 6 makes the one
    // with 5 Erased.
    a.doorEraseNo = 5;
    MifareCard without = cardOf(a, 7, 3, 1);
    QCOMPARE(lock.decide(without, at).reason, R::NotThisLock);
    a.blockC[1] = char(0x04);
    MifareCard older = cardOf(a, 7, 3, 2);
    a.doorEraseNo = 6;
    MifareCard newer = cardOf(a, 7, 3, 3);
    QVERIFY(lock.present(&older, at).open);
    const LockModel::Decision d = lock.present(&newer, at);
    QVERIFY(d.open);
    QCOMPARE(d.family, 100);
    QCOMPARE(d.slot, 42);
    QCOMPARE(lock.present(&older, at).reason, R::Erased);
    QCOMPARE(lock.cardHeldRecord(at).left(3).toHex(), QByteArray("110102"));
}

void TestLockModel::lostMasterCards()
{
    const QDateTime at = Fx::at("2026-05-02 10:00");
    LockModel lock(roomLock());
    MifareCard lostMaster = cardOf(staffKind(4, 1, 50), 7, 3, 1);
    QVERIFY(lock.decide(lostMaster, at).open);
    // A floor card carrying the lost master card (slot 1, erase number 50 + 1).
    Encoder::IssueArgs f = floorCard(5, {3});
    // The high bit of bedByte marks the floor card as carrying lost-card entries: blockA byte 8
    // gives their count and the entries start at byte 16. The card must be presented, not only
    // decided, for the lock to store them.
    f.bedByte |= 0x80;
    f.blockA[8] = 1;
    const QByteArray entry = QByteArray::fromHex("0400330000001000");
    f.blockA.replace(16, 8, entry);
    MifareCard floor = cardOf(f, 7, 3, 2);
    QVERIFY(lock.present(&floor, at).open);
    QCOMPARE(lock.decide(lostMaster, at).reason, R::Erased);
    MifareCard replacement = cardOf(staffKind(4, 1, 51), 7, 3, 3);
    QVERIFY(lock.decide(replacement, at).open);
}

void TestLockModel::staffCardKeepsTheLog()
{
    LockModel lock(roomLock(0x0155));
    MifareCard staff = cardOf(office({0x0155}), 7, 3, 1);
    MifareCard guestCard = cardOf(guest({0x0155}), 7, 3, 2);
    // A copy kept for comparison: presenting a guest card must leave its image unchanged.
    const MifareCard guestBefore = guestCard;

    QVERIFY(lock.present(&staff, Fx::at("2026-05-02 09:05")).open);
    QVERIFY(lock.present(&staff, Fx::at("2026-05-02 17:59")).open);
    QVERIFY(lock.present(&guestCard, Fx::at("2026-05-02 10:00")).open);
    QCOMPARE(guestCard.image(), guestBefore.image()); // guest cards keep no log

    QList<QByteArray> records;
    QCOMPARE(CardRecords::readStaffCard(CardRecords::imageReader(staff), nullptr, &records), 0u);
    QCOMPARE(records.size(), 2);
    // Newest first: room lock (kind 0), lock id 0x0155, 17:59 in BCD, date stamp of
    // 2026-05-02 (26 * 512 + 5 * 32 + 2 = 0x34A2) low byte first, flag 0.
    QCOMPARE(records[0].toHex(), QByteArray("0055015917a23400"));
    QCOMPARE(records[1].toHex(), QByteArray("0055010509a23400"));
}

void TestLockModel::dataCardCollects()
{
    LockModel lock(roomLock(101, 3));
    MifareCard g = cardOf(guest({101}), 7, 3, 1);
    MifareCard wrong = cardOf(guest({102}), 7, 3, 2);
    lock.present(&g, Fx::at("2026-05-02 10:00"));
    lock.present(&wrong, Fx::at("2026-05-02 10:01"));
    // The log now holds three entries: an opening at 10:00, a refusal at 10:01 and an opening at
    // 10:02.
    lock.present(&g, Fx::at("2026-05-02 10:02"));

    Encoder::IssueArgs d = staffKind(15);
    // Read-new with serial 1. A second collect with the same card finds nothing new.
    d.bedByte = 0x01; // new records only, serial 1
    MifareCard dataCard = cardOf(d, 7, 3, 3);
    const QDateTime now = Fx::at("2026-05-02 11:30").addSecs(7);
    QCOMPARE(lock.collect(&dataCard, now), 0u);
    QByteArray info;
    QList<QByteArray> records;
    QCOMPARE(CardRecords::readDataCard(CardRecords::imageReader(dataCard), 9, &info, &records), 0u);
    QCOMPARE(info.left(18).toHex(),
             QByteArray("07301102060526") + "00" + "00" + "03" + "6500" + "00" + "3c" + "64" + "a5" + "0200");
    QCOMPARE(records.size(), 2); // the refused attempt is not an opening
    QCOMPARE(records[0].left(3), CardLayout::keyBytes(9, 500));
    // The last record on the card is the opening at 10:02, the lock's log entry 2.
    QCOMPARE(records[1], LockModel::openingRecord(lock.log().at(2)));

    // Read-new cards get only what came since; a read-all card gets everything.
    QCOMPARE(lock.collect(&dataCard, now), 0u);
    QCOMPARE(CardRecords::readDataCard(CardRecords::imageReader(dataCard), 9, nullptr, nullptr),
             CardRecords::NoRecords);
    // Bit 0x10 on top of serial 1 makes a read-all card, which gets both openings again.
    d.bedByte = 0x11;
    MifareCard readAll = cardOf(d, 7, 3, 4);
    QCOMPARE(lock.collect(&readAll, now), 0u);
    QCOMPARE(CardRecords::readDataCard(CardRecords::imageReader(readAll), 9, nullptr, &records), 0u);
    QCOMPARE(records.size(), 2);
    // A guest card is not a data card, so collect returns a nonzero result and writes nothing.
    QCOMPARE(lock.collect(&g, now), 0xFFFF1001u);
}

void TestLockModel::stateSurvives()
{
    const QDateTime at = Fx::at("2026-05-02 10:00");
    LockModel lock(roomLock());
    MifareCard oldCard = cardOf(guest({101}, 1, 100, 500), 7, 3, 1);
    MifareCard newCard = cardOf(guest({101}, 1, 101, 501), 7, 3, 2);
    // The new card is presented first, so the old one is refused and the erase is logged. The
    // restored copy must reproduce that refusal, both log entries and the time of the second.
    lock.present(&newCard, at);
    lock.present(&oldCard, at);
    LockModel again(roomLock());
    again.loadState(lock.saveState());
    QCOMPARE(again.decide(oldCard, at).reason, R::Erased);
    QCOMPARE(again.log().size(), 2);
    QCOMPARE(again.log().at(1).reason, R::Erased);
    QCOMPARE(again.log().at(1).at, at);
}

namespace {
// Setting-card codes of this installation besides the door cards'.
QHash<int, uint16_t> withSettingCodes()
{
    // Adds setting-card types with code 0x1000 + type, for example 0x100B for clock cards (type
    // 11).
    QHash<int, uint16_t> c = kCodes;
    for (int t : {1, 2, 3, 11, 12, 13, 14, 16})
        c.insert(t, uint16_t(0x1000 + t));
    return c;
}
LockModel settingLock(int kind = LockConfig::RoomLock)
{
    LockConfig cfg = roomLock();
    cfg.cardCodes = withSettingCodes();
    cfg.kind = kind;
    // Passage fields are set for every kind, so the same lock can also serve the passage rows:
    // byte 1, bit 2, value 0x04.
    cfg.byteId = 1, cfg.bitId = 2, cfg.byteValue = 0x04;
    return LockModel(cfg);
}
// A setting card: type 16 is written with nibble 10.
Encoder::IssueArgs setting(int type, int bed = 0)
{
    Encoder::IssueArgs a =
        Fx::card(type == 16 ? 10 : type, 700 + type, withSettingCodes().value(type), {}, {});
    // bedByte carries the card's operation or tab, such as the remote number and operation, or the
    // parameter tab.
    a.bedByte = uint8_t(bed);
    return a;
}
Encoder::IssueArgs withA(Encoder::IssueArgs a, const QByteArray& bytes)
{
    // Overwrites blockA from byte 0 for as many bytes as given, leaving the rest as written.
    a.blockA.replace(0, bytes.size(), bytes);
    return a;
}
} // namespace

void TestLockModel::settingCards_data()
{
    QTest::addColumn<Encoder::IssueArgs>("args");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    const QByteArray clock = QByteArray::fromHex("01"
                                                 "05"
                                                 "30"
                                                 "09"
                                                 "02"
                                                 "06"
                                                 "05"
                                                 "26"); // Sat 2026-05-02 09:30:05
    Encoder::IssueArgs system = setting(1, 1);
    // Writes the codes of types 2..18 at bytes 2*(t-2) of blockB. Type 18 lands at byte 32, which
    // is why zeroCode writes 0 there.
    for (int t = 2; t <= 18; ++t)
        CardLayout::put16(&system.blockB, 2 * (t - 2), uint16_t(0x2000 + t));
    system.eraseNo = 9000;
    Encoder::IssueArgs zeroCode = system;
    CardLayout::put16(&zeroCode.blockB, 32, 0); // the department card's code
    Encoder::IssueArgs lockParams = setting(3, 0);
    CardLayout::put16(&lockParams.blockB, 2, 101);
    // Open hours sit in bytes 8-9 of blockB: 72 in the low byte and 20*8 in the high byte.
    CardLayout::put16(&lockParams.blockB, 8, (20 * 8) << 8 | 72);
    Encoder::IssueArgs otherLock = lockParams;
    CardLayout::put16(&otherLock.blockB, 2, 102);
    Encoder::IssueArgs passageParams = setting(3, 1);
    // Tab 1 addresses a passage by byte and bit, and 1 and 2 match settingLock's byteId and bitId.
    passageParams.blockB[4] = 1, passageParams.blockB[5] = 2;
    Encoder::IssueArgs wrongCode = setting(14);
    wrongCode.cardCode = 0x4242;
    const Encoder::IssueArgs target = withA(setting(13, 9), QByteArray::fromHex("0900650000000000"));
    Encoder::IssueArgs targetHere = target;
    // The same erase card with this lock's id, 101, in blockB bytes 0-1. Only this version is
    // applied.
    CardLayout::put16(&targetHere.blockB, 0, 101);

    const QString bad = "DENIED: " + LockModel::reasonText(R::BadPayload);
    const int room = LockConfig::RoomLock, passage = LockConfig::Passage;
    QTest::newRow("system card") << system << room
                                 << "SET: memory cleared; enrolled: card codes of types 1-18, "
                                    "system erase number 9000";
    QTest::newRow("system card, a code 0") << zeroCode << room << bad;
    QTest::newRow("clock card") << withA(setting(11), clock) << room
                                << "SET: clock set to 2026-05-02 09:30:05";
    QTest::newRow("clock card, not BCD") << withA(setting(11), QByteArray::fromHex("01"
                                                                                   "5A"))
                                         << room << bad;
    QTest::newRow("clock card, wrong weekday") << withA(setting(11), QByteArray::fromHex("01"
                                                                                         "05"
                                                                                         "30"
                                                                                         "09"
                                                                                         "02"
                                                                                         "03"
                                                                                         "05"
                                                                                         "26"))
                                               << room << bad;
    QTest::newRow("clock card without its flag")
        << withA(setting(11), clock.mid(1).prepend('\0')) << room << bad;
    QTest::newRow("parameter card, this lock")
        << lockParams << room << "SET: open time 09:00-20:00, auto-open time none";
    QTest::newRow("parameter card, another lock")
        << otherLock << room << "DENIED: " + LockModel::reasonText(R::NotThisLock);
    QTest::newRow("parameter card, passage")
        << passageParams << passage << "SET: open time none, auto-open time none";
    QTest::newRow("parameter card, lift tab")
        << setting(3, 3) << room << "DENIED: " + LockModel::reasonText(R::NotThisLock);
    QTest::newRow("parameter card, tab 7") << setting(3, 7) << room << bad;
    QTest::newRow("remote 5 added") << setting(2, 5 + 16) << room << "SET: remote 5 added";
    QTest::newRow("remote, operation 6") << setting(2, 5 + 7 * 16) << room << bad;
    QTest::newRow("reference, operation 0") << setting(16, 0) << room << bad;
    QTest::newRow("erase by type, unknown type")
        << withA(setting(13, 0), QByteArray::fromHex("0403")) << room << bad;
    QTest::newRow("erase by type, nothing") << setting(13, 0) << room << bad;
    QTest::newRow("erase card, shape wrong")
        << withA(setting(13, 9), QByteArray::fromHex("05")) << room << bad;
    QTest::newRow("erase card, other locks")
        << target << room << "DENIED: " + LockModel::reasonText(R::NotThisLock);
    QTest::newRow("erase card, its lock")
        << targetHere << room << "SET: card of type 9 in slot 1 shut out (erase numbers below 101 refused)";
    QTest::newRow("meeting card at a passage")
        << setting(12) << passage << "DENIED: " + LockModel::reasonText(R::NotThisLock);
    QTest::newRow("stop card, wrong code")
        << wrongCode << room << "DENIED: " + LockModel::reasonText(R::WrongCardCode);
}

// Every presentation of a setting card, applied or refused, adds exactly one log entry. A refused
// one must leave the settings equal to those of a fresh lock.
void TestLockModel::settingCards()
{
    QFETCH(Encoder::IssueArgs, args);
    QFETCH(int, kind);
    LockModel lock = settingLock(kind);
    MifareCard card = cardOf(args);
    const LockModel::Decision d = lock.present(&card, Fx::at("2026-05-02 10:00"));
    QTEST(d.text(), "text");
    QCOMPARE(lock.log().size(), 1);
    if (!d.set) // a refused setting card changes nothing
        QCOMPARE(lock.saveState().value("settings"), settingLock(kind).saveState().value("settings"));
}

void TestLockModel::referenceCardsAndBackupCards()
{
    LockModel lock = settingLock();
    // Type 10 has no entry in kCodes, so its code is 0 until 0xAAAA is added to the lock's
    // configuration and written on the card.
    Encoder::IssueArgs backup = Fx::card(10, 800, kCodes.value(10), kStart, kEnd, 1, 100);
    CardLayout::put16(&backup.blockB, 0, 101);
    LockConfig cfg = lock.config();
    cfg.cardCodes.insert(10, 0xAAAA);
    lock.setConfig(cfg);
    backup.cardCode = 0xAAAA;
    MifareCard backupCard = cardOf(backup, 7, 3, 1);
    // Reference cards (type 16) with operation 1 take backup cards into use, 2 refuses them, and 3
    // renews them.
    MifareCard takeIn = cardOf(setting(16, 1), 7, 3, 2), refuse = cardOf(setting(16, 2), 7, 3, 3),
               renew = cardOf(setting(16, 3), 7, 3, 4);
    const QDateTime at = Fx::at("2026-05-02 10:00");
    QCOMPARE(lock.present(&backupCard, at).reason, R::BackupNotInUse);
    QVERIFY(lock.present(&takeIn, at).set);
    QVERIFY(lock.present(&backupCard, at).open);
    QVERIFY(lock.present(&refuse, at).set);
    QCOMPARE(lock.present(&backupCard, at).reason, R::BackupNotInUse);
    // "注销并引用备用卡": taken in again, but not those below the day's date stamp.
    QVERIFY(lock.present(&renew, at).set);
    // After a renewal, a backup card whose erase number (100) is below the day's date stamp is
    // refused. Reissuing it with the date stamp as its erase number opens.
    QCOMPARE(lock.present(&backupCard, at).reason, R::ErasedByEraseCard);
    backup.eraseNo = CardLayout::dateStamp(at.date());
    MifareCard fresh = cardOf(backup, 7, 3, 5);
    QVERIFY(lock.present(&fresh, at).open);
    // A reference card opens nothing itself.
    QCOMPARE(lock.decide(takeIn, at).reason, R::TypeNotAllowed);
}

void TestLockModel::settingsSurvive()
{
    LockModel lock = settingLock();
    const QDateTime at = Fx::at("2026-05-02 10:00");
    Encoder::IssueArgs system = setting(1, 0); // the codes the lock knows, and the missing ones
    for (int t = 2; t <= 18; ++t)
        CardLayout::put16(&system.blockB, 2 * (t - 2), withSettingCodes().value(t, uint16_t(0x2000 + t)));
    // Every card here must be applied (set) in turn, or the check fails with the reason of the
    // last log entry.
    for (Encoder::IssueArgs a : {system, withA(setting(11), QByteArray::fromHex("0100000306030526")),
                                 setting(14), setting(2, 3 + 16), setting(2, 3 + 32), setting(16, 3),
                                 withA(setting(13, 0), QByteArray::fromHex("0409"))}) {
        MifareCard c = cardOf(a);
        QVERIFY2(lock.present(&c, at).set, qPrintable(LockModel::reasonText(lock.log().last().reason)));
    }
    LockModel again = settingLock();
    again.loadState(lock.saveState());
    // Saving again after loading must reproduce the saved state exactly.
    QCOMPARE(again.saveState(), lock.saveState());
    const LockModel::Settings& s = again.settings();
    QVERIFY(s.enrolled && s.stopped && s.backupInUse);
    QCOMPARE(again.codes().value(18), uint16_t(0x2012));
    QCOMPARE(s.remotes.value(3), 1); // added, then replaced once
    // The erase-by-type card records types 4 and 9.
    QCOMPARE(s.erasedBefore.keys(), (QList<int>{4, 9}));
    QCOMPARE(again.lockTime(at), Fx::at("2026-05-06 03:00"));
    // The stop card works on after a restart: a guest card is refused, the lock's clock judged.
    MifareCard g = cardOf(guest({101}));
    QCOMPARE(again.decide(g, at).reason, R::Stopped);
}

QTEST_GUILESS_MAIN(TestLockModel)
#include "test_lockmodel.moc"
