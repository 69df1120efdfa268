#pragma once
#include <QString>
#include <functional>

class TMYDATA;

// Preparing a PostgreSQL server for the program: the login role the stations use, the
// database and its tables. Used by the connection wizard; an administrator account of the
// server does this work once.
namespace PgSetup {
struct Admin
{
    QString server; // host or host:port
    QString user;   // an administrator of the server (usually postgres)
    QString password;
};

// Connects `conn` to the server's maintenance database as the administrator.
bool ConnectAdmin(TMYDATA& conn, const Admin& admin);
// 1 exists, 0 does not, -1 the query failed.
int DatabaseExists(TMYDATA& conn, const QString& database);
// Creates the login role LockUser (an ordinary role) when missing and sets its password
// from the settings. False after any failure.
bool EnsureLoginRole(TMYDATA& conn);

// Runs the creation script (batches separated by GO lines; lines starting with "/*" are
// skipped; nothing after the last GO runs). When the database does not exist, or
// `recreate` is set, it is (re)created owned by LockUser; a database this call created is
// dropped again when the script fails. `progress(done, total)` is called per batch.
// On failure `error` holds the system's message.
bool RunInitScript(TMYDATA& adminConn, const Admin& admin, const QString& database, bool exists,
                   bool recreate, const QString& script, const std::function<void(int, int)>& progress,
                   QString* error);
int CountGoLines(const QString& script);
QString QuoteLiteral(const QString& text); // 'text' with quotes doubled (for DDL that cannot bind)
} // namespace PgSetup
