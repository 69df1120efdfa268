#pragma once
#include "data/Schema.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TMYDATA;

// A fresh database for one test, on the back end the test run asks for
// (LOCKDESK_TEST_BACKEND=sqlite|pg; PostgreSQL at LOCKDESK_TEST_PG=host:port, which
// `make test` provides). It becomes MYDATA for the test's lifetime, with a temporary
// home folder, and is dropped afterwards. New password hashes take few rounds from then on
// (SetPasswordIterations): they cost the same in every test, and test_login checks the default.
class TestDb
{
public:
    // An older version builds the tables as they stood then (no default rows).
    explicit TestDb(int schemaVersion = Schema::CurrentVersion, bool defaultRows = true);
    ~TestDb();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    bool isPostgres() const { return m_pg; }
    TMYDATA* db() const { return m_db.get(); }
    QString home() const { return m_home.path(); }

    // Another connection to the same database (for tests of several stations).
    std::unique_ptr<TMYDATA> openAnother(const QString& connectionName) const;
    // How a separate process reaches this database: "sqlite:<file>" or "pg:<server>/<database>".
    QString locator() const;
    // Opens a database from a locator (used by helper processes in tests).
    static std::unique_ptr<TMYDATA> openLocator(const QString& locator, const QString& connectionName);

    static bool wantPostgres();
    static QString pgServer();

private:
    QTemporaryDir m_home;
    std::unique_ptr<TMYDATA> m_db;
    bool m_ok = false;
    bool m_pg = false;
    QString m_dbName;
    QString m_error;
};

// Puts the message boxes into test mode and clears recorded feedback; call in initTestCase.
void InitTestSupport();
