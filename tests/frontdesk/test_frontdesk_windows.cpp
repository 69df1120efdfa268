/*
 * Exercises the front-desk windows one at a time against a test database: the room-state view, the
 * booking register, reception and the booking query. MainSink stands in for the main window. It
 * records the DataChanged messages windows post, records the issue requests they send, and answers
 * issue probes according to refuseIssues. init resets the clock, the database rows and the message
 * boxes, then lays down the same four rooms on two floors and one guest card, so every test starts
 * from that hotel. The free helpers relay and shownNumbers send change messages to a window
 * synchronously and read back the room numbers a view lists.
 */
#include "FrontdeskFixture.h"
#include "TestDb.h"
#include "common/Clock.h"
#include "common/Datagram.h"
#include "common/DisplayText.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/MsgBoxTest.h"
#include "data/Database.h"
#include "frontdesk/StationRefresh.h"
#include "frontdesk/TF_ROOMVIEW2.h"
#include "frontdesk/Tf_booking.h"
#include "frontdesk/Tf_issues.h"
#include "frontdesk/Tf_qbooking.h"
#include "frontdesk/Tf_reception.h"
#include "users/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableView>
#include <QTimeEdit>
#include <QtTest>

using namespace Desk;

namespace {
// A fixed date and a 10:00 clock. The 18:00 holds and the expired booking, set one minute before
// Now, depend on this time.
const QDate Today(2026, 3, 10);
const QDateTime Now(Today, QTime(10, 0));

// Stands in for the main window: collects posted changes and the issue requests sent to it.
class MainSink : public QObject
{
public:
    // The wParam and lParam of each DataChanged message, in arrival order.
    QList<QPair<int, qint64>> changes;
    // Message type and IssueRequest payload of each open-card message that is not a probe.
    QList<QPair<int, IssueRequest>> issues;
    // wParam of each recorded request, appended in step with issues; init does not clear it.
    QList<qint64> wParams;
    bool refuseIssues = false; // the operator lacks the guest-card right
    QList<QPair<int, qint64>> take()
    {
        // Posted change messages are delivered first, so take returns them and then leaves the
        // list empty.
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(changes, {});
    }

protected:
    bool event(QEvent* e) override
    {
        // The cast is only dereferenced in the branches below, after the type check.
        auto* m = static_cast<WindowMessage*>(e);
        if (e->type() == Msg::DataChanged) {
            changes << qMakePair(int(m->wParam), m->lParam);
            return true;
        }
        if (e->type() == Msg::OpenGuestCard || e->type() == Msg::OpenGroupCard) {
            if (m->lParam == Msg::IssueProbe) {
                // A probe is answered through result, 0 when refuseIssues is set and 1 otherwise,
                // and is never recorded.
                m->result = refuseIssues ? 0 : 1;
                return true;
            }
            wParams << m->wParam;
            issues << qMakePair(int(e->type()), m->payload.value<IssueRequest>());
            return true;
        }
        return QObject::event(e);
    }
};

// The main window relays a change to the view.
void relay(QObject& window, int code, qint64 param = 0)
{
    // The message is sent, not posted, so the window has handled it when relay returns.
    WindowMessage m(Msg::DataChanged, code, param);
    QCoreApplication::sendEvent(&window, &m);
}

// Lock numbers of the view's shown rows, in shown order.
QStringList shownNumbers(const TF_ROOMVIEW2& v)
{
    QStringList out;
    for (const RoomViewRow& r : v.shownRows())
        out << r.lockNo;
    return out;
}
} // namespace

class TestFrontdeskWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    MainSink sink;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        // One database serves the whole case; init clears and refills it before each test.
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        SetMainWindowObject(&sink);
        CurrentUserName = QStringLiteral("Admin");
        CurrentRole = 2;
    }
    void init()
    {
        Clock::setNow(Now);
        // After these calls 0101 and 0102 sit on floor 1, and 0201 and 0202 on floor 2.
        clear();
        hotel();
        MsgBox::clearShown();
        // Drains changes posted during setup, so each test only sees its own.
        sink.take();
        sink.issues.clear();
        room(1, "0101", 1);
        room(2, "0102", 1);
        room(3, "0201", 2);
        // The extra argument gives 0202 the state the tests later find as maintenance.
        room(4, "0202", 2, 4);
        // A valid guest card on lock 2 that ends tomorrow makes 0102 the occupied room.
        guestCard(1, 2, Now.addDays(1));
    }
    void cleanup() { Clock::reset(); }
    void cleanupTestCase()
    {
        SetMainWindowObject(nullptr);
        db.reset();
    }

    void viewFiltersAndSettings();
    void stationInputRefreshes();
    void menuCommands();
    void refreshAskedDuringItsErrorRunsOnceAfter();
    void floorListKeepsTheEntry();
    void midnightRefresh();
    void notificationFromAnotherStationRefreshes();
    void bookingWindow();
    void receptionHandsBookingsOver();
    void receptionKeepsItsListTrue_data();
    void receptionKeepsItsListTrue();
    void bookingQuery_data();
    void bookingQuery();
    void bookingQuerySortsAndReports();
    void bookingListsShowTheOneDateText_data();
    void bookingListsShowTheOneDateText();
};

