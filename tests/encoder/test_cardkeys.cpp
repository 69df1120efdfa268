// Per-card sector keys and authenticated card records: the forgeries of a hostile tester,
// each made by lockcard's forge code from a genuine card, against the lock model and the
// encoder; cards of the first layout and of the previous installation key.
#include "CardFixtures.h"
#include "CardForge.h"
#include "encoder/CardIo.h"
#include "encoder/CardKeys.h"
#include "encoder/CardRecords.h"
#include "encoder/LockModel.h"
#include "encoder/VirtualEncoder.h"

#include <QTemporaryDir>
#include <QtTest>

using R = LockModel::Reason;
Q_DECLARE_METATYPE(LockModel::Reason)
Q_DECLARE_METATYPE(Encoder::IssueArgs)

namespace {
const QByteArray kKey = QByteArray::fromHex("3C5A917E02B4");
const QByteArray kOldKey = QByteArray::fromHex("FFFFFFFFFFFF");
const QByteArray kSecret =
    QByteArray::fromHex("5B0E7C19A4D2F3368C71E0B94A5D26F8C3E1077A9B64D52E18F0C3A7B2954E6D");
const QDateTime kStart = Fx::at("2026-05-01 14:00");
const QDateTime kEnd = Fx::at("2026-05-03 12:00");
const QDateTime kAt = Fx::at("2026-05-02 10:00");
constexpr uint32_t kUid = 0x0A0B0C0D, kOther = 0x11223344;

// The installation whose card keys come from `root`: a secret (32 bytes; the key is kKey), or
// a six-byte key of a hotel from before the secret.
CardConfig installation(const QByteArray& root = kSecret)
{
    CardConfig c = Fx::config();
    c.key = root.size() == 6 ? root : kKey;
    c.secret = root.size() == 6 ? QByteArray() : root;
    return c;
}

// Block access that hands every authentication to a card image, or refuses it as an emulator
// that only wants to hear the keys would, and writes down every key offered.
class RecordingIo : public CardIo
{
public:
    RecordingIo(const MifareCard& card, bool refuseAll) : m_io(card), m_refuseAll(refuseAll) {}
    QList<QByteArray> offered;

    Result authenticate(int sector, uint8_t keyType, const QByteArray& key) override
    {
        offered << key;
        return m_refuseAll ? Refused : m_io.authenticate(sector, keyType, key);
    }
    Result readBlock(int block, QByteArray* data) override { return m_io.readBlock(block, data); }
    Result writeBlock(int block, const QByteArray& data) override { return m_io.writeBlock(block, data); }
    uint32_t lostCode() const override { return 0; }
    uint32_t uid() const override { return m_io.uid(); }

private:
    MifareCardIo m_io;
    bool m_refuseAll;
};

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
    MifareCard c = issued(uid, installation(), a);
    Fx::toFirstLayout(&c, installation());
    return c;
}

// A system card with the codes the fixtures' locks go by (guest cards 0x1234, the others
// 0x1000 + type); `only`: "authenticated cards only".
Encoder::IssueArgs systemCard(bool only, bool clearing = false, uint16_t eraseNo = 100)
{
    Encoder::IssueArgs sys = Fx::card(1, 1, 0x0101, QDateTime(), QDateTime(), 1, eraseNo);
    for (int t = 2; t <= 18; ++t)
        CardLayout::put16(&sys.blockB, 2 * (t - 2), uint16_t(t == 9 ? 0x1234 : 0x1000 + t));
    sys.blockA[7] = char(only ? 1 : 0);
    sys.bedByte = clearing ? 1 : 0;
    return sys;
}

// A clock card set to `t`.
Encoder::IssueArgs clockCard(const QDateTime& t)
{
    const auto bcd = [](int v) { return char(((v / 10) << 4) | (v % 10)); };
    Encoder::IssueArgs a = Fx::card(11, 711, 0x100B, QDateTime(), QDateTime());
    const char A[8] = {1,
                       bcd(t.time().second()),
                       bcd(t.time().minute()),
                       bcd(t.time().hour()),
                       bcd(t.date().day()),
                       char(t.date().dayOfWeek() % 7),
                       bcd(t.date().month()),
                       bcd(t.date().year() - 2000)};
    a.blockA.replace(0, 8, QByteArray(A, 8));
    return a;
}

