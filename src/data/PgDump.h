#pragma once
#include "data/Maintenance.h"

#include <functional>

class TMYDATA;

// Backup and restore of the server database with PostgreSQL's own tools (pg_dump's custom
// format), run as the login role of the connection. The password goes to the tools through
// their environment, never on a command line. Nothing here shows anything.

// The tools of PATH, no older than the server. When one is missing or too old, *why names
// the package and gives the exact commands for the server's administrator.
struct PgTools
{
    QString dump, restore;
    QString why; // empty when both were found
};
PgTools FindPgTools(TMYDATA* db);

// Dumps the database to target: first under a temporary name, listed back by pg_restore to
// check it holds our tables, then renamed; owner-only. `cancelled` is asked while the dump
// runs (the window stays live); a cancel or failure leaves no file behind.
MaintResult BackupPostgres(TMYDATA* db, const QString& target, const std::function<bool()>& cancelled = {});

// What a dump holds, read without touching the database.
struct PgArchive
{
    int version = 0;
    qint64 hotelId = 0;
    QString error; // empty when it may be restored
};
PgArchive InspectPgArchive(TMYDATA* db, const QString& archive);

// Replaces our tables by those of the dump in one transaction (nothing changes when any
// step fails). Refused while other connections use the database.
MaintResult RestorePostgres(TMYDATA* db, const QString& archive);
