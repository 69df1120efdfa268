/*
 * Tests the front-desk data layer against a test database opened once per run. Rooms are covered
 * through state derivation and write-back, view filters and order, state changes and per-user
 * layout settings. Bookings are covered through validation order, overlaps, save, edit and delete,
 * reception filters and reading a booking for card issue. init fixes the clock at 2026-03-10
 * 10:00, clears the tables and reseeds the hotel, so each test starts from the same rows. The last
 * test checks that notifications reach another connection.
 */
#include "FrontdeskFixture.h"
#include "TestDb.h"
#include "common/Clock.h"
#include "common/Datagram.h"
#include "data/Database.h"
#include "frontdesk/Booking.h"
#include "frontdesk/RoomState.h"
#include "frontdesk/StationRefresh.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Desk;

namespace {
const QDate Today(2026, 3, 10);
// The same instant is both set on Clock and passed explicitly, so code reading either source sees
// 10:00 on Today.
const QDateTime Now(Today, QTime(10, 0));

QMap<QString, int> statesOf(const QList<RoomViewRow>& rows)
{
    // Keyed by lock number, so a comparison ignores row order.
    QMap<QString, int> m;
    for (const RoomViewRow& r : rows)
        m.insert(r.lockNo, r.state);
    return m;
}

QStringList numbersOf(const QList<RoomViewRow>& rows)
{
    QStringList out;
    for (const RoomViewRow& r : rows)
        out << r.lockNo;
    return out;
}

// Offsets count from Today: input(r, 1, 3) books 03-11 to 03-13.
BookingInput input(const QString& rooms, int fromDay, int toDay)
{
    BookingInput in;
    in.custName = QStringLiteral("李四");
    in.arrival = Today.addDays(fromDay);
    in.departure = Today.addDays(toDay);
    in.roomText = rooms;
    return in;
}
} // namespace

class TestFrontdeskData : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        // Test support is initialised before the database is opened.
        InitTestSupport();
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
    }
    void init()
    {
        Clock::setNow(Now);
        clear();
        hotel();
    }
    void cleanup() { Clock::reset(); }
    void cleanupTestCase() { db.reset(); }

    void roomStatesAreDerivedAndWrittenBack();
    void filtersAndOrder();
    void staleWriteNeverOverwritesMaintenance();
    void setRoomStateDecidesOnTheDatabase_data();
    void setRoomStateDecidesOnTheDatabase();
    void layoutSettingsPerUser();
    void bookingRefusalsInOrder_data();
    void bookingRefusalsInOrder();
    void overlaps_data();
    void overlaps();
    void bookingSaveEditDelete();
    void receptionFilters_data();
    void receptionFilters();
    void readForIssue();
    void notificationsReachOtherConnections();
};

void TestFrontdeskData::roomStatesAreDerivedAndWrittenBack()
{
    room(1, "0101", 1, 0);
    room(2, "0102", 1, 0);
    room(3, "0103", 1, 0);
    room(4, "0104", 1, 4);
    room(5, "0105", 1, 1); // stale: nobody lives there any more
    room(6, "0106", 2, 0);
    room(7, "0107", 2, 0);
    room(10, "P01", 2, 0); // a parent lock (suite door)
    room(11, "0111", 2, 0, 1, 10);
    room(20, "OF1", 1, 0, 2); // an office
    guestCard(101, 1, QDateTime(Today.addDays(1), QTime(12, 0)));
    guestCard(102, 2, QDateTime(Today, QTime(12, 0)));
    guestCard(103, 2, QDateTime(Today, QTime(9, 0)));
    guestCard(104, 4, QDateTime(Today.addDays(2), QTime(12, 0)));
    guestCard(105, 5, QDateTime(Today.addDays(2), QTime(12, 0)), 2); // erased
    booking("B1", Today, Today.addDays(2), {"0103"});
    booking("B2", Today, Today.addDays(2), {"0106"}, 2);         // arrived
    booking("B3", Today.addDays(1), Today.addDays(2), {"0107"}); // tomorrow
    // The state codes these rows expect are as follows. 0101 gets 1 from a live card, and 0102
    // gets 16 from a card ending today at 12:00, later than Now. 0103 gets 32 from a held booking,
    // and 0104 keeps the stored maintenance 4. 0105 falls to 0 because its only card is erased.
    // The arrived booking of 0106 and tomorrow's booking of 0107 mark nothing.
    const RoomViewLoad first = LoadRoomStates({}, Now);
    QVERIFY(first.ok);
    const QMap<QString, int> want{{"0101", 1}, {"0102", 16}, {"0103", 32}, {"0104", 4},
                                  {"0105", 0}, {"0106", 0},  {"0107", 0},  {"0111", 0}};
    QCOMPARE(statesOf(first.rows), want);
    QCOMPARE(first.updates, 4); // 0101, 0102, 0103, 0105
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        QCOMPARE(roomState(it.key()), it.value());
    // States are written back only where they changed, so a second load updates nothing.
    QCOMPARE(LoadRoomStates({}, Now).updates, 0);
    // After the holding time the booking no longer marks the room.
    QCOMPARE(statesOf(LoadRoomStates({}, QDateTime(Today, QTime(18, 0))).rows).value("0103"), 0);
}

