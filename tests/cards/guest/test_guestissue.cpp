/*
 * Tests guest, family and group card issue without their windows, against the small hotel that
 * GuestRig builds. Each test gets a fresh rig and a clock pinned to a fixed afternoon, so start
 * times, end times and key flags can be compared exactly. The tests run in three stages: input and
 * room checks, the IssueRecords that BuildGuestRecords produces, and the cards those records put
 * on the virtual encoder. Those cards are then presented to lock models through rig->opens, which
 * remembers what each lock has seen. That memory is why the order of presentations inside a test
 * matters, as in laterFirstCard.
 */
#include "GuestFixture.h"
#include "cards/TDeviceThread.h"
#include "cards/guest/GuestCardChange.h"
#include "common/DateStamp.h"

// Guest and group cards without their windows: the checks, the issue records, and the
// cards they give on the virtual encoder, held to the lock model.
class TestGuestIssue : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init and dropped in cleanup, so each test starts from the hotel rows alone, with
    // no cards, bookings or lock memory.
    std::unique_ptr<GuestRig> rig;
    // The fixed "now" that init hands to Clock; records built without an explicit start carry
    // exactly this time.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 0));
    // Departure two days later at noon; tests that extend or refuse a stay measure against this.
    const QDateTime end = QDateTime(QDate(2026, 5, 3), QTime(12, 0));
    // A moment well inside the stay, used as the normal time to try a lock.
    const QDateTime inStay = QDateTime(QDate(2026, 5, 2), QTime(9, 0));
    // Half an hour past departure; a card that opens at inStay but not here shows its end time was
    // kept.
    const QDateTime afterEnd = QDateTime(QDate(2026, 5, 3), QTime(12, 30));

    // Reads the KEYFLAG column of a card's CardInfo row. 3 marks a new first card and 2 a copy, as
    // laterFirstCard shows.
    int keyFlagOf(int cardNo)
    {
        // scalar binds the card number as the single placeholder.
        return rig->scalar(QStringLiteral("SELECT KEYFLAG FROM CardInfo WHERE CARDNO=?"), {cardNo});
    }
    // The lock ids a record carries, in slot order, stopping at the first empty slot or after
    // LockSlots.
    QList<int> locksOf(const IssueRecord& r)
    {
        QList<int> out;
        // A zero lock id ends the list, so the result holds only the leading filled slots.
        for (int i = 0; i < IssueRecord::LockSlots && r.lockId(i); ++i)
            out << r.lockId(i);
        return out;
    }

