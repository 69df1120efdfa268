#include "GuestFixture.h"
#include "cards/guest/Tf_groupcard.h"
#include "cards/guest/Tf_guestcard.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Parameters.h"
#include "frontdesk/Booking.h"
#include "frontdesk/RoomState.h"
#include "frontdesk/TF_ROOMVIEW2.h"
#include "frontdesk/Tf_issues.h"
#include "users/Session.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace {
// Stands in for the main window: hands issue requests to the card window under test and
// everything else to the device rig's stand-in.
class Relay : public QObject
{
public:
    // Card window that receives open-card messages. While it is null, those messages skip the
    // first branch of event and are handled like any other event.
    QWidget* target = nullptr;
    QObject* rest = nullptr;

protected:
    bool event(QEvent* e) override
    {
        // Only open-card messages are intercepted, and only while a target is set.
        if ((e->type() == Msg::OpenGuestCard || e->type() == Msg::OpenGroupCard) && target) {
            auto* m = static_cast<WindowMessage*>(e);
            // IssueProbe messages are consumed here without reaching the target and without any
            // result being set on the message.
            if (m->lParam == Msg::IssueProbe)
                return true; // taken
            // A new WindowMessage is built from the incoming fields and sent synchronously to the
            // target; the incoming event itself is not re-sent.
            WindowMessage copy(m->type(), m->wParam, m->lParam, m->payload);
            QCoreApplication::sendEvent(target, &copy);
            return true;
        }
        if (rest && e->type() >= QEvent::User)
            return QCoreApplication::sendEvent(rest, e);
        // Events below QEvent::User, and every event while rest is null, get default QObject
        // handling.
        return QObject::event(e);
    }
};
} // namespace

class TestFrontdeskFlow : public QObject
{
    Q_OBJECT
    std::unique_ptr<GuestRig> rig;
    // Fixed 13:00 used to set Clock and to derive the arrival, departure and state dates. It falls
    // after the 12:00 check-out time that init sets.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 0));
    // Stays the main window object for the whole test case and outlives each per-test rig.
    Relay relay;