void TestFrontdeskData::filtersAndOrder()
{
    room(1, "0201", 2);
    room(2, "0101", 1);
    room(3, "0102", 2);
    room(10, "OFP", 1, 0, 2);
    room(11, "OF1", 1, 0, 2, 10);
    room(12, "P01", 1);
    room(13, "0103", 1, 0, 1, 12);
    // Unfiltered rows come in lock-number order. A third field of 1 orders by floor first, which
    // moves 0103 (floor 1) ahead of 0102 (floor 2).
    QCOMPARE(numbersOf(LoadRoomStates({}, Now).rows), (QStringList{"0101", "0102", "0103", "0201"}));
    QCOMPARE(numbersOf(LoadRoomStates({0, 0, 1}, Now).rows), (QStringList{"0101", "0103", "0102", "0201"}));
    // A second field of 2 keeps floor 2 only. A first field picks a room type: 1 gives all four
    // rooms, and type 5 gives none.
    QCOMPARE(numbersOf(LoadRoomStates({0, 2, 0}, Now).rows), (QStringList{"0102", "0201"}));
    QCOMPARE(numbersOf(LoadRoomStates({1, 0, 0}, Now).rows).size(), 4);
    QCOMPARE(numbersOf(LoadRoomStates({5, 0, 0}, Now).rows).size(), 0);
    // Offices show all offices, parents included.
    QCOMPARE(numbersOf(LoadRoomStates({99, 0, 0}, Now).rows), (QStringList{"OF1", "OFP"}));
}

void TestFrontdeskData::staleWriteNeverOverwritesMaintenance()
{
    room(1, "0101", 1, 0);
    room(2, "0102", 1, 0);
    // Read as empty, derived occupied; meanwhile another station put 0101 under maintenance
    // and 0102 became booked.
    QVERIFY(MYDATA->ExecSql("UPDATE Room SET STATUS=4 WHERE LOCKID=1"));
    QVERIFY(MYDATA->ExecSql("UPDATE Room SET STATUS=32 WHERE LOCKID=2"));
    // Each entry holds a lock ID, the state that was read and the state to write. A row is written
    // only if its stored state still equals the read one, so both stale writes are skipped; the
    // call returns the number of rows written.
    QCOMPARE(WriteRoomStates({{1, 0, 1}, {2, 0, 1}}), 0);
    QCOMPARE(roomState("0101"), 4);
    QCOMPARE(roomState("0102"), 32);
    QCOMPARE(WriteRoomStates({{2, 32, 1}}), 1);
    QCOMPARE(roomState("0102"), 1);
}

