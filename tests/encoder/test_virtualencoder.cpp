/*
 * Tests the file-backed VirtualEncoder and the recording NullEncoder. Before each test, init
 * creates a fresh temporary directory and an encoder rooted there, then applies configure. Card
 * images are files found through the store's cardPath, and a file named "reader" in that directory
 * names the UID lying on the reader. Tests put cards on the reader, write through IssueKey,
 * ModifyKey and EraseKey, then compare raw images via imageOf or decode them with
 * CardLayout::readCard. Faults are injected for a single use through failNextOperation,
 * failNextWrite or an "encoder-fault" file.
 */
#include "CardFixtures.h"
#include "encoder/NullEncoder.h"
#include "encoder/VirtualEncoder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace EncoderResult;

class TestVirtualEncoder : public QObject
{
    Q_OBJECT
private:
    // Created per test in init and released in cleanup after the encoder, so the card files never
    // carry over from one test function to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<VirtualEncoder> m_enc;
    // Every encoder call in these tests passes this same port text.
    const QString port = QStringLiteral("0");

    // The encoder configured as LoadParameters does it.
    void configure(VirtualEncoder& e, uint32_t hotel = 7, uint32_t group = 3, int keyType = 0x60,
                   const QByteArray& key = MifareCard::factoryKey())
    {
        // Hotel 7, group 3 by default; readResults passes other values to make a second encoder
        // issue cards that look foreign to this one.
        e.SetHotelId(hotel, group);
        e.SetReaderType(0, 1001);
        // Sectors 9, 11 and 12 are the key sectors these tests rely on. roundTrip reads sector 9,
        // and unwritableSectorFailsTheWrite blocks sector 12 and also tries the duplicate 9, 9,
        // 12.
        e.SetKeySection(9, 11, 12);
        e.SetInitKey(1, keyType, key);
        // Passed with 0 first here; thirdSector switches it to 1 with its own key and then reads
        // the copy from sector 10.
        e.SetThirdData(0, 10, 0x60, MifareCard::factoryKey());
    }
    Encoder::IssueArgs guestArgs(uint32_t number = 4711)
    {
        // Locks 101 then 100, valid from 2026-05-01 14:00 to 2026-05-03 12:00; roundTrip reads the
        // lock list back in that order.
        return Fx::guest(number, {101, 100}, Fx::at("2026-05-01 14:00"), Fx::at("2026-05-03 12:00"), 2,
                         12465);
    }
    // Reads the stored image of a card. When the file cannot be opened it returns an empty array,
    // which never equals a real image.
    QByteArray imageOf(uint32_t uid)
    {
        QFile f(m_enc->store().cardPath(uid));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init();
    void cleanup();
    void uidText_data();
    void uidText();
    void readerFile_data();
    void readerFile();
    void damagedImageLosesNothing();
    void roundTrip_data();
    void roundTrip();
    void readResults_data();
    void readResults();
    void exchangedCard();
    void faults();
    void unwritableSectorFailsTheWrite();
    void thirdSector();
    void presence();
    void feedbackAndInstall();
    void nullEncoderRecordsConfiguration();
};

void TestVirtualEncoder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_enc = std::make_unique<VirtualEncoder>(m_dir->path());
    configure(*m_enc);
}

void TestVirtualEncoder::cleanup()
{
    // The encoder is dropped before the directory, so nothing holds its files when QTemporaryDir
    // removes them.
    m_enc.reset();
    m_dir.reset();
}

void TestVirtualEncoder::uidText_data()
{
    // parseUid must accept exactly 8 hex digits after trimming, in either case. uidText must print
    // them in upper case, so a valid row round-trips to its trimmed, upper-cased input.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("uid");
    QTest::newRow("upper") << "01A2B3C4" << true << 0x01A2B3C4u;
    QTest::newRow("lower, newline") << " 01a2b3c4\n" << true << 0x01A2B3C4u;
    QTest::newRow("7 digits") << "1A2B3C4" << false << 0u;
    QTest::newRow("9 digits") << "01A2B3C45" << false << 0u;
    QTest::newRow("path") << "../x.mfd" << false << 0u;
    QTest::newRow("not hex") << "01A2B3CG" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
}

void TestVirtualEncoder::uidText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(uint, uid);
    uint32_t u = 0;
    QCOMPARE(CardStore::parseUid(text, &u), valid);
    if (valid) {
        QCOMPARE(u, uid);
        QCOMPARE(CardStore::uidText(u), text.trimmed().toUpper());
    }
}

