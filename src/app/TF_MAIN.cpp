/*
 * Builds the program's main window: menus and tool buttons from one command table, a collapsible
 * group bar of card-type and room-type lists beside a tabbed MDI work area, and a status bar.
 * Every command goes through runCommand. It checks the role's right, reloads parameters when the
 * command asks for it, selects the group-bar page and then opens the window, either modally or as
 * the single tab for its WindowKind tracked in m_children. A tab asks its window before closing
 * with a QueryCloseChild message, and log-off, restart and exit use the same question. Posted
 * window messages pass data changes to stations and open windows once no card write is running,
 * and open card, record and issue windows under the same rights as the menus.
 */
#include "app/TF_MAIN.h"
#include "data/CardWriteGate.h"

#include "app/AppSession.h"
#include "app/Dispatch.h"
#include "app/TF_ABOUT.h"
#include "cards/staff/StaffIssue.h"
#include "common/BuildConfig.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/CardWrites.h"
#include "data/Database.h"
#include "data/Housekeeping.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "frontdesk/StationRefresh.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>

// The client area paints the background picture, stretched, while no window is open.
class TMdiArea : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;
    // Set by the constructor and by ChooseBackground; while it is null the area paints its default
    // background.
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // Once any tab exists, normal area painting takes over, so the picture only shows on an
        // empty work area.
        if (subWindowList().isEmpty() && !picture.isNull()) {
            QPainter p(viewport());
            p.drawPixmap(viewport()->rect(), picture);
            return;
        }
        QMdiArea::paintEvent(e);
    }
};

namespace {
// The first five values index kMenuTitles and m_menus. MAbout puts the action directly on the menu
// bar and MTool puts it on the tool bar, so neither has a title entry.
enum Menu
{
    MSys,
    MData,
    MBooking,
    MCards,
    MQuery,
    MAbout,
    MTool
};
enum class Cmd
{
    Window,
    Background,
    LogOff,
    About,
    Exit
};
// Tells reloadParameters how to treat LoadParameters. NoLoad skips it. LoadSilent stops quietly on
// failure. LoadError stops with a message. LoadIgnore loads but opens the window regardless.
enum Load
{
    NoLoad,
    LoadSilent,
    LoadError,
    LoadIgnore
};
// Read by ApplyFeatureMenus against the build and feature flags; Hidden is never shown.
enum Visibility
{
    Always,
    Hidden,
    IfDoor,
    IfLift,
    IfBreakfast,
    IfCardParams
};
} // namespace

// One menu item or tool button: its tag, the window it opens and what it does first.
struct TF_MAIN::CommandDef
{
    const char* objectName;
    const char* text;
    // Number of the right that allowed() checks. RoleCommands lists only menu entries whose tag is
    // above 0.
    int tag;
    // A Menu value: MSys to MQuery index m_menus, MAbout goes on the menu bar, MTool on the tool
    // bar.
    int menu;
    WindowKind kind;
    Cmd cmd;
    // A Load value passed to reloadParameters.
    int load;
    // A Visibility value evaluated by ApplyFeatureMenus.
    int visibility;
    // Puts a separator in front of the item in its menu or on the tool bar.
    bool separatorBefore;
};