void TestFrontdeskData::setRoomStateDecidesOnTheDatabase_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("guest");
    QTest::addColumn<QString>("room");
    QTest::addColumn<int>("newState");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("after");
    // SetRoomState judges by the database at call time, not by what the caller saw. Maintenance is
    // refused while a live guest card exists, a room becomes empty only from maintenance, and
    // lockId is filled on Done.
    QTest::newRow("empty to maintenance") << 0 << false << "0101" << 4 << int(SetStateResult::Done) << 4;
    // The icon said empty, but a guest card was issued meanwhile.
    QTest::newRow("guest in room") << 0 << true << "0101" << 4 << int(SetStateResult::Occupied) << 0;
    QTest::newRow("maintenance to empty") << 4 << false << "0101" << 0 << int(SetStateResult::Done) << 0;
    QTest::newRow("already maintenance") << 4 << false << "0101" << 4 << int(SetStateResult::Unchanged) << 4;
    QTest::newRow("empty only from maintenance")
        << 1 << true << "0101" << 0 << int(SetStateResult::Unchanged) << 1;
    QTest::newRow("missing room") << 0 << false << "0999" << 4 << int(SetStateResult::Missing) << 0;
}

void TestFrontdeskData::setRoomStateDecidesOnTheDatabase()
{
    QFETCH(int, stored);
    QFETCH(bool, guest);
    QFETCH(QString, room);
    QFETCH(int, newState);
    QFETCH(int, result);
    QFETCH(int, after);
    Desk::room(1, "0101", 1, stored);
    if (guest)
        guestCard(1, 1, Now.addDays(1));
    int lockId = 0;
    QCOMPARE(int(SetRoomState(room, newState, &lockId)), result);
    QCOMPARE(roomState("0101"), after);
    if (result == int(SetStateResult::Done))
        QCOMPARE(lockId, 1);
}

void TestFrontdeskData::layoutSettingsPerUser()
{
    RoomViewSettings s = LoadRoomViewSettings("Admin");
    // With no saved rows a user gets 15 columns, no floor break and sort 0.
    QCOMPARE(s.columns, 15);
    QVERIFY(!s.floorBreak);
    QCOMPARE(s.sort, 0);
    QVERIFY(SaveRoomViewLayout("Admin", 8, true));
    QVERIFY(SaveRoomViewLayout("Admin", 9, true)); // replaces, never adds
    QVERIFY(SaveRoomViewSort("Admin", 1));
    s = LoadRoomViewSettings("Admin");
    QCOMPARE(s.columns, 9);
    QVERIFY(s.floorBreak);
    QCOMPARE(s.sort, 1);
    // The columns, floor break and sort leave three rows for Admin after two layout saves; another
    // user still gets the defaults.
    QCOMPARE(scalar("SELECT COUNT(*) FROM UserProFile WHERE USERNAME='Admin'"), 3);
    QCOMPARE(LoadRoomViewSettings("system").columns, 15);
}

void TestFrontdeskData::bookingRefusalsInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rooms");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("room");
    using R = BookingRefusal;
    // Rows follow the order of the checks, with the failing room named where there is one. Room
    // entries are not trimmed, so " 0102" is unknown, while empty entries between commas are
    // skipped. A parent lock counts as missing.
    QTest::newRow("no name") << " "
                             << "" << -1 << -1 << int(R::NoName) << "";
    QTest::newRow("no rooms") << "李四"
                              << " " << -1 << -1 << int(R::NoRooms) << "";
    QTest::newRow("only commas") << "李四"
                                 << ",," << 1 << 2 << int(R::NoRooms) << "";
    QTest::newRow("past arrival") << "李四"
                                  << "0101" << -1 << 2 << int(R::PastArrival) << "";
    QTest::newRow("arrival = departure") << "李四"
                                         << "0101" << 1 << 1 << int(R::BadRange) << "";
    QTest::newRow("unknown room") << "李四"
                                  << "0101,0999" << 1 << 2 << int(R::RoomMissing) << "0999";
    QTest::newRow("blank after comma") << "李四"
                                       << "0101, 0102" << 1 << 2 << int(R::RoomMissing) << " 0102";
    QTest::newRow("parent lock") << "李四"
                                 << "P01" << 1 << 2 << int(R::RoomMissing) << "P01";
    QTest::newRow("office") << "李四"
                            << "OF1" << 1 << 2 << int(R::RoomOffice) << "OF1";
    QTest::newRow("meeting room") << "李四"
                                  << "0101,MT1" << 1 << 2 << int(R::RoomMeeting) << "MT1";
    QTest::newRow("locked room") << "李四"
                                 << "0103" << 1 << 2 << int(R::RoomLocked) << "0103";
    QTest::newRow("overlap") << "李四"
                             << "0101,0102" << 3 << 5 << int(R::Overlap) << "0102";
    QTest::newRow("guest stays past arrival") << "李四"
                                              << "0104" << 1 << 3 << int(R::GuestInRoom) << "0104";
    QTest::newRow("guest leaves on arrival day") << "李四"
                                                 << "0104" << 2 << 3 << int(R::None) << "";
    QTest::newRow("quotes and commas") << "O'Brien \"x\""
                                       << "0801,,0101," << 1 << 2 << int(R::None) << "";
}

