/*
 * Tests backup cards on a StaffRig without their window. It covers input and room checks, the
 * bytes of each record, issue through the virtual encoder, lock decisions around reference cards,
 * modify and cancel, and the lockcard tool. Every lock decision goes through at(), which rebuilds
 * a LockModel each time and carries its saved state in seen. A reference card presented once
 * therefore stays in effect for later cards at that lock. reference() issues a setting card the
 * same way as a backup card and returns its UID.
 */
#include "StaffFixture.h"
#include "cards/staff/BackupCardChange.h"
#include "cards/staff/SettingIssue.h"
#include "common/DateStamp.h"

#include <QProcess>

using R = LockModel::Reason;

// Backup cards without their window: the checks, one record per room with its bytes, the
// issue through the virtual encoder, what locks do with the cards before and after a
// reference card, modify and cancel, and lockcard's view of them.
class TestBackupIssue : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<StaffRig> rig;
    // init sets the clock to this value before each test, undoing the months that
    // newerCardsEndABackupCard moves it forward.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 0));

    // The default input has one holder and the default end date; each test overrides the fields it
    // checks.
    BackupIssueInput input(const QStringList& rooms) const
    {
        BackupIssueInput in;
        in.holder = QStringLiteral("前台备用");
        in.idNo = QStringLiteral("B-01");
        in.rooms = rooms;
        in.endDate = DefaultBackupEndDate();
        return in;
    }
    QHash<int, uint16_t> codes() const
    {
        QHash<int, uint16_t> c;
        for (int t = 1; t <= 18; ++t)
            c.insert(t, uint16_t(GetCardCode(t)));
        return c;
    }
    // Each lock keeps what it saw between presentations.
    QHash<int, QJsonObject> seen;
    // The floor comes from the Room row, so lock 150, moved to floor 3 in init, gets floor 3. The
    // state is saved after every presentation, including refusals.
    LockModel::Decision at(int lockId, uint32_t uid, const QDateTime& when)
    {
        const int floor = rig->scalar("SELECT FLOOR FROM Room WHERE LOCKID=?", {lockId});
        LockModel l = rig->lock(lockId, codes(), floor);
        if (seen.contains(lockId))
            l.loadState(seen.value(lockId));
        const LockModel::Decision d = rig->present(l, uid, when);
        seen.insert(lockId, l.saveState());
        return d;
    }
    // Returns UIDs in record order, one per room, and an empty list when the build or the run
    // fails.
    QList<uint32_t> issue(const BackupIssueInput& in)
    {
        const BackupBuild b = BuildBackupRecords(in);
        if (!b.ok()) {
            qWarning() << "not built:" << b.message;
            return {};
        }
        DeviceJob job = b.job();
        if (rig->runJob(job) != 1)
            return {};
        QList<uint32_t> uids;
        for (const IssueRecord& r : job.records)
            uids << r.cardId();
        return uids;
    }
    // threeRoomsAtTheirLocks shows that op 1 makes a lock take backup cards in and op 2 makes it
    // refuse them again. Returns 0 on any failure, otherwise the first presented UID.
    uint32_t reference(int op)
    {
        SettingInput in;
        in.kind = CardType::Reference;
        in.referenceOp = op;
        const SettingBuild b = BuildSettingRecords(in);
        if (!b.ok())
            return 0;
        DeviceJob job = b.job(1);
        // One blank card and no endless loop, so the run ends after the single reference card.
        if (rig->runJob(job, [](CardOperator& o) {
                o.endless = false;
                o.queue = QList<uint32_t>(1, 0);
            }) != 1)
            return 0;
        return rig->lastOperator->presented.value(0);
    }
    // Little-endian: bytes 0x0A then 0x00 read as 10.
    static int u16(const QByteArray& b, int o) { return uint8_t(b[o]) | uint8_t(b[o + 1]) << 8; }
    // Reads up to eight 16-bit lock ids and stops at the first zero. For room 0102 this gives
    // {102, 150}.
    static QList<int> locksAt(const QByteArray& b, int o)
    {
        QList<int> out;
        for (int i = 0; i < 8 && u16(b, o + 2 * i) != 0; ++i)
            out << u16(b, o + 2 * i);
        return out;
    }
    // Passes the rig's home folder so lockcard opens the same database. Returns an empty string
    // when the process has not finished within 20 seconds.
    QString runLockcard(const QStringList& args) const
    {
        QProcess p;
        p.start(QStringLiteral(LOCKCARD_PATH), QStringList{"--home", rig->db.home()} + args);
        return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
    }
    void init()
    {
        Clock::setNow(now);
        rig = std::make_unique<StaffRig>();
        // Lock states from the previous test must not leak into this one.
        seen.clear();
        QString error;
        QVERIFY2(rig->setUpStaff(&error), qPrintable(error));
        // The parent lock of 0102 sits on the third floor: its lift floor comes with the card.
        QVERIFY(MYDATA->ExecSql("UPDATE Room SET FLOOR=3 WHERE LOCKID=150"));
    }
    void cleanup()
    {
        rig.reset();
        MsgBox::clearShown();
    }

    void inputChecks_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("idNo");
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<int>("endDays");
        QTest::addColumn<QString>("message");
        const QStringList one{"0101"};
        // An empty expected message means the input is accepted. endDays -1 is refused while 0,
        // ending today, is accepted.
        QTest::newRow("fine") << "张"
                              << "1" << one << false << 365 << "";
        QTest::newRow("holder over 20")
            << QString(21, 'x') << "1" << one << false << 365 << "持卡人不能超过20个字符！";
        QTest::newRow("id over 30") << "张" << QString(31, '9') << one << false << 365
                                    << "证件号码不能超过30个字符！";
        QTest::newRow("no room") << "张"
                                 << "1" << QStringList() << false << 365 << "请选择发卡参数！";
        QTest::newRow("modify two rooms")
            << "张"
            << "1" << QStringList{"0101", "0301"} << true << 365 << "选择的参数太多！";
        QTest::newRow("ends yesterday") << "张"
                                        << "1" << one << false << -1 << "无效的时间范围！";
        QTest::newRow("ends tonight") << "张"
                                      << "1" << one << false << 0 << "";
    }
    void inputChecks()
    {
        QFETCH(QString, holder);
        QFETCH(QString, idNo);
        QFETCH(QStringList, rooms);
        QFETCH(bool, modify);
        QFETCH(int, endDays);
        QFETCH(QString, message);
        BackupIssueInput in = input(rooms);
        // Comma operator: three assignments in one statement.
        in.holder = holder, in.idNo = idNo, in.modify = modify;
        in.endDate = now.date().addDays(endDays);
        QCOMPARE(CheckBackupInput(in), message);
    }

    // Each room is checked again when the records are built: the first refusal stops them all.
    void roomRefusals_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "0999"
                                 << "客房 0999 不存在！";
        // A room text with a quote is reported as unknown like any other, not as a query failure.
        QTest::newRow("quote") << "0'1"
                               << "客房 0'1 不存在！";
        QTest::newRow("locked") << "0201"
                                << "客房 0201 已锁定！";
        QTest::newRow("maintenance") << "0202"
                                     << "客房 0202 是维修状态！";
        QTest::newRow("office") << "0203"
                                << "房间 0203 是办公室！";
        QTest::newRow("meeting room") << "0204"
                                      << "房间 0204 是会议室！";
        // A parent lock cannot be chosen as a backup room itself and is reported as not existing.
        QTest::newRow("parent lock") << "0100"
                                     << "客房 0100 不存在！";
    }
    void roomRefusals()
    {
        QFETCH(QString, room);
        QFETCH(QString, message);
        const BackupBuild b = BuildBackupRecords(input({"0101", room}));
        QCOMPARE(b.message, message);
        QVERIFY(b.records.isEmpty());
    }
    // With both flags on room 0202, the locked message comes first.
    void lockedBeforeMaintenance()
    {
        QVERIFY(MYDATA->ExecSql("UPDATE Room SET LOCKFLAG=1 WHERE LOCKID=202"));
        QCOMPARE(BuildBackupRecords(input({"0202"})).message, QString("客房 0202 已锁定！"));
    }
    void tooLongParentChainRefused()
    {
        // Chains 0102 through 150, then 151 up to 158, which makes the parent chain too long. The
        // message names the limit of 8.
        QVERIFY(MYDATA->ExecSql("UPDATE Room SET PARENT=151 WHERE LOCKID=150"));
        for (int id = 151; id <= 158; ++id)
            QVERIFY(rig->room(id, qPrintable(QString::number(id)), id == 158 ? 0 : id + 1, 1, 1));
        QVERIFY(BuildBackupRecords(input({"0102"})).message.contains("8"));
        // A loop in the register ends where it closes.
        QVERIFY(MYDATA->ExecSql("UPDATE Room SET PARENT=150 WHERE LOCKID=151"));
        QVERIFY(BuildBackupRecords(input({"0102"})).ok());
    }

    // Each record is checked at fixed byte offsets, with expected values spelled as sums, such as
    // 23 * 8 + 5 = 189 at byte 39. The end time is the end date at 23:59:59 and the start is the
    // clock's now.
    void recordBytes()
    {
        BackupIssueInput in = input({"0101", "0102", "0301"});
        in.park = 2;
        in.breakfast = 3;
        in.endDate = QDate(2026, 8, 31);
        in.doors << AccessItem{6, 1, 1, true, "大堂门"};
        const BackupBuild b = BuildBackupRecords(in);
        QVERIFY2(b.ok(), qPrintable(b.message));
        QCOMPARE(b.records.size(), 3);
        const DeviceJob job = b.job();
        QCOMPARE(job.operation, int(DeviceOp::Issue));
        QCOMPARE(job.sameRecord, 0);
        QCOMPARE(job.count, 3);
        const QDateTime end(QDate(2026, 8, 31), QTime(23, 59, 59));
        const QStringList texts{"0101", "0102", "0301"};
        const QList<QList<int>> locks{{101}, {102, 150}, {301}};
        for (int k = 0; k < 3; ++k) {
            const IssueRecord& r = b.records[k];
            const QByteArray x = r.bytes();
            QCOMPARE(u16(x, 8), 10);
            QCOMPARE(u16(x, 20), 0);
            QCOMPARE(u16(x, 24), GetCardCode(CardType::Backup));
            QCOMPARE(u16(x, 28), 0);
            QCOMPARE(uint8_t(x[36]), uint8_t(0 * 128 + 2 * 32));
            QCOMPARE(uint8_t(x[39]), uint8_t(23 * 8 + 5));
            QCOMPARE(u16(x, 40), DateStamp(end.date()));
            QCOMPARE(u16(x, 360), 5 * 16 + 15);
            QCOMPARE(u16(x, 396), 3);
            QCOMPARE(r.startTime(), now);
            QCOMPARE(r.endTime(), end);
            QCOMPARE(u16(x, 440), 3);
            // The lock list appears at offsets 704 and 292 alike; 0102's record adds its parent
            // 150.
            QCOMPARE(locksAt(x, 704), locks[k]);
            QCOMPARE(locksAt(x, 292), locks[k]);
            QCOMPARE(r.roomText(), texts[k]);
            QCOMPARE(r.holder(), QString("前台备用"));
            QCOMPARE(r.parkFlag(), 2);
            QVERIFY(uint8_t(x[365]) & 1); // the ticked lobby door on every card
            QCOMPARE(r.doorId(0), 6);
        }
        // First floor passage with 0101 and 0102; lift floor 3 with 0301 and 0102's parent.
        QCOMPARE(uint8_t(b.records[0].bytes()[364]) & 4, 4);
        QCOMPARE(uint8_t(b.records[2].bytes()[364]) & 4, 0);
        // Lift floor 3 reaches 0102 only through parent 150, which init moved to floor 3.
        QCOMPARE(uint8_t(b.records[1].bytes()[372]) & 8, 8);
        QCOMPARE(uint8_t(b.records[0].bytes()[372]) & 8, 0);
        QCOMPARE(b.records[1].liftFloor(0), 3);
    }
    // Breakfast is offered only when the rig runs on PostgreSQL.
    void breakfastOnTheServerOnly() { QCOMPARE(BackupBreakfastOffered(), rig->db.isPostgres()); }

    // Sequence: before any reference card, a backup card gets BackupNotInUse. The take-in card is
    // then presented at all four locks, parent 150 included. Each card opens only its own locks
    // and is refused at the others. A presentation past the end is refused, and the refusing
    // reference card brings back BackupNotInUse.
    void threeRoomsAtTheirLocks()
    {
        const QList<uint32_t> cards = issue(input({"0101", "0102", "0301"}));
        QCOMPARE(cards.size(), 3);
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDTYPE=10 AND STATUS=1 AND HOLDER=?",
                             {QStringLiteral("前台备用")}),
                 3);
        const QDateTime t = now.addSecs(3600);
        QCOMPARE(at(101, cards[0], t).reason, R::BackupNotInUse);
        const uint32_t takeIn = reference(1), refuse = reference(2);
        QVERIFY(takeIn && refuse);
        for (int lock : {101, 102, 150, 301})
            QVERIFY(at(lock, takeIn, t).set);
        QVERIFY(at(101, cards[0], t).open);
        QCOMPARE(at(101, cards[2], t).reason, R::NotThisLock);
        QVERIFY(at(102, cards[1], t).open);
        QVERIFY(at(150, cards[1], t).open);
        QCOMPARE(at(150, cards[0], t).reason, R::NotThisLock);
        QVERIFY(at(301, cards[2], t).open);
        QCOMPARE(at(101, cards[0], now.addYears(1).addDays(1)).reason, R::AfterEnd);
        QVERIFY(at(101, refuse, t).set);
        QCOMPARE(at(101, cards[0], t).reason, R::BackupNotInUse);
    }
    // A backup card is ended in two ways: by a guest card that opened the room after it, and by a
    // newer backup card of the same room. The newer card also turns the old CardInfo row to
    // Replaced.
    void newerCardsEndABackupCard()
    {
        const uint32_t old = issue(input({"0101"})).value(0);
        const uint32_t takeIn = reference(1);
        QVERIFY(old && takeIn);
        // Months later the lock is switched to backup cards: the old card works.
        Clock::setNow(now.addMonths(3));
        QVERIFY(at(101, takeIn, Clock::now()).set);
        QVERIFY(at(101, old, Clock::now()).open);
        // A guest card that opened the room since ends it.
        GuestIssueInput g = guestInput({{"0101", 1}}, Clock::now().addDays(2));
        const uint32_t guest = rig->issue(g).value(0);
        QVERIFY(at(101, guest, Clock::now().addSecs(60)).open);
        QCOMPARE(at(101, old, Clock::now().addSecs(120)).reason, R::ReplacedByNewer);
        // A newer backup card of the room: same slot, higher number; the older one is done.
        Clock::setNow(now.addMonths(3).addDays(1));
        const uint32_t newer = issue(input({"0101"})).value(0);
        QVERIFY(at(101, newer, Clock::now()).open);
        const int oldNo = rig->cardNoOf(old);
        QCOMPARE(rig->status(oldNo), int(CardStatus::Replaced));
        QCOMPARE(at(101, old, Clock::now()).reason, R::ReplacedByNewer);
    }

    void modifyChangesCardAndRow()
    {
        QVERIFY(MYDATA->ExecSql("UPDATE CommonDoor SET GUESTDISABLE=0 WHERE DOORID=7"));
        const uint32_t uid = issue(input({"0101"})).value(0);
        QVERIFY(uid);
        const int cardNo = rig->cardNoOf(uid);
        const ReadResult read = rig->readStaff(uid, CardType::Backup);
        BackupIssueInput in = input({"0101"});
        // A quote, a semicolon and a comment marker in the holder must be stored as they are. The
        // count query below matches them as a bound value.
        in.holder = QStringLiteral("O'Brien; --");
        in.endDate = now.date().addDays(10);
        in.breakfast = 4;
        in.doors << AccessItem{7, 0, 64, false, "二楼通道"};
        QCOMPARE(ModifyBackupCard(read, in, WindowCardQuestions()).outcome, StaffChangeResult::Done);
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=? AND HOLDER=? AND BREAKFAST=4",
                             {cardNo, in.holder}),
                 1);
        QCOMPARE(MYDATA->Scalar("SELECT ENDTIME FROM CardInfo WHERE CARDNO=?", {cardNo}).toDateTime(),
                 BackupEndTime(in.endDate));
        QVERIFY(CardDoorIds(cardNo).contains(7));
        QCOMPARE(CardLockIds(cardNo), QList<int>{101});
        // The card: the new passage opens, the new end holds.
        LockModel passage = rig->staffLock(0, 2, 0, 7);
        const uint32_t takeIn = reference(1);
        QVERIFY(rig->present(passage, takeIn, now).set);
        QVERIFY(rig->present(passage, uid, now.addSecs(60)).open);
        QVERIFY(at(101, takeIn, now).set);
        // The new end is ten days after now, so a presentation eleven days later is refused.
        QCOMPARE(at(101, uid, now.addDays(11)).reason, R::AfterEnd);

        // Another room, or two: refused, nothing changes.
        QCOMPARE(ModifyBackupCard(read, input({"0301"}), WindowCardQuestions()).message,
                 QString("修改卡不能更改房号！"));
        QCOMPARE(ModifyBackupCard(read, input({"0101", "0301"}), WindowCardQuestions()).message,
                 QString("选择的参数太多！"));
        QCOMPARE(
            rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=? AND HOLDER=?", {cardNo, in.holder}), 1);
        // No longer valid since it was read: the row and the card stay as they are.
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET STATUS=4 WHERE CARDNO=?", {cardNo}));
        QCOMPARE(ModifyBackupCard(read, input({"0101"}), WindowCardQuestions()).outcome,
                 StaffChangeResult::NotValid);
        QCOMPARE(CancelBackupCard(read, WindowCardQuestions()).outcome, StaffChangeResult::NotValid);
        QCOMPARE(rig->status(cardNo), int(CardStatus::Lost));
    }

    void cancelTakesTheGroupAlong()
    {
        const QList<uint32_t> cards = issue(input({"0101", "0301"}));
        QCOMPARE(cards.size(), 2);
        const int lead = rig->cardNoOf(cards[0]), member = rig->cardNoOf(cards[1]);
        // FLAG 1 marks the lead and FLAG 2 the member of group 5. Cancelling the lead erases it
        // and checks the member out.
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET FLAG=1,GROUPNO=5 WHERE CARDNO=?", {lead}));
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET FLAG=2,GROUPNO=5 WHERE CARDNO=?", {member}));
        const ReadResult read = rig->readStaff(cards[0], CardType::Backup);
        QCOMPARE(CancelBackupCard(read, WindowCardQuestions()).outcome, StaffChangeResult::Done);
        QCOMPARE(rig->status(lead), int(CardStatus::Erased));
        QCOMPARE(rig->status(member), int(CardStatus::CheckedOut));
        QCOMPARE(rig->readStaff(cards[0], CardType::Backup).cardNo, 0); // the card is blank
    }

    void lockcardShowsAndDecides()
    {
        if (rig->db.isPostgres())
            QSKIP("lockcard reads the embedded database of the home folder");
        const uint32_t uid = issue(input({"0102"})).value(0);
        const uint32_t takeIn = reference(1);
        QVERIFY(uid && takeIn);
        // The SQLite checkpoint writes the WAL into the main file, so the separate lockcard
        // process sees the issued rows.
        MYDATA->ExecSql("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString show = runLockcard({"show", CardStore::uidText(uid)});
        for (const char* line :
             {"备用卡", "Holder slot:    1", "Erase number:", "0102 (lock 102)", "0100 (parent lock 150)",
              "Holder:         前台备用", "Valid:", "Passages:       05", "Lift floors:"})
            QVERIFY2(show.contains(QString::fromUtf8(line)), qPrintable(show));
        const QString t = now.addSecs(60).toString("yyyy-MM-dd HH:mm");
        // Order matters: denied before the take-in card, then the state shows refused, SET for the
        // reference card, taken in, and finally OPEN.
        QCOMPARE(runLockcard({"open", CardStore::uidText(uid), "--lock", "102", "--at", t}),
                 QString("DENIED: backup cards not taken in by a reference card\n"));
        QVERIFY(runLockcard({"state", "--lock", "102", "--at", t}).contains("Backup cards:   refused"));
        QVERIFY(
            runLockcard({"open", CardStore::uidText(takeIn), "--lock", "102", "--at", t}).startsWith("SET"));
        QVERIFY(runLockcard({"state", "--lock", "102", "--at", t}).contains("Backup cards:   taken in"));
        QCOMPARE(runLockcard({"open", CardStore::uidText(uid), "--lock", "102", "--at", t}),
                 QString("OPEN\n"));
    }

    // Every fifth byte is flipped, one image at a time, and then an all-0xFF image is tried. The
    // only requirement is that decide returns. The intact card afterwards still gets
    // BackupNotInUse, so none of the damaged images left the lock taking backup cards in.
    void hostileImageRefused()
    {
        const uint32_t uid = issue(input({"0101"})).value(0);
        QVERIFY(uid);
        MifareCard card;
        rig->enc->store().load(uid, &card);
        LockModel l = rig->lock(101, codes(), 1);
        const QByteArray image = card.image();
        for (int i = 0; i < image.size(); i += 5) {
            QByteArray bad = image;
            bad[i] = char(~bad[i]);
            l.decide(MifareCard::fromImage(bad), now); // refused or opened, never a crash
        }
        l.decide(MifareCard::fromImage(QByteArray(image.size(), char(0xFF))), now);
        QCOMPARE(l.decide(card, now).reason, R::BackupNotInUse);
    }
};

QTEST_MAIN(TestBackupIssue)
#include "test_backupissue.moc"
