/*
 * Runs the lockcard command-line tool as a separate process against temporary home folders and
 * checks its exit status, its stdout and stderr, and the files it leaves behind. initTestCase
 * builds a small SQLite register once and configures the VirtualEncoder on the shared home to
 * match it, so cards written through issue() are ones the tool can read. The slots share m_home
 * and QtTest runs them in declaration order, so later tests rely on earlier state: the card
 * 0000AB01 made by newPutTakeList reappears in badInput rows. Tests that need their own home copy
 * the register with homeWithGuestCard. Across the tests, status 0 is success, 1 a refused opening
 * and 2 a usage or file error.
 */
#include "CardFixtures.h"
#include "encoder/CardRecords.h"
#include "encoder/VirtualEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// lockcard end to end: a home folder with a small register, cards written by the virtual
// encoder as the program writes them, and the tool run as support staff would run it.
class TestLockcard : public QObject
{
    Q_OBJECT
private:
    // The shared home, passed as --home whenever lockcard() gets no other. It holds LockData.db,
    // and the encoder and the tool both keep their card files under it.
    QTemporaryDir m_home;
    // Created only in initTestCase, once the register exists, and reset explicitly in
    // cleanupTestCase.
    std::unique_ptr<VirtualEncoder> m_enc;
    struct Run
    {
        // Stays -1 if the tool times out or does not exit normally, so it can never match an
        // expected 0, 1 or 2.
        int status = -1;
        QString out, err;
    };
    // Puts --home and its folder ahead of the sub-command's arguments. An empty home selects
    // m_home.
    Run lockcard(const QStringList& args, const QString& home = QString())
    {
        QProcess p;
        p.start(QStringLiteral(LOCKCARD_PATH),
                QStringList{"--home", home.isEmpty() ? m_home.path() : home} + args);
        Run r;
        // On a 20 s timeout, returns status -1 with empty output rather than waiting on. A
        // blocking FIFO in linksAndFifosRefused would show up this way.
        if (!p.waitForFinished(20000))
            return r;
        // A crash is folded into -1. exitCode() is read only after a normal exit.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // Puts a fresh blank card on the shared reader and writes a to it through encoder "0". Returns
    // the UID only if both steps succeed, and 0 otherwise, so one QVERIFY(uid) covers either
    // failure.
    uint32_t issue(const Encoder::IssueArgs& a)
    {
        const uint32_t uid = m_enc->putNewBlankCard();
        uint32_t id = 0;
        return uid && m_enc->IssueKey("0", a, &id) == 0 ? uid : 0;
    }
    // The same text form lockcard prints, so results can be matched against its output and passed
    // back on its command line.
    static QString hex(uint32_t uid) { return CardStore::uidText(uid); }
    // Uses lstat, so a symbolic link reports its own mode rather than its target's. Returns only
    // the permission bits, or -1 when the path is missing.
    static int mode(const QString& path)
    {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    // A second home with the same register and a guest card for lock 101 on its reader.
    uint32_t homeWithGuestCard(const QTemporaryDir& home)
    {
        // QFile::copy does not overwrite, so this works only on a fresh home. Returns 0 on
        // failure, like the failed issue below.
        if (!QFile::copy(m_home.filePath("LockData.db"), home.filePath("LockData.db")))
            return 0;
        // A second encoder bound to the new home, given m_enc's settings. It writes the card
        // there, and that card stays on that home's reader.
        VirtualEncoder enc(home.path());
        enc.setConfig(m_enc->config());
        const uint32_t uid = enc.putNewBlankCard();
        uint32_t id = 0;
        return uid && enc.IssueKey("0", Fx::guest(900, {101}, QDateTime(), QDateTime()), &id) == 0 ? uid : 0;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void newPutTakeList();
    void guestCardAtTheLocks();
    void dataCardCollects();
    void eventsDoorsAndNormallyOpen();
    void badInput_data();
    void badInput();
    void faultForTheProgram();
    void faultNeedsTheHome();
    void filesAreOwnerOnly();
    void linksAndFifosRefused_data();
    void linksAndFifosRefused();
    void concurrentOpensAllLogged();
    void forgedCardsRefused();
};

// The rows mirror what the encoder is told below: SysPara gives hotel 7 and group 3, and LockPara
// gives sections 9, 11 and 12, key flag 97 and the key. CardCode holds the codes the tests write:
// 4660 for guests (type 9), 13107 for data cards (type 15) and 8738 for staff (type 8). Rooms 101
// and 102 are on floor 3. Door 5 (P1) has byte 0, bit 2, value 4 and two doors, which the
// --door-no rows rely on.
void TestLockcard::initTestCase()
{
    QVERIFY(m_home.isValid());
    {
        // Uses a named connection, so the default connection is left alone. The inner scope
        // destroys db and q before removeDatabase releases the name, which Qt requires for a
        // connection no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(m_home.filePath("LockData.db"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        const QStringList sql = {
            "CREATE TABLE SysPara (HOTELNAME TEXT, HOTELID INTEGER, GROUPID INTEGER, ThirdFlag INTEGER, "
            "ThirdSector INTEGER, ThirdKey TEXT, ThirdKeyType INTEGER)",
            "INSERT INTO SysPara VALUES ('Hotel', 7, 3, 0, 10, 'FFFFFFFFFFFF', 96)",
            "CREATE TABLE LockPara (CARDSECTION1 INTEGER, CARDSECTION2 INTEGER, CARDSECTION3 INTEGER, "
            "KEYFLAG INTEGER, "
            "KEYSTR TEXT)",
            "INSERT INTO LockPara VALUES (9, 11, 12, 97, 'A0A1A2A3A4A5')",
            "CREATE TABLE CardCode (CARDTYPE INTEGER, KEYCODE INTEGER)",
            "INSERT INTO CardCode VALUES (9, 4660), (15, 13107), (8, 8738)",
            "CREATE TABLE Room (LOCKID INTEGER, LOCKNO TEXT, FLOOR INTEGER, DEPARTMENT INTEGER, DISABLETIME "
            "INTEGER)",
            "INSERT INTO Room VALUES (101, '0101', 3, 0, 0), (102, '0102', 3, 0, 0)",
            "CREATE TABLE CommonDoor (DOORID INTEGER, CODE TEXT, FLOORID INTEGER, BYTEID INTEGER, BITID "
            "INTEGER, "
            "BYTEVALUE INTEGER, DISABLETIME INTEGER, DOORS INTEGER)",
            "INSERT INTO CommonDoor VALUES (5, 'P1', 3, 0, 2, 4, 0, 2)"};
        for (const QString& s : sql)
            QVERIFY2(q.exec(s), qPrintable(s));
    }
    QSqlDatabase::removeDatabase("fixture");
    // Configured only after the register is written and closed.
    m_enc = std::make_unique<VirtualEncoder>(m_home.path());
    m_enc->SetHotelId(7, 3);
    m_enc->SetKeySection(9, 11, 12);
    m_enc->SetInitKey(1, 97, QByteArray::fromHex("A0A1A2A3A4A5"));
}

void TestLockcard::cleanupTestCase()
{
    m_enc.reset();
}

void TestLockcard::newPutTakeList()
{
    // --put both creates the card and places it on the reader. The UID given in lower case is
    // printed back in upper case.
    Run r = lockcard({"new", "--uid", "0000ab01", "--put"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("0000AB01"));
    QCOMPARE(m_enc->cardOnReader(), 0x0000AB01u);
    // A plain "new" chooses its own UID and does not touch the reader, so 0000AB01 stays on it.
    r = lockcard({"new"});
    QCOMPARE(r.status, 0);
    uint32_t second = 0;
    QVERIFY(CardStore::parseUid(r.out, &second));
    QCOMPARE(m_enc->cardOnReader(), 0x0000AB01u);
    r = lockcard({"list"});
    // In the list, "*" marks the card currently on the reader.
    QVERIFY(r.out.contains("0000AB01  * blank"));
    QVERIFY(r.out.contains(hex(second) + "    blank"));
    QCOMPARE(lockcard({"put", hex(second)}).status, 0);
    QCOMPARE(m_enc->cardOnReader(), second);
    QCOMPARE(lockcard({"take"}).status, 0);
    QCOMPARE(m_enc->cardOnReader(), 0u);
    QCOMPARE(lockcard({"new", "--uid", "0000AB01"}).status, 2); // exists already
}

void TestLockcard::guestCardAtTheLocks()
{
    const QDateTime start = Fx::at("2026-05-01 14:00"), end = Fx::at("2026-05-03 12:00");
    Encoder::IssueArgs a = Fx::guest(500, {101}, start, end, 1, 100, 4660);
    // Sets the bit that passage door 5 (P1) checks, so the same guest card also opens --door 5.
    a.blockC[0] = char(0x04); // passage P1 (byte 0, bit value 4)
    const uint32_t first = issue(a);
    QVERIFY(first);

    Run r = lockcard({"show", hex(first)});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(QStringLiteral("客人卡")));
    QVERIFY(r.out.contains("Card number:    500"));
    QVERIFY(r.out.contains("0101 (lock 101)"));
    QVERIFY(r.out.contains("2026-05-01 14:00 - 2026-05-03 12:00"));

    r = lockcard({"open", hex(first), "--lock", "101", "--at", "2026-05-02 10:00"});
    QCOMPARE(r.out.trimmed(), QStringLiteral("OPEN"));
    QCOMPARE(r.status, 0);
    r = lockcard({"open", hex(first), "--door", "5", "--at", "2026-05-02 10:00"});
    QCOMPARE(r.out.trimmed(), QStringLiteral("OPEN"));
    // A time after the card's end is refused with exit status 1, and the reason is printed on
    // stdout.
    r = lockcard({"open", hex(first), "--lock", "101", "--at", "2026-05-04 10:00"});
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.startsWith("DENIED: expired"));
    r = lockcard({"open", hex(first), "--lock", "102", "--at", "2026-05-02 10:00"});
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.startsWith("DENIED: not for this lock"));