void TestFrontdeskData::bookingRefusalsInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, rooms);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, refusal);
    QFETCH(QString, room);
    for (const char* r : {"0101", "0102", "0104", "0801"})
        Desk::room(QString(r).toInt(), r, 1);
    Desk::room(3, "0103", 1, 0, 1, 0, 1);
    Desk::room(10, "P01", 1);
    Desk::room(11, "0111", 1, 0, 1, 10);
    Desk::room(20, "OF1", 1, 0, 2);
    Desk::room(21, "MT1", 1, 0, 3);
    guestCard(1, 104, QDateTime(Today.addDays(2), QTime(12, 0)));
    // Occupies 0102 from day 4 to day 6, which the "overlap" row (days 3 to 5) runs into.
    booking("OTHER", Today.addDays(4), Today.addDays(6), {"0102"});
    BookingInput in = input(rooms, from, to);
    in.custName = name;
    const int before = scalar("SELECT COUNT(*) FROM BookingItem");
    const BookingSaveResult r = SaveBooking(in, Now);
    QCOMPARE(int(r.refusal), refusal);
    QCOMPARE(r.room, room);
    if (refusal != int(BookingRefusal::None)) {
        // The only booking left after a refusal is OTHER, and no booking items were added.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Booking"), 1); // nothing half-saved
        QCOMPARE(scalar("SELECT COUNT(*) FROM BookingItem"), before);
    } else {
        // The customer name is stored trimmed.
        QCOMPARE(MYDATA->Scalar("SELECT CUSTNAME FROM Booking WHERE SN=?", {r.sn}).toString(),
                 name.trimmed());
    }
}

void TestFrontdeskData::overlaps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("otherStatus");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<bool>("conflict");
    // The other booking stays from day 10 to day 12 (days counted from today + 1).
    QTest::newRow("starts on its departure") << 12 << 14 << 1 << false << false;
    QTest::newRow("ends on its arrival") << 8 << 10 << 1 << false << false;
    QTest::newRow("overlaps its end") << 11 << 13 << 1 << false << true;
    QTest::newRow("around it") << 9 << 13 << 1 << false << true;
    QTest::newRow("inside it") << 10 << 11 << 1 << false << true;
    QTest::newRow("the same stay") << 10 << 12 << 1 << false << true;
    QTest::newRow("arrived booking") << 10 << 12 << 2 << false << false;
    QTest::newRow("expired booking") << 10 << 12 << 1 << true << false;
}

void TestFrontdeskData::overlaps()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, otherStatus);
    QFETCH(bool, expired);
    QFETCH(bool, conflict);
    room(1, "0101", 1);
    booking("OTHER", Today.addDays(10), Today.addDays(12), {"0101"}, otherStatus);
    if (expired)
        QVERIFY(MYDATA->ExecSql("UPDATE Booking SET LASTTIME=? WHERE SN='OTHER'", {Now.addSecs(-60)}));
    // Editing a booking never conflicts with itself.
    if (!expired && otherStatus == 1) {
        BookingInput self = input("0101", 10, 12);
        self.sn = "OTHER";
        QCOMPARE(int(SaveBooking(self, Now).refusal), int(BookingRefusal::None));
    }
    const BookingSaveResult r = SaveBooking(input("0101", from, to), Now);
    QCOMPARE(r.refusal == BookingRefusal::Overlap, conflict);
}

