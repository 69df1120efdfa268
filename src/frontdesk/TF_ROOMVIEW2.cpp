/*
 * Runs the room-state board: Refresh loads rows through LoadRoomStates into m_rows, and
 * rebuildIcons filters them by state into m_shown and puts one icon per room in the grid cells
 * that LayoutCells gives. Refresh does nothing while m_suspended is set, which holds until
 * FormShow finishes and again from close. It also waits out the card-write gate and guards against
 * re-entry. Datagrams and data-change messages reach it through the coalescer. Column, floor-break
 * and sort choices are saved per user and restored on the first show. The shortcut menu works on
 * the row of the clicked icon and hands card issuing to the main window.
 */
#include "frontdesk/TF_ROOMVIEW2.h"
#include "data/CardWriteGate.h"

#include "cards/DeviceJob.h"
#include "cards/TF_ReadCard.h"
#include "cards/guest/GuestIssue.h"
#include "common/Clock.h"
#include "common/Datagram.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "frontdesk/StationRefresh.h"
#include "frontdesk/Tf_issues.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// kStates, kStateTexts and kIcons are parallel arrays. The constructor and retranslateUi index
// them by position, while stateIcon and stateText index them by RoomStateIcon(state), so all three
// must keep the same order.
const int kStates[5] = {RoomState::Empty, RoomState::Occupied, RoomState::DueOut, RoomState::Maintenance,
                        RoomState::Booked};
const char* const kStateTexts[5] = {
    QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "空房"), QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "住客房"),
    QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "今日退房"), QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "维修房"),
    QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "预订房")};
const char* const kIcons[5] = {":/frontdesk/icons/room-empty.png", ":/frontdesk/icons/room-occupied.png",
                               ":/frontdesk/icons/room-dueout.png", ":/frontdesk/icons/room-maintenance.png",
                               ":/frontdesk/icons/room-booked.png"};
// Each enumerator is both the index into kMenuTexts and the data stored on its menu action, so the
// on[] array in contextMenu must list the flags in this order.
enum MenuAction
{
    AIssue,
    AGroup,
    AEmpty,
    ARepair,
    AContinue,
    AChange,
    ACount
};
const char* const kMenuTexts[ACount] = {
    QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "发卡"),     QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "团体发卡"),
    QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "置为空房"), QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "置为维修房"),
    QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "续房"),     QT_TRANSLATE_NOOP("TF_ROOMVIEW2", "换房")};

// The role parameter is read on every call, so a change to the role takes effect at the next
// check.
bool commandAllowed(int tag)
{
    QString parameter;
    const bool found = ReadRoleParameter(CurrentRole, &parameter);
    return CommandAllowed(tag, CurrentRole, found, parameter);
}

const QIcon& stateIcon(int state)
{
    // Icons are loaded on first use and shared by every view, since the cache is static.
    static QIcon icons[5];
    const int i = RoomStateIcon(state);
    if (icons[i].isNull())
        icons[i] = QIcon(QString::fromLatin1(kIcons[i]));
    return icons[i];
}
} // namespace

