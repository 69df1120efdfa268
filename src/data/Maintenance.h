#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TMYDATA;

// Database maintenance: what the maintenance window lists, and backup, compaction, check
// and restore of the embedded database. Nothing here shows anything; failures come back
// as texts the window puts into its message.

// "1K", "1024K", "1M": bytes below 1024 with "B", above 0xFFFFF in mebibytes with "M",
// otherwise kibibytes with "K"; rounded to two decimals, shortest form.
QString SizeText(qint64 bytes);

// One listed database.
struct DatabaseEntry
{
    qint64 id = 0;
    QString name;
    QString location; // embedded: the folder; server: "host:port"
    qint64 size = -1; // bytes; -1 when unreadable
};
// The database this station works on (one entry). False when it could not be read.
bool ListDatabases(TMYDATA* db, QList<DatabaseEntry>* entries);

// backup/ in the home folder, created readable by its owner only. Empty when it cannot be made.
QString BackupFolder();
// "LockData-yyyyMMdd-HHmmss.db" (or ".dump") at the given time.
QString BackupFileName(const QDateTime& at, const QString& suffix = QStringLiteral("db"));

struct MaintResult
{
    bool ok = false;
    QString error; // why not, for the operator
    QString file;  // the file written (backup) or kept (restore)
};

// Writes a consistent copy of the open embedded database (other connections may go on
// writing) to target: first under a temporary name, checked, then renamed; owner-only.
MaintResult BackupSqlite(TMYDATA* db, const QString& target);

// How compaction and restore get the program's connection back after the file was
// replaced (ConnectDatabase in the program; tests inject failures).
using Reconnect = std::function<bool()>;

// Compacts the embedded database in place: refused while another connection holds the
// file; the compacted copy is checked before it replaces the file; when reconnecting fails
// the old file goes back and the connection is opened on it again.
MaintResult CompactSqlite(TMYDATA* db, const Reconnect& reconnect);

// Problems found (empty when the database is sound): the engine's own checks on the embedded
// file, then ours: a known version, exactly one SysPara row, the user "Admin".
QStringList CheckDatabase(TMYDATA* db);

// What a restore candidate holds, after it was read into a temporary copy.
struct RestoreCandidate
{
    QString copy; // temporary copy beside the live database (removed on failure)
    int version = 0;
    qint64 hotelId = 0;
    QString error; // empty when it may be restored
};
// Reads the chosen file as a database into a temporary copy and checks it: not the live
// file, sound, our tables, a version this program knows, one SysPara row, "Admin".
RestoreCandidate PrepareRestore(TMYDATA* db, const QString& source);
// Puts the checked copy in place of the live database; the current file is kept as
// backup/LockData-before-restore-<stamp>.db (MaintResult::file).
MaintResult RestoreSqlite(TMYDATA* db, const RestoreCandidate& candidate, const Reconnect& reconnect);
// Removes a prepared copy that is not going to be restored.
void DiscardRestore(const RestoreCandidate& candidate);

// While maintenance replaces the database file, the automatic erase waits.
bool MaintenanceRunning();