void TestFrontdeskData::bookingSaveEditDelete()
{
    room(1, "0101", 1);
    room(2, "0102", 1);
    room(3, "0103", 1);
    BookingInput in = input("0103,0101", 1, 3);
    in.holdTime = QTime(17, 30);
    in.group = true;
    in.breakfast = 2;
    const BookingSaveResult a = SaveBooking(in, Now);
    QCOMPARE(int(a.refusal), int(BookingRefusal::None));
    // The serial is Now's date as yyyyMMdd followed by a four-digit count: the first booking of
    // 2026-03-10 is 202603100001 and the next 202603100002.
    QCOMPARE(a.sn, QStringLiteral("202603100001"));
    QCOMPARE(SaveBooking(input("0102", 1, 2), Now).sn, QStringLiteral("202603100002"));
    Dataset q(MYDATA, "q");
    QCOMPARE(q.open("SELECT * FROM Booking WHERE SN=?", {a.sn}), 1);
    QCOMPARE(q.str("MAINROOM"), QStringLiteral("0101"));
    QCOMPARE(q.dateTime("FIRSTDATE"), QDateTime(Today.addDays(1), QTime(0, 0)));
    QCOMPARE(q.dateTime("LASTDATE"), QDateTime(Today.addDays(3), QTime(0, 0)));
    // The hold time of 17:30 is applied to the arrival day, here Today + 1.
    QCOMPARE(q.dateTime("LASTTIME"), QDateTime(Today.addDays(1), QTime(17, 30)));
    QCOMPARE(q.dateTime("BOOKINGTIME"), Now);
    QCOMPARE(q.toInt("GROUPFLAG"), 1);
    QCOMPARE(q.toInt("BREAKFAST"), 2);
    QCOMPARE(q.toInt("STATUS"), 1);
    q.close();
    QHash<QString, QString> texts;
    QVERIFY(BookingRoomTexts(" WHERE STATUS=1", {}, &texts));
    // The rooms of a booking are joined in sorted order, whatever order they were entered in.
    QCOMPARE(texts.value(a.sn), QStringLiteral("0101,0103"));
    // Editing replaces the rooms.
    in.sn = a.sn;
    in.roomText = "0103";
    QCOMPARE(int(SaveBooking(in, Now).refusal), int(BookingRefusal::None));
    QCOMPARE(scalar("SELECT COUNT(*) FROM BookingItem WHERE SN='202603100001'"), 1);
    // Once cards were issued it can be neither edited nor deleted.
    QVERIFY(MYDATA->ExecSql("UPDATE Booking SET STATUS=2 WHERE SN=?", {a.sn}));
    // Status 2 means cards were issued; both edit and delete then refuse with Arrived and leave
    // the rooms alone.
    QCOMPARE(int(SaveBooking(in, Now).refusal), int(BookingRefusal::Arrived));
    QCOMPARE(int(DeleteBooking(a.sn)), int(BookingRefusal::Arrived));
    QCOMPARE(scalar("SELECT COUNT(*) FROM BookingItem WHERE SN='202603100001'"), 1);
    // Deleting takes the rooms along.
    QCOMPARE(int(DeleteBooking("202603100002")), int(BookingRefusal::None));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Booking WHERE SN='202603100002'"), 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM BookingItem WHERE SN='202603100002'"), 0);
}

void TestFrontdeskData::receptionFilters_data()
{
    QTest::addColumn<bool>("byDate");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("found");
    // Arrived bookings never appear. Without includeExpired, a booking whose holding time has
    // passed is left out. The name acts as a LIKE pattern ("王%" matches the fixture's default
    // name), and a quote in it is bound as an argument rather than breaking the statement.
    QTest::newRow("today, held only") << true << false << "" << QStringList{"HELD"};
    QTest::newRow("today with expired") << true << true << "" << QStringList{"EXPIRED", "HELD"};
    QTest::newRow("any day") << false << false << "" << QStringList{"HELD", "LATER"};
    QTest::newRow("by name") << false << true << "张三" << QStringList{"LATER"};
    QTest::newRow("by pattern") << false << true << "王%" << QStringList{"EXPIRED", "HELD"};
    QTest::newRow("quote in the name") << false << true << "O'Neil" << QStringList{};
}

