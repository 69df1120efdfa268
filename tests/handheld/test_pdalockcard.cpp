/*
 * Runs the handheld programmer end to end. The test plays the program's side through exchanges
 * with a VirtualHandheld, and a separate lockcard process, started on the same temporary home
 * folder, plays the locks' side. initTestCase builds a SQLite LockData.db with hotel 7 (group 3),
 * rooms 0101 and 0102 and passage P1, then creates the encoder and programmer over that folder and
 * plugs the programmer in through lockcard. The slots run in declaration order and share that
 * state: collectAndRead needs hotel 7's parameters downloaded by collectNeedsTheDownload, and
 * faultsFromLockcard counts the lock entries the earlier collections left.
 */
#include "CardFixtures.h"
#include "encoder/VirtualEncoder.h"
#include "handheld/QFontGlyphSource.h"
#include "handheld/VirtualHandheld.h"
#include "records/RecordDecode.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace Pda;

// The programmer end to end: the program's side through the exchanges, the locks' side
// through lockcard, over one home folder with a small register.
class TestPdaLockcard : public QObject
{
    Q_OBJECT
private:
    // The one home folder read by the database fixture, the virtual encoder, the virtual
    // programmer and every lockcard run unless a run names another.
    QTemporaryDir m_home;
    std::unique_ptr<VirtualEncoder> m_enc;
    std::unique_ptr<VirtualHandheld> m_pda;
    // Status stays -1 when the process does not finish or does not exit normally, so a hang or
    // crash never passes as exit code 0 or 2.
    struct Run
    {
        int status = -1;
        QString out, err;
    };
    // --home always comes before the command's own arguments; an empty home means m_home. Bad
    // input is expected to end with status 2 and its message on stderr.
    Run lockcard(const QStringList& args, const QString& home = QString())
    {
        QProcess p;
        p.start(QStringLiteral(LOCKCARD_PATH),
                QStringList{"--home", home.isEmpty() ? m_home.path() : home} + args);
        Run r;
        // Waits at most 20 seconds; on timeout the Run keeps status -1 and empty outputs.
        if (!p.waitForFinished(20000))
            return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // Returns the call's result from exchange; when data is given it receives the reply without
    // its first two bytes.
    uint32_t send(const PdaRequest& r, QByteArray* data = nullptr)
    {
        PdaReply reply;
        const uint32_t rc = exchange(*m_pda, r, &reply);
        if (data)
            *data = reply.bytes.mid(2);
        return rc;
    }
    // The program's download of the function parameters (hotel `hotel`), room 0101 on floor
    // 三楼 and passage P1; room 0102 stays out.
    void download(uint16_t hotel)
    {
        QCOMPARE(m_pda->OpenPDA(), 0u);
        FunctionParams p;
        p.hotelId = hotel;
        // The test later checks that show prints this code neither in hex (4242) nor in decimal
        // (16962).
        p.cardCodes[0] = 0x4242;
        QCOMPARE(send(request(FunctionBlock, 0, functionBlock(p))), 0u);
        // Only room 0101 is sent, so 0102 exists in the database but not in the programmer's
        // register.
        QCOMPARE(send(request(RoomRecord, 0, roomRecord({"0101", 3, 101, 0, 0x9048, 0}))), 0u);
        QFontGlyphSource glyphs;
        // The floor name is rendered with the machine's font; show later reports it as an image 12
        // rows high.
        FloorEntry f{"03", NameImage::field(QStringLiteral("三楼"), glyphs, FloorNameCapacity), 0, 1};
        // Floor and passage records go through writePieces rather than one request, because they
        // are sent as several pieces.
        QCOMPARE(writePieces(*m_pda, FloorPiece, 0, floorRecord(f)), 0u);
        PassageEntry d{"P1", NameImage::field("Garden", glyphs, PassageNameCapacity), 3, 0, 2, 0, 0, 0};
        QCOMPARE(writePieces(*m_pda, PassagePiece, 0, passageRecord(d)), 0u);
        // The counts follow the records. Lifts are counted as 0 since none were sent.
        for (auto [cmd, n] : {std::pair{FloorCount, 1}, {RoomCount, 1}, {PassageCount, 1}, {LiftCount, 0}})
            QCOMPARE(sendCount(*m_pda, cmd, n), 0u);
        m_pda->ClosePDA();
    }

private slots:
    void initTestCase();
    void collectNeedsTheDownload();
    void collectAndRead();
    void faultsFromLockcard();
    void badInput_data();
    void badInput();
};

void TestPdaLockcard::initTestCase()
{
    QVERIFY(m_home.isValid());
    {
        // A named connection keeps the fixture off Qt's default connection. The inner block ends
        // the database and query objects before removeDatabase at the end, so Qt does not report
        // the connection as still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(m_home.filePath("LockData.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        const QStringList sql = {
            "CREATE TABLE SysPara (HOTELNAME TEXT, HOTELID INTEGER, GROUPID INTEGER, ThirdFlag INTEGER, "
            "ThirdSector INTEGER, ThirdKey TEXT, ThirdKeyType INTEGER)",
            "INSERT INTO SysPara VALUES ('Hotel', 7, 3, 0, 10, 'FFFFFFFFFFFF', 96)",
            "CREATE TABLE LockPara (CARDSECTION1 INTEGER, CARDSECTION2 INTEGER, CARDSECTION3 INTEGER, "
            "KEYFLAG INTEGER, KEYSTR TEXT)",
            "INSERT INTO LockPara VALUES (9, 11, 12, 96, 'FFFFFFFFFFFF')",
            "CREATE TABLE CardCode (CARDTYPE INTEGER, KEYCODE INTEGER)",
            "INSERT INTO CardCode VALUES (9, 4660)",
            "CREATE TABLE Room (LOCKID INTEGER, LOCKNO TEXT, FLOOR INTEGER, DEPARTMENT INTEGER, "
            "DISABLETIME INTEGER)",
            "INSERT INTO Room VALUES (101, '0101', 3, 0, 0), (102, '0102', 3, 0, 0)",
            "CREATE TABLE CommonDoor (DOORID INTEGER, CODE TEXT, FLOORID INTEGER, BYTEID INTEGER, "
            "BITID INTEGER, BYTEVALUE INTEGER, DISABLETIME INTEGER, DOORS INTEGER)",
            "INSERT INTO CommonDoor VALUES (5, 'P1', 3, 0, 2, 4, 0, 2)"};
        for (const QString& s : sql)
            QVERIFY2(q.exec(s), qPrintable(s));
    }
    QSqlDatabase::removeDatabase("fixture");
    m_enc = std::make_unique<VirtualEncoder>(m_home.path());
    // Hotel 7 and group 3 match SysPara, so cards issued here belong to the hotel whose parameters
    // are downloaded later.
    m_enc->SetHotelId(7, 3);
    m_pda = std::make_unique<VirtualHandheld>(m_home.path());
    // The programmer must be plugged in through lockcard before OpenPDA can succeed in the later
    // slots.
    QCOMPARE(lockcard({"pda", "plug"}).status, 0);
    QVERIFY(m_pda->plugged());
}