TF_ROOMVIEW2::TF_ROOMVIEW2(QWidget* parent, int roomType) : QWidget(parent), m_roomType(roomType)
{
    Q_INIT_RESOURCE(frontdesk);
    setObjectName(QStringLiteral("TF_ROOMVIEW2"));
    LB_TITLE = new QLabel(this);
    LB_TITLE->setObjectName(QStringLiteral("LB_TITLE"));
    QFont f = LB_TITLE->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    LB_TITLE->setFont(f);
    auto* top = new QHBoxLayout;
    top->addWidget(LB_TITLE);
    top->addSpacing(16);
    // The state filter: one checked button says which rooms are shown.
    m_stateButtons = new QButtonGroup(this);
    m_stateButtons->setExclusive(true);
    B_STATEALL = new QPushButton(this);
    B_STATEALL->setObjectName(QStringLiteral("B_STATEALL"));
    B_STATEALL->setCheckable(true);
    B_STATEALL->setChecked(true);
    // Each button's id in the group is its state value, which is what showStateFilter looks up
    // with m_stateFilter.
    m_stateButtons->addButton(B_STATEALL, RoomState::All);
    top->addWidget(B_STATEALL);
    connect(B_STATEALL, &QPushButton::clicked, this, [this] { setStateFilter(RoomState::All); });
    for (int i = 0; i < 5; ++i) {
        B_STATE[i] = new QPushButton(this);
        B_STATE[i]->setObjectName(QStringLiteral("B_STATE%1").arg(kStates[i]));
        B_STATE[i]->setIcon(stateIcon(kStates[i]));
        B_STATE[i]->setCheckable(true);
        m_stateButtons->addButton(B_STATE[i], kStates[i]);
        top->addWidget(B_STATE[i]);
        const int state = kStates[i];
        connect(B_STATE[i], &QPushButton::clicked, this, [this, state] { setStateFilter(state); });
    }
    B_REFRESH = new QPushButton(this);
    B_REFRESH->setObjectName(QStringLiteral("B_REFRESH"));
    B_REFRESH->setFlat(true);
    top->addWidget(B_REFRESH);
    top->addStretch();
    connect(B_REFRESH, &QPushButton::clicked, this, &TF_ROOMVIEW2::Refresh);

    auto* bar = new QHBoxLayout;
    LB_FLOOR = new QLabel(this);
    CB_FLOOR = new QComboBox(this);
    CB_FLOOR->setObjectName(QStringLiteral("CB_FLOOR"));
    CB_FLOOR->setMinimumContentsLength(10);
    LB_SORT = new QLabel(this);
    RB_NUMBER = new QRadioButton(this);
    RB_NUMBER->setObjectName(QStringLiteral("RB_NUMBER"));
    RB_FLOOR = new QRadioButton(this);
    RB_FLOOR->setObjectName(QStringLiteral("RB_FLOOR"));
    RB_NUMBER->setChecked(true);
    auto* sortGroup = new QButtonGroup(this);
    sortGroup->addButton(RB_NUMBER, 0);
    sortGroup->addButton(RB_FLOOR, 1);
    LB_COLS = new QLabel(this);
    SE_COLS = new QSpinBox(this);
    SE_COLS->setObjectName(QStringLiteral("SE_COLS"));
    // Columns per row range from 1 to 100 and start at 15 until FormShow loads the user's saved
    // value.
    SE_COLS->setRange(1, 100);
    SE_COLS->setValue(15);
    CK_FLOORBREAK = new QCheckBox(this);
    CK_FLOORBREAK->setObjectName(QStringLiteral("CK_FLOORBREAK"));
    for (QWidget* w : std::initializer_list<QWidget*>{LB_FLOOR, CB_FLOOR, LB_SORT, RB_NUMBER, RB_FLOOR,
                                                      LB_COLS, SE_COLS, CK_FLOORBREAK})
        bar->addWidget(w);
    bar->addStretch();
    connect(CB_FLOOR, qOverload<int>(&QComboBox::activated), this, &TF_ROOMVIEW2::ChooseFloor);
    // These handlers save the choice and refresh; FormShow sets the controls under
    // m_settingControls, so loading the settings neither saves them back nor refreshes.
    connect(sortGroup, &QButtonGroup::idClicked, this, [this](int) { sortChanged(); });
    connect(SE_COLS, qOverload<int>(&QSpinBox::valueChanged), this, [this](int) { layoutChanged(); });
    connect(CK_FLOORBREAK, &QCheckBox::toggled, this, [this](bool) { layoutChanged(); });

    LV_ROOM = new TRoomIconList(this);
    LV_ROOM->setObjectName(QStringLiteral("LV_ROOM"));
    LV_ROOM->setViewMode(QListView::IconMode);
    LV_ROOM->setIconSize(QSize(32, 32));
    LV_ROOM->setMovement(QListView::Free); // cells are placed by hand
    LV_ROOM->setDragEnabled(false);
    LV_ROOM->setUniformItemSizes(true);
    LV_ROOM->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LV_ROOM, &QListWidget::customContextMenuRequested, this, &TF_ROOMVIEW2::contextMenu);

    PM_ROOM = new QMenu(this);
    PM_ROOM->setObjectName(QStringLiteral("PM_ROOM"));
    // Actions get only their MenuAction index as data here and get their texts from retranslateUi,
    // with separators before the vacant group and the continue-stay group.
    for (int i = 0; i < ACount; ++i) {
        if (i == AEmpty || i == AContinue)
            PM_ROOM->addSeparator();
        PM_ROOM->addAction(QString())->setData(i);
    }

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(bar);
    v->addWidget(LV_ROOM, 1);

    m_coalescer = new RefreshCoalescer(this);
    connect(m_coalescer, &RefreshCoalescer::refresh, this, &TF_ROOMVIEW2::Refresh);
    m_listener = new StationListener(this);
    // Only datagrams that RoomViewRefreshCode accepts count, and they go through the coalescer, so
    // a burst from other stations costs at most two loads per interval.
    connect(m_listener, &StationListener::datagram, this, [this](int code, quint32 param) {
        if (RoomViewRefreshCode(code, param))
            m_coalescer->request();
    });
    m_notifications = new StationNotifications(this);
    connect(m_notifications, &StationNotifications::received, this, &TF_ROOMVIEW2::StationText);
    m_midnight = new QTimer(this);
    m_midnight->setSingleShot(true);
    // The timer is single shot and re-arms itself after each midnight refresh.
    connect(m_midnight, &QTimer::timeout, this, [this] {
        Refresh();
        armMidnight();
    });
    retranslateUi();
}

