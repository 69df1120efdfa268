// Preparing a PostgreSQL server: role, database, creation script, and clean-up when the
// script fails.
#include "TestDb.h"
#include "data/Database.h"
#include "data/PgSetup.h"
#include "data/Schema.h"

#include <QtTest>

class TestPgSetup : public QObject
{
    Q_OBJECT
    PgSetup::Admin m_admin;
    // The database name carries the process id, so separate test runs use different names.
    QString m_name;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // Skipping in initTestCase skips every test of this class.
        if (TestDb::pgServer().isEmpty())
            QSKIP("no PostgreSQL server for tests (run the suite with `make test`)");
        // The admin account is the postgres role on the test server, with an empty third field.
        m_admin = {TestDb::pgServer(), QStringLiteral("postgres"), QString()};
        m_name = QStringLiteral("ld_wizard_%1").arg(QCoreApplication::applicationPid());
    }

    void scriptCounting()
    {
        // A line whose trimmed text is GO counts in any case, so "a\nGO\nb\n go \nc" gives 2 and
        // text without such a line gives 0. QuoteLiteral doubles embedded single quotes and wraps
        // the text in quotes.
        QCOMPARE(PgSetup::CountGoLines("a\nGO\nb\n go \nc"), 2);
        QCOMPARE(PgSetup::CountGoLines("SELECT 1"), 0);
        QCOMPARE(PgSetup::QuoteLiteral("it's"), QString("'it''s'"));
        QVERIFY(PgSetup::CountGoLines(Schema::InitSqlText()) > 50);
    }

    void createsRoleDatabaseAndTables()
    {
        TMYDATA admin(QStringLiteral("ADMIN"));
        QVERIFY(PgSetup::ConnectAdmin(admin, m_admin));
        QVERIFY(PgSetup::EnsureLoginRole(admin));
        QVERIFY(PgSetup::EnsureLoginRole(admin)); // twice is fine
        QCOMPARE(PgSetup::DatabaseExists(admin, m_name), 0);
        // The progress callback receives steps done and the total. Its last call must report them
        // equal.
        int last = 0, total = 0;
        QString error;
        QVERIFY2(PgSetup::RunInitScript(
                     admin, m_admin, m_name, false, false, Schema::InitSqlText(),
                     [&](int d, int t) {
                         last = d;
                         total = t;
                     },
                     &error),
                 qPrintable(error));
        QCOMPARE(last, total);
        QCOMPARE(PgSetup::DatabaseExists(admin, m_name), 1);
        // The program's role owns the tables and can use them.
        TMYDATA app(QStringLiteral("APP"));
        // Connects as the program's login role, not as the admin, to show that role can read and
        // write the new tables.
        QVERIFY(app.OpenPostgres(m_admin.server, m_name, QStringLiteral("LockUser"), QStringLiteral("9273")));
        QCOMPARE(app.Scalar("SELECT DBVER FROM Version").toInt(), Schema::CurrentVersion);
        QVERIFY(app.ExecSql("INSERT INTO USERS (USERNAME,USERPRIV,USERFLAG) VALUES ('x',0,0)"));
        // The row is inserted as 'x' and looked up as 'X', and the test expects it found.
        QCOMPARE(app.Scalar("SELECT COUNT(*) FROM USERS WHERE USERNAME='X'").toInt(), 1);
        QCOMPARE(app.Scalar("SELECT rolsuper FROM pg_roles WHERE rolname='LockUser'").toBool(), false);
        app.Close();
        // WITH (FORCE) drops the database even if connections to it remain.
        QVERIFY(admin.ExecSql(QString("DROP DATABASE %1 WITH (FORCE)").arg(m_name)));
    }

    void failedScriptDropsTheDatabaseItCreated()
    {
        TMYDATA admin(QStringLiteral("ADMIN2"));
        QVERIFY(PgSetup::ConnectAdmin(admin, m_admin));
        QVERIFY(PgSetup::EnsureLoginRole(admin));
        // The first chunk succeeds and the second uses an unknown type. The database the call
        // created must be dropped, and the error text must carry the failure prefix.
        const QString bad = "CREATE TABLE A (X INTEGER)\nGO\nCREATE TABLE B (Y NOSUCHTYPE)\nGO\n";
        QString error;
        QVERIFY(!PgSetup::RunInitScript(admin, m_admin, m_name, false, false, bad, {}, &error));
        QVERIFY(error.startsWith(QString::fromUtf8("处理失败！")));
        QCOMPARE(PgSetup::DatabaseExists(admin, m_name), 0);
        // A script without any GO line does nothing at all.
        QVERIFY(!PgSetup::RunInitScript(admin, m_admin, m_name, false, false, "CREATE TABLE A (X INTEGER)",
                                        {}, &error));
        // Without a GO line nothing runs, so the database still does not exist.
        QCOMPARE(PgSetup::DatabaseExists(admin, m_name), 0);
    }
};

QTEST_GUILESS_MAIN(TestPgSetup)
#include "test_pgsetup.moc"
