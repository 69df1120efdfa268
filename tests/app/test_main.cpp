/*
 * Drives the main window TF_MAIN against a fresh test database, with every registered window kind
 * replaced: working windows become FakeChild widgets that log the window messages they receive and
 * return preset answers, and dialogs become QDialogs that reject themselves on the next event-loop
 * pass. init() rebuilds the database, parameters, clock, auto-erase schedule, window registry and
 * an admin session before each test, and makeMain() builds and shows the window, normally closing
 * the room status it opens at start. Tests trigger menu commands or send and post messages, pump
 * the event loop so posted relays run, then inspect which children exist, what they received and
 * which commands are enabled or visible.
 */
#include "TestDb.h"
#include "app/AppSession.h"
#include "app/Dispatch.h"
#include "app/Language.h"
#include "app/Startup.h"
#include "app/TF_MAIN.h"
#include "cards/guest/GuestIssue.h"
#include "common/Clock.h"
#include "common/Datagram.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Housekeeping.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QUdpSocket>
#include <memory>

// A working window standing in for the real ones: records the messages it gets and
// answers the close query as told.
class FakeChild : public QWidget
{
public:
    explicit FakeChild(WindowKind kind) : kind(kind)
    {
        setWindowTitle(QStringLiteral("kind %1").arg(int(kind)));
    }
    WindowKind kind;
    // closeAnswer becomes the result of a QueryCloseChild message and openAnswer the result of
    // every other message in the range except DataChanged.
    int closeAnswer = 1;
    int openAnswer = 7;
    bool refuseClose = false;          // its own close handler says no
    QList<QPair<int, qint64>> changes; // relayed WM_DATA_CHANGED
    QList<int> messages;               // every other window message, by number
    // wParams grows together with messages, one entry per message in order, while payload keeps
    // only the latest message's payload.
    QList<qint64> wParams;
    QVariant payload;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // Ignoring the close event keeps the widget open; this is separate from closeAnswer, which
        // only answers the main window's query message.
        if (refuseClose)
            e->ignore();
    }
    bool event(QEvent* e) override
    {
        const int t = int(e->type());
        // Only event types 0x8100 to 0x8900 inclusive are handled as window messages; every other
        // event, ordinary Qt events included, takes the normal QWidget path.
        if (t < 0x8100 || t > 0x8900)
            return QWidget::event(e);
        // The cast relies on every event in that range being a WindowMessage.
        auto* m = static_cast<WindowMessage*>(e);
        if (e->type() == Msg::DataChanged) {
            changes << qMakePair(int(m->wParam), m->lParam);
        } else {
            messages << t;
            wParams << m->wParam;
            payload = m->payload;
            if (e->type() == Msg::QueryCloseChild)
                m->result = closeAnswer;
            else
                m->result = openAnswer;
        }
        // Every message in the range is reported as handled, whatever its type.
        return true;
    }
};

class TestMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void propertyRegistersOpen();
    void rights_data();
    void rights();
    void cardRights();
    void featureMenus();
    void missingWindowStaysDisabled();
    void openingTwiceReactivates();
    void reactivationSendsPageMessages();
    void closeAllStopsAtRefusingChild();
    void tabCloseAsksTheChild();
    void exitClosesTheTab_data();
    void exitClosesTheTab();
    void windowLayoutIsRemembered();
    void relays_data();
    void relays();
    void stationDatagrams();
    void openCardForm_data();
    void openCardForm();
    void openRecordForm();
    void issueRequests();
    void autoErase();
    void autoEraseTimerPostsErasedCards();
    void logOff();
    void background();
    void roomTypeGroup();
    void languageSwitchAndBack();
    void screenCheckCountsPhysicalPixels_data();
    void screenCheckCountsPhysicalPixels();

private:
    void setRole(int role, const QString& parameter, bool withRow = true);
    void makeMain();
    FakeChild* child(WindowKind kind) const;
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TF_MAIN> m_main;
    // Counts the factory calls per kind, so a test can tell a new window from a reactivated one.
    QMap<WindowKind, int> m_created;
    // When true, makeMain leaves the windows opened at start instead of closing them all.
    bool m_keepStartWindows = false;
};

namespace {
// Kinds registered as FakeChild working windows in init(); child() casts its result to FakeChild,
// so it fits only these kinds.
const QList<WindowKind> kChildKinds = {
    WindowKind::Floors,         WindowKind::Zones,           WindowKind::RoomTypes,
    WindowKind::Departments,    WindowKind::Rooms,           WindowKind::Offices,
    WindowKind::MeetingRooms,   WindowKind::LockHierarchy,   WindowKind::Passages,
    WindowKind::PassageZones,   WindowKind::Lifts,           WindowKind::LiftControllers,
    WindowKind::LiftZones,      WindowKind::InterfaceRooms,  WindowKind::RoomStatus,
    WindowKind::Bookings,       WindowKind::BookingArrivals, WindowKind::BookingQuery,
    WindowKind::SysCards,       WindowKind::StaffCards,      WindowKind::GuestCards,
    WindowKind::GroupCards,     WindowKind::BackupCards,     WindowKind::CardLoss,
    WindowKind::CardQuery,      WindowKind::LoginLog,        WindowKind::LockQuery,
    WindowKind::OpenRecords,    WindowKind::RecordQuery,     WindowKind::CardRecords,
    WindowKind::BreakfastQuery, WindowKind::BreakfastStats,  WindowKind::Pda,
    WindowKind::DbMaintenance,  WindowKind::Shifts,          WindowKind::PassageQuery};
// Kinds registered as self-rejecting dialogs; each trigger of their command builds a new one, as
// openingTwiceReactivates counts.
const QList<WindowKind> kDialogKinds = {WindowKind::SysParams,      WindowKind::FuncParams,
                                        WindowKind::CardParams,     WindowKind::Roles,
                                        WindowKind::Users,          WindowKind::ChangePassword,
                                        WindowKind::ReadCard,       WindowKind::ReadCardContinue,
                                        WindowKind::ReadCardChange, WindowKind::DataCard};
} // namespace