void TestVirtualEncoder::readerFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<uint>("result");
    QTest::addColumn<QString>("feedback");
    QTest::newRow("empty") << QByteArray() << uint(NoSmartCard) << "";
    QTest::newRow("our card") << QByteArray("0000CAFE\n") << uint(Success) << "";
    QTest::newRow("missing card") << QByteArray("DEADBEEF") << uint(NoSmartCard) << "does not exist";
    QTest::newRow("a path") << QByteArray("../../etc/passwd") << uint(NoSmartCard) << "8 hex digits";
    QTest::newRow("binary") << QByteArray("\x01\x02\xff", 3) << uint(NoSmartCard) << "8 hex digits";
}

// The reader file holds a UID as text. Only content that parses and names an existing image puts a
// card on the reader; anything else reports NoSmartCard, with feedback saying why.
void TestVirtualEncoder::readerFile()
{
    QFETCH(QByteArray, content);
    QFETCH(uint, result);
    QFETCH(QString, feedback);
    // createBlank may replace the requested UID through the pointer, which is why its result is
    // checked before the "our card" row relies on 0xCAFE.
    uint32_t uid = 0xCAFE;
    QVERIFY(m_enc->store().createBlank(&uid));
    QFile f(m_dir->path() + "/reader");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    uint32_t id = 0;
    QCOMPARE(m_enc->GetMFCardID(port, &id), uint32_t(result));
    if (result == Success)
        QCOMPARE(id, 0xCAFEu);
    QVERIFY(m_enc->lastFeedback().contains(feedback));
    QByteArray key;
    // A readable blank card lets ReadKey report BlankCard; otherwise ReadKey reports the same
    // error as GetMFCardID.
    QCOMPARE(m_enc->ReadKey(port, &key, &id), result == Success ? BlankCard : uint32_t(result));
}

void TestVirtualEncoder::damagedImageLosesNothing()
{
    // A returned UID of 0 means no card was placed, hence the QVERIFY.
    const uint32_t uid = m_enc->putNewBlankCard(0x0BADF00D);
    QVERIFY(uid);
    QFile f(m_enc->store().cardPath(uid));
    // Resizing the image file to 1000 bytes makes it undecodable. The UID is still reported, but
    // every read, issue and erase refuses, and the bytes on disk must not change.
    QVERIFY(f.resize(1000));
    const QByteArray before = imageOf(uid);
    uint32_t id = 0;
    QCOMPARE(m_enc->GetMFCardID(port, &id), Success); // the chip still answers
    QByteArray key;
    QCOMPARE(m_enc->ReadKey(port, &key, &id), DamagedCard);
    QCOMPARE(m_enc->IssueKey(port, guestArgs(), &id), WriteFailed);
    QCOMPARE(m_enc->EraseKey(port, QByteArray(), 0), DamagedCard);
    QVERIFY(m_enc->lastFeedback().contains("damaged"));
    QCOMPARE(imageOf(uid), before);
}

void TestVirtualEncoder::roundTrip_data()
{
    // 0x60 and 0x61 are the MIFARE key-A and key-B authentication types, matching the row names.
    // The nibble is the card-type value placed in the high half of the first key byte.
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("nibble");
    const QByteArray custom = QByteArray::fromHex("A0A1A2A3A4A5");
    QTest::newRow("guest, factory key A") << 0x60 << MifareCard::factoryKey() << 9;
    QTest::newRow("guest, own key A") << 0x60 << custom << 9;
    QTest::newRow("guest, own key B") << 0x61 << custom << 9;
    QTest::newRow("staff, own key B") << 0x61 << custom << 8;
    QTest::newRow("master, key A") << 0x60 << custom << 4;
    QTest::newRow("data card") << 0x60 << custom << 15;
}