// `a` numbered `seq` in the installation's sequence of setting cards.
Encoder::IssueArgs numbered(Encoder::IssueArgs a, uint32_t seq)
{
    CardLayout::put32(&a.blockA, CardLayout::SequenceBlockA, seq);
    return a;
}

// The setting cards of the fixtures' codes (those of systemCard) for lock 101.
Encoder::IssueArgs settingCard(int type, uint8_t bedByte)
{
    Encoder::IssueArgs a =
        Fx::card(type == 16 ? 10 : type, 720 + type, uint16_t(0x1000 + type), QDateTime(), QDateTime());
    a.bedByte = bedByte;
    if (type == 13 && bedByte == 0) { // by type: guest cards of earlier days
        a.blockA[0] = 9;
    } else if (type == 13) { // one guest card of room 101, slot 1
        a.blockA[0] = char(bedByte);
        CardLayout::put16(&a.blockA, 2, CardLayout::dateStamp(kAt.date()) + 1);
        CardLayout::put16(&a.blockB, 0, 101);
    } else if (type == 3) {
        CardLayout::put16(&a.blockB, 2, 101);
        CardLayout::put16(&a.blockB, 8, 0x9888);
    }
    return a;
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
    void previousKey_data();
    void previousKey();
    void keysOnTheAir_data();
    void keysOnTheAir();
    void collection_data();
    void collection();
    void logSeal_data();
    void logSeal();
    void noDowngrade();
    void staleClockCards_data();
    void staleClockCards();
    void eraseCeiling();
    void eraseCeilingInDays_data();
    void eraseCeilingInDays();
    void systemCardSetsAuthenticatedOnly();
    void replayedSettingCards_data();
    void replayedSettingCards();
    void replayedClearingSystemCard();
    void settingSequenceSurvivesSavedState();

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
    QVERIFY(!CardKeys::isPublicKey(CardKeys::randomInstallationKey()));
    // The secret: 32 bytes of the system's generator; its keys are not those of the key.
    const QByteArray secret = CardKeys::randomSecret();
    QCOMPARE(secret.size(), CardKeys::SecretSize);
    QVERIFY(secret != CardKeys::randomSecret());
    QVERIFY(CardKeys::sectorKey(kSecret, kUid) != k);
    QVERIFY(CardKeys::lockKey(kSecret) != CardKeys::lockKey(kKey));
    QVERIFY(CardKeys::sectorKey(kSecret, kUid) != CardKeys::lockKey(kSecret).left(6));
    for (const char* hex : {"FFFFFFFFFFFF", "A0A1A2A3A4A5", "B0B1B2B3B4B5"})
        QVERIFY(CardKeys::isPublicKey(QByteArray::fromHex(hex)));
    QVERIFY(!CardKeys::isPublicKey(kKey));
    // Stored texts: exactly 64 hex digits for a secret, 12 for a key as a previous root.
    QCOMPARE(CardKeys::secretFromText(QString::fromLatin1(kSecret.toHex())), kSecret);
    QCOMPARE(
        CardKeys::secretFromText(QStringLiteral(" %1 ").arg(QString::fromLatin1(kSecret.toHex().toUpper()))),
        kSecret);
    for (const QString& bad : {QString(), QString::fromLatin1(kSecret.toHex().left(62)),
                               QString::fromLatin1(kSecret.toHex()).replace(0, 1, QStringLiteral("G")),
                               QString::fromLatin1(kSecret.toHex()).replace(0, 1, QStringLiteral("\u0663")),
                               QStringLiteral("3C5A917E02B4")})
        QVERIFY2(CardKeys::secretFromText(bad).isEmpty(), qPrintable(bad));
    QCOMPARE(CardKeys::rootFromText(QStringLiteral("3C5A917E02B4")), kKey);
    QCOMPARE(CardKeys::rootFromText(QString::fromLatin1(kSecret.toHex())), kSecret);
    QVERIFY(CardKeys::rootFromText(QStringLiteral("3C5A917E02")).isEmpty());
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
    // Another hotel's secret, or a key, the same identity and layout.
    QCOMPARE(present(room, issued(kUid, installation(CardKeys::randomSecret()))).reason, R::OtherSystem);
    QCOMPARE(present(room, issued(kUid, installation(QByteArray::fromHex("0102030405FF")))).reason,
             R::OtherSystem);
    // The installation's own key without its secret: the keys a reader could have heard
    // from a card of the first layout make no card of layout 2.
    QCOMPARE(present(room, issued(kUid, installation(kKey))).reason, R::OtherSystem);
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

// After the secret changed, or a hotel from before the secret drew one: cards written under
// the previous root still read and open, and get the new keys on their next write. A public
// key as previous root is none: codes made under it prove nothing.
void TestCardKeys::previousKey_data()
{
    QTest::addColumn<QByteArray>("previousRoot");
    QTest::addColumn<bool>("counts");
    const QByteArray oldSecret =
        QByteArray::fromHex("0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0");
    QTest::newRow("previous secret") << oldSecret << true;
    QTest::newRow("the key of a hotel from before the secret") << QByteArray::fromHex("5E1F0A2B3C4D") << true;
    QTest::newRow("factory key") << kOldKey << false;
    QTest::newRow("preset key A") << QByteArray::fromHex("A0A1A2A3A4A5") << false;
    QTest::newRow("preset key B") << QByteArray::fromHex("B0B1B2B3B4B5") << false;
}

void TestCardKeys::previousKey()
{
    QFETCH(QByteArray, previousRoot);
    QFETCH(bool, counts);
    const MifareCard old = issued(kUid, installation(previousRoot));
    CardConfig now = installation();
    QCOMPARE(CardLayout::readCard(old, now, nullptr), EncoderResult::OtherSystem);
    now.previousRoot = previousRoot;
    LockConfig lc = lockConfig(101);
    lc.card = now;
    LockModel lock(lc);
    CardContent c;
    if (!counts) {
        QCOMPARE(CardLayout::readCard(old, now, &c), EncoderResult::OtherSystem);
        QCOMPARE(present(lock, old).reason, R::OtherSystem);
        // Made by anyone who knows the public key: the transport keys left on, a code under it.
        MifareCard open = old;
        for (const int sector : {now.section1, now.section2, now.section3})
            open.setRawBlock(MifareCard::trailerBlock(sector),
                             MifareCard::makeTrailer(MifareCard::factoryKey(), MifareCard::transportAccess(),
                                                     MifareCard::factoryKey()));
        QCOMPARE(CardLayout::readCard(open, now, &c), EncoderResult::NotAuthentic);
        QCOMPARE(present(lock, open).reason, R::NotAuthentic);
        QVERIFY(present(lock, issued(kUid)).open);
        return;
    }
    QCOMPARE(CardLayout::readCard(old, now, &c), EncoderResult::Success);
    QVERIFY(c.authentic);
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

// What a reader offers a card: the card's derived keys first, the transport key to recognise a
// blank card, the installation key itself only while cards of the first layout are taken and
// only after every derived key; never the secret or a root. An emulator that refuses every
// authentication hears exactly that.
void TestCardKeys::keysOnTheAir_data()
{
    QTest::addColumn<QString>("card"); // "emulator", "genuine", "first layout"
    QTest::addColumn<bool>("legacyCards");
    QTest::addColumn<bool>("keyOffered");
    QTest::newRow("emulator, first layout no longer taken") << "emulator" << false << false;
    QTest::newRow("emulator, first layout still taken") << "emulator" << true << true;
    QTest::newRow("genuine card, first layout still taken") << "genuine" << true << false;
    QTest::newRow("card of the first layout") << "first layout" << true << true;
}

void TestCardKeys::keysOnTheAir()
{
    QFETCH(QString, card);
    QFETCH(bool, legacyCards);
    QFETCH(bool, keyOffered);
    const QByteArray previousSecret = CardKeys::randomSecret();
    CardConfig cfg = installation();
    cfg.previousRoot = previousSecret;
    cfg.previousKey = QByteArray::fromHex("5E1F0A2B3C4D");
    cfg.legacyCards = legacyCards;
    const MifareCard image = card == QLatin1String("first layout") ? legacy(kUid) : issued(kUid);
    const bool refuseAll = card == QLatin1String("emulator");
    const QList<QByteArray> derived{CardKeys::sectorKey(kSecret, kUid),
                                    CardKeys::sectorKey(previousSecret, kUid)};

    QList<QByteArray> offered;
    {
        RecordingIo io(image, refuseAll);
        const uint32_t rc = CardLayout::readCard(io, cfg, nullptr);
        QCOMPARE(rc, refuseAll ? EncoderResult::OtherSystem : EncoderResult::Success);
        offered += io.offered;
    }
    {
        RecordingIo io(image, refuseAll);
        const uint32_t rc = CardLayout::writeCard(io, cfg, guest101(), true);
        QCOMPARE(rc, refuseAll ? EncoderResult::WriteFailed : EncoderResult::Success);
        offered += io.offered;
    }
    for (const QByteArray& key : offered) {
        QCOMPARE(key.size(), 6);
        for (const QByteArray& root : {kSecret, previousSecret})
            for (int i = 0; i + 6 <= root.size(); ++i)
                QVERIFY(key != root.mid(i, 6));
    }
    QCOMPARE(offered.contains(kKey), keyOffered);
    QVERIFY(keyOffered || !offered.contains(cfg.previousKey));
    if (refuseAll)
        QCOMPARE(offered.contains(cfg.previousKey), keyOffered);
    if (refuseAll)
        for (const QByteArray& k : derived + QList<QByteArray>{MifareCard::factoryKey()})
            QVERIFY(offered.contains(k));
    // The key itself only after the card's derived keys have failed on that sector.
    if (keyOffered && card == QLatin1String("first layout"))
        QVERIFY(offered.indexOf(derived.first()) < offered.indexOf(kKey));
}

// Only a data card whose record verifies, with the data-card code the lock goes by, takes
// the log; a refused one takes nothing and marks nothing collected.
void TestCardKeys::collection_data()
{
    QTest::addColumn<QStringList>("forgeries");
    QTest::addColumn<uint16_t>("code");
    QTest::addColumn<uint>("result");
    const uint16_t code = 0x0F0F;
    QTest::newRow("genuine") << QStringList() << code << 0u;
    QTest::newRow("downgraded to the first layout")
        << QStringList{"downgrade"} << code << uint(EncoderResult::NotAuthentic);
    QTest::newRow("erase number altered")
        << QStringList{"erase"} << code << uint(EncoderResult::NotAuthentic);
    QTest::newRow("copy onto another UID, transport keys")
        << QStringList{"clone-open"} << code << uint(EncoderResult::NotAuthentic);
    QTest::newRow("another data-card code")
        << QStringList() << uint16_t(0x0F10) << uint(CardRecords::NoRecords + 1);
}

void TestCardKeys::collection()
{
    QFETCH(QStringList, forgeries);
    QFETCH(uint16_t, code);
    QFETCH(uint, result);
    LockConfig lc = lockConfig(101, false); // even where cards without a code still open
    lc.cardCodes.insert(15, 0x0F0F);
    LockModel room(lc);
    QVERIFY(present(room, issued(kUid)).open);
    const auto dataCard = [&](uint32_t uid, uint16_t c) {
        return issued(uid, installation(), Fx::card(15, 1, c, QDateTime(), QDateTime()));
    };
    MifareCard data = dataCard(kOther, code);
    CardForge::Options o;
    o.toUid = 0x55667788;
    for (const QString& kind : forgeries) {
        QString error;
        QVERIFY2(CardForge::forge(data, installation(), kind, o, &data, &error), qPrintable(error));
    }
    const QByteArray before = data.image();
    QCOMPARE(room.collect(&data, kAt), uint32_t(result));
    if (result != 0)
        QCOMPARE(data.image(), before);
    // The next genuine collection gets the opening whatever came before it.
    MifareCard genuine = dataCard(0x0C0C0C0C, 0x0F0F);
    QCOMPARE(room.collect(&genuine, kAt), 0u);
    QList<QByteArray> records;
    const uint32_t read =
        CardRecords::readDataCard(CardRecords::imageReader(genuine), lc.card.section1, nullptr, &records);
    QCOMPARE(read == 0 && !records.isEmpty(), result != 0);
}

// The lock seals the log it hands to a data card with the lock-log key, over the lock, the
// records and its running counter; the program tells a sealed log from an altered or unsealed
// one, and from one sealed in another installation.
void TestCardKeys::logSeal_data()
{
    QTest::addColumn<int>("byte");          // of the image's information block or records to change; -1 none
    QTest::addColumn<bool>("unseal");       // the seal zeroed, as an older lock leaves it
    QTest::addColumn<QByteArray>("keysOf"); // the root the program checks with
    QTest::addColumn<int>("seal");
    using S = CardRecords::LogSeal;
    QTest::newRow("genuine") << -1 << false << kSecret << int(S::Verified);
    QTest::newRow("a record's card number altered") << 0 << false << kSecret << int(S::Altered);
    QTest::newRow("the lock id altered") << 1000 + 10 << false << kSecret << int(S::Altered);
    QTest::newRow("the running counter altered") << 1000 + 18 << false << kSecret << int(S::Altered);
    QTest::newRow("seal removed") << -1 << true << kSecret << int(S::Unsealed);
    QTest::newRow("another installation")
        << -1 << false << QByteArray(CardKeys::SecretSize, char(0x42)) << int(S::Altered);
}

void TestCardKeys::logSeal()
{
    QFETCH(int, byte);
    QFETCH(bool, unseal);
    QFETCH(QByteArray, keysOf);
    QFETCH(int, seal);
    LockConfig lc = lockConfig(101);
    lc.cardCodes.insert(15, 0x0F0F);
    LockModel room(lc);
    QVERIFY(present(room, issued(kUid)).open);
    MifareCard data = issued(kOther, installation(), Fx::card(15, 1, 0x0F0F, QDateTime(), QDateTime()));
    QCOMPARE(room.collect(&data, kAt), 0u);
    QByteArray info;
    QList<QByteArray> records;
    QCOMPARE(CardRecords::readDataCard(CardRecords::imageReader(data), lc.card.section1, &info, &records),
             0u);
    QCOMPARE(CardLayout::u32(info, CardRecords::LogCounterOffset), 1u);
    if (byte >= 1000)
        info[byte - 1000] = char(uint8_t(info[byte - 1000]) ^ 0x01);
    else if (byte >= 0)
        records[0][byte] = char(uint8_t(records[0][byte]) ^ 0x01);
    if (unseal)
        info.replace(CardRecords::LogSealOffset, CardKeys::LogMacSize,
                     QByteArray(CardKeys::LogMacSize, '\0'));
    CardConfig checker = installation(keysOf);
    QCOMPARE(int(CardRecords::checkLogSeal(info, records, checker.logKeys())), seal);
    // The next collection carries the next counter value.
    QVERIFY(present(room, issued(kUid)).open);
    MifareCard again = issued(0x0C0C0C0C, installation(), Fx::card(15, 1, 0x0F0F, QDateTime(), QDateTime()));
    QCOMPARE(room.collect(&again, kAt), 0u);
    QCOMPARE(CardRecords::readDataCard(CardRecords::imageReader(again), lc.card.section1, &info, &records),
             0u);
    QCOMPARE(CardLayout::u32(info, CardRecords::LogCounterOffset), 2u);
}

// A lock that has applied a system card with a verified code takes no card without one
// again, whatever that card or the register says, setting cards included; clearing keeps it.
void TestCardKeys::noDowngrade()
{
    LockConfig lc = lockConfig(101, false); // the register still takes first-layout cards
    LockModel lock(lc);
    QVERIFY(present(lock, legacy(kUid)).open);
    QVERIFY(present(lock, issued(kOther, installation(), systemCard(false))).set);
    QVERIFY(lock.authenticatedOnly());
    QCOMPARE(present(lock, legacy(kUid)).reason, R::NotAuthentic);
    // A system card rewritten to the first layout, higher erase number, clearing, "codes
    // optional": refused, and it changes nothing.
    MifareCard forged;
    QString error;
    QVERIFY2(CardForge::forge(issued(kOther, installation(), systemCard(false, true, 200)), installation(),
                              QStringLiteral("downgrade"), CardForge::Options(), &forged, &error),
             qPrintable(error));
    const LockModel::Decision d = present(lock, forged);
    QVERIFY(!d.set && !d.open);
    QCOMPARE(d.reason, R::NotAuthentic);
    QCOMPARE(lock.settings().systemEraseNo, uint16_t(100));
    // A genuine clearing system card empties the lock but not what it has learnt.
    QVERIFY(present(lock, issued(kOther, installation(), systemCard(false, true, 101))).set);
    QCOMPARE(present(lock, legacy(kUid)).reason, R::NotAuthentic);
    QVERIFY(present(lock, issued(kUid)).open);
    LockModel reloaded(lc);
    reloaded.loadState(lock.saveState());
    QCOMPARE(present(reloaded, legacy(kUid)).reason, R::NotAuthentic);
}

// A clock card never takes a lock's clock back by more than the tolerance unless it is newer
// than every moment the lock has seen (the clocks it was set to, the starts of the cards it
// read): a replayed or stale clock card cannot make an expired card open again.
void TestCardKeys::staleClockCards_data()
{
    QTest::addColumn<QDateTime>("clock");     // the card's clock
    QTest::addColumn<QDateTime>("presented"); // world time
    QTest::addColumn<bool>("cardReadBefore"); // a guest card starting kAt + 1 h read at kAt + 2 h
    QTest::addColumn<bool>("set");
    QTest::newRow("replayed three days later") << kAt << kAt.addDays(3) << false << false;
    QTest::newRow("held again 20 minutes later") << kAt << kAt.addSecs(20 * 60) << false << true;
    QTest::newRow("made before a card the lock read")
        << kAt.addSecs(30 * 60) << kAt.addDays(1) << true << false;
    QTest::newRow("newer than all the lock has seen") << kAt.addDays(2) << kAt.addDays(3) << true << true;
}

void TestCardKeys::staleClockCards()
{
    QFETCH(QDateTime, clock);
    QFETCH(QDateTime, presented);
    QFETCH(bool, cardReadBefore);
    QFETCH(bool, set);
    LockModel lock(lockConfig(101));
    QVERIFY(present(lock, issued(kOther, installation(), systemCard(true))).set);
    MifareCard first = issued(0x0C0C0C0C, installation(), clockCard(kAt));
    QVERIFY(lock.present(&first, kAt).set);
    if (cardReadBefore) {
        MifareCard later = issued(
            kUid, installation(),
            Fx::guest(501, {101}, kAt.addSecs(3600), kAt.addDays(5), 1, CardLayout::dateStamp(kAt.date())));
        QVERIFY(lock.present(&later, kAt.addSecs(7200)).open);
    }
    const qint64 offset = lock.settings().clockOffset;
    MifareCard card = issued(0x0D0D0D0D, installation(), clockCard(clock));
    const LockModel::Decision d = lock.present(&card, presented);
    QCOMPARE(d.set, set);
    if (set)
        return;
    QCOMPARE(d.reason, R::ReplayedSetting);
    QCOMPARE(lock.settings().clockOffset, offset);
    // The guest card that ended at kEnd stays expired.
    if (presented > kEnd) {
        MifareCard expired = issued(kUid);
        QCOMPARE(lock.present(&expired, presented.addSecs(60)).reason, R::AfterEnd);
    }
}

// One card raises a counter at most to the date stamp of the day the headroom lies beyond
// the lock's day.
void TestCardKeys::eraseCeiling()
{
    const uint16_t ceiling = LockModel::eraseCeiling(kAt.date());
    QCOMPARE(int(ceiling), CardLayout::dateStamp(kAt.date().addDays(LockModel::EraseHeadroomDays)));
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

// The ceiling counts days: across a month's or a year's end the stamps jump, the days do not.
void TestCardKeys::eraseCeilingInDays_data()
{
    QTest::addColumn<QDate>("lockDay");
    QTest::addColumn<QDate>("issueDay");
    QTest::addColumn<int>("extra"); // further cards of the slot that day
    QTest::addColumn<bool>("opens");
    QTest::newRow("same day") << QDate(2026, 5, 2) << QDate(2026, 5, 2) << 0 << true;
    QTest::newRow("New Year, lock still in December")
        << QDate(2026, 12, 31) << QDate(2027, 1, 1) << 0 << true;
    QTest::newRow("month end, lock a day behind") << QDate(2026, 4, 30) << QDate(2026, 5, 1) << 3 << true;
    QTest::newRow("headroom's last day") << QDate(2026, 12, 1) << QDate(2026, 12, 1).addDays(64) << 0 << true;
    QTest::newRow("a day past the headroom")
        << QDate(2026, 12, 1) << QDate(2026, 12, 1).addDays(65) << 0 << false;
    QTest::newRow("a slot re-issued 40 times a day") << QDate(2026, 5, 2) << QDate(2026, 5, 2) << 40 << true;
    QTest::newRow("a year ahead") << QDate(2026, 5, 2) << QDate(2027, 5, 2) << 0 << false;
}

void TestCardKeys::eraseCeilingInDays()
{
    QFETCH(QDate, lockDay);
    QFETCH(QDate, issueDay);
    QFETCH(int, extra);
    QFETCH(bool, opens);
    const QDateTime at(lockDay, QTime(10, 0));
    const auto eraseNo = uint16_t(CardLayout::dateStamp(issueDay) + extra);
    LockModel room(lockConfig(101));
    MifareCard card =
        issued(kUid, installation(), Fx::guest(500, {101}, at.addDays(-1), at.addDays(400), 1, eraseNo));
    const LockModel::Decision d = room.present(&card, at);
    QCOMPARE(d.open, opens);
    if (!opens)
        QCOMPARE(d.reason, R::EraseOutOfRange);
}

// The system card that enrols a lock carries "authenticated cards only" in block A byte 7.
// One with a verified code makes the lock take codes only whatever the flag says; one of the
// first layout (a lock that never saw an authenticated one) goes by the flag.
void TestCardKeys::systemCardSetsAuthenticatedOnly()
{
    for (const bool only : {true, false}) {
        for (const bool authentic : {true, false}) {
            LockModel lock(lockConfig(101, false));
            MifareCard card = issued(kOther, installation(), systemCard(only));
            if (!authentic) {
                QString error;
                QVERIFY2(CardForge::forge(card, installation(), QStringLiteral("downgrade"),
                                          CardForge::Options(), &card, &error),
                         qPrintable(error));
            }
            QVERIFY(lock.present(&card, kAt).set);
            QCOMPARE(lock.settings().authenticatedOnly, only);
            QCOMPARE(lock.authenticatedOnly(), only || authentic);
            QCOMPARE(present(lock, legacy(kUid)).open, !only && !authentic);
        }
    }
}

// Setting cards that set something carry a sequence number under their code; a lock applies
// one only when it is newer than the last of its kind it applied. The replay is refused and
// changes nothing; the guest card that ended at kEnd stays expired; a newer card still applies.
void TestCardKeys::replayedSettingCards_data()
{
    QTest::addColumn<Encoder::IssueArgs>("card");  // applied with number 5, then held again
    QTest::addColumn<Encoder::IssueArgs>("newer"); // number 6
    QTest::addColumn<int>("replayNo");
    QTest::addColumn<QDateTime>("replayAt");
    const QDateTime later = kAt.addDays(3);
    QTest::newRow("clock card three days later") << clockCard(kAt) << clockCard(later) << 5 << later;
    QTest::newRow("clock card, an older number")
        << clockCard(kAt.addSecs(600)) << clockCard(kAt.addSecs(900)) << 4 << kAt.addSecs(1200);
    QTest::newRow("clearing system card, equal erase number")
        << systemCard(true, true) << systemCard(true, true) << 5 << later;
    QTest::newRow("system card made before numbering")
        << systemCard(true, true) << systemCard(true, true) << 0 << later;
    QTest::newRow("erase card by type") << settingCard(13, 0) << settingCard(13, 0) << 5 << later;
    QTest::newRow("erase card for one card") << settingCard(13, 9) << settingCard(13, 9) << 5 << later;
    QTest::newRow("parameter card") << settingCard(3, 0) << settingCard(3, 0) << 5 << later;
    QTest::newRow("reference card") << settingCard(16, 2) << settingCard(16, 2) << 5 << later;
    QTest::newRow("remote-control card") << settingCard(2, 0x13) << settingCard(2, 0x13) << 5 << later;
}

void TestCardKeys::replayedSettingCards()
{
    QFETCH(Encoder::IssueArgs, card);
    QFETCH(Encoder::IssueArgs, newer);
    QFETCH(int, replayNo);
    QFETCH(QDateTime, replayAt);
    LockModel lock(lockConfig(101));
    MifareCard enrol = issued(kOther, installation(), numbered(systemCard(true), 1));
    QVERIFY(lock.present(&enrol, kAt).set);
    MifareCard first = issued(0x0C0C0C0C, installation(), numbered(card, 5));
    QVERIFY(lock.present(&first, kAt).set);
    const QJsonObject before = lock.saveState();

    MifareCard replay = issued(0x0D0D0D0D, installation(), numbered(card, uint32_t(replayNo)));
    const LockModel::Decision d = lock.present(&replay, replayAt);
    QVERIFY(!d.set && !d.open);
    QCOMPARE(d.reason, R::ReplayedSetting);
    QCOMPARE(lock.saveState().value("settings"), before.value("settings"));
    QCOMPARE(lock.saveState().value("seen"), before.value("seen"));
    MifareCard expired = issued(kUid);
    QCOMPARE(lock.present(&expired, replayAt.addSecs(60)).reason, replayAt > kEnd ? R::AfterEnd : R::None);

    MifareCard next = issued(0x0E0E0E0E, installation(), numbered(newer, 6));
    QVERIFY(lock.present(&next, replayAt.addSecs(120)).set);
}

// A replayed clearing system card would have wiped the erase counters, so that a guest card
// replaced by a newer one opens again: refused, the replaced card stays shut out.
void TestCardKeys::replayedClearingSystemCard()
{
    LockModel lock(lockConfig(101));
    MifareCard clearing = issued(kOther, installation(), numbered(systemCard(true, true), 7));
    QVERIFY(lock.present(&clearing, kAt).set);
    const uint16_t stamp = CardLayout::dateStamp(kAt.date());
    const MifareCard replaced = issued(kUid, installation(), Fx::guest(500, {101}, kStart, kEnd, 1, stamp));
    const MifareCard current =
        issued(kUid, installation(), Fx::guest(501, {101}, kStart, kEnd, 1, stamp + 1));
    QVERIFY(present(lock, replaced).open);
    QVERIFY(present(lock, current).open);
    QCOMPARE(present(lock, replaced).reason, R::Erased);
    for (const uint32_t no : {7u, 6u, 0u}) {
        MifareCard again = issued(kOther, installation(), numbered(systemCard(true, true), no));
        QCOMPARE(lock.present(&again, kAt.addDays(1)).reason, R::ReplayedSetting);
        QCOMPARE(present(lock, replaced).reason, R::Erased);
    }
    QVERIFY(present(lock, current).open);
    // A newer number does not lift the system erase number's rule.
    MifareCard older = issued(kOther, installation(), numbered(systemCard(true, true, 99), 9));
    QCOMPARE(lock.present(&older, kAt.addDays(1)).reason, R::OlderSystemCard);
    // The hotel's own next clearing card still empties the lock.
    MifareCard next = issued(kOther, installation(), numbered(systemCard(true, true), 10));
    QVERIFY(lock.present(&next, kAt.addDays(1)).set);
    QCOMPARE(lock.highestErase(9, 101, 1), uint16_t(0));
}

// The highest numbers go with the lock's saved state; a state saved before numbering loads
// with none (every kind at 0), so the lock takes the next numbered card.
void TestCardKeys::settingSequenceSurvivesSavedState()
{
    LockModel lock(lockConfig(101));
    MifareCard sys = issued(kOther, installation(), numbered(systemCard(true), 3));
    QVERIFY(lock.present(&sys, kAt).set);
    LockModel reloaded(lockConfig(101));
    reloaded.loadState(lock.saveState());
    QCOMPARE(reloaded.settings().sequences.value(QStringLiteral("1")), 3u);
    QCOMPARE(present(reloaded, sys).reason, R::ReplayedSetting);

    QJsonObject old = lock.saveState();
    QJsonObject settings = old.value("settings").toObject();
    settings.remove("sequences");
    old.insert("settings", settings);
    LockModel fromOld(lockConfig(101));
    fromOld.loadState(old);
    QVERIFY(fromOld.settings().sequences.isEmpty());
    QVERIFY(fromOld.settings().enrolled);
    QVERIFY(present(fromOld, sys).set);
}

QTEST_GUILESS_MAIN(TestCardKeys)
#include "test_cardkeys.moc"
