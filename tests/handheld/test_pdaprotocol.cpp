/*
 * Checks the Pda protocol encoders byte by byte against fixed layouts and decodes each result
 * again, expecting the same bytes when it is encoded once more. expectBytes compares whole hex
 * dumps, so a failure shows every offset that differs. Recorder stands in for the programmer. It
 * keeps each request, answers it with a reply carrying a set status and the request's command
 * byte, and returns queued call results, so the tests of sendCount and writePieces can see what
 * was sent and where a failure stopped it. Nothing is drawn, so the GUI-less main is enough.
 */
#include "handheld/PdaProtocol.h"

#include <QtTest>

using namespace Pda;

// The programmer's records byte by byte, and the exchanges around them.
class TestPdaProtocol : public QObject
{
    Q_OBJECT
private slots:
    void functionBlock();
    void clockBlock_data();
    void clockBlock();
    void roomRecord();
    void longRecords();
    void codes_data();
    void codes();
    void requestsAndResults();
    void pieces();
    void logEntries();
};

namespace {
// (offset, byte) pairs that must hold; every other byte must be 0.
void expectBytes(const QByteArray& b, const QList<QPair<int, int>>& bytes)
{
    // Starts from zeros so that any byte not listed must be 0. The hex uses spaces between bytes,
    // which makes an offset easy to count in a failure.
    QByteArray expected(b.size(), '\0');
    for (const auto& [at, v] : bytes)
        expected[at] = char(v);
    QCOMPARE(b.toHex(' '), expected.toHex(' '));
}

// A programmer that records what it is sent and answers each request with the next status.
class Recorder : public Handheld
{
public:
    QList<PdaRequest> sent;
    QList<uint32_t> results; // call results, in order; 0 when exhausted
    // Put into every reply. A nonzero value makes each exchange fail with that status when no call
    // result comes first.
    uint8_t status = 0;
    void SetPDAGuestAdress(int) override {}
    uint32_t OpenPDA() override { return 0; }
    void ClosePDA() override {}
    uint32_t PDATransceiv(const PdaRequest& r, PdaReply* reply) override
    {
        sent << r;
        *reply = Pda::reply(status, uint8_t(r.bytes.at(2)));
        // Each queued result is used by one call only; once the queue is empty, every call
        // succeeds.
        return results.isEmpty() ? 0 : results.takeFirst();
    }
    uint32_t GetPDAVersion(uint8_t*) override { return 0; }
};
} // namespace

void TestPdaProtocol::functionBlock()
{
    FunctionParams p;
    p.hotelId = 0x1234;
    // Type t gets code 0x0101 * t, for example 0x0202 for type 2, so its low and high byte both
    // equal t.
    for (int t = 1; t <= 18; ++t)
        p.cardCodes[t - 1] = uint16_t(0x0100 * t + t);
    p.systemEraseNo = 0x0203;
    p.cardSection1 = 9;
    p.xsTime = 5;
    p.fsTime = 7;
    p.xsFlag = true;
    p.fsFlag = true;
    p.switchFlag = 2;
    p.hotelFlag = 1;
    const QByteArray b = Pda::functionBlock(p);
    // Hotel 0x1234 is stored low byte first at 3-4, type 1's code at 5-6 and the erase number
    // 0x0203 at 8-9. xsTime 5 and fsTime 7 appear doubled as 10 and 14, both flags give 3 at 13,
    // and switchFlag and hotelFlag sit at 14 and 15.
    QList<QPair<int, int>> bytes = {{0, 16},   {3, 0x34}, {4, 0x12}, {5, 0x01}, {6, 0x01}, {7, 32}, {8, 0x03},
                                    {9, 0x02}, {10, 36},  {11, 10},  {12, 14},  {13, 3},   {14, 2}, {15, 1}};
    // Types 2 to 17 fill bytes 16 to 47, two bytes each: type 17 ends at 16 + 2 * 15 + 1 = 47.
    for (int t = 2; t <= 17; ++t)
        bytes << qMakePair(16 + 2 * (t - 2), t) << qMakePair(17 + 2 * (t - 2), t); // type 18 is not sent
    expectBytes(b, bytes);
    QCOMPARE(b.size(), 50);

    FunctionParams back;
    QVERIFY(parseFunctionBlock(b, &back));
    QCOMPARE(Pda::functionBlock(back), b);
    // An all-zero block counts as no block at all, and 49 bytes are one too few.
    QVERIFY(!parseFunctionBlock(QByteArray(50, '\0'), &back)); // cleared: no block
    QVERIFY(!parseFunctionBlock(b.left(49), &back));
    // Only the deadbolt flag: byte 13 = 2.
    p.xsFlag = false;
    QCOMPARE(uint8_t(Pda::functionBlock(p).at(13)), 2);
}

