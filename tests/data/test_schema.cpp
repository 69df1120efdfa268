// Schema ladder, default rows, parameter loading and the start-up purge, on both back ends.
#include "TestDb.h"
#include "common/BuildConfig.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "data/Housekeeping.h"
#include "data/Parameters.h"
#include "data/Password.h"
#include "data/Schema.h"
#include "encoder/NullEncoder.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// Runs a query that returns no rows and compares the result's column names with the given name,
// ignoring case. It returns false when the query fails, such as for a missing table.
bool hasColumn(TMYDATA* db, const QString& table, const QString& column)
{
    if (db->OpenTmp(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table)) < 0)
        return false;
    for (const QString& c : db->QTMP.columnNames())
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
int version(TMYDATA* db)
{
    return db->Scalar("SELECT DBVER FROM Version").toInt();
}
} // namespace

class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InitTestSupport(); }

    // Texts cut to a column's width count characters, never splitting a surrogate pair.
    void fitTextCountsCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fitted");
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
        QTest::newRow("shorter") << "ab" << 5 << "ab";
        QTest::newRow("cut") << "abcdef" << 4 << "abcd";
        QTest::newRow("chinese") << QStringLiteral("王经理小李") << 3 << QStringLiteral("王经理");
        // Width counts characters, not UTF-16 units. At width 2, "a" plus the face plus "b" keeps
        // "a" and the whole face, which is three units. A lone high surrogate counts as one
        // character, and width 0 leaves the text unchanged.
        QTest::newRow("pair kept whole") << ("a" + face + "b") << 2 << ("a" + face);
        QTest::newRow("pair first") << (face + face) << 1 << face;
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << 1 << QString(QChar(0xD83D));
        QTest::newRow("no width") << "abc" << 0 << "abc";
    }
    void fitTextCountsCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, fitted);
        QCOMPARE(Schema::FitText(text, width), fitted);
        // TextWidth gives a positive width for a text column and 0 for a column that is not text.
        QCOMPARE(Schema::TextWidth("CardInfo", "ISSUER") > 0, true);
        QCOMPARE(Schema::TextWidth("CardInfo", "CARDNO"), 0); // not a text column
    }

    void emptyVersionTableIsStampedWithoutUpgrading()
    {
        TestDb t(114, false); // tables of 114, Version table empty
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // With the Version table empty, the upgrade must write one row stamped CurrentVersion
        // without running any upgrade step.
        QVERIFY(UpgradeSchema());
        QCOMPARE(version(t.db()), Schema::CurrentVersion);
        QCOMPARE(t.db()->Scalar("SELECT COUNT(*) FROM Version").toInt(), 1);
        QVERIFY(!hasColumn(t.db(), "CardInfo", "KeyFlag")); // nothing ran
    }

    void ladderFromOldVersions_data()
    {
        QTest::addColumn<int>("from");
        QTest::newRow("100") << 100;
        QTest::newRow("114") << 114;
    }
    void ladderFromOldVersions()
    {
        QFETCH(int, from);
        // TestDb(from, false) builds the tables of an old version with no rows. The test adds a
        // Version row and one row each to SysPara, LockPara and CardRight, so the upgrade steps
        // have existing rows to update.
        TestDb t(from, false);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TMYDATA* db = t.db();
        QVERIFY(db->ExecSql("INSERT INTO Version (DBVER) VALUES (?)", {from}));
        QVERIFY(db->ExecSql("INSERT INTO SysPara (HOTELNAME) VALUES ('H')"));
        QVERIFY(db->ExecSql("INSERT INTO LockPara (KEYFLAG) VALUES (96)"));
        QVERIFY(db->ExecSql("INSERT INTO CardRight (CARDTYPE,UNLOCKFLAG,NOFLAG,LIFTFLAG) VALUES (9,0,0,5)"));
        QVERIFY(UpgradeSchema());
        QCOMPARE(version(db), Schema::CurrentVersion);
        // Every column the upgrade steps must have added, checked one by one with the table and
        // column named on failure.
        const QList<QPair<QString, QString>> added = {
            {"LiftFloor", "DEFAULTFLAG"}, {"LockPara", "CARDSECTION3"}, {"SysPara", "KEYRECORDS"},
            {"LockPara", "KRKRECORD"},    {"SysPara", "DoorFlag"},      {"SysPara", "LiftFlag"},
            {"SysPara", "ParkFlag"},      {"CardInfo", "ParkFlag"},     {"Lift", "StartPort"},
            {"SysPara", "SwitchFlag"},    {"RoomType", "RoomPrice"},    {"SysPara", "HotelFlag"},
            {"SysPara", "ThirdKey"},      {"SysPara", "ThirdKeyType"},  {"CardInfo", "KeyFlag"},
            {"LockPara", "OLDKEYSTR"},    {"LockPara", "AUTHCARDS"}};
        for (const auto& c : added)
            QVERIFY2(hasColumn(db, c.first, c.second), qPrintable(c.first + "." + c.second));
        QVERIFY(hasColumn(db, "CardRecordMain", "READTIME"));
        const int adminRights =
            db->Scalar("SELECT COUNT(*) FROM UserAccessCard WHERE USERNAME='Admin'").toInt();
        // A hotel with cards in circulation keeps taking cards without a code until it says.
        QCOMPARE(db->Scalar("SELECT AUTHCARDS FROM LockPara").toInt(), 0);
        // From version 100, the steps fill CARDSECTION3 with 12 and KEYRECORDS with 10, set
        // UNLOCKFLAG 1 on the type-9 right, and give Admin three card rights. From 114, the type-9
        // row keeps 0 and Admin gets no UserAccessCard rows.
        if (from == 100) {
            QCOMPARE(db->Scalar("SELECT CARDSECTION3 FROM LockPara").toInt(), 12);
            QCOMPARE(db->Scalar("SELECT KEYRECORDS FROM SysPara").toInt(), 10);
            QCOMPARE(db->Scalar("SELECT UNLOCKFLAG FROM CardRight WHERE CARDTYPE=9").toInt(), 1);
            QCOMPARE(adminRights, 3); // card types 10, 7 and 2
            // CardRecordMain cascades from CardInfo like on a new database.
            QVERIFY(db->ExecSql("INSERT INTO CardInfo (CARDNO,STATUS) VALUES (1,1)"));
            QVERIFY(db->ExecSql("INSERT INTO CardRecordMain (CARDNO,READNO,READTIME) VALUES (1,1,?)",
                                {QDateTime::currentDateTime()}));
            QVERIFY(db->ExecSql("DELETE FROM CardInfo"));
            QCOMPARE(db->Scalar("SELECT COUNT(*) FROM CardRecordMain").toInt(), 0);
        } else {
            QCOMPARE(db->Scalar("SELECT UNLOCKFLAG FROM CardRight WHERE CARDTYPE=9").toInt(), 0);
            QCOMPARE(adminRights, 0);
        }
        // A second start leaves a current database alone.
        QVERIFY(UpgradeSchema());
        QCOMPARE(version(db), Schema::CurrentVersion);
    }

    void defaultRowsOfANewDatabase()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TMYDATA* db = t.db();
        QCOMPARE(version(db), Schema::CurrentVersion);
        // LockPara
        QCOMPARE(db->OpenTmp("SELECT * FROM LockPara"), 1);
        const QList<QPair<QString, int>> lock = {
            {"ZXKFLAG", 1},       {"HYKFLAG", 1},       {"ZZKFLAG", 1},  {"SJKFLAG", Build::MifareFlag},
            {"HANDLERECORD", 0},  {"LOCKTIMEOUT", 5},   {"READTIME", 0}, {"ZKK", 1},
            {"LCK", 1},           {"QJK", 1},           {"KRK", 3},      {"CARDSECTION1", 9},
            {"CARDSECTION2", 11}, {"CARDSECTION3", 12}, {"KEYFLAG", 96}, {"KRKRECORD", 0},
            {"ZKKRECORD", 0},     {"ZYKRECORD", 0}};
        for (const auto& c : lock)
            QVERIFY2(db->QTMP.toInt(c.first, -1) == c.second, qPrintable(c.first));
        // A key of its own, drawn at random, and only authenticated cards at the locks.
        const QString key = db->QTMP.str("KEYSTR");
        QVERIFY2(QRegularExpression("^[0-9A-F]{12}$").match(key).hasMatch(), qPrintable(key));
        QVERIFY(key != QString("FFFFFFFFFFFF"));
        QCOMPARE(db->QTMP.toInt("AUTHCARDS", -1), 1);
        // CardRight: seven rows in order
        QCOMPARE(db->OpenTmp("SELECT * FROM CardRight"), 7);
        const QList<QList<int>> rights = {{4, 1, 0, 7}, {18, 0, 0, 7}, {7, 0, 0, 7}, {5, 0, 0, 7},
                                          {6, 0, 0, 7}, {8, 0, 0, 7},  {9, 0, 0, 5}};
        for (const QList<int>& r : rights) {
            QCOMPARE((QList<int>{db->QTMP.toInt("CARDTYPE"), db->QTMP.toInt("UNLOCKFLAG"),
                                 db->QTMP.toInt("NOFLAG"), db->QTMP.toInt("LIFTFLAG")}),
                     r);
            db->QTMP.next();
        }
        // Roles
        QCOMPARE(db->OpenTmp("SELECT * FROM USERPRIV ORDER BY PRIV DESC"), 3);
        QCOMPARE(db->QTMP.str("PARAMETER"), QString(255, '1'));
        db->QTMP.next();
        QString admin(255, '0');
        for (int i = 20; i <= 49; ++i)
            admin[i - 1] = '1';
        QCOMPARE(db->QTMP.str("PARAMETER"), admin);
        db->QTMP.next();
        QString clerk(255, '0');
        for (int i : {32, 33, 34, 35, 36, 41, 42, 43, 44, 45, 46, 47, 48, 49})
            clerk[i - 1] = '1';
        QCOMPARE(db->QTMP.str("PARAMETER"), clerk);
        // Users: hashed initial password, every card type for both administrators
        QCOMPARE(db->OpenTmp("SELECT * FROM USERS ORDER BY USERNAME"), 2);
        QCOMPARE(db->QTMP.str("USERNAME"), QString("Admin"));
        QCOMPARE(db->QTMP.str("FULLNAME"), QString("Administrator"));
        QCOMPARE(db->QTMP.toInt("USERPRIV"), 2);
        QVERIFY(db->QTMP.str("PASSWORD") != "856");
        QVERIFY(VerifyPassword("856", db->QTMP.str("PASSWORD")));
        QVERIFY(!VerifyPassword("857", db->QTMP.str("PASSWORD")));
        // Both administrators get 18 card-type rows, and Admin's rows all carry ACCESSMARK 15.
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM UserAccessCard WHERE USERNAME='Admin' AND ACCESSMARK=15")
                     .toInt(),
                 18);
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM UserAccessCard WHERE USERNAME='system'").toInt(), 18);
        // Card codes for types 1..16, non-zero
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM CardCode WHERE CARDTYPE BETWEEN 1 AND 16 AND KEYCODE<>0")
                     .toInt(),
                 16);
        // SysPara defaults and a drawn identity
        QCOMPARE(db->OpenTmp("SELECT * FROM SysPara"), 1);
        QCOMPARE(db->QTMP.toInt("SOFTVER"), 2098);
        QCOMPARE(db->QTMP.toInt("NETPORT"), 10001);
        QCOMPARE(db->QTMP.toInt("GUESTROOMS"), 8);
        // The checkout and day-start times are stored as times on a fixed date.
        QCOMPARE(db->QTMP.dateTime("CHECKOUTTIME"), QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
        QCOMPARE(db->QTMP.dateTime("DAYSTARTTIME"), QDateTime(QDate(2000, 1, 1), QTime(4, 0)));
        QVERIFY(db->QTMP.toInt("HOTELID") > 0);
        QVERIFY(db->QTMP.toInt("GROUPID") > 0);
        QVERIFY(db->QTMP.isNull("HOTELNAME"));
        // Running it again adds nothing.
        QVERIFY(EnsureDefaultRows());
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM CardRight").toInt(), 7);
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM SysPara").toInt(), 1);
    }

    void upgradedDatabaseGetsTheLaterCardTypeRights()
    {
        // An old database: administrators with the rights of types 1..15 only, and one
        // operator-made row for lift cards that must stay as it is.
        TestDb t(114, false);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        TMYDATA* db = t.db();
        QVERIFY(db->ExecSql("INSERT INTO Version (DBVER) VALUES (114)"));
        QVERIFY(db->ExecSql("INSERT INTO SysPara (HOTELNAME) VALUES ('H')"));
        QVERIFY(db->ExecSql("INSERT INTO LockPara (KEYFLAG) VALUES (96)"));
        QVERIFY(db->ExecSql("INSERT INTO CardRight (CARDTYPE,UNLOCKFLAG,NOFLAG,LIFTFLAG) VALUES (9,0,0,5)"));
        QVERIFY(db->ExecSql("INSERT INTO USERPRIV (PRIV,PARAMETER) VALUES (2,'1')"));
        for (const char* user : {"admin", "system", "clerk"})
            QVERIFY(db->ExecSql("INSERT INTO USERS (USERNAME,FULLNAME,USERPRIV,USERFLAG) VALUES (?,?,2,0)",
                                {QString(user), QString(user)}));
        // The admin rows cover types 1 to 15 with mark 15, plus a type-17 row with mark 8 that the
        // upgrade must keep.
        for (int type = 1; type <= 15; ++type)
            QVERIFY(db->ExecSql(
                "INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES ('admin',?,15)", {type}));
        QVERIFY(
            db->ExecSql("INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES ('admin',17,8)"));
        QVERIFY(UpgradeSchema());
        // Returns a null QVariant when the user has no row for that card type.
        const auto mark = [&](const char* user, int type) {
            return db->Scalar("SELECT ACCESSMARK FROM UserAccessCard WHERE USERNAME=? AND CARDTYPE=?",
                              {QString(user), type});
        };
        for (int start = 0; start < 2; ++start) { // a second start changes nothing
            // SysPara is opened into QPARA before each EnsureDefaultRows call.
            QVERIFY(db->OpenQuery(db->QPARA, "SELECT * FROM SysPara") == 1);
            QVERIFY(EnsureDefaultRows());
            // The lookups use "Admin" although the rows were inserted as "admin". Types 16 and 18
            // must arrive with mark 15, the type-17 row must keep 8, and the count must be 18.
            // system gets type 16 only when MifareFlag is 1, and clerk never gets it.
            QCOMPARE(mark("Admin", 16).toInt(), 15);
            QCOMPARE(mark("Admin", 17).toInt(), 8);
            QCOMPARE(mark("Admin", 18).toInt(), 15);
            QCOMPARE(mark("system", 16).isNull(), Build::MifareFlag != 1);
            QVERIFY(mark("clerk", 16).isNull());
            QCOMPARE(db->Scalar("SELECT COUNT(*) FROM UserAccessCard WHERE USERNAME='Admin'").toInt(), 18);
            QCOMPARE(version(db), Schema::CurrentVersion);
        }
    }

    void loadParametersClampsAndPushesToEncoder_data()
    {
        QTest::addColumn<int>("guestRooms");
        QTest::addColumn<int>("keyFlag");
        QTest::addColumn<QString>("keyStr");
        QTest::addColumn<int>("expectRooms");
        QTest::addColumn<int>("expectKeyFlag");
        QTest::addColumn<QString>("expectKey");
        // 0 rooms is raised to 1 and 20 rooms is lowered to 14. Key flag 0 becomes 96 while 97 is
        // kept. An empty expected key marks a row where loading must fail.
        QTest::newRow("zero rooms, key flag 0") << 0 << 0 << "FFFFFFFFFFFF" << 1 << 96 << "FFFFFFFFFFFF";
        QTest::newRow("20 rooms, key B") << 20 << 97 << "A0A1A2A3A4A5" << 14 << 97 << "A0A1A2A3A4A5";
        // A key that is not twelve hex digits stops the start (empty: nothing pushed).
        QTest::newRow("bad pair") << 8 << 96 << "12G456789ABC" << 8 << 96 << "";
        QTest::newRow("short key") << 8 << 96 << "1234" << 8 << 96 << "";
    }
    void loadParametersClampsAndPushesToEncoder()
    {
        QFETCH(int, guestRooms);
        QFETCH(int, keyFlag);
        QFETCH(QString, keyStr);
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        // PARAMETEREX is 64 characters starting with '0' and '1'. After a successful load, the
        // test expects InputHolderRequired off and InputIdNoRequired on.
        QVERIFY(db->ExecSql("UPDATE SysPara SET GUESTROOMS=?,HOTELID=7,GROUPID=9,PARAMETEREX=?",
                            {guestRooms, QString("01") + QString(62, '0')}));
        QVERIFY(db->ExecSql("UPDATE LockPara SET KEYFLAG=?,KEYSTR=?", {keyFlag, keyStr}));
        NullEncoder enc;
        SetTheEncoder(&enc);
        const bool loaded = LoadParameters();
        // The encoder is detached right after loading, before any check can return from the test.
        SetTheEncoder(nullptr);
        QFETCH(QString, expectKey);
        // A bad key must fail the load with an error naming LockPara.KEYSTR, and before any call
        // reaches the encoder.
        QCOMPARE(loaded, !expectKey.isEmpty());
        if (!loaded) {
            QVERIFY(ParametersErrorText().contains(QStringLiteral("LockPara.KEYSTR")));
            QVERIFY(enc.calls.isEmpty());
            return;
        }
        QTEST(GuestRooms, "expectRooms");
        QTEST(KeyFlag, "expectKeyFlag");
        QTEST(QString(CardKey.toHex().toUpper()), "expectKey");
        QVERIFY(!InputHolderRequired);
        QVERIFY(InputIdNoRequired);
        // Exactly five encoder calls, in this order. SetInitKey carries the key flag that was
        // loaded.
        QCOMPARE(enc.calls.size(), 5);
        QCOMPARE(enc.calls.at(0), QString("SetHotelId(7,9)"));
        QCOMPARE(enc.calls.at(1), QString("SetReaderType(0,1001)"));
        QCOMPARE(enc.calls.at(2), QString("SetKeySection(9,11,12)"));
        QVERIFY(enc.calls.at(3).startsWith(QString("SetInitKey(1,%1,").arg(KeyFlag)));
        QVERIFY(enc.calls.at(4).startsWith("SetThirdData("));
        // This station's HostPort row was created once.
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM HostPort").toInt(), 1);
        // A second load reuses the station's HostPort row. That row's key is the computer name on
        // the server and "Local" on the file back end.
        QVERIFY(LoadParameters());
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM HostPort").toInt(), 1);
        const QString key = db->Scalar("SELECT HOSTNAME FROM HostPort").toString();
        QCOMPARE(key, t.isPostgres() ? db->ComputerName() : QString("Local"));
    }

    void purgeDeletesOldErasedCardsOnly()
    {
        TestDb t;
        QVERIFY(t.ok());
        TMYDATA* db = t.db();
        // With the clock fixed and CARDDAYS 30, the card erased 31 days ago goes, the one erased
        // 29 days ago stays, and the valid card stays at any age. The deleted card is logged in
        // DELETECARD with the current time, and its CardLock row goes. Logins older than 10 days
        // are removed.
        const QDateTime now(QDate(2024, 6, 1), QTime(8, 0));
        Clock::setNow(now);
        QVERIFY(db->ExecSql("UPDATE SysPara SET CARDDAYS=30,LOGINLOGDAYS=10"));
        const QString ins = "INSERT INTO CardInfo (CARDNO,STATUS,ERASETIME) VALUES (?,?,?)";
        QVERIFY(db->ExecSql(ins, {1, 3, now.addDays(-31)}));  // erased long ago: goes
        QVERIFY(db->ExecSql(ins, {2, 3, now.addDays(-29)}));  // erased recently: stays
        QVERIFY(db->ExecSql(ins, {3, 1, now.addDays(-400)})); // valid: never deleted
        QVERIFY(db->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (1,5)"));
        QVERIFY(db->ExecSql("INSERT INTO USERLOGIN (JOBID,INTIME) VALUES (1,?)", {now.addDays(-11)}));
        QVERIFY(db->ExecSql("INSERT INTO USERLOGIN (JOBID,INTIME) VALUES (2,?)", {now.addDays(-9)}));
        QVERIFY(PurgeOldData());
        QCOMPARE(db->OpenTmp("SELECT CARDNO FROM CardInfo ORDER BY CARDNO"), 2);
        QCOMPARE(db->QTMP.toInt("CARDNO"), 2);
        QCOMPARE(db->OpenTmp("SELECT * FROM DELETECARD"), 1);
        QCOMPARE(db->QTMP.toInt("CARDNO"), 1);
        QCOMPARE(db->QTMP.dateTime("DELETEDATE"), now);
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM CardLock").toInt(), 0);
        QCOMPARE(db->Scalar("SELECT JOBID FROM USERLOGIN").toInt(), 2);
        QCOMPARE(db->Scalar("SELECT COUNT(*) FROM USERLOGIN").toInt(), 1);
        Clock::reset();
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