void TestVirtualEncoder::roundTrip()
{
    QFETCH(int, keyType);
    QFETCH(QByteArray, key);
    QFETCH(int, nibble);
    // Reconfigures the encoder set up in init with this row's key type and installation key before
    // any card is placed.
    configure(*m_enc, 7, 3, keyType, key);
    const uint32_t uid = m_enc->putNewBlankCard();
    Encoder::IssueArgs a = guestArgs(0x5ABCD);
    // keyBytes packs the nibble and the 20-bit number. For nibble 9 and 0x5ABCD the bytes are 0x95
    // 0xAB 0xCD, which the kd checks below expect.
    a.keyData = CardLayout::keyBytes(nibble, 0x5ABCD);
    a.bedByte = 0x13; // data cards keep the low nibble as their serial
    a.flag = 0x80;
    a.doorUserNo = 41;
    a.doorEraseNo = 9;
    a.liftByte = 0x5F;
    a.blockC[2] = char(0x04);

    uint32_t id = 0;
    QCOMPARE(m_enc->IssueKey(port, a, &id), Success);
    QCOMPARE(id, uid);
    QByteArray kd;
    QCOMPARE(m_enc->ReadKey(port, &kd, &id), Success);
    QCOMPARE(kd.size(), 128);
    QCOMPARE(uint8_t(kd[0]), uint8_t(nibble << 4 | 0x5));
    QCOMPARE(uint8_t(kd[1]), uint8_t(0xAB));
    QCOMPARE(uint8_t(kd[2]), uint8_t(0xCD));
    // For a data card the low nibble of byte 7 is 3, the low nibble of bedByte 0x13; the other
    // card types leave 0 there.
    QCOMPARE(uint8_t(kd[7]) & 0x0F, nibble == 15 ? 3 : 0);

    CardContent c;
    MifareCard img = MifareCard::fromImage(imageOf(uid));
    QCOMPARE(CardLayout::readCard(img, m_enc->config(), &c), Success);
    QCOMPARE(c.cardCode, a.cardCode);
    QCOMPARE(c.eraseNo, a.eraseNo);
    QCOMPARE(c.slot(), 0x14);
    QCOMPARE(c.start, Fx::at("2026-05-01 14:00"));
    QCOMPARE(c.end, Fx::at("2026-05-03 12:00"));
    // Data cards are not checked for locks, door numbers, lift byte or block C; only the other
    // card types must round-trip those fields.
    if (nibble != 15) {
        QCOMPARE(c.lockIds(), (QList<uint16_t>{101, 100}));
        QCOMPARE(c.doorUserNo, uint16_t(41));
        QCOMPARE(c.doorEraseNo, uint16_t(9));
        QCOMPARE(c.liftByte, uint8_t(0x5F));
        QCOMPARE(uint8_t(c.blockC[2]), uint8_t(0x04));
    }
    // The key sectors answer only to the card's own key (derived from the configured key
    // and the UID) and the configured key type; the installation key itself opens nothing.
    QByteArray buf;
    const QByteArray own = CardLayout::sectorKey(m_enc->config(), uid);
    // Reads 16 bytes from block 0 of sector 9; the first three must be the key data just issued.
    QCOMPARE(m_enc->ReadCard(port, own, &buf, 9, 0, 16, keyType), Success);
    QCOMPARE(buf.left(3), a.keyData);
    QCOMPARE(m_enc->ReadCard(port, key, &buf, 9, 0, 16, keyType), ReadFailed);
    // A key-B card must also refuse its own key when presented as key A.
    if (keyType == 0x61)
        QCOMPARE(m_enc->ReadCard(port, own, &buf, 9, 0, 16, 0x60), ReadFailed);

    a.eraseNo = 12466;
    // The new end time is written into block C by putOle; readCard below reports it as c.end after
    // ModifyKey.
    CardLayout::putOle(&a.blockC, 44, Fx::at("2026-05-04 12:00"));
    QCOMPARE(m_enc->ModifyKey(port, a, uid), Success);
    img = MifareCard::fromImage(imageOf(uid));
    QCOMPARE(CardLayout::readCard(img, m_enc->config(), &c), Success);
    QCOMPARE(c.eraseNo, uint16_t(12466));
    QCOMPARE(c.end, Fx::at("2026-05-04 12:00"));

    // After EraseKeyNotInit the card reads as blank yet is still rewritable. Only the EraseKey
    // that follows must restore the exact factory image of this UID.
    QCOMPARE(m_enc->EraseKeyNotInit(port, a.keyData, uid), Success);
    QCOMPARE(m_enc->ReadKey(port, &kd, &id), BlankCard);
    QCOMPARE(m_enc->IssueKey(port, a, &id), Success); // an erased card of ours is written again
    QCOMPARE(m_enc->EraseKey(port, a.keyData, uid), Success);
    QCOMPARE(m_enc->ReadKey(port, &kd, &id), BlankCard);
    QCOMPARE(imageOf(uid), MifareCard::blank(uid).image()); // back to the factory state
}