namespace {
using K = WindowKind;
using Def = TF_MAIN::CommandDef;
// Every menu command and tool button. Tool buttons carry their own tags.
const Def kCommands[] = {
    {"N_SYSPARA", QT_TRANSLATE_NOOP("TF_MAIN", "系统参数"), 50, MSys, K::SysParams, Cmd::Window, LoadError,
     Always, false},
    {"N_FUNCPARA", QT_TRANSLATE_NOOP("TF_MAIN", "功能参数"), 56, MSys, K::FuncParams, Cmd::Window, LoadError,
     Always, false},
    {"N_CARDPARA", QT_TRANSLATE_NOOP("TF_MAIN", "卡片参数"), 51, MSys, K::CardParams, Cmd::Window, LoadError,
     IfCardParams, false},
    {"N_PDA", QT_TRANSLATE_NOOP("TF_MAIN", "PDA"), 57, MSys, K::Pda, Cmd::Window, NoLoad, Always, false},
    {"N_BACKGROUND", QT_TRANSLATE_NOOP("TF_MAIN", "背景图片"), 0, MSys, K::None, Cmd::Background, NoLoad,
     Always, true},
    {"N_DBMAINT", QT_TRANSLATE_NOOP("TF_MAIN", "数据库维护"), 53, MSys, K::DbMaintenance, Cmd::Window, NoLoad,
     Always, false},
    {"N_ROLES", QT_TRANSLATE_NOOP("TF_MAIN", "角色管理"), 54, MSys, K::Roles, Cmd::Window, NoLoad, Always,
     true},
    {"N_USERS", QT_TRANSLATE_NOOP("TF_MAIN", "用户管理"), 55, MSys, K::Users, Cmd::Window, NoLoad, Always,
     false},
    {"N_PASSWORD", QT_TRANSLATE_NOOP("TF_MAIN", "更改密码"), 0, MSys, K::ChangePassword, Cmd::Window, NoLoad,
     Always, false},
    {"N_LOGOFF", QT_TRANSLATE_NOOP("TF_MAIN", "注销用户"), 0, MSys, K::None, Cmd::LogOff, NoLoad, Always,
     true},

    {"N_FLOOR", QT_TRANSLATE_NOOP("TF_MAIN", "楼层管理"), 1, MData, K::Floors, Cmd::Window, NoLoad, Always,
     false},
    {"N_ZONE", QT_TRANSLATE_NOOP("TF_MAIN", "区域管理"), 2, MData, K::Zones, Cmd::Window, NoLoad, Always,
     false},
    {"N_ROOMTYPE", QT_TRANSLATE_NOOP("TF_MAIN", "客房类型"), 3, MData, K::RoomTypes, Cmd::Window, NoLoad,
     Always, false},
    {"N_DEPARTMENT", QT_TRANSLATE_NOOP("TF_MAIN", "部门管理"), 4, MData, K::Departments, Cmd::Window, NoLoad,
     Always, false},
    {"N_SHIFT", QT_TRANSLATE_NOOP("TF_MAIN", "班次管理"), 2, MData, K::Shifts, Cmd::Window, NoLoad, Always,
     false},
    {"N_ROOM", QT_TRANSLATE_NOOP("TF_MAIN", "客房管理"), 6, MData, K::Rooms, Cmd::Window, NoLoad, Always,
     true},
    {"N_OFFICE", QT_TRANSLATE_NOOP("TF_MAIN", "办公室管理"), 7, MData, K::Offices, Cmd::Window, NoLoad,
     Always, false},
    {"N_MEETING", QT_TRANSLATE_NOOP("TF_MAIN", "会议室管理"), 7, MData, K::MeetingRooms, Cmd::Window, NoLoad,
     Always, false},
    {"N_LOCKTREE", QT_TRANSLATE_NOOP("TF_MAIN", "门锁层次"), 9, MData, K::LockHierarchy, Cmd::Window, NoLoad,
     Always, false},
    {"N_DOOR", QT_TRANSLATE_NOOP("TF_MAIN", "通道管理"), 10, MData, K::Passages, Cmd::Window, NoLoad, IfDoor,
     true},
    {"N_DOORZONE", QT_TRANSLATE_NOOP("TF_MAIN", "通道区域"), 11, MData, K::PassageZones, Cmd::Window, NoLoad,
     IfDoor, false},
    {"N_LIFT", QT_TRANSLATE_NOOP("TF_MAIN", "电梯管理"), 12, MData, K::Lifts, Cmd::Window, NoLoad, IfLift,
     true},
    {"N_LIFTCTRL", QT_TRANSLATE_NOOP("TF_MAIN", "电梯控制器"), 13, MData, K::LiftControllers, Cmd::Window,
     NoLoad, IfLift, false},
    {"N_LIFTZONE", QT_TRANSLATE_NOOP("TF_MAIN", "电梯区域"), 14, MData, K::LiftZones, Cmd::Window, NoLoad,
     IfLift, false},
    {"N_PMSNO", QT_TRANSLATE_NOOP("TF_MAIN", "接口房号"), 15, MData, K::InterfaceRooms, Cmd::Window, NoLoad,
     Always, true},

    {"N_BOOKING", QT_TRANSLATE_NOOP("TF_MAIN", "客房预订"), 20, MBooking, K::Bookings, Cmd::Window, NoLoad,
     Always, false},
    {"N_ARRIVAL", QT_TRANSLATE_NOOP("TF_MAIN", "预定到达"), 21, MBooking, K::BookingArrivals, Cmd::Window,
     NoLoad, Always, false},

    {"N_SYSCARD", QT_TRANSLATE_NOOP("TF_MAIN", "设置卡"), 30, MCards, K::SysCards, Cmd::Window, LoadSilent,
     Always, false},
    {"N_STAFFCARD", QT_TRANSLATE_NOOP("TF_MAIN", "职员卡"), 31, MCards, K::StaffCards, Cmd::Window,
     LoadSilent, Always, false},
    {"N_GUESTCARD", QT_TRANSLATE_NOOP("TF_MAIN", "宾客卡"), 32, MCards, K::GuestCards, Cmd::Window,
     LoadSilent, Always, true},
    {"N_GROUPCARD", QT_TRANSLATE_NOOP("TF_MAIN", "团体发卡"), 33, MCards, K::GroupCards, Cmd::Window, NoLoad,
     Always, false},
    {"N_BACKUPCARD", QT_TRANSLATE_NOOP("TF_MAIN", "备用卡"), 37, MCards, K::BackupCards, Cmd::Window,
     LoadSilent, Always, false},
    {"N_CONTINUE", QT_TRANSLATE_NOOP("TF_MAIN", "续房"), 0, MCards, K::ReadCardContinue, Cmd::Window, NoLoad,
     Always, true},
    {"N_CHANGEROOM", QT_TRANSLATE_NOOP("TF_MAIN", "换房"), 0, MCards, K::ReadCardChange, Cmd::Window, NoLoad,
     Always, false},
    {"N_CARDLOSS", QT_TRANSLATE_NOOP("TF_MAIN", "卡挂失"), 34, MCards, K::CardLoss, Cmd::Window, NoLoad,
     Always, true},
    {"N_READCARD", QT_TRANSLATE_NOOP("TF_MAIN", "读卡"), 35, MCards, K::ReadCard, Cmd::Window, NoLoad, Always,
     false},
    {"N_READRECORD", QT_TRANSLATE_NOOP("TF_MAIN", "读记录"), 36, MCards, K::DataCard, Cmd::Window, LoadIgnore,
     Always, false},

    {"N_LOGINLOG", QT_TRANSLATE_NOOP("TF_MAIN", "登录日志"), 40, MQuery, K::LoginLog, Cmd::Window, LoadError,
     Always, false},
    {"N_CARDQUERY", QT_TRANSLATE_NOOP("TF_MAIN", "发卡查询"), 41, MQuery, K::CardQuery, Cmd::Window, NoLoad,
     Always, true},
    {"N_LOCKQUERY", QT_TRANSLATE_NOOP("TF_MAIN", "门锁查询"), 42, MQuery, K::LockQuery, Cmd::Window, NoLoad,
     Always, false},
    // Passages have no query command of their own elsewhere: shown with the passage menus.
    {"N_DOORQUERY", QT_TRANSLATE_NOOP("TF_MAIN", "通道查询"), 42, MQuery, K::PassageQuery, Cmd::Window,
     NoLoad, IfDoor, false},
    {"N_ROOMSTATUS", QT_TRANSLATE_NOOP("TF_MAIN", "房态查询"), 44, MQuery, K::RoomStatus, Cmd::Window, NoLoad,
     Always, false},
    {"N_BOOKINGQUERY", QT_TRANSLATE_NOOP("TF_MAIN", "预订查询"), 45, MQuery, K::BookingQuery, Cmd::Window,
     NoLoad, Always, false},
    {"N_OPENRECORD", QT_TRANSLATE_NOOP("TF_MAIN", "开门记录"), 46, MQuery, K::OpenRecords, Cmd::Window,
     LoadError, Always, true},
    {"N_RECORDQUERY", QT_TRANSLATE_NOOP("TF_MAIN", "记录查询"), 49, MQuery, K::RecordQuery, Cmd::Window,
     LoadError, Always, false},
    {"N_BREAKFAST", QT_TRANSLATE_NOOP("TF_MAIN", "早餐查询"), 47, MQuery, K::BreakfastQuery, Cmd::Window,
     NoLoad, IfBreakfast, true},
    {"N_BREAKFASTSTAT", QT_TRANSLATE_NOOP("TF_MAIN", "早餐统计"), 48, MQuery, K::BreakfastStats, Cmd::Window,
     NoLoad, IfBreakfast, false},

    {"N_ABOUT", QT_TRANSLATE_NOOP("TF_MAIN", "关于(&A)"), 0, MAbout, K::None, Cmd::About, NoLoad, Always,
     false},

    {"T_FLOOR", QT_TRANSLATE_NOOP("TF_MAIN", "楼层管理"), 1, MTool, K::Floors, Cmd::Window, NoLoad, Always,
     false},
    {"T_ROOM", QT_TRANSLATE_NOOP("TF_MAIN", "客房管理"), 6, MTool, K::Rooms, Cmd::Window, NoLoad, Always,
     false},
    {"T_GUESTCARD", QT_TRANSLATE_NOOP("TF_MAIN", "宾客卡"), 32, MTool, K::GuestCards, Cmd::Window, LoadSilent,
     Always, true},
    {"T_GROUPCARD", QT_TRANSLATE_NOOP("TF_MAIN", "团体发卡"), 33, MTool, K::GroupCards, Cmd::Window, NoLoad,
     Always, false},
    {"T_SYSCARD", QT_TRANSLATE_NOOP("TF_MAIN", "设置卡"), 35, MTool, K::SysCards, Cmd::Window, LoadSilent,
     Always, true},
    {"T_STAFFCARD", QT_TRANSLATE_NOOP("TF_MAIN", "职员卡"), 35, MTool, K::StaffCards, Cmd::Window, LoadSilent,
     Always, false},
    {"T_CONTINUE", QT_TRANSLATE_NOOP("TF_MAIN", "续房"), 40, MTool, K::ReadCardContinue, Cmd::Window, NoLoad,
     Always, true},
    {"T_CHANGEROOM", QT_TRANSLATE_NOOP("TF_MAIN", "换房"), 41, MTool, K::ReadCardChange, Cmd::Window, NoLoad,
     Always, false},
    {"T_READCARD", QT_TRANSLATE_NOOP("TF_MAIN", "读卡"), 46, MTool, K::ReadCard, Cmd::Window, NoLoad, Always,
     false},
    // Reading records clears a staff card's log: the button needs the menu command's right.
    {"T_READRECORD", QT_TRANSLATE_NOOP("TF_MAIN", "读记录"), 36, MTool, K::DataCard, Cmd::Window, LoadIgnore,
     Always, false},
    {"T_ROOMSTATUS", QT_TRANSLATE_NOOP("TF_MAIN", "房态查询"), 44, MTool, K::RoomStatus, Cmd::Window, NoLoad,
     Always, true},
    {"T_EXIT", QT_TRANSLATE_NOOP("TF_MAIN", "退出系统"), 0, MTool, K::None, Cmd::Exit, NoLoad, Always, true},
};

// The order must follow the first five Menu values, because createMenus indexes m_menus by d.menu.
const char* const kMenuTitles[] = {
    QT_TRANSLATE_NOOP("TF_MAIN", "系统维护(&S)"), QT_TRANSLATE_NOOP("TF_MAIN", "数据设置(&P)"),
    QT_TRANSLATE_NOOP("TF_MAIN", "预订管理(&B)"), QT_TRANSLATE_NOOP("TF_MAIN", "发卡管理(&C)"),
    QT_TRANSLATE_NOOP("TF_MAIN", "查询报表(&Q)")};

// Group bar lists: caption and card type, in display order.
struct GroupItem
{
    const char* text;
    // Stored as the list item's UserRole data; a click turns it into m_sysCardType or
    // m_staffCardType. The list order here does not follow type order.
    int type;
};
// retranslateUi texts the list rows by index from this table, so the rows must stay in table
// order.
const GroupItem kSysCardItems[] = {
    {QT_TRANSLATE_NOOP("TF_MAIN", "系统卡"), 1},  {QT_TRANSLATE_NOOP("TF_MAIN", "参数卡"), 3},
    {QT_TRANSLATE_NOOP("TF_MAIN", "时钟卡"), 11}, {QT_TRANSLATE_NOOP("TF_MAIN", "会议卡"), 12},
    {QT_TRANSLATE_NOOP("TF_MAIN", "中止卡"), 14}, {QT_TRANSLATE_NOOP("TF_MAIN", "注销卡"), 13},
    {QT_TRANSLATE_NOOP("TF_MAIN", "数据卡"), 15}, {QT_TRANSLATE_NOOP("TF_MAIN", "遥控卡"), 2},
    {QT_TRANSLATE_NOOP("TF_MAIN", "引用卡"), 16}};
const GroupItem kStaffCardItems[] = {
    {QT_TRANSLATE_NOOP("TF_MAIN", "总控卡"), 4}, {QT_TRANSLATE_NOOP("TF_MAIN", "楼层卡"), 5},
    {QT_TRANSLATE_NOOP("TF_MAIN", "清洁卡"), 6}, {QT_TRANSLATE_NOOP("TF_MAIN", "职员卡"), 8},
    {QT_TRANSLATE_NOOP("TF_MAIN", "维修卡"), 7}, {QT_TRANSLATE_NOOP("TF_MAIN", "电梯卡"), 17},
    {QT_TRANSLATE_NOOP("TF_MAIN", "部门卡"), 18}};

// Room-type filter value for the office entry. UserRole+1 is also set on that entry, so
// retranslateUi can tell it from a room type with the same id.
constexpr int OfficesFilter = 99;
// Dynamic property holding the WindowKind on a managed window; eventFilter checks it to recognise
// that window's title and icon changes.
const char* const kKindProperty = "ldKind";
// Set on a tab once its window has agreed to close, so eventFilter does not ask the window a
// second time when the tab itself closes.
const char* const kQueriedProperty = "ldQueried";

// Linear search for the row whose UserRole data equals type. Returns -1 when there is none, which
// setCurrentRow takes as no current row.
int rowOfType(const QListWidget* list, int type)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == type)
            return i;
    return -1;
}