// Checks the grid layout, the room texts, the exclusive state buttons, the filter reset and the
// saved layout.
void TestFrontdeskWindows::viewFiltersAndSettings()
{
    // Eighteen more floor-1 rooms bring the view to 22 rooms, 20 of them on floor 1.
    for (int i = 0; i < 18; ++i)
        room(10 + i, QStringLiteral("01%1").arg(10 + i), 1);
    // Saving 15 columns before the view is built makes the view read them.
    QVERIFY(SaveRoomViewLayout("Admin", 15, true));
    TF_ROOMVIEW2 v;
    v.show();
    QCOMPARE(v.shownRows().size(), 22);
    QCOMPARE(v.list()->count(), 22);
    // 20 rooms of floor 1: a row of 15, a row of 5; floor 2 starts a third row.
    const int cell = TF_ROOMVIEW2::CellSize;
    // With 15 columns, item 15 opens the second row, exactly one cell below item 0.
    QCOMPARE(v.list()->visualItemRect(v.list()->item(15)).top() -
                 v.list()->visualItemRect(v.list()->item(0)).top(),
             cell);
    // Item 20 is the first floor-2 room and starts a third row, two cells down.
    QCOMPARE(v.list()->visualItemRect(v.list()->item(20)).top() -
                 v.list()->visualItemRect(v.list()->item(0)).top(),
             2 * cell);
    // Each room says its state in words, not only by its picture.
    const QListWidgetItem* occupied = v.list()->findItems(QStringLiteral("0102"), Qt::MatchExactly).value(0);
    QVERIFY(occupied);
    QCOMPARE(occupied->data(Qt::AccessibleTextRole).toString(), QStringLiteral("0102 住客房"));
    QVERIFY(occupied->toolTip().contains(QStringLiteral("住客房")));
    QVERIFY(v.stateButton(RoomState::All)->isChecked()); // "全部"
    QCOMPARE(v.stateButton(RoomState::All)->text(), QStringLiteral("全部"));
    // A state button click makes that button the only checked one and limits the rows to that
    // state.
    v.stateButton(RoomState::Occupied)->click();
    QCOMPARE(shownNumbers(v), QStringList{"0102"});
    QVERIFY(v.stateButton(RoomState::Occupied)->isChecked());
    QVERIFY(!v.stateButton(RoomState::All)->isChecked());
    v.stateButton(RoomState::Maintenance)->click();
    QCOMPARE(shownNumbers(v), QStringList{"0202"});
    QVERIFY(v.stateButton(RoomState::Maintenance)->isChecked());
    QVERIFY(!v.stateButton(RoomState::Occupied)->isChecked());
    QCOMPARE(v.list()->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("0202 维修房"));
    v.stateButton(RoomState::All)->click();
    QCOMPARE(v.shownRows().size(), 22);
    v.stateButton(RoomState::Maintenance)->click();
    // Relays keep the state filter; the room-type bar resets it.
    relay(v, Msg::OccupancyChanged);
    QCOMPARE(shownNumbers(v), QStringList{"0202"});
    // The room-type message resets the state filter to All. With 99, no room matches, as the row
    // count of 0 shows.
    WindowMessage back(Msg::RoomStatusActivated, 99);
    QCoreApplication::sendEvent(&v, &back);
    QCOMPARE(v.stateFilter(), int(RoomState::All));
    QVERIFY(v.stateButton(RoomState::All)->isChecked());
    QCOMPARE(v.shownRows().size(), 0); // no offices
    // Layout changes are kept for the user.
    v.columnsSpin()->setValue(7);
    v.sortByFloor()->click();
    const RoomViewSettings s = LoadRoomViewSettings("Admin");
    QCOMPARE(s.columns, 7);
    QCOMPARE(s.sort, 1);
    // The title is styled red exactly when the view is not listening.
    QCOMPARE(v.titleLabel()->styleSheet().contains("red"), !v.listening());
}

