// Database maintenance: size texts, backup while another connection writes, compaction,
// the consistency checks, restore and the maintenance window.
#include "TestDb.h"

#include "common/FileDialog.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/TF_WAIT.h"
#include "data/Database.h"
#include "data/Maintenance.h"
#include "data/PgDump.h"
#include "data/Schema.h"
#include "data/TF_DATABASE.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

namespace {
int floors(TMYDATA* db = MYDATA)
{
    return db->Scalar(QStringLiteral("SELECT COUNT(*) FROM Floor")).toInt();
}
// Inserts count Floor rows with FLOORID from through from+count-1 in one ExecBatch call. CODE is
// the id modulo 10000 and FLOOR the id modulo 100, so id 1234 gets CODE "1234" and FLOOR 34. The
// 28-character filler name makes each row take real space, and the compaction test's size
// comparison depends on that.
bool addFloors(int from, int count, TMYDATA* db = MYDATA)
{
    QList<QPair<QString, SqlArgs>> rows;
    for (int i = from; i < from + count; ++i)
        rows.append({QStringLiteral("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (?,?,?,?)"),
                     {i, QString::number(i % 10000), QString(28, QLatin1Char('x')), i % 100}});
    // When another connection is passed, the rows go through that connection, and so into any
    // transaction it has open.
    return db->ExecBatch(rows);
}
// Files of a folder that are not the given ones (leftovers of a failed step).
QStringList strayFiles(const QString& folder)
{
    // Both patterns are needed: one matches dot-prefixed names and one matches plain names.
    // QDir::Hidden makes the dot-prefixed files show up at all.
    return QDir(folder).entryList(QStringList{QStringLiteral(".*.tmp"), QStringLiteral("*.tmp")},
                                  QDir::Files | QDir::Hidden);
}
// Runs SQLite's integrity_check on a file through a separate connection named "chk" and returns
// the first result row. That row is "ok" for a sound file. The result is empty when the file
// cannot be opened or queried.
QString integrity(const QString& file)
{
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("chk"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                result = q.value(0).toString();
        }
    }
    // Removing the "chk" connection lets a later call add it again under the same name.
    QSqlDatabase::removeDatabase(QStringLiteral("chk"));
    return result;
}
} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    // Path of this test's live SQLite file, recorded in init. reconnect() reopens this file, and
    // the size checks measure it.
    QString m_file;
    // Counts every call of the reconnect callback, including calls that fail on purpose.
    int m_reconnects = 0;
    // Number of upcoming reconnect calls that return false without opening anything.
    int m_failReconnects = 0;

    // Builds the callback that CompactSqlite, RestoreSqlite and TF_DATABASE receive. Each call
    // bumps m_reconnects. While m_failReconnects is above zero, a call decrements it and fails.
    // Otherwise the call reopens MYDATA on m_file. With m_failReconnects set to 1, the first call
    // fails and the second one opens.
    Reconnect reconnect()
    {
        return [this] {
            ++m_reconnects;
            if (m_failReconnects > 0) {
                --m_failReconnects;
                return false;
            }
            return MYDATA->OpenSqlite(m_file);
        };
    }
    bool sqliteOnly() { return !m_db->isPostgres(); }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // Test modes are switched on once for the whole run, before any window is built. Later
        // checks read MsgBox::lastText.
        MsgBox::setTestMode(true);
        FileDialog::setTestMode(true);
    }
    void init()
    {
        // Each test gets a fresh TestDb, and the test fails here with the TestDb's error text if
        // the database did not open.
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_file = MYDATA->SQLDATA().databaseName();
        // Counters and the record of shown messages are reset, so values from an earlier test do
        // not leak into this test's checks.
        m_reconnects = m_failReconnects = 0;
        MsgBox::clearShown();
    }
    void cleanup() { m_db.reset(); }

    // The rows pin the unit boundaries. 1023 stays in bytes. 0xFFFFF (1048575) is still shown as
    // 1024K, because only a full 1048576 becomes 1M. 1234567/1048576 ≈ 1.177 is expected as 1.18M.
    // 1536 is expected as 1.5K, without a trailing zero.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0B";
        QTest::newRow("1023") << qint64(1023) << "1023B";
        QTest::newRow("1024") << qint64(1024) << "1K";
        QTest::newRow("1536") << qint64(1536) << "1.5K";
        QTest::newRow("0xFFFFF") << qint64(0xFFFFF) << "1024K";
        QTest::newRow("1M") << qint64(1048576) << "1M";
        QTest::newRow("rounded") << qint64(1234567) << "1.18M";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QTEST(SizeText(bytes), "text");
    }

    void checks()
    {
        // A freshly created database must yield no findings. On failure, the message lists them
        // one per line.
        QVERIFY2(CheckDatabase(MYDATA).isEmpty(), qPrintable(CheckDatabase(MYDATA).join('\n')));
        // Two damaged states are made: the Admin user is removed and a second SysPara row is
        // added. The test expects exactly two findings, one of them naming Admin.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM USERS WHERE USERNAME='Admin'")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO SysPara (HOTELID) VALUES (1)")));
        const QStringList p = CheckDatabase(MYDATA);
        QCOMPARE(p.size(), 2);
        QVERIFY(p.join(' ').contains(QStringLiteral("Admin")));
    }

    void listing()
    {
        QList<DatabaseEntry> list;
        // A TestDb holds one database, so ListDatabases must report exactly one entry with a
        // nonzero size.
        QVERIFY(ListDatabases(MYDATA, &list));
        QCOMPARE(list.size(), 1);
        QVERIFY(list[0].size > 0);
        TF_DATABASE w;
        QCOMPARE(w.SB_STATUS->text(), QStringLiteral("浏览记录/记录总数：1/1"));
        // Row 3 of the properties tree must show the same size text SizeText gives for the listed
        // entry. Row 2's label differs between the server and the file back end.
        QCOMPARE(w.LV_PROPERTIES->topLevelItem(3)->text(1), SizeText(list[0].size));
        QCOMPARE(w.LV_PROPERTIES->topLevelItem(2)->text(0),
                 m_db->isPostgres() ? QStringLiteral("服务器") : QStringLiteral("文件位置"));
        // A QueryCloseChild message with result preset to 0 is delivered synchronously through
        // sendEvent. The window must set result to 1.
        WindowMessage q(Msg::QueryCloseChild);
        q.result = 0;
        QCoreApplication::sendEvent(&w, &q);
        QCOMPARE(q.result, 1);
        if (m_db->isPostgres()) {
            w.B_MAINTAINClick(); // a plain vacuum
            QCOMPARE(MsgBox::lastText(), QStringLiteral("OK !"));
        }
    }

    void backupWhileAnotherWrites()
    {
        if (!sqliteOnly())
            QSKIP("embedded database");
        // The backup runs while 500 committed rows are on the main connection and 200 more sit in
        // another connection's open transaction.
        QVERIFY(addFloors(1, 500));
        auto other = m_db->openAnother(QStringLiteral("other"));
        QVERIFY(other->BeginTrans());
        QVERIFY(addFloors(1000, 200, other.get()));
        const QString folder = BackupFolder();
        // A fixed timestamp gives a predictable file name, which the next line checks together
        // with the backup subfolder.
        const QString target =
            folder + QLatin1Char('/') + BackupFileName(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        QVERIFY(target.endsWith(QStringLiteral("backup/LockData-20260501-090000.db")));
        // The backup is taken before the other connection commits. Its count of 500 below, against
        // 700 afterwards, shows which snapshot was copied.
        const MaintResult r = BackupSqlite(MYDATA, target);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(other->CommitTrans());
        QCOMPARE(integrity(target), QStringLiteral("ok"));
        // The backup file must be readable by its owner and carry no read or write bits for group
        // or others.
        const QFile::Permissions perms = QFile::permissions(target);
        QVERIFY(perms & QFile::ReadOwner);
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
        // A successful backup must leave no temporary files in the backup folder.
        QVERIFY(strayFiles(folder).isEmpty());
        auto copy = TestDb::openLocator(QStringLiteral("sqlite:") + target, QStringLiteral("copy"));
        QVERIFY(copy);
        QCOMPARE(floors(copy.get()), 500); // the uncommitted rows are not in it
        copy.reset();

        // Never onto the live file; a folder that cannot be written leaves nothing behind.
        QVERIFY(!BackupSqlite(MYDATA, m_file).ok);
        // The path points into a folder that does not exist, so the backup must fail.
        QVERIFY(!BackupSqlite(MYDATA, m_db->home() + QStringLiteral("/no/such/dir/x.db")).ok);
        // 700 is the 500 own rows plus the other connection's committed 200. The two refused
        // backups left the live data as it was.
        QCOMPARE(floors(), 700);
    }

    void compaction()
    {
        if (!sqliteOnly())
            QSKIP("embedded database");
        // After 3000 inserts, all but ids 1 to 100 are deleted, which leaves free pages. The
        // TRUNCATE checkpoint moves the WAL contents into the main file, so before measures a file
        // that still holds those pages.
        QVERIFY(addFloors(1, 3000));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM Floor WHERE FLOORID>100")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        const qint64 before = QFileInfo(m_file).size();

        // Refused while another connection has the file; our connection comes back.
        {
            // While a second connection has the file open, compaction must fail, MYDATA must be
            // open again afterwards, and the other connection must still read its 100 rows.
            auto other = m_db->openAnother(QStringLiteral("other"));
            const MaintResult r = CompactSqlite(MYDATA, reconnect());
            QVERIFY(!r.ok);
            QVERIFY(MYDATA->IsOpen());
            QCOMPARE(floors(other.get()), 100);
        }
        // The other connection closed at the end of the scope. An unchanged size shows the refused
        // compaction did not replace the file.
        QCOMPARE(QFileInfo(m_file).size(), before);

        // Reconnecting to the new file fails: the old one goes back.
        m_failReconnects = 1;
        MaintResult r = CompactSqlite(MYDATA, reconnect());
        QVERIFY(!r.ok);
        QVERIFY(MYDATA->IsOpen());
        QCOMPARE(floors(), 100);
        QCOMPARE(QFileInfo(m_file).size(), before);

        // The failure counter is now 0, so reconnect succeeds. The file must shrink, keep its 100
        // rows, pass the checks and leave no temporary files beside it.
        r = CompactSqlite(MYDATA, reconnect());
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFileInfo(m_file).size() < before);
        QCOMPARE(floors(), 100);
        QVERIFY(CheckDatabase(MYDATA).isEmpty());
        QVERIFY(strayFiles(QFileInfo(m_file).absolutePath()).isEmpty());
    }

    void compactionWindowRefusesWithOthersOpen()
    {
        if (!sqliteOnly())
            QSKIP("embedded database");
        // The area holds the database window plus an unrelated widget. Maintenance must refuse
        // with the expected message before it ever calls reconnect, so the count stays 0.
        QMdiArea area;
        auto* w = new TF_DATABASE;
        w->setReconnect(reconnect());
        area.addSubWindow(w)->show();
        area.addSubWindow(new QWidget)->show();
        w->B_MAINTAINClick();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("维护当前数据库需关闭其它窗口！"));
        QCOMPARE(m_reconnects, 0);
        QVERIFY(MYDATA->IsOpen());
    }

    void restore()
    {
        if (!sqliteOnly())
            QSKIP("embedded database");
        QVERIFY(addFloors(1, 10));
        // The backup holds 10 rows. Adding 5 afterwards gives the live file 15, so the counts tell
        // which data is live after a restore.
        const QString backup = BackupFolder() + QStringLiteral("/b1.db");
        QVERIFY(BackupSqlite(MYDATA, backup).ok);
        QVERIFY(addFloors(100, 5));

        // Bad candidates: no database, truncated, the live file, a newer version.
        const QString junk = m_db->home() + QStringLiteral("/junk.db");
        // A plain text file with no database header.
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, just text");
        f.close();
        QVERIFY(!PrepareRestore(MYDATA, junk).error.isEmpty());
        const QString cut = m_db->home() + QStringLiteral("/cut.db");
        // A copy of the backup cut to half its size.
        QFile::copy(backup, cut);
        QFile::resize(cut, QFileInfo(backup).size() / 2);
        QVERIFY(!PrepareRestore(MYDATA, cut).error.isEmpty());
        // The live file itself is refused as a candidate.
        QVERIFY(!PrepareRestore(MYDATA, m_file).error.isEmpty());
        const QString newer = m_db->home() + QStringLiteral("/newer.db");
        // A copy whose Version row is set one above CurrentVersion. The error text must name that
        // version number.
        QFile::copy(backup, newer);
        {
            // The inner scope closes connection n before PrepareRestore reads the file.
            auto n = TestDb::openLocator(QStringLiteral("sqlite:") + newer, QStringLiteral("newer"));
            QVERIFY(n->ExecSql(QStringLiteral("UPDATE Version SET DBVER=?"), {Schema::CurrentVersion + 1}));
        }
        QVERIFY(PrepareRestore(MYDATA, newer).error.contains(QString::number(Schema::CurrentVersion + 1)));
        // Rejected candidates leave no temporary files next to the live file, and the live data
        // keeps its 15 rows.
        QVERIFY(strayFiles(QFileInfo(m_file).absolutePath()).isEmpty());
        QCOMPARE(floors(), 15);

        // The round trip: the live data goes to backup/, the backup's data is live.
        const RestoreCandidate c = PrepareRestore(MYDATA, backup);
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // RestoreSqlite takes the checked candidate and the reconnect callback. Afterwards live
        // data has the backup's 10 rows. r.file names the kept copy of the previous data, which
        // must start with the before-restore prefix and still hold 15 rows.
        const MaintResult r = RestoreSqlite(MYDATA, c, reconnect());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(floors(), 10);
        QVERIFY(QFileInfo(r.file).fileName().startsWith(QStringLiteral("LockData-before-restore-")));
        auto kept = TestDb::openLocator(QStringLiteral("sqlite:") + r.file, QStringLiteral("kept"));
        QCOMPARE(floors(kept.get()), 15);
    }

    // The server database through pg_dump and pg_restore: a dump is checked before it is
    // renamed into place, a restore replaces the tables in one go, junk is refused.
    void serverDumpRoundTrip()
    {
        if (sqliteOnly())
            QSKIP("server database");
        QVERIFY(addFloors(1, 10));
        const QString dump = BackupFolder() + QStringLiteral("/s1.dump");
        const MaintResult b = BackupPostgres(MYDATA, dump);
        QVERIFY2(b.ok, qPrintable(b.error));
        // The dump must not be readable by group or others, and no ".part" file may remain next to
        // it.
        QCOMPARE(QFile::permissions(dump) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(!QFile::exists(dump + QStringLiteral(".part")));
        QVERIFY(addFloors(100, 5));
        // The dump is inspected after 5 more rows were added. Its stored schema version and hotel
        // id must match the live database.
        const PgArchive a = InspectPgArchive(MYDATA, dump);
        QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
        QCOMPARE(a.version, Schema::CurrentVersion);
        QCOMPARE(a.hotelId, MYDATA->Scalar(QStringLiteral("SELECT HOTELID FROM SysPara")).toLongLong());

        const QString junk = m_db->home() + QStringLiteral("/junk.dump");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text starts with PGDMP but is no archive. Both the inspection and the restore must
        // refuse it.
        f.write("PGDMP but not really");
        f.close();
        QVERIFY(!InspectPgArchive(MYDATA, junk).error.isEmpty());
        QVERIFY(!RestorePostgres(MYDATA, junk).ok);
        QCOMPARE(floors(), 15); // a failed restore changes nothing

        // A successful restore brings the row count back to the dump's 10 and keeps exactly one
        // Admin user.
        const MaintResult r = RestorePostgres(MYDATA, dump);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(floors(), 10);
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE USERNAME='Admin'")).toInt(),
                 1);
    }

    // "取消" in the wait box stops a server backup: no file, not even a part of one.
    void serverBackupCancelled()
    {
        // A cancellable wait shows its cancel button. Clicking it sets the request flag, and
        // HideWait clears the flag again, so the next wait starts without a pending cancel.
        ShowCancellableWait(QStringLiteral("..."));
        QVERIFY(WaitWindow()->cancelButton()->isVisible());
        QVERIFY(!WaitCancelRequested());
        WaitWindow()->cancelButton()->click();
        QVERIFY(WaitCancelRequested());
        HideWait();
        QVERIFY(!WaitCancelRequested());
        ShowWait(QStringLiteral("..."));
        QVERIFY(!WaitWindow()->cancelButton()->isVisible()); // plain waits offer no way out
        HideWait();
        if (sqliteOnly())
            return;
        const QString dump = BackupFolder() + QStringLiteral("/s3.dump");
        // The cancel callback always answers true, so the backup stops with the expected message
        // and leaves neither the dump nor its ".part" file.
        const MaintResult b = BackupPostgres(MYDATA, dump, [] { return true; });
        QVERIFY(!b.ok);
        QCOMPARE(b.error, QStringLiteral("备份已取消。"));
        QVERIFY(!QFile::exists(dump));
        QVERIFY(!QFile::exists(dump + QStringLiteral(".part")));
    }

    void serverToolsMissingAreExplained()
    {
        if (sqliteOnly())
            QSKIP("server database");
        const QByteArray path = qgetenv("PATH");
        // PATH is pointed at the test's home folder so the client tools cannot be found. It is put
        // back right after the call, before any QVERIFY can return from the test early.
        qputenv("PATH", m_db->home().toUtf8());
        const MaintResult b = BackupPostgres(MYDATA, BackupFolder() + QStringLiteral("/s2.dump"));
        qputenv("PATH", path);
        QVERIFY(!b.ok);
        // The error must name the client package and show the pg_dump command line.
        QVERIFY2(b.error.contains(QStringLiteral("postgresql-client")) &&
                     b.error.contains(QStringLiteral("pg_dump -Fc -h ")),
                 qPrintable(b.error));
        QVERIFY(!QFile::exists(BackupFolder() + QStringLiteral("/s2.dump")));
    }
};

QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
