/*
 * Tests the virtual programmer through its own commands, with no window or database. Each test
 * opens a fresh device over a shared temporary home whose handheld folder init() empties, and
 * sends requests through exchange(), which returns the status and the reply data. The register and
 * log written by commands reach the memory file only when the link closes, so tests close the link
 * before memory() reads the file back through a second device. The rest covers the link, malformed
 * frames, initialisation steps, the clock, the lock log read in pieces, the memory file on disk
 * and one-shot faults with their trace.
 */
#include "common/Clock.h"
#include "handheld/VirtualHandheld.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Pda;

// The virtual programmer, command by command, over a home folder of its own.
class TestVirtualHandheld : public QObject
{
    Q_OBJECT
private:
    // Made once for the whole object; init() removes its handheld folder so every test starts from
    // an empty memory.
    QTemporaryDir m_home;
    std::unique_ptr<VirtualHandheld> m_pda;
    // One exchange: the status (or the transport code), the reply's data in *data.
    uint32_t send(const PdaRequest& r, QByteArray* data = nullptr)
    {
        PdaReply reply;
        // The status or transport code is returned; the reply's first two bytes are dropped from
        // the data handed back.
        const uint32_t rc = exchange(*m_pda, r, &reply);
        if (data)
            *data = reply.bytes.mid(2);
        return rc;
    }
    HandheldMemory memory()
    {
        // A second device over the same home reads only the file on disk, so it sees what the link
        // wrote when it closed.
        VirtualHandheld other(m_home.path());
        HandheldMemory m;
        QString error;
        if (!other.readMemory(&m, &error))
            qWarning("%s", qPrintable(error));
        return m;
    }

private slots:
    void init();
    void cleanup();
    void link();
    void frames_data();
    void frames();
    void functionBlockAndInitialisation();
    void clock();
    void registerRecords();
    void log();
    void memoryFile();
    void faults();
};

void TestVirtualHandheld::init()
{
    QVERIFY(m_home.isValid());
    QDir(m_home.path() + "/handheld").removeRecursively();
    Clock::setNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    m_pda = std::make_unique<VirtualHandheld>(m_home.path());
    QVERIFY(m_pda->setPlugged(true));
    // Each test starts with the link open.
    QCOMPARE(m_pda->OpenPDA(), 0u);
}

void TestVirtualHandheld::cleanup()
{
    m_pda.reset();
    Clock::reset();
}

void TestVirtualHandheld::link()
{
    uint8_t v[3] = {};
    QCOMPARE(m_pda->GetPDAVersion(v), 0u);
    // The version arrives as three bytes: 02 01 00.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(v), 3).toHex(), QByteArray("020100"));
    m_pda->ClosePDA();
    // With the link closed, exchanges and version both answer LinkClosed rather than reaching the
    // memory.
    QCOMPARE(send(request(RecordInfo, 0)), HandheldResult::LinkClosed);
    QCOMPARE(m_pda->GetPDAVersion(v), HandheldResult::LinkClosed);
    QVERIFY(m_pda->setPlugged(false));
    // Opening needs the device plugged in.
    QCOMPARE(m_pda->OpenPDA(), HandheldResult::NotConnected);
    QVERIFY(m_pda->setPlugged(true));
    QCOMPARE(m_pda->OpenPDA(), 0u);
    // The programmer of the program is the inert one until a device is installed.
    QCOMPARE(TheHandheld().OpenPDA(), HandheldResult::NotConnected);
    m_pda->install();
    // After install() the program's programmer is this very object; uninstall() restores the inert
    // one.
    QCOMPARE(&TheHandheld(), static_cast<Handheld*>(m_pda.get()));
    m_pda->uninstall();
}

void TestVirtualHandheld::frames_data()
{
    QTest::addColumn<QByteArray>("head"); // bytes 0..7
    QTest::addColumn<int>("status");
    QTest::newRow("done") << QByteArray::fromHex("1400300000000000") << 0;
    QTest::newRow("byte 0 not 20") << QByteArray::fromHex("1500300000000000") << 1;
    QTest::newRow("byte 1 not 0") << QByteArray::fromHex("1401300000000000") << 1;
    QTest::newRow("longer than 64") << QByteArray::fromHex("1400194100000000") << 1;
    QTest::newRow("240 beyond 56") << QByteArray::fromHex("1400f04000000000") << 1;
    QTest::newRow("240 not whole records") << QByteArray::fromHex("1400f00900000000") << 1;
    QTest::newRow("240 nothing wanted") << QByteArray::fromHex("1400f00000000000") << 1;
    QTest::newRow("240 beyond the memory") << QByteArray::fromHex("1400f008f9ff0f00") << 4;
    QTest::newRow("unknown command") << QByteArray::fromHex("1400630000000000") << 2;
    QTest::newRow("count of two bytes") << QByteArray::fromHex("1400190200000000") << 3;
    QTest::newRow("room record short") << QByteArray::fromHex("14001e3f00000000") << 3;
    QTest::newRow("room between records") << QByteArray::fromHex("14001e4020000000") << 4;
    QTest::newRow("room beyond the memory") << QByteArray::fromHex("14001e4000000400") << 4;
    QTest::newRow("piece across two records") << QByteArray::fromHex("14001838e0000000") << 4;
    QTest::newRow("piece beyond 255 records") << QByteArray::fromHex("1400183800ff0000") << 4;
    QTest::newRow("summary of no lock") << QByteArray::fromHex("1400320000000000") << 4;
}

