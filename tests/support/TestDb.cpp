/*
 * Builds a throwaway database for one test on SQLite or PostgreSQL, chosen by
 * LOCKDESK_TEST_BACKEND, and installs it as the global MYDATA. The constructor lowers the password
 * work factor, points the home folder at a temporary directory, opens the connection, creates the
 * schema and, for the current schema only, the default rows. Any failing step returns early and
 * leaves ok() false with the reason in error(). For PostgreSQL a short-lived admin connection
 * creates a uniquely named database, and the destructor drops it again. locator() and
 * openLocator() let a second connection or another process reach the same database.
 */
#include "TestDb.h"

#include "common/Clock.h"
#include "common/Feedback.h"
#include "common/HomeFolder.h"
#include "data/Database.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "data/Password.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {
// Shared by connection names and database names so no two in the process are the same; atomic so
// increments from several threads never hand out one number twice.
std::atomic<int> g_counter{0};
constexpr int TestPasswordIterations = 100;

// Runs one statement as user postgres against the server's postgres database, on a connection of
// its own that is removed before returning. Returns whether the statement succeeded and, when
// error is given, stores the driver's message there.
bool adminExec(const QString& sql, QString* error)
{
    const QString name = QStringLiteral("ld_test_admin_%1").arg(g_counter++);
    bool ok = false;
    {
        // The handle lives only inside this block so it is destroyed before removeDatabase, which
        // would otherwise find the connection still in use.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        QString host = TestDb::pgServer();
        // The server is given as host:port and is split at the last colon, so "localhost:5432"
        // gives host "localhost" and port 5432.
        const int colon = host.lastIndexOf(QLatin1Char(':'));
        admin.setHostName(host.left(colon));
        admin.setPort(host.mid(colon + 1).toInt());
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QStringLiteral("postgres"));
        if (admin.open()) {
            QSqlQuery q(admin);
            ok = q.exec(sql);
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = admin.lastError().text();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
// A test database lives as long as its test: the connection does not wait for the disk after
// each commit (a few thousand waits per test program on a busy disk). What a crashed process
// leaves behind stays whole all the same; only a crash of the machine could lose a commit.
void skipDiskSync(TMYDATA* db)
{
    db->ExecSql(QStringLiteral("PRAGMA synchronous=OFF"));
}
} // namespace

void InitTestSupport()
{
    Feedback::clearRecorded();
    Clock::reset();
}

bool TestDb::wantPostgres()
{
    // Any other value, including an unset variable, selects SQLite.
    return qEnvironmentVariable("LOCKDESK_TEST_BACKEND") == QLatin1String("pg");
}
QString TestDb::pgServer()
{
    return qEnvironmentVariable("LOCKDESK_TEST_PG");
}

TestDb::TestDb(int schemaVersion, bool defaultRows)
{
    // Passwords hashed for tests (the default users of every new database among them) take
    // a hundred rounds instead of the program's most of a second; test_login checks the default.
    SetPasswordIterations(TestPasswordIterations);
    m_pg = wantPostgres();
    // The SQLite file and anything else the code writes to the home folder go into the temporary
    // directory and vanish with it.
    HomeFolder::set(m_home.path());
    LocalSettings::SetDatabaseKind(m_pg ? 2 : 1);
    // The connection name draws from the shared counter, so several TestDb objects and extra
    // connections never share one name.
    m_db = std::make_unique<TMYDATA>(QStringLiteral("SQLDATA_TEST_%1").arg(g_counter++));
    // Set before the schema and the default rows are built, so code that reaches the database
    // through the global works on this one.
    MYDATA = m_db.get();
    if (m_pg) {
        if (pgServer().isEmpty()) {
            m_error = QStringLiteral("LOCKDESK_TEST_PG is not set (run the suite with `make test`)");
            return;
        }
        // The process id plus the counter, for example ld_test_4711_3, keeps databases from
        // parallel test programs on one server apart.
        m_dbName = QStringLiteral("ld_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_counter++);
        if (!adminExec(QStringLiteral("CREATE DATABASE %1").arg(m_dbName), &m_error))
            return;
        if (!m_db->OpenPostgres(pgServer(), m_dbName, QStringLiteral("postgres"), QString())) {
            m_error = m_db->LastProviderError();
            return;
        }
    } else {
        if (!m_db->OpenSqlite(m_home.filePath(QStringLiteral("LockData.db")), false)) {
            m_error = m_db->LastProviderError();
            return;
        }
        skipDiskSync(m_db.get());
    }
    if (!Schema::CreateAll(m_db.get(), schemaVersion)) {
        m_error = QStringLiteral("schema: ") + m_db->LastProviderError();
        return;
    }
    // Older schema versions get only their tables; SysPara is loaded into QPARA before the default
    // rows are ensured.
    if (defaultRows && schemaVersion >= Schema::CurrentVersion) {
        m_db->OpenQuery(m_db->QPARA, QStringLiteral("SELECT * FROM SysPara"));
        if (!EnsureDefaultRows()) {
            m_error = QStringLiteral("default rows: ") + m_db->LastProviderError();
            return;
        }
    }
    // Reached only when every step succeeded; each early return leaves m_ok false and m_error set.
    m_ok = true;
}

TestDb::~TestDb()
{
    // Clears the global only if it still points here, so a TestDb installed later keeps its
    // database.
    if (MYDATA == m_db.get())
        MYDATA = nullptr;
    // The connection is closed before the drop; FORCE also ends other sessions, such as those
    // opened with openAnother, that still hold the database.
    m_db.reset();
    if (m_pg && !m_dbName.isEmpty())
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_dbName), nullptr);
    LocalSettings::SetDatabaseKind(0);
}

QString TestDb::locator() const
{
    return m_pg ? QStringLiteral("pg:%1/%2").arg(pgServer(), m_dbName)
                : QStringLiteral("sqlite:%1").arg(m_home.filePath(QStringLiteral("LockData.db")));
}

std::unique_ptr<TMYDATA> TestDb::openLocator(const QString& locator, const QString& connectionName)
{
    auto db = std::make_unique<TMYDATA>(connectionName);
    bool ok;
    // Parses the form locator() builds: after "pg:", the text up to the first slash is the server
    // and the rest is the database name.
    if (locator.startsWith(QLatin1String("pg:"))) {
        const QString rest = locator.mid(3);
        const int slash = rest.indexOf(QLatin1Char('/'));
        ok = db->OpenPostgres(rest.left(slash), rest.mid(slash + 1), QStringLiteral("postgres"), QString());
    } else {
        // mid(7) strips "sqlite:"; any locator not starting with "pg:" is treated as a SQLite file
        // path.
        ok = db->OpenSqlite(locator.mid(7), true);
        if (ok)
            skipDiskSync(db.get());
    }
    // On failure the connection object is discarded and null is returned, with no error text
    // passed back.
    if (!ok)
        return nullptr;
    return db;
}

std::unique_ptr<TMYDATA> TestDb::openAnother(const QString& connectionName) const
{
    return openLocator(locator(), connectionName);
}
