/*
 * Tests the staff-card window by driving it the way the application does, through WindowMessage
 * events, key presses and checked list items, and then checking its widgets, the CardInfo table
 * and simulated locks. Each test gets a fresh StaffRig and a clock pinned to `now`, so default
 * dates and validity windows can be checked against exact values. issueFromWindow is the shared
 * path for making a real card: it presses F5, answers the modal progress dialog with a
 * CardOperator, and returns the card's uid only when exactly one CardInfo row was added. Global
 * state (ParkFlag, CardRights, MsgBox records) is set per test and reset in init/cleanup.
 */
#include "StaffFixture.h"
#include "cards/staff/Tf_managecard.h"
#include "common/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

// The staff-card window: panels per kind, buttons per right and card state, a read card,
// reloads on data changes, and an issue run from the window to the lock.
class TestStaffWindow : public QObject
{
    Q_OBJECT
private:
    // Built anew in init and destroyed in cleanup, so no database rows or lock state carry over
    // between tests.
    std::unique_ptr<StaffRig> rig;
    // Every default date in the window derives from this instant; for example, the default end
    // date is one year later, 2027-05-01.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 0));

    // Returns the texts of the checked items in list order, so comparisons with a QStringList also
    // check ordering.
    static QStringList ticked(const QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->checkState() == Qt::Checked)
                out << l->item(i)->text();
        return out;
    }
    // Matches by prefix, so every item starting with `text` gets checked. It only ever checks
    // items and never clears a tick.
    static void tick(QListWidget* l, const QString& text)
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().startsWith(text))
                l->item(i)->setCheckState(Qt::Checked);
    }
    // sendEvent delivers synchronously, so the window's handler has finished before the caller's
    // next check.
    static void send(QWidget* w, QEvent::Type type, qint64 wParam, qint64 lParam = 0,
                     const QVariant& payload = {})
    {
        WindowMessage m(type, wParam, lParam, payload);
        QCoreApplication::sendEvent(w, &m);
    }
    // Returns 0 when the CardInfo row count did not grow by exactly one, even if a card was
    // presented, so callers can simply assert on the uid.
    uint32_t issueFromWindow(Tf_managecard& w)
    {
        const int before = rig->scalar("SELECT COUNT(*) FROM CardInfo");
        uint32_t uid = 0;
        // A zero-delay timer fires only once an event loop runs; here that is the modal dialog's
        // own loop, started inside the F5 key click below.
        QTimer::singleShot(0, [&] {
            // The progress window is modal: play the operator on it.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<QDialog*>(top); dlg && dlg->isVisible()) {
                    auto* op = new CardOperator(rig->enc.get(), dlg);
                    op->endless = false;
                    op->queue = {0};
                    // `uid` is captured by reference. This is only valid because the dialog
                    // finishes before keyClick returns. QList::value(0) yields 0 if nothing was
                    // presented.
                    QObject::connect(dlg, &QDialog::finished, op, [op, &uid] {
                        uid = op->presented.value(0);
                        op->deleteLater();
                    });
                }
        });
        // Blocks until the modal run ends, so the row count read on the next line already reflects
        // the issue.
        QTest::keyClick(&w, Qt::Key_F5);
        return rig->scalar("SELECT COUNT(*) FROM CardInfo") == before + 1 ? uid : 0;
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // Message boxes are recorded instead of shown. The tests read them back through shownTexts
        // and lastText.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        // The clock is set before the rig is built, so fixture data and the window both see the
        // same `now`.
        Clock::setNow(now);
        rig = std::make_unique<StaffRig>();
        QString error;
        QVERIFY2(rig->setUpStaff(&error), qPrintable(error));
        // Reset here because defaultsAndPanelsPerKind sets it to 1 and it is process-wide.
        ParkFlag = 0;
    }
    void cleanup()
    {
        // The rig is released before the recorded messages are cleared, so messages raised while
        // tearing it down are cleared too.
        rig.reset();
        MsgBox::clearShown();
    }

    void defaultsAndPanelsPerKind()
    {
        Tf_managecard w(nullptr, CardType::Floor);
        w.show();
        QCOMPARE(w.kind(), int(CardType::Floor));
        // One year after `now`; the daily-hours and maintenance pickers default to 08:00–20:00.
        QCOMPARE(w.endDate()->date(), QDate(2027, 5, 1));
        QCOMPARE(w.startTime()->time(), QTime(8, 0));
        QCOMPARE(w.endTime()->time(), QTime(20, 0));
        QCOMPARE(w.maintenanceStart()->time(), QTime(8, 0));
        QCOMPARE(w.maintenanceEnd()->time(), QTime(20, 0));
        QVERIFY(!w.park()->isVisible());
        QVERIFY(w.doorPanel()->isVisible() && w.liftPanel()->isVisible());
        QVERIFY(!w.readButton()->isVisible());
        const QList<QPair<int, QWidget*>> panels{{CardType::Floor, w.floorList()},
                                                 {CardType::Cleaning, w.cleaningFloorList()},
                                                 {CardType::Maintenance, w.maintenanceStart()},
                                                 {CardType::Staff, w.officeList()},
                                                 {CardType::Department, w.departmentList()}};
        for (const auto& [kind, widget] : panels) {
            // Set before every kind change, so each iteration independently proves the quantity
            // resets to its first entry.
            w.quantity()->setCurrentIndex(5); // "连续发卡"
            send(&w, Msg::StaffPageActivated, kind);
            QVERIFY2(widget->isVisible(), qPrintable(CardTypeName(kind)));
            QCOMPARE(w.quantity()->currentIndex(), 0); // back to 1 on every kind change
        }
        // Cleaning pickers are the common ones: hidden for a floor card, there all the same.
        send(&w, Msg::StaffPageActivated, CardType::Floor);
        QVERIFY(!w.startTime()->isVisible());
        // These counts are the fixture's two offices, two departments and three floors, already
        // loaded while another kind's panel is shown.
        QCOMPARE(w.officeList()->count(), 2);
        QCOMPARE(w.departmentList()->topLevelItemCount(), 2);
        QCOMPARE(w.floorList()->count(), 3);
        // Parking only with the parameter.
        ParkFlag = 1;
        // The parking control only reappears after the window receives the parameters-saved data
        // change, not merely when the flag is set.
        send(&w, Msg::DataChanged, Msg::ParametersSaved);
        QVERIFY(w.park()->isVisible());
        // A master card has no panel of its own: its fields stay under the title.
        w.resize(1000, 800);
        send(&w, Msg::StaffPageActivated, CardType::Master);
        // Lets the layout settle after the resize, so mapTo reports the holder field's final
        // position.
        QApplication::processEvents();
        QVERIFY2(w.holderEdit()->mapTo(&w, QPoint()).y() < 200,
                 qPrintable(QString::number(w.holderEdit()->mapTo(&w, QPoint()).y())));
    }

    // An empty list of the kind says where its entries come from; a registered entry
    // replaces the note with the list.
    void emptyListSaysWhereEntriesComeFrom()
    {
        // Removes every room of lock kind 2, leaving the office list empty so the note is shown
        // instead of the list.
        QVERIFY(MYDATA->ExecSql("DELETE FROM Room WHERE LOCKKIND=2"));
        Tf_managecard w(nullptr, CardType::Staff);
        w.show();
        QVERIFY(!w.officeList()->isVisible());
        QVERIFY(w.officeNote()->isVisible());
        QVERIFY(w.officeNote()->text().contains(QStringLiteral("办公室管理")));
        QVERIFY(w.officeNote()->text().contains(QStringLiteral("左侧列表")));
        // Registers office 205. The window only picks it up after the OfficesChanged notice below.
        QVERIFY(rig->room(205, "0205", 0, 2, 0, 0, 0, 2));
        send(&w, Msg::DataChanged, Msg::OfficesChanged);
        QVERIFY(w.officeList()->isVisible());
        QVERIFY(!w.officeNote()->isVisible());
        send(&w, Msg::StaffPageActivated, CardType::Floor);
        QVERIFY(w.floorList()->isVisible() && !w.floorNote()->isVisible());
    }

    void endDateOnLeapDay()
    {
        Clock::setNow(QDateTime(QDate(2028, 2, 29), QTime(9, 0)));
        Tf_managecard w(nullptr, CardType::Floor);
        // QDate::addYears clamps 29 February to 28 February in a non-leap year.
        QCOMPARE(w.endDate()->date(), QDate(2029, 2, 28));
    }

    void buttonsPerRightAndCard_data()
    {
        // A bit mask of card rights. Row 15 sets all four bits; rows 2, 4 and 8 each set one.
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("withCard");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<bool>>("enabled"); // issue, modify, cancel
        // With no card read, only issuing can be enabled. Lost (4) and damaged (5) statuses
        // disable modify and erase even with every right.
        QTest::newRow("all, no card") << 15 << false << 1 << QList<bool>{true, false, false};
        QTest::newRow("all, valid card") << 15 << true << 1 << QList<bool>{true, true, true};
        QTest::newRow("all, lost card") << 15 << true << 4 << QList<bool>{true, false, false};
        QTest::newRow("all, damaged card") << 15 << true << 5 << QList<bool>{true, false, false};
        QTest::newRow("read only") << 8 << true << 1 << QList<bool>{false, false, false};
        QTest::newRow("modify only") << 2 << true << 1 << QList<bool>{false, true, false};
        QTest::newRow("erase only") << 4 << true << 1 << QList<bool>{false, false, true};
    }
    void buttonsPerRightAndCard()
    {
        QFETCH(int, rights);
        QFETCH(bool, withCard);
        QFETCH(int, status);
        QFETCH(QList<bool>, enabled);
        // Card 77 is inserted in every row, so only the read step below decides whether the window
        // holds a card.
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER) VALUES (77,5,?,'x')",
                                {status}));
        // Set before the window is constructed, so the initial button state already reflects these
        // rights.
        CardRights[CardType::Floor] = rights;
        Tf_managecard w(nullptr, CardType::Floor);
        if (withCard) {
            ReadResult r;
            r.cardType = CardType::Floor;
            r.cardNo = 77;
            send(&w, Msg::OpenCardForm, CardType::Floor, 0, QVariant::fromValue(r));
        }
        QCOMPARE((QList<bool>{w.issueButton()->isEnabled(), w.modifyButton()->isEnabled(),
                              w.eraseButton()->isEnabled()}),
                 enabled);
        // The keys pass the same guards: nothing happens without the right.
        MsgBox::clearShown();
        QTest::keyClick(&w, Qt::Key_F7);
        QTest::keyClick(&w, Qt::Key_F9); // inert in this edition
        // Only when modify is disabled must F7 show nothing. With the right, it may raise a
        // prompt.
        if (!enabled.at(1))
            QVERIFY(MsgBox::shownTexts().isEmpty());
    }

    void readCardShowsItsChoices()
    {
        // A master card: every passage and lift floor ticked. A staff card: its offices only,
        // until the next issue or kind change rebuilds the list with the ticks kept.
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER,IDNO,ISSUER,ISSUETIME,STARTTIME,"
            "ENDTIME) VALUES (1,4,1,'甲','X1','Admin',?,?,?),(2,8,1,'乙','X2','Admin',?,?,?)",
            {now, now, now.addYears(1), now, now, QDateTime(QDate(2026, 12, 31), QTime(18, 30))}));
        // Links staff card 2 to office lock 205, which becomes the one ticked office after the
        // read.
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (2,205)"));
        Tf_managecard w(nullptr, CardType::Floor);
        w.show();
        // Clears the default door ticks first, so a full tick count can only come from reading the
        // master card.
        setAllUnticked(w.doorList());
        ReadResult master;
        master.cardType = CardType::Master;
        master.cardNo = 1;
        send(&w, Msg::OpenCardForm, 4, 0, QVariant::fromValue(master));
        QCOMPARE(w.kind(), int(CardType::Master));
        QCOMPARE(ticked(w.doorList()).size(), w.doorList()->count());
        QCOMPARE(ticked(w.liftList()).size(), w.liftList()->count());
        QCOMPARE(w.holderEdit()->text(), QString("甲"));
        ReadResult staff;
        staff.cardType = CardType::Staff;
        staff.cardNo = 2;
        send(&w, Msg::OpenCardForm, 8, 0, QVariant::fromValue(staff));
        // Right after the read, the list holds only the card's office. The reload that follows
        // restores both fixture offices and keeps the tick.
        QCOMPARE(w.officeList()->count(), 1);
        QCOMPARE(ticked(w.officeList()), QStringList{"0205 二楼"});
        QCOMPARE(w.endDate()->date(), QDate(2026, 12, 31));
        // The 18:30 from ENDTIME feeds only the end date; the end-time picker keeps the 20:00
        // default.
        QCOMPARE(w.endTime()->time(), QTime(20, 0)); // daily hours, not the card's end
        send(&w, Msg::DataChanged, Msg::OfficesChanged);
        QCOMPARE(w.officeList()->count(), 2);
        QCOMPARE(ticked(w.officeList()), QStringList{"0205 二楼"});
        // A card of another kind of window is ignored before any lookup.
        ReadResult guest;
        guest.cardType = CardType::Guest;
        guest.cardNo = 2;
        send(&w, Msg::OpenCardForm, 9, 0, QVariant::fromValue(guest));
        // The window stays on the staff kind, showing the guest card was not applied.
        QCOMPARE(w.kind(), int(CardType::Staff));
    }
    static void setAllUnticked(QListWidget* l)
    {
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(Qt::Unchecked);
    }

    void zonesAndReloadsKeepTicks()
    {
        // Zone '01' groups doors 5 and 7. Ticking the zone adds them to the default door;
        // unticking removes only those two.
        QVERIFY(MYDATA->ExecSql("INSERT INTO CommonDoorZone (CODE,NAME) VALUES ('01','员工通道')"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO CommonDoorZoneDoor (CODE,DOORID) VALUES ('01',5),('01',7)"));
        Tf_managecard w(nullptr, CardType::Floor);
        w.show();
        QCOMPARE(ticked(w.doorList()), QStringList{"大堂门"}); // its default
        QVERIFY(w.doorZoneList()->isVisible());
        w.doorZoneList()->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(ticked(w.doorList()), (QStringList{"一楼通道", "大堂门", "二楼通道"}));
        w.doorZoneList()->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(ticked(w.doorList()), QStringList{"大堂门"});
        // A new passage comes with its default; the others keep their ticks.
        w.doorList()->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID,BYTEID,BITID,BYTEVALUE,DEFAULTFLAG,"
            "GUESTDISABLE) VALUES (8,'08','后门',0,0,7,128,1,0)"));
        send(&w, Msg::DataChanged, Msg::PassagesChanged);
        QCOMPARE(ticked(w.doorList()), QStringList{"后门"});
        // Departments: ticks and counts kept over a reload.
        send(&w, Msg::StaffPageActivated, CardType::Department);
        QTreeWidgetItem* dept = w.departmentList()->topLevelItem(0);
        dept->setCheckState(0, Qt::Checked);
        // Role UserRole+7 carries the department's card count. The reload must preserve it and the
        // check state, as collect() shows.
        dept->setData(0, Qt::UserRole + 7, 3);
        QVERIFY(MYDATA->ExecSql("INSERT INTO Department (ZONEID,CODE,NAME) VALUES (3,'003','工程部')"));
        send(&w, Msg::DataChanged, Msg::DepartmentsChanged);
        QCOMPARE(w.departmentList()->topLevelItemCount(), 3);
        QCOMPARE(w.departmentList()->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(w.collect(false).departments.value(0).cards, 3);
    }

    void issueFromTheWindowOpensTheFloor()
    {
        Tf_managecard w(nullptr, CardType::Floor);
        w.show();
        w.holderEdit()->setText(QStringLiteral("李四"));
        tick(w.floorList(), QStringLiteral("二楼"));
        const uint32_t uid = issueFromWindow(w);
        QVERIFY(uid);
        // A successful run empties the floor ticks and the holder, so the second F5 below has
        // nothing to issue.
        QVERIFY(ticked(w.floorList()).isEmpty()); // inputs cleared after the run
        QVERIFY(w.holderEdit()->text().isEmpty());
        LockModel office = rig->staffLock(203, 2, 1);
        // Office lock 203 sits on floor 2, which was ticked, so it opens the next day. Room lock
        // 101 is on floor 1 and stays shut.
        QVERIFY(rig->present(office, uid, now.addDays(1)).open);
        LockModel room = rig->staffLock(101, 1);
        QVERIFY(!rig->present(room, uid, now.addDays(1)).open);
        // Refusals reach the operator and write nothing.
        MsgBox::clearShown();
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(MsgBox::lastText(), QString("请选择发卡参数！"));
    }

    // The window shows no start time and only the last day: a card opens from the minute it
    // is issued to the end of that day, and its row says what the card holds. Cleaning cards
    // keep their daily hours.
    void validFromIssueToTheEndOfTheLastDay_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("open");
        // The issue time is 03:05:40. The lock window starts at 03:05, truncated to the minute,
        // and ends at 23:59:59 on the last day.
        const QDateTime issued(QDate(2026, 5, 1), QTime(3, 5, 40));
        const QDateTime lastDay(QDate(2027, 5, 1), QTime(23, 59, 30));
        QTest::newRow("floor card at once") << int(CardType::Floor) << issued << true;
        QTest::newRow("master card at once") << int(CardType::Master) << issued << true;
        QTest::newRow("staff card at once") << int(CardType::Staff) << issued << true;
        QTest::newRow("floor card late on its last day") << int(CardType::Floor) << lastDay << true;
        // 23:59:30 plus 60 seconds is 00:00:30 on 2027-05-02, just past the card's end.
        QTest::newRow("master card the day after") << int(CardType::Master) << lastDay.addSecs(60) << false;
        // 03:05 falls before the cleaning card's 08:00 daily start. Five hours later, 08:05:40,
        // falls inside the 08:00–20:00 hours.
        QTest::newRow("cleaning card outside its hours") << int(CardType::Cleaning) << issued << false;
        QTest::newRow("cleaning card within its hours")
            << int(CardType::Cleaning) << issued.addSecs(5 * 3600) << true;
    }
    void validFromIssueToTheEndOfTheLastDay()
    {
        QFETCH(int, kind);
        QFETCH(QDateTime, at);
        QFETCH(bool, open);
        Clock::setNow(QDateTime(QDate(2026, 5, 1), QTime(3, 5, 40)));
        Tf_managecard w(nullptr, kind);
        w.show();
        w.holderEdit()->setText(QStringLiteral("李四"));
        // Every kind's list gets a tick, so each row has something to issue whatever panel its
        // kind shows.
        tick(w.floorList(), QStringLiteral("二楼"));
        tick(w.cleaningFloorList(), QStringLiteral("二楼"));
        tick(w.officeList(), QStringLiteral("0203"));
        const uint32_t uid = issueFromWindow(w);
        QVERIFY(uid);
        LockModel office = rig->staffLock(203, 2, 1);
        const LockModel::Decision d = rig->present(office, uid, at);
        QVERIFY2(d.open == open, qPrintable(d.text()));
        MifareCard card;
        rig->enc->store().load(uid, &card);
        CardContent c;
        // Decoding must return 0 before the start and end fields are compared.
        QCOMPARE(CardLayout::readCard(card, rig->enc->config(), &c), 0u);
        QCOMPARE(c.start, QDateTime(QDate(2026, 5, 1), QTime(3, 5)));
        QCOMPARE(c.end, QDateTime(QDate(2027, 5, 1), QTime(23, 59, 59)));
        const int cardNo = rig->scalar("SELECT MAX(CARDNO) FROM CardInfo");
        // The database row must store the same truncated start and end that were written onto the
        // card.
        QCOMPARE(MYDATA->Scalar("SELECT STARTTIME FROM CardInfo WHERE CARDNO=?", {cardNo}).toDateTime(),
                 c.start);
        QCOMPARE(MYDATA->Scalar("SELECT ENDTIME FROM CardInfo WHERE CARDNO=?", {cardNo}).toDateTime(), c.end);
    }

    // A right taken away while the window is open (the operator's role changed): each key is
    // refused with its own text, nothing is written, and the card still opens its floor.
    void actionsRefusedWithoutTheCardRight_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("text");
        QTest::newRow("F5 issue") << int(Qt::Key_F5) << int(CardRight::Issue) << "您没有权限发行楼层卡！";
        QTest::newRow("F7 modify") << int(Qt::Key_F7) << int(CardRight::Modify) << "您没有权限修改楼层卡！";
        QTest::newRow("F8 erase") << int(Qt::Key_F8) << int(CardRight::Erase) << "您没有权限注销楼层卡！";
    }
    void actionsRefusedWithoutTheCardRight()
    {
        QFETCH(int, key);
        QFETCH(int, right);
        QFETCH(QString, text);
        Tf_managecard w(nullptr, CardType::Floor);
        w.show();
        w.holderEdit()->setText(QStringLiteral("李四"));
        tick(w.floorList(), QStringLiteral("二楼"));
        const uint32_t uid = issueFromWindow(w);
        QVERIFY(uid);
        // Read back as the window would receive it, so the modify and erase rows can open this
        // exact card.
        const ReadResult card = rig->readStaff(uid, CardType::Floor);
        if (key == Qt::Key_F5) {
            w.holderEdit()->setText(QStringLiteral("王五"));
            tick(w.floorList(), QStringLiteral("二楼"));
        } else {
            send(&w, Msg::OpenCardForm, CardType::Floor, 0, QVariant::fromValue(card));
            w.holderEdit()->setText(QStringLiteral("王五"));
        }
        const int rows = rig->scalar("SELECT COUNT(*) FROM CardInfo");
        // The right is removed only after the window is open, so the refusal must come from the
        // check at key time, not from button state at construction.
        CardRights[CardType::Floor] &= ~right;
        MsgBox::clearShown();
        QTest::keyClick(&w, Qt::Key(key)); // a question, if any, is answered No
        QVERIFY2(MsgBox::shownTexts().contains(text), qPrintable(MsgBox::shownTexts().join('|')));
        // Row count, status 1 and the original holder together show the refused action wrote
        // nothing, and the lock check below shows the card is unchanged.
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo"), rows);
        QCOMPARE(rig->scalar("SELECT STATUS FROM CardInfo WHERE CARDNO=?", {card.cardNo}), 1);
        QCOMPARE(MYDATA->Scalar("SELECT HOLDER FROM CardInfo WHERE CARDNO=?", {card.cardNo}).toString(),
                 QStringLiteral("李四"));
        LockModel office = rig->staffLock(203, 2, 1);
        QVERIFY(rig->present(office, uid, now.addDays(1)).open);
    }

    // With LOCKDESK_SCREENSHOTS=<folder>: the window with a floor card and with a department card.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        // Runs only when the environment variable names a folder; otherwise the test is skipped
        // and writes no files.
        if (folder.isEmpty())
            QSKIP("LOCKDESK_SCREENSHOTS not set");
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        // Adds floors 4 to 12 with two-digit codes, for example 4 becomes "04", so the floor list
        // fills the window.
        for (int f = 4; f <= 12; ++f)
            QVERIFY(MYDATA->ExecSql("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (?,?,?,?)",
                                    {f, QString("%1").arg(f, 2, 10, QChar('0')), QString("%1楼").arg(f), f}));
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO Department (ZONEID,CODE,NAME) VALUES (3,'003','工程部'),(4,'004','餐饮部'),"
            "(5,'005','保安部')"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO CommonDoorZone (CODE,NAME) VALUES ('01','员工通道')"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO LiftZone (CODE,NAME) VALUES ('01','员工电梯')"));
        Tf_managecard w(nullptr, CardType::Floor);
        w.resize(1280, 1024);
        w.holderEdit()->setText(QStringLiteral("李四"));
        w.idNoEdit()->setText(QStringLiteral("E0012"));
        tick(w.floorList(), QStringLiteral("二楼"));
        tick(w.floorList(), QStringLiteral("三楼"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(folder + QStringLiteral("/staff-card-window.png")));
        send(&w, Msg::StaffPageActivated, CardType::Department);
        w.departmentList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        w.departmentList()->topLevelItem(2)->setCheckState(0, Qt::Checked);
        // Sets the card count in the item's data role and mirrors it in column 2's text, so the
        // screenshot shows the same value collect() would read.
        w.departmentList()->topLevelItem(2)->setData(0, Qt::UserRole + 7, 3);
        w.departmentList()->topLevelItem(2)->setText(2, QStringLiteral("3"));
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(folder + QStringLiteral("/staff-card-window-department.png")));
    }
};

// QTEST_MAIN builds the application object the widget tests need. The moc include supplies this
// class's Q_OBJECT code.
QTEST_MAIN(TestStaffWindow)
#include "test_staffwindow.moc"