void TestFrontdeskWindows::stationInputRefreshes()
{
    TF_ROOMVIEW2 v;
    v.show();
    int n = v.refreshCount();
    // endInterval closes the fold window, so the next datagram that counts refreshes immediately.
    v.coalescer()->endInterval(); // a quiet view
    v.StationText(EncodeDatagram(0x8901, 77));
    // A valid room-status datagram in a quiet view refreshes at once.
    QCOMPARE(v.refreshCount(), ++n);
    v.coalescer()->endInterval();
    v.StationText(EncodeDatagram(0x8901, 77)); // a repeat
    v.StationText(EncodeDatagram(0x8901, 0));  // a guest card without number
    v.StationText("0000890100000078");         // too short
    v.StationText(EncodeDatagram(0x0201, 5));  // not a room status code
    // None of the four rejected datagrams leaves a refresh pending.
    QVERIFY(!v.coalescer()->pending());
    QCOMPARE(v.refreshCount(), n);
    // A burst: one at once, the rest folded into one.
    for (int i = 1; i <= 100; ++i)
        v.StationText(EncodeDatagram(0x8902, quint32(1000 + i)));
    // The first of the 100 datagrams refreshes at once; the other 99 only leave one refresh
    // pending.
    QCOMPARE(v.refreshCount(), ++n);
    v.coalescer()->endInterval();
    // Ending the interval runs that single pending refresh.
    QCOMPARE(v.refreshCount(), ++n);
    // Relays of this station go through the same fold.
    relay(v, Msg::GuestCardIssued, 5);
    // The relay is folded as well: it leaves a refresh pending instead of running one.
    QVERIFY(v.coalescer()->pending());
}

void TestFrontdeskWindows::menuCommands()
{
    TF_ROOMVIEW2 v;
    v.show();
    // Empty 0101 offers maintenance but not set-empty, occupied 0102 offers continue-stay, and
    // maintenance 0202 offers set-empty but no issue.
    QVERIFY(v.menuFor("0101").setMaintenance);
    QVERIFY(!v.menuFor("0101").setEmpty);
    QVERIFY(v.menuFor("0102").continueStay);
    QVERIFY(v.menuFor("0202").setEmpty && !v.menuFor("0202").issue);

    // The icon still says empty, but a card was issued meanwhile.
    guestCard(2, 1, Now.addDays(2));
    // SetState checks the store, not the icon. The new card makes it refuse, the room stays at
    // state 1, and nothing is posted.
    v.SetState("0101", RoomState::Maintenance);
    QCOMPARE(MsgBox::lastText(), QStringLiteral("客房 0101 有客人在住！"));
    QCOMPARE(roomState("0101"), 1);
    QVERIFY(sink.take().isEmpty());

    v.SetState("0202", RoomState::Empty);
    // Each accepted change posts one DataChanged whose lParam is the room id, 4 for 0202.
    QCOMPARE(sink.take(), (QList<QPair<int, qint64>>{{Msg::RoomSetVacant, 4}}));
    v.SetState("0202", RoomState::Maintenance);
    QCOMPARE(sink.take(), (QList<QPair<int, qint64>>{{Msg::RoomSetMaintenance, 4}}));
    v.SetState("0999", RoomState::Maintenance);
    QCOMPARE(MsgBox::lastText(), QStringLiteral("客房 0999 不存在！"));

    // Answer 2 becomes the card count of the one room in the request. A request made from the view
    // carries no booking serial.
    Tf_issues::setNextAnswer(2);
    v.IssueCards("0201", false);
    QCOMPARE(sink.issues.size(), 1);
    QCOMPARE(sink.issues[0].first, int(Msg::OpenGuestCard));
    QVERIFY(sink.issues[0].second.bookingSerial.isEmpty());
    QCOMPARE(sink.issues[0].second.rooms.size(), 1);
    QCOMPARE(sink.issues[0].second.rooms[0].lockNo, QStringLiteral("0201"));
    QCOMPARE(sink.issues[0].second.rooms[0].cards, 2);
    Tf_issues::setNextAnswer(0);
    // With the group flag and answer 0, a group request with a count of 0 goes out.
    v.IssueCards("0201", true);
    QCOMPARE(sink.issues.last().first, int(Msg::OpenGroupCard));
    QCOMPARE(sink.issues.last().second.rooms[0].cards, 0);
    Tf_issues::setNextAnswer(-1); // cancelled
    v.IssueCards("0201", false);
    // A cancelled prompt sends nothing.
    QCOMPARE(sink.issues.size(), 2);
    // A maintenance room is refused before any request goes out.
    v.IssueCards("0202", false);
    QCOMPARE(MsgBox::lastText(), QStringLiteral("客房 0202 是维修状态！"));
    QCOMPARE(sink.issues.size(), 2);
}

