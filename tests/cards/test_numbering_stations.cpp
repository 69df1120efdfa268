// Two workstations handing out numbers from one database at the same moment: every number
// goes to exactly one of them, and none is skipped because of an error.
#include "TestDb.h"
#include "data/Database.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

// Starts two copies of the numbering_station program, next to this test binary, against the same
// database at the same time. Each copy prints count numbers, one per line, and the union of both
// must be exactly 1..2*count.
class TestNumberingStations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitTestSupport(); }

    void twoStations_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("count");
        QTest::newRow("card numbers") << QString("card") << 300;
        QTest::newRow("door-user numbers") << QString("door") << 300;
        QTest::newRow("staff card slots on one lock") << QString("staff") << 60;
    }
    void twoStations()
    {
        QFETCH(QString, mode);
        QFETCH(int, count);
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // MaxCard is emptied so both stations start from nothing, which the 1..2*count check
        // relies on.
        QVERIFY(MYDATA->ExecSql("DELETE FROM MaxCard"));
        // The room row is inserted for every mode. The staff mode hands out card slots on this one
        // lock.
        QVERIFY(MYDATA->ExecSql("INSERT INTO Room (LOCKID,LOCKNO,PARENT) VALUES (1,'101',0)"));
        const QString station = QCoreApplication::applicationDirPath() + "/numbering_station";
        QProcess a, b;
        // Both processes get the same locator, count and mode, so they compete for the same
        // numbers.
        const QStringList args{t.locator(), QString::number(count), mode};
        a.start(station, args);
        b.start(station, args);
        QVERIFY(a.waitForStarted() && b.waitForStarted());
        // Each wait allows 180000 ms; a timeout or an exit code other than 0 fails the case.
        QVERIFY(a.waitForFinished(180000) && b.waitForFinished(180000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QList<int> all;
        for (QProcess* p : {&a, &b}) {
            const QStringList lines =
                QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), count);
            for (const QString& line : lines) {
                bool ok = false;
                all << line.toInt(&ok);
                QVERIFY2(ok, qPrintable(line));
            }
        }
        const QSet<int> distinct(all.begin(), all.end());
        QCOMPARE(distinct.size(), 2 * count); // no number twice
        for (int n = 1; n <= 2 * count; ++n)  // and no gaps
            QVERIFY2(distinct.contains(n), qPrintable(QString::number(n)));
        // In staff mode, the number of distinct BEDNO values among type 8 cards must equal
        // 2*count, so no two cards share a slot.
        if (mode == "staff") // every card holds the slot it was given
            QCOMPARE(MYDATA->Scalar("SELECT COUNT(DISTINCT BEDNO) FROM CardInfo WHERE CARDTYPE=8").toInt(),
                     2 * count);
    }
};

QTEST_GUILESS_MAIN(TestNumberingStations)
#include "test_numbering_stations.moc"
