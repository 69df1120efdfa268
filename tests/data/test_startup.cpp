// Opening the application database at start-up, and every way it can fail without
// changing or losing a file.
#include "TestDb.h"
#include "common/Feedback.h"
#include "common/HomeFolder.h"
#include "data/Connection.h"
#include "data/Database.h"
#include "data/LocalSettings.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray digest(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

int mode(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir* m_home = nullptr;
    TMYDATA* m_db = nullptr;
    int m_asked = 0;
    bool m_answer = true;
    int m_wizardRuns = 0;

private slots:
    void initTestCase() { InitTestSupport(); }

    void init()
    {
        m_home = new QTemporaryDir;
        HomeFolder::set(m_home->path());
        LocalSettings::SetDatabaseKind(1);
        m_db = new TMYDATA(QStringLiteral("STARTUP"));
        m_db->SetBusyTimeout(200);
        MYDATA = m_db;
        Feedback::clearRecorded();
        m_asked = 0;
        m_wizardRuns = 0;
        ConnectHooks hooks;
        hooks.confirm = [this](const QString&) {
            ++m_asked;
            return m_answer;
        };
        hooks.wizard = [this] {
            ++m_wizardRuns;
            return false;
        };
        SetConnectHooks(hooks);
    }

    void cleanup()
    {
        delete m_db;
        MYDATA = nullptr;
        delete m_home;
        LocalSettings::SetDatabaseKind(0);
    }

    void newHomeFolderGetsAFullDatabase()
    {
        const QString home = m_home->filePath("fresh/home");
        HomeFolder::set(home);
        QVERIFY(ConnectDatabase());
        QCOMPARE(m_asked, 0);
        QCOMPARE(m_db->Scalar("SELECT DBVER FROM Version").toInt(), Schema::CurrentVersion);
        QCOMPARE(m_db->Scalar("SELECT COUNT(*) FROM USERS").toInt(), 2);
        QVERIFY(m_db->QPARA.isOpen());
        // Group and other read bits must both be clear, so the new database is kept private to the
        // owner from the moment it is made.
        const QFile::Permissions p = QFile::permissions(home + "/LockData.db");
        QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther)));
        // A leftover file with the .new suffix would mean a half-built database was not moved into
        // place or removed.
        QVERIFY(!QFile::exists(home + "/LockData.db.new"));
    }

    void lostDatabaseBesideOtherFilesIsNotSilentlyRecreated()
    {
        // Any other file in the home marks it as one already in use, so a missing database counts
        // as lost and the user is asked before a new one is made.
        writeFile(m_home->filePath("user.ini"), "[Logo]\nBackGround=\n");
        m_answer = false;
        QVERIFY(!ConnectDatabase());
        QCOMPARE(m_asked, 1);
        QVERIFY(!QFile::exists(m_home->filePath("LockData.db")));
        m_answer = true;
        QVERIFY(ConnectDatabase());
        QVERIFY(QFile::exists(m_home->filePath("LockData.db")));
    }

    void corruptDatabaseIsReportedAndLeftAlone()
    {
        const QString file = m_home->filePath("LockData.db");
        // 8192 bytes whose first twelve are text: long enough to look like a file with content,
        // but without the header an SQLite database starts with.
        QByteArray junk(8192, 'x');
        junk.replace(0, 12, "not a db at ");
        writeFile(file, junk);
        const QByteArray before = digest(file);
        QVERIFY(!ConnectDatabase());
        QVERIFY(Feedback::recorded().last().startsWith(QString::fromUtf8("连接数据库失败！")));
        // Byte-for-byte equality of the SHA-256 digest shows that the failed attempt neither
        // repaired nor rewrote the file; the absent -wal shows the journal mode was not switched
        // either.
        QCOMPARE(digest(file), before);
        QVERIFY(!QFile::exists(file + "-wal"));
    }

    void lockedDatabaseIsReported()
    {
        QVERIFY(ConnectDatabase());
        m_db->Close();
        const QString file = m_home->filePath("LockData.db");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "holder");
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QSqlQuery q(other);
            // DELETE mode plus an exclusive transaction with a pending write keeps the file locked
            // against every other connection until the ROLLBACK.
            QVERIFY(q.exec("PRAGMA journal_mode=DELETE"));
            QVERIFY(q.exec("BEGIN EXCLUSIVE"));
            QVERIFY(q.exec("UPDATE SysPara SET NETPORT=1"));
            Feedback::clearRecorded();
            QVERIFY(!ConnectDatabase());
            QVERIFY(Feedback::recorded().last().startsWith(QString::fromUtf8("连接数据库失败！")));
            QVERIFY(q.exec("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase("holder");
        QVERIFY(ConnectDatabase());
    }

    void readOnlyDatabaseIsReportedAndKeepsItsRights()
    {
        QVERIFY(ConnectDatabase());
        m_db->Close();
        const QString file = m_home->filePath("LockData.db");
        // 0400 leaves the owner only read rights; the test then checks that connecting did not
        // give the file write rights back.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        const QByteArray before = digest(file);
        Feedback::clearRecorded();
        QVERIFY(!ConnectDatabase());
        QVERIFY2(Feedback::recorded().last().contains(QString::fromUtf8("是只读的：无法保存修改")),
                 qPrintable(Feedback::recorded().last()));
        QCOMPARE(mode(file), 0400);
        QCOMPARE(digest(file), before);
        QVERIFY(!QFile::exists(file + "-wal"));
    }

    // Each path is opened up with chmod first; one successful connect must bring the folders to
    // 0700 and the files to 0600, card images included.
    void homeOpenToOthersIsTightened()
    {
        // A home an older version or another tool left open: card images carry keys.
        QVERIFY(ConnectDatabase());
        m_db->Close();
        const QString home = m_home->path();
        QVERIFY(QDir(home).mkpath("cards"));
        writeFile(home + "/cards/0000AB01.mfd", QByteArray(4096, '\0'));
        QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(home + "/cards").constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(home + "/cards/0000AB01.mfd").constData(), 0644), 0);
        QCOMPARE(::chmod(QFile::encodeName(home + "/LockData.db").constData(), 0664), 0);
        QVERIFY(ConnectDatabase());
        QCOMPARE(mode(home), 0700);
        QCOMPARE(mode(home + "/cards"), 0700);
        QCOMPARE(mode(home + "/cards/0000AB01.mfd"), 0600);
        QCOMPARE(mode(home + "/LockData.db"), 0600);
    }

    void damagedPagesAfterAnUncleanEndAreReported()
    {
        QVERIFY(ConnectDatabase());
        m_db->Close();
        const QString file = m_home->filePath("LockData.db");
        // The last pages get a page type no b-tree has.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Bytes 16 and 17 of an SQLite header hold the page size big-endian, and the value 1
        // stands for 65536; for example 0x10 0x00 gives 4096.
        const int pageSize = (uchar(bytes[16]) << 8 | uchar(bytes[17])) == 1
                                 ? 65536
                                 : (uchar(bytes[16]) << 8 | uchar(bytes[17]));
        // The loop starts three pages before the end, so it marks the last three pages: with 10
        // pages of 4096 bytes it writes offsets 28672, 32768 and 36864. The first byte of a
        // non-first page is its b-tree page type.
        for (int page = bytes.size() / pageSize - 3; page * pageSize < bytes.size(); ++page)
            bytes[page * pageSize] = char(0x55);
        f.seek(0);
        f.write(bytes);
        f.close();
        // An empty -wal beside the file makes the open look like a restart after a session ended
        // uncleanly.
        writeFile(file + "-wal", QByteArray()); // the log a session that died leaves
        const QByteArray before = digest(file);
        Feedback::clearRecorded();
        QVERIFY(!ConnectDatabase());
        QVERIFY2(Feedback::recorded().last().contains(QString::fromUtf8("已损坏")),
                 qPrintable(Feedback::recorded().last()));
        // The damaged file must still match its digest: the failure is reported without any
        // attempt to repair or vacuum it.
        QCOMPARE(digest(file), before);
    }

    void foreignDatabaseIsNeitherUsedNorWritten()
    {
        const QString file = m_home->filePath("LockData.db");
        {
            // A valid SQLite file with an unrelated table, so the only thing that can make
            // ConnectDatabase refuse it is its content.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
            other.setDatabaseName(file);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec("CREATE TABLE Photos (ID INTEGER, NAME TEXT)"));
            QVERIFY(q.exec("INSERT INTO Photos VALUES (1, 'x')"));
            other.close();
        }
        QSqlDatabase::removeDatabase("foreign");
        const QByteArray before = digest(file);
        Feedback::clearRecorded();
        QVERIFY(!ConnectDatabase());
        QVERIFY2(Feedback::recorded().last().contains(QString::fromUtf8("不是本程序的数据库")),
                 qPrintable(Feedback::recorded().last()));
        QCOMPARE(digest(file), before); // still in its own journal mode, nothing added
        QVERIFY(!QFile::exists(file + "-wal"));
    }

    void twoFirstStartsMakeOneDatabase()
    {
        // Two programs starting at once on an empty home: one builds the database, the other
        // waits and opens it; nobody's half-built file is renamed into place.
        const QString home = m_home->filePath("new-home");
        // A helper program next to the test binary; each instance connects to the given home and
        // prints the hotel id it finds there.
        const QString station = QCoreApplication::applicationDirPath() + "/start_station";
        QProcess a, b;
        a.start(station, {"--home", home});
        b.start(station, {"--home", home});
        // Both processes get two minutes each; a race that deadlocks shows up as a timeout here
        // rather than as a hung test.
        QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QString first = QString::fromUtf8(a.readAllStandardOutput()).trimmed();
        QVERIFY(!first.isEmpty());
        // Both runs print the same hotel id, so the second opened the database the first built
        // instead of building its own.
        QCOMPARE(QString::fromUtf8(b.readAllStandardOutput()).trimmed(), first);
        HomeFolder::set(home);
        QVERIFY(ConnectDatabase());
        QCOMPARE(m_db->Scalar("SELECT COUNT(*) FROM SysPara").toInt(), 1);
        QCOMPARE(m_db->Scalar("SELECT HOTELID FROM SysPara").toString(), first);
        const QStringList left = QDir(home).entryList({"LockData.db.*"}, QDir::Files);
        // Of all files named LockData.db.*, only the lock file the two starts coordinated through
        // may remain.
        QCOMPARE(left, QStringList{"LockData.db.lock"}); // no temporary file left behind
    }

    void homeFolderThatCannotBeCreated()
    {
        // A regular file where the home's parent folder should be, so creating the home folder
        // cannot succeed.
        writeFile(m_home->filePath("plainfile"), "x");
        HomeFolder::set(m_home->filePath("plainfile/home"));
        QVERIFY(!ConnectDatabase());
        QVERIFY(Feedback::recorded().last().startsWith(QString::fromUtf8("连接数据库失败！")));
    }

    void readOnlyHomeFolder()
    {
        // Root bypasses folder permissions, so the folder would stay writable and the expected
        // failure would not occur.
        if (geteuid() == 0)
            QSKIP("root ignores folder permissions");
        QFile::setPermissions(m_home->path(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!ConnectDatabase());
        // Write rights come back before the check and before cleanup, which must be able to delete
        // the temporary folder.
        QFile::setPermissions(m_home->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!QFile::exists(m_home->filePath("LockData.db")));
    }

    void damagedSettingsFile()
    {
        // A NUL and control bytes in the settings file make it unreadable as settings; the exact
        // message and the unchanged digest show it is reported, not overwritten.
        QByteArray bytes("[MSSQL]\nServer=");
        bytes.append('\0');
        bytes.append("\x01\x02garbage");
        writeFile(m_home->filePath("SQL.ini"), bytes);
        const QByteArray before = digest(m_home->filePath("SQL.ini"));
        QVERIFY(!ConnectDatabase());
        QCOMPARE(Feedback::recorded().last(), QString::fromUtf8("打开文件SQL.ini失败！"));
        QCOMPARE(digest(m_home->filePath("SQL.ini")), before);
        QVERIFY(!QFile::exists(m_home->filePath("LockData.db")));
    }

    void serverKindWithoutServerRunsTheWizard()
    {
        // Kind 2 needs a server; with no SQL.ini present there is none configured, so the wizard
        // hook runs, and its false return counts as a cancel.
        LocalSettings::SetDatabaseKind(2);
        QVERIFY(!ConnectDatabase());
        QCOMPARE(m_wizardRuns, 1);
        QVERIFY(Feedback::recorded().isEmpty()); // cancelled: ends silently
    }

    void unreachableServer()
    {
        LocalSettings::SetDatabaseKind(2);
        // Port 1 on the loopback address; because a server is configured, connecting is attempted
        // and the wizard is never shown.
        writeFile(m_home->filePath("SQL.ini"), "[MSSQL]\nServer=127.0.0.1:1\n");
        QVERIFY(!ConnectDatabase());
        QCOMPARE(m_wizardRuns, 0);
        QVERIFY(Feedback::recorded().last().startsWith(QString::fromUtf8("连接数据库失败！")));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
