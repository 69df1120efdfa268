// Per-card sector keys and authenticated card records: the forgeries of a hostile tester,
// each made by lockcard's forge code from a genuine card, against the lock model and the
// encoder; cards of the first layout and of the previous installation key.
#include "CardFixtures.h"
#include "CardForge.h"
#include "cards/encoder/CardKeys.h"
#include "cards/encoder/LockModel.h"
#include "cards/encoder/VirtualEncoder.h"

#include <QTemporaryDir>
#include <QtTest>

using R = LockModel::Reason;
Q_DECLARE_METATYPE(LockModel::Reason)

namespace {
const QByteArray kKey = QByteArray::fromHex("3C5A917E02B4");
const QByteArray kOldKey = QByteArray::fromHex("FFFFFFFFFFFF");
const QDateTime kStart = Fx::at("2026-05-01 14:00");
const QDateTime kEnd = Fx::at("2026-05-03 12:00");
const QDateTime kAt = Fx::at("2026-05-02 10:00");
constexpr uint32_t kUid = 0x0A0B0C0D, kOther = 0x11223344;

CardConfig installation(const QByteArray& key = kKey)
{
    CardConfig c = Fx::config();
    c.key = key;
    return c;
}

LockConfig lockConfig(uint16_t lockId, bool authenticatedOnly = true)
{
    LockConfig l;
    l.lockId = lockId;
    l.floorId = 1;
    l.name = QString::number(lockId);
    l.card = installation();
    l.cardCodes = {{4, 0x4444}, {9, 0x1234}};
    l.authenticatedOnly = authenticatedOnly;
    return l;
}

// A guest card of room 101 (inside the suite door 150), erase number of the day.
Encoder::IssueArgs guest101()
{
    return Fx::guest(500, {101}, kStart, kEnd, 1, CardLayout::dateStamp(kAt.date()));
}

MifareCard issued(uint32_t uid, const CardConfig& cfg = installation(),
                  const Encoder::IssueArgs& a = guest101())
{
    MifareCard c = MifareCard::blank(uid);
    if (CardLayout::writeCard(&c, cfg, a, true) != 0)
        qFatal("card not written");
    return c;
}

// The card as an older program wrote it: layout version 1, no code, the installation key
// itself in the key sectors.
MifareCard legacy(uint32_t uid, const Encoder::IssueArgs& a = guest101())
{
    const CardConfig cfg = installation();
    MifareCard c = issued(uid, cfg, a);
    const int sectors[] = {cfg.section1, cfg.section2, cfg.section3};
    QByteArray r;
    for (int s : sectors)
        for (int b = 0; b < 3; ++b)
            r += c.rawBlock(MifareCard::firstBlock(s) + b);
    r[3] = char(CardLayout::LegacyVersion);
    for (int o : CardLayout::MacOffsets)
        r[o] = 0;
    r[CardLayout::CheckOffset] = char(CardLayout::checkByte(r));
    for (int i = 0; i < 9; ++i)
        c.setRawBlock(MifareCard::firstBlock(sectors[i / 3]) + i % 3, r.mid(16 * i, 16));
    for (int s : sectors)
        c.setRawBlock(
            MifareCard::trailerBlock(s),
            MifareCard::makeTrailer(cfg.key, MifareCard::transportAccess(), MifareCard::factoryKey()));
    return c;
}

LockModel::Decision present(LockModel& lock, MifareCard card)
{
    return lock.present(&card, kAt);
}
} // namespace

class TestCardKeys : public QObject
{
    Q_OBJECT
private slots:
    void derivation();
    void forgeries_data();
    void forgeries();
    void otherInstallation();
    void cloneAtTheEncoder_data();
    void cloneAtTheEncoder();
    void legacyCards();
    void previousKey();
    void eraseCeiling();
    void systemCardSetsAuthenticatedOnly();

private:
    QTemporaryDir m_dir;
};

