/*
 * Tests staff-type card issuing without a window: the input checks of CheckStaffInput, the byte
 * layout of the records BuildStaffRecords produces, the cards a StaffRig writes into its encoder
 * store and presents to LockModel instances, modify and cancel through ModifyStaffCard and
 * CancelStaffCard, and the external lockcard program run against the rig's home folder. Each test
 * gets a fresh StaffRig from init with the clock pinned to `now`, and cleanup drops it and clears
 * shown message boxes. input() builds a per-kind base input that each test changes before building
 * or issuing. Records are checked at fixed byte offsets, and issued cards are read back through
 * contentOf or lockcard.
 */
#include "StaffFixture.h"
#include "cards/staff/StaffCardChange.h"
#include "common/DateStamp.h"
#include "property/LiftPlan.h"

#include <QProcess>

// Staff-type cards without their window: the checks, the issue records, and the cards they
// give on the virtual encoder, held to the lock model and shown by lockcard.
class TestStaffIssue : public QObject
{
    Q_OBJECT
private:
    // Built anew in init and reset in cleanup, so no rig state carries from one test to the next.
    std::unique_ptr<StaffRig> rig;
    // Fixed instant that init hands to Clock, so date checks such as an end equal to now give the
    // same answer on every run.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 0));

    // Starts from staffInput(kind, now) and adds one choice for the kinds that need one: floor 2
    // for Floor and Cleaning, office 203 for Staff, department 1 for Department. Master,
    // Maintenance and Lift get none. The rows in recordBytes and the lock table in
    // eachKindOpensWhatItShould expect exactly these choices.
    StaffIssueInput input(int kind) const
    {
        StaffIssueInput in = staffInput(kind, now);
        switch (kind) {
        case CardType::Floor:
        case CardType::Cleaning:
            in.floors << StaffFloor{2, 2, "02", "二楼"};
            break;
        case CardType::Staff:
            in.offices << StaffOffice{203, "0203", "0203", "二楼"};
            break;
        case CardType::Department:
            in.departments << StaffDepartment{1, "001", "前厅部", 1};
            break;
        }
        return in;
    }
    // Loads the stored image for uid from the encoder's store and decodes it with CardLayout using
    // the encoder's config. The load result is not checked, so an unknown uid decodes whatever the
    // default MifareCard holds.
    CardContent contentOf(uint32_t uid) const
    {
        MifareCard card;
        rig->enc->store().load(uid, &card);
        CardContent c;
        CardLayout::readCard(card, rig->enc->config(), &c);
        return c;
    }
    // Result of one lockcard run. The status stays -1 when the process does not finish in time.
    struct Run
    {
        int status = -1;
        QString out;
    };
    // Runs the lockcard binary with --home pointing at the rig's home folder, ahead of the
    // caller's arguments. It waits up to 20 seconds. On a timeout it returns status -1 and empty
    // output. Only standard output is captured, so error text never reaches the checks.
    Run lockcard(const QStringList& args) const
    {
        QProcess p;
        p.start(QStringLiteral(LOCKCARD_PATH), QStringList{"--home", rig->db.home()} + args);
        Run r;
        if (!p.waitForFinished(20000))
            return r;
        r.status = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }
    // Formats a uid the way lockcard expects it on its command line, through CardStore.
    QString uidText(uint32_t uid) const { return CardStore::uidText(uid); }

private slots:
    // Runs once before all tests. Message boxes go into test mode so that refusals are recorded
    // and do not block.
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
    }
    void init()
    {
        // The clock is set before the rig is built, so anything the rig stamps during setup
        // already sees `now`.
        Clock::setNow(now);
        rig = std::make_unique<StaffRig>();
        QString error;
        // A failed setup stops the test and shows setUpStaff's error text.
        QVERIFY2(rig->setUpStaff(&error), qPrintable(error));
    }
    void cleanup()
    {
        // The rig is dropped before the shown boxes are cleared, so boxes raised during teardown
        // are cleared too.
        rig.reset();
        MsgBox::clearShown();
    }

    // ------------------------------------------------------------ checks

    void inputChecks_data()
    {
        // Raw card-type numbers, as the recordBytes rows name them: 4 master, 5 floor, 6 cleaning,
        // 7 maintenance, 8 staff, 17 lift, 18 department.
        QTest::addColumn<int>("kind");
        // A keyword that inputChecks turns into one change of the base input. The text column is
        // the message CheckStaffInput must return. Empty text means the input is accepted.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::newRow("master ok") << 4 << ""
                                   << "";
        QTest::newRow("holder over 20") << 4 << "holder21"
                                        << "持卡人不能超过20个字符！";
        QTest::newRow("id over 30") << 4 << "id31"
                                    << "证件号码不能超过30个字符！";
        QTest::newRow("no right") << 5 << "noright"
                                  << "您没有权限发行楼层卡！";
        QTest::newRow("no modify right") << 5 << "nomodifyright"
                                         << "您没有权限修改楼层卡！";
        QTest::newRow("floor none") << 5 << "nofloors"
                                    << "请选择发卡参数！";
        // floors16 adds floors 11 to 25 to the base floor 2, which gives 16 floors, and the input
        // is accepted. floors17 gives 17 and is refused, so 16 is the largest number of floors a
        // floor card can carry.
        QTest::newRow("floor 16") << 5 << "floors16"
                                  << "";
        QTest::newRow("floor 17") << 5 << "floors17"
                                  << "选择的参数太多！";
        QTest::newRow("cleaning none") << 6 << "nofloors"
                                       << "请选择发卡参数！";
        QTest::newRow("staff none") << 8 << "nooffices"
                                    << "请选择发卡参数！";
        // The base office plus offices 501 to 508 gives nine, which is refused.
        QTest::newRow("staff 9") << 8 << "offices9"
                                 << "选择的参数太多！";
        QTest::newRow("department none") << 18 << "nodepartments"
                                         << "请选择发卡参数！";
        // When modifying, a second department is refused even though issuing may take several, as
        // departmentRecordsAndJobs shows.
        QTest::newRow("department modify 2") << 18 << "modify2departments"
                                             << "选择的参数太多！";
        // An end exactly equal to now is refused with the same message as an end before the start.
        QTest::newRow("end now") << 17 << "endnow"
                                 << "有效期限不能小于当前日期！";
        // Puts the start 60 seconds after the end and expects the end-date message rather than a
        // separate one.
        QTest::newRow("end before start") << 7 << "endbeforestart"
                                          << "有效期限不能小于当前日期！";
    }
    void inputChecks()
    {
        QFETCH(int, kind);
        QFETCH(QString, change);
        StaffIssueInput in = input(kind);
        // Each keyword changes one thing. holder21 is 21 copies of one CJK character, so the limit
        // of 20 counts characters, not bytes. The two right cases write into the global CardRights
        // table for this kind.
        if (change == "holder21")
            in.holder = QString(21, QChar(0x674E));
        else if (change == "id31")
            in.idNo = QString(31, '1');
        else if (change == "noright")
            CardRights[kind] = CardRight::Read;
        else if (change == "nomodifyright")
            CardRights[kind] = CardRight::Issue, in.modify = true;
        else if (change == "nofloors")
            in.floors.clear();
        else if (change.startsWith("floors"))
            for (int i = in.floors.size(); i < change.mid(6).toInt(); ++i)
                in.floors << StaffFloor{10 + i, 10 + i, {}, {}};
        else if (change == "nooffices")
            in.offices.clear();
        else if (change == "offices9")
            for (int i = 1; i < 9; ++i)
                in.offices << StaffOffice{500 + i, {}, {}, {}};
        else if (change == "nodepartments")
            in.departments.clear();
        else if (change == "modify2departments")
            in.modify = true, in.departments << StaffDepartment{2, "002", "客房部", 1};
        else if (change == "endnow")
            in.end = now;
        else if (change == "endbeforestart")
            in.start = in.end.addSecs(60);
        // Compares CheckStaffInput's message with the row's text column.
        QTEST(CheckStaffInput(in), "text");
        // Nothing is built from refused choices.
        const StaffBuild b = BuildStaffRecords(in);
        // Only the two rows with empty text may build, so BuildStaffRecords must refuse every
        // input CheckStaffInput refuses.
        QCOMPARE(b.ok(), QTest::currentDataTag() == QByteArray("master ok") ||
                             QTest::currentDataTag() == QByteArray("floor 16"));
    }

    // ------------------------------------------------------------ issue records

    void recordBytes_data()
    {
        // Raw card-type number, as in inputChecks_data.
        QTest::addColumn<int>("kind");
        // For staff cards, entries are 16-bit little-endian at 292 + 2i. For other kinds they are
        // single bytes at 292 + i. A trailing 0 ends the list.
        QTest::addColumn<QList<int>>("blockB"); // leading bytes at 292
        QTest::addColumn<QList<int>>("doors");  // door list at 448
        QTest::addColumn<QList<int>>("lifts");  // lift list at 576
        // For cleaning and maintenance the value is (20*8)*256 + 8*8 = 41024, which is 64 at
        // offset 38 and 160 at offset 39. Other kinds leave both bytes 0.
        QTest::addColumn<int>("band");          // offsets 38 and 39 as one 16-bit value
        // A master card carries no door or lift list, because its bitmap has every bit set
        // instead.
        QTest::newRow("master") << 4 << QList<int>{0} << QList<int>{} << QList<int>{} << 0;
        // Door 6 is the lobby that recordBytes adds. Door 7 and lift floor 2 come from the chosen
        // floor 2.
        QTest::newRow("floor") << 5 << QList<int>{2, 0} << QList<int>{6, 7} << QList<int>{2} << 0;
        QTest::newRow("cleaning") << 6 << QList<int>{2, 0} << QList<int>{6, 7} << QList<int>{2}
                                  << (20 * 8) * 256 + 8 * 8;
        // Maintenance gets only the lobby door and no lift floors, yet a nonzero band.
        QTest::newRow("maintenance") << 7 << QList<int>{0} << QList<int>{6} << QList<int>{}
                                     << (20 * 8) * 256 + 8 * 8;
        QTest::newRow("staff") << 8 << QList<int>{203, 0} << QList<int>{6, 7} << QList<int>{2} << 0;
        // A lift card carries only the added lobby door.
        QTest::newRow("lift") << 17 << QList<int>{0} << QList<int>{6} << QList<int>{} << 0;
        QTest::newRow("department") << 18 << QList<int>{1, 0} << QList<int>{6, 7} << QList<int>{2} << 0;
    }
    // Adds lobby door 6 to every kind, so door 6 is in each non-empty door list.
    void recordBytes()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, blockB);
        QFETCH(QList<int>, doors);
        QFETCH(QList<int>, lifts);
        QFETCH(int, band);
        StaffIssueInput in = input(kind);
        in.doors << AccessItem{6, 1, 1, true, "大堂门"};
        const StaffBuild b = BuildStaffRecords(in);
        QVERIFY2(b.ok(), qPrintable(b.message));
        // The base input makes exactly one record. Only department inputs fan out into several.
        QCOMPARE(b.records.size(), 1);
        const IssueRecord& r = b.records.first();
        const QByteArray& bytes = r.bytes();
        QCOMPARE(r.cardType(), kind);
        // The card code must match GetCardCode for the kind and must not be 0.
        QCOMPARE(int(r.cardCode()), GetCardCode(kind));
        QVERIFY(r.cardCode() != 0);
        // Staff entries are read as little-endian pairs, so office 203 comes from bytes 292 and
        // 293. Other kinds read one byte per entry.
        for (int i = 0; i < blockB.size(); ++i)
            QCOMPARE(kind == 8 ? int(uint8_t(bytes[292 + 2 * i]) | uint8_t(bytes[293 + 2 * i]) << 8)
                               : int(uint8_t(bytes[292 + i])),
                     blockB[i]);
        QList<int> doorList, liftList;
        // Door ids and lift floors are read until the first 0 or 64 entries, so 0 ends both lists.
        for (int i = 0; i < 64 && r.doorId(i); ++i)
            doorList << r.doorId(i);
        for (int i = 0; i < 64 && r.liftFloor(i); ++i)
            liftList << r.liftFloor(i);
        QCOMPARE(doorList, doors);
        QCOMPARE(liftList, lifts);
        // Offsets 38 and 39 are read as one little-endian value and compared with the band column.
        QCOMPARE(int(uint8_t(bytes[38]) | uint8_t(bytes[39]) << 8), band);
        // The end date, as a DateStamp, is stored little-endian at 40 and 41, while endTime()
        // returns the full end time.
        QCOMPARE(int(uint8_t(bytes[40]) | uint8_t(bytes[41]) << 8), DateStamp(in.end.date()));
        QCOMPARE(r.endTime(), in.end);
        QCOMPARE(r.holder(), QString("李四"));
        // The master record sets all 32 bitmap bytes from 364 to 0xFF.
        if (kind == CardType::Master) {
            QCOMPARE(bytes.mid(364, 32), QByteArray(32, char(0xFF)));
        } else {
            // The bitmap must agree with the lists: byte 365 is 1 only with door 6, and bit 0x40
            // of byte 364 is set only with door 7.
            QCOMPARE(uint8_t(bytes[365]), uint8_t(doors.contains(6) ? 1 : 0));  // lobby: byte 1 bit 0
            QCOMPARE(uint8_t(bytes[364]) & 0x40, doors.contains(7) ? 0x40 : 0); // floor 2's passage
            // Byte 372 holds 2 only when lift floor 2 is listed.
            QCOMPARE(uint8_t(bytes[372]), uint8_t(lifts.contains(2) ? 2 : 0));
        }
        // Department records carry the department id as the zone and its code as the room text.
        if (kind == CardType::Department) {
            QCOMPARE(r.zoneId(), 1);
            QCOMPARE(r.roomText(), QString("001"));
        }
    }

    // lost is how many lost master rows exist. The record must list min(lost, 5) of them and a
    // half count of entries/2. For example, 7 lost gives 5 entries and 5/2 = 2.
    void singleChannelLiftsAndLostMasters_data()
    {
        QTest::addColumn<int>("lost");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("half");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 0;
        QTest::newRow("two") << 2 << 2 << 1;
        QTest::newRow("four") << 4 << 4 << 2;
        QTest::newRow("seven") << 7 << 5 << 2;
    }
    void singleChannelLiftsAndLostMasters()
    {
        QFETCH(int, lost);
        QFETCH(int, entries);
        QFETCH(int, half);
        // Sets the global LiftFlag and the LockPara column together. With both set, the lift floor
        // is not written as a list entry, as the checks below expect.
        LiftFlag = 1;
        QVERIFY(MYDATA->ExecSql("UPDATE LockPara SET LCKZXZKK=1"));
        // Row i is lost master 900+i with BEDNO i, ERASENO 100+i, DOORBED i, DOORERASENO 200+i and
        // ERASETIME ten minus i days ago, so the highest i is the most recently lost.
        for (int i = 1; i <= lost; ++i)
            QVERIFY(MYDATA->ExecSql(
                "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,ERASENO,DOORBED,DOORERASENO,"
                "ERASETIME) VALUES (?,4,4,?,?,?,?,?)",
                {900 + i, i, 100 + i, i, 200 + i, now.addDays(-10 + i)}));
        StaffIssueInput in = input(CardType::Floor);
        in.lifts << AccessItem{2, 0, 2, false, "二楼"};
        const StaffBuild b = BuildStaffRecords(in);
        QVERIFY2(b.ok(), qPrintable(b.message));
        const QByteArray& bytes = b.records.first().bytes();
        // In this mode byte 372 is 1 rather than the 2 that recordBytes sees, and the lift list is
        // empty.
        QCOMPARE(int(uint8_t(bytes[372])), 1);
        QCOMPARE(b.records.first().liftFloor(0), 0);
        // The entry count is at 44, the half count at 45, and the count again at 436.
        QCOMPARE(int(uint8_t(bytes[44])), entries);
        QCOMPARE(int(uint8_t(bytes[45])), half);
        QCOMPARE(int(uint8_t(bytes[436])), entries);
        // The first entry is the newest row. For example, with lost = 2 it is 4, 1, and 103
        // little-endian in bytes 54 and 55.
        if (lost > 0) { // the most recently lost first
            QCOMPARE(int(uint8_t(bytes[52])), 4);
            QCOMPARE(int(uint8_t(bytes[53])), lost - 1);
            QCOMPARE(int(uint8_t(bytes[54]) | uint8_t(bytes[55]) << 8), 100 + lost + 1);
        }
        // A master card carries no list and every bit.
        const StaffBuild m = BuildStaffRecords(input(CardType::Master));
        QCOMPARE(int(uint8_t(m.records.first().bytes()[44])), 0);
        QCOMPARE(m.records.first().bytes().mid(364, 32), QByteArray(32, char(0xFF)));
    }

    // The window opens on the first kind whose list has entries.
    void firstListedKind_data()
    {
        // The tables to empty before asking, and the kind expected back.
        QTest::addColumn<QStringList>("deletes");
        QTest::addColumn<int>("kind");
        QTest::newRow("floors") << QStringList{} << int(CardType::Floor);
        QTest::newRow("offices only") << QStringList{"Floor"} << int(CardType::Staff);
        QTest::newRow("departments only") << QStringList{"Floor", "Room"} << int(CardType::Department);
        // With all three lists empty, the answer falls back to Floor.
        QTest::newRow("nothing yet") << QStringList{"Floor", "Room", "Department"} << int(CardType::Floor);
    }
    void firstListedKind()
    {
        QFETCH(QStringList, deletes);
        QFETCH(int, kind);
        // Each named table is emptied in full. A failed statement fails the row.
        for (const QString& table : deletes)
            QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM ") + table));
        QCOMPARE(FirstListedStaffKind(), kind);
    }

    // Department 1 asks for 3 cards and department 2 for 2, so five records come out grouped by
    // department in input order.
    void departmentRecordsAndJobs()
    {
        StaffIssueInput in = input(CardType::Department);
        in.departments.first().cards = 3;
        in.departments << StaffDepartment{2, "002", "客房部", 2};
        const StaffBuild b = BuildStaffRecords(in);
        QVERIFY2(b.ok(), qPrintable(b.message));
        QCOMPARE(b.records.size(), 5);
        QList<int> zones;
        for (const IssueRecord& r : b.records)
            zones << r.zoneId();
        QCOMPARE(zones, (QList<int>{1, 1, 1, 2, 2}));
        QCOMPARE(b.records.at(3).roomText(), QString("002"));
        // No lobby door is added here, and department 2 has no rooms, so its first door id is 0.
        QCOMPARE(b.records.at(3).doorId(0), 0); // no rooms: no floor passages
        // For a department build the job count is the record total, 5, not the requested 1, and
        // sameRecord is 0.
        const DeviceJob dj = b.job(1);
        QCOMPARE(dj.sameRecord, 0);
        QCOMPARE(dj.count, 5);
        // For the other kinds a single record is reused. Quantity 0 gives count 0, and quantity 3
        // gives count 3.
        for (int kind : {4, 5, 6, 7, 8, 17}) {
            const DeviceJob j = BuildStaffRecords(input(kind)).job(0);
            QCOMPARE(j.sameRecord, 1);
            QCOMPARE(j.count, 0); // "连续发卡"
            QCOMPARE(BuildStaffRecords(input(kind)).job(3).count, 3);
        }
    }

    // ------------------------------------------------------------ at the locks

    void eachKindOpensWhatItShould()
    {
        // Locks: guest rooms 0101 (floor 1) and 0301 (floor 3), office 0203 (floor 2,
        // department 1), the lobby passage 6 and floor 2's passage 7.
        struct Where
        {
            // Fields passed to staffLock. A door of 0 means a room lock.
            const char* name;
            int lockId, floorId, department, door;
        };
        // Room locks 0101 and 0301 are on floors 1 and 3. Office 0203 is on floor 2 in department
        // 1. Passage 6 is the lobby and passage 7 is on floor 2.
        const QList<Where> places{{"0101", 101, 1, 0, 0},
                                  {"0301", 301, 3, 0, 0},
                                  {"0203", 203, 2, 1, 0},
                                  {"lobby", 0, 0, 0, 6},
                                  {"floor 2 passage", 0, 2, 0, 7}};
        // Expected openings, in the order of places. Master opens everything. Maintenance opens
        // every room and the lobby but not passage 7. Lift opens only the lobby. The floor,
        // cleaning, staff and department kinds reach only floor 2, office 203 or department 1.
        const QList<QPair<int, QStringList>> expected{
            {4, {"0101", "0301", "0203", "lobby", "floor 2 passage"}},
            {5, {"0203", "lobby", "floor 2 passage"}},
            {6, {"0203", "lobby", "floor 2 passage"}},
            {7, {"0101", "0301", "0203", "lobby"}},
            {8, {"0203", "lobby", "floor 2 passage"}},
            {17, {"lobby"}},
            {18, {"0203", "lobby", "floor 2 passage"}}};
        // Noon-side morning of the next day, inside the base end and the cleaning band.
        const QDateTime at(now.date().addDays(1), QTime(10, 0));
        for (const auto& [kind, opens] : expected) {
            StaffIssueInput in = input(kind);
            in.doors << AccessItem{6, 1, 1, true, "大堂门"};
            // Each kind adds the lobby door and must yield exactly one uid.
            const QList<uint32_t> uids = rig->issueStaff(in);
            QVERIFY2(uids.size() == 1, qPrintable(CardTypeName(kind)));
            QStringList opened;
            for (const Where& w : places) {
                // A fresh lock is used for every place and kind, so no erase or deadlock state
                // leaks between presentations.
                LockModel l = rig->staffLock(w.lockId, w.floorId, w.department, w.door);
                if (rig->present(l, uids.first(), at).open)
                    opened << w.name;
            }
            QVERIFY2(opened == opens, qPrintable(CardTypeName(kind) + ": " + opened.join(",")));
            // Issuing must leave the card's row in Valid status.
            QCOMPARE(rig->status(rig->cardNoOf(uids.first())), int(CardStatus::Valid));
        }
    }

    void dailyBandDeadlockAndNormallyOpen()
    {
        // Cleaning card 09:00-17:00 on floor 2; floor card without "开反锁"; master card with it.
        StaffIssueInput cleaning = input(CardType::Cleaning);
        // A 09:00 to 17:00 band, so 10:00 opens and 18:00 is refused as outside hours.
        cleaning.bandStart = QTime(9, 0);
        cleaning.bandEnd = QTime(17, 0);
        const uint32_t c = rig->issueStaff(cleaning).value(0);
        QVERIFY(c);
        LockModel office = rig->staffLock(203, 2, 1);
        const QDate day = now.date().addDays(1);
        QVERIFY(rig->present(office, c, QDateTime(day, QTime(10, 0))).open);
        QCOMPARE(rig->present(office, c, QDateTime(day, QTime(18, 0))).reason,
                 LockModel::Reason::OutsideHours);

        // Lets card type 8 set normally-open. It is changed before the three cards are issued, so
        // the staff card carries the right and the floor card does not.
        QVERIFY(MYDATA->ExecSql("UPDATE CardRight SET NOFLAG=1 WHERE CARDTYPE=8"));
        const uint32_t floor = rig->issueStaff(input(CardType::Floor)).value(0);
        const uint32_t master = rig->issueStaff(input(CardType::Master)).value(0);
        const uint32_t staff = rig->issueStaff(input(CardType::Staff)).value(0);
        QVERIFY(floor && master && staff);
        const QDateTime at(day, QTime(11, 0));
        // Deadlocked at the moment of presenting. The floor card is tried first, because the
        // master card clears the deadlock.
        office.setDeadlock(true, at);
        QCOMPARE(rig->present(office, floor, at).reason, LockModel::Reason::Deadlocked);
        // The master card opens and also clears the deadlock, which is logged as the last event.
        QVERIFY(rig->present(office, master, at).open); // withdraws the bolt
        QVERIFY(!office.deadlocked());
        QCOMPARE(office.log().last().event, int(LockModel::DeadlockOff));

        // Twice in a row: only a card that may set normally-open toggles it.
        MifareCard card;
        // Starts true so that the floor card's check proves presentTwice writes false.
        bool toggled = true;
        rig->enc->store().load(floor, &card);
        // presentTwice takes the stored card image directly rather than a uid.
        QVERIFY(office.presentTwice(&card, at, &toggled).open);
        QVERIFY(!toggled);
        rig->enc->store().load(staff, &card);
        QVERIFY(office.presentTwice(&card, at, &toggled).open);
        QVERIFY(toggled);
        QVERIFY(office.normallyOpen());
    }

    // The lock learns of a lost master only from a floor card issued after the loss.
    void floorCardShutsOutALostMaster()
    {
        const uint32_t master = rig->issueStaff(input(CardType::Master)).value(0);
        QVERIFY(master);
        LockModel room = rig->staffLock(203, 2, 1);
        const QDateTime at(now.date().addDays(1), QTime(10, 0));
        // Before any loss, the master opens room 203.
        QVERIFY(rig->present(room, master, at).open);
        // The master card is lost; a floor card issued afterwards carries it.
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET STATUS=4,ERASETIME=? WHERE CARDNO=?",
                                {now, rig->cardNoOf(master)}));
        // The floor card will list lost masters only with this LockPara setting on.
        QVERIFY(MYDATA->ExecSql("UPDATE LockPara SET LCKZXZKK=1"));
        const uint32_t floor = rig->issueStaff(input(CardType::Floor)).value(0);
        QVERIFY(floor);
        // Still open, because this lock has not yet read the new floor card.
        QVERIFY(rig->present(room, master, at).open); // the floor card has not been here yet
        QVERIFY(rig->present(room, floor, at).open);
        // Once the floor card has been presented, the same master is refused a minute later as
        // erased.
        QCOMPARE(rig->present(room, master, at.addSecs(60)).reason, LockModel::Reason::Erased);
    }

    // Quantity 0 with an endless operator keeps issuing maintenance cards until cancelWhen returns
    // true.
    void continuousIssueWritesFromRecordZero()
    {
        StaffIssueInput in = input(CardType::Maintenance);
        in.quantity = 0;
        int written = 0;
        const QList<uint32_t> uids = rig->issueStaff(in, [&](CardOperator& o) {
            o.endless = true;
            // Polled by the operator. It counts valid maintenance rows and stops once there are at
            // least three and the reader is empty, so no card is cut off half-written.
            o.cancelWhen = [&] {
                written = rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDTYPE=7 AND STATUS=1");
                return written >= 3 && rig->enc->cardOnReader() == 0;
            };
        });
        // written holds the count from the last poll.
        QVERIFY(written >= 3);
        LockModel room = rig->staffLock(101, 1);
        int opening = 0;
        // A uid may come back without a row, so only uids with exactly one CardInfo row are
        // checked. Each of those must carry the input's end and open room 101.
        for (uint32_t uid : uids)
            if (rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDID=?", {qint32(uid)}) == 1) {
                QCOMPARE(contentOf(uid).end, in.end);
                opening += rig->present(room, uid, now.addDays(1)).open ? 1 : 0;
            }
        // Every valid row found in the last poll must match one opening card.
        QCOMPARE(opening, written);
    }

    // ------------------------------------------------------------ modify and cancel

    void modifyChangesCardAndRow()
    {
        // Issues a staff card and marks its row with EDITFLAG=1, which the modify must clear.
        const uint32_t uid = rig->issueStaff(input(CardType::Staff)).value(0);
        QVERIFY(uid);
        const int cardNo = rig->cardNoOf(uid);
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET EDITFLAG=1 WHERE CARDNO=?", {cardNo}));
        const int eraseBefore = rig->scalar("SELECT ERASENO FROM CardInfo WHERE CARDNO=?", {cardNo});
        StaffIssueInput in = input(CardType::Staff);
        // The quotes in the holder name must reach the row unchanged.
        in.holder = QStringLiteral("O'Brien \"Bob\"");
        in.doors << AccessItem{6, 1, 1, true, "大堂门"};
        in.end = QDateTime(now.date().addMonths(6), QTime(18, 0));
        const StaffChangeResult res =
            ModifyStaffCard(rig->readStaff(uid, CardType::Staff), in, WindowCardQuestions());
        QVERIFY2(res.outcome == StaffChangeResult::Done, qPrintable(res.message));
        QCOMPARE(MYDATA->Scalar("SELECT HOLDER FROM CardInfo WHERE CARDNO=?", {cardNo}).toString(),
                 in.holder);
        QCOMPARE(rig->scalar("SELECT EDITFLAG FROM CardInfo WHERE CARDNO=?", {cardNo}), 0);
        QCOMPARE(SqlToDateTime(MYDATA->Scalar("SELECT ENDTIME FROM CardInfo WHERE CARDNO=?", {cardNo})),
                 in.end);
        // The row's door ids are the added lobby and floor 2's passage. Its lock ids are the one
        // office.
        QCOMPARE(CardDoorIds(cardNo), (QList<int>{6, 7}));
        QCOMPARE(CardLockIds(cardNo), QList<int>{203});
        const CardContent c = contentOf(uid);
        QCOMPARE(c.end, in.end);
        // Byte 1 of block C is 1, the lobby bit that recordBytes checks at byte 365.
        QCOMPARE(uint8_t(c.blockC[1]), uint8_t(1));
        // The fresh erase number is on the card and in the row.
        const int eraseAfter = rig->scalar("SELECT ERASENO FROM CardInfo WHERE CARDNO=?", {cardNo});
        // The erase number may stay the same but must never go down. The card and the row must
        // agree on both erase numbers.
        QVERIFY(eraseAfter >= eraseBefore);
        QCOMPARE(int(c.eraseNo), eraseAfter);
        QCOMPARE(int(c.doorEraseNo),
                 rig->scalar("SELECT DOORERASENO FROM CardInfo WHERE CARDNO=?", {cardNo}));
        // Lets posted notifications reach the rig's main window before its change list is read.
        QCoreApplication::processEvents(); // what was posted to the main window
        QVERIFY(rig->main.changes(Msg::StaffCardChanged).contains(cardNo));
        LockModel office = rig->staffLock(203, 2, 1);
        // The modified card still opens its office.
        QVERIFY(rig->present(office, uid, now.addDays(1)).open);
    }

    // Changing the office or the department is refused, and so is modifying a card whose row is no
    // longer valid.
    void modifyRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::newRow("office changed") << 8 << "office"
                                        << "修改卡不能更改房号！";
        QTest::newRow("department changed") << 18 << "department"
                                            << "修改卡不能更改区域！";
        QTest::newRow("no longer valid")
            << 5 << "lost" << QString("此卡状态是%1！").arg(CardStatusName(CardStatus::Lost));
    }
    // After each refusal, neither the holder in the row nor block C on the card has changed.
    void modifyRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, change);
        const uint32_t uid = rig->issueStaff(input(kind)).value(0);
        QVERIFY(uid);
        const int cardNo = rig->cardNoOf(uid);
        const QByteArray before = contentOf(uid).blockC;
        StaffIssueInput in = input(kind);
        in.holder = QStringLiteral("王五");
        if (change == "office")
            in.offices = {StaffOffice{205, "0205", "0205", "二楼"}};
        else if (change == "department")
            in.departments = {StaffDepartment{2, "002", "客房部", 1}};
        else
            QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET STATUS=4 WHERE CARDNO=?", {cardNo}));
        const StaffChangeResult res = ModifyStaffCard(rig->readStaff(uid, kind), in, WindowCardQuestions());
        QVERIFY(res.outcome != StaffChangeResult::Done);
        QTEST(res.message, "text");
        QCOMPARE(MYDATA->Scalar("SELECT HOLDER FROM CardInfo WHERE CARDNO=?", {cardNo}).toString(),
                 QString("李四"));
        QCOMPARE(contentOf(uid).blockC, before);
    }

    // Cancelling marks the row erased and leaves the stored card empty.
    void cancelErasesCard()
    {
        const uint32_t uid = rig->issueStaff(input(CardType::Floor)).value(0);
        QVERIFY(uid);
        const int cardNo = rig->cardNoOf(uid);
        const StaffChangeResult res =
            CancelStaffCard(rig->readStaff(uid, CardType::Floor), WindowCardQuestions());
        QVERIFY2(res.outcome == StaffChangeResult::Done, qPrintable(res.message));
        QCOMPARE(rig->status(cardNo), int(CardStatus::Erased));
        QVERIFY(contentOf(uid).isEmpty());
        // A second cancel of the same (now erased) row stops at the row.
        const StaffChangeResult again =
            CancelStaffCard(rig->readStaff(uid, CardType::Floor), WindowCardQuestions());
        QVERIFY(again.outcome != StaffChangeResult::Done);
    }

    // ------------------------------------------------------------ lockcard

    // A guest card takes the passages of its room's floor that guests may use, and the lift
    // port the controller's plan gives its floor; lockcard names both from the register.
    void guestCardPassagesAndLiftFloors()
    {
        // Skipped on Postgres, because lockcard reads only the embedded database in the home
        // folder.
        if (rig->db.isPostgres())
            QSKIP("lockcard reads the embedded database of the home folder");
        // Floor 1: passage 5 for guests and 8 closed to guests; passage 7 is on floor 2.
        QVERIFY(MYDATA->ExecSql("INSERT INTO CommonDoor "
                                "(DOORID,CODE,NAME,FLOORID,BYTEID,BITID,BYTEVALUE,DEFAULTFLAG,GUESTDISABLE) "
                                "VALUES (8,'08','一楼员工通道',1,0,7,128,0,1)"));
        // Ports 3.. serve floors 5..: floor 5 on port 3.
        QVERIFY(MYDATA->ExecSql("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (5,'05','五楼',5)"));
        // Room 0501 on floor 5, for the guest whose lift port comes from the plan.
        QVERIFY(rig->room(501, "0501", 0, 5, 1));
        // With 16 ports and 10 floors, floor 5 maps to port 3, floor 6 to port 4, and so on.
        LiftPlan plan;
        plan.ports = 16;
        plan.floors = 10;
        plan.firstPort = 3;
        plan.firstFloor = 5;
        QCOMPARE(int(ApplyLiftPlan(plan)), int(ApplyResult::Applied));
        const QDateTime end = now.addDays(1);
        const uint32_t guest = rig->issue(guestInput({{"0101", 1}}, end)).value(0);
        const uint32_t upstairs = rig->issue(guestInput({{"0501", 1}}, end)).value(0);
        QVERIFY(guest && upstairs);
        // Checkpoints the write-ahead log so that the separate lockcard process sees the new rows.
        // The result is not checked.
        MYDATA->ExecSql("PRAGMA wal_checkpoint(TRUNCATE)");
        const QString at = now.addSecs(3600).toString("yyyy-MM-dd HH:mm");
        struct Door
        {
            const char* id;
            int status;
        };
        // Exit status 0 means open and 1 means refused. Door 5 opens. Door 8 is closed to guests,
        // and door 7 is on another floor.
        for (const Door& d : {Door{"5", 0}, Door{"8", 1}, Door{"7", 1}})
            QVERIFY2(lockcard({"open", uidText(guest), "--door", d.id, "--at", at}).status == d.status, d.id);
        // Port 3 appears as 0x04 in byte 8 of block C.
        QCOMPARE(uint8_t(contentOf(upstairs).blockC[8]), uint8_t(0x04)); // port 3
        Run show = lockcard({"show", uidText(guest)});
        // The show output must list the guest passage by code and name and must leave out door 8.
        QVERIFY2(show.out.contains("05 一楼通道") && !show.out.contains("一楼员工通道"),
                 qPrintable(show.out));
        show = lockcard({"show", uidText(upstairs)});
        QVERIFY2(show.out.contains("五楼 (port 3)"), qPrintable(show.out));
    }

    void lockcardShowsAndDecides()
    {
        if (rig->db.isPostgres())
            QSKIP("lockcard reads the embedded database of the home folder");
        // Gives floor cards both the open-deadlock and normally-open rights, so show lists both
        // and the double presentation can toggle.
        QVERIFY(MYDATA->ExecSql("UPDATE CardRight SET UNLOCKFLAG=1,NOFLAG=1 WHERE CARDTYPE=5"));
        StaffIssueInput in = input(CardType::Floor);
        // The floor card carries floors 2 and 1, and show must name both.
        in.floors << StaffFloor{1, 1, "01", "一楼"};
        const uint32_t floor = rig->issueStaff(in).value(0);
        const uint32_t dept = rig->issueStaff(input(CardType::Department)).value(0);
        const uint32_t lift = rig->issueStaff(input(CardType::Lift)).value(0);
        QVERIFY(floor && dept && lift);
        MYDATA->ExecSql("PRAGMA wal_checkpoint(TRUNCATE)");
        Run show = lockcard({"show", uidText(floor)});
        QCOMPARE(show.status, 0);
        QVERIFY2(show.out.contains("楼层卡") && show.out.contains("二楼") && show.out.contains("一楼") &&
                     show.out.contains("开反锁") && show.out.contains("设置常开") &&
                     show.out.contains("二楼通道"),
                 qPrintable(show.out));
        show = lockcard({"show", uidText(dept)});
        QVERIFY2(show.out.contains("部门卡") && show.out.contains("前厅部"), qPrintable(show.out));
        show = lockcard({"show", uidText(lift)});
        QVERIFY2(show.out.contains("电梯卡") && show.out.contains("passages and lift floors only"),
                 qPrintable(show.out));
        const QString at = now.addDays(1).toString("yyyy-MM-dd HH:mm");
        // The lift card is refused at room lock 203. The department card opens 203 but not 101,
        // which is outside its department.
        QCOMPARE(lockcard({"open", uidText(lift), "--lock", "203", "--at", at}).status, 1);
        QCOMPARE(lockcard({"open", uidText(dept), "--lock", "203", "--at", at}).status, 0);
        QCOMPARE(lockcard({"open", uidText(dept), "--lock", "101", "--at", at}).status, 1);
        // Deadlocks lock 203 through lockcard. After that, state reports it and the department
        // card is denied.
        QCOMPARE(lockcard({"deadlock", "--lock", "203", "on", "--at", at}).status, 0);
        QVERIFY(lockcard({"state", "--lock", "203"}).out.contains("Deadlocked:     yes"));
        QCOMPARE(lockcard({"open", uidText(dept), "--lock", "203", "--at", at}).out.trimmed(),
                 QString("DENIED: deadlocked from inside"));
        // The floor card's open-deadlock right lets it in. Presenting it twice turns normally-open
        // on, and state then shows the deadlock cleared.
        const Run twice = lockcard({"open", uidText(floor), "--lock", "203", "--twice", "--at", at});
        QCOMPARE(twice.out, QString("OPEN\nNORMALLY OPEN: on\n"));
        const Run state = lockcard({"state", "--lock", "203"});
        QVERIFY2(state.out.contains("Deadlocked:     no") && state.out.contains("Normally open:  yes"),
                 qPrintable(state.out));
        // The lock's log must contain event 136.
        QVERIFY(lockcard({"log", "--lock", "203"}).out.contains("event 136"));
    }
};

// Creates the application object and runs every private slot in order.
QTEST_MAIN(TestStaffIssue)
#include "test_staffissue.moc"