void TestVirtualEncoder::readResults_data()
{
    QTest::addColumn<uint>("writerHotel");
    QTest::addColumn<uint>("writerGroup");
    QTest::addColumn<QByteArray>("writerKey");
    QTest::addColumn<bool>("eraseAfter");
    QTest::addColumn<uint>("result");
    // Rows vary the writing installation: the same hotel, group and key give Success. A different
    // group or key gives OtherSystem, a different hotel gives OtherHotel, and erasing turns these
    // into BlankCard or OtherHotelBlank.
    const QByteArray own = MifareCard::factoryKey();
    QTest::newRow("ours") << 7u << 3u << own << false << uint(Success);
    QTest::newRow("blank") << 0u << 0u << QByteArray() << false << uint(BlankCard);
    QTest::newRow("ours, erased") << 7u << 3u << own << true << uint(BlankCard);
    QTest::newRow("other group") << 7u << 4u << own << false << uint(OtherSystem);
    QTest::newRow("other key") << 7u << 3u << QByteArray::fromHex("112233445566") << false
                               << uint(OtherSystem);
    QTest::newRow("chain hotel") << 8u << 3u << own << false << uint(OtherHotel);
    QTest::newRow("chain hotel, erased") << 8u << 3u << own << true << uint(OtherHotelBlank);
}

void TestVirtualEncoder::readResults()
{
    QFETCH(uint, writerHotel);
    QFETCH(uint, writerGroup);
    QFETCH(QByteArray, writerKey);
    QFETCH(bool, eraseAfter);
    QFETCH(uint, result);
    const uint32_t uid = m_enc->putNewBlankCard();
    if (!writerKey.isEmpty()) {
        // A second encoder over the same directory sees the same card files and reader. It acts as
        // another installation writing the card that this encoder then reads.
        VirtualEncoder other(m_dir->path());
        configure(other, writerHotel, writerGroup, 0x60, writerKey);
        uint32_t id = 0;
        QCOMPARE(other.IssueKey(port, guestArgs(), &id), Success);
        if (eraseAfter)
            QCOMPARE(other.EraseKeyNotInit(port, QByteArray(), id), Success);
    }
    QByteArray kd;
    uint32_t id = 0;
    QCOMPARE(m_enc->ReadKey(port, &kd, &id), uint32_t(result));
    // ReadKey reports the UID even when it refuses the card.
    QCOMPARE(id, uid);
    // The issuing job writes over every one of these except its own valid card.
    if (result != Success) {
        const uint32_t rc = m_enc->IssueKey(port, guestArgs(), &id);
        // Overwriting works only while the card's sectors still open with the factory key. That
        // holds for a blank card or one written with the factory key; a foreign key makes the
        // write fail.
        QCOMPARE(rc, writerKey.isEmpty() || writerKey == MifareCard::factoryKey() ? Success : WriteFailed);
    }
}

void TestVirtualEncoder::exchangedCard()
{
    uint32_t first = 0, second = 0;
    first = m_enc->putNewBlankCard();
    QCOMPARE(m_enc->IssueKey(port, guestArgs(1), &first), Success);
    second = m_enc->putNewBlankCard();
    QCOMPARE(m_enc->IssueKey(port, guestArgs(2), &second), Success);
    const Encoder::IssueArgs a1 = guestArgs(1);
    // The second card lies on the reader now.
    QCOMPARE(m_enc->ModifyKey(port, a1, first), CardExchanged);
    // Passing 0 instead of the first UID is still refused, so the check does not rest on the
    // passed UID alone.
    QCOMPARE(m_enc->ModifyKey(port, a1, 0), CardExchanged);
    QCOMPARE(m_enc->EraseKey(port, a1.keyData, first), CardExchanged);
    QCOMPARE(m_enc->EraseKeyNotInit(port, a1.keyData, 0), CardExchanged);
    // Exchanged inside a device session.
    QVERIFY(m_enc->putCard(first));
    // A session started with StartSCard stays bound to the card present at its start. Swapping
    // cards inside it fails with CardExchanged until EndSCard, after which the new card reads
    // normally.
    QCOMPARE(m_enc->StartSCard(port, 1001), Success);
    QByteArray buf;
    QCOMPARE(m_enc->ReadCard(port, MifareCard::factoryKey(), &buf, 20, 0, 32), Success);
    QCOMPARE(buf.size(), 32);
    QVERIFY(m_enc->putCard(second));
    QCOMPARE(m_enc->ReadCard(port, MifareCard::factoryKey(), &buf, 20, 0, 16), CardExchanged);
    QCOMPARE(m_enc->EndSCard(port), Success);
    QCOMPARE(m_enc->ReadCard(port, MifareCard::factoryKey(), &buf, 20, 0, 16), Success);
}