// A refresh asked for while a failed refresh's error box is up runs once after it, not nested
// inside it.
void TestFrontdeskWindows::refreshAskedDuringItsErrorRunsOnceAfter()
{
    TF_ROOMVIEW2 v;
    v.show();
    const int n = v.refreshCount();
    const QStringList before = shownNumbers(v);
    // With BookingItem renamed, the view's next read fails and shows an error box.
    QVERIFY(MYDATA->ExecSql("ALTER TABLE BookingItem RENAME TO BookingItem_x"));
    MsgBox::clearShown();
    int nested = 0;
    // The callback fires while a box is shown and asks for a refresh from inside it.
    MsgBox::setWhileShown([&](const QString&) {
        ++nested;
        v.Refresh(); // a notification arrives while the error box is up
    });
    // The refresh asked for meanwhile runs after the failed one, while the table is still renamed,
    // so it also fails and shows a second box.
    v.Refresh();
    QVERIFY(MYDATA->ExecSql("ALTER TABLE BookingItem_x RENAME TO BookingItem"));
    QCOMPARE(nested, 1);
    QCOMPARE(v.refreshCount(), n + 2); // the failed one and the one asked for meanwhile
    QCOMPARE(MsgBox::shownTexts().size(), 2);
    QCOMPARE(shownNumbers(v), before); // the previous icons stay
    v.Refresh();
    QCOMPARE(v.refreshCount(), n + 3);
    QVERIFY(v.close());
}

void TestFrontdeskWindows::floorListKeepsTheEntry()
{
    // Adds floor 3 with an existing floor's name, and room 0301 on it.
    QVERIFY(MYDATA->ExecSql("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (3,'03','二楼',3)"));
    room(9, "0301", 3);
    TF_ROOMVIEW2 v;
    v.show();
    // One entry more than the three floors; index 0 stands for no floor filter, as floorFilter 0
    // shows at the end.
    QCOMPARE(v.floorList()->count(), 4);
    // Two floors share a name: the entry keeps its own floor.
    v.floorList()->setCurrentIndex(3);
    // The choice goes by the entry's own floor id, so the shared name does not select the other
    // floor.
    v.ChooseFloor(3);
    QCOMPARE(v.floorFilter(), 3);
    QCOMPARE(shownNumbers(v), QStringList{"0301"});
    QVERIFY(MYDATA->ExecSql("UPDATE Floor SET NAME='三楼' WHERE FLOORID=3"));
    // The relayed change reloads the names but keeps floor 3 selected.
    relay(v, Msg::FloorsChanged);
    QCOMPARE(v.floorList()->currentText(), QStringLiteral("三楼"));
    QCOMPARE(v.floorFilter(), 3);
    QVERIFY(MYDATA->ExecSql("DELETE FROM Floor WHERE FLOORID=3"));
    // Choosing a floor deleted meanwhile reports it under its last loaded name.
    v.ChooseFloor(3);
    QCOMPARE(MsgBox::lastText(), QStringLiteral("楼层 三楼 不存在！"));
    relay(v, Msg::FloorsChanged);
    // The next reload drops the entry and falls back to index 0.
    QCOMPARE(v.floorList()->currentIndex(), 0);
    QCOMPARE(v.floorFilter(), 0);
}

void TestFrontdeskWindows::midnightRefresh()
{
    Clock::setNow(QDateTime(Today, QTime(23, 59, 50)));
    TF_ROOMVIEW2 v;
    v.show();
    // At 23:59:50 the timer is expected about 10.5 s ahead, ten seconds to midnight plus half a
    // second, give or take one second.
    QVERIFY(qAbs(v.msecsToMidnightRefresh() - 10500) < 1000);
}

void TestFrontdeskWindows::notificationFromAnotherStationRefreshes()
{
    // Cross-station notifications are only tested on PostgreSQL; on other databases the test is
    // skipped.
    if (!db->isPostgres())
        QSKIP("notifications need the server database");
    TF_ROOMVIEW2 v;
    v.show();
    v.coalescer()->endInterval();
    const int n = v.refreshCount();
    // A second connection plays the other station.
    auto other = db->openAnother("front_other");
    QVERIFY(other && other->IsOpen());
    // The other station issues a card for 0101 and tells the others (no datagrams here).
    QVERIFY(other->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,ENDTIME) VALUES (9,9,1,?)",
                           {Now.addDays(3)}));
    QVERIFY(other->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (9,1)"));
    QVERIFY(NotifyStations(other.get(), Msg::GuestCardIssued, 9));
    // One notification from the other connection refreshes the view once; QTRY_COMPARE polls until
    // it does.
    QTRY_COMPARE(v.refreshCount(), n + 1);
    QCOMPARE(roomState("0101"), 1);
    // This station's own notifications are not read twice.
    QVERIFY(NotifyStations(MYDATA, Msg::OccupancyChanged, 0));
    QTest::qWait(100);
    QVERIFY(!v.coalescer()->pending());
    QCOMPARE(v.refreshCount(), n + 1);
}

