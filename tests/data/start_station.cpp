// A station starting, for the first-start race tests; prints the HOTELID it ends up with.
//   start_station --home DIR        starts on the embedded database of that home folder
//   start_station --locator L       fills in an opened, empty database (the locator of TestDb)
#include "TestDb.h"
#include "common/HomeFolder.h"
#include "data/Connection.h"
#include "data/Database.h"
#include "data/LocalSettings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    std::unique_ptr<TMYDATA> db;
    bool ok = false;
    if (args.at(1) == QLatin1String("--home")) {
        HomeFolder::set(args.at(2));
        LocalSettings::SetDatabaseKind(1);
        db = std::make_unique<TMYDATA>(QStringLiteral("STATION"));
        MYDATA = db.get();
        ok = ConnectDatabase();
    } else {
        db = TestDb::openLocator(args.at(2), QStringLiteral("STATION"));
        MYDATA = db.get();
        ok = db && PrepareOpenedDatabase();
    }
    if (!ok)
        return 3;
    QTextStream(stdout) << MYDATA->Scalar(QStringLiteral("SELECT HOTELID FROM SysPara")).toString()
                        << Qt::endl;
    return 0;
}