QString oemFile()
{
    return HomeFolder::file(QStringLiteral("oem.ini"));
}
// OEM branding applies only with OemMode 2 and an oem.ini that exists in the home folder.
bool oemActive()
{
    return Build::OemMode == 2 && QFileInfo::exists(oemFile());
}
} // namespace

TF_MAIN::TF_MAIN(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TF_MAIN"));
    // The destructor clears this registration only while it still points at this window.
    SetMainWindowObject(this);
    MDI = new TMdiArea(this);
    MDI->setObjectName(QStringLiteral("MDI"));
    // Tabbed view: each child window becomes a tab with a close button.
    MDI->setViewMode(QMdiArea::TabbedView);
    MDI->setTabsClosable(true);
    MDI->setDocumentMode(true);
    connect(MDI, &QMdiArea::subWindowActivated, this, &TF_MAIN::childActivated);

    // Menus and tool bar fill m_actions and m_defs. The group bar has to exist before the splitter
    // below adds it.
    createMenus();
    createToolBar();
    createGroupBar();
    // The group bar beside the work area; dragged to the edge it gives the work area its width.
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("GroupSplitter"));
    m_split->addWidget(GroupBar);
    m_split->addWidget(MDI);
    m_split->setCollapsible(0, true);
    m_split->setCollapsible(1, false);
    m_split->setStretchFactor(1, 1);
    // Default split: the group bar at its minimum width and the rest to the work area. A saved
    // state restored next replaces it.
    m_split->setSizes({GroupBar->minimumWidth(), 1});
    m_split->restoreState(LocalSettings::WindowLayout(QStringLiteral("GroupBar")));
    setCentralWidget(m_split);

    SB_PRODUCT = new QLabel(this);
    SB_PRODUCT->setObjectName(QStringLiteral("SB_PRODUCT"));
    SB_INFO = new QLabel(this);
    SB_INFO->setObjectName(QStringLiteral("SB_INFO"));
    SB_USER = new QLabel(this);
    SB_USER->setObjectName(QStringLiteral("SB_USER"));
    // Stretch factors 2:3:2 share the bar between product, information and user.
    statusBar()->addWidget(SB_PRODUCT, 2);
    statusBar()->addWidget(SB_INFO, 3);
    statusBar()->addWidget(SB_USER, 2);

    // Background picture: user.ini, else oem.ini, else BackGround.bmp of the home folder.
    QString picture;
    // If user.ini exists it wins even when its key is empty. In that case oem.ini is not
    // consulted, and the fallback below goes straight to BackGround.bmp.
    if (QFileInfo::exists(HomeFolder::file(QStringLiteral("user.ini"))))
        picture = QSettings(HomeFolder::file(QStringLiteral("user.ini")), QSettings::IniFormat)
                      .value(QStringLiteral("Logo/BackGround"))
                      .toString();
    else if (oemActive())
        picture =
            QSettings(oemFile(), QSettings::IniFormat).value(QStringLiteral("Logo/BackGround")).toString();
    if (picture.isEmpty() || !QFileInfo::exists(picture))
        picture = HomeFolder::file(QStringLiteral("BackGround.bmp"));
    // A missing or unloadable picture leaves the area without one.
    if (QFileInfo::exists(picture) && m_background.load(picture))
        MDI->picture = m_background;

    // A 30-second period; ApplyAutoErase starts or stops it according to AutoEraseEnabled.
    m_autoErase.setInterval(30 * 1000);
    m_autoErase.setObjectName(QStringLiteral("AutoEraseTimer"));
    connect(&m_autoErase, &QTimer::timeout, this, &TF_MAIN::AutoEraseTimerTimer);

    // Called by restartProgram: starts a detached new process with the start arguments and the
    // home folder as its working directory.
    m_restart = [] {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), StartArguments(),
                                       HomeFolder::path());
    };
    readOemTexts();
    // Only the initial geometry; ShowAtStart sets the final one.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        resize(1024, 768);
    // Actions, menus and list items were created without text; this gives all of them their text.
    retranslateUi();
}

TF_MAIN::~TF_MAIN()
{
    // The area and its windows go after this object: they must not call back into it.
    disconnect(MDI, nullptr, this, nullptr);
    // Event filters and connections on each tab and its window are removed. Closes and destroyed
    // signals during teardown then no longer reach this window while it is being destroyed.
    for (QMdiSubWindow* sub : MDI->subWindowList()) {
        sub->removeEventFilter(this);
        if (QWidget* child = childOf(sub))
            disconnect(child, nullptr, this, nullptr);
    }
    // m_loginClosed guards it, so a record already ended in closeEvent or restartProgram is not
    // ended twice.
    endLoginRecord();
    if (MainWindowObject() == this)
        SetMainWindowObject(nullptr);
}