void TestMain::initTestCase()
{
    InitTestSupport();
    // Test mode lets the tests script answers with setNextAnswer and read the shown text with
    // lastText.
    MsgBox::setTestMode(true);
    SetTranslationFolder(QStringLiteral(LD_QM_DIR));
}

void TestMain::init()
{
    m_db = std::make_unique<TestDb>();
    // A database that fails to open fails the test here, with its error as the message, before the
    // test body runs.
    QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    QVERIFY(LoadParameters());
    MsgBox::clearShown();
    Clock::reset();
    ResetAutoEraseSchedule();
    // Kind 1 is the embedded database, under which no station datagrams go out (see
    // stationDatagrams); cleanup sets it back after tests that change it.
    LocalSettings::SetDatabaseKind(1);
    m_created.clear();
    m_keepStartWindows = false;
    // Every test starts with these kinds registered again, after tests that unregister a kind or
    // register the program's own windows.
    for (WindowKind k : kChildKinds)
        RegisterWindow(k, [this, k](QWidget*) {
            ++m_created[k];
            return new FakeChild(k);
        });
    for (WindowKind k : kDialogKinds)
        RegisterWindow(k, [this, k](QWidget* p) {
            ++m_created[k];
            auto* d = new QDialog(p);
            // The zero-delay timer rejects the dialog as soon as the event loop runs, so a dialog
            // command returns without anyone answering it.
            QTimer::singleShot(0, d, &QDialog::reject);
            return d;
        });
    AppSession& s = CurrentSession();
    // The session is global; assigning a default AppSession clears what a previous test set, such
    // as endLoginRecord or userFlag, before the admin values go in.
    s = AppSession();
    s.userName = QStringLiteral("Admin");
    s.fullName = QStringLiteral("系统管理员");
    s.role = 2;
}

void TestMain::cleanup()
{
    // The window is destroyed before the database it uses.
    m_main.reset();
    m_db.reset();
    Clock::reset();
    LocalSettings::SetDatabaseKind(1);
}

void TestMain::makeMain()
{
    m_main = std::make_unique<TF_MAIN>();
    // A restart hook that only reports success; logOff replaces it with one that counts calls.
    m_main->setRestartHook([] { return true; });
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // The start opens the room status; most cases begin with an empty area.
    if (!m_keepStartWindows)
        QVERIFY(m_main->CloseAllChildren());
}

// Lets posted messages and the relays they cause run.
static void pump()
{
    // Several passes, since handling one posted message can post further relays that a single
    // processEvents call may not reach.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

FakeChild* TestMain::child(WindowKind kind) const
{
    return static_cast<FakeChild*>(m_main->children().find(kind));
}

void TestMain::setRole(int role, const QString& parameter, bool withRow)
{
    // Deleting first leaves exactly one row for the role, or none when withRow is false, so its
    // rights come only from parameter.
    QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM USERPRIV WHERE PRIV=?"), {role}));
    if (withRow)
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO USERPRIV (PRIV,PARAMETER) VALUES (?,?)"),
                                {role, parameter}));
    // Only the session role changes here; each caller runs this before makeMain so the window
    // built next sees the new rights.
    CurrentSession().role = role;
}

void TestMain::rights_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("parameter"); // "-" = the role has no USERPRIV row
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    // none is 255 zeros, a parameter with no right set; a single right n is switched on at
    // zero-based index n - 1, so only35[34] is right 35.
    const QString none(255, QLatin1Char('0'));
    QString only35 = none;
    only35[34] = QLatin1Char('1');
    // A parameter shorter than the full string gives only the rights it covers: floors and about
    // are enabled, rooms, guest cards and users are not.
    QTest::newRow("short parameter") << 1 << QStringLiteral("11111")
                                     << QStringList{"N_FLOOR", "T_FLOOR", "N_ABOUT"}
                                     << QStringList{"N_ROOM", "T_ROOM", "N_GUESTCARD", "N_USERS"};
    // Role 2 with an all-zero parameter still gets every command, tool buttons included.
    QTest::newRow("role 2 has everything")
        << 2 << none
        << QStringList{"N_GUESTCARD", "N_USERS", "N_ROLES", "N_PDA", "T_READCARD", "T_CONTINUE", "N_SYSPARA"}
        << QStringList{};
    // A role with no row keeps only commands not tied to a right, such as about, background,
    // log-off, exit and password.
    QTest::newRow("role without row")
        << 5 << QStringLiteral("-")
        << QStringList{"N_ABOUT", "N_BACKGROUND", "N_LOGOFF", "T_EXIT", "N_CONTINUE", "N_PASSWORD"}
        << QStringList{"N_FLOOR", "N_GUESTCARD", "T_GUESTCARD", "T_READCARD", "N_READRECORD", "T_READRECORD"};
    // Role 2 needs its row too: without one it loses its rights like any other role.
    QTest::newRow("role 2 without row") << 2 << QStringLiteral("-") << QStringList{"N_ABOUT"}
                                        << QStringList{"N_FLOOR", "N_GUESTCARD", "N_USERS"};
    QString only2 = none;
    only2[1] = QLatin1Char('1');
    // Right 2 covers zones and shifts but not meeting rooms, offices or departments, while right 7
    // in the next row covers offices and meeting rooms.
    QTest::newRow("right 2: zones and shifts, not meeting rooms")
        << 1 << only2 << QStringList{"N_ZONE", "N_SHIFT"}
        << QStringList{"N_MEETING", "N_OFFICE", "N_DEPARTMENT"};
    QString only7 = none;
    only7[6] = QLatin1Char('1');
    QTest::newRow("right 7: offices and meeting rooms")
        << 1 << only7 << QStringList{"N_OFFICE", "N_MEETING"} << QStringList{"N_ZONE", "N_SHIFT"};
    // Right 35 enables the read-card menu item and the system and staff card tool buttons while
    // the same-named menu items and the read-card tool button stay off: N_ menu items and T_ tool
    // buttons carry separate rights.
    QTest::newRow("tool buttons have their own tags")
        << 0 << only35 << QStringList{"N_READCARD", "T_SYSCARD", "T_STAFFCARD"}
        << QStringList{"N_SYSCARD", "N_STAFFCARD", "T_READCARD", "N_OPENRECORD"};
}

