/*
 * Qt tests for the CardRecords record-log layout: the linear block numbering of the staff ring,
 * the block list of data-card records, the staff ring's newest-first read order and header round
 * trip, and the effect of empty or cleared logs. Cards are built either by issued(), which lays
 * out an image with CardLayout::writeCard, or through a VirtualEncoder that keeps images in a
 * temporary directory. Records are then read back through imageReader or encoderReader and
 * compared with what was written.
 */
#include "CardFixtures.h"
#include "encoder/CardRecords.h"
#include "encoder/VirtualEncoder.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace CardRecords;
using Blocks = QList<BlockRef>;
// Registers the block list with Qt's metatype system so that QTest::addColumn<Blocks> and QFETCH
// can carry it as a data column.
Q_DECLARE_METATYPE(Blocks)

namespace {
// Each record is 8 bytes all equal to i, so its position in a read-back list shows which append
// produced it; char(i) keeps only the low 8 bits, so rec(257) equals rec(1), but both sides of
// every comparison truncate alike.
QByteArray rec(int i)
{
    return QByteArray(8, char(i));
}

// A card as the encoder writes it for the given kind (record sectors prepared).
MifareCard issued(int nibble, const CardConfig& cfg = Fx::config())
{
    // Returns a null card when writeCard reports a nonzero result, so every caller checks isNull()
    // before using it.
    MifareCard c = MifareCard::blank(0x10203040);
    Encoder::IssueArgs a = Fx::card(nibble, 77, 0x2222, QDateTime(), QDateTime());
    a.bedByte = 0x11; // data card: "read all", serial 1
    if (CardLayout::writeCard(&c, cfg, a, true) != 0)
        return MifareCard();
    return c;
}
} // namespace

class TestCardRecords : public QObject
{
    Q_OBJECT
private slots:
    void linearIndex_data();
    void linearIndex();
    void dataCardBlocks_data();
    void dataCardBlocks();
    void ringReadOrder_data();
    void ringReadOrder();
    void staffRingRoundTrip_data();
    void staffRingRoundTrip();
    void dataCardThroughTheEncoder();
    void emptyLogs();
};

void TestCardRecords::linearIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("prev");
    QTest::addColumn<int>("next");
    // Ring indices run from 65 to 254 and both ends wrap; trailer blocks are skipped, e.g. 67, 127
    // and 143 never appear, so 126 steps to 128 and 144 steps back to 142.
    QTest::newRow("ring start wraps to the end") << 65 << 254 << 66;
    QTest::newRow("end wraps to the start") << 254 << 253 << 65;
    QTest::newRow("sector 17 block 0") << 68 << 66 << 69;
    QTest::newRow("sector 31 block 2") << 126 << 125 << 128;
    QTest::newRow("sector 32 block 0") << 128 << 126 << 129;
    QTest::newRow("sector 33 block 0") << 144 << 142 << 145;
}

void TestCardRecords::linearIndex()
{
    QFETCH(int, index);
    QFETCH(int, prev);
    QFETCH(int, next);
    QCOMPARE(prevRingIndex(index), prev);
    QCOMPARE(nextRingIndex(index), next);
    const BlockRef r = fromLinear(index);
    // fromLinear and linearIndex must be exact inverses for every index in these rows.
    QCOMPARE(CardRecords::linearIndex(r.sector, r.block), index);
}

void TestCardRecords::dataCardBlocks_data()
{
    QTest::addColumn<int>("section1");
    QTest::addColumn<int>("count");
    QTest::addColumn<Blocks>("blocks");
    // Each entry is sector, block and record count; 7 records fill three blocks with two each and
    // leave one in a fourth.
    QTest::newRow("7 records, section 1") << 1 << 7 << Blocks{{2, 0, 2}, {2, 1, 2}, {2, 2, 2}, {3, 0, 1}};
    QTest::newRow("6 records, section 9") << 9 << 6 << Blocks{{1, 0, 2}, {1, 1, 2}, {1, 2, 2}};
    QTest::newRow("skips section 2") << 2 << 8 << Blocks{{1, 0, 2}, {1, 1, 2}, {1, 2, 2}, {3, 0, 2}};
    QTest::newRow("none") << 9 << 0 << Blocks{};
}

void TestCardRecords::dataCardBlocks()
{
    QFETCH(int, section1);
    QFETCH(int, count);
    QFETCH(Blocks, blocks);
    QCOMPARE(CardRecords::dataCardBlocks(section1, count), blocks);
    // Two 8-byte records per block, across 30 three-block sectors and 8 fifteen-block sectors.
    QCOMPARE(dataCardCapacity(9), (30 * 3 + 8 * 15) * 2);
    const Blocks big = CardRecords::dataCardBlocks(1, dataCardCapacity(1));
    QCOMPARE(big.last().sector, 39);
    QCOMPARE(big.last().block, 14);
}

void TestCardRecords::ringReadOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("half");
    QTest::addColumn<Blocks>("blocks");
    // next is the block being filled and half marks it holding one record, so reading starts there
    // (1 record) and walks back to block 65 (2 records).
    QTest::newRow("3 records, half") << 3 << 66 << true << Blocks{{16, 2, 1}, {16, 1, 2}};
    QTest::newRow("4 records, next block after a trailer")
        << 4 << 68 << false << Blocks{{16, 2, 2}, {16, 1, 2}};
    // With next at the ring start, the newest blocks are the last ones before the wrap, sector 39
    // blocks 14 and 13.
    QTest::newRow("after the wrap") << 4 << 65 << false << Blocks{{39, 14, 2}, {39, 13, 2}};
    QTest::newRow("across sectors") << 3 << 68 << true << Blocks{{17, 0, 1}, {16, 2, 2}};
}