QMdiArea* TF_MAIN::mdiArea() const
{
    return MDI;
}

// OpenChild wraps each window in a QScrollArea. This unwraps it and falls back to the sub-window's
// own widget for anything added another way.
QWidget* TF_MAIN::childOf(const QMdiSubWindow* sub)
{
    if (!sub)
        return nullptr;
    if (auto* scroll = qobject_cast<QScrollArea*>(sub->widget()))
        return scroll->widget();
    return sub->widget();
}

void TF_MAIN::ShowAtStart()
{
    const QByteArray saved = LocalSettings::WindowLayout(QStringLiteral("MainWindow"));
    // A saved geometry is used only if it restores and is not maximised. A maximised save falls
    // through to showMaximized.
    if (!saved.isEmpty() && restoreGeometry(saved) && !isMaximized()) {
        show();
        return;
    }
    // A window manager maximises the window; without one the geometry is already the screen's.
    if (QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

QAction* TF_MAIN::command(const QString& objectName) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

bool TF_MAIN::commandEnabled(const char* objectName) const
{
    const QAction* a = command(QLatin1String(objectName));
    return a && a->isEnabled();
}

void TF_MAIN::createMenus()
{
    for (const char* title : kMenuTitles) {
        QMenu* m = menuBar()->addMenu(QString());
        // The untranslated source text is kept on the menu, so retranslateUi can pass it to tr()
        // again on every language change.
        m->setProperty("ldTitle", QByteArray(title));
        m_menus << m;
    }
    for (const Def& d : kCommands) {
        if (d.menu == MTool)
            continue;
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(d.objectName));
        a->setProperty("tag", d.tag);
        // MAbout is a plain action on the menu bar, not a menu.
        if (d.menu == MAbout) {
            menuBar()->addAction(a);
        } else {
            if (d.separatorBefore) {
                QAction* sep = m_menus[d.menu]->addSeparator();
                // Only the breakfast group's separator is kept, so ApplyFeatureMenus can hide it
                // together with the breakfast items.
                if (d.visibility == IfBreakfast)
                    m_breakfastSeparator = sep;
            }
            m_menus[d.menu]->addAction(a);
        }
        // d refers into the static kCommands table, which exists for the whole program run.
        connect(a, &QAction::triggered, this, [this, &d] { runCommand(d); });
        m_actions << a;
        // m_defs runs parallel to m_actions: index i of one describes index i of the other.
        // retranslateUi, ApplyFeatureMenus, ApplyRights, RoleCommands and entries all depend on
        // this.
        m_defs << &d;
    }
}

void TF_MAIN::createToolBar()
{
    ToolBar = addToolBar(QString());
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QStyle* st = style();
    const QHash<QByteArray, QStyle::StandardPixmap> icons = {
        {"T_FLOOR", QStyle::SP_DirIcon},
        {"T_ROOM", QStyle::SP_DirHomeIcon},
        {"T_GUESTCARD", QStyle::SP_FileIcon},
        {"T_GROUPCARD", QStyle::SP_FileDialogDetailedView},
        {"T_SYSCARD", QStyle::SP_DriveHDIcon},
        {"T_STAFFCARD", QStyle::SP_DriveFDIcon},
        {"T_CONTINUE", QStyle::SP_BrowserReload},
        {"T_CHANGEROOM", QStyle::SP_ArrowRight},
        {"T_READCARD", QStyle::SP_FileDialogContentsView},
        {"T_READRECORD", QStyle::SP_FileDialogListView},
        {"T_ROOMSTATUS", QStyle::SP_ComputerIcon},
        {"T_EXIT", QStyle::SP_DialogCloseButton}};
    for (const Def& d : kCommands) {
        if (d.menu != MTool)
            continue;
        if (d.separatorBefore)
            ToolBar->addSeparator();
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(d.objectName));
        a->setProperty("tag", d.tag);
        // Buttons without an entry in the icon table get the generic file icon.
        a->setIcon(st->standardIcon(icons.value(QByteArray(d.objectName), QStyle::SP_FileIcon)));
        ToolBar->addAction(a);
        connect(a, &QAction::triggered, this, [this, &d] { runCommand(d); });
        m_actions << a;
        m_defs << &d;
    }
}

void TF_MAIN::createGroupBar()
{
    GroupBar = new QToolBox(this);
    GroupBar->setObjectName(QStringLiteral("GroupBar"));
    GroupBar->setMinimumWidth(150);
    auto makeList = [this](const char* name) {
        auto* l = new QListWidget(GroupBar);
        l->setObjectName(QLatin1String(name));
        l->setIconSize(QSize(24, 24));
        return l;
    };
    LB_SYSCARD = makeList("LB_SYSCARD");
    LB_STAFFCARD = makeList("LB_STAFFCARD");
    LB_ROOMTYPE = makeList("LB_ROOMTYPE");
    // Items start without text; retranslateUi fills them by index from the same tables.
    for (const GroupItem& g : kSysCardItems) {
        auto* it = new QListWidgetItem(style()->standardIcon(QStyle::SP_DriveHDIcon), QString(), LB_SYSCARD);
        it->setData(Qt::UserRole, g.type);
    }
    for (const GroupItem& g : kStaffCardItems) {
        auto* it =
            new QListWidgetItem(style()->standardIcon(QStyle::SP_DriveFDIcon), QString(), LB_STAFFCARD);
        it->setData(Qt::UserRole, g.type);
    }
    // Pages 0, 1 and 2 are fixed. runCommand, showGroupFor, FormShow and retranslateUi address the
    // pages by these numbers.
    GroupBar->addItem(LB_SYSCARD, QString());
    GroupBar->addItem(LB_STAFFCARD, QString());
    GroupBar->addItem(LB_ROOMTYPE, QString());
    // itemClicked comes from the mouse only: selecting an item in code opens nothing.
    connect(LB_SYSCARD, &QListWidget::itemClicked, this, &TF_MAIN::SysCardListClick);
    connect(LB_STAFFCARD, &QListWidget::itemClicked, this, &TF_MAIN::StaffCardListClick);
    connect(LB_ROOMTYPE, &QListWidget::itemClicked, this, &TF_MAIN::RoomTypeListClick);
}

void TF_MAIN::retranslateUi()
{
    for (QMenu* m : m_menus)
        m->setTitle(tr(m->property("ldTitle").toByteArray().constData()));
    // Each action is translated from its own table entry through the parallel m_defs.
    for (int i = 0; i < m_actions.size(); ++i)
        m_actions[i]->setText(tr(m_defs[i]->text));
    if (QAction* a = command(QStringLiteral("T_READCARD")))
        a->setText(tr("读卡"));
    ToolBar->setWindowTitle(tr("工具栏"));
    GroupBar->setItemText(0, tr("设置用卡"));
    GroupBar->setItemText(1, tr("职员用卡"));
    GroupBar->setItemText(2, tr("客房类型"));
    for (int i = 0; i < LB_SYSCARD->count(); ++i)
        LB_SYSCARD->item(i)->setText(tr(kSysCardItems[i].text));
    for (int i = 0; i < LB_STAFFCARD->count(); ++i)
        LB_STAFFCARD->item(i)->setText(tr(kStaffCardItems[i].text));
    // Room-type names come from the database and are left as they are. Only the all-types entry
    // (id 0) and the flagged office entry get new text.
    for (int i = 0; i < LB_ROOMTYPE->count(); ++i) {
        QListWidgetItem* it = LB_ROOMTYPE->item(i);
        const int id = it->data(Qt::UserRole).toInt();
        if (id == 0)
            it->setText(tr("所有房型"));
        else if (id == OfficesFilter && it->data(Qt::UserRole + 1).toBool())
            it->setText(tr("办公室"));
    }
    // The window title, status bar and log-off text depend on the language too.
    updateCaptions();
}