void TestFrontdeskData::receptionFilters()
{
    QFETCH(bool, byDate);
    QFETCH(bool, expired);
    QFETCH(QString, name);
    QFETCH(QStringList, found);
    room(1, "0101", 1);
    booking("HELD", Today, Today.addDays(1), {"0101"});
    booking("EXPIRED", Today, Today.addDays(1), {"0101"});
    QVERIFY(MYDATA->ExecSql("UPDATE Booking SET LASTTIME=? WHERE SN='EXPIRED'", {Now.addSecs(-1)}));
    booking("ARRIVED", Today, Today.addDays(1), {"0101"}, 2);
    booking("LATER", Today.addDays(3), Today.addDays(4), {"0101"}, 1, 0, "张三");
    BookingFilter f;
    f.byArrival = byDate;
    f.arrival = Today;
    f.includeExpired = expired;
    f.name = name;
    QVariantList args;
    // BookingWhere returns the clause text and appends its bound values to args, in the order the
    // placeholders need.
    const QString where = BookingWhere(f, Now, &args);
    Dataset q(MYDATA, "q");
    QStringList got;
    if (q.open("SELECT SN FROM Booking" + where + " ORDER BY SN", args) > 0)
        do
            got << q.str("SN").trimmed();
        while (q.next());
    QCOMPARE(got, found);
}

void TestFrontdeskData::readForIssue()
{
    room(1, "0101", 1);
    room(2, "0102", 1);
    // The booking lists 0102 before 0101, is a group booking, and has a 30-character name.
    booking("B1", Today, Today.addDays(2), {"0102", "0101"}, 1, 1, QString(30, QChar(0x5F20)));
    IssueRequest r;
    bool group = false;
    QCOMPARE(int(ReadBookingForIssue("B1", 0, QTime(12, 0), &r, &group)), int(BookingIssueRead::Ok));
    QVERIFY(group);
    QCOMPARE(r.bookingSerial, QStringLiteral("B1"));
    QCOMPARE(r.guestName.size(), 30);
    QCOMPARE(r.arrival, QDateTime(Today, QTime(0, 0)));
    // Cards end on the departure day at the check-out time.
    QCOMPARE(r.departure, QDateTime(Today.addDays(2), QTime(12, 0)));
    QCOMPARE(r.breakfast, 2);
    QCOMPARE(r.rooms.size(), 2);
    // Rooms come back sorted, so 0101 is first.
    QCOMPARE(r.rooms[0].lockNo, QStringLiteral("0101"));
    QCOMPARE(r.rooms[1].cards, 0);
    QVERIFY(MYDATA->ExecSql("UPDATE Booking SET STATUS=2"));
    // An arrived or unknown booking is refused with its own result.
    QCOMPARE(int(ReadBookingForIssue("B1", 1, QTime(12, 0), &r, &group)), int(BookingIssueRead::Arrived));
    QCOMPARE(int(ReadBookingForIssue("NONE", 1, QTime(12, 0), &r, &group)), int(BookingIssueRead::Missing));
}

void TestFrontdeskData::notificationsReachOtherConnections()
{
    // Notifications between connections need the PostgreSQL backend, so other backends skip the
    // test.
    if (!db->isPostgres())
        QSKIP("notifications need the server database");
    auto other = db->openAnother("other_station");
    QVERIFY(other && other->IsOpen());
    StationNotifications mine, theirs;
    QVERIFY(mine.subscribe(MYDATA));
    QVERIFY(theirs.subscribe(other.get()));
    QSignalSpy mineSpy(&mine, &StationNotifications::received);
    QSignalSpy theirSpy(&theirs, &StationNotifications::received);
    QVERIFY(NotifyStations(MYDATA, 0x8901, 2049));
    // QTRY_COMPARE polls until the other connection has received the datagram encoded from the
    // code and value sent.
    QTRY_COMPARE(theirSpy.count(), 1);
    QCOMPARE(theirSpy.at(0).at(0).toByteArray(), EncodeDatagram(0x8901, 2049));
    // A station's own notification is not news to it.
    QTest::qWait(50);
    QCOMPARE(mineSpy.count(), 0);
    theirs.unsubscribe();
}

// QTEST_MAIN creates a full application, which the signal spies and event-loop waits rely on.
QTEST_MAIN(TestFrontdeskData)
#include "test_frontdesk_data.moc"