void TestMain::rights()
{
    QFETCH(int, role);
    QFETCH(QString, parameter);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    setRole(role, parameter, parameter != QLatin1String("-"));
    makeMain();
    for (const QString& name : enabled) {
        // Existence is checked first, so a missing command fails with its name instead of crashing
        // on isEnabled.
        QVERIFY2(m_main->command(name), qPrintable(name));
        QVERIFY2(m_main->command(name)->isEnabled(), qPrintable(name + " should be enabled"));
    }
    for (const QString& name : disabled)
        QVERIFY2(!m_main->command(name)->isEnabled(), qPrintable(name + " should be disabled"));
}

void TestMain::cardRights()
{
    QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM UserAccessCard WHERE USERNAME='clerk'")));
    // Two card rights for clerk, type 9 with mark 15 and type 4 with mark 8; below, a request
    // passes only when every right it asks for is granted.
    QVERIFY(MYDATA->ExecSql(QStringLiteral(
        "INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES ('clerk',9,15),('clerk',4,8)")));
    CurrentSession().userName = QStringLiteral("Clerk"); // names compare without case
    // The user flag alone disables the change-password command, whatever the role allows.
    CurrentSession().userFlag = UserFlagCannotChangePassword;
    makeMain();
    QVERIFY(HasCardRight(9, CardRight::Issue | CardRight::Erase));
    QVERIFY(HasCardRight(4, CardRight::Read));
    QVERIFY(!HasCardRight(4, CardRight::Read | CardRight::Modify));
    // A card type with no row is refused, and type 99 even for an empty request, so a missing row
    // refuses everything.
    QVERIFY(!HasCardRight(1, CardRight::Read));
    QVERIFY(!HasCardRight(99, 0));
    QVERIFY(!m_main->command(QStringLiteral("N_PASSWORD"))->isEnabled());
}

void TestMain::featureMenus()
{
    // With DoorFlag and LiftFlag at 0 the lift, door and breakfast commands are hidden, while the
    // registers below stay visible.
    DoorFlag = 0;
    LiftFlag = 0;
    makeMain();
    for (const char* n :
         {"N_LIFT", "N_LIFTCTRL", "N_LIFTZONE", "N_DOOR", "N_DOORZONE", "N_BREAKFAST", "N_BREAKFASTSTAT"})
        QVERIFY2(!m_main->command(QLatin1String(n))->isVisible(), n);
    // Every register is reachable: zones, departments, shifts and meeting rooms are shown.
    for (const char* n : {"N_ZONE", "N_DEPARTMENT", "N_SHIFT", "N_MEETING"})
        QVERIFY2(m_main->command(QLatin1String(n))->isVisible(), n);
    QVERIFY(m_main->command(QStringLiteral("N_CARDPARA"))->isVisible());
    // Saving the parameters re-applies the feature menus.
    LiftFlag = 1;
    DoorFlag = 1;
    // The flags are applied again when this posted message is handled, hence the pump before
    // checking.
    PostDataChanged(Msg::ParametersSaved);
    pump();
    for (const char* n : {"N_LIFT", "N_LIFTCTRL", "N_LIFTZONE", "N_DOOR", "N_DOORZONE"}) {
        QVERIFY2(m_main->command(QLatin1String(n))->isVisible(), n);
        QVERIFY2(m_main->command(QLatin1String(n))->isEnabled(), n);
    }
}

void TestMain::propertyRegistersOpen()
{
    // The program's own register windows behind their commands.
    RegisterProgramWindows();
    DoorFlag = 1;
    LiftFlag = 1;
    makeMain();
    const QList<QPair<const char*, const char*>> commands{
        {"N_ZONE", "Tf_zone"},         {"N_SHIFT", "Tf_shift"},        {"N_DEPARTMENT", "Tf_department"},
        {"N_OFFICE", "Tf_office"},     {"N_MEETING", "Tf_meeting"},    {"N_DOOR", "Tf_door"},
        {"N_DOORZONE", "Tf_doorzone"}, {"N_LIFT", "Tf_lift"},          {"N_LIFTCTRL", "Tf_liftpara"},
        {"N_LIFTZONE", "Tf_liftzone"}, {"N_PMSNO", "Tf_interfaceroom"}};
    for (const auto& c : commands) {
        // Each command must exist and be enabled with both flags on, and triggering it must make
        // active a subwindow whose form has the expected objectName.
        QAction* a = m_main->command(QLatin1String(c.first));
        QVERIFY2(a && a->isEnabled(), c.first);
        a->trigger();
        QMdiSubWindow* sub = m_main->mdiArea()->activeSubWindow();
        QVERIFY2(sub && TF_MAIN::childOf(sub)->objectName() == QLatin1String(c.second), c.first);
    }
    QVERIFY(m_main->CloseAllChildren());
}

void TestMain::missingWindowStaysDisabled()
{
    UnregisterWindow(WindowKind::Pda);
    makeMain();
    // With no factory for the kind its command is disabled, and QAction::trigger on a disabled
    // action does nothing, so nothing opens.
    QVERIFY(!m_main->command(QStringLiteral("N_PDA"))->isEnabled());
    m_main->command(QStringLiteral("N_PDA"))->trigger();
    QCOMPARE(m_main->children().count(), 0);
}

void TestMain::openingTwiceReactivates()
{
    makeMain();
    m_main->command(QStringLiteral("N_GUESTCARD"))->trigger();
    m_main->command(QStringLiteral("N_ROOM"))->trigger();
    QCOMPARE(TF_MAIN::childOf(m_main->mdiArea()->activeSubWindow()), child(WindowKind::Rooms));
    // The tool-button command for a kind already open reactivates it: one creation, still two
    // subwindows, and guest cards active again.
    m_main->command(QStringLiteral("T_GUESTCARD"))->trigger();
    QCOMPARE(m_created.value(WindowKind::GuestCards), 1);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    QCOMPARE(TF_MAIN::childOf(m_main->mdiArea()->activeSubWindow()), child(WindowKind::GuestCards));
    // A dialog command runs its dialog each time.
    m_main->command(QStringLiteral("N_SYSPARA"))->trigger();
    m_main->command(QStringLiteral("N_SYSPARA"))->trigger();
    QCOMPARE(m_created.value(WindowKind::SysParams), 2);
}