// Covers add and save, the missing-room check, query filters, edit, delete, and a save refused
// because the row vanished.
void TestFrontdeskWindows::bookingWindow()
{
    Tf_booking w;
    w.show();
    QCOMPARE(w.recordCount(), 0);
    w.addButton()->click();
    // A new booking defaults to arriving tomorrow, leaving the day after and being held until
    // 18:00.
    QCOMPARE(w.arrivalEdit()->date(), Today.addDays(1));
    QCOMPARE(w.departureEdit()->date(), Today.addDays(2));
    QCOMPARE(w.holdEdit()->time(), QTime(18, 0));
    QVERIFY(!w.queryButton()->isEnabled());
    QCOMPARE(w.nameEdit()->maxLength(), 30);
    w.nameEdit()->setText(QStringLiteral("赵六"));
    w.addButton()->click(); // save
    // Saving without rooms shows the prompt and keeps the window in edit mode.
    QCOMPARE(MsgBox::lastText(), QStringLiteral("请输入房号！"));
    QVERIFY(w.isEditing());
    // Empty entries are dropped and the rooms come back sorted, as column 9 shows.
    w.roomsEdit()->setPlainText("0201,,0101,");
    w.groupButton()->setChecked(true);
    w.addButton()->click();
    QVERIFY(!w.isEditing());
    // A save posts one OccupancyChanged with 0.
    QCOMPARE(sink.take(), (QList<QPair<int, qint64>>{{Msg::OccupancyChanged, 0}}));
    QCOMPARE(w.recordCount(), 1); // the saved booking stays in view
    QCOMPARE(w.model()->data(w.model()->index(0, 9)).toString(), QStringLiteral("0101,0201"));
    QCOMPARE(w.model()->data(w.model()->index(0, 7)).toString(), QStringLiteral("团体"));
    // "查询" lists the day's bookings; tomorrow's needs its date or a name.
    w.B_QUERYClick();
    QCOMPARE(w.recordCount(), 0);
    w.arrivalFilter()->setChecked(false);
    // The name filter accepts a % pattern.
    w.nameFilter()->setText(QStringLiteral("赵%"));
    w.B_QUERYClick();
    QCOMPARE(w.recordCount(), 1);
    // Editing keeps the unbound fields of the row.
    w.editButton()->click();
    QCOMPARE(w.roomsEdit()->toPlainText(), QStringLiteral("0101,0201"));
    QCOMPARE(w.arrivalEdit()->date(), Today.addDays(1));
    w.editButton()->click(); // cancel
    // The confirmation is answered Yes in advance. Deleting also removes the booking's items.
    MsgBox::setNextAnswer(QMessageBox::Yes);
    w.deleteButton()->click();
    QCOMPARE(w.recordCount(), 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM BookingItem"), 0);

    // Deleted at another station while edited here: the store refuses, the edits are dropped
    // and the window browses again.
    booking("B9", Today, Today.addDays(1), {"0102"});
    w.nameFilter()->clear();
    w.B_QUERYClick();
    QCOMPARE(w.recordCount(), 1);
    w.editButton()->click();
    w.nameEdit()->setText(QStringLiteral("孙七"));
    // The row is removed behind the window's back, between edit and save.
    QVERIFY(MYDATA->ExecSql("DELETE FROM Booking WHERE SN='B9'"));
    MsgBox::clearShown();
    w.addButton()->click(); // save
    // Only the update error text is shown, and the row stays deleted.
    QCOMPARE(MsgBox::shownTexts(), QStringList{UpdateErrorText()});
    QVERIFY(!w.isEditing());
    QCOMPARE(scalar("SELECT COUNT(*) FROM Booking"), 0);
}

// Reception lists held bookings, can include expired ones, and hands the selected booking to the
// matching card window.
void TestFrontdeskWindows::receptionHandsBookingsOver()
{
    booking("B1", Today, Today.addDays(2), {"0201", "0101"}, 1, 1, QStringLiteral("团队甲"));
    booking("B2", Today, Today.addDays(1), {"0102"}, 2);
    booking("B3", Today, Today.addDays(1), {"0201"});
    // Moves B3's hold one minute before Now, which makes it expired.
    QVERIFY(MYDATA->ExecSql("UPDATE Booking SET LASTTIME=? WHERE SN='B3'", {Now.addSecs(-60)}));
    Tf_reception w;
    w.show();
    // Issue stays disabled until a query fills the grid.
    QVERIFY(!w.issueButton()->isEnabled());
    w.B_QUERYClick();
    QCOMPARE(w.rowCount(), 1); // held, not arrived
    w.expiredFilter()->setChecked(true);
    w.B_QUERYClick();
    // Ticking expired adds B3; B2, already at status 2, stays out.
    QCOMPARE(w.rowCount(), 2);
    QVERIFY(w.issueButton()->isEnabled());
    w.grid()->setCurrentIndex(w.model()->index(0, 0));
    QCOMPARE(w.model()->data(w.model()->index(0, 0)).toString(), QStringLiteral("B1"));
    Tf_issues::setNextAnswer(0);
    // Group-flagged B1 goes to the group window with its rooms sorted, 0 cards each, and wParam
    // holding the room count 2.
    w.B_ISSUEClick();
    QCOMPARE(sink.issues.size(), 1);
    QCOMPARE(sink.issues[0].first, int(Msg::OpenGroupCard));
    const IssueRequest& r = sink.issues[0].second;
    QCOMPARE(r.bookingSerial, QStringLiteral("B1"));
    QCOMPARE(r.guestName, QStringLiteral("团队甲"));
    QCOMPARE(r.rooms.size(), 2);
    QCOMPARE(r.rooms[0].lockNo, QStringLiteral("0101"));
    QCOMPARE(r.rooms[1].cards, 0);
    QCOMPARE(sink.wParams.last(), qint64(2));
    // Another station issued the cards meanwhile: the grid still says 1.
    QVERIFY(MYDATA->ExecSql("UPDATE Booking SET STATUS=2 WHERE SN='B1'"));
    // Issue reads the booking again, reports it as issued, sends nothing and queries again, which
    // leaves only B3.
    w.B_ISSUEClick();
    QCOMPARE(MsgBox::lastText(), QStringLiteral("此预订已发卡！"));
    QCOMPARE(sink.issues.size(), 1);
    QCOMPARE(w.rowCount(), 1); // read again: B1 has left the list
    w.grid()->setCurrentIndex(w.model()->index(0, 0));
    Tf_issues::setNextAnswer(1);
    // B3 is not a group booking, so it goes to the guest window.
    w.B_ISSUEClick();
    QCOMPARE(sink.issues.last().first, int(Msg::OpenGuestCard));
}

void TestFrontdeskWindows::receptionKeepsItsListTrue_data()
{
    // meanwhile is SQL to run before the click, or "refuse" to make the probe answer 0, or empty.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message"); // after "发卡"; empty: the request went out
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("deleted at another station") << "DELETE FROM Booking WHERE SN='B2'"
                                                << "预订 B2 已不存在！" << 1;
    QTest::newRow("no card right") << "refuse"
                                   << "您没有权限发行客人卡！" << 2;
    QTest::newRow("issued") << ""
                            << "" << 2;
}

void TestFrontdeskWindows::receptionKeepsItsListTrue()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QFETCH(int, rowsAfter);
    booking("B2", Today, Today.addDays(1), {"0102"});
    booking("B3", Today, Today.addDays(1), {"0201"});
    Tf_reception w;
    w.show();
    // Nothing is read before "查询".
    relay(w, Msg::OccupancyChanged);
    QCOMPARE(w.rowCount(), 0);
    w.B_QUERYClick();
    QCOMPARE(w.rowCount(), 2);
    w.grid()->setCurrentIndex(w.model()->index(0, 0));
    // "refuse" is not SQL; it only switches the sink's probe answer.
    sink.refuseIssues = meanwhile == QLatin1String("refuse");
    if (!sink.refuseIssues && !meanwhile.isEmpty())
        QVERIFY(MYDATA->ExecSql(meanwhile));
    MsgBox::clearShown();
    Tf_issues::setNextAnswer(1);
    w.B_ISSUEClick();
    // Reset right after the click, so later rows and tests get an accepting sink.
    sink.refuseIssues = false;
    QCOMPARE(MsgBox::lastText(), message);
    // A request goes out only when no message is shown.
    QCOMPARE(sink.issues.size(), message.isEmpty() ? 1 : 0);
    // A deleted booking disappears when the list is queried again; a refused right keeps both
    // rows.
    QCOMPARE(w.rowCount(), rowsAfter);
    if (!message.isEmpty())
        return;
    // The guest window marks the booking arrived: the list follows.
    QVERIFY(MYDATA->ExecSql("UPDATE Booking SET STATUS=2 WHERE SN='B2'"));
    // The relayed change makes reception query again, since it has queried before.
    relay(w, Msg::OccupancyChanged);
    QCOMPARE(w.rowCount(), 1);
    QCOMPARE(w.model()->data(w.model()->index(0, 0)).toString(), QStringLiteral("B3"));
}

