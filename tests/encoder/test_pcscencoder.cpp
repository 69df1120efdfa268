// The PC/SC encoder through the real pcscd: a private pcscd with the vpcd reader driver
// (scripts/with-pcscd.sh) and the virtual PC/SC card on it.
#include "CardFixtures.h"
#include "encoder/LockModel.h"
#include "encoder/PcscEncoder.h"
#include "encoder/VirtualPcscCard.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace EncoderResult;

namespace {
// Card codes given to every lock built by roomLock; the key 9 and value 0x1234 are fixed test
// data.
const QHash<int, uint16_t> kCodes = {{9, 0x1234}};
// Validity window for every guest card issued here; the checks at 2026-05-02 10:00 fall inside it.
const QDateTime kStart = Fx::at("2026-05-01 14:00");
const QDateTime kEnd = Fx::at("2026-05-03 12:00");
// Encoder port argument passed to every encoder call.
const QString kPort = QStringLiteral("1");

// Builds a lock whose name is its id, using the fixture card config and the shared card codes.
LockConfig roomLock(uint16_t lockId)
{
    LockConfig l;
    l.lockId = lockId;
    l.name = QString::number(lockId);
    l.card = Fx::config();
    l.cardCodes = kCodes;
    return l;
}
} // namespace

class TestPcscEncoder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The virtual card serves images from m_home; the encoder reaches it through pcscd.
    std::unique_ptr<VirtualPcscCard> m_card;
    std::unique_ptr<PcscEncoder> m_enc;

    // A fresh CardStore over the same temporary directory the virtual card reads, so saves and
    // reader placement reach the card.
    CardStore store() const { return CardStore(m_home.path()); }

    // A new blank card on the reader, once pcscd has seen it.
    uint32_t putBlank(uint32_t uid = 0)
    {
        // createBlank writes through the uid pointer, so the value it leaves there is the one
        // placed on the reader and awaited. The result is 0 if creating, placing or detecting
        // fails.
        if (!store().createBlank(&uid) || !store().putOnReader(uid))
            return 0;
        return waitForCard(uid) ? uid : 0;
    }
    // Polls every 20 ms for up to 5 s until the encoder reports this very uid. Waiting for the
    // uid, not just any card, is what lets presence() swap one card for another.
    bool waitForCard(uint32_t uid)
    {
        QElapsedTimer t;
        t.start();
        uint32_t seen = 0;
        while (t.elapsed() < 5000) {
            if (m_enc->GetMFCardID(kPort, &seen) == Success && seen == uid)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // Removes the card, then polls until GetMFCardID stops succeeding or 5 s pass, so the next
    // step sees an empty reader.
    void takeOff()
    {
        store().takeOffReader();
        QElapsedTimer t;
        t.start();
        uint32_t seen = 0;
        while (t.elapsed() < 5000 && m_enc->GetMFCardID(kPort, &seen) == Success)
            QThread::msleep(20);
    }
    // The load result is ignored; if loading fails, the caller gets a default-constructed
    // MifareCard.
    MifareCard image(uint32_t uid) const
    {
        MifareCard c;
        store().load(uid, &c);
        return c;
    }

private slots:
    // The virtual card is started before the encoder is created. The check that the configured
    // reader is listed prints the error that readers() reports.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_card = std::make_unique<VirtualPcscCard>(m_home.path());
        m_card->start();
        m_enc = std::make_unique<PcscEncoder>(qEnvironmentVariable("LOCKDESK_PCSC_READER"));
        m_enc->setConfig(Fx::config());
        QString error;
        QVERIFY2(PcscEncoder::readers(&error).contains(m_enc->configuredReader()), qPrintable(error));
    }

    // Undoes the failAt, ATR, storage-command, reader and config changes made by the tests, then
    // empties the reader. presence() relies on that empty reader for its first NoSmartCard.
    void cleanup()
    {
        m_card->failAt(0, VirtualPcscCard::Remove);
        m_card->setAtr({});
        m_card->setStorageCommands(true);
        m_enc->setReader(qEnvironmentVariable("LOCKDESK_PCSC_READER"));
        m_enc->setConfig(Fx::config());
        takeOff();
    }

    // The encoder is destroyed before the virtual card it talks to.
    void cleanupTestCase()
    {
        m_enc.reset();
        m_card.reset();
    }

    // A guest card written through pcscd is byte for byte what the virtual encoder writes,
    // opens its room and not another, reads back the same, and erases to a blank card.
    void guestCardEndToEnd_data()
    {
        QTest::addColumn<int>("keyType");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("key A") << 0x60 << QByteArray::fromHex("A0A1A2A3A4A5");
        QTest::newRow("key B") << 0x61 << QByteArray::fromHex("0123456789AB");
    }
    // Each row issues a card with its own key type and key, so both key A and key B paths are
    // written through pcscd.
    void guestCardEndToEnd()
    {
        QFETCH(int, keyType);
        QFETCH(QByteArray, key);
        CardConfig cfg = Fx::config();
        cfg.keyType = uint8_t(keyType);
        cfg.key = key;
        m_enc->setConfig(cfg);
        const uint32_t uid = putBlank();
        QVERIFY(uid);
        const Encoder::IssueArgs args = Fx::guest(501, {101}, kStart, kEnd);
        uint32_t cardId = 0;
        QCOMPARE(m_enc->IssueKey(kPort, args, &cardId), Success);
        QCOMPARE(cardId, uid);

        // The expected bytes come from CardLayout::writeCard on an in-memory blank with the same
        // uid and config.
        MifareCard expected = MifareCard::blank(uid);
        QCOMPARE(CardLayout::writeCard(&expected, cfg, args, true), Success);
        QCOMPARE(image(uid).image().toHex(), expected.image().toHex());

        LockConfig lock101 = roomLock(101), lock102 = roomLock(102);
        // Both locks must use the row's config, or they would not be able to read the card.
        lock101.card = lock102.card = cfg;
        const QDateTime at = Fx::at("2026-05-02 10:00");
        QVERIFY(LockModel(lock101).decide(image(uid), at).open);
        QCOMPARE(LockModel(lock102).decide(image(uid), at).reason, LockModel::Reason::NotThisLock);

        QByteArray keyData;
        uint32_t readId = 0;
        QCOMPARE(m_enc->ReadKey(kPort, &keyData, &readId), Success);
        QCOMPARE(readId, uid);
        QByteArray virtualKey;
        // The key data the encoder read must equal what CardLayout::readCard extracts from the
        // in-memory card.
        QCOMPARE(CardLayout::readCard(expected, cfg, nullptr, &virtualKey), Success);
        QCOMPARE(keyData.toHex(), virtualKey.toHex());

        // EraseKey is given the first 3 bytes of the read key data, and the card must afterwards
        // be identical to a fresh blank.
        QCOMPARE(m_enc->EraseKey(kPort, keyData.left(3), uid), Success);
        QCOMPARE(image(uid).image().toHex(), MifareCard::blank(uid).image().toHex());
        QCOMPARE(m_enc->ReadKey(kPort, &keyData, &readId), BlankCard);
        // Nothing in this flow may load a key into non-volatile memory of the reader.
        QCOMPARE(m_card->nonVolatileKeyLoads(), 0);
    }

    // Modify keeps the card, checks that it is the same one, and the raw block calls reach
    // the log area.
    void modifyAndBlocks()
    {
        const uint32_t uid = putBlank();
        QVERIFY(uid);
        Encoder::IssueArgs args = Fx::guest(502, {101}, kStart, kEnd);
        QCOMPARE(m_enc->IssueKey(kPort, args, nullptr), Success);
        args = Fx::guest(502, {102}, kStart, kEnd);
        // A uid that does not match the card on the reader yields CardExchanged; the real uid then
        // succeeds and the card now opens room 102.
        QCOMPARE(m_enc->ModifyKey(kPort, args, uid + 1), CardExchanged);
        QCOMPARE(m_enc->ModifyKey(kPort, args, uid), Success);
        QVERIFY(LockModel(roomLock(102)).decide(image(uid), Fx::at("2026-05-02 10:00")).open);

        QCOMPARE(m_enc->StartSCard(kPort, 1001), Success);
        const QByteArray data = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF").repeated(2);
        // 32 bytes, two copies of the 16-byte pattern, are written with the factory key and read
        // back unchanged.
        QCOMPARE(m_enc->WriteCard(kPort, MifareCard::factoryKey(), data, 20, 0, 32), Success);
        QByteArray back;
        QCOMPARE(m_enc->ReadCard(kPort, MifareCard::factoryKey(), &back, 20, 0, 32), Success);
        QCOMPARE(back, data);
        // The same area read with CardLayout::recordKey fails, so the factory key, not that key,
        // opens it.
        QCOMPARE(m_enc->ReadCard(kPort, CardLayout::recordKey(), &back, 20, 0, 16), ReadFailed);
        m_enc->EndSCard(kPort);
    }

    // The bad cases: a clear result code, the card as the encoder left it, and no hang.
    void faults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("at");
        QTest::addColumn<uint>("result");
        QTest::addColumn<bool>("cardUnchanged");
        QTest::newRow("taken off in the middle of the write") << "remove" << 30 << uint(RemovedCard) << false;
        QTest::newRow("garbage instead of an answer") << "garbage" << 30 << uint(CommWriteError) << false;
        QTest::newRow("no answer") << "silent" << 30 << uint(CommWriteError) << false;
        // the fifth exchange is the first write: the card's own key is tried before the transport key
        QTest::newRow("write refused") << "refuse" << 5 << uint(WriteFailed) << true;
        QTest::newRow("card of another type (MIFARE Classic 1K)")
            << "atr1k" << 0 << uint(CardTypeError) << true;
        QTest::newRow("not a storage card") << "atrOther" << 0 << uint(CardTypeError) << true;
        QTest::newRow("reader without storage-card commands")
            << "noStorage" << 0 << uint(ReaderUnsupported) << true;
        QTest::newRow("wrong keys") << "wrongKeys" << 0 << uint(WriteFailed) << true;
        QTest::newRow("reader not there") << "noReader" << 0 << uint(ReaderNotFound) << true;
        QTest::newRow("no card") << "noCard" << 0 << uint(NoSmartCard) << true;
    }
    void faults()
    {
        QFETCH(QString, fault);
        QFETCH(int, at);
        QFETCH(uint, result);
        QFETCH(bool, cardUnchanged);
        m_card->setSilentMs(300);
        const uint32_t uid = putBlank();
        QVERIFY(uid);
        // The modified image is saved, then the card is taken off and put back so the reader sees
        // the new trailers.
        if (fault == QLatin1String("wrongKeys")) {
            // A card of someone else: every sector has a key we do not know.
            MifareCard c = image(uid);
            // Key A in every trailer is unknown to the encoder, while key B stays the factory key.
            const QByteArray t = MifareCard::makeTrailer(
                QByteArray::fromHex("112233445566"), MifareCard::transportAccess(), MifareCard::factoryKey());
            for (int s = 0; s < MifareCard::Sectors; ++s)
                c.setRawBlock(MifareCard::trailerBlock(s), t);
            QVERIFY(store().save(c));
            takeOff();
            QVERIFY(store().putOnReader(uid));
            QVERIFY(waitForCard(uid));
        } else if (fault.startsWith(QLatin1String("atr")) || fault == QLatin1String("noStorage")) {
            // ATR and storage-command changes are made while the card is off, so they take effect
            // when it is placed again.
            takeOff();
            if (fault == QLatin1String("atr1k"))
                m_card->setAtr(VirtualPcscCard::storageAtr(0x0001));
            else if (fault == QLatin1String("atrOther"))
                m_card->setAtr(QByteArray::fromHex("3B6800000073C84013009000"));
            else
                m_card->setStorageCommands(false);
            QVERIFY(store().putOnReader(uid));
            QThread::msleep(900); // two polls of pcscd
        } else if (fault == QLatin1String("noReader")) {
            // A reader name that is not present, to get ReaderNotFound.
            m_enc->setReader(QStringLiteral("No Such Reader 00 00"));
        } else if (fault == QLatin1String("noCard")) {
            takeOff();
        } else {
            const QHash<QString, VirtualPcscCard::Fault> kinds = {{"remove", VirtualPcscCard::Remove},
                                                                  {"garbage", VirtualPcscCard::Garbage},
                                                                  {"silent", VirtualPcscCard::Silent},
                                                                  {"refuse", VirtualPcscCard::Refuse}};
            // The row's at value picks the exchange where the fault is injected; rows with at 0
            // never reach this branch.
            m_card->failAt(at, kinds.value(fault));
        }
        // Snapshot taken after setup and before IssueKey, for the rows that require the card
        // unchanged.
        const QByteArray before = image(uid).image();
        QElapsedTimer t;
        t.start();
        uint32_t cardId = 0;
        QCOMPARE(uint(m_enc->IssueKey(kPort, Fx::guest(503, {101}, kStart, kEnd), &cardId)), result);
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
        if (cardUnchanged)
            QCOMPARE(image(uid).image().toHex(), before.toHex());
        // Whatever happened, the card was not made into a valid card of ours.
        CardContent content;
        // Checked on every row, including those where the card may be partly written.
        QVERIFY(CardLayout::readCard(image(uid), Fx::config(), &content) != Success);
    }

    // Presence follows the card: on, off, another card.
    void presence()
    {
        uint32_t seen = 0;
        QCOMPARE(m_enc->GetMFCardID(kPort, &seen), NoSmartCard);
        const uint32_t a = putBlank();
        QVERIFY(a);
        // Placing a second blank replaces the first, and the encoder must report the newer uid.
        const uint32_t b = putBlank();
        QVERIFY(b);
        QCOMPARE(m_enc->GetMFCardID(kPort, &seen), Success);
        QCOMPARE(seen, b);
        QCOMPARE(m_enc->deviceName(), qEnvironmentVariable("LOCKDESK_PCSC_READER"));
    }

    void resultCodes_data()
    {
        // qlonglong holds these codes, which are above the signed 32-bit range; they are cast to
        // long when passed to resultOf.
        QTest::addColumn<qlonglong>("pcsc");
        QTest::addColumn<uint>("result");
        QTest::newRow("no service") << qlonglong(0x8010001D) << uint(NoReaderService);
        QTest::newRow("unknown reader") << qlonglong(0x80100009) << uint(ReaderNotFound);
        QTest::newRow("reader gone") << qlonglong(0x80100017) << uint(ReaderNotFound);
        QTest::newRow("sharing violation") << qlonglong(0x8010000B) << uint(ReaderBusy);
        QTest::newRow("removed") << qlonglong(0x80100069) << uint(RemovedCard);
        QTest::newRow("no card") << qlonglong(0x8010000C) << uint(NoSmartCard);
        QTest::newRow("unresponsive") << qlonglong(0x80100066) << uint(CardTypeError);
        QTest::newRow("timeout") << qlonglong(0x8010000A) << uint(Timeout);
        // Any code not matched above maps to CommWriteError.
        QTest::newRow("anything else") << qlonglong(0x80100016) << uint(CommWriteError);
    }
    void resultCodes()
    {
        QFETCH(qlonglong, pcsc);
        QFETCH(uint, result);
        QCOMPARE(uint(PcscEncoder::resultOf(long(pcsc), true)), result);
    }
};

// Run inside the private pcscd of scripts/with-pcscd.sh; started directly, it starts that.
int main(int argc, char** argv)
{
    // Without the reader variable, the process replaces itself with bash running with-pcscd.sh and
    // passes its full argv, argv[0] included.
    if (qEnvironmentVariable("LOCKDESK_PCSC_READER").isEmpty()) {
        QByteArrayList args = {"bash", LOCKDESK_SOURCE_DIR "/scripts/with-pcscd.sh"};
        for (int i = 0; i < argc; ++i)
            args << argv[i];
        // execvp needs mutable char pointers ending in nullptr; they point into the QByteArrays in
        // args, which stay alive until exec.
        std::vector<char*> raw;
        for (QByteArray& a : args)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execvp("bash", raw.data());
        // Reached only when execvp fails.
        return 77;
    }
    TestPcscEncoder t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_pcscencoder.moc"
