/*
 * Drives the setting-card window Tf_syscard against a StaffRig database, using Qt Test. Before
 * each case, init builds a fresh rig, gives door 5 two doors and adds one lift. Each case then
 * makes a window, sends it WindowMessage events or key clicks, and checks its widgets, the
 * CardInfo rows and the cards on the reader. Issuing goes through issueFromWindow, which schedules
 * a zero-delay callback that finds the dialog opened by F5 and hands it a CardOperator with a
 * fixed queue of blank cards; the dialog finishes before keyClick returns. Clock is pinned in init
 * so date and time fields can be compared exactly, and MsgBox runs in test mode with its shown
 * texts cleared after each case.
 */
#include "StaffFixture.h"
#include "cards/staff/EraseTargetModel.h"
#include "cards/staff/Tf_syscard.h"
#include "common/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QTreeWidget>

// The setting-card window: panels and tabs per kind and parameter, the quantity rules, the
// lists kept across reloads, a read card shown, the erase card's search, and issuing from the
// window.
class TestSysCardWindow : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init and reset in cleanup, so no database state carries from one case to the
    // next.
    std::unique_ptr<StaffRig> rig;
    // The seconds are nonzero so the check on the clock option can show the time cut to 13:07.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 7, 30));

    // sendEvent delivers synchronously, so the window has handled the message before the next
    // check runs.
    static void send(QWidget* w, QEvent::Type type, qint64 wParam, qint64 lParam = 0,
                     const QVariant& payload = {})
    {
        WindowMessage m(type, wParam, lParam, payload);
        QCoreApplication::sendEvent(w, &m);
    }
    // Only top-level items are read, in list order; children are ignored.
    static QStringList ticked(const QTreeWidget* t)
    {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->checkState(0) == Qt::Checked)
                out << t->topLevelItem(i)->text(0);
        return out;
    }
    // Ticks every top-level item whose first column matches and never unticks others; a text not
    // in the list changes nothing.
    static void tick(QTreeWidget* t, const QString& first)
    {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->text(0) == first)
                t->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    // Runs an issue from the window, putting blank cards on the reader; the cards written.
    QList<uint32_t> issueFromWindow(Tf_syscard& w, int cards)
    {
        QList<uint32_t> uids;
        // The timer fires only once an event loop runs, which is the loop of the dialog that F5
        // opens; it then gives an operator to each visible dialog.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<QDialog*>(top); dlg && dlg->isVisible()) {
                    // Parented to the dialog; the queue holds one 0 entry per blank card to
                    // present, and endless is off.
                    auto* op = new CardOperator(rig->enc.get(), dlg);
                    op->endless = false;
                    op->queue = QList<uint32_t>(cards, 0);
                    // uids is captured by reference, which works because the dialog finishes
                    // inside keyClick, before this method returns; presented holds the uids of the
                    // cards written.
                    QObject::connect(dlg, &QDialog::finished, op, [op, &uids] {
                        uids = op->presented;
                        op->deleteLater();
                    });
                }
        });
        // If no dialog opens, uids stays empty and the callers' size checks fail.
        QTest::keyClick(&w, Qt::Key_F5);
        return uids;
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // In test mode the shown texts are recorded for shownTexts and lastText, and a question is
        // answered No.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        Clock::setNow(now);
        rig = std::make_unique<StaffRig>();
        QString error;
        QVERIFY2(rig->setUpStaff(&error), qPrintable(error));
        // Two doors on passage 05 give it two items in the passage list.
        QVERIFY(MYDATA->ExecSql("UPDATE CommonDoor SET DOORS=2 WHERE DOORID=5"));
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO Lift (LIFTID,CODE,NAME,LIFTTYPE,StartPort) VALUES (3,'L1','一号梯',0,32)"));
        // With ParkFlag at 0 the parking tab starts hidden.
        ParkFlag = 0;
    }
    void cleanup()
    {
        rig.reset();
        MsgBox::clearShown();
    }

    void panelsTabsAndQuantity()
    {
        Tf_syscard w;
        w.show();
        QCOMPARE(w.kind(), int(CardType::Parameter));
        QTabWidget* tabs = w.paramTabs();
        QVERIFY(tabs->isTabVisible(0) && tabs->isTabVisible(1) && tabs->isTabVisible(2));
        QVERIFY(!tabs->isTabVisible(3));                   // parking only with the parameter
        QCOMPARE(w.passageList()->topLevelItemCount(), 4); // passage 05 twice: one item per door
        QCOMPARE(w.liftList()->topLevelItem(0)->text(1), QString("一号梯"));
        // The lists of the parameter card issue one card per item: "连续发卡", fixed.
        QCOMPARE(w.quantity()->currentData().toInt(), 0);
        QVERIFY(!w.quantity()->isEnabled());
        // Both flags are re-read on ParametersSaved: the parking tab appears and tab 1 disappears.
        ParkFlag = 1;
        DoorFlag = 0;
        send(&w, Msg::DataChanged, Msg::ParametersSaved);
        QVERIFY(tabs->isTabVisible(3) && !tabs->isTabVisible(1));
        tabs->setCurrentIndex(3);
        // Unlike the list tabs, the parking tab takes a quantity: data 1, not the fixed 0.
        QCOMPARE(w.quantity()->currentData().toInt(), 1);

        // Clock option: today, now to the minute.
        w.clockBox()->setChecked(true);
        QCOMPARE(w.clockDate()->date(), now.date());
        QCOMPARE(w.clockTime()->time(), QTime(13, 7));

        // Each pair is a kind and whether its quantity box is enabled; the system and
        // remote-control cards keep it fixed.
        const QList<QPair<int, bool>> kinds{{CardType::System, false},  {CardType::RemoteControl, false},
                                            {CardType::Clock, true},    {CardType::Meeting, true},
                                            {CardType::Stop, true},     {CardType::Data, true},
                                            {CardType::Reference, true}};
        for (const auto& [kind, enabled] : kinds) {
            send(&w, Msg::SysCardPageActivated, kind);
            QCOMPARE(w.kind(), kind);
            QVERIFY(w.kindPanel()->isVisible());
            QCOMPARE(w.quantity()->isEnabled(), enabled);
        }
        // The erase card opens on its single tab (fixed "连续发卡"); the type tab takes a quantity.
        send(&w, Msg::SysCardPageActivated, CardType::Erase);
        QCOMPARE(w.eraseTabs()->currentIndex(), 0);
        QCOMPARE(w.quantity()->currentData().toInt(), 0);
        w.eraseTabs()->setCurrentIndex(1);
        QVERIFY(w.quantity()->isEnabled());
        QCOMPARE(w.quantity()->currentData().toInt(), 1);
        // The clock card follows the system time unless told otherwise.
        send(&w, Msg::SysCardPageActivated, CardType::Clock);
        QVERIFY(!w.cardClockDate()->isEnabled());
        w.systemTimeBox()->setChecked(false);
        QVERIFY(w.cardClockDate()->isEnabled());
        // A backup card is not made here.
        send(&w, Msg::SysCardPageActivated, CardType::Backup);
        // The window stays on the previous kind, Clock.
        QVERIFY(w.kind() != CardType::Backup);
    }

    void lockTicksSurviveReloadsAndFilters()
    {
        // The window is never shown, yet its lists are filled and filtered.
        Tf_syscard w;
        tick(w.lockList(), "0101");
        tick(w.lockList(), "0301");
        w.floorChoice()->setCurrentText("三楼");
        w.floorFilter()->setChecked(true);
        // Only the two floor-3 rooms stay listed; the tick on 0101 is hidden, not lost.
        QCOMPARE(w.lockList()->topLevelItemCount(), 2);
        QCOMPARE(ticked(w.lockList()), QStringList{"0301"});
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO Room (LOCKID,LOCKNO,LOCKNAME,PARENT,FLOOR) VALUES (303,'0303','x',0,3)"));
        // Room 0303 is on floor 3, so the reload lists three items and the tick on 0301 survives.
        send(&w, Msg::DataChanged, Msg::RoomsChanged);
        QCOMPARE(w.lockList()->topLevelItemCount(), 3);
        QCOMPARE(ticked(w.lockList()), QStringList{"0301"});
        w.floorFilter()->setChecked(false);
        // Removing the filter brings back the tick on 0101, which was kept through both the filter
        // and the reload.
        QCOMPARE(ticked(w.lockList()), (QStringList{"0101", "0301"}));
        // A floor that is gone: the choice falls back to the first.
        QVERIFY(MYDATA->ExecSql("DELETE FROM Floor WHERE FLOORID=3"));
        send(&w, Msg::DataChanged, Msg::FloorsChanged);
        QCOMPARE(w.floorChoice()->currentText(), QString("一楼"));
    }

    void issueThreeLocksThenShowOne()
    {
        Tf_syscard w;
        w.show();
        w.holderEdit()->setText("王工");
        for (const char* lock : {"0101", "0102", "0301"})
            tick(w.lockList(), lock);
        // Three ticked locks issue three cards, one per item.
        const QList<uint32_t> uids = issueFromWindow(w, 3);
        QCOMPARE(uids.size(), 3);
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDTYPE=3 AND STATUS=1"), 3);
        QVERIFY(ticked(w.lockList()).isEmpty()); // the active list is unticked after an issue
        QVERIFY(w.holderEdit()->text().isEmpty());

        // The third card read: the list shows its lock only, ticked; modify is offered.
        ReadResult r = rig->readStaff(uids[2], CardType::Parameter);
        // The read result rides in the payload; the window narrows the list to the card's own
        // lock.
        send(&w, Msg::OpenCardForm, CardType::Parameter, 0, QVariant::fromValue(r));
        QCOMPARE(w.lockList()->topLevelItemCount(), 1);
        QCOMPARE(ticked(w.lockList()), QStringList{"0301"});
        QCOMPARE(w.holderEdit()->text(), QString("王工"));
        QVERIFY(w.modifyButton()->isEnabled() && w.eraseButton()->isEnabled());
        // Another kind and back: the whole list again.
        send(&w, Msg::SysCardPageActivated, CardType::Stop);
        send(&w, Msg::SysCardPageActivated, CardType::Parameter);
        // Changing kind and coming back restores the full list rather than the one-lock view.
        QVERIFY(w.lockList()->topLevelItemCount() > 5);
    }

    // A right taken away while the window is open (the operator's role changed): each key is
    // refused with its own text, nothing is written, and the card still works.
    void actionsRefusedWithoutTheCardRight_data()
    {
        // Each row gives the key pressed, the right bit removed and the refusal text expected.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("text");
        QTest::newRow("F5 issue") << int(Qt::Key_F5) << int(CardRight::Issue) << "您没有权限发行参数卡！";
        QTest::newRow("F7 modify") << int(Qt::Key_F7) << int(CardRight::Modify) << "您没有权限修改参数卡！";
        QTest::newRow("F8 erase") << int(Qt::Key_F8) << int(CardRight::Erase) << "您没有权限注销参数卡！";
    }
    void actionsRefusedWithoutTheCardRight()
    {
        QFETCH(int, key);
        QFETCH(int, right);
        QFETCH(QString, text);
        Tf_syscard w;
        w.show();
        w.holderEdit()->setText("王工");
        tick(w.lockList(), "0101");
        // One card with holder 王工 is issued while the right is still held.
        const QList<uint32_t> uids = issueFromWindow(w, 1);
        QCOMPARE(uids.size(), 1);
        const ReadResult card = rig->readStaff(uids[0], CardType::Parameter);
        // F5 gets a new holder and lock to issue; F7 and F8 first open the issued card so there is
        // something to modify or erase.
        if (key == Qt::Key_F5) {
            w.holderEdit()->setText("李工");
            tick(w.lockList(), "0102");
        } else {
            send(&w, Msg::OpenCardForm, CardType::Parameter, 0, QVariant::fromValue(card));
            w.holderEdit()->setText("李工");
        }
        const int rows = rig->scalar("SELECT COUNT(*) FROM CardInfo");
        // The bit is cleared from the global rights after the window is built, so the check must
        // happen when the key is pressed.
        CardRights[CardType::Parameter] &= ~right;
        MsgBox::clearShown();
        QTest::keyClick(&w, Qt::Key(key)); // a question, if any, is answered No
        QVERIFY2(MsgBox::shownTexts().contains(text), qPrintable(MsgBox::shownTexts().join('|')));
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo"), rows);
        // The card's row keeps status 1 and its original holder, and the physical card still reads
        // with the same number.
        QCOMPARE(rig->scalar("SELECT STATUS FROM CardInfo WHERE CARDNO=?", {card.cardNo}), 1);
        QCOMPARE(MYDATA->Scalar("SELECT HOLDER FROM CardInfo WHERE CARDNO=?", {card.cardNo}).toString(),
                 QString("王工"));
        QCOMPARE(rig->readStaff(uids[0], CardType::Parameter).cardNo, card.cardNo); // the card unchanged
    }

    // 退卡 takes valid cards only: a lost or damaged card's row never turns valid again.
    void cancelOnlyForValidCards_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("valid") << int(CardStatus::Valid) << true;
        QTest::newRow("lost") << int(CardStatus::Lost) << false;
        QTest::newRow("damaged") << int(CardStatus::Damaged) << false;
    }
    void cancelOnlyForValidCards()
    {
        QFETCH(int, status);
        QFETCH(bool, cancel);
        // Card 77's row is inserted directly with the row's status.
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER) VALUES (77,3,?,'x')",
                                {status}));
        Tf_syscard w;
        // A hand-built read result stands for the card; no reader is involved.
        ReadResult r;
        r.cardType = CardType::Parameter;
        r.cardNo = 77;
        send(&w, Msg::OpenCardForm, CardType::Parameter, 0, QVariant::fromValue(r));
        QCOMPARE(w.eraseButton()->isEnabled(), cancel);
        MsgBox::clearShown();
        // For a valid card F8 asks a question, which is answered No, so in all three rows the
        // status stays as inserted.
        QTest::keyClick(&w, Qt::Key_F8);
        if (!cancel)
            QVERIFY(MsgBox::shownTexts().isEmpty());
        QCOMPARE(rig->status(77), status);
    }

    void readCardsShowTheirChoices()
    {
        Tf_syscard w;
        // A clock card for another moment, an erase card for one master card, a remote card.
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,HOLDER) VALUES (640,4,1,1,'张总')"));
        SettingInput clock;
        clock.kind = CardType::Clock;
        clock.holder = "a";
        clock.systemTime = false;
        clock.clockTime = QDateTime(QDate(2026, 6, 2), QTime(7, 8, 9));
        SettingInput erase;
        erase.kind = CardType::Erase;
        erase.holder = "b";
        erase.targets << 640;
        SettingInput remote;
        remote.kind = CardType::RemoteControl;
        remote.holder = "c";
        remote.remoteNo = 5;
        remote.remoteOp = RemoteOp::Cancel;
        QList<uint32_t> uids;
        for (const SettingInput& in : {clock, erase, remote}) {
            // Each input is built into a one-card job; the configurer stops the operator after one
            // blank card, and runJob must report 1.
            DeviceJob job = BuildSettingRecords(in).job(1);
            QCOMPARE(rig->runJob(job,
                                 [](CardOperator& o) {
                                     o.endless = false;
                                     o.queue = {0};
                                 }),
                     1);
            // value(0) yields 0 if nothing was presented, and the read that follows then fails its
            // checks.
            uids << rig->lastOperator->presented.value(0);
        }
        send(&w, Msg::OpenCardForm, CardType::Clock, 0,
             QVariant::fromValue(rig->readStaff(uids[0], CardType::Clock)));
        QCOMPARE(w.kind(), int(CardType::Clock));
        QVERIFY(!w.systemTimeBox()->isChecked());
        // Date and time fields together must give back the exact moment written, seconds included.
        QCOMPARE(QDateTime(w.cardClockDate()->date(), w.cardClockTime()->time()), clock.clockTime);
        send(&w, Msg::OpenCardForm, CardType::Erase, 0,
             QVariant::fromValue(rig->readStaff(uids[1], CardType::Erase)));
        QCOMPARE(w.eraseModel()->rowCount(), 1);
        QCOMPARE(w.eraseModel()->ticked(), QList<int>{640});
        QCOMPARE(w.eraseModel()->index(0, 0).data().toString(), QString("张总"));
        send(&w, Msg::OpenCardForm, CardType::RemoteControl, 0,
             QVariant::fromValue(rig->readStaff(uids[2], CardType::RemoteControl)));
        // The remote number and operation are restored as combo indexes.
        QCOMPARE(w.remoteNumber()->currentIndex(), 5);
        QCOMPARE(w.remoteOperation()->currentIndex(), int(RemoteOp::Cancel));
        // Passes when modify is disabled or the kind shown is the remote-control card.
        QVERIFY(!w.modifyButton()->isEnabled() || w.kind() == CardType::RemoteControl);
    }

    void eraseSearchAndSingleLimit()
    {
        // Three cards of types 9, 7 and 4; only two of them are expected in the default search.
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER) VALUES "
                                "(650,9,1,'甲'),(651,7,1,'乙'),(652,4,1,'丙')"));
        Tf_syscard w;
        send(&w, Msg::SysCardPageActivated, CardType::Erase);
        // The default search type takes no zone, so the zone field is disabled.
        QVERIFY(!w.searchZone()->isEnabled()); // "所有开门卡"
        w.searchButton()->click();
        QCOMPARE(w.eraseModel()->rowCount(), 2);                                 // no maintenance card
        // Column 3 holds the card number.
        QCOMPARE(w.eraseModel()->index(1, 3).data().toString(), QString("652")); // a master card's number
        w.searchType()->setCurrentIndex(w.searchType()->findData(CardType::Guest));
        QVERIFY(w.searchZone()->isEnabled());
        // Text with a quote and SQL words is matched as plain text, so no guest card is found.
        w.searchZone()->setText("0101' OR 1=1 --");
        w.searchButton()->click();
        QCOMPARE(w.eraseModel()->rowCount(), 0);
        // 65 targets are refused before anything is written.
        for (int i = 0; i < 65; ++i)
            QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER) VALUES (?,4,1,'x')",
                                    {700 + i}));
        w.searchType()->setCurrentIndex(w.searchType()->findData(CardType::Master));
        w.searchButton()->click();
        // A predicate returning true ticks every row.
        w.eraseModel()->setTicks([](bool) { return true; });
        QCOMPARE(w.eraseModel()->ticked().size(), 66);
        const int cards = rig->scalar("SELECT COUNT(*) FROM CardInfo");
        QTest::keyClick(&w, Qt::Key_F5);
        // The refusal comes before any write, so the CardInfo count is unchanged.
        QCOMPARE(MsgBox::lastText(), QString("选择的参数太多！"));
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo"), cards);
    }

    // The pictures of the documentation: LOCKDESK_SCREENSHOTS=<folder>.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        // Runs only when the folder is set; otherwise the case is skipped.
        if (folder.isEmpty())
            QSKIP("LOCKDESK_SCREENSHOTS not set");
        // A CJK font so the Chinese labels render in the images.
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER,ZONEID) VALUES "
            "(1201,9,1,'张三',0),(1202,9,1,'李四',0),(1203,4,1,'王总',0),(1204,8,1,'赵六',0)"));
        QVERIFY(
            MYDATA->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (1201,101),(1202,301),(1204,203)"));
        Tf_syscard w;
        w.resize(1280, 900);
        w.holderEdit()->setText(QStringLiteral("王工"));
        w.idNoEdit()->setText(QStringLiteral("E0031"));
        w.clockBox()->setChecked(true);
        for (const char* lock : {"0101", "0102", "0301"})
            tick(w.lockList(), lock);
        w.show();
        // The grab waits until the window is exposed, so the image is not blank.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(folder + QStringLiteral("/syscard-window-parameter.png")));
        send(&w, Msg::SysCardPageActivated, CardType::Erase);
        w.search();
        w.eraseModel()->setData(w.eraseModel()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // Lets the tick repaint before the second grab.
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(folder + QStringLiteral("/syscard-window-erase.png")));
    }
};

// QTEST_MAIN gives a full QApplication, which the widgets and dialogs need.
QTEST_MAIN(TestSysCardWindow)
#include "test_syscardwindow.moc"