namespace {
// The booking numbers the query window lists, in grid order.
QStringList listed(const Tf_qbooking& w)
{
    QStringList out;
    for (int r = 0; r < w.model()->rowCount(); ++r)
        out << w.model()->data(w.model()->index(r, 0)).toString();
    return out;
}

// Four bookings: B1 normal today (group), B2 arrived today, B3 expired today, B4 normal
// tomorrow for "李四".
void fourBookings()
{
    // B1 has group flag 1. B4 starts tomorrow and so stays out of every date-limited row.
    booking("B1", Today, Today.addDays(2), {"0201", "0101"}, 1, 1);
    booking("B2", Today, Today.addDays(1), {"0102"}, 2);
    booking("B3", Today, Today.addDays(1), {"0201"});
    booking("B4", Today.addDays(1), Today.addDays(3), {"0202"}, 1, 0, QStringLiteral("李四"));
    QVERIFY(MYDATA->ExecSql("UPDATE Booking SET LASTTIME=? WHERE SN='B3'", {Now.addSecs(-60)}));
}
} // namespace

void TestFrontdeskWindows::bookingQuery_data()
{
    QTest::addColumn<bool>("dates");
    QTest::addColumn<int>("state"); // -1: not ticked, else the list's row
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    // State rows 0, 1 and 2 select normal, arrived and expired.
    QTest::newRow("today, normal") << true << 0 << QString() << QStringList{"B1"};
    QTest::newRow("today, arrived") << true << 1 << QString() << QStringList{"B2"};
    QTest::newRow("today, expired") << true << 2 << QString() << QStringList{"B3"};
    QTest::newRow("today, any state") << true << -1 << QString() << QStringList{"B1", "B2", "B3"};
    // Without dates, the normal state also finds tomorrow's B4.
    QTest::newRow("any day, normal") << false << 0 << QString() << QStringList{"B1", "B4"};
    // Spaces around the name are trimmed before matching.
    QTest::newRow("name trimmed") << false << -1 << QStringLiteral(" 李四 ") << QStringList{"B4"};
    QTest::newRow("name pattern") << false << -1 << QStringLiteral("王%") << QStringList{"B1", "B2", "B3"};
    // A name with quotes and OR matches nothing, as a literal name would.
    QTest::newRow("quote matched literally")
        << false << -1 << QStringLiteral("王' OR '1'='1") << QStringList{};
}