void TestPdaProtocol::clockBlock_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QDateTime>("time"); // invalid: refused
    const QDateTime sunday(QDate(2026, 12, 13), QTime(20, 5, 9));
    // The layout in BCD is second, minute, hour, day, weekday, month, year: 09 05 20 13 00 12 26
    // is 20:05:09 on 13 December 2026, a Sunday.
    QTest::newRow("Sunday is 0") << QByteArray::fromHex("09052013001226") << sunday;
    QTest::newRow("Saturday is 6") << QByteArray::fromHex("59592312061226")
                                   << QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59));
    // The weekday must match the date. Digits above 9, impossible dates and hours, and fewer than
    // 7 bytes are all refused.
    QTest::newRow("weekday does not match") << QByteArray::fromHex("09052013011226") << QDateTime();
    QTest::newRow("not BCD") << QByteArray::fromHex("0A052013001226") << QDateTime();
    QTest::newRow("30 February") << QByteArray::fromHex("00000030010226") << QDateTime();
    QTest::newRow("hour 24") << QByteArray::fromHex("00002413001226") << QDateTime();
    QTest::newRow("short") << QByteArray::fromHex("000024130012") << QDateTime();
}

void TestPdaProtocol::clockBlock()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QDateTime, time);
    QCOMPARE(parseClockBlock(bytes), time);
    // Only valid times are encoded again, and they must give the same bytes back.
    if (time.isValid())
        QCOMPARE(Pda::clockBlock(time).toHex(), bytes.toHex());
}

void TestPdaProtocol::roomRecord()
{
    RoomEntry e;
    // The spaces are trimmed, so the length byte at 2 is 4 and the digits fill 3-6.
    e.lockNo = QStringLiteral(" 0101 ");
    e.floorId = 3;
    e.lockId = 0x0201;
    e.autoOpenTime = 0x9040;
    e.openTime = 0x5848;
    e.disableTime = 0x0A01;
    const QByteArray r = Pda::roomRecord(e);
    // lockId 0x0201 is stored low byte first at 14-15, and the three times likewise at 20-25.
    expectBytes(r, {{2, 4},
                    {3, '0'},
                    {4, '1'},
                    {5, '0'},
                    {6, '1'},
                    {13, 3},
                    {14, 1},
                    {15, 2},
                    {20, 0x40},
                    {21, 0x90},
                    {22, 0x48},
                    {23, 0x58},
                    {24, 0x01},
                    {25, 0x0A}});
    RoomEntry back;
    QVERIFY(parseRoomRecord(r, &back));
    QCOMPARE(back.lockNo, QStringLiteral("0101"));
    QCOMPARE(Pda::roomRecord(back), r);
    // 64 zero bytes are refused as a room record.
    QVERIFY(!parseRoomRecord(QByteArray(64, '\0'), &back));
    // Eight characters: the 0 byte at 11 still follows.
    e.lockNo = QStringLiteral("A1234567");
    QCOMPARE(Pda::roomRecord(e).mid(2, 10), QByteArray("\x08"
                                                       "A1234567\0",
                                                       10));
}

