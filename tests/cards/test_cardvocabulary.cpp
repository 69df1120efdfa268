// Card codes, labels, bed-number texts, nibble matching, card rights and card codes.
#include "TestDb.h"
#include "cards/CardVocabulary.h"
#include "data/Database.h"

#include <QSet>
#include <QtTest>

// Qt Test runs these private slots in declaration order. Each slot named X_data() supplies a table
// of rows, and the slot named X then runs once for each row, reading its values by column name.
class TestCardVocabulary : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before every other slot in this class.
    void initTestCase() { InitTestSupport(); }

    // BedNoText decodes the bed value differently for each card type. For the system type 1, these
    // rows show that the value 0x11 joins two labels with a slash, 0x01 and 0x20 give one label
    // each, and 0 gives empty text.
    void bedNoText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bed");
        QTest::addColumn<QString>("text");
        // Each row holds a type, a bed value and the exact expected text. An empty QString means
        // the type or value has no text.
        QTest::newRow("system clear only") << 1 << 0x01 << QString("带清除功能");
        QTest::newRow("system clear + date") << 1 << 0x11 << QString("带清除功能/节电开关检查日期");
        QTest::newRow("system time only") << 1 << 0x20 << QString("节电开关检查时间");
        QTest::newRow("system high 5") << 1 << 0x52 << QString("带清除功能/节电开关检查时间");
        QTest::newRow("system nothing") << 1 << 0 << QString();
        // For the remote type 2, the high nibble picks the action and the low nibble is appended
        // after a slash. So 0x15 gives the add label with /5, and 0x50 gives the read label with
        // /0. In 0x65 the high nibble 6 has no label, so the whole text is empty, suffix included.
        QTest::newRow("remote add") << 2 << 0x15 << QString("添加遥控器/5");
        QTest::newRow("remote replace") << 2 << 0x23 << QString("替换遥控器/3");
        QTest::newRow("remote read") << 2 << 0x50 << QString("读遥控器注销/0");
        QTest::newRow("remote unknown") << 2 << 0x65 << QString();
        // For the parameter type 3, only the values 2 and 3 have labels. The value 4 gives empty
        // text.
        QTest::newRow("parameter park") << 3 << 2 << QString("设置停车场");
        QTest::newRow("parameter lift") << 3 << 3 << QString("设置电梯");
        QTest::newRow("parameter unknown") << 3 << 4 << QString();
        // Types 4, 9, 12 and 18 print the bed value as plain decimal, including values above a
        // byte, such as 300.
        QTest::newRow("master") << 4 << 7 << QString("7");
        QTest::newRow("guest") << 9 << 12 << QString("12");
        QTest::newRow("meeting") << 12 << 3 << QString("3");
        QTest::newRow("department") << 18 << 300 << QString("300");
        // Type 13 only tells 0 (erase by type) from any nonzero value (single card).
        QTest::newRow("erase by type") << 13 << 0 << QString("按卡型注销");
        QTest::newRow("erase single") << 13 << 9 << QString("单卡注销");
        // For the data type 15, high nibble 1 reads all records and high nibble 0 reads new
        // records, and the low nibble follows " - ". So 0x13 gives all records with 3, and 0x07
        // gives new records with 7. High nibble 2 in 0x27 has no label and gives empty text.
        QTest::newRow("data all") << 15 << 0x13 << QString("读全部记录 - 3");
        QTest::newRow("data new") << 15 << 0x07 << QString("读新记录 - 7");
        QTest::newRow("data unknown") << 15 << 0x27 << QString();
        QTest::newRow("reference both") << 16 << 3 << QString("注销并引用备用卡");
        QTest::newRow("reference unknown") << 16 << 4 << QString();
        // Types 11, 14 and 17, and an unknown type, give no text whatever the bed value.
        QTest::newRow("clock") << 11 << 5 << QString();
        QTest::newRow("stop") << 14 << 5 << QString();
        QTest::newRow("lift") << 17 << 5 << QString();
        QTest::newRow("unknown type") << 99 << 5 << QString();
    }
    // QFETCH names must match the column names in bedNoText_data exactly, or the case aborts.
    void bedNoText()
    {
        QFETCH(int, type);
        QFETCH(int, bed);
        QFETCH(QString, text);
        QCOMPARE(BedNoText(type, bed), text);
    }

    // CardTypeMatches(dbType, nibble) decides whether a 4-bit type read from a card belongs to a
    // database card type. Lift (17) and department (18) accept the staff nibble 8, and reference
    // (16) accepts 10. Their own codes cut to four bits are rejected: 17 gives 1, 16 gives 0, 18
    // gives 2.
    void nibbles_data()
    {
        QTest::addColumn<int>("dbType");
        QTest::addColumn<int>("nibble");
        QTest::addColumn<bool>("matches");
        QTest::newRow("lift row, staff nibble") << 17 << 8 << true;
        QTest::newRow("reference row, backup nibble") << 16 << 10 << true;
        QTest::newRow("staff row, staff nibble") << 8 << 8 << true;
        QTest::newRow("department row, staff nibble") << 18 << 8 << true;
        QTest::newRow("department row, truncated nibble") << 18 << 2 << false;
        QTest::newRow("lift row, own code") << 17 << 1 << false;
        QTest::newRow("reference row, own code") << 16 << 0 << false;
        // Guest (9) and data (15) match their own number, which already fits in a nibble. The
        // backup nibble 10 is not accepted for a guest row.
        QTest::newRow("guest") << 9 << 9 << true;
        QTest::newRow("guest vs backup") << 9 << 10 << false;
        QTest::newRow("data") << 15 << 15 << true;
        // Neither a zero nibble on type 1 nor the row type 0 matches.
        QTest::newRow("blank card") << 1 << 0 << false;
        QTest::newRow("unknown row") << 0 << 0 << false;
    }
    void nibbles()
    {
        QFETCH(int, dbType);
        QFETCH(int, nibble);
        QFETCH(bool, matches);
        QCOMPARE(CardTypeMatches(dbType, nibble), matches);
    }

    // For each type 1..18, the nibble written to a card must be in 1..15, and CardTypeMatches must
    // accept it. A card written as type t is therefore recognised as type t when read back.
    void nibbleOfEveryType()
    {
        for (int t = 1; t <= 18; ++t) {
            const int n = KeyTypeNibble(t);
            // QVERIFY2 prints the type number, so a failure names the loop iteration.
            QVERIFY2(n >= 1 && n <= 15, qPrintable(QString::number(t)));
            QVERIFY(CardTypeMatches(t, n)); // what is written reads back as its own row
        }
        // These are the same nibbles the matching table accepts for reference (10) and lift (8).
        // Type 0 lies outside the loop and maps to 0.
        QCOMPARE(KeyTypeNibble(16), 10);
        QCOMPARE(KeyTypeNibble(17), 8);
        QCOMPARE(KeyTypeNibble(0), 0);
    }

    // Each name lookup returns an empty QString for an unknown code, and each FromName lookup
    // returns 0 for an unknown label. A language code with no label (1041) instead gives the
    // default-setting label, and looking that label up gives 0.
    void labels()
    {
        QCOMPARE(CardTypeName(9), QString("客人卡"));
        QCOMPARE(CardTypeName(18), QString("部门卡"));
        QCOMPARE(CardTypeName(0), QString());
        QCOMPARE(CardTypeFromName("引用卡"), 16);
        // Name lookups need the whole label; a prefix of the guest card label gives 0.
        QCOMPARE(CardTypeFromName("客人"), 0);
        QCOMPARE(CardStatusName(9), QString("注销卡注销"));
        QCOMPARE(CardStatusName(10), QString());
        QCOMPARE(CardStatusFromName("遗失注销"), 4);
        // OperationTitle adds an operation word to the card label for operations 1 to 3.
        // Operations 4 and 6 give fixed texts whatever the type, and 5 gives empty text.
        QCOMPARE(OperationTitle(1, 9), QString("发行客人卡"));
        QCOMPARE(OperationTitle(2, 4), QString("修改总控卡"));
        QCOMPARE(OperationTitle(3, 17), QString("注销电梯卡"));
        QCOMPARE(OperationTitle(4, 9), QString("读卡"));
        QCOMPARE(OperationTitle(6, 15), QString("读记录"));
        QCOMPARE(OperationTitle(5, 9), QString());
        QCOMPARE(YesNoText(true), QString("是"));
        QCOMPARE(YesNoText(false), QString("否"));
        QCOMPARE(LanguageName(2052), QString("简体中文"));
        QCOMPARE(LanguageName(1033), QString("英语"));
        QCOMPARE(LanguageName(1041), QString("默认设置"));
        QCOMPARE(LanguageFromName("英语"), 1033);
        QCOMPARE(LanguageFromName("默认设置"), 0);
        QCOMPARE(ReaderModelName(3001), QString("RW-120"));
        QCOMPARE(ReaderModelFromName("RW-170"), 2002);
        QCOMPARE(ReaderModelName(1), QString());
        QCOMPARE(DoorModeFromName("常闭"), 2);
        QCOMPARE(DoorModeFromName("半开"), 0);
        QCOMPARE(DoorModeName(1), QString("常开"));
        QCOMPARE(LiftKindName(4), QString("消防电梯"));
        QCOMPARE(LiftKindFromName("员工电梯"), 2);
        QCOMPARE(RecordKindName(160), QString("遥控器开门"));
        QCOMPARE(RecordKindName(131), QString("机械钥匙或内把手开门"));
        QCOMPARE(RecordKindName(139), QString());
        QCOMPARE(ParkStateName(3), QString("可进可出"));
        QCOMPARE(RoomKindFromName("会议室"), 3);
        QCOMPARE(RoomKindFromName("客房"), 0);
    }

    // Combo boxes are filled from these lists and keep the code as item data.
    void items()
    {
        // Item i holds code i + 1 with the same label as CardTypeName, so a combo index maps to
        // the type code index + 1.
        const CodeLabels types = CardTypeItems();
        QCOMPARE(types.size(), 18);
        for (int i = 0; i < types.size(); ++i) {
            QCOMPARE(types.at(i).code, i + 1);
            QCOMPARE(types.at(i).label, CardTypeName(i + 1));
        }
        QCOMPARE(CardStatusItems().size(), 11); // 1..9, being written, unconfirmed
        QCOMPARE(ReaderModelItems().size(), 8);
        // Unlike card types, door modes start at code 0 and lift kinds end at code 4, so these
        // lists cannot be indexed as code - 1.
        QCOMPARE(DoorModeItems().first().code, 0);
        QCOMPARE(LiftKindItems().last().code, 4);
        QCOMPARE(RecordKindItems().size(), 12);
        QCOMPARE(ParkStateItems().size(), 4);
        QCOMPARE(RoomKindItems().size(), 3);
        QCOMPARE(LanguageItems().size(), 2);
    }

    // DataSetStateText builds a status line. Inactive and Other give the same unopened text.
    // Insert ignores recordNo and shows count + 1 (7 becomes 8, 0 becomes 1). Edit and Browse show
    // recordNo/count, and a negative recordNo shows as 0 (-1/0 gives 0/0).
    void dataSetState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("recordNo");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("closed") << int(DataSetState::Inactive) << 3 << 10 << QString("未打开数据集");
        QTest::newRow("special") << int(DataSetState::Other) << 3 << 10 << QString("未打开数据集");
        QTest::newRow("insert into empty")
            << int(DataSetState::Insert) << 0 << 0 << QString("添加第 1 条记录");
        QTest::newRow("insert") << int(DataSetState::Insert) << 4 << 7 << QString("添加第 8 条记录");
        QTest::newRow("edit") << int(DataSetState::Edit) << 3 << 10 << QString("编辑记录/记录总数：3/10");
        QTest::newRow("browse") << int(DataSetState::Browse) << 2 << 5 << QString("浏览记录/记录总数：2/5");
        QTest::newRow("browse negative")
            << int(DataSetState::Browse) << -1 << 0 << QString("浏览记录/记录总数：0/0");
    }
    void dataSetState()
    {
        QFETCH(int, state);
        QFETCH(int, recordNo);
        QFETCH(int, count);
        QFETCH(QString, text);
        // The table stores the state as int, so it is cast back to DataSetState here.
        QCOMPARE(DataSetStateText(DataSetState(state), recordNo, count), text);
    }

    // Rows 7 and 8 are deleted first so seeded data cannot affect them. Role 7 then reads back the
    // name inserted here, and role 8, with no row, is empty. Codes 0 to 2 give their names with no
    // row added by this test.
    void roleNames()
    {
        TestDb t;
        // The case stops with TestDb's error text if the database could not be set up, before any
        // query runs.
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QVERIFY(MYDATA->ExecSql("DELETE FROM USERPRIV WHERE PRIV IN (7,8)"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO USERPRIV (PRIV,GROUPNAME) VALUES (7,'夜班')"));
        QCOMPARE(RoleName(0), QString("前台接待"));
        QCOMPARE(RoleName(1), QString("值班经理"));
        QCOMPARE(RoleName(2), QString("管理员"));
        QCOMPARE(RoleName(7), QString("夜班"));
        QCOMPARE(RoleName(8), QString());
    }

    // GetCardRight(type) returns the CardRight flags with ok set when the query worked. Backup
    // (10) and lift (17) get the guest row's flags. Type 12 has no row: all flags are 0, and ok is
    // still true.
    void cardRights()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const CardRightRow guest = GetCardRight(9);
        QVERIFY(guest.ok);
        QCOMPARE(guest.liftFlag, 5);
        for (int type : {10, 17}) { // backup and lift cards use the guest card's row
            const CardRightRow r = GetCardRight(type);
            QVERIFY(r.ok);
            QCOMPARE(r.unlockFlag, guest.unlockFlag);
            QCOMPARE(r.noFlag, guest.noFlag);
            QCOMPARE(r.liftFlag, 5);
        }
        const CardRightRow master = GetCardRight(4);
        QVERIFY(master.ok);
        QCOMPARE(master.unlockFlag, 1);
        QCOMPARE(master.liftFlag, 7);
        const CardRightRow none = GetCardRight(12); // no row: all 0
        QVERIFY(none.ok);
        QCOMPARE(none.unlockFlag + none.noFlag + none.liftFlag, 0);
        // A failed query keeps the presets and says so.
        QVERIFY(MYDATA->ExecSql("ALTER TABLE CardRight RENAME TO CardRight_x"));
        const CardRightRow failed = GetCardRight(4);
        QVERIFY(!failed.ok);
        QCOMPARE(failed.unlockFlag, 1);
        QCOMPARE(GetCardRight(9).unlockFlag, 0);
        // Renamed back before TestDb t goes out of scope.
        QVERIFY(MYDATA->ExecSql("ALTER TABLE CardRight_x RENAME TO CardRight"));
    }

    // GetCardCode(type) returns a 16-bit code stored in CardCode. If the row is missing, or stores
    // 0, it makes a new nonzero code and stores it. A wider stored value is cut to its low 16
    // bits: 0x12345 gives 0x2345.
    void cardCodes()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QVERIFY(MYDATA->ExecSql("DELETE FROM CardCode WHERE CARDTYPE IN (17,18)"));
        const int lift = GetCardCode(17); // no row yet: one is made
        QVERIFY(lift > 0 && lift <= 0xFFFF);
        QCOMPARE(MYDATA->Scalar("SELECT KEYCODE FROM CardCode WHERE CARDTYPE=17").toInt(), lift);
        QCOMPARE(GetCardCode(17), lift); // and kept
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardCode (CARDTYPE,KEYCODE) VALUES (18,0)"));
        const int dept = GetCardCode(18); // a stored 0 is replaced
        QVERIFY(dept > 0);
        QCOMPARE(MYDATA->Scalar("SELECT KEYCODE FROM CardCode WHERE CARDTYPE=18").toInt(), dept);
        QVERIFY(MYDATA->ExecSql("UPDATE CardCode SET KEYCODE=? WHERE CARDTYPE=18", {0x12345}));
        QCOMPARE(GetCardCode(18), 0x2345); // low 16 bits
        // Fresh codes are never 0 and do vary.
        QSet<int> seen;
        // Each of twenty NewCardCode calls must give a code in 1..0xFFFF.
        for (int i = 0; i < 20; ++i) {
            const int c = NewCardCode(18);
            QVERIFY(c > 0 && c <= 0xFFFF);
            seen.insert(c);
        }
        // This only asks that not all draws are equal, so repeated codes among the twenty are
        // allowed.
        QVERIFY(seen.size() > 1);
        // The twenty calls leave one row for type 18 and never add a second.
        QCOMPARE(MYDATA->Scalar("SELECT COUNT(*) FROM CardCode WHERE CARDTYPE=18").toInt(), 1);
        QVERIFY(MYDATA->ExecSql("ALTER TABLE CardCode RENAME TO CardCode_x"));
        // With the table gone, both calls return 0, the same value as having no code.
        QCOMPARE(GetCardCode(9), 0);
        QCOMPARE(NewCardCode(9), 0);
        QVERIFY(MYDATA->ExecSql("ALTER TABLE CardCode_x RENAME TO CardCode"));
    }
};

// The GUI-less main creates only a QCoreApplication; these tests use no widgets.
QTEST_GUILESS_MAIN(TestCardVocabulary)
#include "test_cardvocabulary.moc"