void TestCardRecords::ringReadOrder()
{
    QFETCH(int, count);
    QFETCH(int, next);
    QFETCH(bool, half);
    QFETCH(Blocks, blocks);
    RingHeader h;
    h.valid = true;
    h.count = count;
    h.next = next;
    h.half = half;
    QCOMPARE(staffRingReadOrder(h), blocks);
    QCOMPARE(parseRingHeader(makeRingHeader(h)).next, next);
}

void TestCardRecords::staffRingRoundTrip_data()
{
    QTest::addColumn<int>("appended");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");
    QTest::addColumn<bool>("half");
    QTest::newRow("3 records") << 3 << 3 << 66 << true;
    QTest::newRow("4 records, trailer skipped") << 4 << 4 << 68 << false;
    // After a wrap, a half-filled block has replaced a full one, so one fewer record than capacity
    // survives: 339 appends leave 333.
    QTest::newRow("wrapped, half block") << ringCapacity() + 5 << ringCapacity() - 1 << 68 << true;
    QTest::newRow("wrapped, full block") << ringCapacity() + 6 << ringCapacity() << 69 << false;
}

void TestCardRecords::staffRingRoundTrip()
{
    QFETCH(int, appended);
    QFETCH(int, count);
    QFETCH(int, next);
    QFETCH(bool, half);
    MifareCard c = issued(8);
    QVERIFY(!c.isNull());
    for (int i = 1; i <= appended; ++i)
        QVERIFY(appendStaffRecord(&c, rec(i)));
    QByteArray header;
    QList<QByteArray> records;
    // A result of 0 means the read succeeded.
    QCOMPARE(readStaffCard(imageReader(c), &header, &records), 0u);
    const RingHeader h = parseRingHeader(header);
    QCOMPARE(h.count, count);
    QCOMPARE(h.next, next);
    QCOMPARE(h.half, half);
    QCOMPARE(records.size(), count);
    for (int i = 0; i < count; ++i) // newest first
        QCOMPARE(records[i], rec(appended - i));
    QCOMPARE(ringCapacity(), 334);
}

void TestCardRecords::dataCardThroughTheEncoder()
{
    QTemporaryDir dir;
    VirtualEncoder enc(dir.path());
    const CardConfig cfg = Fx::config();
    enc.setConfig(cfg);
    const uint32_t uid = enc.putNewBlankCard();
    uint32_t id = 0;
    Encoder::IssueArgs a = Fx::card(15, 5, 0x3333, QDateTime(), QDateTime());
    QCOMPARE(enc.IssueKey("0", a, &id), 0u);

    MifareCard c;
    QCOMPARE(enc.store().load(uid, &c), CardStore::Loaded);
    QList<QByteArray> written;
    for (int i = 1; i <= 7; ++i)
        written << rec(i);
    QByteArray info(32, '\x11');
    QVERIFY(writeDataCard(&c, cfg.section1, info, written));
    QVERIFY(enc.store().save(c));
    // The record bytes are scrambled on the card.
    QCOMPARE(c.rawBlock(4), scramble(rec(1) + rec(2)));

    QByteArray header;
    QList<QByteArray> read;
    QCOMPARE(readDataCard(encoderReader(enc, "0"), cfg.section1, &header, &read), 0u);
    // The header ends with the 0xA5 marker at byte 15 and a 16-bit record count at byte 16; only
    // the first 15 info bytes are kept.
    QCOMPARE(uint8_t(header[15]), uint8_t(0xA5));
    QCOMPARE(CardLayout::u16(header, 16), uint16_t(7));
    QCOMPARE(header.left(15), info.left(15));
    QCOMPARE(read, written);
}

void TestCardRecords::emptyLogs()
{
    const MifareCard data = issued(15);
    // A freshly issued data card has no header yet, so the read returns 13.
    QCOMPARE(readDataCard(imageReader(data), 9, nullptr, nullptr), 13u); // no 0xA5 header yet
    MifareCard staff = issued(8);
    QCOMPARE(readStaffCard(imageReader(staff), nullptr, nullptr), NoRecords);
    // The reader clears the header after reading; the lock starts the ring again.
    QVERIFY(appendStaffRecord(&staff, rec(1)));
    QVERIFY(staff.authenticate(16, MifareCard::KeyA, CardLayout::recordKey()));
    // Zeroing block 64, the ring header, after authenticating sector 16 with the record key,
    // imitates a reader clearing the log.
    QVERIFY(staff.writeBlock(64, QByteArray(16, '\0')));
    // The next append starts the ring over, so only rec(2) is read back.
    QVERIFY(appendStaffRecord(&staff, rec(2)));
    QList<QByteArray> records;
    QCOMPARE(readStaffCard(imageReader(staff), nullptr, &records), 0u);
    QCOMPARE(records, QList<QByteArray>{rec(2)});
    // A guest card has no ring: a lock cannot write one.
    MifareCard guest = issued(9);
    // Appending fails on a guest card because it has no ring sectors.
    QVERIFY(!appendStaffRecord(&guest, rec(1)));
}

// Runs the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TestCardRecords)
#include "test_cardrecords.moc"