void TestMain::reactivationSendsPageMessages()
{
    makeMain();
    m_main->command(QStringLiteral("N_SYSCARD"))->trigger();
    // A fresh window gets no message; once a type 1 card exists, triggering again moves the choice
    // to 3 and sends the open window one message carrying 3 as wParam.
    QCOMPARE(m_main->groupChoice(WindowKind::SysCards), 1); // no valid system card yet
    FakeChild* sys = child(WindowKind::SysCards);
    QVERIFY(sys);
    QVERIFY(sys->messages.isEmpty());
    QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS) VALUES (1,1,1)")));
    m_main->command(QStringLiteral("T_SYSCARD"))->trigger();
    QCOMPARE(m_main->groupChoice(WindowKind::SysCards), 3);
    QCOMPARE(sys->messages, QList<int>{0x8803});
    QCOMPARE(sys->wParams, QList<qint64>{3});
    auto* list = m_main->findChild<QListWidget*>(QStringLiteral("LB_SYSCARD"));
    QCOMPARE(list->currentRow(), 1); // parameter card is the second item
    QCOMPARE(list->item(list->count() - 2)->data(Qt::UserRole).toInt(), 2); // 遥控卡, then 引用卡
    QCOMPARE(list->item(list->count() - 1)->data(Qt::UserRole).toInt(), 16);

    m_main->command(QStringLiteral("N_STAFFCARD"))->trigger();
    // Only the second trigger, on the already open window, sends a message; the first creates it
    // silently.
    m_main->command(QStringLiteral("N_STAFFCARD"))->trigger();
    QCOMPARE(child(WindowKind::StaffCards)->messages, QList<int>{0x8802});
    // The menu opens the first kind with something to list: floors (none yet, so their note).
    QCOMPARE(m_main->groupChoice(WindowKind::StaffCards), 5);
    QCOMPARE(m_main->findChild<QListWidget*>(QStringLiteral("LB_STAFFCARD"))->currentRow(), 1);
}

void TestMain::closeAllStopsAtRefusingChild()
{
    makeMain();
    for (const char* n : {"N_FLOOR", "N_ROOM", "N_GUESTCARD"})
        m_main->command(QLatin1String(n))->trigger();
    FakeChild* rooms = child(WindowKind::Rooms);
    rooms->closeAnswer = 0;
    // Activating rooms makes it the first window asked, so the refusal comes before anything is
    // closed.
    for (QMdiSubWindow* sub : m_main->mdiArea()->subWindowList())
        if (TF_MAIN::childOf(sub) == rooms)
            m_main->mdiArea()->setActiveSubWindow(sub);
    QVERIFY(!m_main->CloseAllChildren());
    QCOMPARE(m_main->children().count(), 3); // the refusing window was asked first: nothing closed
    QCOMPARE(rooms->messages, QList<int>{0x8100});
    // Exit is cancelled as well.
    m_main->ExitProgram();
    QVERIFY(m_main->isVisible());
    rooms->closeAnswer = 1;
    QVERIFY(m_main->CloseAllChildren());
    QCOMPARE(m_main->children().count(), 0);
    // Success removes both the children records and the MDI subwindows.
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
}

void TestMain::tabCloseAsksTheChild()
{
    makeMain();
    m_main->command(QStringLiteral("N_FLOOR"))->trigger();
    FakeChild* floors = child(WindowKind::Floors);
    floors->closeAnswer = 0;
    // Closing the subwindow directly still asks the child; deferred deletions are flushed so a
    // closed tab would already be gone from the count.
    m_main->mdiArea()->closeActiveSubWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_main->children().count(), 1);
    floors->closeAnswer = 1;
    m_main->mdiArea()->closeActiveSubWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_main->children().count(), 0);
    m_main->command(QStringLiteral("N_FLOOR"))->trigger(); // opens again after closing
    QCOMPARE(m_created.value(WindowKind::Floors), 2);
    // A window that closes itself ("退出") takes its tab along.
    child(WindowKind::Floors)->close();
    // Repeated flushing and event processing lets deletions posted while handling earlier ones run
    // as well.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_main->children().count(), 0);
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
}

void TestMain::windowLayoutIsRemembered()
{
    m_keepStartWindows = true;
    m_main = std::make_unique<TF_MAIN>();
    m_main->setRestartHook([] { return true; });
    m_main->ShowAtStart(); // the first start: the screen's available area
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    const QRect screen = m_main->screen()->availableGeometry();
    QVERIFY(m_main->isMaximized());
    // Maximized on a first start: the frame lies inside the available area and is less than 16
    // pixels narrower than it.
    QVERIFY2(screen.contains(m_main->frameGeometry()) &&
                 m_main->frameGeometry().width() > screen.width() - 16,
             qPrintable(QStringLiteral("%1x%2").arg(m_main->width()).arg(m_main->height())));
    // The operator makes it smaller and folds the group bar away.
    m_main->showNormal();
    m_main->setGeometry(40, 40, 900, 600);
    // Size 0 for the first splitter pane folds the group bar away.
    m_main->groupSplitter()->setSizes({0, 900});
    QCOMPARE(m_main->groupSplitter()->sizes().constFirst(), 0);
    QVERIFY(m_main->close());

    // A second window built after the close restores the normal 900 x 600 size and the folded bar
    // instead of maximizing.
    TF_MAIN again;
    again.ShowAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(!again.isMaximized());
    QCOMPARE(again.size(), QSize(900, 600));
    QCOMPARE(again.groupSplitter()->sizes().constFirst(), 0);
    QVERIFY(again.close());
}