    // A new card for the same slot: once it was used, the lock refuses the old one.
    a.keyData = CardLayout::keyBytes(9, 501);
    a.eraseNo = 101;
    const uint32_t second = issue(a);
    QCOMPARE(lockcard({"open", hex(second), "--lock", "101", "--at", "2026-05-02 11:00"}).status, 0);
    r = lockcard({"open", hex(first), "--lock", "101", "--at", "2026-05-02 11:05"});
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.startsWith("DENIED: erased"));
    r = lockcard({"log", "--lock", "101"});
    // Lock 101 saw four attempts: the open at 10:00, the expired attempt, the second card at 11:00
    // and the erased first card. The attempts at door 5 and lock 102 are kept in other logs.
    QCOMPARE(r.out.count(QLatin1Char('\n')), 4); // the attempts at lock 101 only
}

void TestLockcard::dataCardCollects()
{
    // A data card (type 15) carrying the register's code 13107 and no validity dates.
    Encoder::IssueArgs d = Fx::card(15, 1, 13107, QDateTime(), QDateTime());
    d.bedByte = 0x10; // reads all records
    const uint32_t uid = issue(d);
    QVERIFY(uid);
    // Lock 101's log from guestCardAtTheLocks has two openings. Its two refusals are not
    // collected, so the count is 2.
    Run r = lockcard({"collect", hex(uid), "--lock", "101", "--at", "2026-05-02 12:00"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("collected 2 records from 0101"));
    // The program reads them through the encoder.
    QVERIFY(m_enc->putCard(uid));
    QByteArray header;
    QList<QByteArray> records;
    QCOMPARE(CardRecords::readDataCard(CardRecords::encoderReader(*m_enc, "0"), 9, &header, &records), 0u);
    QCOMPARE(records.size(), 2);
    // Bytes 10 and 11 of the header hold the lock that was collected, here 101.
    QCOMPARE(CardLayout::u16(header, 10), uint16_t(101));
    QVERIFY(lockcard({"show", hex(uid)}).out.contains("2 records"));
}

void TestLockcard::eventsDoorsAndNormallyOpen()
{
    // A staff card for room 0102 and passage P1 that may set normally-open (flag bit 6).
    Encoder::IssueArgs a = Fx::card(8, 600, 8738, Fx::at("2026-05-01 08:00"), Fx::at("2026-06-01 08:00"));
    // Room 102 goes in bytes 0-1 of blockB, and the P1 passage bit goes in byte 0 of blockC.
    CardLayout::put16(&a.blockB, 0, 102);
    a.blockC[0] = char(0x04);
    a.flag = 0x40;
    const uint32_t staff = issue(a);
    QVERIFY(staff);
    // Opens door 2 of passage 5. That door keeps its own memory, which the log checks at the end
    // rely on.
    QCOMPARE(
        lockcard({"open", hex(staff), "--door", "5", "--door-no", "2", "--at", "2026-05-02 09:00"}).status,
        0);
    // --twice presents the card a second time. With flag bit 6 set, the second presentation turns
    // normally-open on.
    Run r = lockcard({"open", hex(staff), "--lock", "102", "--twice", "--at", "2026-05-02 09:10"});
    QCOMPARE(r.out, QStringLiteral("OPEN\nNORMALLY OPEN: on\n"));
    // Events with no card: a button opening, then a remote opening by remote 3. Each adds one
    // record to lock 102's memory.
    QCOMPARE(lockcard({"event", "--lock", "102", "--kind", "128", "--at", "2026-05-02 09:20"}).status, 0);
    QCOMPARE(
        lockcard({"event", "--lock", "102", "--kind", "160", "--remote", "3", "--at", "2026-05-02 09:30"})
            .status,
        0);
    // The staff card keeps its own log: one record from the passage and two from the presentations
    // at 102 give the three records.
    r = lockcard({"show", hex(staff)});
    QVERIFY2(r.out.contains("2026-05-02 09:10:00  门锁 0102 (lock 102)  进入常开"), qPrintable(r.out));
    QVERIFY2(r.out.contains("2026-05-02 09:00:00  通道 P1-2 (passage byte 0 bit 2, door 2)"),
             qPrintable(r.out));
    QVERIFY(r.out.contains("3 records, newest first"));

    Encoder::IssueArgs d = Fx::card(15, 2, 13107, QDateTime(), QDateTime());
    d.bedByte = 0x10;
    const uint32_t data = issue(d);
    r = lockcard({"collect", hex(data), "--lock", "102", "--at", "2026-05-02 10:00"});
    // Lock 102 now holds four records: the two presentations and the two events.
    QCOMPARE(r.out.trimmed(), QStringLiteral("collected 4 records from 0102"));
    r = lockcard({"show", hex(data)});
    QVERIFY2(r.out.contains("门锁 0102 (lock 102)"), qPrintable(r.out));
    QVERIFY(r.out.contains("2026-05-02 09:10:00  职员卡 no. 600  进入常开"));
    QVERIFY(r.out.contains("2026-05-02 09:20:00  no card  开门按钮开门"));
    QVERIFY(r.out.contains("2026-05-02 09:30:00  no card  遥控器开门 no. 3"));
    // Each door of a passage keeps its own memory.
    QVERIFY(lockcard({"log", "--door", "5", "--door-no", "2"}).out.contains("OPEN"));
    // The passage's log without --door-no does not contain the opening made at door 2.
    QVERIFY(!lockcard({"log", "--door", "5"}).out.contains("no. 600"));
}

// These rows depend on 0000AB01 existing as a blank card, which newPutTakeList created. "uid with
// a path" checks that a UID is validated before it is used as a file name.
void TestLockcard::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{} << "no command";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command";
    QTest::newRow("uid with a path") << QStringList{"show", "../reader"} << "not a card UID";
    QTest::newRow("unknown card") << QStringList{"put", "0000FFFF"} << "does not exist";
    QTest::newRow("no lock") << QStringList{"open", "0000AB01"} << "--lock";
    QTest::newRow("unknown lock") << QStringList{"open", "0000AB01", "--lock", "999"} << "no lock 999";
    QTest::newRow("bad time") << QStringList{"open", "0000AB01", "--lock", "101", "--at", "soon"}
                              << "not a time";
    QTest::newRow("bad fault") << QStringList{"fault", "code", "XYZ"} << "not a result code";
    QTest::newRow("collect on a blank card")
        << QStringList{"collect", "0000AB01", "--lock", "101"} << "blank";
    QTest::newRow("event without kind") << QStringList{"event", "--lock", "101"} << "--kind";
    QTest::newRow("deadlock event") << QStringList{"event", "--lock", "101", "--kind", "136"} << "deadlock";
    QTest::newRow("unknown event") << QStringList{"event", "--lock", "101", "--kind", "140"} << "--kind";
    QTest::newRow("remote of a button")
        << QStringList{"event", "--lock", "101", "--kind", "128", "--remote", "2"} << "--kind 160";
    QTest::newRow("remote 16") << QStringList{"event", "--lock", "101", "--kind", "160", "--remote", "16"}
                               << "0..15";
    // Door 5 has DOORS = 2 in the register, so door 3 is out of range.
    QTest::newRow("door 3 of two") << QStringList{"log", "--door", "5", "--door-no", "3"} << "doors 1..2";
    QTest::newRow("door of a room lock")
        << QStringList{"log", "--lock", "101", "--door-no", "1"} << "passage";
}