TF_ROOMVIEW2::~TF_ROOMVIEW2() = default;

void TF_ROOMVIEW2::retranslateUi()
{
    setWindowTitle(tr("房态查询"));
    LB_TITLE->setText(tr("房态查询"));
    B_STATEALL->setText(tr("全部"));
    for (int i = 0; i < 5; ++i)
        B_STATE[i]->setText(tr(kStateTexts[i]));
    B_REFRESH->setText(tr("刷新"));
    LB_FLOOR->setText(tr("楼层"));
    if (CB_FLOOR->count() > 0)
        CB_FLOOR->setItemText(0, tr("所有楼层"));
    LB_SORT->setText(tr("排序"));
    RB_NUMBER->setText(tr("房号"));
    RB_FLOOR->setText(tr("楼层"));
    LB_COLS->setText(tr("每行列数"));
    CK_FLOORBREAK->setText(tr("按楼层换行"));
    const QList<QAction*> actions = PM_ROOM->actions();
    for (QAction* a : actions)
        if (!a->isSeparator())
            a->setText(tr(kMenuTexts[a->data().toInt()]));
}

void TF_ROOMVIEW2::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

QPushButton* TF_ROOMVIEW2::stateButton(int state) const
{
    if (state == RoomState::All)
        return B_STATEALL;
    for (int i = 0; i < 5; ++i)
        if (kStates[i] == state)
            return B_STATE[i];
    return nullptr;
}

void TF_ROOMVIEW2::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Settings, floors and station listening are set up on the first show only; showing the view
    // again after it was hidden changes nothing.
    if (!m_opened) {
        m_opened = true;
        FormShow();
    }
}

void TF_ROOMVIEW2::FormShow()
{
    // The view stays suspended while controls are set and floors reloaded, so none of the signals
    // they raise starts a refresh before the single one at the end.
    m_suspended = true;
    m_settingControls = true;
    const RoomViewSettings s = LoadRoomViewSettings(CurrentUserName);
    SE_COLS->setValue(s.columns);
    CK_FLOORBREAK->setChecked(s.floorBreak);
    (s.sort == 1 ? RB_FLOOR : RB_NUMBER)->setChecked(true);
    m_settingControls = false;
    ReloadFloors();
    // Other stations: datagrams where broadcasts reach, notifications on a shared server.
    m_listening = m_listener->listen(NetPort);
    // This stays true when the database is not PostgreSQL, so only a failed listen or a failed
    // subscription turns the title red.
    bool subscribed = true;
    if (MYDATA && MYDATA->IsPostgres())
        subscribed = m_notifications->subscribe(MYDATA);
    if (!m_listening || !subscribed)
        LB_TITLE->setStyleSheet(QStringLiteral("color: red;"));
    m_suspended = false;
    armMidnight();
    Refresh();
}

void TF_ROOMVIEW2::armMidnight()
{
    const QDateTime now = Clock::now();
    const QDateTime next(now.date().addDays(1), QTime(0, 0));
    // Aims half a second past the next midnight, held between 1 s and 24 h. At 08:00 the wait is
    // 57,600,500 ms; at 23:59:59.8 the computed 700 ms is raised to 1000.
    m_midnight->start(int(qBound<qint64>(1000, now.msecsTo(next) + 500, qint64(24) * 3600 * 1000)));
}

int TF_ROOMVIEW2::msecsToMidnightRefresh() const
{
    return m_midnight->isActive() ? m_midnight->interval() : -1;
}

void TF_ROOMVIEW2::setStateFilter(int state)
{
    m_stateFilter = state;
    showStateFilter();
    Refresh();
}

void TF_ROOMVIEW2::showStateFilter()
{
    if (QAbstractButton* b = m_stateButtons->button(m_stateFilter))
        b->setChecked(true);
}