void TestMain::exitClosesTheTab_data()
{
    QTest::addColumn<bool>("programWindows");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("refuses");
    // programWindows selects the program's own forms instead of FakeChild; refuses only acts on
    // FakeChild, which then ignores its own close event.
    QTest::newRow("stand-in") << false << "N_ZONE" << false;
    QTest::newRow("stand-in refusing") << false << "N_ZONE" << true;
    QTest::newRow("register") << true << "N_ZONE" << false;
    QTest::newRow("rooms") << true << "N_ROOM" << false;
    QTest::newRow("staff cards") << true << "N_STAFFCARD" << false;
    QTest::newRow("system cards") << true << "N_SYSCARD" << false;
    QTest::newRow("guest cards") << true << "N_GUESTCARD" << false;
}

void TestMain::exitClosesTheTab()
{
    QFETCH(bool, programWindows);
    QFETCH(QString, command);
    QFETCH(bool, refuses);
    if (programWindows)
        RegisterProgramWindows();
    makeMain();
    QMdiArea* area = m_main->mdiArea();
    // A second open tab shows that only the exited form's tab goes.
    m_main->command(QStringLiteral("N_FLOOR"))->trigger(); // another tab stays
    // The second round shows the command opens a working window again after the first was closed
    // by its exit button.
    for (int round = 0; round < 2; ++round) {
        m_main->command(command)->trigger();
        QCOMPARE(area->subWindowList().size(), 2);
        QWidget* form = TF_MAIN::childOf(area->activeSubWindow());
        if (auto* fake = dynamic_cast<FakeChild*>(form))
            fake->refuseClose = refuses;
        // Forms with a B_EXIT button are closed through it; others, FakeChild among them, through
        // close().
        auto* exit = form->findChild<QAbstractButton*>(QStringLiteral("B_EXIT"));
        if (exit)
            exit->click(); // "退出"
        else
            form->close();
        // The short wait, the deferred deletes and pump let the close, the subwindow's removal and
        // any relays finish before counting.
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pump();
        QCOMPARE(area->subWindowList().size(), refuses ? 2 : 1);
        QCOMPARE(m_main->children().count(), refuses ? 2 : 1);
        // A refused close leaves the form visible with both tabs; the loop stops because
        // triggering again would only reactivate it.
        if (refuses) {
            QVERIFY(form->isVisible());
            break;
        }
    }
}

void TestMain::relays_data()
{
    using K = WindowKind;
    // code and param are posted with PostDataChanged; receivers lists the open kinds that must
    // each get the relay once, and every other open kind must get none.
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<QList<WindowKind>>("receivers");
    QTest::newRow("occupancy reaches card query and loss")
        << 0xF001 << qint64(0) << QList<K>{K::RoomStatus, K::CardQuery, K::CardLoss, K::BookingArrivals};
    QTest::newRow("guest card issued")
        << 0x8901 << qint64(2049) << QList<K>{K::RoomStatus, K::CardQuery, K::CardLoss};
    QTest::newRow("staff card") << 0x800F << qint64(0) << QList<K>{K::CardQuery, K::CardLoss};
    // Codes under 0x0100 reach no window.
    QTest::newRow("below 0x0100 dropped") << 0x00FF << qint64(0) << QList<K>{};
    QTest::newRow("floors generated")
        << 0x0112 << qint64(0)
        << QList<K>{K::Floors,     K::Rooms,    K::Offices,    K::MeetingRooms, K::LiftControllers,
                    K::StaffCards, K::SysCards, K::RoomStatus, K::LockQuery};
    QTest::newRow("rooms") << 0x0201 << qint64(0)
                           << QList<K>{K::LockHierarchy, K::SysCards,  K::StaffCards, K::GuestCards,
                                       K::GroupCards,    K::LockQuery, K::RoomStatus, K::BackupCards};
    QTest::newRow("lift controllers")
        << 0x0108 << qint64(0)
        << QList<K>{K::SysCards, K::StaffCards, K::GuestCards, K::GroupCards, K::BackupCards};
    QTest::newRow("parameters") << 0x0301 << qint64(0)
                                << QList<K>{K::SysCards, K::StaffCards, K::GuestCards, K::GroupCards,
                                            K::BackupCards};
}

void TestMain::relays()
{
    QFETCH(int, code);
    QFETCH(qint64, param);
    QFETCH(QList<WindowKind>, receivers);
    makeMain();
    const QList<WindowKind> open = {
        WindowKind::RoomStatus,   WindowKind::CardQuery,       WindowKind::CardLoss,
        WindowKind::Floors,       WindowKind::Rooms,           WindowKind::Offices,
        WindowKind::MeetingRooms, WindowKind::LiftControllers, WindowKind::SysCards,
        WindowKind::StaffCards,   WindowKind::GuestCards,      WindowKind::GroupCards,
        WindowKind::LockQuery,    WindowKind::LockHierarchy,   WindowKind::Bookings,
        WindowKind::BackupCards,  WindowKind::BookingArrivals};
    // Seventeen kinds are open, Bookings among them though no row lists it, so each row also shows
    // which windows are skipped.
    for (WindowKind k : open)
        QVERIFY(m_main->OpenChild(k));
    PostDataChanged(code, param);
    pump();
    for (WindowKind k : open) {
        // QList::count gives how often the kind is listed, so a kind named twice would need two
        // relays.
        const int expected = receivers.count(k);
        QCOMPARE(child(k)->changes.size(), expected);
        if (expected)
            QCOMPARE(child(k)->changes.first(), qMakePair(code, param));
    }
}