void TestPdaProtocol::longRecords()
{
    // Floor: a 5-character code has no 0 byte; a text name; first room and count.
    FloorEntry f;
    // With 5 characters the code fills 3-7. The text name has its length at 10 and its characters
    // from 11.
    f.code = QStringLiteral("F0001");
    f.name.bytes = "East";
    f.firstRoom = 300;
    f.rooms = 0x0102;
    QByteArray r = floorRecord(f);
    QCOMPARE(r.size(), 256);
    // First room 300 = 0x012C is stored low byte first at 252-253, and the room count 0x0102 at
    // 254-255.
    expectBytes(r, {{2, 5},
                    {3, 'F'},
                    {4, '0'},
                    {5, '0'},
                    {6, '0'},
                    {7, '1'},
                    {10, 4},
                    {11, 'E'},
                    {12, 'a'},
                    {13, 's'},
                    {14, 't'},
                    {252, 0x2C},
                    {253, 0x01},
                    {254, 0x02},
                    {255, 0x01}});
    FloorEntry fb;
    QVERIFY(parseFloorRecord(r, &fb));
    QCOMPARE(fb.code, f.code);
    QCOMPARE(fb.name.text(), QStringLiteral("East"));
    QCOMPARE(floorRecord(fb), r);

    // Floor with an image name: width, 12, byte count, bytes at 11.
    f.code = QStringLiteral("1");
    f.name = NameField{true, 20, QByteArray(30, char(0xA5))};
    r = floorRecord(f);
    QCOMPARE(uint8_t(r.at(8)), 20);
    QCOMPARE(uint8_t(r.at(9)), 12);
    QCOMPARE(uint8_t(r.at(10)), 30);
    QCOMPARE(r.mid(11, 30), QByteArray(30, char(0xA5)));
    QCOMPARE(r.at(41), '\0');
    QCOMPARE(r.mid(2, 3), QByteArray("\x01"
                                     "1\0",
                                     3));
    QVERIFY(parseFloorRecord(r, &fb));
    QVERIFY(fb.name.image);
    QCOMPARE(fb.name.width, 20);
    QCOMPARE(fb.name.bytes, f.name.bytes);

    // Passage: a four-character code leaves byte 7 (the name field's first byte) alone.
    PassageEntry p;
    p.code = QStringLiteral("P001");
    p.name = NameField{true, 9, QByteArray(14, char(0xFF))};
    p.floorId = 4;
    p.byteId = 2;
    p.bitId = 5;
    p.autoOpenTime = 0x0102;
    p.openTime = 0x0304;
    p.disableTime = 0x0506;
    r = passageRecord(p);
    QList<QPair<int, int>> bytes = {{2, 4},   {3, 'P'}, {4, '0'}, {5, '0'}, {6, '1'}, {7, 9},
                                    {8, 12},  {9, 14},  {177, 4}, {180, 2}, {181, 5}, {184, 2},
                                    {185, 1}, {186, 4}, {187, 3}, {188, 6}, {189, 5}};
    for (int i = 0; i < 14; ++i)
        bytes << qMakePair(10 + i, 0xFF);
    expectBytes(r, bytes);
    PassageEntry pb;
    QVERIFY(parsePassageRecord(r, &pb));
    QCOMPARE(passageRecord(pb), r);

    // Lift: OPENTIME first, then AUTOOPENTIME; a text name with its 0 byte.
    LiftEntry l;
    l.code = QStringLiteral("L1");
    l.name.bytes = "Lift A";
    l.liftId = 7;
    l.fireFlag = 1;
    // 48 / 16 gives port group 3 at byte 183. The text name has its length at 9 and its characters
    // from 10.
    l.portGroup = 48 / 16;
    l.openTime = 0x1112;
    l.autoOpenTime = 0x2122;
    l.disableTime = 0x3132;
    r = liftRecord(l);
    expectBytes(r, {{2, 2},
                    {3, 'L'},
                    {4, '1'},
                    {9, 6},
                    {10, 'L'},
                    {11, 'i'},
                    {12, 'f'},
                    {13, 't'},
                    {14, ' '},
                    {15, 'A'},
                    {180, 7},
                    {182, 1},
                    {183, 3},
                    {184, 0x12},
                    {185, 0x11},
                    {186, 0x22},
                    {187, 0x21},
                    {188, 0x32},
                    {189, 0x31}});
    LiftEntry lb;
    QVERIFY(parseLiftRecord(r, &lb));
    QCOMPARE(lb.name.text(), QStringLiteral("Lift A"));
    QCOMPARE(liftRecord(lb), r);

    // A text that does not fit is cut to its field, keeping the 0 byte.
    l.name.bytes = QByteArray(400, 'x');
    r = liftRecord(l);
    QCOMPARE(uint8_t(r.at(9)), 169);
    QCOMPARE(r.at(180), char(7)); // the name's 0 byte at 179, just before LIFTID
    QCOMPARE(r.at(179), '\0');
}

