// The data module's wrappers, binding, transactions and dialect on both back ends.
#include "TestDb.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "data/Dialect.h"

#include <QProcess>
#include <QtTest>

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any case; each case then builds its own TestDb, so no case sees another's
    // rows.
    void initTestCase() { InitTestSupport(); }

    void openQueryCountsRowsAndStandsOnFirst()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TMYDATA* db = t.db();
        for (int i = 1; i <= 3; ++i)
            QVERIFY(db->ExecSql("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (?,?,?,?)",
                                {i, QString("F%1").arg(i), QString("Floor %1").arg(i), i}));
        // OpenTmp returns the row count and leaves QTMP on the first row, so FLOORID reads 1
        // before any next().
        QCOMPARE(db->OpenTmp("SELECT * FROM Floor ORDER BY FLOORID"), 3);
        QCOMPARE(db->QTMP.toInt("FLOORID"), 1);
        QVERIFY(db->QTMP.next());
        QVERIFY(db->QTMP.next());
        QCOMPARE(db->QTMP.str("code"), QString("F3")); // column names are case-insensitive
        // next() returns false past the last row, and eof() then holds.
        QVERIFY(!db->QTMP.next());
        QVERIFY(db->QTMP.eof());
        // An empty result gives 0 and eof at once.
        QCOMPARE(db->OpenTmp("SELECT * FROM Floor WHERE FLOORID=?", {99}), 0);
        QVERIFY(db->QTMP.eof());
        // Blank SQL reopens the dataset with its current text.
        QCOMPARE(db->OpenQuery(db->QTMP, "   "), 0);
        // Columns are found again after the dataset runs another statement, directly too.
        QCOMPARE(db->OpenTmp("SELECT NAME,CODE FROM Floor WHERE FLOORID=2"), 1);
        QCOMPARE(db->QTMP.str("CODE"), QString("F2"));
        // The statement runs on the underlying query, not through OpenTmp, and the lookup must
        // still follow the new result, where CODE now labels the NAME column.
        QVERIFY(db->QTMP.query().exec("SELECT FLOORID,NAME AS CODE FROM Floor WHERE FLOORID=1"));
        QVERIFY(db->QTMP.query().next());
        QCOMPARE(db->QTMP.str("CODE"), QString("Floor 1"));
    }

    void storedStampsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime t(QDate(2026, 12, 13), QTime(23, 5, 9));
        // The first four rows all give the same second: a fraction is dropped and surrounding
        // spaces are trimmed.
        QTest::newRow("space") << "2026-12-13 23:05:09" << t;
        QTest::newRow("T") << "2026-12-13T23:05:09" << t;
        QTest::newRow("fraction") << "2026-12-13 23:05:09.250" << t;
        QTest::newRow("padded") << "  2026-12-13 23:05:09 " << t;
        QTest::newRow("date only") << "2026-12-13" << QDate(2026, 12, 13).startOfDay();
        // An impossible day, letters or empty text give a null QDateTime rather than a nearby
        // valid date.
        QTest::newRow("no such day") << "2026-02-30 10:00:00" << QDateTime();
        QTest::newRow("letters") << "2026-1x-13 23:05:09" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void storedStampsRead()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(SqlToDateTime(text), expected);
    }

    void failuresReturnResultsNotExceptions()
    {
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        // A statement that does not parse gives -1, leaves QTMP closed and records the provider's
        // error text.
        QCOMPARE(db->OpenTmp("SELEC nonsense FROM"), -1);
        QVERIFY(!db->QTMP.isOpen());
        QVERIFY(!db->LastProviderError().isEmpty());
        // The error texts start with a fixed message and a blank line, followed by the details.
        QVERIFY(QueryErrorText().startsWith(QString::fromUtf8("查询数据失败！\n\n")));
        QVERIFY(!db->ExecSql("UPDATE NoSuchTable SET X=1"));
        QVERIFY(UpdateErrorText().startsWith(QString::fromUtf8("更新数据失败！\n\n")));
        // SQL made only of blanks counts as success.
        QVERIFY(db->ExecSql("   \t "));
        db->ClearError();
        // After ClearError the text is the bare message with no details.
        QCOMPARE(DeleteErrorText(), QString::fromUtf8("删除数据失败！"));
    }

    void valuesAreBoundNotPasted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << "O'Brien";
        // The rows hold a quote, SQL text, a question mark and non-Latin text, each of which must
        // be stored and found again exactly as given.
        QTest::newRow("injection") << "x'); DELETE FROM USERS; --";
        QTest::newRow("question mark") << "who?";
        QTest::newRow("chinese") << QString::fromUtf8("张三");
    }
    void valuesAreBoundNotPasted()
    {
        QFETCH(QString, name);
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        QVERIFY(db->ExecSql("INSERT INTO Department (ZONEID,CODE,NAME) VALUES (?,?,?)", {7, "D7", name}));
        QCOMPARE(db->OpenTmp("SELECT NAME FROM Department WHERE NAME=?", {name}), 1);
        QCOMPARE(db->QTMP.str("NAME"), name);
        // USERS still holds two rows, so the SQL text in the value acted only as data.
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM USERS").toInt(), 2);
    }

    void inListsExpandToAnyLength()
    {
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        QVariantList ids;
        for (int i = 1; i <= 300; ++i) {
            QVERIFY(db->ExecSql("INSERT INTO CardCode (CARDTYPE,KEYCODE) VALUES (?,?)", {100 + i, i}));
            ids << 100 + i;
        }
        // A QVariantList bound to a single IN (?) expands to one placeholder per element; the 300
        // ids followed by another parameter check that later placeholders still bind in order.
        QCOMPARE(
            db->OpenTmp("SELECT * FROM CardCode WHERE CARDTYPE IN (?) AND KEYCODE>?", {QVariant(ids), 0}),
            300);
        // An empty list gives an IN that matches nothing rather than an error.
        QCOMPARE(db->OpenTmp("SELECT * FROM CardCode WHERE CARDTYPE IN (?)", {QVariant(QVariantList{})}), 0);
        QCOMPARE(
            db->OpenTmp("SELECT * FROM CardCode WHERE CARDTYPE IN (?)", {QVariant(QVariantList{101, 102})}),
            2);
    }

    void namesCompareCaseInsensitively()
    {
        TestDb t;
        QVERIFY(t.ok());
        // A mixed-case lookup finds the stored row and returns the name as stored.
        QCOMPARE(t.db()->OpenTmp("SELECT USERNAME FROM USERS WHERE USERNAME=?", {"aDmIn"}), 1);
        QCOMPARE(t.db()->QTMP.str("USERNAME"), QString("Admin"));
        // And unique names stay unique whatever the case.
        QVERIFY(!t.db()->ExecSql("INSERT INTO USERS (USERNAME,USERPRIV,USERFLAG) VALUES (?,0,0)", {"ADMIN"}));
    }

    void dateTimesRoundTripAndCompare()
    {
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        const QDateTime when(QDate(2024, 3, 5), QTime(9, 5, 7));
        Clock::setNow(when);
        // SqlNow() gives the clock's set time as SQL text, so ISSUETIME reads back exactly that
        // time.
        QVERIFY(db->ExecSql("INSERT INTO CardInfo (CARDNO,STATUS,ENDTIME,ISSUETIME) VALUES (?,?,?," +
                                SqlNow() + ")",
                            {1, 1, when.addSecs(-60)}));
        // ENDTIME one minute before now satisfies <= now.
        QCOMPARE(db->OpenTmp("SELECT * FROM CardInfo WHERE ENDTIME<=" + SqlNow()), 1);
        QCOMPARE(db->QTMP.dateTime("ENDTIME"), when.addSecs(-60));
        QCOMPARE(db->QTMP.dateTime("ISSUETIME"), when);
        // The bound QDate compares as midnight of that day, so 09:04:07 is not before it and no
        // row matches.
        QCOMPARE(db->OpenTmp("SELECT * FROM CardInfo WHERE ENDTIME<?", {QDate(2024, 3, 5)}), 0);
        QCOMPARE(db->OpenTmp("SELECT * FROM CardInfo WHERE ENDTIME>=" + SqlDateLiteral(QDate(2024, 3, 5))),
                 1);
        // SqlDateOf drops the time part, so the column equals the date literal.
        QCOMPARE(db->OpenTmp("SELECT * FROM CardInfo WHERE " + SqlDateOf("ENDTIME") + "=" +
                             SqlDateLiteral(QDate(2024, 3, 5))),
                 1);
        Clock::reset();
    }

    void dialectTexts()
    {
        TestDb t;
        QVERIFY(t.ok());
        const QDateTime when(QDate(2024, 3, 5), QTime(9, 5, 7));
        QCOMPARE(SqlDateTimeText(when), QString("2024-03-05 09:05:07"));
        QCOMPARE(SqlDateText(when.date()), QString("2024-03-05"));
        // Literals differ by back end: PostgreSQL gets TIMESTAMP-prefixed text, the other back end
        // only quoted text, and a date literal stands for midnight.
        if (t.isPostgres()) {
            QCOMPARE(SqlDateTimeLiteral(when), QString("TIMESTAMP '2024-03-05 09:05:07'"));
            QCOMPARE(SqlDateLiteral(when.date()), QString("TIMESTAMP '2024-03-05 00:00:00'"));
            QCOMPARE(DatabaseName(), QString("Lock_Main"));
        } else {
            QCOMPARE(SqlDateTimeLiteral(when), QString("'2024-03-05 09:05:07'"));
            QCOMPARE(SqlDateLiteral(when.date()), QString("'2024-03-05 00:00:00'"));
            QCOMPARE(DatabaseName(), QString("LockData.db"));
        }
        Clock::setNow(when);
        // SqlNow follows Clock, so it equals the literal of the set time.
        QCOMPARE(SqlNow(), SqlDateTimeLiteral(when));
        Clock::reset();
    }

    void transactionsStopAtFirstFailureAndNest()
    {
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        const QString ins = "INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (?,?,?)";
        // The second statement fails, so the batch returns false, leaves no transaction open and
        // keeps no row.
        QVERIFY(!db->ExecBatch(
            {{ins, {1, "A", "a"}}, {"INSERT INTO Nowhere VALUES (1)", {}}, {ins, {2, "B", "b"}}}));
        QVERIFY(!db->InTransaction());
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM Shift").toInt(), 0);

        QVERIFY(db->BeginTrans());
        QVERIFY(db->ExecSql(ins, {1, "A", "a"}));
        {
            Transaction inner(db); // a savepoint inside the outer transaction
            QVERIFY(inner.ok());
            QVERIFY(db->ExecSql(ins, {2, "B", "b"}));
        } // rolled back: never committed
        QVERIFY(db->CommitTrans());
        // Only the outer insert survives the commit.
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM Shift").toInt(), 1);
    }

    void deletingACardTakesItsDetailRows()
    {
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        QVERIFY(db->ExecSql("INSERT INTO CardInfo (CARDNO,STATUS) VALUES (5,1)"));
        QVERIFY(db->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (5,1)"));
        QVERIFY(db->ExecSql("INSERT INTO CardDoor (CARDNO,DOORID) VALUES (5,1)"));
        QVERIFY(db->ExecSql("INSERT INTO CardRecordMain (CARDNO,READNO,READTIME) VALUES (5,1,?)",
                            {QDateTime::currentDateTime()}));
        // Deleting the card removes its lock, door and record rows with it.
        QVERIFY(db->ExecSql("DELETE FROM CardInfo WHERE CARDNO=5"));
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM CardLock").toInt(), 0);
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM CardDoor").toInt(), 0);
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM CardRecordMain").toInt(), 0);
        // A detail row for a card that does not exist is refused.
        QVERIFY(!db->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (6,1)"));
    }

    void recordDetailFollowsItsReadNumber()
    {
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        // Details hang on the read's fixed READID; the view shows the read's current READNO.
        QVERIFY(db->ExecSql("INSERT INTO RecordMain (READNO,READID,LOCKNO) VALUES (1,10,'P001-12')"));
        QVERIFY(db->ExecSql("INSERT INTO RecordDetailData (READID,RECORDNO) VALUES (10,1)"));
        // READID 11 has no RecordMain row, so its detail is refused.
        QVERIFY(!db->ExecSql("INSERT INTO RecordDetailData (READID,RECORDNO) VALUES (11,1)"));
        QVERIFY(db->ExecSql("UPDATE RecordMain SET READNO=2 WHERE READNO=1"));
        // The RecordDetail view joins on READID, so renumbering READNO shows through it.
        QCOMPARE(db->Scalar("SELECT READNO FROM RecordDetail").toInt(), 2);
        QVERIFY(db->ExecSql("DELETE FROM RecordMain"));
        // Deleting the read removes its detail rows too.
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM RecordDetailData").toInt(), 0);
    }

    void twoStationsFillANewDatabaseOnce()
    {
        // Two stations starting together on a new database (tables, no rows yet) end with one
        // SysPara row, so with one installation identity.
        TestDb t(Schema::CurrentVersion, false);
        // The database has tables but no rows, which the SysPara count of 0 confirms before the
        // stations start.
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QCOMPARE(t.db()->Scalar("SELECT COUNT(*) FROM SysPara").toInt(), 0);
        // The start_station program is expected next to the test binary.
        const QString station = QCoreApplication::applicationDirPath() + "/start_station";
        QProcess a, b;
        // Both processes are started before either is waited on, so they race to fill the same
        // database, which each reaches through the same locator.
        a.start(station, {"--locator", t.locator()});
        b.start(station, {"--locator", t.locator()});
        QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QString first = QString::fromUtf8(a.readAllStandardOutput()).trimmed();
        // Both print the same HOTELID, so both stations ended with the one identity.
        QCOMPARE(QString::fromUtf8(b.readAllStandardOutput()).trimmed(), first);
        // One row each in SysPara, LockPara, Version and for the Admin user shows the fill
        // happened only once.
        QCOMPARE(t.db()->Scalar("SELECT COUNT(*) FROM SysPara").toInt(), 1);
        QCOMPARE(t.db()->Scalar("SELECT COUNT(*) FROM LockPara").toInt(), 1);
        QCOMPARE(t.db()->Scalar("SELECT COUNT(*) FROM USERS WHERE USERNAME='Admin'").toInt(), 1);
        QCOMPARE(t.db()->Scalar("SELECT COUNT(*) FROM Version").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