void TestFrontdeskWindows::bookingQuery()
{
    QFETCH(bool, dates);
    QFETCH(int, state);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    fourBookings();
    Tf_qbooking w;
    w.show();
    QVERIFY(!w.isOpen()); // no query while the window is shown
    // Defaults: the date range is ticked from today, and the state box is ticked at row 0.
    QVERIFY(w.dateRange()->isChecked());
    QCOMPARE(w.dateRange()->from(), Today);
    QVERIFY(w.stateCheck()->isChecked());
    QCOMPARE(w.stateList()->currentIndex(), 0);
    w.dateRange()->setChecked(dates);
    w.stateCheck()->setChecked(state >= 0);
    // The state list is enabled only while its box is ticked.
    QCOMPARE(w.stateList()->isEnabled(), state >= 0);
    if (state >= 0)
        w.stateList()->setCurrentIndex(state);
    w.nameEdit()->setText(name);
    w.runQuery();
    QVERIFY(w.isOpen());
    QStringList got = listed(w);
    // Sorted, because grid order is not under test here.
    got.sort();
    QCOMPARE(got, expected);
    // The report button is enabled exactly when rows were found.
    QCOMPARE(w.reportButton()->isEnabled(), !expected.isEmpty());
}

void TestFrontdeskWindows::bookingQuerySortsAndReports()
{
    fourBookings();
    Tf_qbooking w;
    w.show();
    w.dateRange()->setChecked(false);
    w.stateCheck()->setChecked(false);
    w.runQuery();
    QCOMPARE(w.recordCount(), 4);
    // Finds a column by caption, or -1 when it is missing.
    const auto column = [&](const char* caption) {
        for (int c = 0; c < w.columns().size(); ++c)
            if (qstrcmp(w.columns()[c].caption, caption) == 0)
                return c;
        return -1;
    };
    // Text columns sort by their stored field.
    struct Case
    {
        const char* caption;
        const char* field;
    };
    // Clicking a text column's title orders the SQL by its stored field, not by the shown text.
    for (const Case& k :
         {Case{"类别", "GROUPFLAG"}, Case{"房号", "MAINROOM"}, Case{"保留期限", "LASTTIME"}}) {
        const int c = column(k.caption);
        QVERIFY(c >= 0);
        w.clickTitle(c);
        QCOMPARE(w.sortField(), QString::fromLatin1(k.field));
        QVERIFY(w.lastSql().endsWith(QStringLiteral(" ORDER BY ") + k.field));
    }
    w.clickTitle(column("类别"));
    // The second click on the same title reverses the order; descending GROUPFLAG puts the only
    // group booking, B1, first.
    w.clickTitle(column("类别")); // descending: the group booking first
    QCOMPARE(listed(w).first(), QStringLiteral("B1"));
    // The row texts, as the grid and the report show them.
    const int row = listed(w).indexOf(QStringLiteral("B1"));
    const auto text = [&](const char* caption) {
        return w.model()->data(w.model()->index(row, column(caption))).toString();
    };
    QCOMPARE(text("房号"), QStringLiteral("0101,0201"));
    QCOMPARE(text("类别"), QStringLiteral("团体"));
    QCOMPARE(text("早餐"), QStringLiteral("2"));
    // The hold time shows as hours and minutes.
    QCOMPARE(text("保留期限"), QStringLiteral("18:00"));
    // Dates use the shared DateDisplayText.
    QCOMPARE(text("到达日期"), DateDisplayText(Today));
    const ReportDef d = Tf_qbooking::TR_Booking();
    QCOMPARE(d.title, QStringLiteral("客户预订报表"));
    QStringList captions;
    for (const ReportColumn& c : d.columns)
        captions << c.caption;
    QCOMPARE(captions,
             (QStringList{"流水号", "订房人", "到达日期", "类别", "早餐", "房号", "离店日期", "保留期限"}));
    // The report is read from the window's rows for the report's field and caption pairs; column 5
    // is 房号.
    const ReportData data = ReportData::read(d, w.rows([&] {
        QList<QPair<QString, QString>> fc;
        for (const ReportColumn& c : d.columns)
            fc << qMakePair(c.field, c.caption);
        return fc;
    }()));
    QVERIFY(data.ok);
    QCOMPARE(data.rows.size(), 4);
    QCOMPARE(data.rows.first().at(5), QStringLiteral("0101,0201"));
}