// Every row must fail with usage status 2 and name the problem on stderr.
void TestLockcard::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = lockcard(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestLockcard::faultForTheProgram()
{
    // Arms a one-time fault in the home that the program's encoder obeys: its next write reports
    // RemovedCard and the card leaves the reader.
    QCOMPARE(lockcard({"fault", "remove"}).status, 0);
    const uint32_t uid = m_enc->putNewBlankCard();
    uint32_t id = 0;
    QCOMPARE(m_enc->IssueKey("0", Fx::guest(7, {101}, QDateTime(), QDateTime()), &id),
             EncoderResult::RemovedCard);
    QCOMPARE(m_enc->cardOnReader(), 0u);
    // The given result code is returned by the encoder's next call, here a read. The second read
    // below sees the real state, a card still blank because the write at 286 failed.
    QCOMPARE(lockcard({"fault", "code", "0xFFFF000D"}).status, 0);
    QVERIFY(m_enc->putCard(uid));
    QByteArray kd;
    QCOMPARE(m_enc->ReadKey("0", &kd, &id), EncoderResult::WriteFailed);
    QCOMPARE(m_enc->ReadKey("0", &kd, &id), EncoderResult::BlankCard);
    // A reader file that is not a UID never becomes a path.
    QFile f(m_home.filePath("reader"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("../LockData");
    f.close();
    const Run r = lockcard({"list"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.err.contains("8 hex digits"));
    QVERIFY(!r.out.contains(" * "));
}

void TestLockcard::faultNeedsTheHome()
{
    // A fault for a program that is not there: a mistyped home fails, and is not created.
    const QString missing = m_home.filePath("no-such-home");
    // Both fault forms refuse a home that does not exist, and neither creates it.
    for (const QStringList& args :
         {QStringList{"fault", "remove"}, QStringList{"fault", "code", "FFFF000D"}}) {
        const Run r = lockcard(args, missing);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("does not exist"), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(missing));
    }
    // The read-only check that follows is skipped when running as root.
    if (::geteuid() == 0)
        return; // root writes into read-only folders
    QTemporaryDir ro;
    QVERIFY(QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::ExeOwner));
    const Run r = lockcard({"fault", "remove"}, ro.path());
    // Restores write permission before the checks, because a failing QCOMPARE returns at once and
    // QTemporaryDir could then not delete the folder.
    QFile::setPermissions(ro.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("cannot write"), qPrintable(r.err));
}

void TestLockcard::filesAreOwnerOnly()
{
    // Card images carry the sector keys: owner-only whatever the umask; an old home that
    // was open to others is tightened by the next write.
    QTemporaryDir home;
    // Starts the home at 0755 so that tightening by the tool can be seen.
    QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther));
    const uint32_t uid = homeWithGuestCard(home);
    QVERIFY(uid);
    // The open writes the lock memory, and the fault writes encoder-fault, so every file checked
    // below exists.
    QCOMPARE(lockcard({"open", hex(uid), "--lock", "101"}, home.path()).status, 0);
    QCOMPARE(lockcard({"fault", "remove"}, home.path()).status, 0);
    QCOMPARE(mode(home.path()), 0700);
    QCOMPARE(mode(home.filePath("cards")), 0700);
    QCOMPARE(mode(home.filePath("cards/" + hex(uid) + ".mfd")), 0600);
    QCOMPARE(mode(home.filePath("reader")), 0600);
    QCOMPARE(mode(home.filePath("locks")), 0700);
    QCOMPARE(mode(home.filePath("locks/lock-101.json")), 0600);
    QCOMPARE(mode(home.filePath("encoder-fault")), 0600);
    // A file the owner made read-only stays read-only when it is replaced.
    QVERIFY(QFile::setPermissions(home.filePath("locks/lock-101.json"), QFile::ReadOwner));
    QCOMPARE(lockcard({"open", hex(uid), "--lock", "101"}, home.path()).status, 0);
    QCOMPARE(mode(home.filePath("locks/lock-101.json")), 0400);
}

