#pragma once
#include "app/ChildWindows.h"
#include "common/Datagram.h"
#include "common/Messages.h"
#include "users/Roles.h"

#include <QAction>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QToolBox;
class QToolBar;
class TMdiArea;

// The main window: menus, tool bar, group bar, the tabbed area of working windows and the
// status bar. It gates every command by the role's rights, opens each working window at
// most once, relays window messages between them and runs the automatic erase.
class TF_MAIN : public QMainWindow
{
    Q_OBJECT
public:
    struct CommandDef; // one menu item or tool button of the dispatch table
    explicit TF_MAIN(QWidget* parent = nullptr);
    ~TF_MAIN() override;

    QMdiArea* mdiArea() const;
    // The working window a tab holds (it sits in a scroll area of its own).
    static QWidget* childOf(const QMdiSubWindow* sub);
    // Shows the window at start: at the size the operator left it, else maximised to the
    // screen's available area (also without a window manager to maximise it).
    void ShowAtStart();
    QSplitter* groupSplitter() const { return m_split; }
    const ChildRegistry& children() const { return m_children; }
    // The group bar's choice that a card or room-status window opens with and takes again on
    // activation: setting-card kind (1, 2, 3, 11..16), staff-card kind (4..8, 17, 18) or room
    // type (0 all rooms, 99 offices, else a RoomType.TYPEID); 0 for other kinds.
    int groupChoice(WindowKind kind) const;
    // Menu item or tool button by object name (N_xxx menu items, T_xxx tool buttons).
    QAction* command(const QString& objectName) const;

    // Opens the working window of a kind, or brings the open one to the front.
    QWidget* OpenChild(WindowKind kind);
    void ActivateChild(WindowKind kind);
    // Asks every child with 0x8100 and closes it; stops at the first that answers 0.
    bool CloseAllChildren();

    void ApplyRights();
    // Whether the operator's role grants the command position now (checked wherever a
    // command runs, whatever state its menu item or button shows).
    bool allowed(int tag) const;
    // The menu commands in menu order with their visibility, for the role window.
    QList<RoleCommand> RoleCommands() const;
    // Every menu item and tool button with its window and position (rights tests).
    struct Entry
    {
        QAction* action;
        WindowKind kind;
        int tag;
    };
    QList<Entry> entries() const;
    void ApplyFeatureMenus();
    // Sets the auto-erase timer by AutoEraseEnabled.
    void ApplyAutoErase();
    void AutoEraseTimerTimer();
    bool autoEraseActive() const { return m_autoErase.isActive(); }
    // Loads and remembers a background picture; false (nothing changed) when it does not load.
    bool ChooseBackground(const QString& file);
    const QPixmap& background() const { return m_background; }

    void LogOff();
    void ExitProgram();
    // How log-off starts the program again (tests replace it). Default: the same program
    // with the same arguments, in the home folder.
    void setRestartHook(std::function<bool()> hook) { m_restart = std::move(hook); }
    // Where station datagrams go (default: LocalSettings::BroadcastAddress()).
    void setStationAddress(const QHostAddress& address);
    QHostAddress stationAddress() const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void createMenus();
    void createToolBar();
    void createGroupBar();
    void retranslateUi();
    void FormShow();
    void runCommand(const CommandDef& c);
    bool reloadParameters(int mode);
    void runModal(WindowKind kind);
    void readOemTexts();
    void updateCaptions();
    bool FillRoomTypes();
    void selectGroupItem(WindowKind kind);
    void showGroupFor(WindowKind kind);
    void childActivated(QMdiSubWindow* sub);
    void childGone(QObject* window);
    QMdiSubWindow* subWindowOf(WindowKind kind) const;
    static QMdiSubWindow* tabOf(const QWidget* child);
    void closeEmptyTab(QMdiSubWindow* tab, QWidget* child);
    void SysCardListClick(QListWidgetItem* item);
    void StaffCardListClick(QListWidgetItem* item);
    void RoomTypeListClick(QListWidgetItem* item);
    void B_BackgroundClick();
    void N_ABOUTClick();
    void handleDataChanged(int code, qint64 param);
    void handleOpenCardForm(WindowMessage* m);
    void handleOpenRecordForm(WindowMessage* m);
    void handleOpenIssue(WindowMessage* m);
    void endLoginRecord();
    bool commandEnabled(const char* objectName) const;
    void restartProgram();

    TMdiArea* MDI = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolBox* GroupBar = nullptr;
    QSplitter* m_split = nullptr;
    QListWidget* LB_SYSCARD = nullptr;
    QListWidget* LB_STAFFCARD = nullptr;
    QListWidget* LB_ROOMTYPE = nullptr;
    QLabel* SB_PRODUCT = nullptr;
    QLabel* SB_INFO = nullptr;
    QLabel* SB_USER = nullptr;
    QList<QMenu*> m_menus;
    QList<QAction*> m_actions; // every menu item and tool button, with their defs
    QList<const CommandDef*> m_defs;
    QAction* m_breakfastSeparator = nullptr;
    ChildRegistry m_children;
    int m_sysCardType = 1;
    int m_staffCardType = 8;
    int m_roomTypeFilter = 0;
    QPixmap m_background;
    QTimer m_autoErase;
    StationSender m_sender;
    QHostAddress m_stationAddress;
    bool m_closing = false;
    bool m_roleFound = false;
    int m_role = 0;
    QString m_roleParameter;
    bool m_shown = false;
    bool m_loginClosed = false;
    std::function<bool()> m_restart;
    QString m_oemTitle, m_oemProduct;
};