void TestMain::stationDatagrams()
{
    QUdpSocket receiver;
    // Port 0 lets the system pick a free port; it becomes NetPort so the main window sends to this
    // socket.
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    NetPort = receiver.localPort();
    makeMain();
    m_main->setStationAddress(QHostAddress::LocalHost);
    m_main->OpenChild(WindowKind::RoomStatus);

    // With the embedded database nothing is sent; the local view still gets the relay.
    PostDataChanged(Msg::GuestCardErased, 2049);
    pump();
    // The wait gives a stray datagram time to arrive before checking that none did.
    QTest::qWait(50);
    QVERIFY(!receiver.hasPendingDatagrams());
    QCOMPARE(child(WindowKind::RoomStatus)->changes.size(), 1);

    LocalSettings::SetDatabaseKind(2);
    // Of these four codes only 0x8902 and 0x8021 go out as datagrams, in posting order, as the
    // comparison below requires.
    for (int code : {0x0201, 0x800F, 0x8902, 0x8021})
        PostDataChanged(code, code == 0x8902 ? 2049 : 0);
    pump();
    QList<QByteArray> got;
    // QTRY waits for the first datagram, and the extra wait lets the rest arrive before reading.
    QTRY_VERIFY(receiver.hasPendingDatagrams());
    QTest::qWait(50);
    while (receiver.hasPendingDatagrams()) {
        // Each datagram is read at its own pending size so none is cut or merged.
        QByteArray d(int(receiver.pendingDatagramSize()), '\0');
        receiver.readDatagram(d.data(), d.size());
        got << d;
    }
    QCOMPARE(got, (QList<QByteArray>{EncodeDatagram(0x8902, 2049), EncodeDatagram(0x8021, 0)}));
    // The first datagram is also pinned to its exact bytes, so a change in EncodeDatagram shows
    // here as well.
    QCOMPARE(got.first(), QByteArray("00008902000008010000000000000000"));
}

void TestMain::openCardForm_data()
{
    QTest::addColumn<int>("cardType");
    QTest::addColumn<int>("kind");
    // Type 12 opens the system card window, 5 the staff card window, 9 guest cards and 10 backup
    // cards; an unknown type opens nothing and answers 0.
    QTest::newRow("meeting card") << 12 << int(WindowKind::SysCards);
    QTest::newRow("floor card") << 5 << int(WindowKind::StaffCards);
    QTest::newRow("guest card") << 9 << int(WindowKind::GuestCards);
    QTest::newRow("backup card") << 10 << int(WindowKind::BackupCards);
    QTest::newRow("unknown type") << 99 << int(WindowKind::None);
}

void TestMain::openCardForm()
{
    QFETCH(int, cardType);
    QFETCH(int, kind);
    makeMain();
    WindowMessage m(Msg::OpenCardForm, cardType, 0, QVariant(QStringLiteral("read result")));
    // sendEvent handles the message at once, so m.result holds the main window's answer after the
    // call.
    QCoreApplication::sendEvent(m_main.get(), &m);
    if (WindowKind(kind) == WindowKind::None) {
        QCOMPARE(m_main->children().count(), 0);
        QCOMPARE(m.result, 0);
        return;
    }
    FakeChild* c = child(WindowKind(kind));
    QVERIFY(c);
    // The card window gets one message with the card type as wParam and the read result as
    // payload, and its openAnswer becomes the main window's answer.
    QCOMPARE(c->messages, QList<int>{0x8400});
    QCOMPARE(c->wParams, QList<qint64>{cardType});
    QCOMPARE(c->payload.toString(), QStringLiteral("read result"));
    QCOMPARE(m.result, 7); // the card window's answer
    // The system and staff card windows also select the card type's entry in their group list.
    if (WindowKind(kind) == WindowKind::SysCards)
        QCOMPARE(m_main->groupChoice(WindowKind::SysCards), cardType);
    if (WindowKind(kind) == WindowKind::StaffCards)
        QCOMPARE(m_main->groupChoice(WindowKind::StaffCards), cardType);
}

void TestMain::openRecordForm()
{
    makeMain();
    // Posted rather than sent, so the record windows exist only after pump; the post with wParam 4
    // reaches card records, the one with wParam 5 open records.
    PostToMain(Msg::OpenRecordForm, 4, 1);
    PostToMain(Msg::OpenRecordForm, 5, 0);
    pump();
    QCOMPARE(child(WindowKind::CardRecords)->messages, QList<int>{0x8401});
    QCOMPARE(child(WindowKind::OpenRecords)->wParams, QList<qint64>{5});
}

void TestMain::issueRequests()
{
    IssueRequest r;
    r.guestName = QStringLiteral("张三");
    r.rooms << GuestRoomRequest{QStringLiteral("0101"), 2};
    {
        makeMain();
        // The request travels as the payload, with the room count as wParam.
        WindowMessage m(Msg::OpenGuestCard, r.rooms.size(), 0, QVariant::fromValue(r));
        QCoreApplication::sendEvent(m_main.get(), &m);
        QCOMPARE(m.result, 7);
        FakeChild* c = child(WindowKind::GuestCards);
        QCOMPARE(c->messages, QList<int>{0x8800});
        const IssueRequest got = c->payload.value<IssueRequest>();
        QCOMPARE(got.guestName, r.guestName);
        QCOMPARE(got.rooms.size(), 1);
        QCOMPARE(got.rooms.first().lockNo, QStringLiteral("0101"));
        QCOMPARE(got.rooms.first().cards, 2);
        // The window is destroyed inside the block so the next makeMain builds one for the new
        // role.
        m_main.reset();
    }
    // Without the guest-card right the request opens nothing.
    setRole(0, QString(255, QLatin1Char('0')));
    makeMain();
    WindowMessage m(Msg::OpenGuestCard, 1, 0, QVariant::fromValue(r));
    QCoreApplication::sendEvent(m_main.get(), &m);
    QCOMPARE(m.result, 0);
    WindowMessage g(Msg::OpenGroupCard, 1, 0, QVariant::fromValue(r));
    QCoreApplication::sendEvent(m_main.get(), &g);
    QCOMPARE(g.result, 0);
    // Even a direct card form request for type 9 opens nothing without the right.
    WindowMessage card(Msg::OpenCardForm, 9);
    QCoreApplication::sendEvent(m_main.get(), &card);
    QCOMPARE(m_main->children().count(), 0);
}

namespace {
// Inserts a card of type 9, the guest type in openCardForm_data, with the given end time and
// status, 1 by default.
void insertGuestCard(int cardNo, const QDateTime& end, int status = 1)
{
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,ENDTIME) VALUES (?,9,?,?)"),
        {cardNo, status, end}));
}
int statusOf(int cardNo)
{
    return MYDATA->Scalar(QStringLiteral("SELECT STATUS FROM CardInfo WHERE CARDNO=?"), {cardNo}).toInt();
}
} // namespace