void TestLockcard::linksAndFifosRefused_data()
{
    // Reader rows expect status 0 because list carries on without naming a card. The others expect
    // 2 because their command needs the refused file.
    QTest::addColumn<QString>("path"); // in the home, replaced by a link out of it or a FIFO
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("reader link") << "reader" << false << "list" << 0 << "symbolic link";
    QTest::newRow("reader FIFO") << "reader" << true << "list" << 0 << "FIFO";
    QTest::newRow("card link") << "cards/%1.mfd" << false << "show" << 2 << "symbolic link";
    QTest::newRow("card FIFO") << "cards/%1.mfd" << true << "show" << 2 << "FIFO";
    QTest::newRow("cards folder link") << "cards" << false << "show" << 2 << "symbolic link";
    QTest::newRow("lock memory link") << "locks/lock-101.json" << false << "open" << 2 << "symbolic link";
    QTest::newRow("lock memory FIFO") << "locks/lock-101.json" << true << "open" << 2 << "FIFO";
    QTest::newRow("locks folder link") << "locks" << false << "open" << 2 << "symbolic link";
}

void TestLockcard::linksAndFifosRefused()
{
    QFETCH(QString, path);
    QFETCH(bool, fifo);
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir home, outside;
    const uint32_t uid = homeWithGuestCard(home);
    QVERIFY(uid);
    // This opening makes locks/lock-101.json exist before it is replaced.
    QCOMPARE(lockcard({"open", hex(uid), "--lock", "101"}, home.path()).status, 0); // locks/ exists
    const QString inside = home.filePath(QString(path).replace("%1", hex(uid)));
    // What the link points at: a copy of the real thing, so that following it would work.
    const QString target = outside.filePath("target");
    // The real file or folder is moved outside, so the link points at valid content, and following
    // the link would have succeeded.
    if (QFileInfo(inside).isDir())
        QVERIFY(QDir().rename(inside, target));
    else
        QVERIFY(QFile::rename(inside, target));
    // A FIFO opened for reading would block until a writer appears. A hang surfaces as
    // lockcard()'s 20 s timeout and status -1.
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(inside).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(target, inside));
    const QStringList args = command == "list"   ? QStringList{"list"}
                             : command == "show" ? QStringList{"show", hex(uid)}
                                                 : QStringList{"open", hex(uid), "--lock", "101"};
    const Run r = lockcard(args, home.path()); // a FIFO must not make it wait
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!r.out.contains(" * ")); // the reader names no card then
    // The refused open must not have written through the link: the moved log still has only the
    // one entry from the open at 378.
    if (path == "locks/lock-101.json" && !fifo) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(f.readAll()).object().value("log").toArray().size(), 1);
    }
}

