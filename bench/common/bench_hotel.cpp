// Builds the big hotel on the embedded database and reports how long it took, so that
// each benchmark's set-up cost is known: bench_hotel [--keep FILE]
#include "BenchHotel.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QStringList args = QCoreApplication::arguments();
    const int keep = args.indexOf(QStringLiteral("--keep"));
    const QString file =
        keep > 0 && keep + 1 < args.size() ? args.at(keep + 1) : home.filePath(QStringLiteral("LockData.db"));
    QFile::remove(file);
    TMYDATA db;
    MYDATA = &db;
    BenchHotel hotel;
    QString error;
    QElapsedTimer t;
    if (!db.OpenSqlite(file, false) || !Schema::CreateAll(&db)) {
        std::fprintf(stderr, "bench_hotel: %s\n", qPrintable(db.LastProviderError()));
        return 1;
    }
    t.start();
    if (!hotel.generate(&db, &error)) {
        std::fprintf(stderr, "bench_hotel: %s\n", qPrintable(error));
        return 1;
    }
    QTextStream(stdout) << "hotel_generate_ms: " << t.elapsed() << " ms (" << hotel.describe() << ")\n";
    return 0;
}