void TestVirtualEncoder::faults()
{
    const uint32_t uid = m_enc->putNewBlankCard();
    const QByteArray blank = imageOf(uid);
    uint32_t id = 0;

    // The injected code is returned as-is by the next operation, the image is left alone, and the
    // code appears in hex in the feedback.
    m_enc->failNextOperation(0x81300001);
    QCOMPARE(m_enc->IssueKey(port, guestArgs(), &id), 0x81300001u);
    QCOMPARE(imageOf(uid), blank);
    QVERIFY(m_enc->lastFeedback().contains("81300001"));

    // "Card taken off during the write" waits for a write, then leaves the old image.
    m_enc->failNextWrite();
    QByteArray kd;
    // ReadKey does not consume the pending write fault; only the following IssueKey does. That
    // IssueKey reports RemovedCard, keeps the old image and takes the card off the reader.
    QCOMPARE(m_enc->ReadKey(port, &kd, &id), BlankCard);
    QCOMPARE(m_enc->IssueKey(port, guestArgs(), &id), RemovedCard);
    QCOMPARE(imageOf(uid), blank);
    QCOMPARE(m_enc->cardOnReader(), 0u);
    QCOMPARE(m_enc->IssueKey(port, guestArgs(), &id), NoSmartCard);

    // Faults are used once; the next write succeeds.
    QVERIFY(m_enc->putCard(uid));
    QCOMPARE(m_enc->IssueKey(port, guestArgs(), &id), Success);
    m_enc->failNextWrite();
    // clearFaults drops the pending write fault, so the erase below succeeds.
    m_enc->clearFaults();
    QCOMPARE(m_enc->EraseKey(port, QByteArray(), uid), Success);

    // Refused without touching the card: no card type in the key data; modifying a blank card.
    const QByteArray erased = imageOf(uid);
    Encoder::IssueArgs noType = guestArgs();
    // Zeroed key data carries no card type, so IssueKey refuses before writing anything.
    noType.keyData = QByteArray(3, '\0');
    QCOMPARE(m_enc->IssueKey(port, noType, &id), CardTypeError);
    QCOMPARE(m_enc->ModifyKey(port, guestArgs(), uid), BlankCard);
    QCOMPARE(imageOf(uid), erased);

    QFile f(m_dir->path() + "/encoder-fault");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("explode");
    f.close();
    // The fault file is consumed by the next call: it is deleted, and with this content the read
    // still answers BlankCard.
    QCOMPARE(m_enc->ReadKey(port, &kd, &id), BlankCard);
    QVERIFY(!QFile::exists(f.fileName()));
}

void TestVirtualEncoder::unwritableSectorFailsTheWrite()
{
    const uint32_t uid = m_enc->putNewBlankCard();
    // Someone else's key on our third key sector: the write fails and the card is unchanged.
    MifareCard c = MifareCard::fromImage(imageOf(uid));
    // Replaces sector 12's trailer with keys and access bits nobody here knows. The issue must
    // then fail as a whole, leaving even sectors 9 and 11 as they were.
    c.setRawBlock(
        MifareCard::trailerBlock(12),
        MifareCard::makeTrailer(QByteArray(6, '\x42'), MifareCard::transportAccess(), QByteArray(6, '\x43')));
    QVERIFY(m_enc->store().save(c));
    uint32_t id = 0;
    QCOMPARE(m_enc->IssueKey(port, guestArgs(), &id), WriteFailed);
    QCOMPARE(imageOf(uid), c.image());
    // A key-section list that names sector 9 twice is refused the same way.
    m_enc->SetKeySection(9, 9, 12); // a broken configuration writes nothing either
    QCOMPARE(m_enc->IssueKey(port, guestArgs(), &id), WriteFailed);
}