void TestVirtualHandheld::frames()
{
    QFETCH(QByteArray, head);
    QFETCH(int, status);
    PdaRequest r;
    // The eight head bytes overwrite the start of a default request, so each row varies only the
    // head.
    r.bytes.replace(0, 8, head);
    QCOMPARE(int(send(r)), status);
}

void TestVirtualHandheld::functionBlockAndInitialisation()
{
    FunctionParams p;
    p.hotelId = 77;
    p.cardCodes[0] = 1234;
    const QByteArray block = Pda::functionBlock(p);
    // A function block one byte short of the full block is refused.
    QCOMPARE(send(request(FunctionBlock, 0, block.left(49))), 3u);
    QCOMPARE(send(request(FunctionBlock, 0, block)), 0u);
    QCOMPARE(send(request(RoomRecord, 0, roomRecord({"0101", 1, 1, 0, 0, 0}))), 0u);
    QCOMPARE(send(request(FloorCount, 0, "\x01")), 0u);
    // Steps in order from 0; a step out of order is refused.
    QCOMPARE(send(request(InitStep, 0, QByteArray(1, 0))), 0u);
    // Step 2 right after step 0 is refused, and the next step wanted is still 1.
    QCOMPARE(send(request(InitStep, 0, QByteArray(1, 2))), 5u);
    for (int n = 1; n < 39; ++n)
        QCOMPARE(send(request(InitStep, 0, QByteArray(1, char(n)))), 0u);
    // Closing mid-way writes the memory: the floor count survives up to step 38.
    m_pda->ClosePDA();
    QCOMPARE(memory().floorCount(), 1);
    QCOMPARE(m_pda->OpenPDA(), 0u);
    // Step progress survives closing and reopening, so 39 follows 38 on the new link.
    QCOMPARE(send(request(InitStep, 0, QByteArray(1, 39))), 0u);
    // There is no step 40; the sequence ends at 39.
    QCOMPARE(send(request(InitStep, 0, QByteArray(1, 40))), 5u);
    m_pda->ClosePDA();
    // Step 39 empties the register and the log; the function parameters stay.
    const HandheldMemory m = memory();
    QCOMPARE(m.floorCount(), 0);
    // The function block kept after step 39 is byte for byte the one sent, and the next step
    // wanted is 0 again.
    QCOMPARE(m.functionBlock(), block);
    QCOMPARE(m.nextInitStep(), 0);
}

void TestVirtualHandheld::clock()
{
    const QDateTime set(QDate(2026, 12, 24), QTime(18, 30, 5));
    QCOMPARE(send(request(SetClock, 0, clockBlock(set))), 0u);
    QByteArray impossible = clockBlock(set);
    impossible[3] = 0x32; // the 32nd
    QCOMPARE(send(request(SetClock, 0, impossible)), 5u);
    m_pda->ClosePDA();
    // The device clock runs with the program clock: an hour later it reads an hour later than set.
    Clock::advance(3600); // it runs
    QCOMPARE(memory().clock(Clock::now()), set.addSecs(3600));
}