QString TF_ROOMVIEW2::stateText(int state)
{
    return tr(kStateTexts[RoomStateIcon(state)]);
}

void TF_ROOMVIEW2::Refresh()
{
    if (m_suspended)
        return;
    // While a card write runs, only one deferred refresh is queued; m_afterCardWrite keeps later
    // calls from queuing more.
    if (CardWriteGate::Busy()) {
        // Not inside another window's card change: once it has ended.
        if (!m_afterCardWrite) {
            m_afterCardWrite = true;
            CardWriteGate::WhenIdle(this, [this] {
                m_afterCardWrite = false;
                Refresh();
            });
        }
        return;
    }
    // A call made from inside a running refresh, such as while its error box is open, only sets
    // m_again.
    if (m_refreshing) {
        m_again = true; // runs once after the one in progress
        return;
    }
    m_refreshing = true;
    // Repeats while m_again was set during the pass, and stops once the view is suspended, such as
    // by closeEvent while an error box is open.
    do {
        m_again = false;
        RoomViewFilter f;
        f.roomType = m_roomType;
        f.floorId = m_floorId;
        f.sort = RB_FLOOR->isChecked() ? 1 : 0;
        const RoomViewLoad load = LoadRoomStates(f, Clock::now());
        ++m_refreshes;
        if (!load.ok) {
            // The icons of the previous refresh stay.
            MsgBox::error(QueryErrorText(), this);
            // continue jumps to the loop condition, so a failed load repeats only if another
            // refresh was asked for in the meantime.
            continue;
        }
        m_lastUpdates = load.updates;
        m_rows = load.rows;
        rebuildIcons();
    } while (m_again && !m_suspended);
    m_refreshing = false;
}

void TF_ROOMVIEW2::rebuildIcons()
{
    // State filtering works on the loaded rows here, yet setStateFilter still goes through Refresh
    // and so reloads them.
    m_shown = FilterByState(m_rows, m_stateFilter);
    QList<int> floors;
    floors.reserve(m_shown.size());
    for (const RoomViewRow& r : m_shown)
        floors << r.floor;
    // The placement loop below reads cells[i] for every shown room, in column and row units.
    const QList<QPoint> cells = LayoutCells(floors, SE_COLS->value(), CK_FLOORBREAK->isChecked());
    LV_ROOM->setUpdatesEnabled(false);
    LV_ROOM->clear();
    // The grid is CellSize (60) pixels square, matching the positions set below: cell (3, 2) is
    // placed at pixel (180, 120).
    LV_ROOM->setGridSize(QSize(CellSize, CellSize));
    for (int i = 0; i < m_shown.size(); ++i) {
        const RoomViewRow& r = m_shown[i];
        auto* item = new QListWidgetItem(stateIcon(r.state), r.lockNo, LV_ROOM);
        // UserRole holds the lock id, +1 the state, +2 the kind and +3 the lock number, which
        // contextMenu reads back.
        item->setData(Qt::UserRole, r.lockId);
        item->setData(Qt::UserRole + 1, r.state);
        item->setData(Qt::UserRole + 2, r.kind);
        item->setData(Qt::UserRole + 3, r.lockNo);
        // The state in words too, for the screen reader and the pointer: not only the picture.
        const QString said = QStringLiteral("%1 %2").arg(r.lockNo, stateText(r.state));
        item->setData(Qt::AccessibleTextRole, said);
        // The name is added only when it is not blank and differs from the lock number: "101 Suite
        // occupied", but just "101 occupied" when the name is also 101.
        item->setToolTip(
            r.name.trimmed().isEmpty() || r.name.trimmed() == r.lockNo
                ? said
                : QStringLiteral("%1 %2 %3").arg(r.lockNo, r.name.trimmed(), stateText(r.state)));
        item->setSizeHint(QSize(CellSize, CellSize));
    }
    // Placed once all are in: the view lays itself out again before each first placement after
    // an insertion, which item by item would cost a layout per room.
    for (int i = 0; i < m_shown.size(); ++i)
        LV_ROOM->setPositionForIndex(QPoint(cells[i].x() * CellSize, cells[i].y() * CellSize),
                                     LV_ROOM->model()->index(i, 0));
    LV_ROOM->setUpdatesEnabled(true);
}