// The booking register (also reception's list) and the booking query show their dates in
// the one display text of every list, in a locale whose dates are not ISO.
void TestFrontdeskWindows::bookingListsShowTheOneDateText_data()
{
    QTest::addColumn<bool>("query"); // the query window, else the register's columns
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::newRow("register, arrival") << false << "到达日期"
                                       << "FIRSTDATE";
    QTest::newRow("register, departure") << false << "离店日期"
                                         << "LASTDATE";
    QTest::newRow("query, arrival") << true << "到达日期"
                                    << "FIRSTDATE";
    QTest::newRow("query, departure") << true << "离店日期"
                                      << "LASTDATE";
}

void TestFrontdeskWindows::bookingListsShowTheOneDateText()
{
    QFETCH(bool, query);
    QFETCH(QString, caption);
    QFETCH(QString, field);
    const QLocale before;
    // US English formats dates month/day/year, not ISO. The old default is restored before the
    // compare, so a failure cannot leave it set.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime at(QDate(2026, 12, 24), QTime(12, 0));
    QString shown;
    if (query) {
        Tf_qbooking w;
        // A one-field record holding the date under the column's field name is the input given to
        // calc.
        QSqlRecord r;
        QSqlField f(field, QMetaType(QMetaType::QDateTime));
        f.setValue(at);
        r.append(f);
        for (const QueryColumn& c : w.columns())
            if (c.caption == caption && c.calc)
                shown = c.calc(r);
    } else {
        // The register columns are built with a lookup that returns empty text; only the date
        // column's text function is called.
        for (const TRegisterModel::Column& c : BookingColumns([](const QString&) { return QString(); }))
            if (c.field == field && c.text)
                shown = c.text(at);
    }
    QLocale::setDefault(before);
    // Both lists show 24 December 2026 as 12/24/2026.
    QCOMPARE(shown, QStringLiteral("12/24/2026"));
}

QTEST_MAIN(TestFrontdeskWindows)
#include "test_frontdesk_windows.moc"