void TestVirtualHandheld::registerRecords()
{
    // 300 rooms on two floors: command 34 keeps 44, the floors say 300.
    for (int i = 0; i < 300; ++i)
        QCOMPARE(send(request(RoomRecord, 64u * uint32_t(i),
                              roomRecord({QString::number(1000 + i), uint8_t(i < 200 ? 1 : 2),
                                          uint16_t(i + 1), 0, 0, 0}))),
                 0u);
    // Floor 01 holds rooms 0 to 199 by name text, floor 02 rooms 200 to 299 with a name image 16
    // wide.
    FloorEntry f1{"01", NameField{false, 0, "One"}, 0, 200};
    FloorEntry f2{"02", NameField{true, 16, QByteArray(24, char(0x81))}, 200, 100};
    QCOMPARE(writePieces(*m_pda, FloorPiece, 0, floorRecord(f1)), 0u);
    // Floor records are written 256 apart; writePieces splits each into pieces the commands take.
    QCOMPARE(writePieces(*m_pda, FloorPiece, 256, floorRecord(f2)), 0u);
    PassageEntry p{"P1", NameField{false, 0, "Gate"}, 1, 0, 2, 0, 0, 0};
    QCOMPARE(writePieces(*m_pda, PassagePiece, 0, passageRecord(p)), 0u);
    LiftEntry l{"L1", NameField{false, 0, "Lift"}, 3, 1, 2, 0x1020, 0, 0};
    QCOMPARE(writePieces(*m_pda, LiftPiece, 0, liftRecord(l)), 0u);
    // Each count goes with its own command; RoomCount carries 300.
    for (auto [cmd, n] : {std::pair{FloorCount, 2}, {RoomCount, 300}, {PassageCount, 1}, {LiftCount, 1}})
        QCOMPARE(sendCount(*m_pda, cmd, n), 0u);
    m_pda->ClosePDA();
    const HandheldMemory m = memory();
    // The room count is kept in one byte: 300 - 256 = 44, while all 300 room records are still
    // there.
    QCOMPARE(m.roomCountByte(), 44);
    QCOMPARE(m.rooms().size(), 300);
    QCOMPARE(m.rooms().last().lockNo, QStringLiteral("1299"));
    QCOMPARE(m.rooms().last().floorId, uint8_t(2));
    QCOMPARE(m.floors().size(), 2);
    QCOMPARE(m.floors().at(1).name.width, 16);
    QCOMPARE(m.floors().at(1).firstRoom, uint16_t(200));
    QCOMPARE(m.passages().first().bitId, uint8_t(2));
    QCOMPARE(m.lifts().first().openTime, uint16_t(0x1020));
    QCOMPARE(m.lifts().first().name.text(), QStringLiteral("Lift"));
}

void TestVirtualHandheld::log()
{
    m_pda->ClosePDA();
    HandheldMemory m;
    QString error;
    QVERIFY(m_pda->readMemory(&m, &error));
    // A 32-byte lock info with kind 0 and a few marker bytes, checked again in the summary.
    QByteArray info(32, '\0');
    info[7] = 0;
    info[10] = 5;
    info[15] = char(0xA5);
    QList<QByteArray> records;
    // Each record is 8 bytes, its sixth byte the index 0 to 14 so every record differs.
    for (int i = 0; i < 15; ++i)
        records << QByteArray::fromHex("9000012034") + QByteArray(1, char(i)) + QByteArray::fromHex("2d00");
    // Two locks: the first with all 15 records, the second with one, 16 in all.
    QVERIFY(m.addLock(info, records));
    QVERIFY(m.addLock(info, records.mid(0, 1)));
    QVERIFY(m_pda->saveMemory(m, &error));
    m_pda->releaseMemory();
    QCOMPARE(m_pda->OpenPDA(), 0u);

    QByteArray data;
    // The record info header reports the locks and records held.
    QCOMPARE(send(request(RecordInfo, 0), &data), 0u);
    RecordInfoHeader h;
    QVERIFY(parseRecordInfo(data, &h));
    QCOMPARE(h.locks, 2);
    QCOMPARE(h.records, 16u);
    QCOMPARE(send(request(LockSummary, 0), &data), 0u);
    LockSummaryEntry s;
    // Each summary entry is 56 bytes at the start of the reply data.
    QVERIFY(parseLockSummary(data.left(56), &s));
    QVERIFY(!s.read);
    QCOMPARE(s.number, uint8_t(1));
    QCOMPARE(s.recordCount(), 15);
    // The first lock's entry starts at LogAt, the start of the log.
    QCOMPARE(s.address, HandheldMemory::LogAt);
    QCOMPARE(uint8_t(s.info.at(10)), 5);
    // The records arrive scrambled; the lock counts as read once its last one is fetched.
    QList<QByteArray> fetched;
    // recordReads splits the 15 records, 120 bytes, into three reads.
    const QList<MemoryRead> reads = recordReads(s);
    QCOMPARE(reads.size(), 3);
    for (const MemoryRead& r : reads) {
        QCOMPARE(send(readRequest(r.address, r.bytes), &data), 0u);
        QCOMPARE(data.left(5), unscramble(records.first().left(5))); // scrambled
        const QByteArray clear = unscramble(data.left(r.bytes));
        for (int i = 0; i < r.bytes; i += 8)
            fetched << clear.mid(i, 8);
        send(request(LockSummary, 0), &data);
        parseLockSummary(data.left(56), &s);
        // The read flag turns on only after the last of the three reads, not the first two.
        QCOMPARE(s.read, &r == &reads.last());
    }
    QCOMPARE(fetched, records);
    QCOMPARE(send(request(LockSummary, 1), &data), 0u);
    QVERIFY(parseLockSummary(data.left(56), &s));
    // The second lock follows the first's 48 bytes and its 15 records of 8 bytes: LogAt + 168.
    QCOMPARE(s.address, HandheldMemory::LogAt + 48 + 15 * 8);
    QVERIFY(!s.read);
    // 49 empties the log.
    QCOMPARE(send(request(ClearRecords, 0)), 0u);
    QCOMPARE(send(request(RecordInfo, 0), &data), 0u);
    // After clearing, the first 16 bytes of the header are all zero.
    QCOMPARE(data.left(16), QByteArray(16, '\0'));
}