void TF_MAIN::readOemTexts()
{
    m_oemTitle.clear();
    m_oemProduct.clear();
    if (!oemActive())
        return;
    QSettings oem(oemFile(), QSettings::IniFormat);
    m_oemTitle = oem.value(QStringLiteral("About/Title")).toString().trimmed();
    m_oemProduct = oem.value(QStringLiteral("About/ProductName")).toString().trimmed();
}

void TF_MAIN::updateCaptions()
{
    QString title;
    // LockMode 0 always gives the factory-test caption. Otherwise OemMode decides whether the
    // brand appears. A non-empty oem.ini title replaces either of those, but never the
    // factory-test caption.
    if (Build::LockMode == 0)
        title = tr("ORVEX智能门锁管理系统--工厂测试版");
    else if (Build::OemMode != 0)
        title = tr("智能门锁管理系统");
    else
        title = tr("ORVEX智能门锁管理系统");
    if (Build::LockMode != 0 && !m_oemTitle.isEmpty())
        title = m_oemTitle;
    setWindowTitle(title);
    // Cleared so the window title shows only the text chosen above.
    QApplication::setApplicationDisplayName(QString());
    const QString version = tr("版本 V%1").arg(Build::ProgramVersion());
    QString product = Build::ProductCode(LocalSettings::DatabaseKind());
    if (Build::OemMode == 0)
        product = QStringLiteral("ORVEX %1").arg(product);
    // A product name from oem.ini replaces the product code; the version always follows it.
    SB_PRODUCT->setText((m_oemProduct.isEmpty() ? product : m_oemProduct) + QLatin1Char(' ') + version);
    const AppSession& s = CurrentSession();
    SB_USER->setText(tr("当前用户：%1/%2").arg(s.userName, s.fullName));
    if (QAction* a = command(QStringLiteral("N_LOGOFF")))
        a->setText(tr("注销 %1").arg(s.userName));
}

void TF_MAIN::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(e);
}

void TF_MAIN::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // showEvent fires on every show; m_shown limits FormShow to the first one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_MAIN::FormShow()
{
    updateCaptions();
    // The station sender gets its port and address before anything can send through it.
    m_sender.configure(NetPort, stationAddress());
    // Visibility first, then rights and the erase timer, all from the settings now loaded.
    ApplyFeatureMenus();
    ApplyRights();
    ApplyAutoErase();
    // If the room-type query fails, the error has already been shown and the room-status window is
    // not opened.
    if (!FillRoomTypes())
        return;
    GroupBar->setCurrentIndex(2);
    m_roomTypeFilter = 0;
    // The room-status window opens at start only if this build has it and the role enables its
    // command.
    if (HasWindow(WindowKind::RoomStatus) && commandEnabled("N_ROOMSTATUS"))
        OpenChild(WindowKind::RoomStatus);
}

QHostAddress TF_MAIN::stationAddress() const
{
    // Falls back to the broadcast address from local settings while no address has been set.
    return m_stationAddress.isNull() ? QHostAddress(LocalSettings::BroadcastAddress()) : m_stationAddress;
}

void TF_MAIN::setStationAddress(const QHostAddress& address)
{
    m_stationAddress = address;
    // Reconfigured at once, so the next send uses the new address.
    m_sender.configure(NetPort, stationAddress());
}

void TF_MAIN::ApplyFeatureMenus()
{
    for (int i = 0; i < m_actions.size(); ++i) {
        bool visible = true;
        switch (m_defs[i]->visibility) {
        case Hidden:
            visible = false;
            break;
        case IfDoor:
            // DoorFlag counts as on when non-zero, LiftFlag only when it is positive.
            visible = DoorFlag != 0;
            break;
        case IfLift:
            visible = LiftFlag > 0;
            break;
        case IfBreakfast:
            // Breakfast commands need database kind 2; their separator follows the same rule
            // below.
            visible = LocalSettings::DatabaseKind() == 2;
            break;
        case IfCardParams:
            visible = Build::MifareFlag == 1 || Build::KeyFixed == 1;
            break;
        default:
            break;
        }
        m_actions[i]->setVisible(visible);
    }
    if (m_breakfastSeparator)
        m_breakfastSeparator->setVisible(LocalSettings::DatabaseKind() == 2);
}

void TF_MAIN::ApplyRights()
{
    const AppSession& s = CurrentSession();
    m_role = s.role;
    // The role's parameter is read once here and cached. allowed() uses the cached values until
    // the next ApplyRights, which a RightsSaved change triggers.
    m_roleFound = ReadRoleParameter(s.role, &m_roleParameter);
    for (int i = 0; i < m_actions.size(); ++i) {
        const Def& d = *m_defs[i];
        bool on = allowed(d.tag);
        // A command whose window is not part of this build stays disabled.
        if (d.cmd == Cmd::Window && !HasWindow(d.kind))
            on = false;
        // A user flagged as unable to change the password gets that command disabled, whatever the
        // role allows.
        if (d.kind == WindowKind::ChangePassword && (s.userFlag & UserFlagCannotChangePassword))
            on = false;
        m_actions[i]->setEnabled(on);
    }
    // Card rights are loaded for the session's user name after the menu state.
    LoadCardRights(s.userName);
}

bool TF_MAIN::allowed(int tag) const
{
    return CommandAllowed(tag, m_role, m_roleFound, m_roleParameter);
}

QList<RoleCommand> TF_MAIN::RoleCommands() const
{
    // Menu commands with a positive tag, with their current text and visibility; tool buttons are
    // left out.
    QList<RoleCommand> out;
    for (int i = 0; i < m_actions.size(); ++i)
        if (m_defs[i]->menu != MTool && m_defs[i]->tag > 0)
            out.append({m_defs[i]->tag, m_actions[i]->text(), m_actions[i]->isVisible()});
    return out;
}

// Every window-opening action, tool buttons included, with its kind and tag.
QList<TF_MAIN::Entry> TF_MAIN::entries() const
{
    QList<Entry> out;
    for (int i = 0; i < m_actions.size(); ++i)
        if (m_defs[i]->cmd == Cmd::Window)
            out.append({m_actions[i], m_defs[i]->kind, m_defs[i]->tag});
    return out;
}

void TF_MAIN::ApplyAutoErase()
{
    // Called at first show and after parameters are saved, so a changed AutoEraseEnabled takes
    // effect without a restart.
    if (AutoEraseEnabled)
        m_autoErase.start();
    else
        m_autoErase.stop();
}

void TF_MAIN::AutoEraseTimerTimer()
{
    // Stopped first, so a long erase or a wait for the card writer cannot overlap the next tick.
    m_autoErase.stop();
    if (CardWriteGate::Busy()) {
        // While a card write is running, the erase is deferred until the gate is idle. This method
        // then runs again from the top and restarts the timer itself.
        CardWriteGate::WhenIdle(this, [this] { AutoEraseTimerTimer(); });
        return;
    }
    QString failure;
    // The operator's full name goes with the erase. Each erased card is then announced as
    // GuestCardErased, so open windows and stations re-read it.
    const QList<qint64> cards = AutoEraseExpiredGuestCards(CurrentSession().fullName, &failure);
    // A failure is shown on the status bar, but the cards that were erased are still announced.
    if (!failure.isEmpty())
        statusBar()->showMessage(tr("自动注销客人卡失败！%1").arg(failure));
    for (qint64 card : cards)
        PostDataChanged(Msg::GuestCardErased, card);
    // Restarted only while still enabled.
    if (AutoEraseEnabled)
        m_autoErase.start();
}