void TestCardKeys::derivation()
{
    // RFC 5869, test case 1.
    QCOMPARE(
        CardKeys::hkdf(QByteArray(22, char(0x0B)), QByteArray::fromHex("000102030405060708090a0b0c"),
                       QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9"), 42)
            .toHex(),
        QByteArray("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"));
    // One card's keys open no other card, nor another installation's card of the same UID.
    const QByteArray k = CardKeys::sectorKey(kKey, kUid);
    QCOMPARE(k.size(), 6);
    QVERIFY(k != CardKeys::sectorKey(kKey, kOther));
    QVERIFY(k != CardKeys::sectorKey(kOldKey, kUid));
    QVERIFY(k != kKey);
    QCOMPARE(CardKeys::lockKey(kKey).size(), 32);
    QVERIFY(CardKeys::randomInstallationKey() != CardKeys::randomInstallationKey());
    QVERIFY(!CardKeys::isFactoryKey(CardKeys::randomInstallationKey()));
}

void TestCardKeys::forgeries_data()
{
    QTest::addColumn<QStringList>("kinds"); // applied in order
    QTest::addColumn<int>("lockId");        // where the forgery is tried
    QTest::addColumn<bool>("authenticatedOnly");
    QTest::addColumn<LockModel::Reason>("reason");
    const auto row = [](const char* name, QStringList kinds, int lock, bool only, R reason) {
        QTest::newRow(name) << kinds << lock << only << reason;
    };
    row("copy with the card's keys onto another UID", {"clone"}, 101, true, R::OtherSystem);
    row("copy onto another UID, transport keys", {"clone-open"}, 101, true, R::NotAuthentic);
    row("end pushed out", {"end"}, 101, true, R::NotAuthentic);
    row("suite door added", {"lock"}, 150, true, R::NotAuthentic);
    row("every passage bit", {"passages"}, 101, true, R::NotAuthentic);
    row("made a master card", {"type"}, 101, true, R::NotAuthentic);
    row("erase number 65535", {"erase"}, 101, true, R::NotAuthentic);
    row("bit flipped", {"flip"}, 101, true, R::NotAuthentic);
    row("truncated record", {"truncate"}, 101, true, R::NotAuthentic);
    row("wrong version byte", {"version"}, 101, true, R::OtherSystem);
    row("downgraded to the first layout", {"downgrade"}, 101, true, R::NotAuthentic);
    // While a hotel still takes cards of the first layout: the erase number is capped.
    row("downgraded, erase number 65535", {"erase", "downgrade"}, 101, false, R::EraseOutOfRange);
}

void TestCardKeys::forgeries()
{
    QFETCH(QStringList, kinds);
    QFETCH(int, lockId);
    QFETCH(bool, authenticatedOnly);
    QFETCH(LockModel::Reason, reason);
    const MifareCard genuine = issued(kUid);
    LockModel room(lockConfig(101, authenticatedOnly)), suite(lockConfig(150, authenticatedOnly));
    QVERIFY(present(room, genuine).open);

    MifareCard forged = genuine;
    CardForge::Options o;
    o.toUid = kOther;
    o.lockId = 150;
    o.cardCode = 0x4444;
    for (const QString& kind : kinds) {
        QString error;
        QVERIFY2(CardForge::forge(forged, installation(), kind, o, &forged, &error), qPrintable(error));
    }
    LockModel& lock = lockId == 150 ? suite : room;
    const LockModel::Decision d = present(lock, forged);
    QVERIFY(!d.open && !d.set);
    QCOMPARE(d.reason, reason);
    // The genuine card still opens: nothing the forgery carried stuck.
    QVERIFY(present(room, genuine).open);
    QVERIFY(
        present(room, issued(kUid, installation(),
                             Fx::guest(501, {101}, kStart, kEnd, 1, CardLayout::dateStamp(kAt.date()) + 1)))
            .open);
}

void TestCardKeys::otherInstallation()
{
    LockModel room(lockConfig(101));
    // Another hotel's key, the same identity and layout.
    QCOMPARE(present(room, issued(kUid, installation(QByteArray::fromHex("0102030405FF")))).reason,
             R::OtherSystem);
    // Another installation on the factory key: its sector keys open nothing of ours.
    QCOMPARE(present(room, issued(kUid, installation(kOldKey))).reason, R::OtherSystem);
}

void TestCardKeys::cloneAtTheEncoder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<uint>("result");
    QTest::newRow("another card's keys") << "clone" << uint(EncoderResult::OtherSystem);
    QTest::newRow("transport keys") << "clone-open" << uint(EncoderResult::NotAuthentic);
    QTest::newRow("altered") << "end" << uint(EncoderResult::NotAuthentic);
}

// The program reading such a card says what it is, and writes nothing.
void TestCardKeys::cloneAtTheEncoder()
{
    QFETCH(QString, kind);
    QFETCH(uint, result);
    VirtualEncoder enc(m_dir.path());
    enc.setConfig(installation());
    CardForge::Options o;
    o.toUid = kOther;
    MifareCard forged;
    QString error;
    QVERIFY(CardForge::forge(issued(kUid), installation(), kind, o, &forged, &error));
    QVERIFY(enc.store().save(forged));
    QVERIFY(enc.putCard(forged.uid()));
    QByteArray kd;
    uint32_t id = 0;
    QCOMPARE(enc.ReadKey(QString(), &kd, &id), uint32_t(result));
    const Encoder::IssueArgs a = guest101();
    QCOMPARE(enc.ModifyKey(QString(), a, 0), uint32_t(result));
    QCOMPARE(enc.EraseKeyNotInit(QString(), a.keyData, 0), uint32_t(result));
    QCOMPARE(enc.EraseKey(QString(), a.keyData, 0), uint32_t(result));
    MifareCard after;
    QCOMPARE(enc.store().load(forged.uid(), &after), CardStore::Loaded);
    QCOMPARE(after.image(), forged.image());
}