void TF_ROOMVIEW2::layoutChanged()
{
    // Ignored while FormShow loads the settings or while the view is suspended, so the values just
    // read are not saved back.
    if (m_settingControls || m_suspended)
        return;
    SaveRoomViewLayout(CurrentUserName, SE_COLS->value(), CK_FLOORBREAK->isChecked());
    Refresh();
}

void TF_ROOMVIEW2::sortChanged()
{
    if (m_settingControls || m_suspended)
        return;
    SaveRoomViewSort(CurrentUserName, RB_FLOOR->isChecked() ? 1 : 0);
    Refresh();
}

void TF_ROOMVIEW2::ReloadFloors()
{
    // The chosen floor is kept across reloads when it still exists; otherwise the filter falls
    // back to all floors (0).
    const int keep = m_floorId;
    CB_FLOOR->clear();
    Dataset q(MYDATA, QStringLiteral("q_roomview_floors"));
    const int n = q.open(QStringLiteral("SELECT FLOORID,NAME FROM Floor ORDER BY FLOOR,FLOORID"));
    // On a failed query the combo is left empty and m_floorId is not touched.
    if (n < 0) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    m_floorId = 0;
    // With no floors there is no all-floors entry either, and the filter stays 0.
    if (n == 0)
        return;
    CB_FLOOR->addItem(tr("所有楼层"), 0);
    // The do/while reads the row the dataset stands on after open before calling next().
    do
        CB_FLOOR->addItem(q.str(QStringLiteral("NAME")).trimmed(), q.toInt(QStringLiteral("FLOORID")));
    while (q.next());
    const int at = keep != 0 ? CB_FLOOR->findData(keep) : -1;
    CB_FLOOR->setCurrentIndex(at >= 0 ? at : 0);
    if (at >= 0)
        m_floorId = keep;
}

void TF_ROOMVIEW2::ChooseFloor(int index)
{
    // Index 0 is the all-floors entry with data 0. Any other floor is checked again in the
    // database, so a floor removed since the combo was filled is reported and the filter falls
    // back to all floors.
    const int id = index > 0 ? CB_FLOOR->itemData(index).toInt() : 0;
    m_floorId = 0;
    if (id != 0) {
        bool ok = false;
        const QVariant found =
            MYDATA->Scalar(QStringLiteral("SELECT FLOORID FROM Floor WHERE FLOORID=?"), {id}, &ok);
        if (!ok)
            MsgBox::error(QueryErrorText(), this);
        else if (found.isNull())
            MsgBox::info(tr("楼层 %1 不存在！").arg(CB_FLOOR->itemText(index)), this);
        else
            m_floorId = id;
    }
    Refresh();
}

bool TF_ROOMVIEW2::event(QEvent* e)
{
    switch (int(e->type())) {
    case Msg::QueryCloseChild:
        static_cast<WindowMessage*>(e)->result = 1;
        return true;
    case Msg::DataChanged: {
        const int code = int(static_cast<WindowMessage*>(e)->wParam);
        // Floor changes reload the combo at once, before the coalesced refresh, so that refresh
        // uses the floor that ReloadFloors kept or reset.
        if (code == Msg::FloorsChanged || code == Msg::FloorsGenerated)
            ReloadFloors();
        m_coalescer->request();
        return true;
    }
    case Msg::RoomStatusActivated: // the main window's room type, in wParam
        m_roomType = int(static_cast<WindowMessage*>(e)->wParam);
        // A new room type resets the state filter to all and refreshes at once rather than through
        // the coalescer.
        m_stateFilter = RoomState::All;
        showStateFilter();
        Refresh();
        return true;
    default:
        return QWidget::event(e);
    }
}

void TF_ROOMVIEW2::StationText(const QByteArray& text)
{
    // Notification payloads are datagram text, so they go to the same listener that handles
    // received datagrams.
    m_listener->handle(text);
}

void TF_ROOMVIEW2::closeEvent(QCloseEvent* e)
{
    // Suspending first makes any refresh still queued, such as one waiting for a card write,
    // return without loading.
    m_suspended = true;
    m_midnight->stop();
    m_coalescer->stop();
    m_listener->close();
    m_notifications->unsubscribe();
    QWidget::closeEvent(e);
}