void TestLockcard::concurrentOpensAllLogged()
{
    QTemporaryDir home;
    const uint32_t uid = homeWithGuestCard(home);
    QVERIFY(uid);
    // All 20 processes are started before any is waited on, so their reads and writes of the lock
    // memory overlap. The final count of 20 shows no entry was lost to another writer.
    const int n = 20;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < n; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(QStringLiteral(LOCKCARD_PATH),
                           {"--home", home.path(), "open", hex(uid), "--lock", "101"});
    }
    for (auto& p : runs) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    const Run r = lockcard({"state", "--lock", "101"}, home.path());
    QVERIFY2(r.out.contains(QStringLiteral("Log:            %1 entries").arg(n)), qPrintable(r.out));
}

// The forgeries lockcard makes (a test and training aid) are refused at the lock, and show
// says why; neither prints a key or a code.
void TestLockcard::forgedCardsRefused()
{
    // A genuine guest card, number 600, for lock 102, with the register's guest code.
    const uint32_t genuine =
        issue(Fx::guest(600, {102}, Fx::at("2026-05-01 14:00"), Fx::at("2026-05-03 12:00"), 1, 100, 4660));
    QVERIFY(genuine);
    Run r = lockcard({"show", hex(genuine)});
    QVERIFY(r.out.contains("Authentic:      yes"));
    // The register key and the card's sector key, as uppercase hex. The output of show must
    // contain neither.
    const QStringList secrets = {
        "A0A1A2A3A4A5",
        QString::fromLatin1(CardLayout::sectorKey(m_enc->config(), genuine).toHex().toUpper())};

    // Writes a clone of the genuine card under a new UID, 0000C001. The clone is judged not
    // authentic both by show and at the lock.
    QCOMPARE(lockcard({"forge", hex(genuine), "clone-open", "--to", "0000C001"}).status, 0);
    r = lockcard({"show", "0000C001"});
    QVERIFY2(r.out.contains("Status:         not authentic") && r.out.contains("a copy of another card"),
             qPrintable(r.out));
    r = lockcard({"open", "0000C001", "--lock", "102", "--at", "2026-05-02 10:00"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out.trimmed(), QStringLiteral("DENIED: card not authentic"));

    // Alters the genuine card itself, so it no longer opens lock 102.
    QCOMPARE(lockcard({"forge", hex(genuine), "end"}).status, 0);
    r = lockcard({"show", hex(genuine)});
    QVERIFY2(r.out.contains("the card was altered"), qPrintable(r.out));
    for (const QString& secret : secrets)
        QVERIFY(!r.out.toUpper().contains(secret));
    r = lockcard({"open", hex(genuine), "--lock", "102", "--at", "2026-05-02 10:00"});
    QCOMPARE(r.out.trimmed(), QStringLiteral("DENIED: card not authentic"));

    // An unknown kind, clone without --to, and no kind at all are usage errors.
    QCOMPARE(lockcard({"forge", hex(genuine), "nonsense"}).status, 2);
    QCOMPARE(lockcard({"forge", hex(genuine), "clone"}).status, 2); // no --to
    QCOMPARE(lockcard({"forge", hex(genuine)}).status, 2);
    QVERIFY(lockcard({"--help"}).out.contains("clone-open"));
    // A register without "authenticated cards only" (an older database): both kinds taken.
    QVERIFY(lockcard({"state", "--lock", "102"})
                .out.contains("Cards taken:    authenticated cards and cards without a code (register)"));
}

// Runs the tests under a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLockcard)
#include "test_lockcard.moc"
