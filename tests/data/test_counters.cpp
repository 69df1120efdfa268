// The general number services: property identifiers, daily serials and named counters.
#include "TestDb.h"
#include "common/Clock.h"
#include "data/Counters.h"
#include "data/Database.h"

#include <QtTest>

namespace {

// A fixed clock time for DailySerial; init sets it before every case and cleanup resets it.
const QDateTime Today(QDate(2024, 5, 17), QTime(10, 0));

// Adds a room whose number is its lock id, under parent 0; a failing QVERIFY here returns from
// this helper only, not from the calling test.
void room(int lockId)
{
    QVERIFY(MYDATA->ExecSql("INSERT INTO Room (LOCKID,LOCKNO,PARENT) VALUES (?,?,0)",
                            {lockId, QString::number(lockId)}));
}

int intOf(const QString& sql, const SqlArgs& args = {})
{
    return MYDATA->Scalar(sql, args).toInt();
}

} // namespace

class TestCounters : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    }
    void cleanupTestCase() { m_db.reset(); }
    // Each case starts from empty tables.
    void init()
    {
        Clock::setNow(Today);
        for (const char* table : {"CardInfo", "Room", "Floor", "Shift", "SN", "MAXNUM"})
            QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    }
    void cleanup()
    {
        Clock::reset();
        // A case that failed inside a transaction would otherwise leave it open for the next case.
        if (MYDATA->InTransaction())
            MYDATA->RollbackTrans();
    }

    void nextIdShifts_data()
    {
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<int>("next");
        QList<int> all, fifteen, gap;
        for (int i = 1; i <= 16; ++i) {
            all << i;
            if (i <= 15)
                fifteen << i;
            if (i != 15)
                gap << i;
        }
        QTest::newRow("empty") << QList<int>() << 1;
        // With 1 to 16 all taken, the result is 0, so 0 means no free shift id.
        QTest::newRow("1..16 all used") << all << 0;
        QTest::newRow("1..15") << fifteen << 16;
        // The lowest free id is chosen: the gap at 15 gives 15, and "only 16" gives 1.
        QTest::newRow("1..14 and 16") << gap << 15;
        QTest::newRow("only 16") << QList<int>{16} << 1;
    }
    void nextIdShifts()
    {
        QFETCH(QList<int>, present);
        QFETCH(int, next);
        QVERIFY(MYDATA->ExecSql("DELETE FROM Shift"));
        for (int id : present)
            QVERIFY(MYDATA->ExecSql("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (?,?,?)",
                                    {id, QString::number(id), "S"}));
        QCOMPARE(NextId(IdKind::Shift), next);
    }

    void nextIdKinds()
    {
        // Each listed kind must give an id of at least 1 on the emptied tables.
        for (int kind : {101, 102, 103, 104, 201, 202, 301, 401, 402})
            QVERIFY2(NextId(kind) >= 1, qPrintable(QString::number(kind)));
        QCOMPARE(NextIdLimit(402), 65534);
        QCOMPARE(NextIdLimit(103), 64);
        // An unknown kind gives -1.
        QCOMPARE(NextId(999), -1);
        room(1);
        room(7);
        QCOMPARE(NextId(IdKind::Room), 8);
        room(65534);
        // Ids go one past the highest used (7 gives 8), but once 65534 is taken the lowest free id
        // is returned, here 2.
        QCOMPARE(NextId(IdKind::Room), 2);
    }

    void dailySerial()
    {
        // A serial is the clock's date as yyyyMMdd followed by a four-digit count, and each SNID
        // counts on its own.
        QCOMPARE(DailySerial(2), QString("202405170001"));
        QCOMPARE(DailySerial(2), QString("202405170002"));
        QCOMPARE(DailySerial(3), QString("202405170001"));
        Clock::setNow(Today.addDays(1));
        // A new day restarts the count at 1.
        QCOMPARE(DailySerial(2), QString("202405180001"));
        QVERIFY(MYDATA->ExecSql("UPDATE SN SET MAXNUMBER=12345 WHERE SNID=2"));
        // The stored 12345 becomes 12346, so the serial grows to 13 characters.
        QCOMPARE(DailySerial(2), QString("2024051812346")); // longer numbers are not cut
    }

    void namedCounter()
    {
        QCOMPARE(NamedCounter("GroupId", 100), 101);
        QCOMPARE(intOf("SELECT INTVALUE FROM MAXNUM WHERE VALUENAME='GroupId'"), 101);
        QCOMPARE(NamedCounter("groupid", 100), 102); // names compare without case
        QCOMPARE(NamedCounter("JobId", 0), 1);
        QVERIFY(MYDATA->ExecSql("UPDATE MAXNUM SET INTVALUE=100000000 WHERE VALUENAME='JobId'"));
        // Worked: INTVALUE set to 100000000 makes the next call return 0 and the one after return
        // 1.
        QCOMPARE(NamedCounter("JobId", 0), 0); // wraps
        QCOMPARE(NamedCounter("JobId", 0), 1);
        QVERIFY(MYDATA->ExecSql("ALTER TABLE MAXNUM RENAME TO MAXNUM_x"));
        // With the table renamed away, the counter returns 0 instead of failing, and DailySerial
        // still gives a serial.
        QCOMPARE(NamedCounter("JobId", 0), 0);
        QCOMPARE(DailySerial(2).isEmpty(), false);
        QVERIFY(MYDATA->ExecSql("ALTER TABLE MAXNUM_x RENAME TO MAXNUM"));
    }
};

QTEST_GUILESS_MAIN(TestCounters)
#include "test_counters.moc"