void TestVirtualEncoder::thirdSector()
{
    const QByteArray thirdKey = QByteArray::fromHex("D3F7D3F7D3F7");
    // Turning the third data on makes IssueKey also copy key data and hotel data into sector 10
    // under its own key. EraseKey then resets that sector to zeros readable with the factory key.
    m_enc->SetThirdData(1, 10, 0x60, thirdKey);
    m_enc->putNewBlankCard();
    uint32_t id = 0;
    const Encoder::IssueArgs a = guestArgs();
    QCOMPARE(m_enc->IssueKey(port, a, &id), Success);
    QByteArray buf;
    QCOMPARE(m_enc->ReadCard(port, thirdKey, &buf, 10, 0, 32), Success);
    QCOMPARE(buf.left(3), a.keyData);
    QCOMPARE(CardLayout::u32(buf, 4), 7u);             // hotel id
    QCOMPARE(CardLayout::u16(buf, 16), uint16_t(101)); // first lock of block B
    QCOMPARE(m_enc->EraseKey(port, a.keyData, id), Success);
    QCOMPARE(m_enc->ReadCard(port, MifareCard::factoryKey(), &buf, 10, 0, 16), Success);
    QCOMPARE(buf, QByteArray(16, '\0'));
}

void TestVirtualEncoder::presence()
{
    uint32_t id = 0;
    // Model 1001 opens the device without a card, while model 3001 uses StartSCard to poll for one
    // and reports NoSmartCard until a card lies on the reader.
    QCOMPARE(m_enc->StartSCard(port, 1001), Success); // the device opens without a card
    QCOMPARE(m_enc->GetMFCardID(port, &id), NoSmartCard);
    QCOMPARE(m_enc->StartSCard(port, 3001), NoSmartCard); // model 3001 polls with StartSCard
    const uint32_t uid = m_enc->putNewBlankCard();
    QCOMPARE(m_enc->StartSCard(port, 3001), Success);
    QCOMPARE(m_enc->GetMFCardID(port, &id), Success);
    QCOMPARE(id, uid);
    m_enc->takeCard();
    QCOMPARE(m_enc->GetMFCardID(port, &id), NoSmartCard);
    // A card survives a restart of the program.
    QVERIFY(m_enc->putCard(uid));
    QCOMPARE(m_enc->IssueKey(port, guestArgs(), &id), Success);
    // A fresh encoder over the same directory reads the issued card, since the cards and the
    // reader live in files.
    VirtualEncoder again(m_dir->path());
    configure(again);
    QByteArray kd;
    QCOMPARE(again.ReadKey(port, &kd, &id), Success);
    QCOMPARE(kd.left(3), guestArgs().keyData);
}

void TestVirtualEncoder::feedbackAndInstall()
{
    QStringList seen;
    // Each feedback line goes to the handler and is also kept, so feedback() returns the same
    // list.
    m_enc->setFeedbackHandler([&seen](const QString& line) { seen << line; });
    QCOMPARE(m_enc->BeepLed(port, 5, 0), Success);
    QCOMPARE(m_enc->BeepLed_OpenDevice(port, 1001, 2, 0), Success);
    QCOMPARE(seen.size(), 2);
    // The first feedback line must contain the word for success and the second the word for
    // failure.
    QVERIFY(seen[0].contains(QStringLiteral("成功")));
    QVERIFY(seen[1].contains(QStringLiteral("失败")));
    QCOMPARE(m_enc->feedback(), seen);

    // Before install the global encoder is not a VirtualEncoder. install points it at e only for
    // e's lifetime; after e is destroyed the inert default answers again.
    QVERIFY(dynamic_cast<VirtualEncoder*>(&TheEncoder()) == nullptr);
    {
        VirtualEncoder e(m_dir->path());
        e.install();
        QCOMPARE(&TheEncoder(), static_cast<Encoder*>(&e));
    }
    uint32_t id = 0;
    QCOMPARE(TheEncoder().GetMFCardID(port, &id), NoSmartCard); // the inert one again
}

void TestVirtualEncoder::nullEncoderRecordsConfiguration()
{
    NullEncoder n;
    n.SetHotelId(7, 3);
    n.SetKeySection(9, 11, 12);
    n.SetInitKey(1, 96, QByteArray::fromHex("A0A1A2A3A4A5"));
    // Each configuration call is recorded as text, with the key type in decimal (96 is 0x60) and
    // the key as upper-case hex.
    QCOMPARE(n.calls,
             (QStringList{"SetHotelId(7,3)", "SetKeySection(9,11,12)", "SetInitKey(1,96,A0A1A2A3A4A5)"}));
}

// The tests need no GUI. The moc include is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_GUILESS_MAIN(TestVirtualEncoder)
#include "test_virtualencoder.moc"