void TestMain::autoErase()
{
    // 2049 ended at 10:15 and 2050 ends at 11:00; 2051 has status 3 and must keep it.
    const QDate day(2026, 3, 5);
    insertGuestCard(2049, QDateTime(day, QTime(10, 15)));
    insertGuestCard(2050, QDateTime(day, QTime(11, 0)));
    insertGuestCard(2051, QDateTime(day, QTime(9, 0)), 3); // already erased otherwise
    AutoEraseEnabled = true;

    // At 10:29:30 nothing is erased; at 10:31:05, with the switch on and no transaction open, 2049
    // goes.
    Clock::setNow(QDateTime(day, QTime(10, 29, 30)));
    QVERIFY(AutoEraseExpiredGuestCards(QStringLiteral("李四")).isEmpty()); // not :00 or :30
    QCOMPARE(statusOf(2049), 1);

    AutoEraseEnabled = false;
    // Past the half hour but switched off: nothing is erased.
    Clock::setNow(QDateTime(day, QTime(10, 30, 5)));
    QVERIFY(AutoEraseExpiredGuestCards(QStringLiteral("李四")).isEmpty());
    QCOMPARE(statusOf(2049), 1);

    // Another window's card transaction is open: the run waits for a later tick.
    AutoEraseEnabled = true;
    // An open transaction on the shared connection makes the run do nothing, and the rollback
    // leaves the card as it was.
    QVERIFY(MYDATA->BeginTrans());
    QVERIFY(AutoEraseExpiredGuestCards(QStringLiteral("李四")).isEmpty());
    MYDATA->RollbackTrans();
    QCOMPARE(statusOf(2049), 1);

    Clock::setNow(QDateTime(day, QTime(10, 31, 5)));
    QCOMPARE(AutoEraseExpiredGuestCards(QStringLiteral("李四")), QList<qint64>{2049});
    // Status 6 marks the erased card; 2050 has not ended and 2051 is not status 1, so both stay.
    QCOMPARE(statusOf(2049), 6);
    QCOMPARE(statusOf(2050), 1);
    QCOMPARE(statusOf(2051), 3);
    QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT ERASER,ERASETIME FROM CardInfo WHERE CARDNO=2049")), 1);
    QCOMPARE(MYDATA->QTMP.str(QStringLiteral("ERASER")).trimmed(), QStringLiteral("李四"));
    // ERASETIME is the run's minute, 10:31, without the five seconds.
    QCOMPARE(MYDATA->QTMP.dateTime(QStringLiteral("ERASETIME")), QDateTime(day, QTime(10, 31)));

    // The second pass of a minute finds nothing left; a later minute of the half hour does nothing.
    QVERIFY(AutoEraseExpiredGuestCards(QStringLiteral("李四")).isEmpty());
    Clock::setNow(QDateTime(day, QTime(10, 45)));
    QVERIFY(AutoEraseExpiredGuestCards(QStringLiteral("李四")).isEmpty());

    Clock::setNow(QDateTime(day, QTime(11, 0, 10)));
    // An operator name longer than the ERASER column (kept from an older database) is cut
    // to it on both back ends; the erase never fails for it.
    const QString longName = QString(30, QChar(0x674E)); // 李
    QCOMPARE(AutoEraseExpiredGuestCards(longName), QList<qint64>{2050});
    QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT ERASER,ERASETIME FROM CardInfo WHERE CARDNO=2050")), 1);
    // Thirty characters are stored as the first twenty.
    QCOMPARE(MYDATA->QTMP.str(QStringLiteral("ERASER")).trimmed(), longName.left(20));
    QCOMPARE(MYDATA->QTMP.dateTime(QStringLiteral("ERASETIME")).isValid(), true);
}

void TestMain::autoEraseTimerPostsErasedCards()
{
    const QDate day(2026, 3, 5);
    insertGuestCard(2049, QDateTime(day, QTime(10, 15)));
    AutoEraseEnabled = false;
    CurrentSession().fullName = QStringLiteral("王五");
    makeMain();
    // Auto-erase is off when the window is built, so its timer is not running.
    QVERIFY(!m_main->autoEraseActive());
    AutoEraseEnabled = true;
    PostDataChanged(Msg::ParametersSaved); // saving the parameters starts the timer
    pump();
    QVERIFY(m_main->autoEraseActive());
    m_main->OpenChild(WindowKind::CardQuery);
    Clock::setNow(QDateTime(day, QTime(10, 30)));
    // Calling the timer slot directly runs one tick at the set 10:30; the timer stays active
    // afterwards.
    m_main->AutoEraseTimerTimer();
    QVERIFY(m_main->autoEraseActive());
    pump();
    // Each erased card is posted as 0x8902 with its number and relayed to card query; the eraser
    // recorded is the session's full name.
    QCOMPARE(child(WindowKind::CardQuery)->changes, (QList<QPair<int, qint64>>{{0x8902, 2049}}));
    QCOMPARE(
        MYDATA->Scalar(QStringLiteral("SELECT ERASER FROM CardInfo WHERE CARDNO=2049")).toString().trimmed(),
        QStringLiteral("王五"));
    // AutoEraseEnabled is global, so it is switched off again for later tests.
    AutoEraseEnabled = false;
}

void TestMain::logOff()
{
    int restarted = 0;
    int loginClosed = 0;
    // Counts calls of the session's login-record closer, which must run exactly once over a
    // log-off and the window's destruction.
    CurrentSession().endLoginRecord = [&] { ++loginClosed; };
    makeMain();
    m_main->setRestartHook([&] {
        ++restarted;
        return true;
    });
    // The command text includes the user name.
    QCOMPARE(m_main->command(QStringLiteral("N_LOGOFF"))->text(), QStringLiteral("注销 Admin"));
    m_main->command(QStringLiteral("N_GUESTCARD"))->trigger();
    // Answering No keeps everything as it was, the guest card window included.
    MsgBox::setNextAnswer(QMessageBox::No);
    m_main->command(QStringLiteral("N_LOGOFF"))->trigger();
    QCOMPARE(MsgBox::lastText(), QStringLiteral("是否注销用户 Admin？"));
    QCOMPARE(m_main->children().count(), 1);

    // Answering Yes with a child refusing to close stops the log-off before the restart hook runs.
    child(WindowKind::GuestCards)->closeAnswer = 0;
    MsgBox::setNextAnswer(QMessageBox::Yes);
    m_main->LogOff();
    QCOMPARE(restarted, 0);
    QVERIFY(m_main->isVisible());

    child(WindowKind::GuestCards)->closeAnswer = 1;
    MsgBox::setNextAnswer(QMessageBox::Yes);
    m_main->LogOff();
    QCOMPARE(restarted, 1);
    QCOMPARE(loginClosed, 1);
    // A completed log-off hides the window, closes every child and calls the restart hook and the
    // login-record closer once each.
    QVERIFY(!m_main->isVisible());
    QCOMPARE(m_main->children().count(), 0);
    m_main.reset();
    QCOMPARE(loginClosed, 1); // closed once
}

