// From an opened lock to its stored records: cards issued by the device worker, held to the
// lock model, a data card and a staff card read in "读数据卡".
#include "DeviceFixture.h"
#include "RecordFixture.h"
#include "common/Feedback.h"
#include "encoder/CardRecords.h"
#include "records/TF_ReadQueryCard.h"

#include <QApplication>

// Drives 读数据卡 end to end. Cards are issued through the device rig, presented to lock models, and
// then read by TF_ReadQueryCard. The clock is pinned at 10:00 on 2 May, inside the stay from start
// to end.
class TestReadQueryCard : public QObject
{
    Q_OBJECT
    std::unique_ptr<DeviceRig> rig;
    const QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(14, 0));
    const QDateTime end = QDateTime(QDate(2026, 5, 3), QTime(12, 0));
    const QDateTime inStay = QDateTime(QDate(2026, 5, 2), QTime(9, 0));
    // A uid of 0 marks a card that was not issued; issueOne returns 0 on any failed job, and init
    // checks all three.
    uint32_t guestUid = 0, staffUid = 0, dataUid = 0;
    int staffNo = 0;

    // Runs a single issue job and treats 1 as success. The card number and uid come from the job's
    // first record.
    uint32_t issueOne(const IssueRecord& r, int* cardNo = nullptr)
    {
        DeviceJob job = Rec::job(r, 1);
        if (rig->runJob(job) != 1)
            return 0;
        if (cardNo)
            *cardNo = job.records.first().cardNo();
        return job.records.first().cardId();
    }
    // Reads one card through either the caller's dialog or a local one. A queue of one uid with
    // endless off means the operator stops after that card. The result is 1 when records were
    // stored and 2 when they were refused or failed. processEvents delivers pending events before
    // the checks.
    int read(uint32_t uid, TF_ReadQueryCard* dlg = nullptr)
    {
        TF_ReadQueryCard own;
        TF_ReadQueryCard& d = dlg ? *dlg : own;
        CardOperator op(rig->enc.get(), &d);
        op.queue = {uid};
        op.endless = false;
        const int result = rig->run(&d);
        QCoreApplication::processEvents();
        return result;
    }
    // Keeps only the OpenRecordForm messages sent to the main window. Their second and third items
    // are the read number and card number checked below.
    QList<std::tuple<int, qint64, qint64, QVariant>> posted()
    {
        QList<std::tuple<int, qint64, qint64, QVariant>> out;
        for (const auto& m : rig->main.messages)
            if (std::get<0>(m) == Msg::OpenRecordForm)
                out << m;
        return out;
    }
    // Loads the staff card's current image from the encoder's store and decodes the records it
    // holds. Comparing this before and after a read shows whether the log was cleared.
    QList<QByteArray> staffLog()
    {
        MifareCard card;
        rig->enc->store().load(staffUid, &card);
        QList<QByteArray> records;
        CardRecords::readStaffCard(CardRecords::imageReader(card), nullptr, &records);
        return records;
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        Clock::setNow(QDateTime(QDate(2026, 5, 2), QTime(10, 0)));
    }

    // Guest and staff cards open room 0101 and door 2 of passage P1, the staff card switches
    // the room to normally-open and back, the lock logs a door button and a remote control.
    void init()
    {
        rig = std::make_unique<DeviceRig>();
        QString error;
        QVERIFY2(rig->setUp(&error), qPrintable(error));
        QVERIFY(rig->addRoom(101, QStringLiteral("0101")));
        QVERIFY(RecordFixture::addPassage(5, QStringLiteral("P1"), 1, 2, 0, 2));
        // Byte value 4 matches door.byteValue and the 0x04 door bit set on both cards, so both are
        // let through the passage door.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CommonDoor SET BYTEVALUE=4")));
        IssueRecord guest = Rec::guest(101, QStringLiteral("0101"), start, end);
        guest.setHolder(QStringLiteral("王五"));
        guest.setDoorBit(0, 0x04);
        guestUid = issueOne(guest);
        IssueRecord staff = Rec::staff(101, start, end);
        staff.setDoorBit(0, 0x04);
        staff.setNoFlag(1); // may set normally-open (card flag bit 6)
        staffUid = issueOne(staff, &staffNo);
        // Issues the data card that collects the lock's records.
        dataUid = issueOne(Rec::simple(CardType::Data, 0x10)); // collects every record
        QVERIFY(guestUid && staffUid && dataUid);

        const QHash<int, uint16_t> codes{{9, 0x1234}, {8, 0x2345}, {15, 0x3456}};
        LockModel room = rig->lock(101, codes);
        // The passage door copies the room lock's configuration, then becomes door 2 of passage
        // P1. Its openings are stored under lock number "P1-2".
        LockConfig door = room.config();
        door.kind = LockConfig::Passage;
        door.byteId = 0;
        door.byteValue = 0x04;
        door.bitId = 2;
        door.doorNo = 2;
        LockModel passage(door);
        QVERIFY(rig->present(room, guestUid, inStay).open);
        QVERIFY(rig->present(passage, guestUid, inStay.addSecs(60)).open);
        QVERIFY(rig->present(passage, staffUid, inStay.addSecs(120)).open);
        // Each double presentation writes an opening and then a toggle onto the staff card: 0x41
        // on the first round and 0x01 on the second. The card is saved back each round so the next
        // load sees both records.
        for (int i = 0; i < 2; ++i) {
            MifareCard card;
            rig->enc->store().load(staffUid, &card);
            bool toggled = false;
            QVERIFY(room.presentTwice(&card, inStay.addSecs(600 + 60 * i), &toggled).open);
            QVERIFY(toggled);
            QCOMPARE(room.normallyOpen(), i == 0);
            rig->enc->store().save(card);
        }
        // The remote control's number 3 is stored as 0x30000, which the data-card case counts
        // under flag 160.
        room.logEvent(128, 0, inStay.addSecs(900));
        room.logEvent(160, 3, inStay.addSecs(960));
        MifareCard data;
        rig->enc->store().load(dataUid, &data);
        // The room lock hands its seven records to the data card. The passage's openings are not
        // among them.
        QCOMPARE(room.collect(&data, Clock::now()), 0u);
        rig->enc->store().save(data);
        // Cleared so the failed-store case counts only its own feedback.
        Feedback::clearRecorded();
    }
    void cleanup()
    {
        rig.reset();
        // Shown message texts are cleared so one case's messages cannot satisfy another's checks.
        MsgBox::clearShown();
    }

    void aDataCardIsStoredAsOneReadWithHolders()
    {
        TF_ReadQueryCard dlg;
        QCOMPARE(read(dataUid, &dlg), 1);
        QCOMPARE(posted().size(), 1);
        // The message carries read 1 and card number 0 for a data card.
        QCOMPARE(std::get<1>(posted().first()), qint64(1));
        QCOMPARE(std::get<2>(posted().first()), qint64(0));
        QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM RecordMain")), 1);
        QCOMPARE(MYDATA->QTMP.str("LOCKNO"), QStringLiteral("0101"));
        QCOMPARE(MYDATA->QTMP.toInt("VALID"), 3);
        QCOMPARE(MYDATA->QTMP.toInt("TIMEVALID"), 1);
        // Stored as the number it was issued with: 数据卡序号 1 (the card holds 0).
        QCOMPARE(dlg.job().recordRead.serial, 0);
        // The card holds serial 0, but the number it was issued with, 1, is what gets stored.
        QCOMPARE(MYDATA->QTMP.toInt("CARDORD"), 1);
        // Said even when no record window follows.
        QVERIFY2(MsgBox::shownTexts().contains(QStringLiteral("读取的记录已保存，共 7 条。")),
                 qPrintable(MsgBox::shownTexts().join('|')));
        QCOMPARE(
            MYDATA->OpenTmp(QStringLiteral("SELECT * FROM RecordDetail WHERE READNO=1 ORDER BY RECORDNO")),
            7);
        // guest, staff opens, staff enters normally-open, opens, leaves it, door button, remote control
        struct Row
        {
            int type, flag;
            const char* holder;
        };
        // Rows are in stored order, oldest first. The seventh record, the remote control, is
        // checked separately below by flag and number.
        const QList<Row> expected{{9, 0, "王五"}, {8, 0, "张三"},    {8, 0x41, "张三"},
                                  {8, 0, "张三"}, {8, 0x01, "张三"}, {0, 128, ""}};
        Dataset& d = MYDATA->QTMP;
        for (const Row& r : expected) {
            QCOMPARE(d.toInt("CARDTYPE"), r.type);
            QCOMPARE(d.toInt("FLAG"), r.flag);
            QCOMPARE(d.str("HOLDER"), QString::fromUtf8(r.holder));
            d.next();
        }
        QCOMPARE(MYDATA
                     ->Scalar(QStringLiteral("SELECT COUNT(*) FROM RecordDetail WHERE FLAG=160 AND CARDNO=?"),
                              {0x30000})
                     .toInt(),
                 1);
    }

    void aStaffCardLogIsStoredThenCleared()
    {
        // The staff card holds five records: one at the passage door and four from the two toggle
        // rounds.
        const QList<QByteArray> before = staffLog();
        QCOMPARE(before.size(), 5);
        QCOMPARE(read(staffUid), 1);
        QCOMPARE(posted().size(), 1);
        QCOMPARE(std::get<1>(posted().first()), qint64(1));
        // For a staff card, the message carries the card's issued number instead of 0.
        QCOMPARE(std::get<2>(posted().first()), qint64(staffNo));
        QVERIFY(MsgBox::shownTexts().contains(QStringLiteral("读取的记录已保存，共 5 条。")));
        QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM CardRecord WHERE CARDNO=? ORDER BY RECORDNO"),
                                 {staffNo}),
                 5);
        // Newest first: leaves normally-open, opens, enters it, then the passage door.
        const QList<QPair<QString, int>> expected{
            {"0101", 0x01}, {"0101", 0}, {"0101", 0x41}, {"0101", 0}, {"P1-2", 0}};
        for (const auto& e : expected) {
            QCOMPARE(MYDATA->QTMP.str("LOCKNO"), e.first);
            QCOMPARE(MYDATA->QTMP.toInt("FLAG"), e.second);
            MYDATA->QTMP.next();
        }
        // The log is emptied only after storing succeeded.
        QVERIFY(staffLog().isEmpty());
    }

    void aFailedStoreKeepsTheLogAndPostsNothing()
    {
        // Inserting the fourth CardRecord row fails. Result 2, no message posted, no main or
        // detail rows, and an unchanged log together show that the whole store is undone and the
        // card keeps its records.
        QVERIFY(
            RecordFixture::failInsertsWhen(QStringLiteral("CardRecord"), QStringLiteral("NEW.RECORDNO=4")));
        const QList<QByteArray> before = staffLog();
        QCOMPARE(read(staffUid), 2);
        QVERIFY(posted().isEmpty());
        QCOMPARE(Feedback::recorded().size(), 1);
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM CardRecordMain")).toInt(), 0);
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM CardRecord")).toInt(), 0);
        QCOMPARE(staffLog(), before);
    }

    void aDataCardWithoutRecordsIsRefused()
    {
        LockModel idle = rig->lock(101, {{15, 0x3456}});
        MifareCard data;
        rig->enc->store().load(dataUid, &data);
        // After this collect, the data card carries no records, so reading it is refused with 2
        // and nothing is stored.
        QCOMPARE(idle.collect(&data, Clock::now()), 0u); // a lock with nothing to hand over
        rig->enc->store().save(data);
        QCOMPARE(read(dataUid), 2);
        QCOMPARE(MsgBox::lastText(), QStringLiteral("没有开门记录！"));
        QVERIFY(posted().isEmpty());
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM RecordMain")).toInt(), 0);
    }

    // With LOCKDESK_SCREENSHOTS=<folder>: the window waiting for a card.
    void screenshot()
    {
        // The dialog waits up to 10 seconds for its prompt, is captured, then is cancelled and
        // must close within the same timeout.
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("LOCKDESK_SCREENSHOTS not set");
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        TF_ReadQueryCard dlg;
        dlg.show();
        auto* message = dlg.findChild<QLabel*>(QStringLiteral("lb_message"));
        QTRY_COMPARE_WITH_TIMEOUT(message->text(), QStringLiteral("请插入IC卡..."), 10000);
        QVERIFY(dlg.grab().save(folder + QStringLiteral("/read-data-card.png")));
        dlg.findChild<QPushButton*>(QStringLiteral("B_Cancel"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), 10000);
    }
};

QTEST_MAIN(TestReadQueryCard)
#include "test_readquerycard.moc"
