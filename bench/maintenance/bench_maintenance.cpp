// Backup, compaction and check of the embedded database of a hotel with 200,000 cards and
// 500,000 opening records, one line per figure.
#include "BenchHotel.h"

#include "common/HomeFolder.h"
#include "data/Database.h"
#include "data/Maintenance.h"
#include "data/Parameters.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    const QString file = home.filePath(QStringLiteral("LockData.db"));
    TMYDATA db;
    MYDATA = &db;
    BenchHotel hotel;
    hotel.cards = 200000;
    hotel.openingRecords = 500000;
    QString error;
    // The rows of a new database (system parameters, the administrators) and then the hotel:
    // the check looks for both.
    if (!db.OpenSqlite(file, false) || !Schema::CreateAll(&db) || !EnsureDefaultRows() ||
        !hotel.generate(&db, &error)) {
        std::fprintf(stderr, "bench_maintenance: cannot build the hotel: %s\n",
                     qPrintable(error.isEmpty() ? db.LastProviderError() : error));
        return 1;
    }
    // Folds the write-ahead log into the main file, so the size taken next is that of the whole
    // database.
    db.ExecSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const double mb = QFileInfo(file).size() / (1024.0 * 1024.0);
    // CompactSqlite gets this to reopen the same file, using OpenSqlite's default for its second
    // argument.
    const auto reconnect = [&] { return db.OpenSqlite(file); };

    QElapsedTimer t;
    // The three steps run in order on the same connection, each timed by restarting one timer.
    t.start();
    const MaintResult backup = BackupSqlite(&db, BackupFolder() + QStringLiteral("/bench.db"));
    const qint64 backupMs = t.elapsed();
    t.restart();
    const MaintResult compact = CompactSqlite(&db, reconnect);
    const qint64 compactMs = t.elapsed();
    t.restart();
    // An empty list of problems means the check passed.
    const QStringList problems = CheckDatabase(&db);
    const qint64 checkMs = t.elapsed();
    // Any failed step or found problem ends with exit code 1, and no figures are printed.
    if (!backup.ok || !compact.ok || !problems.isEmpty()) {
        std::fprintf(stderr, "bench_maintenance: %s %s %s\n", qPrintable(backup.error),
                     qPrintable(compact.error), qPrintable(problems.join(QLatin1Char(' '))));
        return 1;
    }
    QTextStream out(stdout);
    // The file size, rounded to whole megabytes, follows each figure together with the hotel's
    // description.
    const QString what = QStringLiteral("(%1 MB file; %2)").arg(mb, 0, 'f', 0).arg(hotel.describe());
    out << "db_backup_ms: " << backupMs << " ms " << what << "\n";
    out << "db_compact_ms: " << compactMs << " ms " << what << "\n";
    out << "db_check_ms: " << checkMs << " ms " << what << "\n";
    return 0;
}