bool TF_MAIN::FillRoomTypes()
{
    LB_ROOMTYPE->clear();
    auto* all =
        new QListWidgetItem(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("所有房型"), LB_ROOMTYPE);
    // UserRole 0 is the all-types filter that FormShow and runCommand select.
    all->setData(Qt::UserRole, 0);
    // OpenTmp gives the row count, or a negative value on failure; without a database object the
    // result counts as failure.
    const int n =
        MYDATA ? MYDATA->OpenTmp(QStringLiteral("SELECT TYPEID,NAME FROM RoomType ORDER BY TYPEID")) : -1;
    if (n < 0) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    // The do-while reads the current row before next(), so the first row is not skipped.
    if (n > 0) {
        do {
            auto* it = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirHomeIcon),
                                           MYDATA->QTMP.str(QStringLiteral("NAME")).trimmed(), LB_ROOMTYPE);
            it->setData(Qt::UserRole, MYDATA->QTMP.toInt(QStringLiteral("TYPEID")));
        } while (MYDATA->QTMP.next());
    }
    const int offices = MYDATA->OpenTmp(QStringLiteral("SELECT LOCKID FROM Room WHERE LOCKKIND=2"));
    if (offices < 0) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    // The office entry appears only when at least one room has LOCKKIND 2.
    if (offices > 0) {
        auto* it =
            new QListWidgetItem(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("办公室"), LB_ROOMTYPE);
        it->setData(Qt::UserRole, OfficesFilter);
        it->setData(Qt::UserRole + 1, true);
    }
    return true;
}

bool TF_MAIN::reloadParameters(int mode)
{
    // Example: LoadIgnore returns true even if loading failed. LoadSilent returns false without a
    // message. LoadError returns false and shows the parameters error.
    if (mode == NoLoad)
        return true;
    const bool ok = LoadParameters();
    if (mode == LoadIgnore)
        return true;
    if (!ok && mode == LoadError)
        MsgBox::error(ParametersErrorText(), this);
    return ok;
}

void TF_MAIN::runCommand(const CommandDef& c)
{
    // Commands that open no window need no right check here.
    switch (c.cmd) {
    case Cmd::Background:
        B_BackgroundClick();
        return;
    case Cmd::LogOff:
        LogOff();
        return;
    case Cmd::About:
        N_ABOUTClick();
        return;
    case Cmd::Exit:
        ExitProgram();
        return;
    case Cmd::Window:
        break;
    }
    // The role decides, not only the state the item shows.
    if (!allowed(c.tag) ||
        (c.kind == WindowKind::ChangePassword && (CurrentSession().userFlag & UserFlagCannotChangePassword)))
        return;
    // Stops before opening when the command needs parameters and they fail to load.
    if (!reloadParameters(c.load))
        return;
    if (c.kind == WindowKind::SysCards) {
        // With a valid system card in the register the parameter card comes first.
        CardWrites::ResolveOrphans();
        bool ok = false;
        const int cards =
            MYDATA
                ->Scalar(QStringLiteral("SELECT COUNT(*) AS CARDS FROM CardInfo WHERE CARDTYPE=1 "
                                        "AND STATUS=1"),
                         {}, &ok)
                .toInt();
        // Counts active system cards (type 1, status 1). With none, the group choice is type 1;
        // with one or more, or after a failed query, it is type 3.
        m_sysCardType = (!ok || cards != 0) ? 3 : 1;
        GroupBar->setCurrentIndex(0);
    } else if (c.kind == WindowKind::StaffCards) {
        // The staff page starts on the first staff kind FirstListedStaffKind gives.
        m_staffCardType = FirstListedStaffKind();
        GroupBar->setCurrentIndex(1);
    } else if (c.kind == WindowKind::RoomStatus) {
        // Room status from the menu always resets the filter to all types.
        m_roomTypeFilter = 0;
        GroupBar->setCurrentIndex(2);
    }
    // Modal kinds never become tabs.
    if (IsModalKind(c.kind))
        runModal(c.kind);
    else
        OpenChild(c.kind);
}

void TF_MAIN::runModal(WindowKind kind)
{
    // Created with this window as parent, run, then deleted here. A widget that is not a dialog is
    // deleted without being shown.
    QWidget* w = CreateWindow(kind, this);
    if (!w)
        return;
    if (auto* d = qobject_cast<QDialog*>(w))
        d->exec();
    delete w;
}

QMdiSubWindow* TF_MAIN::subWindowOf(WindowKind kind) const
{
    // Matches the window tracked for kind against each tab's unwrapped child; null when kind has
    // no open window.
    QObject* child = m_children.find(kind);
    for (QMdiSubWindow* sub : MDI->subWindowList())
        if (child && childOf(sub) == child)
            return sub;
    return nullptr;
}

QWidget* TF_MAIN::OpenChild(WindowKind kind)
{
    // At most one window per kind: an open one is activated, which also passes it the current
    // choice, and returned.
    if (QObject* open = m_children.find(kind)) {
        ActivateChild(kind);
        return qobject_cast<QWidget*>(open);
    }
    if (IsModalKind(kind))
        return nullptr;
    // The kind's group choice (card type or room filter, otherwise 0) is passed in when the window
    // is created.
    QWidget* w = CreateWindow(kind, nullptr, groupChoice(kind));
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Marks the window for eventFilter's caption and icon handling.
    w->setProperty(kKindProperty, int(kind));
    m_children.add(kind, w);
    // childGone drops the window from m_children once it is destroyed.
    connect(w, &QObject::destroyed, this, &TF_MAIN::childGone);
    // The last resort on a small screen: a window wider or taller than the work area scrolls.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ChildScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(w);
    scroll->setWindowTitle(w->windowTitle());
    scroll->setWindowIcon(w->windowIcon());
    QMdiSubWindow* sub = MDI->addSubWindow(scroll);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    // Its caption follows into the tab, and a window that closes itself ("退出") takes its
    // tab with it.
    w->installEventFilter(this);
    // Queued, so the tab is closed after the window's destruction has finished. If the tab went
    // first, the QPointer is null and closeEmptyTab does nothing.
    connect(
        w, &QObject::destroyed, this,
        [this, tab = QPointer<QMdiSubWindow>(sub)] { closeEmptyTab(tab, nullptr); }, Qt::QueuedConnection);
    selectGroupItem(kind);
    // Tabs are always shown maximised in the work area.
    sub->showMaximized();
    MDI->setActiveSubWindow(sub);
    MDI->update();
    return w;
}

void TF_MAIN::ActivateChild(WindowKind kind)
{
    QMdiSubWindow* sub = subWindowOf(kind);
    if (!sub)
        return;
    MDI->setActiveSubWindow(sub);
    sub->raise();
    QWidget* child = childOf(sub);
    // An open card or room-status window is told the current choice with a synchronous message,
    // because it was created with an earlier one.
    if (kind == WindowKind::SysCards) {
        WindowMessage m(Msg::SysCardPageActivated, m_sysCardType);
        QCoreApplication::sendEvent(child, &m);
    } else if (kind == WindowKind::StaffCards) {
        WindowMessage m(Msg::StaffPageActivated, m_staffCardType);
        QCoreApplication::sendEvent(child, &m);
    } else if (kind == WindowKind::RoomStatus) {
        WindowMessage m(Msg::RoomStatusActivated, m_roomTypeFilter);
        QCoreApplication::sendEvent(child, &m);
    }
    selectGroupItem(kind);
}

int TF_MAIN::groupChoice(WindowKind kind) const
{
    switch (kind) {
    case WindowKind::SysCards:
        return m_sysCardType;
    case WindowKind::StaffCards:
        return m_staffCardType;
    case WindowKind::RoomStatus:
        return m_roomTypeFilter;
    default:
        return 0;
    }
}

void TF_MAIN::selectGroupItem(WindowKind kind)
{
    if (kind == WindowKind::SysCards) {
        LB_SYSCARD->setCurrentRow(rowOfType(LB_SYSCARD, m_sysCardType));
    } else if (kind == WindowKind::StaffCards) {
        LB_STAFFCARD->setCurrentRow(rowOfType(LB_STAFFCARD, m_staffCardType));
    } else if (kind == WindowKind::RoomStatus && m_roomTypeFilter == 0 && LB_ROOMTYPE->count() > 0) {
        LB_ROOMTYPE->setCurrentRow(0);
    }
}