void TestMain::background()
{
    makeMain();
    QVERIFY(m_main->background().isNull());
    const QString file = m_db->home() + QStringLiteral("/pic.bmp");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(file, "BMP"));
    // A file with a .bmp name but no image data.
    QFile bad(m_db->home() + QStringLiteral("/bad.bmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();

    // A file that does not load as an image is refused and leaves the background unset.
    QVERIFY(!m_main->ChooseBackground(bad.fileName()));
    QVERIFY(m_main->background().isNull());
    QVERIFY(m_main->ChooseBackground(file));
    // The chosen path is stored under Logo/BackGround in user.ini in the test home.
    QCOMPARE(QSettings(m_db->home() + QStringLiteral("/user.ini"), QSettings::IniFormat)
                 .value(QStringLiteral("Logo/BackGround"))
                 .toString(),
             file);
    // With no child open the picture fills the client area.
    pump();
    // The centre pixel of the empty MDI viewport shows the picture's red.
    const QImage shot = m_main->mdiArea()->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(Qt::red));
    // The next start remembers it.
    m_main.reset();
    makeMain();
    // A new window loads the stored picture at its 40 x 30 size.
    QCOMPARE(m_main->background().size(), QSize(40, 30));
}

void TestMain::roomTypeGroup()
{
    QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM RoomType")));
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO RoomType (TYPEID,CODE,NAME) VALUES (1,'01','标准间'),(2,'02','套房')")));
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO Room (LOCKID,LOCKNO,PARENT,LOCKKIND) VALUES (7,'0801',0,2)")));
    m_keepStartWindows = true;
    makeMain();
    auto* list = m_main->findChild<QListWidget*>(QStringLiteral("LB_ROOMTYPE"));
    QStringList texts;
    QList<int> ids;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
        ids << list->item(i)->data(Qt::UserRole).toInt();
    }
    // The list opens with an all-types entry with id 0, then the types by TYPEID, then an office
    // entry with id 99.
    QCOMPARE(texts, (QStringList{"所有房型", "标准间", "套房", "办公室"}));
    QCOMPARE(ids, (QList<int>{0, 1, 2, 99}));
    QCOMPARE(child(WindowKind::RoomStatus) != nullptr, true); // the start opens the room status
    QCOMPARE(list->currentRow(), 0);
    // A room type saved meanwhile joins the list; the chosen entry stays chosen.
    list->setCurrentRow(2);
    QVERIFY(
        MYDATA->ExecSql(QStringLiteral("INSERT INTO RoomType (TYPEID,CODE,NAME) VALUES (3,'03','大床房')")));
    PostDataChanged(Msg::RoomTypesChanged);
    // QTRY waits for the posted refresh; the new type sits after 套房 and before the office entry,
    // and the selection stays on 套房.
    QTRY_COMPARE(list->count(), 5);
    QCOMPARE(list->item(3)->text(), QStringLiteral("大床房"));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("套房"));
}

void TestMain::languageSwitchAndBack()
{
    makeMain();
    m_main->OpenChild(WindowKind::Rooms);
    QCOMPARE(m_main->menuBar()->actions().first()->text(), QStringLiteral("系统维护(&S)"));
    QVERIFY(SetLanguage(Lang::English));
    // Installing a translator posts a LanguageChange event, so the window retranslates only once
    // events run, hence QTRY.
    QTRY_COMPARE(m_main->menuBar()->actions().first()->text(), QStringLiteral("&System"));
    QCOMPARE(m_main->command(QStringLiteral("T_EXIT"))->text(), QStringLiteral("Exit"));
    // The log-off text is rebuilt with the user name in the new language.
    QCOMPARE(m_main->command(QStringLiteral("N_LOGOFF"))->text(), QStringLiteral("Log Off Admin"));
    QCOMPARE(m_main->children().count(), 1); // windows stay open
    QVERIFY(SetLanguage(Lang::Chinese));
    QTRY_COMPARE(m_main->menuBar()->actions().first()->text(), QStringLiteral("系统维护(&S)"));
    QCOMPARE(m_main->command(QStringLiteral("T_EXIT"))->text(), QStringLiteral("退出系统"));
}

void TestMain::screenCheckCountsPhysicalPixels_data()
{
    QTest::addColumn<QSize>("size"); // as Qt reports it
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("starts");
    // Sizes are in device-independent pixels; multiplied by the ratio, 960 x 540 at 2.0 is 1920 x
    // 1080 and passes, 640 x 480 at 1.25 is 800 x 600 and fails, and 1023 wide fails by one pixel
    // against 1024 x 768.
    QTest::newRow("1024x768") << QSize(1024, 768) << 1.0 << true;
    QTest::newRow("1023x768") << QSize(1023, 768) << 1.0 << false;
    QTest::newRow("1920x1080 at 200 %") << QSize(960, 540) << 2.0 << true;
    QTest::newRow("1280x800 at 150 %") << QSize(853, 533) << 1.5 << true;
    QTest::newRow("800x600 at 125 %") << QSize(640, 480) << 1.25 << false;
}

void TestMain::screenCheckCountsPhysicalPixels()
{
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(bool, starts);
    QCOMPARE(ScreenLargeEnough(size, ratio), starts);
}

// A full GUI application object, since the main window is shown and grabbed.
QTEST_MAIN(TestMain)
#include "test_main.moc"