// Cards of an older program: read, opened until the hotel wants codes, modified into
// authenticated cards with their own keys, erased.
void TestCardKeys::legacyCards()
{
    const MifareCard old = legacy(kUid);
    CardContent c;
    QCOMPARE(CardLayout::readCard(old, installation(), &c), EncoderResult::Success);
    QCOMPARE(int(c.version), 1);
    QVERIFY(!c.authentic);
    LockModel lenient(lockConfig(101, false)), strict(lockConfig(101, true));
    QVERIFY(present(lenient, old).open);
    QCOMPARE(present(strict, old).reason, R::NotAuthentic);

    VirtualEncoder enc(m_dir.path());
    enc.setConfig(installation());
    QVERIFY(enc.store().save(old));
    QVERIFY(enc.putCard(kUid));
    Encoder::IssueArgs a = guest101();
    CardLayout::putOle(&a.blockC, 44, kEnd.addDays(1));
    QCOMPARE(enc.ModifyKey(QString(), a, kUid), EncoderResult::Success);
    MifareCard now;
    QCOMPARE(enc.store().load(kUid, &now), CardStore::Loaded);
    QCOMPARE(CardLayout::readCard(now, installation(), &c), EncoderResult::Success);
    QVERIFY(c.authentic);
    QCOMPARE(c.end, kEnd.addDays(1));
    QVERIFY(present(strict, now).open);
    // re-keyed: the installation key itself no longer opens it
    QVERIFY(!now.authenticate(9, MifareCard::KeyA, kKey));
    QVERIFY(now.authenticate(9, MifareCard::KeyA, CardLayout::sectorKey(installation(), kUid)));

    QVERIFY(enc.store().save(legacy(kUid)));
    QCOMPARE(enc.EraseKey(QString(), a.keyData, kUid), EncoderResult::Success);
    QCOMPARE(enc.store().load(kUid, &now), CardStore::Loaded);
    QCOMPARE(now.image(), MifareCard::blank(kUid).image());
}

// After the installation key changed: cards written under the previous key still read and
// open, and get the new keys on their next write.
void TestCardKeys::previousKey()
{
    const MifareCard old = issued(kUid, installation(kOldKey));
    CardConfig now = installation();
    QCOMPARE(CardLayout::readCard(old, now, nullptr), EncoderResult::OtherSystem);
    now.previousKey = kOldKey;
    CardContent c;
    QCOMPARE(CardLayout::readCard(old, now, &c), EncoderResult::Success);
    QVERIFY(c.authentic);
    LockConfig lc = lockConfig(101);
    lc.card = now;
    LockModel lock(lc);
    QVERIFY(present(lock, old).open);

    VirtualEncoder enc(m_dir.path());
    enc.setConfig(now);
    QVERIFY(enc.store().save(old));
    QVERIFY(enc.putCard(kUid));
    QCOMPARE(enc.ModifyKey(QString(), guest101(), kUid), EncoderResult::Success);
    MifareCard rekeyed;
    QCOMPARE(enc.store().load(kUid, &rekeyed), CardStore::Loaded);
    QCOMPARE(CardLayout::readCard(rekeyed, installation(), nullptr), EncoderResult::Success);
}

// One card raises a counter at most to the date stamp of the lock's day plus the headroom.
void TestCardKeys::eraseCeiling()
{
    const uint16_t ceiling = LockModel::eraseCeiling(kAt.date());
    QCOMPARE(int(ceiling), CardLayout::dateStamp(kAt.date()) + LockModel::EraseHeadroom);
    LockModel room(lockConfig(101));
    QCOMPARE(present(room, issued(kUid, installation(), Fx::guest(500, {101}, kStart, kEnd, 1, ceiling + 1)))
                 .reason,
             R::EraseOutOfRange);
    QVERIFY(
        present(room, issued(kUid, installation(), Fx::guest(500, {101}, kStart, kEnd, 1, ceiling))).open);
    QCOMPARE(room.highestErase(9, 101, 1), ceiling);
    // A floor card's lost master entry raises the master slot no higher either.
    Encoder::IssueArgs floor = Fx::card(5, 700, 0x5555, kStart, kEnd);
    floor.blockB[0] = 1;
    floor.blockA[8] = 1;
    floor.blockA[16] = 4;
    CardLayout::put16(&floor.blockA, 18, 0xFFFF);
    LockConfig lc = lockConfig(101);
    lc.cardCodes.insert(5, 0x5555);
    LockModel withFloor(lc);
    QVERIFY(present(withFloor, issued(kUid, installation(), floor)).open);
    QCOMPARE(withFloor.highestErase(4, 1, 1), ceiling);
}

// The system card that enrols a lock carries "authenticated cards only" in block A byte 7.
void TestCardKeys::systemCardSetsAuthenticatedOnly()
{
    for (const bool only : {true, false}) {
        Encoder::IssueArgs sys = Fx::card(1, 1, 0x0101, QDateTime(), QDateTime());
        for (int t = 2; t <= 18; ++t)
            CardLayout::put16(&sys.blockB, 2 * (t - 2), uint16_t(t == 9 ? 0x1234 : 0x1000 + t));
        sys.blockA[7] = char(only ? 1 : 0);
        LockModel lock(lockConfig(101, !only));
        MifareCard card = issued(kOther, installation(), sys);
        QVERIFY(lock.present(&card, kAt).set);
        QCOMPARE(lock.authenticatedOnly(), only);
        QCOMPARE(present(lock, legacy(kUid)).open, !only);
    }
}

QTEST_GUILESS_MAIN(TestCardKeys)
#include "test_cardkeys.moc"