void TestPdaLockcard::collectNeedsTheDownload()
{
    // Before any download, collecting is refused with status 2.
    Run r = lockcard({"pda", "collect", "--lock", "101"});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("no function parameters of this hotel"), qPrintable(r.err));
    // Hotel 8's parameters in the programmer still count as none for hotel 7.
    download(8); // another hotel's parameters
    QVERIFY(
        lockcard({"pda", "collect", "--lock", "101"}).err.contains("no function parameters of this hotel"));
    download(7);
    // After hotel 7's download, 0102 is refused because only 0101 was sent.
    r = lockcard({"pda", "collect", "--lock", "102"});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("0102 is not in the programmer's register"), qPrintable(r.err));

    // What the programmer holds, as the program sent it; never the card codes.
    r = lockcard({"pda", "show", "--images"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains("Parameters:     hotel id 7"), qPrintable(r.out));
    QVERIFY(r.out.contains("0101  lock 101, floor 3, auto-open none, open 09:00-18:00, disabled none"));
    QVERIFY(r.out.contains("P1  Garden  floor 3, byte 0 bit 2"));
    QVERIFY(r.out.contains(QRegularExpression("03  \\(image \\d+ x 12, \\d+ bytes\\)  rooms 1..1")));
    QVERIFY(r.out.contains(QRegularExpression("\\n        [.#]*#[.#]*\\n"))); // the floor's name drawn
    QVERIFY(r.out.contains("Collected:      0 locks, 0 records"));
    QVERIFY(!r.out.contains("16962") && !r.out.contains("4242"));
}