void TF_MAIN::showGroupFor(WindowKind kind)
{
    if (kind == WindowKind::SysCards)
        GroupBar->setCurrentIndex(0);
    else if (kind == WindowKind::StaffCards)
        GroupBar->setCurrentIndex(1);
    else if (kind == WindowKind::RoomStatus)
        GroupBar->setCurrentIndex(2);
}

void TF_MAIN::childActivated(QMdiSubWindow* sub)
{
    if (!sub || !childOf(sub))
        return;
    // Tabs are kept maximised; a minimised one is restored when it becomes active.
    if (sub->isMinimized())
        sub->showMaximized();
    // Switches the group bar to the page that belongs to the activated window, if it has one.
    showGroupFor(m_children.kindOf(childOf(sub)));
}

void TF_MAIN::childGone(QObject* window)
{
    m_children.remove(window);
    // Repaints, so the background picture shows again once the last tab has gone.
    MDI->viewport()->update();
}

QMdiSubWindow* TF_MAIN::tabOf(const QWidget* child)
{
    // Walks up from the window through the scroll viewport and scroll area to the first
    // QMdiSubWindow.
    for (QWidget* p = child ? child->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    return nullptr;
}

void TF_MAIN::closeEmptyTab(QMdiSubWindow* tab, QWidget* child)
{
    // The window is gone, or closed and hidden while its tab is shown.
    if (!tab || tab->isHidden() || (child && (!child->isHidden() || tab->isMinimized())))
        return;
    tab->setProperty(kQueriedProperty, true); // the window has already agreed to close
    tab->close();
}

bool TF_MAIN::eventFilter(QObject* watched, QEvent* e)
{
    // The window's own close handler may still refuse. A zero timer defers the check until it has
    // run. The QPointers make the deferred call do nothing once the window has been destroyed.
    if (e->type() == QEvent::Close && m_children.kindOf(watched) != WindowKind::None) {
        // The window decides in its own close handler; look once it has.
        auto* child = static_cast<QWidget*>(watched);
        QTimer::singleShot(0, this,
                           [this, tab = QPointer<QMdiSubWindow>(tabOf(child)), w = QPointer<QWidget>(child)] {
                               if (w)
                                   closeEmptyTab(tab, w);
                           });
        // The close itself is not filtered; the window handles it.
        return QMainWindow::eventFilter(watched, e);
    }
    // A window's caption and icon are its tab's.
    if (e->type() == QEvent::WindowTitleChange || e->type() == QEvent::WindowIconChange) {
        auto* child = qobject_cast<QWidget*>(watched);
        if (child && child->property(kKindProperty).isValid())
            if (auto* scroll = qobject_cast<QScrollArea*>(
                    child->parentWidget() ? child->parentWidget()->parentWidget() : nullptr)) {
                scroll->setWindowTitle(child->windowTitle());
                scroll->setWindowIcon(child->windowIcon());
            }
    }
    // Closing a tab asks the window first, as log-off and exit do.
    if (e->type() == QEvent::Close) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        // Only a tab close that has not been agreed yet. Result 1 from the window lets it go; any
        // other value cancels the close.
        if (sub && childOf(sub) && !sub->property(kQueriedProperty).toBool()) {
            WindowMessage m(Msg::QueryCloseChild);
            QCoreApplication::sendEvent(childOf(sub), &m);
            if (m.result != 1) {
                e->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

bool TF_MAIN::CloseAllChildren()
{
    // Closes tabs one at a time, the active one first, each only after its window agrees.
    while (!MDI->subWindowList().isEmpty()) {
        QMdiSubWindow* sub = MDI->activeSubWindow();
        if (!sub)
            sub = MDI->subWindowList().constFirst();
        if (sub->isMinimized())
            sub->showMaximized();
        const int before = int(MDI->subWindowList().size());
        if (QWidget* child = childOf(sub)) {
            WindowMessage m(Msg::QueryCloseChild);
            QCoreApplication::sendEvent(child, &m);
            if (m.result != 1)
                return false;
        }
        sub->setProperty(kQueriedProperty, true);
        sub->close();
        // Runs the pending deletions now, so the closed tab leaves subWindowList before the count
        // below is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // If the count has not dropped, the loop stops. Example: with three tabs where the second
        // refuses, the first is closed, false is returned and two tabs remain.
        if (int(MDI->subWindowList().size()) >= before)
            return false; // the window would not close
    }
    return true;
}

void TF_MAIN::endLoginRecord()
{
    if (m_loginClosed)
        return;
    m_loginClosed = true;
    // The hook comes from the session and may be unset.
    if (CurrentSession().endLoginRecord)
        CurrentSession().endLoginRecord();
}

void TF_MAIN::LogOff()
{
    // Log-off asks the user, then restarts the program, which brings the login back.
    if (!MsgBox::ask(tr("是否注销用户 %1？").arg(CurrentSession().userName), this))
        return;
    restartProgram();
}

void TF_MAIN::restartProgram()
{
    // The database was replaced under the program: start again at the login, as log-off does.
    m_closing = true;
    // If any window refuses to close, m_closing is reset and the program keeps running unchanged.
    if (!CloseAllChildren()) {
        m_closing = false;
        return;
    }
    endLoginRecord();
    // The new instance is started before this one closes.
    if (m_restart)
        m_restart();
    // No tabs remain, so closeEvent goes straight to stopping the timer and saving the layout.
    close();
}

void TF_MAIN::ExitProgram()
{
    close();
}

void TF_MAIN::closeEvent(QCloseEvent* e)
{
    // With tabs open, each window is asked first; one refusal cancels the whole close.
    if (!MDI->subWindowList().isEmpty()) {
        m_closing = true;
        const bool ok = CloseAllChildren();
        m_closing = false;
        if (!ok) {
            e->ignore();
            return;
        }
    }
    // Stopped so that no erase runs while the window closes.
    m_autoErase.stop();
    endLoginRecord();
    // Both layouts are saved for ShowAtStart and the constructor to restore next time.
    LocalSettings::WriteWindowLayout(QStringLiteral("MainWindow"), saveGeometry());
    LocalSettings::WriteWindowLayout(QStringLiteral("GroupBar"), m_split->saveState());
    e->accept();
}

bool TF_MAIN::ChooseBackground(const QString& file)
{
    QPixmap p;
    // An empty or unloadable file returns false and changes nothing.
    if (file.isEmpty() || !p.load(file))
        return false;
    m_background = p;
    MDI->picture = p;
    QSettings user(HomeFolder::file(QStringLiteral("user.ini")), QSettings::IniFormat);
    // Stored as an absolute path in user.ini, which the constructor reads first on the next start.
    user.setValue(QStringLiteral("Logo/BackGround"), QFileInfo(file).absoluteFilePath());
    user.sync();
    MDI->viewport()->update();
    return true;
}

void TF_MAIN::B_BackgroundClick()
{
    const QString file =
        QFileDialog::getOpenFileName(this, tr("背景图片"), HomeFolder::path(), tr("Bitmaps (*.bmp)"));
    if (!file.isEmpty())
        ChooseBackground(file);
}

void TF_MAIN::N_ABOUTClick()
{
    TF_ABOUT about(this);
    about.exec();
}

void TF_MAIN::SysCardListClick(QListWidgetItem* item)
{
    // Checks the menu command's enabled state, which covers build and role, and the right again. A
    // failed parameter load below stops silently.
    if (!item || !commandEnabled("N_SYSCARD") || !allowed(30))
        return;
    // The choice is stored before opening. A new window receives it at creation, an open one
    // through ActivateChild.
    m_sysCardType = item->data(Qt::UserRole).toInt();
    if (!LoadParameters())
        return;
    OpenChild(WindowKind::SysCards);
}

void TF_MAIN::StaffCardListClick(QListWidgetItem* item)
{
    if (!item || !commandEnabled("N_STAFFCARD") || !allowed(31))
        return;
    m_staffCardType = item->data(Qt::UserRole).toInt();
    if (!LoadParameters())
        return;
    OpenChild(WindowKind::StaffCards);
}

void TF_MAIN::RoomTypeListClick(QListWidgetItem* item)
{
    if (!item || !commandEnabled("N_ROOMSTATUS") || !allowed(44))
        return;
    m_roomTypeFilter = item->data(Qt::UserRole).toInt();
    // Room status needs no parameter load.
    OpenChild(WindowKind::RoomStatus);
}

bool TF_MAIN::event(QEvent* e)
{
    switch (int(e->type())) {
    case Msg::DataChanged: {
        auto* m = static_cast<WindowMessage*>(e);
        const int code = int(m->wParam);
        const qint64 param = m->lParam;
        // Not inside another window's card change: the windows re-read what it changed.
        CardWriteGate::WhenIdle(this, [this, code, param] { handleDataChanged(code, param); });
        return true;
    }
    case Msg::OpenCardForm:
        handleOpenCardForm(static_cast<WindowMessage*>(e));
        return true;
    case Msg::OpenRecordForm:
        handleOpenRecordForm(static_cast<WindowMessage*>(e));
        return true;
    case Msg::OpenGuestCard:
    case Msg::OpenGroupCard:
        handleOpenIssue(static_cast<WindowMessage*>(e));
        return true;
    default:
        return QMainWindow::event(e);
    }
}

void TF_MAIN::handleDataChanged(int code, qint64 param)
{
    // Codes with no bits inside 0xFF00 are ignored: 0x0012 is dropped, 0x0112 is handled.
    if ((code & 0xFF00) == 0)
        return;
    if (code == Msg::ParametersSaved) {
        ApplyFeatureMenus();
        ApplyAutoErase();
        m_sender.configure(NetPort, stationAddress());
    }
    if (code == Msg::RightsSaved) {
        // The operator may have been renamed or given another role (the users window keeps
        // the session globals up to date).
        AppSession& s = CurrentSession();
        // The session is updated only when the users window has set a current user name; otherwise
        // it stays as it was.
        if (!CurrentUserName.isEmpty()) {
            s.userName = CurrentUserName;
            s.fullName = CurrentFullName;
            s.role = CurrentRole;
            s.userFlag = CurrentUserFlag;
        }
        updateCaptions();
        ApplyRights();
    }
    if (code == Msg::DatabaseReplaced) {
        restartProgram();
        // The restart ends handling here; nothing is passed on to windows that are about to close.
        return;
    }
    if (code == Msg::RoomTypesChanged || code == Msg::OfficesChanged || code == Msg::OfficesGenerated) {
        // The room-type group lists the types and "办公室" as they are now; the chosen entry stays.
        const QVariant chosen =
            LB_ROOMTYPE->currentItem() ? LB_ROOMTYPE->currentItem()->data(Qt::UserRole) : 0;
        if (FillRoomTypes())
            for (int i = 0; i < LB_ROOMTYPE->count(); ++i)
                if (LB_ROOMTYPE->item(i)->data(Qt::UserRole) == chosen)
                    LB_ROOMTYPE->setCurrentRow(i);
    }
    if (IsStationCode(code)) {
        // Station codes go out through the sender only with database kind 2, and are also notified
        // through the database on a PostgreSQL server.
        if (LocalSettings::DatabaseKind() == 2)
            m_sender.send(code, quint32(param));
        // Stations on one server hear each other also where broadcasts do not carry.
        if (MYDATA && MYDATA->IsPostgres())
            NotifyStations(MYDATA, code, param);
    }
    // Every code that passed the mask reaches the open windows last.
    m_children.relayDataChanged(code, param);
}

void TF_MAIN::handleOpenCardForm(WindowMessage* m)
{
    const int t = int(m->wParam);
    WindowKind kind = WindowKind::None;
    const char* cmd = nullptr;
    int tag = 0;
    // Card type t picks the window: 1–3 and 11–16 system cards, 4–8, 17 and 18 staff cards, 9
    // guest, 10 backup. For example, t = 12 opens the system-card window on type 12.
    if ((t >= 1 && t <= 3) || (t >= 11 && t <= 16)) {
        kind = WindowKind::SysCards;
        cmd = "N_SYSCARD";
        tag = 30;
    } else if ((t >= 4 && t <= 8) || t == 17 || t == 18) {
        kind = WindowKind::StaffCards;
        cmd = "N_STAFFCARD";
        tag = 31;
    } else if (t == 9 || t == 10) {
        kind = t == 9 ? WindowKind::GuestCards : WindowKind::BackupCards;
        cmd = t == 9 ? "N_GUESTCARD" : "N_BACKUPCARD";
        tag = t == 9 ? 32 : 37;
    }
    // The window opens only for an operator who may open it from the menu.
    if (kind == WindowKind::None || !commandEnabled(cmd) || !allowed(tag)) {
        m->result = 0;
        return;
    }
    // System and staff types only record the choice here; guest and backup cards reload parameters
    // first.
    if (kind == WindowKind::SysCards)
        m_sysCardType = t;
    else if (kind == WindowKind::StaffCards)
        m_staffCardType = t;
    else if (!LoadParameters()) {
        m->result = 0;
        return;
    }
    QWidget* w = OpenChild(kind);
    if (!w) {
        m->result = 0;
        return;
    }
    // A fresh copy is sent synchronously to the window, so its result can go back to the sender;
    // result 0 means refused.
    WindowMessage copy(Msg::OpenCardForm, m->wParam, m->lParam, m->payload);
    QCoreApplication::sendEvent(w, &copy);
    m->result = copy.result;
}

void TF_MAIN::handleOpenRecordForm(WindowMessage* m)
{
    // A non-zero lParam selects the card-records window, zero the opening-records window.
    const WindowKind kind = m->lParam != 0 ? WindowKind::CardRecords : WindowKind::OpenRecords;
    // Lock records are shown to operators with the opening-record right.
    if (!allowed(46))
        return;
    QWidget* w = OpenChild(kind);
    // Posted rather than sent, so the window handles it after OpenChild has finished showing it;
    // m->result is not set here.
    if (w)
        QCoreApplication::postEvent(w,
                                    new WindowMessage(Msg::OpenRecordForm, m->wParam, m->lParam, m->payload));
}

void TF_MAIN::handleOpenIssue(WindowMessage* m)
{
    const bool guest = m->type() == Msg::OpenGuestCard;
    // 0 unless a later step sets it, so every early return reports a refusal.
    m->result = 0;
    // Both requests issue guest cards; the group-card window also needs its own right.
    if (!commandEnabled(guest ? "N_GUESTCARD" : "N_GROUPCARD") || !allowed(32) || (!guest && !allowed(33)))
        return;
    // IssueProbe only asks whether this build has the window. It answers 1 or 0 without opening
    // anything.
    if (m->lParam == Msg::IssueProbe) {
        m->result = HasWindow(guest ? WindowKind::GuestCards : WindowKind::GroupCards) ? 1 : 0;
        return;
    }
    // Only the guest window reloads parameters first; a failure leaves the result at 0.
    if (guest && !LoadParameters())
        return;
    QWidget* w = OpenChild(guest ? WindowKind::GuestCards : WindowKind::GroupCards);
    if (!w)
        return;
    // Sent synchronously so the window's result comes back to the sender.
    WindowMessage copy(m->type(), m->wParam, m->lParam, m->payload);
    QCoreApplication::sendEvent(w, &copy);
    m->result = copy.result;
}