void TestPdaProtocol::codes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("problem");
    // Room numbers take up to 8 characters and passage codes up to 4, counted after trimming; any
    // non-ASCII text is refused.
    QTest::newRow("fits") << "0101" << RoomNumberField << int(CodeProblem::None);
    QTest::newRow("eight fit a room") << "12345678" << RoomNumberField << int(CodeProblem::None);
    QTest::newRow("nine do not") << "123456789" << RoomNumberField << int(CodeProblem::TooLong);
    QTest::newRow("trimmed first") << " P001 " << DoorCodeField << int(CodeProblem::None);
    QTest::newRow("five for a passage") << "P0001" << DoorCodeField << int(CodeProblem::TooLong);
    QTest::newRow("Chinese") << QStringLiteral("一楼") << FloorCodeField << int(CodeProblem::NotAscii);
}

void TestPdaProtocol::codes()
{
    QFETCH(QString, text);
    QFETCH(int, field);
    QFETCH(int, problem);
    QCOMPARE(int(codeProblem(text, field)), problem);
}

void TestPdaProtocol::requestsAndResults()
{
    // The 8-byte header is 14 00, the command, the data length (0x40 = 64) and the address low
    // byte first; 8 + 64 = 72 bytes in all.
    const PdaRequest r = request(RoomRecord, 0x01020304, QByteArray(64, 'r'));
    QCOMPARE(r.bytes.size(), 72);
    QCOMPARE(r.bytes.left(8).toHex(), QByteArray("14001e4004030201"));
    QCOMPARE(r.bytes.mid(8), QByteArray(64, 'r'));
    const RequestFields f = parseRequest(r);
    QVERIFY(f.framed);
    QCOMPARE(f.command, uint8_t(RoomRecord));
    QCOMPARE(f.address, 0x01020304u);
    QCOMPARE(f.data, QByteArray(64, 'r'));
    // A read puts command F0, length 0x38 = 56 and address 0x70030 in its header and carries no
    // data.
    const PdaRequest read = readRequest(0x70030, 56);
    QCOMPARE(read.bytes.left(8).toHex(), QByteArray("1400f03830000700"));
    QVERIFY(parseRequest(read).data.isEmpty());

    // The call's result wins over the status; else the status.
    QCOMPARE(exchangeResult(0x1F, reply(0, 3)), 0x1Fu);
    QCOMPARE(exchangeResult(0, reply(4, 3)), 4u);
    QCOMPARE(exchangeResult(0, reply(0, 3)), 0u);
    QCOMPARE(replyData(reply(0, 50, QByteArray(56, 's')), 56), QByteArray(56, 's'));

    Recorder h;
    h.status = 9;
    // 300 = 0x12C: the request has length 1, address 0, and 0x2C as its first data byte. Status 9
    // in the reply becomes the result.
    QCOMPARE(sendCount(h, FloorCount, 300), 9u);
    QCOMPARE(h.sent.last().bytes.left(9).toHex(), QByteArray("140019010000000"
                                                             "02c"));
}

