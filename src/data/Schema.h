#pragma once
#include <QString>
#include <QStringList>

class TMYDATA;

// The catalogue of tables, written once and rendered in each back end's dialect.
namespace Schema {
constexpr int CurrentVersion = 119;

// CREATE statements (tables, then indexes) for a database as it stood at `version`
// (119 = today's). Older versions exist so the upgrade ladder can be tested.
QStringList CreateStatements(bool postgres, int version = CurrentVersion);
// The PostgreSQL creation script: batches separated by lines reading GO.
QString InitSqlText();
// Creates every table in one transaction and stamps the version. False on any failure
// (nothing is left half-created).
bool CreateAll(TMYDATA* db, int version = CurrentVersion);
// The upgrade statements that run when the stored version is below `below`.
QStringList LadderStep(bool postgres, int below);
// Steps that move data run all or nothing, in one transaction.
bool AtomicLadderStep(int below);
QStringList TableNames();
// The width of a text column in characters, as the catalogue gives it (0: not a text column
// or unknown). Editors take it as their maximum length; values copied from elsewhere are cut
// to it (FitText) so that both back ends store the same.
int TextWidth(const char* table, const char* column);
// The text cut to at most width characters (never inside a character); width 0 leaves it.
QString FitText(const QString& text, int width);
// Tables added without a version step (the stored version stays what other stations
// expect): created when a database of the current version lacks them.
void EnsureLaterTables(TMYDATA* db);
// Indexes added to existing tables without a version step: created where missing.
void EnsureLaterIndexes(TMYDATA* db);
} // namespace Schema

// Runs once per start before SysPara is read: stamps an empty Version table, brings an
// older database up to the current version. Shows QueryErrorText and returns false only
// when the Version table cannot be read.
bool UpgradeSchema();