void TestPdaLockcard::collectAndRead()
{
    // Guest card number 900 for lock 101. Card code 4660 is the CardCode row of card type 9, which
    // the decoded records report below.
    Encoder::IssueArgs guest = Fx::guest(900, {101}, QDateTime(), QDateTime());
    guest.cardCode = 4660;
    // Puts a blank card on the virtual encoder; IssueKey then writes it, and lockcard opens lock
    // 101 with that card by its uid.
    const uint32_t uid = m_enc->putNewBlankCard();
    uint32_t id = 0;
    QCOMPARE(m_enc->IssueKey("0", guest, &id), 0u);
    // Each opening at its own time should leave one record in lock 101.
    for (const char* at : {"2026-05-01 08:10", "2026-05-01 21:45"})
        QCOMPARE(lockcard({"open", CardStore::uidText(uid), "--lock", "101", "--at", at}).status, 0);
    // --at sets the collection time, which also serves below as the reference for decoding the
    // info block.
    Run r = lockcard({"pda", "collect", "--lock", "101", "--at", "2026-05-02 12:00"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("collected 2 records from 0101 into the programmer"));
    // Only the new records the next time; the passage's door by its byte and bit.
    QCOMPARE(lockcard({"pda", "collect", "--lock", "101"}).out.trimmed(),
             QStringLiteral("collected 0 records from 0101 into the programmer"));
    QCOMPARE(lockcard({"pda", "collect", "--door", "5", "--door-no", "2"}).status, 0);

    // The program lists and reads them.
    QCOMPARE(m_pda->OpenPDA(), 0u);
    QByteArray data;
    QCOMPARE(send(request(RecordInfo, 0), &data), 0u);
    RecordInfoHeader h;
    QVERIFY(parseRecordInfo(data, &h));
    // Three entries: 0101 at index 0 with its two records, and the door at index 2, as read below.
    QCOMPARE(h.locks, 3);
    QCOMPARE(h.records, 2u);
    QCOMPARE(send(request(LockSummary, 0), &data), 0u);
    LockSummaryEntry s;
    // Only the first SummarySize bytes of the reply hold the entry.
    QVERIFY(parseLockSummary(data.left(SummarySize), &s));
    QCOMPARE(s.cardOrder(), 11);
    const LockRecords::LockInfo info = LockRecords::decodeInfoBlock(s.info, Fx::at("2026-05-02 12:00"));
    QCOMPARE(info.lockKind, 0);
    QCOMPARE(info.lockId, 101);
    QCOMPARE(s.recordCount(), 2);
    QList<LockRecords::OpeningRecord> records;
    // recordReads splits the lock's record area into memory reads. Each read is unscrambled before
    // it is cut into OpeningRecordSize records.
    for (const MemoryRead& read : recordReads(s)) {
        QCOMPARE(send(readRequest(read.address, read.bytes), &data), 0u);
        const QByteArray clear = unscramble(data.left(read.bytes));
        for (int i = 0; i < read.bytes; i += OpeningRecordSize)
            records << LockRecords::decodeOpeningRecord(clear.mid(i, OpeningRecordSize));
    }
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).cardNo, 900);
    QCOMPARE(records.at(0).cardType, 9);
    // Records come back in opening order, so the second is the 21:45 opening.
    QCOMPARE(records.at(1).openTime, Fx::at("2026-05-01 21:45"));
    QCOMPARE(send(request(LockSummary, 2), &data), 0u);
    QVERIFY(parseLockSummary(data.left(SummarySize), &s));
    QCOMPARE(s.lockKind(), 1);
    QCOMPARE(uint8_t(s.info.at(12)), 2); // door 2
    m_pda->ClosePDA();
    r = lockcard({"pda", "show"});
    QVERIFY2(r.out.contains("0101 (lock 101), 2 records, read"), qPrintable(r.out));
    QVERIFY(r.out.contains("0 records, not read"));
}

