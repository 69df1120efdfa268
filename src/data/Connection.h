#pragma once
#include <QString>
#include <functional>

// Opens the application database at start-up: the embedded file in the home folder, or
// the PostgreSQL server named in SQL.ini (running the connection wizard when none is).
// Then upgrades the schema, opens SysPara and ensures the default rows. Every failure
// tells the operator (through Feedback) and returns false; nothing is left half-written.
bool ConnectDatabase();

// Window-layer hooks used by ConnectDatabase.
struct ConnectHooks
{
    // Asked before a new, empty hotel database is created in a home folder that already
    // holds the program's other files. Default: yes.
    std::function<bool(const QString& question)> confirm;
    // Runs the connection wizard (PostgreSQL without a configured server). Returns false
    // when cancelled. Default: cancelled.
    std::function<bool()> wizard;
};
void SetConnectHooks(const ConnectHooks& hooks);

// After the connection: upgrades the schema, opens SysPara and ensures the default rows,
// one station at a time (ConnectDatabase calls it; helper processes of tests too).
bool PrepareOpenedDatabase();

// The lock file beside an embedded database that start-up work takes.
QString StartLockFile(const QString& file);

// Creates a new embedded database file with the whole catalogue, the version stamp and
// the default rows, atomically (a temporary file of its own renamed into place, never over
// an existing file). Used by
// ConnectDatabase and tests.
bool CreateSqliteDatabase(const QString& file, QString* error);
