/*
 * Tests, on a fresh DeviceRig for each test, the texts that CardErrorText gives for result codes
 * and the details CardDetailTextOf gives for each card type. It also tests IssueRecord's fixed
 * byte layout with the IssueArgs built from it, and the CardInfo and detail-row statements built
 * from a record. The erase and modify helpers receive the record's card data, a database change
 * and WindowCardQuestions. A failed card call is asked about through MsgBox with no transaction
 * open: Cancel leaves row and card alone, while Retry changes both. The card call runs on another
 * thread, and CardWriteGate holds back other database work until the change has committed.
 */
#include "DeviceFixture.h"
#include "cards/CardErrors.h"
#include "cards/TDeviceThread.h"
#include "common/DisplayText.h"
#include "common/SystemErrorText.h"
#include "data/CardWriteGate.h"
#include "encoder/CardLayout.h"

// Result texts, card details, the issue record's layout, the CardInfo inserts by card type,
// and the erase / modify helpers with their retry question.
class TestCardTexts : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<DeviceRig> rig;
    // One guest stay shared by every test. initTestCase fixes the clock one hour before start and
    // never resets it.
    const QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(14, 0));
    const QDateTime end = QDateTime(QDate(2026, 5, 3), QTime(12, 0));

    // Always writes CARDNO, CARDTYPE, STATUS=1, STARTTIME and ENDTIME. Any extra column text must
    // begin with a comma and name one column per extra value, since one "?" is made per argument.
    // For example, ",ZONEID" with {1} gives six columns and six marks.
    bool addCard(int no, int type, const QString& extraColumns = {}, const SqlArgs& extra = {})
    {
        const QString cols = QStringLiteral("CARDNO,CARDTYPE,STATUS,STARTTIME,ENDTIME") + extraColumns;
        SqlArgs args{no, type, 1, start, end};
        args += extra;
        QStringList marks;
        for (int i = 0; i < args.size(); ++i)
            marks << QStringLiteral("?");
        return MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CardInfo (%1) VALUES (%2)").arg(cols, marks.join(',')), args);
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        Clock::setNow(QDateTime(QDate(2026, 5, 1), QTime(13, 0)));
    }
    void init()
    {
        rig = std::make_unique<DeviceRig>();
        QString error;
        QVERIFY2(rig->setUp(&error), qPrintable(error));
    }
    void cleanup()
    {
        rig.reset();
        MsgBox::clearShown();
    }

    void errorTexts_data()
    {
        // Codes from the same families map to fixed texts, and codes not in the table give one
        // generic text. Small numbers defer to SystemErrorText, and 0 gives the success text
        // rather than an error.
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("damaged") << 0x81100002u << "此卡已损坏！";
        QTest::newRow("communication") << 0x81300001u << "发生与智能卡的通信错误，造成写卡失败！";
        QTest::newRow("type") << 0xFFFF0001u << "卡类型错误！";
        QTest::newRow("exchanged") << 0xFFFF0002u << "卡被更换！";
        QTest::newRow("blank") << 0xFFFF0003u << "此卡是空白卡！";
        QTest::newRow("other system") << 0xFFFF0004u << "不是本系统卡！";
        QTest::newRow("other system 2") << 0x81100001u << "不是本系统卡！";
        QTest::newRow("chain hotel") << 0xFFFF0005u << "此卡是连锁酒店卡！";
        QTest::newRow("chain blank") << 0xFFFF0006u << "此卡是连锁酒店空白卡！";
        QTest::newRow("not blank") << 0xFFFF0007u << "此卡不是空白卡！";
        QTest::newRow("port") << 0xFFFF0008u << "打开串口失败！";
        QTest::newRow("serial") << 0xFFFF0009u << "串口通信错误！";
        QTest::newRow("write") << 0xFFFF000Du << "写卡失败！";
        QTest::newRow("read") << 0xFFFF000Eu << "读卡失败！";
        QTest::newRow("no records") << 0xFFFF1000u << "没有开门记录！";
        QTest::newRow("no data card") << 0xFFFF1001u << "此卡不是数据卡！";
        QTest::newRow("query") << 0xFFFF3001u << "查询数据失败！";
        QTest::newRow("update") << 0xFFFF3002u << "更新数据失败！";
        QTest::newRow("delete") << 0xFFFF3003u << "删除数据失败！";
        QTest::newRow("process") << 0xFFFF3004u << "处理失败！";
        QTest::newRow("no pcscd") << 0xFFFF0010u << "读卡器服务未运行（pcscd）！";
        QTest::newRow("no reader") << 0xFFFF0011u << "找不到读卡器：（第一个读卡器）";
        QTest::newRow("reader without storage commands")
            << 0xFFFF0012u << "读卡器不支持MIFARE卡的读写命令：（第一个读卡器）";
        QTest::newRow("reader busy") << 0xFFFF0013u << "读卡器正被其他程序使用：（第一个读卡器）";
        QTest::newRow("unknown FFFF") << 0xFFFF0042u << "未知错误！";
        QTest::newRow("unknown 81") << 0x81200005u << "未知错误！";
        QTest::newRow("system 5") << 5u << SystemErrorText(5);
        QTest::newRow("cancelled") << 1223u << SystemErrorText(1223);
        QTest::newRow("success, not an error") << 0u << "操作成功完成。";
    }
    void errorTexts()
    {
        QFETCH(uint, code);
        QFETCH(QString, text);
        MYDATA->ClearError();
        QCOMPARE(CardErrorText(code), text);
    }

    // The columns and values go to addCard, and the expected text joins its lines with "\r". A
    // ZONEID with no zone row drops the zone line, and a LOCKNO found nowhere leaves the name
    // empty.
    void detailTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("text");
        // Dates and times in the one display text of the lists and reports.
        const QString endLine = QStringLiteral("截止日期：") + DateDisplayText(end.date());
        QTest::newRow("master") << 4 << QString() << QVariantList{} << endLine;
        QTest::newRow("floor, zone row missing") << 5 << ",ZONEID" << QVariantList{9} << endLine;
        QTest::newRow("floor") << 5 << ",ZONEID" << QVariantList{1} << endLine + "\r楼层区域：东区";
        QTest::newRow("cleaning") << 6 << ",ZONEID" << QVariantList{1} << endLine + "\r清洁区域：一组";
        QTest::newRow("department") << 18 << ",ZONEID" << QVariantList{1} << endLine + "\r部门：前厅部";
        QTest::newRow("staff") << 8 << QString() << QVariantList{} << endLine + "\r房号：101";
        QTest::newRow("guest") << 9 << QString() << QVariantList{}
                               << QStringLiteral("入住日期：%1\r离店日期：%2\r房号：101")
                                      .arg(DateTimeDisplayText(start), DateTimeDisplayText(end));
        QTest::newRow("system, clearing") << 1 << ",FLAG" << QVariantList{1} << "系统卡带清除功能：是";
        QTest::newRow("parameter, lock")
            << 3 << ",BEDNO,LOCKNO" << QVariantList{0, "0808"} << "设置门锁：0808";
        QTest::newRow("parameter, passage")
            << 3 << ",BEDNO,LOCKNO" << QVariantList{1, "P1"} << "设置通道：大门";
        QTest::newRow("parameter, lift gone")
            << 3 << ",BEDNO,LOCKNO" << QVariantList{3, "L9"} << "设置电梯：";
        QTest::newRow("parameter, park") << 3 << ",BEDNO" << QVariantList{2} << "设置停车场入口";
        QTest::newRow("clock") << 11 << QString() << QVariantList{}
                               << "设置时间：" + DateTimeDisplayText(start);
        QTest::newRow("data") << 15 << ",BEDNO" << QVariantList{0x13} << "数据卡序号：4";
        QTest::newRow("lift") << 17 << QString() << QVariantList{} << QString();
    }
    void detailTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, columns);
        QFETCH(QVariantList, values);
        QFETCH(QString, text);
        // One room 101, zone 1 in each zone table and passage P1 are set up. Card 40 is linked to
        // lock 101 through CardLock, which gives the room number in the staff and guest texts.
        QVERIFY(rig->addRoom(101, "101"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO FloorZone (ZONEID,CODE,NAME) VALUES (1,'E','东区')"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO MaidZone (ZONEID,CODE,NAME) VALUES (1,'G1','一组')"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO Department (ZONEID,CODE,NAME) VALUES (1,'QT','前厅部')"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO CommonDoor (DOORID,CODE,NAME) VALUES (1,'P1','大门')"));
        QVERIFY(addCard(40, type, columns, values));
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (40,101)"));
        QCOMPARE(CardDetailTextOf(40), text);
    }

    void issueRecordLayout()
    {
        IssueRecord r;
        // The record is always 848 bytes, and every setter writes at a fixed offset, which the
        // reads below check with CardLayout's helpers.
        QCOMPARE(r.bytes().size(), 848);
        r.setCardType(9);
        r.setCardNo(0x54321);
        r.setKeyData(9, 0x54321);
        r.setCardCode(0xBEEF);
        r.setBedNo(0x81);
        r.setEraseNo(12465);
        r.setDoorUserNo(77);
        r.setLiftFlag(0x5F);
        r.setBreakfast(2);
        r.setStartTime(start);
        r.setEndTime(end);
        r.setKeyFlagFirst(3);
        r.setLockId(7, 0x1234);
        r.setHolder(QStringLiteral("张三丰张三丰张三丰张三丰")); // 12 characters, 36 bytes in UTF-8
        r.setRoomText(QStringLiteral("101"));
        const QByteArray& b = r.bytes();
        QCOMPARE(CardLayout::u32(b, 8), 9u);
        // setKeyData(9, 0x54321) fills three bytes at offset 16, which read 95 43 21.
        QCOMPARE(b.mid(16, 3), QByteArray::fromHex("954321"));
        QCOMPARE(CardLayout::u16(b, 24), uint16_t(0xBEEF));
        QCOMPARE(CardLayout::u16(b, 26), uint16_t(0x81));
        QCOMPARE(CardLayout::u16(b, 356), uint16_t(77));
        QCOMPARE(CardLayout::u16(b, 396), uint16_t(2));
        QCOMPARE(CardLayout::oleAt(b, 400), start);
        QCOMPARE(CardLayout::u32(b, 440), 3u);
        QCOMPARE(CardLayout::u16(b, 704 + 14), uint16_t(0x1234));
        // Texts stay zero-terminated and whole characters.
        // Texts in the record stay zero-terminated and whole characters; the typed text stays whole.
        QCOMPARE(r.holder(), QStringLiteral("张三丰张三丰张三丰张三丰"));
        // The typed holder is 36 bytes, but the field at offset 744 holds 31 bytes before its
        // zero. Ten three-byte characters (30 bytes) fit, and an eleventh would need 33, so
        // parsing the bytes again gives ten characters.
        QCOMPARE(IssueRecord(b).holder(), QStringLiteral("张三丰张三丰张三丰张"));
        QCOMPARE(b.at(744 + 31), '\0');
        QCOMPARE(r.roomText(), QStringLiteral("101"));
        // The encoder arguments are the record's bytes.
        const Encoder::IssueArgs a = r.issueArgs();
        QCOMPARE(a.keyData, r.keyData());
        QCOMPARE(a.bedByte, uint8_t(0x81));
        QCOMPARE(a.liftByte, uint8_t(0x5F));
        // blockC is the 68 bytes from offset 364. Its offset 36 is the record's offset 400, so the
        // start read at both places is the same.
        QCOMPARE(a.blockC, b.mid(364, 68));
        QCOMPARE(CardLayout::oleAt(a.blockC, 36), start);
        QCOMPARE(CardLayout::oleAt(a.blockC, 44), end);
        // Parsing the bytes and writing them back gives the identical record.
        QCOMPARE(IssueRecord(b).bytes(), b);
    }

    void cardInfoInserts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("check"); // a condition the inserted row must meet
        QTest::newRow("system") << 1 << "BEDNO=3 AND ERASENO=500 AND STARTTIME IS NULL";
        QTest::newRow("parameter with clock")
            << 3 << "CLOCKFLAG=1 AND LOCKNO='0808' AND STARTTIME IS NOT NULL AND ENDTIME IS NULL";
        QTest::newRow("master") << 4 << "UNLOCKFLAG=1 AND STARTTIME IS NOT NULL AND ENDTIME IS NOT NULL";
        QTest::newRow("floor") << 5 << "ZONEID=2 AND PARKFLAG=3";
        QTest::newRow("clock") << 11 << "STARTTIME IS NOT NULL AND ENDTIME IS NULL";
        QTest::newRow("erase") << 13 << "BEDNO=3 AND LINKCARD=99";
        QTest::newRow("lift") << 17 << "LIFTFLAG=95 AND ENDTIME IS NOT NULL AND STARTTIME IS NOT NULL";
        QTest::newRow("guest") << 9 << "BEDNO=0 AND GROUPNO=8 AND BREAKFAST=2 AND FLAG=1";
    }
    void cardInfoInserts()
    {
        QFETCH(int, type);
        QFETCH(QString, check);
        // The same fully filled record is used for every type, so each check shows which of its
        // fields the insert keeps for that type and which it leaves NULL or zero.
        IssueRecord r = Rec::simple(type, 3);
        r.setCardNo(70);
        r.setEraseNo(500);
        r.setClockFlag(1);
        r.setClockTime(start);
        r.setStartTime(start);
        r.setEndTime(end);
        r.setLockNo(QStringLiteral("0808"));
        r.setZoneId(2);
        r.setParkFlag(3);
        r.setUnlockFlag(1);
        r.setLiftFlag(95);
        r.setLinkCard(99);
        r.setGroupNo(8);
        r.setBreakfast(2);
        r.setFlag(1);
        // The holder and the issuer both contain a quote. The count query can only find the row if
        // both arrive as text, which holds only when the insert binds them as arguments.
        r.setHolder(QStringLiteral("O'Hara; DROP TABLE CardInfo; --"));
        const SqlStatement s = BuildCardInfoInsert(r, QStringLiteral("李'四"));
        QVERIFY2(MYDATA->ExecSql(s.sql, s.args), qPrintable(MYDATA->LastProviderError()));
        QCOMPARE(
            rig->scalar(
                // Inserted as being written: valid only once the card is.
                "SELECT COUNT(*) FROM CardInfo WHERE CARDNO=70 AND CARDTYPE=? AND STATUS=20 AND HOLDER=? "
                "AND ISSUER=? AND " +
                    check,
                {type, r.holder(), QStringLiteral("李'四")}),
            1);
        // A card with a validity has its row say the same start, not the moment of writing.
        if (type == CardType::Master || type == CardType::Lift || type == CardType::Floor)
            QCOMPARE(MYDATA->Scalar("SELECT STARTTIME FROM CardInfo WHERE CARDNO=70").toDateTime(), start);
    }

    // Names that do not fit the record's 31 bytes: the record's copy is cut at a character
    // boundary, the register keeps the name as typed.
    void namesKeptWholeInTheRegister_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inRecord");
        QTest::newRow("fits") << "张三"
                              << "张三";
        // Ten three-byte characters and one ASCII letter make exactly 31 bytes, so the name fits
        // whole.
        QTest::newRow("31 bytes") << "张三丰张三丰张三丰张a"
                                  << "张三丰张三丰张三丰张a";
        // Two ASCII bytes and ten three-byte characters make 32 bytes. The last character is
        // dropped whole, which leaves 29 bytes.
        QTest::newRow("a character across the end") << "ab张三丰张三丰张三丰张"
                                                    << "ab张三丰张三丰张三丰";
        QTest::newRow("20 characters") << "欧阳张三丰欧阳张三丰欧阳张三丰欧阳张三丰"
                                       << "欧阳张三丰欧阳张三丰";
        QTest::newRow("surrogate pair across the end")
            << QString("张三丰张三丰张三丰张") + QString::fromUcs4(U"\U0001F600") << "张三丰张三丰张三丰张";
    }
    void namesKeptWholeInTheRegister()
    {
        QFETCH(QString, name);
        QFETCH(QString, inRecord);
        IssueRecord r;
        r.setCardType(CardType::Guest);
        r.setCardNo(71);
        r.setHolder(name);
        QCOMPARE(IssueRecord(r.bytes()).holder(), inRecord);
        QVERIFY(IssueRecord(r.bytes()).holder().toUtf8().size() <= 31);
        const SqlStatement s = BuildCardInfoInsert(r, QStringLiteral("测试员"));
        QVERIFY2(MYDATA->ExecSql(s.sql, s.args), qPrintable(MYDATA->LastProviderError()));
        // The register row keeps the name exactly as typed, whatever the record holds.
        QCOMPARE(MYDATA->Scalar("SELECT HOLDER FROM CardInfo WHERE CARDNO=71").toString(), name);
    }

    void detailRowsByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("doors");
        QTest::addColumn<int>("lifts");
        QTest::addColumn<int>("locks");
        QTest::addColumn<int>("floors");
        QTest::newRow("floor") << 5 << 1 << 2 << 0 << 1;
        QTest::newRow("staff") << 8 << 1 << 2 << 1 << 0;
        QTest::newRow("meeting") << 12 << 0 << 2 << 0 << 0;
        QTest::newRow("master") << 4 << 0 << 0 << 0 << 0;
    }
    void detailRowsByType()
    {
        QFETCH(int, type);
        QFETCH(int, doors);
        QFETCH(int, lifts);
        QFETCH(int, locks);
        QFETCH(int, floors);
        // Every type gets one door, two lift floors (index 0 and 63), one lock and one floor. The
        // expected counts show which detail tables each type writes: floor, staff and meeting
        // cards differ, and master cards write none.
        IssueRecord r = Rec::simple(type);
        r.setCardNo(5);
        r.setDoorId(3, 12);
        r.setLiftFloor(0, 1);
        r.setLiftFloor(63, 9);
        r.setLockId(2, 101);
        r.setFloorId(0, 4);
        int d = 0, l = 0, k = 0, f = 0;
        // Statements are counted by the table name in their SQL, so each statement may add to at
        // most one count only while the names stay distinct.
        for (const SqlStatement& s : BuildCardDetailInserts(r)) {
            d += s.sql.contains("CardDoor");
            l += s.sql.contains("CardLift");
            k += s.sql.contains("CardLock");
            f += s.sql.contains("CardFloor");
        }
        QCOMPARE(d, doors);
        QCOMPARE(l, lifts);
        QCOMPARE(k, locks);
        QCOMPARE(f, floors);
    }

    void eraseWithRetryKeepsRowAndCardTogether()
    {
        QVERIFY(rig->addRoom(101, "101"));
        // Issues one guest card for room 101 through runJob, then puts it on the reader so that
        // the erase can reach it.
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job), 1);
        const IssueRecord issued = job.records.first();
        const int no = issued.cardNo();
        rig->enc->putCard(issued.cardId());
        auto markErased = [no] {
            return MYDATA->ExecSql("UPDATE CardInfo SET STATUS=3 WHERE CARDNO=?", {no});
        };
        // A failure is asked about with no transaction open; cancel leaves row and card as they were.
        rig->enc->failNextOperation(0xFFFF000D);
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Cancel);
        QCOMPARE(EraseCardWithRetry(issued.keyData(), issued.cardId(), markErased, WindowCardQuestions()), 0xFFFF000Du);
        QCOMPARE(MsgBox::shownTexts(), QStringList{"写卡失败！"});
        // The question was asked with no transaction open, and the row still says valid (status
        // 1).
        QVERIFY(!MYDATA->InTransaction());
        QCOMPARE(rig->status(no), 1);
        // Retry: both change.
        rig->enc->failNextOperation(0xFFFF000D);
        MsgBox::setNextAnswer(QMessageBox::Retry);
        QCOMPARE(EraseCardWithRetry(issued.keyData(), issued.cardId(), markErased, WindowCardQuestions()), 0u);
        QCOMPARE(rig->status(no), 3);
        QByteArray key;
        uint32_t id = 0;
        QCOMPARE(rig->enc->ReadKey("USB", &key, &id), EncoderResult::BlankCard);
    }

    // The encoder call runs off the user-interface thread, which keeps running its timers;
    // database work another window asks for meanwhile waits until the change has committed.
    void cardCallLeavesTheWindowResponsive()
    {
        QVERIFY(rig->addRoom(101, "101"));
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job), 1);
        const IssueRecord issued = job.records.first();
        const int no = issued.cardNo();
        rig->enc->putCard(issued.cardId());
        // A 300 ms erase against a 20 ms timer must allow at least 5 ticks, which can happen only
        // if the erase does not block this thread.
        rig->enc->eraseDelayMs = 300;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        bool ran = false, ranInTransaction = true, ranBeforeCommit = true;
        // At 60 ms the erase is still running. The gate reports busy, and the work queued with
        // WhenIdle must wait for it.
        QTimer::singleShot(60, &timer, [&] {
            QVERIFY(CardWriteGate::Busy());
            CardWriteGate::WhenIdle(&timer, [&] {
                ran = true;
                ranInTransaction = MYDATA->InTransaction();
                ranBeforeCommit = rig->status(no) != 3;
            });
        });
        auto markErased = [no] {
            return MYDATA->ExecSql("UPDATE CardInfo SET STATUS=3 WHERE CARDNO=?", {no});
        };
        QCOMPARE(EraseCardWithRetry(issued.keyData(), issued.cardId(), markErased, WindowCardQuestions()), 0u);
        // The encoder records the thread it erased on, which must differ from the test's thread.
        QVERIFY(rig->enc->eraseThread && rig->enc->eraseThread != QThread::currentThread());
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY(!CardWriteGate::Busy());
        // QTRY_VERIFY keeps the event loop turning until the queued work has run. That work must
        // have run outside any transaction and after status 3 was committed.
        QTRY_VERIFY(ran);
        QVERIFY(!ranInTransaction);
        QVERIFY(!ranBeforeCommit);
        // The delay is set back so that later use of the rig erases at once.
        rig->enc->eraseDelayMs = 0;
    }

    void modifyWithRetryRollsBackWhenTheCardFails()
    {
        QVERIFY(rig->addRoom(101, "101"));
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job), 1);
        IssueRecord r = job.records.first();
        const int no = r.cardNo();
        // Only the in-memory record gets the new end, two days later; the row changes only through
        // extend.
        r.setEndTime(end.addDays(2));
        auto extend = [&] {
            return MYDATA->ExecSql("UPDATE CardInfo SET ENDTIME=? WHERE CARDNO=?", {r.endTime(), no});
        };
        // The card is not on the reader: the row keeps its old end time.
        MsgBox::setNextAnswer(QMessageBox::Cancel);
        // With the card not on the reader the call fails, and Cancel gives up. The row must keep
        // its old end, so the database change was rolled back or never committed.
        QVERIFY(ModifyCardWithRetry(r.issueArgs(), r.cardId(), extend, WindowCardQuestions()) != 0);
        QCOMPARE(
            MYDATA->Scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=? AND ENDTIME=?", {no, end}).toInt(),
            1);
        rig->enc->putCard(r.cardId());
        QCOMPARE(ModifyCardWithRetry(r.issueArgs(), r.cardId(), extend, WindowCardQuestions()), 0u);
        QCOMPARE(
            MYDATA->Scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=? AND ENDTIME=?", {no, r.endTime()})
                .toInt(),
            1);
        // A lock using the card's code opens one day after the old end, so the card itself, and
        // not only the row, received the new end time.
        LockModel room = rig->lock(101, {{9, 0x1234}});
        QVERIFY(rig->present(room, r.cardId(), end.addDays(1)).open);
    }
};

// Creates the application, runs every private slot in order, and uses the moc output included
// below for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestCardTexts)
#include "test_cardtexts.moc"