void TestPdaLockcard::faultsFromLockcard()
{
    // Queues faults in the programmer: the first exchange fails with 0x1F, the next gets status 9,
    // and the third is normal again.
    QCOMPARE(lockcard({"pda", "fault", "exchange", "1", "1F"}).status, 0);
    QCOMPARE(lockcard({"pda", "fault", "status", "48", "9"}).status, 0);
    QCOMPARE(m_pda->OpenPDA(), 0u);
    QCOMPARE(send(request(RecordInfo, 0)), 0x1Fu);
    QCOMPARE(send(request(RecordInfo, 0)), 9u);
    QCOMPARE(send(request(RecordInfo, 0)), 0u);
    m_pda->ClosePDA();
    // A crafted lock entry: a parking barrier with records far beyond the memory.
    QByteArray summary(SummarySize, '\0');
    // The entry's info block starts at 24. Byte 7 of it gives the lock kind (2) and bytes 16-17
    // the record count (500), as the same offsets do in the protocol test.
    set32(&summary, 4, 0xFFFFF000);
    summary[24 + 7] = 2;
    set16(&summary, 24 + 16, 500);
    QCOMPARE(lockcard({"pda", "fault", "entry", QString::fromLatin1(summary.toHex())}).status, 0);
    HandheldMemory m;
    QString error;
    // readMemory must still succeed on this entry; it only yields no records for it. releaseMemory
    // follows so the programmer can be opened again.
    QVERIFY(m_pda->readMemory(&m, &error));
    m_pda->releaseMemory();
    QCOMPARE(m.locks().size(), 4);
    QCOMPARE(m.locks().last().lockKind(), 2);
    QVERIFY(m.records(m.locks().last()).isEmpty());
    // While unplugged OpenPDA returns NotConnected. The programmer is plugged in again for the
    // slots that follow.
    QCOMPARE(lockcard({"pda", "unplug"}).status, 0);
    QCOMPARE(m_pda->OpenPDA(), HandheldResult::NotConnected);
    QCOMPARE(lockcard({"pda", "plug"}).status, 0);
    // Nothing is created for a home folder that does not exist.
    QTemporaryDir elsewhere;
    const QString missing = elsewhere.filePath("missing");
    // A home that does not exist is refused with status 2, and the folder is not created.
    const Run r = lockcard({"pda", "plug"}, missing);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("no home folder"), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(missing));
    // The open fault applies to one OpenPDA only; the next call succeeds.
    QCOMPARE(lockcard({"pda", "fault", "open", "1E"}).status, 0);
    QCOMPARE(m_pda->OpenPDA(), 0x1Eu);
    QCOMPARE(m_pda->OpenPDA(), 0u);
    m_pda->ClosePDA();
}

void TestPdaLockcard::badInput_data()
{
    // Each row gives the arguments and a piece of the expected error message. Every row must end
    // with status 2.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such fault") << QStringList{"pda", "fault", "sometimes"} << "is not a fault";
    QTest::newRow("exchange 0") << QStringList{"pda", "fault", "exchange", "0", "1F"} << "is not a fault";
    // A crafted entry must be exactly 56 bytes, so a single byte of hex is refused.
    QTest::newRow("short entry") << QStringList{"pda", "fault", "entry", "00"} << "56 bytes";
    QTest::newRow("trace maybe") << QStringList{"pda", "fault", "trace", "maybe"} << "on or off";
    QTest::newRow("unknown") << QStringList{"pda", "fly"} << "pda needs";
    QTest::newRow("no lock") << QStringList{"pda", "collect"} << "--lock";
    // Lock 999 is neither a room nor a passage in the fixture.
    QTest::newRow("lift or unknown lock") << QStringList{"pda", "collect", "--lock", "999"} << "no lock 999";
}

void TestPdaLockcard::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = lockcard(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

QTEST_MAIN(TestPdaLockcard)
#include "test_pdalockcard.moc"