const RoomViewRow* TF_ROOMVIEW2::rowOf(const QString& lockNo) const
{
    // Only the rooms now shown are searched, ignoring case, so a room hidden by the filters gets
    // an empty menu.
    for (const RoomViewRow& r : m_shown)
        if (r.lockNo.compare(lockNo, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

RoomMenu TF_ROOMVIEW2::menuFor(const QString& lockNo)
{
    const RoomViewRow* r = rowOf(lockNo);
    if (!r)
        return {};
    // Group issue is allowed only when command 32 is also allowed; command 33 is not read
    // otherwise.
    const bool mayIssue = commandAllowed(32);
    return RoomMenuFor(r->state, r->kind, mayIssue, mayIssue && commandAllowed(33));
}

void TF_ROOMVIEW2::contextMenu(const QPoint& pos)
{
    QListWidgetItem* item = LV_ROOM->itemAt(pos);
    if (!item)
        return;
    LV_ROOM->setCurrentItem(item);
    const QString lockNo = item->data(Qt::UserRole + 3).toString();
    const RoomMenu m = menuFor(lockNo);
    // The flags are listed in MenuAction order, since each action's data indexes this array.
    const bool on[ACount] = {m.issue,          m.groupIssue,   m.setEmpty,
                             m.setMaintenance, m.continueStay, m.changeRoom};
    const QList<QAction*> actions = PM_ROOM->actions();
    for (QAction* a : actions)
        if (!a->isSeparator())
            a->setEnabled(on[a->data().toInt()]);
    QAction* chosen = PM_ROOM->exec(LV_ROOM->viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    switch (chosen->data().toInt()) {
    case AIssue:
        IssueCards(lockNo, false);
        break;
    case AGroup:
        IssueCards(lockNo, true);
        break;
    case AEmpty:
        SetState(lockNo, RoomState::Empty);
        break;
    case ARepair:
        SetState(lockNo, RoomState::Maintenance);
        break;
    case AContinue:
        ReadCardFor(lockNo, ReadMode::ContinueStay);
        break;
    case AChange:
        ReadCardFor(lockNo, ReadMode::ChangeRoom);
        break;
    default:
        break;
    }
}

void TF_ROOMVIEW2::IssueCards(const QString& lockNo, bool group)
{
    // The status is read from the database rather than from m_shown, so a room that another
    // station changed since the last refresh is judged as it is now.
    bool ok = false;
    const QVariant state =
        MYDATA->Scalar(QStringLiteral("SELECT STATUS FROM Room WHERE LOCKNO=?"), {lockNo}, &ok);
    if (!ok) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    if (state.isNull()) {
        MsgBox::info(tr("客房 %1 不存在！").arg(lockNo), this);
        return;
    }
    // The board refreshes before the message, so the icon already shows maintenance while the user
    // reads it.
    if (state.toInt() == RoomState::Maintenance) {
        Refresh();
        MsgBox::info(tr("客房 %1 是维修状态！").arg(lockNo), this);
        return;
    }
    if (!IssueAllowed(group, this))
        return;
    // One card is offered by default; cancelling the count dialog cancels the issue.
    int count = 1;
    if (!Tf_issues::Ask(&count, this))
        return;
    IssueRequest r;
    r.rooms << GuestRoomRequest{lockNo, count};
    // The main window receives the request synchronously; when MainWindowObject returns null, the
    // request is dropped.
    WindowMessage m(group ? Msg::OpenGroupCard : Msg::OpenGuestCard, 1, 0, QVariant::fromValue(r));
    if (QObject* main = MainWindowObject())
        QCoreApplication::sendEvent(main, &m);
}

void TF_ROOMVIEW2::SetState(const QString& lockNo, int newState)
{
    int lockId = 0;
    switch (SetRoomState(lockNo, newState, &lockId)) {
    case SetStateResult::Done:
        Refresh();
        // Other windows learn of the change through PostDataChanged with the lock id that
        // SetRoomState filled in.
        PostDataChanged(newState == RoomState::Maintenance ? Msg::RoomSetMaintenance : Msg::RoomSetVacant,
                        lockId);
        break;
    case SetStateResult::Missing:
        MsgBox::info(tr("客房 %1 不存在！").arg(lockNo), this);
        break;
    // The Occupied and Unchanged outcomes refresh too, so the icon shows the state the database
    // holds.
    case SetStateResult::Occupied:
        Refresh();
        MsgBox::info(tr("客房 %1 有客人在住！").arg(lockNo), this);
        break;
    case SetStateResult::Unchanged:
        Refresh();
        break;
    case SetStateResult::Failed:
        MsgBox::error(UpdateErrorText(), this);
        break;
    }
}

void TF_ROOMVIEW2::ReadCardFor(const QString& lockNo, int mode)
{
    TF_ReadCard d(this);
    d.setMode(mode);
    d.setRoomNo(lockNo);
    d.exec();
}