void TestVirtualHandheld::memoryFile()
{
    QCOMPARE(send(request(FloorCount, 0, "\x03")), 0u);
    QVERIFY(!QFile::exists(m_pda->memoryPath())); // written when the link closes
    m_pda->ClosePDA();
    QVERIFY(QFile::exists(m_pda->memoryPath()));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(m_pda->memoryPath()).constData(), &st), 0);
    // The memory file is made readable and writable by its owner only.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(memory().floorCount(), 3);
    // A damaged memory is not opened, and not overwritten.
    QFile f(m_pda->memoryPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("garbage");
    f.close();
    // A file that cannot be parsed fails the open with a message saying it is damaged.
    QCOMPARE(m_pda->OpenPDA(), HandheldResult::DeviceFailed);
    QVERIFY(m_pda->lastError().contains("damaged"));
    // The damaged file is left as found, still 7 bytes.
    QCOMPARE(QFileInfo(m_pda->memoryPath()).size(), 7);
}

void TestVirtualHandheld::faults()
{
    m_pda->ClosePDA();
    // Refused: exchange number 0, a command number of 300, and an unknown fault word.
    QVERIFY(!m_pda->addFault("exchange 0 1F"));
    QVERIFY(!m_pda->addFault("status 300 1"));
    QVERIFY(!m_pda->addFault("sometimes"));
    QVERIFY(m_pda->addFault("exchange 2 1F"));
    QVERIFY(m_pda->addFault("status 50 7"));
    // Each fault fires once: the open, the second exchange, the next command 50 request and the
    // next version read.
    QVERIFY(m_pda->addFault("open 0000001e"));
    QVERIFY(m_pda->addFault("version 5"));
    QVERIFY(m_pda->setTrace(true));
    QCOMPARE(m_pda->OpenPDA(), 0x1Eu); // used once
    QCOMPARE(m_pda->OpenPDA(), 0u);
    FunctionParams p;
    p.cardCodes[0] = 0xBEEF;
    QCOMPARE(send(request(FunctionBlock, 0, functionBlock(p))), 0u);
    // The function block was the first exchange, so this RecordInfo is the second and gets
    // transport code 0x1F; the next one succeeds.
    QCOMPARE(send(request(RecordInfo, 0)), 0x1Fu); // the second exchange
    QCOMPARE(send(request(RecordInfo, 0)), 0u);
    // The status fault answers 7 once; repeated, the same request gets the device's real answer,
    // 4.
    QCOMPARE(send(request(LockSummary, 3)), 7u); // the status, whatever the request
    QCOMPARE(send(request(LockSummary, 3)), 4u);
    uint8_t v[3];
    QCOMPARE(m_pda->GetPDAVersion(v), 5u);
    QCOMPARE(m_pda->GetPDAVersion(v), 0u);
    m_pda->ClosePDA();
    // With all four faults used, no fault file remains in the folder.
    QVERIFY(!QFile::exists(m_pda->folder() + "/fault"));
    QFile trace(m_pda->folder() + "/trace.log");
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = trace.readAll().trimmed().split('\n');
    // The trace holds five lines, starting with the function block and then the transport failure.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(0).contains("cmd 64 len 50 addr 0 data (withheld) -> status 0"));
    // 0xBEEF sent low byte first would show as efbe; its absence shows the block's data is
    // withheld from the trace.
    QVERIFY(!lines.join().toLower().contains("efbe"));
    QVERIFY(lines.at(1).contains("transport 0000001f"));
}

QTEST_GUILESS_MAIN(TestVirtualHandheld)
#include "test_virtualhandheld.moc"
