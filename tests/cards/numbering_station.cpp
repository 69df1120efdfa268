// A second workstation for the numbering tests: opens the database named by a locator and
// hands out numbers in a loop, one per line on standard output ("ERR" for a failure).
//   numbering_station <locator> <count> card|door|staff
// "staff" issues staff cards the way the device worker does: a card number, the CardInfo
// and CardLock rows (lock 1), then the holder slot; it prints the bed numbers.
#include "TestDb.h"
#include "cards/CardNumbers.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    auto db = TestDb::openLocator(args.at(1), QStringLiteral("STATION"));
    if (!db)
        return 3;
    MYDATA = db.get();
    const int count = args.at(2).toInt();
    const QString mode = args.at(3);
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        int n = -1;
        if (mode == QLatin1String("card")) {
            n = NewCardNumber(9);
        } else if (mode == QLatin1String("door")) {
            n = GetBedNumber(18, 0, 0);
        } else if (mode == QLatin1String("staff")) {
            const int cardNo = NewCardNumber(8);
            if (cardNo > 0 &&
                MYDATA->ExecSql(
                    QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO) VALUES (?,8,1,0)"),
                    {cardNo}) &&
                MYDATA->ExecSql(QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (?,1)"),
                                {cardNo}))
                n = ClaimHolderSlot(8, cardNo, 0, 0, 0, 0).bed;
        }
        if (n > 0)
            out << n << '\n';
        else
            out << "ERR " << n << ' ' << MYDATA->LastProviderError() << '\n';
    }
    out.flush();
    MYDATA = nullptr;
    return 0;
}