    // The operator at the encoder serves the progress window the next issue opens.
    void serveEncoder(bool cancel = false)
    {
        // A zero-delay timer makes the lambda fire from inside the event loop that the following
        // issue click enters, once the progress dialog exists.
        QTimer::singleShot(0, this, [this, cancel] {
            // Tries the active modal widget first, then any top-level TF_DevExe, in case the
            // progress window is not the active modal one.
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->inherits("TF_DevExe"))
                        dlg = qobject_cast<QDialog*>(top);
            QVERIFY(dlg);
            // The operator works the rig's encoder and is parented to the dialog, so it is deleted
            // together with the dialog.
            auto* op = new CardOperator(rig->enc.get(), dlg);
            op->setParent(dlg);
            // cancelWhen always answers true, so no card gets written; the cancel test checks this
            // as an empty card list.
            if (cancel) // "取消" at "请插入IC卡"
                op->cancelWhen = [] { return true; };
        });
    }
    // CARDIDs of cards linked to lockId that have STATUS 1 and CARDTYPE 9, in card-number order.
    // The list is empty when the query finds no rows.
    QList<uint32_t> validCardsOf(int lockId)
    {
        QList<uint32_t> out;
        Dataset q(MYDATA, "q");
        // The do/while reads the current row before advancing, so it only runs when open reports
        // at least one row.
        if (q.open("SELECT CARDID FROM CardInfo,CardLock WHERE CardInfo.CARDNO=CardLock.CARDNO AND "
                   "CardLock.LOCKID=? AND STATUS=1 AND CARDTYPE=9 ORDER BY CardInfo.CARDNO",
                   {lockId}) > 0)
            do
                out << uint32_t(q.toLongLong("CARDID"));
            while (q.next());
        return out;
    }
    // Room state as LoadRoomStates computes it for the given time. -1 means the lock number is not
    // among the rows.
    int stateOf(const QString& lockNo, const QDateTime& at)
    {
        for (const RoomViewRow& r : LoadRoomStates({}, at).rows)
            if (r.lockNo == lockNo)
                return r.state;
        return -1;
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        SetMainWindowObject(&relay);
        CurrentRole = 2;
        CurrentUserName = QStringLiteral("Admin");
    }
    void init()
    {
        Clock::setNow(now);
        rig = std::make_unique<GuestRig>();
        QString error;
        QVERIFY2(rig->setUpHotel(&error), qPrintable(error));
        // The rig made its own stand-in the main window; the relay goes in front of it.
        relay.rest = MainWindowObject();
        // This must come after reading MainWindowObject. In the other order, rest would point at
        // the relay itself and forwarding would loop.
        SetMainWindowObject(&relay);
        QVERIFY(LoadParameters());
        AddKeyFlag = true;
        DoubleKeyFlag = true;
        GuestRooms = 14;
        // Only the time of day, 12:00, is used below, through CheckOutTime.time().
        CheckOutTime = QDateTime(QDate(2000, 1, 1), QTime(12, 0));
    }
    void cleanup()
    {
        relay.rest = nullptr;
        rig.reset();
        MsgBox::clearShown();
    }
    void cleanupTestCase() { SetMainWindowObject(nullptr); }

    void bookingReceivedPerBedOpensUntilCheckOut()
    {
        BookingInput in;
        in.custName = QStringLiteral("王五");
        in.arrival = now.date();
        in.departure = now.date().addDays(2);
        in.roomText = QStringLiteral("0101,0102");
        const BookingSaveResult saved = SaveBooking(in, now);
        QCOMPARE(int(saved.refusal), int(BookingRefusal::None));
        QCOMPARE(stateOf("0101", now), int(RoomState::Booked));

        IssueRequest req;
        bool group = true;
        QCOMPARE(int(ReadBookingForIssue(saved.sn, 0, CheckOutTime.time(), &req, &group)),
                 int(BookingIssueRead::Ok));
        QVERIFY(!group);
        Tf_guestcard w;
        relay.target = &w;
        // The payload carries the request and wParam the room count, the same shape Relay
        // forwards.
        WindowMessage m(Msg::OpenGuestCard, req.rooms.size(), 0, QVariant::fromValue(req));
        QCoreApplication::sendEvent(&w, &m);
        serveEncoder();
        w.B_ISSUEClick();

        // Two beds each: two cards per room.
        const QList<uint32_t> cards101 = validCardsOf(101), cards102 = validCardsOf(102);
        QCOMPARE(cards101.size(), 2);
        QCOMPARE(cards102.size(), 2);
        // The departure date at the 12:00 check-out time is the ENDTIME expected on all four
        // cards.
        const QDateTime departure(now.date().addDays(2), QTime(12, 0));
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE ENDTIME=?", {departure}), 4);
        // The card opens one minute before ENDTIME and no longer opens two minutes after it.
        QVERIFY(rig->opens(101, cards101[0], departure.addSecs(-60)));
        QVERIFY(!rig->opens(101, cards101[0], departure.addSecs(120)));
        QVERIFY(rig->opens(102, cards102[1], departure.addSecs(-60)));
        // Issuing moves the booking from status 1 to 2.
        QCOMPARE(rig->scalar("SELECT STATUS FROM Booking WHERE SN=?", {saved.sn}), 2);
        QCOMPARE(stateOf("0101", now), int(RoomState::Occupied));
        // At 08:00 on the departure day, the same room reads as due out.
        QCOMPARE(stateOf("0101", QDateTime(departure.date(), QTime(8, 0))), int(RoomState::DueOut));

        // The same booking cannot be issued twice.
        QCOMPARE(int(ReadBookingForIssue(saved.sn, 0, CheckOutTime.time(), &req, &group)),
                 int(BookingIssueRead::Arrived));
        relay.target = nullptr;
    }

    // A cancelled issue keeps the booking in the window; the next card for its guest and room
    // marks it arrived, a card for someone else does not.
    void cancelledIssueKeepsTheBooking_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("marked");
        QTest::newRow("issued again") << QString() << true;
        QTest::newRow("another guest typed") << QStringLiteral("李四") << false;
    }
    void cancelledIssueKeepsTheBooking()
    {
        QFETCH(QString, holder);
        QFETCH(bool, marked);
        BookingInput in;
        in.custName = QStringLiteral("王五");
        in.arrival = now.date();
        in.departure = now.date().addDays(1);
        in.roomText = QStringLiteral("0101");
        const BookingSaveResult saved = SaveBooking(in, now);
        QCOMPARE(int(saved.refusal), int(BookingRefusal::None));
        IssueRequest req;
        bool group = true;
        QCOMPARE(int(ReadBookingForIssue(saved.sn, 1, CheckOutTime.time(), &req, &group)),
                 int(BookingIssueRead::Ok));
        Tf_guestcard w;
        WindowMessage m(Msg::OpenGuestCard, req.rooms.size(), 0, QVariant::fromValue(req));
        QCoreApplication::sendEvent(&w, &m);
        // The first issue is cancelled at the card prompt. No card exists afterwards, and the
        // window still holds the booking serial, the holder and the room.
        serveEncoder(true);
        w.B_ISSUEClick();
        QVERIFY(validCardsOf(101).isEmpty());
        QCOMPARE(w.bookingSerial(), saved.sn);
        QCOMPARE(w.holderEdit()->text(), QStringLiteral("王五"));
        QCOMPARE(w.listedRoomNumbers(), QStringList{QStringLiteral("0101")});
        QCOMPARE(rig->scalar("SELECT STATUS FROM Booking WHERE SN=?", {saved.sn}), 1);

        // In the second row the holder is changed before the reissue. The card still goes out, but
        // the booking stays at status 1.
        if (!holder.isEmpty())
            w.holderEdit()->setText(holder);
        serveEncoder();
        w.B_ISSUEClick();
        QCOMPARE(validCardsOf(101).size(), 1);
        QCOMPARE(rig->scalar("SELECT STATUS FROM Booking WHERE SN=?", {saved.sn}), marked ? 2 : 1);
        // A booking still held for today keeps showing the room as booked.
        QCOMPARE(stateOf("0101", now), int(marked ? RoomState::Occupied : RoomState::Booked));
    }

    void groupBookingIssuesThroughTheGroupWindow()
    {
        BookingInput in;
        in.custName = QStringLiteral("旅行团A");
        in.arrival = now.date();
        in.departure = now.date().addDays(1);
        in.group = true;
        in.roomText = QStringLiteral("0301,0302");
        const BookingSaveResult saved = SaveBooking(in, now);
        QCOMPARE(int(saved.refusal), int(BookingRefusal::None));
        IssueRequest req;
        bool group = false;
        QCOMPARE(int(ReadBookingForIssue(saved.sn, 1, CheckOutTime.time(), &req, &group)),
                 int(BookingIssueRead::Ok));
        // This read reports a group booking, so the request goes to Tf_groupcard instead.
        QVERIFY(group);
        {
            // The group window lives in its own scope, so it is destroyed before the checks below.
            Tf_groupcard g;
            WindowMessage m(Msg::OpenGroupCard, req.rooms.size(), 0, QVariant::fromValue(req));
            QCoreApplication::sendEvent(&g, &m);
            serveEncoder();
            g.B_ISSUEClick();
        }
        QVERIFY(!validCardsOf(301).isEmpty());
        // A card of 0302 opens that lock one hour after now.
        QVERIFY(rig->opens(302, validCardsOf(302).first(), now.addSecs(3600)));
        QCOMPARE(rig->scalar("SELECT STATUS FROM Booking WHERE SN=?", {saved.sn}), 2);

        relay.target = nullptr;
    }

    // "发卡" in the room status view with a count of 2: the guest window gets the room and
    // the count, and both cards open the room.
    void viewIssuesTwoCards()
    {
        TF_ROOMVIEW2 v;
        Tf_guestcard w;
        relay.target = &w;
        // The count prompt will answer 2. IssueCards then sends the request to the main window,
        // and the relay passes it on to w.
        Tf_issues::setNextAnswer(2);
        v.IssueCards(QStringLiteral("0102"), false);
        QCOMPARE(w.listedRoomNumbers(), QStringList{QStringLiteral("0102")});
        w.holderEdit()->setText(QStringLiteral("张三"));
        serveEncoder();
        w.B_ISSUEClick();
        const QList<uint32_t> cards = validCardsOf(102);
        QCOMPARE(cards.size(), 2);
        for (uint32_t card : cards)
            QVERIFY(rig->opens(102, card, now.addSecs(3600)));
        // The cards of 0102 do not open the neighbouring lock 101.
        QVERIFY(!rig->opens(101, cards.first(), now.addSecs(3600)));
        QCOMPARE(stateOf("0102", now), int(RoomState::Occupied));
        relay.target = nullptr;
    }
};

QTEST_MAIN(TestFrontdeskFlow)
#include "test_frontdesk_flow.moc"
