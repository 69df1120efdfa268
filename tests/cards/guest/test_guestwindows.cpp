/*
 * Qt Test cases drive the guest-card and group-card windows the way an operator would, against a
 * hotel that a `GuestRig` builds afresh for each test. `init` fixes the clock and rebuilds the rig
 * and its database. It then writes `SysPara`, reloads the parameters and overrides a few global
 * flags, so each window is built under known settings. Tests fill windows through `typeRoom` and
 * read the room list back through `rows`. Read cards and booking requests arrive as
 * `WindowMessage` events sent synchronously. Outcomes are checked in three places: the texts
 * `MsgBox` recorded, database rows through `rig->scalar`, and whether a lock accepts a card
 * through `rig->opens`.
 */
#include "GuestFixture.h"
#include "cards/guest/Tf_groupcard.h"
#include "cards/guest/Tf_guestcard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

// The guest-card and group-card windows: room list, choices kept in step, buttons and their
// rights, a read card, issue requests, and an issue run from the window to the lock.
class TestGuestWindows : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in `init` and reset in `cleanup`, so no test sees another test's cards or rows.
    std::unique_ptr<GuestRig> rig;
    // Handed to `Clock::setNow` before each test; every expected date is derived from it, so
    // results never depend on the real clock.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 0));

    // Collects one column's text from each top-level row in display order; child items are not
    // visited.
    QStringList rows(const TGuestFormBase& w, int column)
    {
        QStringList out;
        for (int i = 0; i < w.roomList()->topLevelItemCount(); ++i)
            out << w.roomList()->topLevelItem(i)->text(column);
        return out;
    }
    // Setting the edit text alone adds nothing (see the typed-but-not-entered case below); the
    // Return key runs the window's own handling, which pads, refuses or lists the room.
    void typeRoom(TGuestFormBase& w, const QString& text)
    {
        w.roomChoice()->setEditText(text);
        QTest::keyClick(w.roomChoice()->lineEdit(), Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // In test mode message boxes are recorded instead of blocking, and questions take the
        // answer set by `setNextAnswer`, or No otherwise.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        Clock::setNow(now);
        rig = std::make_unique<GuestRig>();
        QString error;
        QVERIFY2(rig->setUpHotel(&error), qPrintable(error));
        // `DEFAULTDAYS=2` gives the two-day default stay checked later; `LoadParameters` must
        // follow the update so the globals pick it up.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("UPDATE SysPara SET DoorFlag=1,LiftFlag=2,ParkFlag=1,DEFAULTDAYS=2")));
        QVERIFY(LoadParameters());
        // These globals are set after the load so it cannot overwrite them; windows take them when
        // constructed, so tests change them before building a window.
        AddKeyFlag = true;
        DoubleKeyFlag = true;
        GuestRooms = 14;
    }
    void cleanup()
    {
        // Dropping the rig here ends the database before the next `init` builds a new one;
        // clearing shown texts keeps message checks per test.
        rig.reset();
        MsgBox::clearShown();
    }

    // "101" and "0101" both become 0101, so the second entry is not listed again; 0202 is refused
    // with one message, and a blank entry adds nothing and shows nothing.
    void typedRoomsArePaddedAndListedOnce()
    {
        Tf_guestcard w;
        typeRoom(w, QStringLiteral("101"));
        typeRoom(w, QStringLiteral("0101"));
        typeRoom(w, QStringLiteral("202"));
        typeRoom(w, QStringLiteral("  ")); // Enter in an empty field moves on without a message
        QCOMPARE(rows(w, TGuestFormBase::ColRoom), QStringList{"0101"});
        QCOMPARE(MsgBox::shownTexts(), QStringList{"客房 0202 是维修状态！"});
        QCOMPARE(rows(w, TGuestFormBase::ColType), QStringList{"标准间"});
        QCOMPARE(rows(w, TGuestFormBase::ColCards), QStringList{"1"});
        // By beds: the next room gets its type's beds.
        w.cardCount()->setCurrentIndex(w.cardCount()->findData(0));
        typeRoom(w, QStringLiteral("302"));
        QCOMPARE(rows(w, TGuestFormBase::ColCards), (QStringList{"1", "3"}));
        QCOMPARE(w.listedRooms().last().cards, 3);
    }

    // Days and departure update each other: 5 days gives today+5, a departure of today+1 gives 1
    // day, and a departure three days back clamps the days to 0 instead of -3.
    void daysAndDepartureKeptInStep()
    {
        Tf_guestcard w;
        QCOMPARE(w.daysBox()->value(), 2);
        QCOMPARE(w.endDateEdit()->date(), now.date().addDays(2));
        w.daysBox()->setValue(5);
        QCOMPARE(w.endDateEdit()->date(), now.date().addDays(5));
        w.endDateEdit()->setDate(now.date().addDays(1));
        QCOMPARE(w.daysBox()->value(), 1);
        w.endDateEdit()->setDate(now.date().addDays(-3));
        QCOMPARE(w.daysBox()->value(), 0);
    }

    // Ticking family forces the first count entry and locks the box; unticking unlocks it, but the
    // index is not checked afterwards.
    void familyFixesTheCount()
    {
        Tf_guestcard w;
        w.cardCount()->setCurrentIndex(2);
        w.familyBox()->setChecked(true);
        QVERIFY(!w.cardCount()->isEnabled());
        QCOMPARE(w.cardCount()->currentIndex(), 0);
        w.familyBox()->setChecked(false);
        QVERIFY(w.cardCount()->isEnabled());
    }

    // With both extra-card flags off, the count and copy choices are disabled, and 0302 gets 1
    // card where the by-beds choice gave it 3.
    void countRulesWithoutExtraCards()
    {
        AddKeyFlag = false;
        DoubleKeyFlag = false;
        Tf_guestcard w;
        QVERIFY(!w.cardCount()->isEnabled());
        QVERIFY(!w.copyChoice()->isEnabled());
        typeRoom(w, QStringLiteral("302"));
        QCOMPARE(rows(w, TGuestFormBase::ColCards), QStringList{"1"});
    }

    // Door panel expected only for `DoorFlag == 1`, lift panel only for `LiftFlag >= 2`; a flag of
    // 1 counts as single-channel and hides the lifts.
    void panelsFollowTheParameters_data()
    {
        QTest::addColumn<int>("doorFlag");
        QTest::addColumn<int>("liftFlag");
        QTest::newRow("both") << 1 << 2;
        QTest::newRow("single-channel lifts") << 1 << 1;
        QTest::newRow("no passages") << 0 << 2;
    }
    void panelsFollowTheParameters()
    {
        QFETCH(int, doorFlag);
        QFETCH(int, liftFlag);
        DoorFlag = doorFlag;
        LiftFlag = liftFlag;
        Tf_guestcard w;
        QCOMPARE(w.doorPanel()->isVisibleTo(&w), doorFlag == 1);
        QCOMPARE(w.liftPanel()->isVisibleTo(&w), liftFlag >= 2);
        // The door list is filled with both doors even in rows where its panel is hidden.
        QCOMPARE(w.doorList()->count(), 2);
        // Default ticks: the lobby door only.
        QCOMPARE(w.doorList()->item(0)->text(), QStringLiteral("一楼通道"));
        QCOMPARE(w.doorList()->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(w.doorList()->item(1)->checkState(), Qt::Checked);
        QCOMPARE(w.liftList()->item(0)->text(), QStringLiteral("三楼"));
    }

    // Without passages and lifts the room list gets the whole width: at 1024 x 768 every
    // column shows without a horizontal scroll bar.
    void roomListTakesTheWidthWithoutAccessLists()
    {
        // `DoorFlag` 0 hides the doors and `LiftFlag` 1 hides the lifts, so the whole access pane
        // goes.
        DoorFlag = 0;
        LiftFlag = 1;
        Tf_guestcard w;
        w.resize(1024, 768);
        for (const char* r : {"101", "102"})
            typeRoom(w, QString::fromLatin1(r));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.accessPane()->isHidden());
        // Polled, because the column layout settles through events after the window is shown.
        QTRY_VERIFY(!w.roomList()->horizontalScrollBar()->isVisible());
        // A window built after the flag change shows the pane again, since the flag is read at
        // construction.
        DoorFlag = 1;
        Tf_guestcard withDoors;
        QVERIFY(!withDoors.accessPane()->isHidden());
    }

    // After a passages-changed message the list is rebuilt with the new door, but the operator's
    // ticks on the existing two doors survive.
    void refilledListsKeepTheirTicks()
    {
        Tf_guestcard w;
        w.doorList()->item(0)->setCheckState(Qt::Checked);
        w.doorList()->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID,BYTEID,BITID,BYTEVALUE,"
                           "DEFAULTFLAG,GUESTDISABLE) VALUES (7,'07','后门',0,1,1,2,1,0)")));
        // `sendEvent` delivers at once, so the list is already refilled when the next line checks
        // it.
        WindowMessage m(Msg::DataChanged, Msg::PassagesChanged);
        QCoreApplication::sendEvent(&w, &m);
        QCOMPARE(w.doorList()->count(), 3);
        QCOMPARE(w.doorList()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(w.doorList()->item(1)->checkState(), Qt::Unchecked);
    }

    // Issue is enabled only in the "all" row; the group window checks the guest right the same
    // way.
    void buttonsFollowRights_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("issue");
        QTest::newRow("all") << 15 << true;
        QTest::newRow("read only") << 8 << false;
    }
    void buttonsFollowRights()
    {
        QFETCH(int, rights);
        QFETCH(bool, issue);
        CardRights[CardType::Guest] = rights;
        Tf_guestcard w;
        QCOMPARE(w.issueButton()->isEnabled(), issue);
        // Modify and erase need a read card, so they stay disabled in both rows whatever the
        // rights.
        QVERIFY(!w.modifyButton()->isEnabled()); // no card read
        QVERIFY(!w.eraseButton()->isEnabled());
        Tf_groupcard g;
        QCOMPARE(g.issueButton()->isEnabled(), issue);
    }

    // Full path: window issue, modal progress dialog served by a simulated encoder, register row,
    // cleared window, lock check, read-back, then check-out.
    void issueFromTheWindowOpensTheRoom()
    {
        Tf_guestcard w;
        w.holderEdit()->setText(QStringLiteral("王五"));
        typeRoom(w, QStringLiteral("101"));
        // The progress window is modal: an operator at the encoder serves it.
        QTimer::singleShot(0, this, [this] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->inherits("TF_DevExe"))
                        dlg = qobject_cast<QDialog*>(top);
            QVERIFY(dlg);
            (new CardOperator(rig->enc.get(), dlg))->setParent(dlg); // goes with the dialog
        });
        // Returns only after the progress dialog closes, so the database checks below see the
        // finished issue.
        w.B_ISSUEClick();
        QCOMPARE(
            rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE HOLDER='王五' AND STATUS=1")), 1);
        // A successful issue empties the room list and the holder field, ready for the next guest.
        QVERIFY(w.listedRooms().isEmpty());
        QVERIFY(w.holderEdit()->text().isEmpty());
        const uint32_t uid =
            uint32_t(rig->scalar(QStringLiteral("SELECT CARDID FROM CardInfo WHERE HOLDER='王五'")));
        // The new card must open lock 101 one hour after the fixed time.
        QVERIFY(rig->opens(101, uid, now.addSecs(3600)));

        // Read back: the window shows it and offers the changes.
        WindowMessage m(Msg::OpenCardForm, CardType::Guest, 0, QVariant::fromValue(rig->read(uid)));
        QCoreApplication::sendEvent(&w, &m);
        QVERIFY(w.hasCard());
        QCOMPARE(w.holderEdit()->text(), QStringLiteral("王五"));
        QCOMPARE(rows(w, TGuestFormBase::ColRoom), QStringList{"0101"});
        // Departure read back from the card is today+2, from `DEFAULTDAYS`.
        QCOMPARE(w.endDateEdit()->date(), now.date().addDays(2));
        QVERIFY(w.modifyButton()->isEnabled());
        QVERIFY(w.eraseButton()->isEnabled());

        // Check-out from the window.
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w.B_ERASEClick();
        QCOMPARE(rig->scalar(QStringLiteral("SELECT STATUS FROM CardInfo WHERE HOLDER='王五'")),
                 int(CardStatus::Erased));
        QVERIFY(!w.hasCard());
        QVERIFY(MsgBox::shownTexts().contains(QStringLiteral("是否注销此客人卡？")));
        // The last recorded message must be the success text, not an error text with code 0.
        QCOMPARE(MsgBox::lastText(), QStringLiteral("操作成功完成。")); // success, not "系统错误 0。"
    }

    // Each action checks its card right where it runs: a right taken away while the window
    // is open (the role changed) refuses the key, and nothing is written.
    void actionsRefusedWithoutTheCardRight_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("text");
        QTest::newRow("F5 issue") << int(Qt::Key_F5) << int(CardRight::Issue) << "您没有权限发行客人卡！";
        QTest::newRow("F7 modify") << int(Qt::Key_F7) << int(CardRight::Modify) << "您没有权限修改客人卡！";
        QTest::newRow("F8 erase") << int(Qt::Key_F8) << int(CardRight::Erase) << "您没有权限注销客人卡！";
    }
    // The right is removed after the window is built, so its buttons were enabled and the refusal
    // must come from the action itself.
    void actionsRefusedWithoutTheCardRight()
    {
        QFETCH(int, key);
        QFETCH(int, right);
        QFETCH(QString, text);
        // A card for 0101 issued through the rig gives F7 and F8 a real card to act on.
        const uint32_t uid = rig->issue(guestInput({{"0101", 1}}, now.addDays(1))).value(0);
        QVERIFY(uid);
        const ReadResult card = rig->read(uid);
        Tf_guestcard w;
        if (key == Qt::Key_F5) {
            w.holderEdit()->setText(QStringLiteral("王五"));
            typeRoom(w, QStringLiteral("301"));
        } else {
            WindowMessage m(Msg::OpenCardForm, CardType::Guest, 0, QVariant::fromValue(card));
            QCoreApplication::sendEvent(&w, &m);
            // Changing the stay to 4 days means a modify that slipped through would alter
            // `ENDTIME`.
            w.daysBox()->setValue(4);
        }
        const int rows = rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo"));
        // Only one card row exists here, so the unfiltered query returns that card's end time.
        const QDateTime end = SqlToDateTime(MYDATA->Scalar(QStringLiteral("SELECT ENDTIME FROM CardInfo")));
        // Clears only this row's right bit and leaves the others as they were.
        CardRights[CardType::Guest] &= ~right;
        MsgBox::clearShown();
        // No answer is set, so any confirmation gets No; the refusal text must still appear.
        QTest::keyClick(&w, Qt::Key(key)); // a question, if any, is answered No
        QVERIFY2(MsgBox::shownTexts().contains(text), qPrintable(MsgBox::shownTexts().join('|')));
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo")), rows);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT STATUS FROM CardInfo WHERE CARDNO=?"), {card.cardNo}), 1);
        QCOMPARE(SqlToDateTime(MYDATA->Scalar(QStringLiteral("SELECT ENDTIME FROM CardInfo"))), end);
        // The earlier card still opens its lock, so nothing reached the encoder or the register.
        QVERIFY(rig->opens(101, uid, now.addSecs(3600)));
    }

    // The "occupied" room value is a marker: the test first issues a card for 0101 through the
    // rig, then types 101.
    void refusalsStopBeforeTheEncoder_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("holderRequired");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("roomsKept");
        QTest::newRow("holder missing") << "101" << true << QStringList{"请输入持卡人！"} << true;
        QTest::newRow("typed room refused") << "201" << false << QStringList{"客房 0201 已锁定！"} << true;
        QTest::newRow("nothing chosen") << "" << false << QStringList{"请选择发卡参数！"} << true;
        QTest::newRow("occupied room declined")
            << "occupied" << false << QStringList{"0101房间已有在住客人卡, 是否继续发卡 ?"} << false;
    }
    void refusalsStopBeforeTheEncoder()
    {
        QFETCH(QString, room);
        QFETCH(bool, holderRequired);
        QFETCH(QStringList, texts);
        QFETCH(bool, roomsKept);
        if (room == "occupied") {
            QCOMPARE(rig->issue(guestInput({{"0101", 1}}, now.addDays(1))).size(), 1);
            room = QStringLiteral("101");
        }
        Tf_guestcard w;
        // When holder entry is required, the holder is left blank so that check fails first.
        InputHolderRequired = holderRequired;
        w.holderEdit()->setText(holderRequired ? QString() : QStringLiteral("王五"));
        // Left in the edit field only; `B_ISSUEClick` picks it up, refuses it, and the list stays
        // empty because it was never added.
        if (room == "201") {
            w.roomChoice()->setEditText(room); // typed, not yet entered: the issue takes it
        } else if (!room.isEmpty()) {
            typeRoom(w, room);
            QCOMPARE(w.listedRooms().size(), 1);
        }
        const int before = rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo"));
        MsgBox::clearShown();
        w.B_ISSUEClick(); // the question's default answer is no
        QCOMPARE(MsgBox::shownTexts(), texts);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo")), before);
        // Traced per row: holder missing keeps 0101 listed; a declined occupied room is cleared;
        // the empty and 0201 rows never listed anything.
        QCOMPARE(w.listedRooms().isEmpty(), !roomsKept || room.isEmpty() || room == "201");
        // The holder stays empty only in the holder-missing row; the refusals do not clear a typed
        // name.
        QCOMPARE(w.holderEdit()->text().isEmpty(), holderRequired);
    }

    // In continue-stay mode only modify is offered. After the change `ENDTIME` equals the window's
    // departure, the mode returns to `Plain` and issue is enabled again.
    void continueStayOffersOnlyTheChange()
    {
        const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 1}}, now.addDays(1)));
        QCOMPARE(uids.size(), 1);
        ReadResult card = rig->read(uids[0]);
        card.mode = ReadMode::ContinueStay;
        Tf_guestcard w;
        WindowMessage m(Msg::OpenCardForm, CardType::Guest, 0, QVariant::fromValue(card));
        QCoreApplication::sendEvent(&w, &m);
        QVERIFY(!w.issueButton()->isEnabled());
        QVERIFY(w.modifyButton()->isEnabled());
        QVERIFY(!w.eraseButton()->isEnabled());
        w.daysBox()->setValue(4);
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w.B_MODIFYClick();
        QCOMPARE(MsgBox::shownTexts().first(), QStringLiteral("是否修改此客人卡？"));
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=? AND ENDTIME=?"),
                             {card.cardNo, w.departure()}),
                 1);
        QCOMPARE(MsgBox::lastText(), QStringLiteral("操作成功完成。"));
        QCOMPARE(w.readCard().mode, int(ReadMode::Plain));
        QVERIFY(w.issueButton()->isEnabled());
        // Today+3 lies past the card's original end of today+1, so this passes only if the lock
        // got the new end.
        QVERIFY(rig->opens(101, uids[0], now.addDays(3)));
    }

    // A family card read for a continued stay keeps all its rooms, on the card and in the register.
    void familyCardContinueStayKeepsItsRooms()
    {
        // One family card covers 0101 and 0301, so the rig returns a single UID.
        GuestIssueInput in = guestInput({{"0101", 1}, {"0301", 1}}, now.addDays(1));
        in.family = true;
        const QList<uint32_t> uids = rig->issue(in);
        QCOMPARE(uids.size(), 1);
        ReadResult card = rig->read(uids[0]);
        card.mode = ReadMode::ContinueStay;
        Tf_guestcard w;
        WindowMessage m(Msg::OpenCardForm, CardType::Guest, 0, QVariant::fromValue(card));
        QCoreApplication::sendEvent(&w, &m);
        QVERIFY(w.familyBox()->isChecked());
        w.daysBox()->setValue(4);
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w.B_MODIFYClick();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("操作成功完成。"));
        // After the modify, the register still links the card to both locks.
        QCOMPARE(rig->scalar(
                     QStringLiteral("SELECT COUNT(*) FROM CardLock WHERE CARDNO=? AND LOCKID IN (101,301)"),
                     {card.cardNo}),
                 2);
        for (int lock : {101, 301})
            QVERIFY2(rig->opens(lock, uids[0], now.addDays(3)), qPrintable(QString::number(lock)));
    }

    // Three requested rooms; 0201 is left out, and 0302 with count 0 gets 3 by beds while 0101
    // keeps its requested 2.
    void issueRequestFillsTheWindow()
    {
        IssueRequest req;
        req.bookingSerial = QStringLiteral("202605010001");
        req.guestName = QStringLiteral("赵六");
        req.departure = QDateTime(now.date().addDays(3), QTime(11, 0));
        req.breakfast = 2;
        req.rooms = {{QStringLiteral("0302"), 0}, {QStringLiteral("0101"), 2}, {QStringLiteral("0201"), 1}};
        Tf_guestcard w;
        // The first integer is the number of requested rooms; the request itself rides in the
        // variant.
        WindowMessage m(Msg::OpenGuestCard, req.rooms.size(), 0, QVariant::fromValue(req));
        QCoreApplication::sendEvent(&w, &m);
        QCOMPARE(w.bookingSerial(), req.bookingSerial);
        QCOMPARE(w.holderEdit()->text(), req.guestName);
        QCOMPARE(w.departure(), req.departure);
        QCOMPARE(rows(w, TGuestFormBase::ColRoom),
                 (QStringList{"0302", "0101"})); // the locked room is left out
        QCOMPARE(rows(w, TGuestFormBase::ColCards), (QStringList{"3", "2"}));
        QCOMPARE(w.input(false).breakfast, 2);
    }

    // Start defaults to today and end to today+1. Moving start a day moves end with it, keeping
    // the one-day gap, and check-in drops seconds: 14:35:40 becomes 14:35.
    void groupWindowDatesAndRequest()
    {
        Tf_groupcard g;
        QCOMPARE(g.startDateEdit()->date(), now.date());
        QCOMPARE(g.endDateEdit()->date(), now.date().addDays(1));
        g.startDateEdit()->setDate(now.date().addDays(1));
        QCOMPARE(g.endDateEdit()->date(), now.date().addDays(2));
        g.startTimeEdit()->setTime(QTime(14, 35, 40));
        QCOMPARE(g.checkIn().time(), QTime(14, 35));

        IssueRequest req;
        req.bookingSerial = QStringLiteral("202605010002");
        req.guestName = QStringLiteral("旅行团B");
        req.arrival = QDateTime(now.date(), QTime(15, 0));
        req.departure = QDateTime(now.date().addDays(2), QTime(12, 0));
        req.rooms = {{QStringLiteral("0301"), 2}, {QStringLiteral("0302"), 0}};
        WindowMessage m(Msg::OpenGroupCard, 2, 0, QVariant::fromValue(req));
        QCoreApplication::sendEvent(&g, &m);
        QCOMPARE(g.groupNameEdit()->text(), req.guestName);
        QCOMPARE(g.checkIn(), req.arrival);
        QCOMPARE(g.checkOut(), req.departure);
        // 0302 requested with 0 shows 3 here, the same as its card count.
        QCOMPARE(rows(g, TGuestFormBase::ColThird), (QStringList{"2", "3"}));
        QCOMPARE(rows(g, TGuestFormBase::ColCards), (QStringList{"2", "3"}));
        const GuestIssueInput in = g.input();
        QVERIFY(in.group);
        // An empty string from `CheckGuestInput` means the gathered input passes its checks.
        QCOMPARE(CheckGuestInput(in), QString());
    }

    // Starting `result` at 0 proves the window wrote 1, agreeing to close.
    void closeQueryAnswersYes()
    {
        Tf_groupcard g;
        WindowMessage m(Msg::QueryCloseChild);
        m.result = 0;
        QCoreApplication::sendEvent(&g, &m);
        QCOMPARE(m.result, 1);
    }

    // With LOCKDESK_SCREENSHOTS=<folder>: both windows with a room list, 1280 x 1024.
    void screenshots()
    {
        // Runs only when the variable names a folder; two PNGs are saved there.
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("LOCKDESK_SCREENSHOTS not set");
        // Sets an application font so the Chinese labels render in the images.
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        QApplication::setFont(f);
        // The zones are inserted before either window is built, so they exist when the windows
        // load their lists.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CommonDoorZone (CODE,NAME) VALUES ('01','客用通道')")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO LiftZone (CODE,NAME) VALUES ('01','客用电梯')")));
        {
            Tf_guestcard w;
            w.resize(1280, 1024);
            w.holderEdit()->setText(QStringLiteral("张三"));
            w.idNoEdit()->setText(QStringLiteral("110101199001011234"));
            for (const char* r : {"101", "102", "302"})
                typeRoom(w, QString::fromLatin1(r));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.grab().save(folder + QStringLiteral("/guest-card-window.png")));
        }
        {
            Tf_groupcard g;
            g.resize(1280, 1024);
            g.groupNameEdit()->setText(QStringLiteral("旅行团A"));
            // The by-beds count is chosen before rooms are typed, so each listed room gets its
            // type's beds.
            g.cardCount()->setCurrentIndex(g.cardCount()->findData(0));
            for (const char* r : {"301", "302", "101"})
                typeRoom(g, QString::fromLatin1(r));
            g.show();
            QVERIFY(QTest::qWaitForWindowExposed(&g));
            QVERIFY(g.grab().save(folder + QStringLiteral("/group-card-window.png")));
        }
    }
};

// Creates the application object and runs each private slot as a test; the moc include is needed
// because the `Q_OBJECT` class is defined in this `.cpp` file.
QTEST_MAIN(TestGuestWindows)
#include "test_guestwindows.moc"