void TestPdaProtocol::pieces()
{
    QByteArray record(256, '\0');
    for (int i = 0; i < 256; ++i)
        record[i] = char(i);
    Recorder h;
    int between = 0;
    // 256 bytes go in pieces of 56: four full pieces and 256 - 224 = 32 left over. The addresses
    // start at 512 and step by 56.
    QCOMPARE(writePieces(h, FloorPiece, 512, record, [&] { ++between; }), 0u);
    QCOMPARE(h.sent.size(), 5);
    QCOMPARE(between, 6); // before each piece and after the last
    const int lengths[] = {56, 56, 56, 56, 32};
    for (int i = 0; i < 5; ++i) {
        const RequestFields f = parseRequest(h.sent.at(i));
        QCOMPARE(f.command, uint8_t(FloorPiece));
        QCOMPARE(f.length, lengths[i]);
        QCOMPARE(f.address, 512u + 56u * uint32_t(i));
        QCOMPARE(f.data, record.mid(56 * i, lengths[i]));
    }
    // The first failing piece ends the writing with its result: a transport code, or a status.
    Recorder bad;
    // The third call fails with 0x1F, so no fourth piece is sent.
    bad.results = {0, 0, 0x1F};
    QCOMPARE(writePieces(bad, LiftPiece, 0, record), 0x1Fu);
    QCOMPARE(bad.sent.size(), 3);
    Recorder refusing;
    // A refusing status stops the writing after the first piece.
    refusing.status = 4;
    QCOMPARE(writePieces(refusing, PassagePiece, 0, record), 4u);
    QCOMPARE(refusing.sent.size(), 1);
}

void TestPdaProtocol::logEntries()
{
    RecordInfoHeader h;
    // The lock count is read low byte first from 4-5 (0x0103), and the record count from 8 (0x270F
    // = 9999). The trailing FF does not survive re-encoding.
    QVERIFY(parseRecordInfo(QByteArray::fromHex("00000000030100000f270000000000ff"), &h));
    QCOMPARE(h.locks, 0x0103);
    QCOMPARE(h.records, 9999u);
    QCOMPARE(recordInfo(h).toHex(), QByteArray("00000000030100000f27000000000000"));
    // 15 bytes are too few for the header.
    QVERIFY(!parseRecordInfo(QByteArray(15, '\0'), &h));

    LockSummaryEntry s;
    s.read = true;
    s.address = 0x00081000;
    s.number = 1;
    s.info = QByteArray(32, '\0');
    s.info[7] = 1;
    s.info[16] = 15;
    const QByteArray b = lockSummary(s);
    // The read flag is at 1 and the address low byte first at 4-7. The info block starts at 24, so
    // info[7] and info[16] land at 31 and 40.
    expectBytes(b, {{1, 1}, {4, 0x00}, {5, 0x10}, {6, 0x08}, {15, 1}, {31, 1}, {40, 15}});
    LockSummaryEntry back;
    QVERIFY(parseLockSummary(b, &back));
    QVERIFY(back.read);
    QCOMPARE(back.address, s.address);
    QCOMPARE(back.cardOrder(), 11);
    QCOMPARE(back.lockKind(), 1);
    QCOMPARE(back.recordCount(), 15);

    // 15 records: three reads of 56, 56 and 8 bytes at +48, +104 and +160.
    bool ok = false;
    // Records start 48 bytes past the entry's address, 8 bytes each: 15 records are 120 bytes,
    // read as 56 + 56 + 8.
    const QList<MemoryRead> reads = recordReads(back, &ok);
    QVERIFY(ok);
    QCOMPARE(reads, (QList<MemoryRead>{{0x81030, 56}, {0x81068, 56}, {0x810A0, 8}}));
    // Addresses that would leave 32 bits are refused.
    back.address = 0xFFFFFFF0;
    QVERIFY(recordReads(back, &ok).isEmpty());
    QVERIFY(!ok);

    QCOMPARE(unscramble(QByteArray::fromHex("5a00ff")).toHex(), QByteArray("005aa5"));
}

QTEST_GUILESS_MAIN(TestPdaProtocol)
#include "test_pdaprotocol.moc"