private slots:
    // Runs once before all tests.
    void initTestCase()
    {
        InitTestSupport();
        // Test mode lets MsgBox questions be answered from setNextAnswer and their texts read back
        // through shownTexts.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        // Set before the rig is built, so every record made during the test starts at the fixed
        // now unless the test moves the clock.
        Clock::setNow(now);
        rig = std::make_unique<GuestRig>();
        QString error;
        // setUpHotel also resets GuestRooms to 14 and clears both Input…Required switches, which
        // undoes the changes inputChecks makes.
        QVERIFY2(rig->setUpHotel(&error), qPrintable(error));
    }
    void cleanup()
    {
        // Destroying the rig ends its database and encoder before the next init.
        rig.reset();
        // Clears collected message texts so a later test's shownTexts comparison sees only its
        // own.
        MsgBox::clearShown();
    }

    // ------------------------------------------------------------ checks

    void roomRefusals_data()
    {
        // What the clerk types; it goes through GuestRoomNumber before the lookup.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // "101" is padded to "0101", which exists and is issuable, so no refusal text comes back.
        QTest::newRow("padded") << "101"
                                << "";
        QTest::newRow("missing") << "0999"
                                 << "客房 0999 不存在！";
        QTest::newRow("locked") << "0201"
                                << "客房 0201 已锁定！";
        QTest::newRow("maintenance") << "0202"
                                     << "客房 0202 是维修状态！";
        QTest::newRow("office") << "0203"
                                << "房间 0203 是办公室！";
        QTest::newRow("meeting room") << "0204"
                                      << "房间 0204 是会议室！";
        // 0100 is only the suite door that 0102 sits inside (its PARENT), and it is reported as
        // missing rather than as a room.
        QTest::newRow("parent lock") << "0100"
                                     << "客房 0100 不存在！";
    }
    void roomRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        // Normalises the typed text first, so the padded row looks up "0101".
        const QString number = GuestRoomNumber(typed);
        GuestRoom room;
        const RoomCheck check = LookUpGuestRoom(number, &room);
        // RoomCheckText turns the check result into the message a clerk would see; empty means the
        // room can be issued.
        QCOMPARE(RoomCheckText(check, number), text);
        // Only an accepted room has its details filled, and they come from RoomType 1: two beds at
        // 288.
        if (text.isEmpty()) {
            QCOMPARE(room.lockNo, QStringLiteral("0101"));
            QCOMPARE(room.typeName, QStringLiteral("标准间"));
            QCOMPARE(room.beds, 2);
            QCOMPARE(room.price, 288.0);
        }
    }

    // Of the nine rooms, only the four ordinary ones remain: the parent door, the locked room, the
    // one under maintenance, the office and the meeting room are left out.
    void roomChoicesLeaveOutWhatCannotBeIssued()
    {
        QStringList rooms;
        QVERIFY(GuestRoomChoices(&rooms));
        QCOMPARE(rooms, (QStringList{"0101", "0102", "0301", "0302"}));
        // Shorter numbers are left-padded to four digits; longer ones are kept as they are.
        QCOMPARE(GuestRoomNumber(QStringLiteral("12")), QStringLiteral("0012"));
        QCOMPARE(GuestRoomNumber(QStringLiteral("12345")), QStringLiteral("12345"));
    }

    void inputChecks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        // The base input, two rooms with one card each and the fixed end, passes.
        QTest::newRow("fine") << ""
                              << "";
        QTest::newRow("holder required") << "noholder"
                                         << "请输入持卡人！";
        QTest::newRow("document required") << "noid"
                                           << "请输入证件号码！";
        QTest::newRow("no issue right") << "noright"
                                        << "您没有权限发行客人卡！";
        QTest::newRow("no modify right") << "nomodifyright"
                                         << "您没有权限修改客人卡！";
        QTest::newRow("no rooms") << "norooms"
                                  << "请选择发卡参数！";
        // Rooms that ask for zero cards count as no choice at all.
        QTest::newRow("no cards") << "nocards"
                                  << "请选择发卡参数！";
        QTest::newRow("family of one") << "familyofone"
                                       << "家庭发卡至少选择2间客房！";
        // Made by lowering GuestRooms to 1 while the family keeps its two rooms.
        QTest::newRow("family over the limit") << "familytoomany"
                                               << "选择的参数太多！";
        QTest::newRow("departure now") << "endnow"
                                       << "无效的时间范围！";
        QTest::newRow("departure past") << "endpast"
                                        << "无效的时间范围！";
        QTest::newRow("group check-in after check-out") << "groupreversed"
                                                        << "无效的时间范围！";
        QTest::newRow("group check-out past") << "grouppast"
                                              << "无效的时间范围！";
        // A group may have no holder even when a holder is required.
        QTest::newRow("group without holder") << "groupnoholder"
                                              << "";
    }
    void inputChecks()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        // Every row starts from a valid two-room input, and exactly one thing is changed below.
        GuestIssueInput in = guestInput({{"0101", 1}, {"0102", 1}}, end);
        if (change == "noholder") {
            // The switch is set here and reset by the next init through setUpHotel.
            InputHolderRequired = true;
            // Blank after trimming counts as missing.
            in.holder = QStringLiteral("  ");
        } else if (change == "noid") {
            InputIdNoRequired = true;
            in.idNo.clear();
        } else if (change == "noright") {
            CardRights[CardType::Guest] = CardRight::Modify;
        } else if (change == "nomodifyright") {
            CardRights[CardType::Guest] = CardRight::Issue;
            in.modify = true;
        } else if (change == "norooms") {
            in.rooms.clear();
        } else if (change == "nocards") {
            in.rooms = {{"0101", 0}, {"0102", 0}};
        } else if (change == "familyofone") {
            in.family = true;
            in.rooms = {{"0101", 1}};
        } else if (change == "familytoomany") {
            in.family = true;
            GuestRooms = 1;
        } else if (change == "endnow") {
            in.end = now;
        } else if (change == "endpast") {
            in.end = now.addDays(-1);
        } else if (change.startsWith("group")) {
            in.group = true;
            // A valid group window lying one to two days ahead; the following branches break it in
            // one way each.
            in.start = now.addDays(1);
            in.end = now.addDays(2);
            if (change == "groupreversed")
                in.start = in.end.addSecs(3600);
            else if (change == "grouppast")
                in.start = now.addDays(-3), in.end = now.addDays(-1);
            else if (change == "groupnoholder")
                InputHolderRequired = true, in.holder.clear();
        }
        // The same text must come from the bare check and from the build, so the build refuses
        // exactly what the check refuses.
        QCOMPARE(CheckGuestInput(in), text);
        const GuestBuild b = BuildGuestRecords(in, [](const QString&) { return true; });
        // Any non-empty text means Refused with no records; an empty text means Built.
        QCOMPARE(b.outcome, text.isEmpty() ? GuestBuild::Built : GuestBuild::Refused);
        QCOMPARE(b.message, text);
        if (!text.isEmpty())
            QVERIFY(b.records.isEmpty());
    }

    // ------------------------------------------------------------ records

    void recordsOfSeveralRooms()
    {
        // 0101 asks for two cards, 0102 for one and 0301 for none, which gives three records in
        // room order.
        GuestIssueInput in = guestInput({{"0101", 2}, {"0102", 1}, {"0301", 0}}, end);
        in.park = 3;
        // The lobby door, ticked, plus the floor-1 guest door that the rooms' floor brings in on
        // its own.
        in.doors = {{6, 1, 1, true, QStringLiteral("大堂门")}};
        // An empty question callback is enough because no room here has a guest yet.
        const GuestBuild b = BuildGuestRecords(in, {});
        QCOMPARE(b.outcome, GuestBuild::Built);
        QCOMPARE(b.records.size(), 3);
        const DeviceJob job = b.job();
        QCOMPARE(job.count, 3);
        // sameRecord 0: each card of the job gets its own record.
        QCOMPARE(job.sameRecord, 0);
        QCOMPARE(job.operation, int(DeviceOp::Issue));
        // The first card of each room is new (3) and further cards of the same room are copies
        // (2): 0101 gives 3 then 2, and 0102 gives 3.
        QCOMPARE(b.records[0].keyFlagFirst(), 3);
        QCOMPARE(b.records[1].keyFlagFirst(), 2);
        QCOMPARE(b.records[2].keyFlagFirst(), 3);
        QCOMPARE(b.records[0].roomText(), QStringLiteral("0101"));
        QCOMPARE(b.records[2].roomText(), QStringLiteral("0102"));
        // 0101 has no parent, so its card carries one lock.
        QCOMPARE(locksOf(b.records[0]), (QList<int>{101}));
        // 0102 carries its own lock followed by its suite door 150.
        QCOMPARE(locksOf(b.records[2]), (QList<int>{102, 150}));
        for (const IssueRecord& r : b.records) {
            QCOMPARE(r.cardType(), int(CardType::Guest));
            // Every record carries the installation's guest card code, the same one guestLock
            // accepts.
            QCOMPARE(r.cardCode(), uint16_t(GetCardCode(CardType::Guest)));
            QCOMPARE(r.holder(), QStringLiteral("张三"));
            QCOMPARE(r.breakfast(), 2);
            QCOMPARE(r.parkFlag(), 3);
            QCOMPARE(r.liftFlag(), 5 * 16 + 15); // the guest row's lift kinds 1 and 4
            // Start and end come unchanged from the pinned clock and the input.
            QCOMPARE(r.startTime(), now);
            QCOMPARE(r.endTime(), end);
            const QByteArray a = r.blockA();
            // The expected bytes are built from the same end hour of 12 and end date used for
            // every record.
            QCOMPARE(uint8_t(a[0]), uint8_t(3 * 32));
            QCOMPARE(uint8_t(a[3]), uint8_t(12 * 8));
            QCOMPARE(uint8_t(a[4]) | uint8_t(a[5]) << 8, DateStamp(end.date()));
            // The ticked lobby door and the door of floor 1, in that order.
            QCOMPARE(r.doorId(0), 6);
            // Door 5 is added from floor 1 after the chosen doors, and slot 2 stays empty.
            QCOMPARE(r.doorId(1), 5);
            QCOMPARE(r.doorId(2), 0);
            // Block C collects door bits by byte: door 5 puts 0x04 in byte 0 and door 6 puts 0x01
            // in byte 1.
            QCOMPARE(uint8_t(r.blockC()[0]), uint8_t(0x04));
            QCOMPARE(uint8_t(r.blockC()[1]), uint8_t(0x01));
            // Floor 1 has no LiftFloor row, so no lift floor is written.
            QCOMPARE(r.liftFloor(0), 0);
        }
        const QByteArray b2 = b.records[2].blockB();
        // Block B holds lock ids as little-endian 16-bit pairs: 102, then 150.
        QCOMPARE(uint8_t(b2[0]) | uint8_t(b2[1]) << 8, 102);
        QCOMPARE(uint8_t(b2[2]) | uint8_t(b2[3]) << 8, 150);
    }

    void copyChosenAsFirstCard()
    {
        // firstKeyFlag 2 makes the room's first card a copy, so it does not replace a card already
        // in the room.
        GuestIssueInput in = guestInput({{"0101", 2}}, end);
        in.firstKeyFlag = 2;
        const GuestBuild b = BuildGuestRecords(in, {});
        QCOMPARE(b.records.size(), 2);
        QCOMPARE(b.records[0].keyFlagFirst(), 2);
        QCOMPARE(b.records[1].keyFlagFirst(), 2);
    }

    // One card for the whole family, carrying every room's lock and parent.
    void familyCardCarriesEveryLock()
    {
        GuestIssueInput in = guestInput({{"0101", 1}, {"0102", 1}, {"0301", 1}}, end);
        in.family = true;
        const GuestBuild b = BuildGuestRecords(in, {});
        QCOMPARE(b.outcome, GuestBuild::Built);
        QCOMPARE(b.records.size(), 1);
        // Locks come in room order, each followed by its parents: 101; 102 and 150; 301.
        QCOMPARE(locksOf(b.records[0]), (QList<int>{101, 102, 150, 301}));
        QCOMPARE(b.records[0].keyFlagFirst(), 3);
        // Floor 3 brings its lift floor.
        QCOMPARE(b.records[0].liftFloor(0), 3);
        QCOMPARE(uint8_t(b.records[0].blockC()[8]), uint8_t(0x08));
    }

    void tooManyLocks_data()
    {
        QTest::addColumn<bool>("family");
        QTest::addColumn<int>("rooms");
        QTest::addColumn<QString>("text");
        // Nine one-lock rooms are refused with the same text as a family above the room limit.
        QTest::newRow("family of nine rooms") << true << 9 << "选择的参数太多！";
        QTest::newRow("family rooms and parents over eight")
            << true << 5 << "所选客房连同上级门锁超过8把，一张卡无法写入！";
        // Eight parents in a chain plus the room itself give nine locks.
        QTest::newRow("room with a chain of eight parents")
            << false << 1 << "所选客房连同上级门锁超过8把，一张卡无法写入！";
    }
    void tooManyLocks()
    {
        QFETCH(bool, family);
        QFETCH(int, rooms);
        QFETCH(QString, text);
        // Starts with no rooms; each branch below adds its own rows and requests.
        GuestIssueInput in = guestInput({}, end);
        in.family = family;
        if (family && rooms == 9) {
            for (int i = 0; i < 9; ++i) {
                // Rooms 0400–0408 on floor 1, each with no parent.
                QVERIFY(rig->room(400 + i, qPrintable(QStringLiteral("04%1").arg(i, 2, 10, QLatin1Char('0'))),
                                  0, 1, 1));
                in.rooms << GuestRoomRequest{QStringLiteral("04%1").arg(i, 2, 10, QLatin1Char('0')), 1};
            }
        } else if (family) {
            // Five rooms, each inside its own suite door: ten locks.
            for (int i = 0; i < rooms; ++i) {
                // A suite door first, so that the room inserted next can name it as its parent.
                QVERIFY(rig->room(500 + i, qPrintable(QStringLiteral("S5%1").arg(i)), 0, 1, 1));
                QVERIFY(rig->room(400 + i, qPrintable(QStringLiteral("04%1").arg(i, 2, 10, QLatin1Char('0'))),
                                  500 + i, 1, 1));
                in.rooms << GuestRoomRequest{QStringLiteral("04%1").arg(i, 2, 10, QLatin1Char('0')), 1};
            }
        } else {
            // Each new P6 room becomes the parent of the next one, which builds a chain 600 → 601
            // → … → 607.
            int parent = 0;
            for (int i = 0; i < 8; ++i) {
                QVERIFY(rig->room(600 + i, qPrintable(QStringLiteral("P6%1").arg(i)), parent, 1, 1));
                parent = 600 + i;
            }
            // 0700 hangs at the bottom of the chain.
            QVERIFY(rig->room(700, "0700", parent, 1, 1));
            in.rooms << GuestRoomRequest{QStringLiteral("0700"), 1};
        }
        // All three cases must be refused before any record exists.
        const GuestBuild b = BuildGuestRecords(in, {});
        QCOMPARE(b.outcome, GuestBuild::Refused);
        QCOMPARE(b.message, text);
        QVERIFY(b.records.isEmpty());
    }

    void existingGuestQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes issues") << true;
        QTest::newRow("no stops") << false;
    }
    void existingGuestQuestion()
    {
        QFETCH(bool, answer);
        // Puts a guest in 0101 so that the next build finds the room occupied.
        QCOMPARE(rig->issue(guestInput({{"0101", 1}}, end)).size(), 1);
        QStringList asked;
        const GuestBuild b =
            BuildGuestRecords(guestInput({{"0102", 1}, {"0101", 2}}, end), [&](const QString& room) {
                asked << room;
                return answer;
            });
        // 0102 is free and is not asked about; 0101 is asked once even though it wants two cards.
        QCOMPARE(asked, QStringList{"0101"}); // once per room, only for the occupied one
        QCOMPARE(ExistingGuestText(QStringLiteral("0101")),
                 QStringLiteral("0101房间已有在住客人卡, 是否继续发卡 ?"));
        QCOMPARE(b.outcome, answer ? GuestBuild::Built : GuestBuild::Declined);
        // With yes: 0102's card and 0101's two cards; with no, the build is Declined and nothing
        // is built.
        QCOMPARE(b.records.size(), answer ? 3 : 0);
    }

    void roomGoneSinceListedStopsTheIssue()
    {
        // The input still names 0301 when the row disappears, so the room must be checked again
        // during the build.
        GuestIssueInput in = guestInput({{"0101", 1}, {"0301", 1}}, end);
        // The Room row is deleted behind the input's back.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM Room WHERE LOCKNO='0301'")));
        const GuestBuild b = BuildGuestRecords(in, {});
        QCOMPARE(b.outcome, GuestBuild::Refused);
        QCOMPARE(b.message, QStringLiteral("客房 0301 不存在！"));
        QVERIFY(b.records.isEmpty());
    }

    void groupRecordCarriesCheckIn()
    {
        // The clock is moved to a different date just for this test; init restores the usual one
        // for the next.
        Clock::setNow(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
        GuestIssueInput in = guestInput({{"0301", 1}}, QDateTime(QDate(2024, 5, 19), QTime(12, 0)));
        in.group = true;
        in.holder = QStringLiteral("旅行团A");
        in.start = QDateTime(QDate(2024, 5, 17), QTime(14, 35));
        // Also explains the expected flag of 3 at the end.
        in.firstKeyFlag = 2; // ignored: a group's first card per room is always new
        const GuestBuild b = BuildGuestRecords(in, {});
        QCOMPARE(b.outcome, GuestBuild::Built);
        const IssueRecord& r = b.records.first();
        const QByteArray a = r.blockA();
        // The low five bits of byte 0 match the check-in hour of 14.
        QCOMPARE(uint8_t(a[0]) & 0x1F, 14);
        // The two date stamps differ by 2, just as check-in (17 May) and check-out (19 May) do.
        QCOMPARE(uint8_t(a[1]) | uint8_t(a[2]) << 8, 12465);
        QCOMPARE(uint8_t(a[3]), uint8_t(12 * 8));
        QCOMPARE(uint8_t(a[4]) | uint8_t(a[5]) << 8, 12467);
        // A group record starts at the given check-in, not at the clock's now.
        QCOMPARE(r.startTime(), in.start);
        QCOMPARE(r.holder(), QStringLiteral("旅行团A"));
        // guestInput sets a document number, but the group record carries none.
        QVERIFY(r.idNo().isEmpty());
        QCOMPARE(r.keyFlagFirst(), 3);
    }

    void bookingMarkedOnlyWhenCardsWereIssued()
    {
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO Booking (SN,CUSTNAME,STATUS) VALUES ('202605010001','张三',1)")));
        // Zero cards issued: the booking stays at status 1 and no occupancy message is sent.
        QVERIFY(!MarkBookingArrived(QStringLiteral("202605010001"), 0));
        QCOMPARE(rig->scalar(QStringLiteral("SELECT STATUS FROM Booking")), 1);
        QVERIFY(rig->main.changes(Msg::OccupancyChanged).isEmpty());
        // With cards issued, the status becomes 2.
        QVERIFY(MarkBookingArrived(QStringLiteral("202605010001"), 2));
        QCOMPARE(rig->scalar(QStringLiteral("SELECT STATUS FROM Booking")), 2);
        // The occupancy message is delivered through the event loop, so it only shows up after
        // events are processed.
        QCoreApplication::processEvents();
        QCOMPARE(rig->main.changes(Msg::OccupancyChanged).size(), 1);
    }

    // ------------------------------------------------------------ on the encoder and at the locks

    void twoCardsOpenTheirRoomUntilTheEnd()
    {
        // Writes the two cards on the virtual encoder and gets their uids in record order.
        const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 2}}, end));
        QCOMPARE(uids.size(), 2);
        for (uint32_t uid : uids) {
            QVERIFY(rig->opens(101, uid, inStay));
            // The card is made only for 0101's lock.
            QVERIFY(!rig->opens(102, uid, inStay));
            QVERIFY(!rig->opens(101, uid, afterEnd));
        }
        // The first card is recorded as new and the second as a copy.
        QCOMPARE(keyFlagOf(rig->cardNoOf(uids[0])), 3);
        QCOMPARE(keyFlagOf(rig->cardNoOf(uids[1])), 2);
        // Each card gets its own row for the floor-1 door 5.
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardDoor WHERE DOORID=5")), 2);
    }

    void laterFirstCard_data()
    {
        QTest::addColumn<int>("firstKeyFlag");
        QTest::addColumn<bool>("earlierStillOpen");
        // A later new first card makes the lock refuse the earlier cards.
        QTest::newRow("new card replaces") << 3 << false;
        QTest::newRow("copy keeps") << 2 << true;
    }
    // This test relies on the lock's memory: the earlier cards are tried again only after lock 101
    // has seen the later card.
    void laterFirstCard()
    {
        QFETCH(int, firstKeyFlag);
        QFETCH(bool, earlierStillOpen);
        const QList<uint32_t> first = rig->issue(guestInput({{"0101", 2}}, end));
        QCOMPARE(first.size(), 2);
        for (uint32_t uid : first)
            QVERIFY(rig->opens(101, uid, inStay));
        // One hour later, so the later card is newer than the first two.
        Clock::setNow(now.addSecs(3600));
        GuestIssueInput in = guestInput({{"0101", 1}}, end);
        in.firstKeyFlag = firstKeyFlag;
        const QList<uint32_t> later = rig->issue(in);
        QCOMPARE(later.size(), 1);
        QVERIFY(rig->opens(101, later[0], inStay));
        // Tried a minute after the later card was seen, so the lock has already taken it in.
        for (uint32_t uid : first)
            QCOMPARE(rig->opens(101, uid, inStay.addSecs(60)), earlierStillOpen);
        // The register follows the lock: the replaced cards are marked Replaced, the copied ones
        // stay Valid.
        const int expected = earlierStillOpen ? int(CardStatus::Valid) : int(CardStatus::Replaced);
        for (uint32_t uid : first)
            QCOMPARE(rig->status(rig->cardNoOf(uid)), expected);
    }

    void continueStayExtendsTheEnd()
    {
        const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 1}}, end));
        QCOMPARE(uids.size(), 1);
        // Reads the card the way the read window would, taking the card number from the key bytes.
        const ReadResult card = rig->read(uids[0]);
        QVERIFY(card.cardNo > 0);
        const QDateTime later = end.addDays(2);
        GuestIssueInput in = guestInput({{"0101", 1}}, later);
        in.modify = true;
        in.start = now;
        // exceptCardNo leaves the card's own row out of the occupancy check.
        in.exceptCardNo = card.cardNo;
        // A callback that always says no proves the card's own room is not treated as occupied.
        const GuestBuild b = BuildGuestRecords(in, [](const QString&) { return false; });
        QCOMPARE(b.outcome, GuestBuild::Built); // its own card is no other guest
        const GuestChangeResult res = ModifyGuestCard(card, b.records.first(), QStringLiteral("张三"),
                                                      QString(), WindowCardQuestions());
        QCOMPARE(res.outcome, GuestChangeResult::Done);
        // The row's end time is moved to the new departure.
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=? AND ENDTIME=?"),
                             {card.cardNo, later}),
                 1);
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT MODIFIER FROM CardInfo WHERE CARDNO=?"), {card.cardNo})
                     .toString(),
                 QStringLiteral("测试员"));
        // The written card now opens past the old end but not past the new one.
        QVERIFY(rig->opens(101, uids[0], afterEnd));
        QVERIFY(!rig->opens(101, uids[0], later.addSecs(60)));
        QCoreApplication::processEvents();
        // Exactly one modification message, carrying this card's number.
        QCOMPARE(rig->main.changes(Msg::GuestCardModified), (QList<qint64>{card.cardNo}));
    }

    // Moving a guest's card to 0102 gives it 0102's locks, including the suite door, and replaces
    // the card of the guest who was in 0102.
    void changeRoomMovesTheCard()
    {
        // 0102 has a guest whose card its lock has seen.
        const QList<uint32_t> other = rig->issue(guestInput({{"0102", 1}}, end));
        // Lock 102 must see the other guest's card first, otherwise it could not later refuse it
        // as replaced.
        QVERIFY(rig->opens(102, other[0], inStay));
        const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 1}}, end));
        // Lets lock 101 see the card before the move.
        QVERIFY(rig->opens(101, uids[0], inStay));
        const ReadResult card = rig->read(uids[0]);
        GuestIssueInput in = guestInput({{"0102", 1}}, end);
        in.modify = true;
        in.start = now;
        in.exceptCardNo = card.cardNo;
        // 0102 is occupied; answering yes lets the move go on.
        const GuestBuild b = BuildGuestRecords(in, [](const QString&) { return true; });
        QCOMPARE(b.outcome, GuestBuild::Built);
        QCOMPARE(
            ModifyGuestCard(card, b.records.first(), QStringLiteral("张三"), QString(), WindowCardQuestions())
                .outcome,
            GuestChangeResult::Done);
        // Later than every earlier presentation, so the locks compare in the right order.
        const QDateTime t = inStay.addSecs(600);
        QVERIFY(rig->opens(102, uids[0], t));
        QVERIFY(rig->opens(150, uids[0], t)); // the suite door
        // The moved card no longer carries 0101's lock.
        QVERIFY(!rig->opens(101, uids[0], t));
        // The first CardLock row by lock id is 102, so the card's lock rows were rewritten.
        QCOMPARE(rig->scalar(QStringLiteral("SELECT LOCKID FROM CardLock WHERE CARDNO=? ORDER BY LOCKID"),
                             {card.cardNo}),
                 102);
        // A new first card for 0102: the guest there before is replaced.
        QCOMPARE(rig->status(rig->cardNoOf(other[0])), int(CardStatus::Replaced));
        // After lock 102 has seen the moved card, the old guest's card is refused.
        QVERIFY(!rig->opens(102, other[0], t.addSecs(60)));
    }

    void checkOutErasesTheCard()
    {
        const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 1}}, end));
        const ReadResult card = rig->read(uids[0]);
        // The card is still on the encoder from rig->read, so check-out erases that card.
        const GuestChangeResult res = CheckOutGuestCard(card, WindowCardQuestions());
        QCOMPARE(res.outcome, GuestChangeResult::Done);
        QCOMPARE(rig->status(card.cardNo), int(CardStatus::Erased));
        // The erase records who did it.
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT ERASER FROM CardInfo WHERE CARDNO=?"), {card.cardNo})
                     .toString(),
                 QStringLiteral("测试员"));
        QByteArray key;
        uint32_t id = 0;
        // The card now reads as blank.
        QCOMPARE(rig->enc->ReadKey(DevicePortText(), &key, &id), EncoderResult::BlankCard);
        // A blank card carries nothing, so the lock refuses it.
        QVERIFY(!rig->opens(101, uids[0], inStay));
        QCoreApplication::processEvents();
        // Exactly one erase message, carrying this card's number.
        QCOMPARE(rig->main.changes(Msg::GuestCardErased), (QList<qint64>{card.cardNo}));
    }

    void changesRefusedOnceTheCardIsNoLongerValid_data()
    {
        QTest::addColumn<bool>("checkOut");
        QTest::newRow("modify") << false;
        QTest::newRow("check-out") << true;
    }
    void changesRefusedOnceTheCardIsNoLongerValid()
    {
        QFETCH(bool, checkOut);
        const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 1}}, end));
        const ReadResult card = rig->read(uids[0]);
        // The modify record asks for one more day, so if it were written the card would open past
        // afterEnd.
        GuestIssueInput in = guestInput({{"0101", 1}}, end.addDays(1));
        in.modify = true;
        in.exceptCardNo = card.cardNo;
        const GuestBuild b = BuildGuestRecords(in, {});
        // Marked lost at another station after it was read.
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET STATUS=4 WHERE CARDNO=?"), {card.cardNo}));
        // Both changes are handed the card as it was read, before the status changed.
        const GuestChangeResult res = checkOut
                                          ? CheckOutGuestCard(card, WindowCardQuestions())
                                          : ModifyGuestCard(card, b.records.first(), QStringLiteral("李四"),
                                                            QString(), WindowCardQuestions());
        QCOMPARE(res.outcome, GuestChangeResult::NotValid);
        // The refusal is worded from the row's current status, which is lost.
        QCOMPARE(res.message, QStringLiteral("此卡状态是遗失注销！"));
        QCOMPARE(rig->status(card.cardNo), int(CardStatus::Lost));
        // The modify's holder name was not stored; the row still names the original guest.
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT HOLDER FROM CardInfo WHERE CARDNO=?"), {card.cardNo})
                     .toString(),
                 QStringLiteral("张三"));
        // The card is untouched: it still reads and still opens until its old end.
        QVERIFY(rig->opens(101, uids[0], inStay));
        // The card was not rewritten, so it keeps its old end.
        QVERIFY(!rig->opens(101, uids[0], afterEnd));
    }

    void encoderFailureLeavesTheRow()
    {
        const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 1}}, end));
        const ReadResult card = rig->read(uids[0]);
        // Only the next encoder operation fails.
        rig->enc->failNextOperation(EncoderResult::WriteFailed);
        // Cancel answers the question that the failure raises, so no retry is made.
        MsgBox::setNextAnswer(QMessageBox::Cancel);
        // Nothing is written to the register when the card write fails: the row stays Valid.
        QCOMPARE(CheckOutGuestCard(card, WindowCardQuestions()).outcome, GuestChangeResult::EncoderFailed);
        QCOMPARE(rig->status(card.cardNo), int(CardStatus::Valid));
        // The card keeps its old contents and still opens.
        QVERIFY(rig->opens(101, uids[0], inStay));
    }

    // While a card job holds the reader, modify and check-out wait their turn: told, nothing written.
    void changesWaitWhileTheReaderIsBusy_data()
    {
        // Both changes go through the same busy-reader path.
        QTest::addColumn<bool>("checkOut");
        QTest::newRow("modify") << false;
        QTest::newRow("check-out") << true;
    }
    void changesWaitWhileTheReaderIsBusy()
    {
        QFETCH(bool, checkOut);
        // Issues a card and reads it while the port is still free.
        const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 1}}, end));
        const ReadResult card = rig->read(uids[0]);
        GuestIssueInput in = guestInput({{"0101", 1}}, end.addDays(1));
        in.modify = true;
        in.exceptCardNo = card.cardNo;
        const GuestBuild b = BuildGuestRecords(in, {});
        // Marks the encoder port as taken, as a running card job would.
        QVERIFY(TDeviceThread::claimPort(DevicePortText())); // another window's job
        // Only the busy message should be left for the comparison below.
        MsgBox::clearShown();
        const GuestChangeResult res = checkOut
                                          ? CheckOutGuestCard(card, WindowCardQuestions())
                                          : ModifyGuestCard(card, b.records.first(), QStringLiteral("李四"),
                                                            QString(), WindowCardQuestions());
        // Released before any comparison, so a failing QCOMPARE cannot leave the port claimed for
        // later tests.
        TDeviceThread::releasePort(DevicePortText());
        QCOMPARE(res.outcome, GuestChangeResult::EncoderFailed);
        // The clerk is shown the busy text and nothing else.
        QCOMPARE(MsgBox::shownTexts(), QStringList{TDeviceThread::busyText()});
        QCOMPARE(rig->status(card.cardNo), int(CardStatus::Valid));
        QVERIFY(rig->opens(101, uids[0], inStay));
        // The card was not rewritten: its old end still holds.
        QVERIFY(!rig->opens(101, uids[0], afterEnd));
        // Free again: the change runs.
        QCOMPARE(CheckOutGuestCard(card, WindowCardQuestions()).outcome, GuestChangeResult::Done);
    }

    void familyCardOpensEveryLock()
    {
        // A family of 0101 and 0102, so one card carries 101, 102 and 150.
        GuestIssueInput in = guestInput({{"0101", 1}, {"0102", 1}}, end);
        in.family = true;
        const QList<uint32_t> uids = rig->issue(in);
        QCOMPARE(uids.size(), 1);
        // Each lock is named in the failure message.
        for (int lock : {101, 102, 150})
            QVERIFY2(rig->opens(lock, uids[0], inStay), qPrintable(QString::number(lock)));
        // 0301 was not chosen for the family.
        QVERIFY(!rig->opens(301, uids[0], inStay));
    }

    void groupOfTwoRooms()
    {
        // Five uids in total: two cards for 0301 plus the default count for the three-bed 0302,
        // which accounts for the other three.
        GuestIssueInput in = guestInput({{"0301", 2}, {"0302", DefaultCardsForRoom(0, 3)}}, end);
        in.group = true;
        in.holder = QStringLiteral("旅行团A");
        // Check-in is an hour after now, so trying the card half an hour after now falls before
        // check-in.
        in.start = now.addSecs(3600);
        const QList<uint32_t> uids = rig->issue(in);
        QCOMPARE(uids.size(), 5);
        QList<int> flags;
        for (uint32_t uid : uids)
            flags << keyFlagOf(rig->cardNoOf(uid));
        // In a group, each room's first card is new and the rest are copies: 0301 gets 3, 2, and
        // 0302 gets 3, 2, 2.
        QCOMPARE(flags, (QList<int>{3, 2, 3, 2, 2}));
        for (int i = 0; i < 5; ++i) {
            // The first two uids belong to 0301 and the last three to 0302, in record order.
            const int lock = i < 2 ? 301 : 302;
            // Each card is tried once before check-in, which the lock must refuse, and then once
            // inside the stay.
            QVERIFY(!rig->opens(lock, uids[i], now.addSecs(1800))); // before check-in
            QVERIFY(rig->opens(lock, uids[i], inStay));
        }
    }
};

// Qt Test's entry point; it runs every private slot above as a test.
QTEST_MAIN(TestGuestIssue)
#include "test_guestissue.moc"
