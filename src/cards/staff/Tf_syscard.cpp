/*
 * Builds a window for setting cards: one stacked panel per kind (system, remote control,
 * parameter, clock, meeting, erase, stop, data, reference, plus a blank page for any other kind)
 * under shared holder fields, with issue, modify and erase buttons. The constructor builds the
 * widgets, sets texts and combo items through retranslateUi, loads the database lists, and only
 * then calls applyKind to pick the page. applyKind, showCard and each tab change end in
 * applyQuantityRules, which reruns collect so the quantity rules can enable the count box or force
 * its value. collect turns every panel's widgets into one SettingInput, which the issue, modify
 * and erase handlers pass on. dataChanged refreshes only the lists that a database message
 * touches.
 */
#include "cards/staff/Tf_syscard.h"

#include "cards/CardErrors.h"
#include "cards/CardVocabulary.h"
#include "cards/TF_DevExe.h"
#include "cards/TF_ReadCard.h"
#include "cards/staff/CheckLists.h"
#include "cards/staff/EraseTargetModel.h"
#include "cards/staff/SettingCardChange.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace CheckList;

namespace {
// The kinds' panels, in the order of the stack.
enum Page
{
    // The enumerators run in the same order that buildPanels adds the pages to m_pages, so a Page
    // value can be used directly as a stack index.
    SystemPage,
    RemotePage,
    ParameterPage,
    ClockPage,
    MeetingPage,
    ErasePage,
    StopPage,
    DataPage,
    ReferencePage,
    // NoPage is index 9, the blank widget added last in buildPanels.
    NoPage
};

// Maps a setting-card kind to its stack page. A kind with no case here gets NoPage, so its window
// shows the blank panel.
int pageOf(int kind)
{
    switch (kind) {
    case CardType::System:
        return SystemPage;
    case CardType::RemoteControl:
        return RemotePage;
    case CardType::Parameter:
        return ParameterPage;
    case CardType::Clock:
        return ClockPage;
    case CardType::Meeting:
        return MeetingPage;
    case CardType::Erase:
        return ErasePage;
    case CardType::Stop:
        return StopPage;
    case CardType::Data:
        return DataPage;
    case CardType::Reference:
        return ReferencePage;
    }
    return NoPage;
}

// Creates a flat, checkable-row list: no root decoration, uniform rows for speed, a custom context
// menu handled by listMenuRequested, and a stretched last column.
QTreeWidget* newTree(const char* name, int columns)
{
    auto* t = new QTreeWidget;
    t->setObjectName(QLatin1String(name));
    t->setColumnCount(columns);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    t->header()->setSectionResizeMode(QHeaderView::Interactive);
    t->header()->setStretchLastSection(true);
    return t;
}

// Creates a row that the user can tick in column 0, with the row's identity kept in IdRole.
// fillPassages and fillLifts match ticks on this value, and the itemChanged handler on tv_lock
// does the same.
QTreeWidgetItem* treeItem(QTreeWidget* tree, const QStringList& texts, const QVariant& key, bool ticked)
{
    auto* it = new QTreeWidgetItem(texts);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    it->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    it->setData(0, IdRole, key);
    Q_UNUSED(tree);
    return it;
}

// Scans top-level items only, since these trees never nest. The result keeps the list order, and
// collect relies on that order.
QList<QTreeWidgetItem*> tickedRows(const QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->checkState(0) == Qt::Checked)
            out << tree->topLevelItem(i);
    return out;
}

// Keys are compared as strings, so callers convert their numeric keys with QString::number before
// looking them up.
QSet<QString> tickedKeys(const QTreeWidget* tree)
{
    QSet<QString> out;
    for (const QTreeWidgetItem* it : tickedRows(tree))
        out.insert(it->data(0, IdRole).toString());
    return out;
}

// The picker starts on today's date taken from Clock::now, and the user can open a calendar popup.
QDateEdit* datePicker(const char* name)
{
    auto* d = new QDateEdit(Clock::now().date());
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Drops seconds and milliseconds, so 14:37:52.120 becomes 14:37:00. The parameter card's clock is
// kept to the minute.
QTime toMinute(const QTime& t)
{
    return QTime(t.hour(), t.minute());
}

// Lays widgets side by side with no margins. The trailing stretch packs them to the left instead
// of spreading them across the width.
QWidget* row(const QList<QWidget*>& widgets)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets)
        h->addWidget(x);
    h->addStretch();
    return w;
}
} // namespace

// kind is the main window's setting-card kind. A kind that is not a setting kind opens the
// parameter card.
Tf_syscard::Tf_syscard(QWidget* parent, int kind) : CardFormBase(parent)
{
    setObjectName(QStringLiteral("Tf_syscard"));
    // The window deletes itself when closed, so B_EXIT's close ends its lifetime.
    setAttribute(Qt::WA_DeleteOnClose);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("lb_title"));
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    m_title->setFont(big);

    lb_cardno = new QLabel;
    lb_holder = new QLabel;
    lb_idno = new QLabel;
    lb_issuer = new QLabel;
    lb_modifier = new QLabel;
    lb_status = new QLabel;
    lb_card_num = new QLabel;
    // Card number, issuer, modifier and status are filled from a read card. Holder and ID number
    // are typed by the operator, with length limits of 20 and 30.
    ED_CARDNO = field("ED_CARDNO", true);
    ED_HOLDER = field("ED_HOLDER", false, 20);
    ED_IDNO = field("ED_IDNO", false, 30);
    ED_ISSUER = field("ED_ISSUER", true);
    ED_MODIFIER = field("ED_MODIFIER", true);
    ED_STATUS = field("ED_STATUS", true);
    cb_card_num = new QComboBox;
    cb_card_num->setObjectName(QStringLiteral("cb_card_num"));

    auto* fields = new QGridLayout;
    // Places each label and its field in one of two label/field column pairs. Only the field
    // columns 1 and 3 stretch.
    const auto pair = [fields](int r, int col, QLabel* l, QWidget* w) {
        fields->addWidget(l, r, col * 2);
        fields->addWidget(w, r, col * 2 + 1);
    };
    pair(0, 0, lb_cardno, ED_CARDNO);
    pair(0, 1, lb_status, ED_STATUS);
    pair(1, 0, lb_holder, ED_HOLDER);
    pair(1, 1, lb_idno, ED_IDNO);
    pair(2, 0, lb_issuer, ED_ISSUER);
    pair(2, 1, lb_modifier, ED_MODIFIER);
    pair(3, 0, lb_card_num, cb_card_num);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    buildPanels();

    B_ISSUE = new QPushButton;
    B_ISSUE->setObjectName(QStringLiteral("B_ISSUE"));
    B_READ = new QPushButton;
    B_READ->setObjectName(QStringLiteral("B_READ"));
    // The button stays hidden, but its F6 tooltip is still set in retranslateUi.
    B_READ->hide(); // F6 still reads
    B_MODIFY = new QPushButton;
    B_MODIFY->setObjectName(QStringLiteral("B_MODIFY"));
    B_ERASE = new QPushButton;
    B_ERASE->setObjectName(QStringLiteral("B_ERASE"));
    B_EXIT = new QPushButton;
    B_EXIT->setObjectName(QStringLiteral("B_EXIT"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {B_ISSUE, B_READ, B_MODIFY, B_ERASE, B_EXIT}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_title);
    box->addLayout(fields);
    box->addWidget(pn_kind, 1);
    box->addLayout(buttons);

    setCardButtons(B_ISSUE, B_READ, B_MODIFY, B_ERASE, true);
    connect(B_EXIT, &QPushButton::clicked, this, &QWidget::close);

    // Must run before applyKind. cb_card_num and the other combo boxes get their items only here,
    // and applyQuantityRules looks up cb_card_num's items by data.
    retranslateUi();
    fillFloorChoice();
    fillLocks();
    fillPassages();
    fillLifts();
    fillParking();
    fillMeetingLifts();
    fillLiftZones();
    // Falls back to the parameter card when the given kind is not a setting kind. applyKind itself
    // would otherwise ignore it and leave m_kind at its default.
    applyKind(IsSettingCardKind(kind) ? kind : CardType::Parameter);
}

void Tf_syscard::buildPanels()
{
    m_pages = new QStackedWidget;
    pn_kind = new QGroupBox;
    pn_kind->setObjectName(QStringLiteral("pn_kind"));
    (new QVBoxLayout(pn_kind))->addWidget(m_pages);

    // System card.
    ck_clear = new QCheckBox;
    ck_clear->setObjectName(QStringLiteral("ck_clear"));
    // The system card's clear option is ticked by default.
    ck_clear->setChecked(true);
    lb_clear = new QLabel;
    auto* system = new QWidget;
    auto* sv = new QVBoxLayout(system);
    sv->addWidget(row({ck_clear, lb_clear}));
    sv->addStretch();

    // Remote-control card.
    lb_remote_no = new QLabel;
    lb_remote_op = new QLabel;
    cb_remote_no = new QComboBox;
    cb_remote_no->setObjectName(QStringLiteral("cb_remote_no"));
    // Offers remote numbers 0 to 15. Each number equals its index, so collect can take
    // currentIndex as the number.
    for (int i = 0; i <= 15; ++i)
        cb_remote_no->addItem(QString::number(i), i);
    cb_remote_op = new QComboBox;
    cb_remote_op->setObjectName(QStringLiteral("cb_remote_op"));
    auto* remote = new QWidget;
    auto* rv = new QVBoxLayout(remote);
    rv->addWidget(row({lb_remote_no, cb_remote_no}));
    rv->addWidget(row({lb_remote_op, cb_remote_op}));
    rv->addStretch();

    // Parameter card: the clock option, then the lock, passage, lift and parking tabs.
    ck_setclock = new QCheckBox;
    ck_setclock->setObjectName(QStringLiteral("ck_setclock"));
    dt_clockdate = datePicker("dt_clockdate");
    dt_clocktime = timePicker("dt_clocktime", toMinute(Clock::now().time()));
    // Turning the clock option on or off enables the date and time pickers, and turning it on
    // resets them to now.
    connect(ck_setclock, &QCheckBox::toggled, this, [this] { applyClockOption(); });
    ck_floor = new QCheckBox;
    ck_floor->setObjectName(QStringLiteral("ck_floor"));
    cb_floor = new QComboBox;
    cb_floor->setObjectName(QStringLiteral("cb_floor"));
    // Ticking or unticking the floor filter reloads the lock list. A floor change reloads it only
    // while the filter is on.
    connect(ck_floor, &QCheckBox::toggled, this, [this] { fillLocks(); });
    connect(cb_floor, &QComboBox::currentIndexChanged, this, [this] {
        if (ck_floor->isChecked())
            fillLocks();
    });
    tv_lock = newTree("tv_lock", 3);
    // Records each tick change in column 0 by the row's 64-bit key. Ticks therefore survive
    // fillLocks rebuilding the list, for example when switching the floor filter. Changes in other
    // columns are ignored.
    connect(tv_lock, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int column) {
        if (column != 0)
            return;
        const qint64 k = it->data(0, IdRole).toLongLong();
        if (it->checkState(0) == Qt::Checked)
            m_lockTicks.insert(k);
        else
            m_lockTicks.remove(k);
    });
    tv_door = newTree("tv_door", 3);
    tv_lift = newTree("tv_lift", 3);
    ts_lock = new QWidget;
    auto* lv = new QVBoxLayout(ts_lock);
    lv->addWidget(row({ck_floor, cb_floor}));
    lv->addWidget(tv_lock, 1);
    ts_door = new QWidget;
    (new QVBoxLayout(ts_door))->addWidget(tv_door);
    ts_lift = new QWidget;
    (new QVBoxLayout(ts_lift))->addWidget(tv_lift);
    lb_park = new QLabel;
    lb_parkunit = new QLabel;
    lb_parktype = new QLabel;
    sp_park = new QSpinBox;
    sp_park->setObjectName(QStringLiteral("sp_park"));
    // The signal length is counted in the units shown by lb_parkunit (*0.5 s), so the range 1 to
    // 20 covers 0.5 s to 10 s.
    sp_park->setRange(1, 20);
    cb_parktype = new QComboBox;
    cb_parktype->setObjectName(QStringLiteral("cb_parktype"));
    ts_park = new QWidget;
    auto* pv = new QVBoxLayout(ts_park);
    pv->addWidget(row({lb_park, sp_park, lb_parkunit}));
    pv->addWidget(row({lb_parktype, cb_parktype}));
    pv->addStretch();
    pc_param = new QTabWidget;
    pc_param->setObjectName(QStringLiteral("pc_param"));
    pc_param->addTab(ts_lock, QString());
    pc_param->addTab(ts_door, QString());
    pc_param->addTab(ts_lift, QString());
    pc_param->addTab(ts_park, QString());
    // The quantity rules depend on which parameter tab is open (collect's paramTab), so they are
    // rerun on every tab change.
    connect(pc_param, &QTabWidget::currentChanged, this, [this] { applyQuantityRules(); });
    auto* parameter = new QWidget;
    auto* pmv = new QVBoxLayout(parameter);
    pmv->addWidget(row({ck_setclock, dt_clockdate, dt_clocktime}));
    pmv->addWidget(pc_param, 1);

    // Clock card.
    lb_settime = new QLabel;
    dt_setdate = datePicker("dt_setdate");
    dt_settime = timePicker("dt_settime", toMinute(Clock::now().time()));
    // Unlike the parameter card's clock, the clock card keeps and shows seconds. collect's
    // clockTime is not cut to the minute.
    dt_settime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    ck_systime = new QCheckBox;
    ck_systime->setObjectName(QStringLiteral("ck_systime"));
    ck_systime->setChecked(true);
    // While the card follows the system time, the date and time pickers cannot be edited.
    connect(ck_systime, &QCheckBox::toggled, this, [this](bool on) {
        dt_setdate->setEnabled(!on);
        dt_settime->setEnabled(!on);
    });
    auto* clock = new QWidget;
    auto* cv = new QVBoxLayout(clock);
    cv->addWidget(row({lb_settime, dt_setdate, dt_settime}));
    cv->addWidget(ck_systime);
    cv->addStretch();

    // Meeting card: the lift floors with their zones and choice buttons, the lift times.
    lb_meeting = new QLabel;
    lb_meeting->setWordWrap(true);
    cl_lift = checkList("cl_lift");
    cl_liftzone = checkList("cl_liftzone");
    watchColumns({cl_lift, cl_liftzone});
    pn_lift = accessPanel(this, "pn_lift", cl_lift, cl_liftzone, false, &m_choiceButtons);
    lb_liftmode = new QLabel;
    cb_liftmode = new QComboBox;
    cb_liftmode->setObjectName(QStringLiteral("cb_liftmode"));
    lb_mstart = new QLabel;
    lb_mend = new QLabel;
    dt_mstartdate = datePicker("dt_mstartdate");
    // Meeting times start at 08:00 and 22:00. applyKind later resets only the dates to today.
    dt_mstarttime = timePicker("dt_mstarttime", QTime(8, 0));
    dt_menddate = datePicker("dt_menddate");
    dt_mendtime = timePicker("dt_mendtime", QTime(22, 0));
    auto* meeting = new QWidget;
    auto* mv = new QVBoxLayout(meeting);
    mv->addWidget(lb_meeting);
    mv->addWidget(pn_lift, 1);
    mv->addWidget(row({lb_liftmode, cb_liftmode}));
    mv->addWidget(row({lb_mstart, dt_mstartdate, dt_mstarttime, lb_mend, dt_menddate, dt_mendtime}));

    // Erase card: one card at a time from a search, or whole card types.
    lb_stype = new QLabel;
    lb_sstatus = new QLabel;
    lb_scardno = new QLabel;
    lb_szone = new QLabel;
    cb_stype = new QComboBox;
    cb_stype->setObjectName(QStringLiteral("cb_stype"));
    cb_sstatus = new QComboBox;
    cb_sstatus->setObjectName(QStringLiteral("cb_sstatus"));
    ED_SCARDNO = field("ED_SCARDNO", false, 10);
    ED_SZONE = field("ED_SZONE", false, 30);
    B_SEARCH = new QPushButton;
    B_SEARCH->setObjectName(QStringLiteral("B_SEARCH"));
    connect(B_SEARCH, &QPushButton::clicked, this, &Tf_syscard::search);
    // The zone or room field is only usable for search types that EraseSearchHasZone accepts.
    // search ignores its text while it is disabled.
    connect(cb_stype, &QComboBox::currentIndexChanged, this,
            [this] { ED_SZONE->setEnabled(EraseSearchHasZone(cb_stype->currentData().toInt())); });
    m_targets = new EraseTargetModel(this);
    tv_result = new QTreeView;
    tv_result->setObjectName(QStringLiteral("tv_result"));
    tv_result->setRootIsDecorated(false);
    tv_result->setUniformRowHeights(true);
    tv_result->setContextMenuPolicy(Qt::CustomContextMenu);
    tv_result->setModel(m_targets);
    ts_single = new QWidget;
    auto* search = new QGridLayout;
    search->addWidget(lb_stype, 0, 0);
    search->addWidget(cb_stype, 0, 1);
    search->addWidget(lb_sstatus, 0, 2);
    search->addWidget(cb_sstatus, 0, 3);
    search->addWidget(lb_scardno, 1, 0);
    search->addWidget(ED_SCARDNO, 1, 1);
    search->addWidget(lb_szone, 1, 2);
    search->addWidget(ED_SZONE, 1, 3);
    search->addWidget(B_SEARCH, 1, 4);
    search->setColumnStretch(1, 1);
    search->setColumnStretch(3, 1);
    auto* ev = new QVBoxLayout(ts_single);
    ev->addLayout(search);
    ev->addWidget(tv_result, 1);
    ts_bytype = new QWidget;
    auto* tv = new QVBoxLayout(ts_bytype);
    // Adds one checkbox per erase type. The card type is stored in the "ldType" property, which
    // collect and showCard read back. Only the guest type starts ticked.
    for (const EraseTypeBox& b : EraseTypeBoxes()) {
        auto* ck = new QCheckBox;
        ck->setObjectName(QStringLiteral("ck_erase%1").arg(b.cardType));
        ck->setProperty("ldType", b.cardType);
        ck->setChecked(b.cardType == CardType::Guest);
        m_typeBoxes << ck;
        tv->addWidget(ck);
    }
    tv->addStretch();
    pc_erase = new QTabWidget;
    pc_erase->setObjectName(QStringLiteral("pc_erase"));
    pc_erase->addTab(ts_single, QString());
    pc_erase->addTab(ts_bytype, QString());
    connect(pc_erase, &QTabWidget::currentChanged, this, [this] { applyQuantityRules(); });
    auto* erase = new QWidget;
    (new QVBoxLayout(erase))->addWidget(pc_erase);

    // Stop, data and reference cards.
    lb_stop = new QLabel;
    lb_stop->setWordWrap(true);
    auto* stop = new QWidget;
    auto* stv = new QVBoxLayout(stop);
    stv->addWidget(lb_stop);
    stv->addStretch();
    lb_datano = new QLabel;
    cb_datano = new QComboBox;
    cb_datano->setObjectName(QStringLiteral("cb_datano"));
    cb_datano->addItem(QStringLiteral("1"), 1);
    cb_datano->addItem(QStringLiteral("2"), 2);
    auto* data = new QWidget;
    auto* dv = new QVBoxLayout(data);
    dv->addWidget(row({lb_datano, cb_datano}));
    dv->addStretch();
    m_refGroup = new QButtonGroup(this);
    auto* reference = new QWidget;
    auto* refv = new QVBoxLayout(reference);
    // Button ids 1 to 3 are the reference operation numbers, so collect reads the choice straight
    // from checkedId.
    for (int op = 1; op <= 3; ++op) {
        auto* r = new QRadioButton;
        r->setObjectName(QStringLiteral("rb_reference%1").arg(op));
        m_refGroup->addButton(r, op);
        m_refOptions << r;
        refv->addWidget(r);
    }
    m_refOptions.first()->setChecked(true);
    refv->addStretch();

    // The order here must match the Page enum, because pageOf's result is used as the stack index.
    for (QWidget* p : {system, remote, parameter, clock, meeting, erase, stop, data, reference})
        m_pages->addWidget(p);
    m_pages->addWidget(new QWidget); // the backup card has no panel

    // All four trees send their context menus to listMenuRequested, which decides from m_kind
    // which list the actions work on.
    for (QWidget* l : {static_cast<QWidget*>(tv_lock), static_cast<QWidget*>(tv_door),
                       static_cast<QWidget*>(tv_lift), static_cast<QWidget*>(tv_result)})
        connect(l, &QWidget::customContextMenuRequested, this,
                [this, l](const QPoint& p) { listMenuRequested(l, p); });
}

QWidget* Tf_syscard::kindPanel() const
{
    // Returns the page of the current kind, or the blank page for kinds without a panel.
    return m_pages->currentWidget();
}

void Tf_syscard::retranslateUi()
{
    setWindowTitle(tr("设置卡"));
    // The window title stays generic, while the heading and the panel frame name the current kind.
    m_title->setText(CardTypeName(m_kind));
    pn_kind->setTitle(CardTypeName(m_kind));
    lb_cardno->setText(tr("卡号"));
    lb_holder->setText(tr("持卡人"));
    lb_idno->setText(tr("证件号码"));
    lb_issuer->setText(tr("发行人"));
    lb_modifier->setText(tr("修改人"));
    lb_status->setText(tr("状态"));
    lb_card_num->setText(tr("发卡数量"));
    ck_clear->setText(tr("系统卡带清除功能"));
    lb_clear->setText(tr("(清除锁内所有参数及开门记录)"));
    lb_remote_no->setText(tr("遥控器序号"));
    lb_remote_op->setText(tr("遥控卡功能:"));
    ck_setclock->setText(tr("设置时钟"));
    pc_param->setTabText(0, tr("门锁"));
    pc_param->setTabText(1, tr("通道"));
    pc_param->setTabText(2, tr("电梯"));
    pc_param->setTabText(3, tr("停车场"));
    ck_floor->setText(tr("楼   层"));
    tv_lock->setHeaderLabels({tr("房号"), tr("门锁名称"), tr("楼层")});
    tv_door->setHeaderLabels({tr("代码"), tr("名称"), tr("门号")});
    tv_lift->setHeaderLabels({tr("代码"), tr("名称"), tr("类型")});
    lb_park->setText(tr("信号时长"));
    lb_parkunit->setText(tr("*0.5(S)"));
    lb_parktype->setText(tr("类    型"));
    lb_settime->setText(tr("设置时间"));
    ck_systime->setText(tr("按系统时间设置"));
    lb_meeting->setText(tr(
        "注：会议卡可使门锁处于常开状态，先刷对应的楼层卡听到滴声响，再刷会议卡听到滴一声后，门锁处于常开状"
        "态；如需解除常开，请再刷一下会议卡。"));
    pn_lift->setTitle(tr("电梯"));
    const QStringList choices{tr("全部选取"), tr("反向选取"), tr("全部取消"), tr("默认授权")};
    // Buttons are labelled in runs of four: select all, invert, clear, default. Each run in
    // m_choiceButtons gets the same four texts.
    for (int i = 0; i < m_choiceButtons.size(); ++i)
        m_choiceButtons[i]->setText(choices.at(i % 4));
    lb_liftmode->setText(tr("梯控时间"));
    lb_mstart->setText(tr("开始时间"));
    lb_mend->setText(tr("结束时间"));
    // Rebuilds a combo box's items in the current language while keeping the selected position.
    // Signals are blocked so handlers such as cb_stype's zone toggle do not fire halfway through.
    // An index of -1 on the first fill becomes 0.
    const auto refill = [](QComboBox* box, const QList<QPair<QString, QVariant>>& items) {
        const int at = box->currentIndex();
        box->blockSignals(true);
        box->clear();
        for (const auto& i : items)
            box->addItem(i.first, i.second);
        box->setCurrentIndex(qMax(0, at));
        box->blockSignals(false);
    };
    refill(cb_liftmode, {{tr("不限时间"), 0}, {tr("有效时间"), 1}, {tr("有效时间段"), 2}});
    QList<QPair<QString, QVariant>> items;
    for (int i = 1; i <= 5; ++i)
        items.append({QString::number(i), i});
    // Quantities 1 to 5 carry their own number as data. Continuous issue carries 0, which
    // applyQuantityRules and collect see as the quantity.
    items.append({tr("连续发卡"), 0});
    refill(cb_card_num, items);
    items.clear();
    const QStringList ops = RemoteOpItems();
    for (int i = 0; i < ops.size(); ++i)
        items.append({ops.at(i), i});
    refill(cb_remote_op, items);
    items.clear();
    const QStringList parks = ParkingTypeItems();
    for (int i = 0; i < parks.size(); ++i)
        items.append({parks.at(i), i});
    refill(cb_parktype, items);
    // Entry 0 searches all door-opening cards, and the others carry a card type as data.
    items = {{tr("所有开门卡"), 0}};
    for (int t : EraseSearchTypes())
        items.append({CardTypeName(t), t});
    refill(cb_stype, items);
    items.clear();
    for (int s : EraseSearchStatuses())
        items.append({CardStatusName(s), s});
    refill(cb_sstatus, items);
    // Needed because refill blocked cb_stype's signal, so the zone field's state is not updated by
    // its handler.
    ED_SZONE->setEnabled(EraseSearchHasZone(cb_stype->currentData().toInt()));
    pc_erase->setTabText(0, tr("单卡注销"));
    pc_erase->setTabText(1, tr("按卡型注销"));
    lb_stype->setText(tr("卡   型"));
    lb_sstatus->setText(tr("卡 状 态"));
    lb_scardno->setText(tr("卡  号"));
    lb_szone->setText(tr("区域/房号"));
    B_SEARCH->setText(tr("查询"));
    m_targets->setHeaders({tr("持卡人"), tr("卡类型"), tr("卡号"), tr("区域/房号")});
    const QList<EraseTypeBox> boxes = EraseTypeBoxes();
    for (int i = 0; i < m_typeBoxes.size() && i < boxes.size(); ++i)
        m_typeBoxes[i]->setText(boxes[i].label);
    lb_stop->setText(tr("注：使用中止卡可禁止除总控卡外所有开门卡开启某门锁，再次使用则恢复。"));
    lb_datano->setText(tr("数据卡序号"));
    const QStringList refs = ReferenceOpItems();
    for (int i = 0; i < m_refOptions.size(); ++i)
        m_refOptions[i]->setText(refs.value(i));
    const auto button = [](QPushButton* b, const QString& text, const char* key) {
        b->setText(text);
        b->setToolTip(QLatin1String(key));
    };
    button(B_ISSUE, tr("发卡"), "F5");
    button(B_READ, tr("读卡"), "F6");
    button(B_MODIFY, tr("改卡"), "F7");
    button(B_ERASE, tr("退卡"), "F8");
    button(B_EXIT, tr("退出"), "F3");
    // The status text is translated again only when a read card's row is loaded. Otherwise the
    // field stays empty.
    if (m_row.found)
        ED_STATUS->setText(CardStatusName(m_row.status));
    // The lift type column is rebuilt from the type code kept in CodeRole, so it follows the new
    // language without reloading the lifts.
    for (int i = 0; i < tv_lift->topLevelItemCount(); ++i)
        tv_lift->topLevelItem(i)->setText(2,
                                          LiftKindName(tv_lift->topLevelItem(i)->data(0, CodeRole).toInt()));
}

// ---------------------------------------------------------------- lists

void Tf_syscard::fillFloorChoice()
{
    // The previous choice stays while it exists, else the first floor.
    const QString was = cb_floor->currentText();
    // On a failed query the error is shown, and the box is filled with whatever names were loaded.
    QStringList names;
    if (!LoadParamFloors(&names))
        MsgBox::error(QueryErrorText(), this);
    cb_floor->blockSignals(true);
    cb_floor->clear();
    cb_floor->addItems(names);
    // If the old floor is gone, indexOf gives -1 and the box falls back to the first floor.
    cb_floor->setCurrentIndex(qMax(0, int(names.indexOf(was))));
    cb_floor->blockSignals(false);
    // Reloads the locks only while the floor filter is on, since the unfiltered list does not
    // depend on the floor choice.
    if (ck_floor->isChecked())
        fillLocks();
}

void Tf_syscard::fillLocks()
{
    QList<ParamLock> locks;
    // With the filter off, an empty QString is passed instead of a floor name.
    if (!LoadParamLocks(ck_floor->isChecked() ? cb_floor->currentText() : QString(), &locks))
        MsgBox::error(QueryErrorText(), this);
    QList<QTreeWidgetItem*> items;
    items.reserve(locks.size());
    for (const ParamLock& l : locks) {
        QTreeWidgetItem* it =
            treeItem(tv_lock, {l.lockNo, l.lockName, l.floorName}, l.key(), m_lockTicks.contains(l.key()));
        it->setData(0, CodeRole, l.lockNo);
        items << it;
    }
    // Signals are blocked so that clearing and refilling do not reach the itemChanged handler and
    // change m_lockTicks.
    tv_lock->blockSignals(true);
    tv_lock->clear();
    tv_lock->addTopLevelItems(items);
    tv_lock->blockSignals(false);
    // The list now shows the full (or floor-filtered) locks again, not just the read card's lock.
    m_locksFromCard = false;
}

void Tf_syscard::fillPassages()
{
    QList<ParamPassage> passages;
    if (!LoadParamPassages(&passages))
        MsgBox::error(QueryErrorText(), this);
    // Ticks are saved before clearing and given back by key after the reload, so a data refresh
    // keeps the operator's choices.
    const QSet<QString> ticked = tickedKeys(tv_door);
    tv_door->clear();
    for (const ParamPassage& p : passages) {
        QTreeWidgetItem* it = treeItem(tv_door, {p.code, p.name, QString::number(p.doorNo)}, p.key(),
                                       ticked.contains(QString::number(p.key())));
        it->setData(0, CodeRole, p.code);
        tv_door->addTopLevelItem(it);
    }
    // The passage tab appears only when DoorFlag is nonzero and at least one passage exists.
    pc_param->setTabVisible(1, DoorFlag != 0 && !passages.isEmpty());
}

void Tf_syscard::fillLifts()
{
    QList<ParamLift> lifts;
    if (!LoadParamLifts(&lifts))
        MsgBox::error(QueryErrorText(), this);
    const QSet<QString> ticked = tickedKeys(tv_lift);
    tv_lift->clear();
    for (const ParamLift& l : lifts) {
        QTreeWidgetItem* it = treeItem(tv_lift, {l.code, l.name, LiftKindName(l.liftType)}, l.liftId,
                                       ticked.contains(QString::number(l.liftId)));
        // CodeRole holds the lift type, used to rebuild column 2 on retranslation and sent in
        // collect. NameRole holds the lift code, which showCard matches against the card.
        it->setData(0, CodeRole, l.liftType);
        it->setData(0, NameRole, l.code);
        tv_lift->addTopLevelItem(it);
    }
    // The lift tab needs LiftFlag above 0 and at least one lift.
    pc_param->setTabVisible(2, LiftFlag > 0 && !lifts.isEmpty());
}

void Tf_syscard::fillParking()
{
    // Parking needs no list, only ParkFlag to show its tab.
    pc_param->setTabVisible(3, ParkFlag != 0);
}

void Tf_syscard::fillMeetingLifts()
{
    QList<AccessItem> lifts;
    if (!LoadMeetingLiftFloors(&lifts))
        MsgBox::error(QueryErrorText(), this);
    fillAccess(cl_lift, lifts);
    // The meeting card's lift panel shows only when LiftFlag is at least 2 and there are floors.
    // collect reads liftFloors under the same LiftFlag condition.
    pn_lift->setVisible(LiftFlag >= 2 && cl_lift->count() > 0);
    layOutColumns(cl_lift);
}

void Tf_syscard::fillLiftZones()
{
    QList<ZoneItem> zones;
    if (!LoadLiftZones(&zones))
        MsgBox::error(QueryErrorText(), this);
    fillZones(cl_liftzone, zones);
    // The zone list hides when there are no lift zones.
    cl_liftzone->setVisible(!zones.isEmpty());
    layOutColumns(cl_liftzone);
}

// Returns null for the parking tab, which has no list. Callers then do nothing.
QTreeWidget* Tf_syscard::activeParamList() const
{
    QWidget* tab = pc_param->currentWidget();
    return tab == ts_lock ? tv_lock : tab == ts_door ? tv_door : tab == ts_lift ? tv_lift : nullptr;
}

void Tf_syscard::listMenuRequested(QWidget* list, const QPoint& pos)
{
    // The menu works on the erase card's results, or on the list of the parameter card's tab.
    QTreeWidget* tree = m_kind == CardType::Parameter ? activeParamList() : nullptr;
    const bool results = m_kind == CardType::Erase;
    // With no rows, or on the parking tab, every action is disabled.
    const int count = results ? m_targets->rowCount() : tree ? tree->topLevelItemCount() : 0;
    QMenu menu(this);
    // Each action maps a row's current tick to its new one: all true, the inverse, or all false.
    const QList<QPair<QString, std::function<bool(bool)>>> actions{
        {tr("全部选取"), [](bool) { return true; }},
        {tr("反向选取"), [](bool t) { return !t; }},
        {tr("全部取消"), [](bool) { return false; }}};
    for (const auto& a : actions)
        menu.addAction(a.first, this,
                       [this, tree, results, f = a.second] {
                           if (results)
                               m_targets->setTicks(f);
                           else if (tree)
                               setAll(tree, [&f](Qt::CheckState s) {
                                   // Translates the bool rule to a check state for each tree row.
                                   return f(s == Qt::Checked) ? Qt::Checked : Qt::Unchecked;
                               });
                       })
            ->setEnabled(count > 0);
    menu.exec(list->mapToGlobal(pos));
}

void Tf_syscard::search()
{
    // The search values come from the criteria widgets. The zone text counts only while its field
    // is enabled.
    EraseSearch s;
    s.cardType = cb_stype->currentData().toInt();
    s.status = cb_sstatus->currentData().toInt();
    s.cardNo = ED_SCARDNO->text();
    s.zoneText = ED_SZONE->isEnabled() ? ED_SZONE->text() : QString();
    QList<EraseTarget> found;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SearchEraseTargets(s, &found);
    // The wait cursor is removed before any message box, so the dialog does not show a busy
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        QApplication::beep();
        MsgBox::error(QueryErrorText(), this);
        // On failure the previous results stay in the list.
        return;
    }
    m_targets->setTargets(found, true);
}

// ---------------------------------------------------------------- kind and card

void Tf_syscard::applyClockOption()
{
    // Both pickers follow the option. Turning it on resets them to the current date and the time
    // cut to the minute.
    const bool on = ck_setclock->isChecked();
    dt_clockdate->setEnabled(on);
    dt_clocktime->setEnabled(on);
    if (on) {
        dt_clockdate->setDate(Clock::now().date());
        dt_clocktime->setTime(toMinute(Clock::now().time()));
    }
}

void Tf_syscard::applyKind(int kind)
{
    // Kinds that are not setting kinds are ignored, so m_kind always stays a setting kind.
    if (!IsSettingCardKind(kind))
        return;
    m_kind = kind;
    const QDateTime now = Clock::now();
    m_pages->setCurrentIndex(pageOf(kind));
    switch (kind) {
    case CardType::Parameter:
        // If the lock list was cut down to a read card's lock, the full list with the operator's
        // ticks is restored.
        if (m_locksFromCard)
            fillLocks();
        pc_param->setCurrentWidget(ts_lock);
        applyClockOption();
        break;
    case CardType::Clock:
        dt_setdate->setDate(now.date());
        // The clock card starts at the current date and time, seconds included. The pickers are
        // editable only when the system-time option is off.
        dt_settime->setTime(now.time());
        dt_setdate->setEnabled(!ck_systime->isChecked());
        dt_settime->setEnabled(!ck_systime->isChecked());
        break;
    case CardType::Meeting:
        // Only the dates move to today. The start and end times keep their values.
        dt_mstartdate->setDate(now.date());
        dt_menddate->setDate(now.date());
        break;
    case CardType::Erase:
        pc_erase->setCurrentWidget(ts_single);
        break;
    }
    m_title->setText(CardTypeName(kind));
    pn_kind->setTitle(CardTypeName(kind));
    // Buttons and quantity are redone after the page switch, since both depend on m_kind.
    updateButtons();
    applyQuantityRules();
}

void Tf_syscard::applyQuantityRules()
{
    const SettingInput in = collect(false);
    // The quantity box is enabled or not by the rules for the current input. Its selection is set
    // to the item whose data is the forced quantity, e.g. 1 or 0 for continuous issue.
    const bool enabled = SettingQuantityEnabled(in);
    cb_card_num->setEnabled(enabled);
    cb_card_num->setCurrentIndex(cb_card_num->findData(SettingForcedQuantity(in)));
}

void Tf_syscard::updateButtons()
{
    // Modify and erase rights count a card only when a card of the window's own kind with a
    // nonzero number was read, its row was found and its status is valid.
    const bool cardOfKind = m_read.cardType == m_kind && m_read.cardNo != 0;
    applyCardRights(m_kind, cardOfKind && m_row.found && m_row.status == CardStatus::Valid);
}

void Tf_syscard::showCard(const ReadResult& card)
{
    // Only setting cards belong here; anything else is left alone before any lookup.
    if (!IsSettingCardKind(card.cardType) || card.cardNo == 0)
        return;
    // The read card is stored and the old row dropped before applyKind, so the buttons it updates
    // reflect the new card without a row yet.
    m_read = card;
    m_row = CardRow();
    if (card.cardType != m_kind)
        applyKind(card.cardType);
    CardRow r;
    // Loads the row together with its lists, such as the lift floors used by the meeting case. On
    // a query error the fields keep their old values and the buttons are redone.
    if (!LoadCardRow(card.cardNo, &r, CardRow::WithLists)) {
        QApplication::beep();
        MsgBox::error(QueryErrorText(), this);
        updateButtons();
        return;
    }
    // An unknown card leaves the fields unchanged. Its buttons are disabled because m_row.found is
    // false.
    if (!r.found) {
        updateButtons();
        return;
    }
    m_row = r;
    ED_CARDNO->setText(QString::number(card.cardNo));
    ED_HOLDER->setText(r.holder);
    ED_IDNO->setText(r.idNo);
    ED_ISSUER->setText(ByWhomText(r.issuer, r.issueTime));
    ED_MODIFIER->setText(ByWhomText(r.modifier, r.modifyTime));
    ED_STATUS->setText(CardStatusName(r.status));
    // Starts from the window's current choices, then SettingInputFromRow receives the row. Panels
    // below are set from the result.
    SettingInput in = collect(false);
    SettingInputFromRow(r, &in);
    switch (m_kind) {
    case CardType::System:
        ck_clear->setChecked(in.clearAll);
        break;
    case CardType::RemoteControl:
        cb_remote_no->setCurrentIndex(in.remoteNo);
        cb_remote_op->setCurrentIndex(in.remoteOp);
        break;
    case CardType::Meeting:
        // Ticks exactly the lift floors that the row lists, matched by the floor id in IdRole.
        setAll(cl_lift, [&](QListWidgetItem* it) {
            return r.liftFloors.contains(it->data(IdRole).toInt()) ? Qt::Checked : Qt::Unchecked;
        });
        cb_liftmode->setCurrentIndex(in.liftMode);
        dt_mstartdate->setDate(in.meetingStart.date());
        dt_mstarttime->setTime(in.meetingStart.time());
        dt_menddate->setDate(in.meetingEnd.date());
        dt_mendtime->setTime(in.meetingEnd.time());
        break;
    case CardType::Clock: {
        const QDateTime t = ClockOfKeyData(card.keyData);
        // Unchecking system time enables the pickers through its toggled handler. If the card's
        // key data holds no valid time, the pickers keep their values.
        ck_systime->setChecked(false);
        if (t.isValid()) {
            dt_setdate->setDate(t.date());
            dt_settime->setTime(t.time());
        }
        break;
    }
    case CardType::Data:
        // Data number 1 selects index 0 and number 2 selects index 1.
        cb_datano->setCurrentIndex(in.dataNo - 1);
        break;
    case CardType::Reference:
        // An operation outside 1 to 3, e.g. 0, selects the first option instead of indexing out of
        // range.
        m_refOptions.value(in.referenceOp - 1, m_refOptions.first())->setChecked(true);
        break;
    case CardType::Erase:
        // A single-card erase shows its linked card as the only result, or an empty list when the
        // card is not found. A by-type erase ticks exactly the types the card holds.
        if (!in.eraseByType) {
            pc_erase->setCurrentWidget(ts_single);
            EraseTarget t;
            bool found = false;
            if (!LoadEraseTarget(r.linkCard, &t, &found))
                MsgBox::error(QueryErrorText(), this);
            m_targets->setTargets(found ? QList<EraseTarget>{t} : QList<EraseTarget>{}, false, true);
        } else {
            pc_erase->setCurrentWidget(ts_bytype);
            for (QCheckBox* ck : m_typeBoxes)
                ck->setChecked(in.eraseTypes.contains(ck->property("ldType").toInt()));
        }
        break;
    case CardType::Parameter: {
        // The signal is blocked so applyClockOption does not replace the card's clock with now.
        // The pickers are enabled by hand to match.
        ck_setclock->blockSignals(true);
        ck_setclock->setChecked(in.setClock);
        ck_setclock->blockSignals(false);
        dt_clockdate->setEnabled(in.setClock);
        dt_clocktime->setEnabled(in.setClock);
        if (in.setClock && in.clock.isValid()) {
            dt_clockdate->setDate(in.clock.date());
            dt_clocktime->setTime(in.clock.time());
        }
        // Unticks the whole tree, then ticks the rows whose value in the given role equals the
        // card's lock number.
        const auto tickCode = [&](QTreeWidget* tree, int role) {
            setAll(tree, [](Qt::CheckState) { return Qt::Unchecked; });
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->data(0, role).toString() == r.lockNo)
                    tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
        };
        if (in.paramTab == ParamTab::Lock) {
            // The list shows the card's lock only, ticked.
            QList<ParamLock> locks;
            if (!LoadParamLockByNumber(r.lockNo, &locks))
                MsgBox::error(QueryErrorText(), this);
            // Signals are blocked, so the card's lock appears ticked without changing m_lockTicks.
            // The operator's earlier ticks come back when applyKind refills the list.
            tv_lock->blockSignals(true);
            tv_lock->clear();
            for (const ParamLock& l : locks) {
                QTreeWidgetItem* it = treeItem(tv_lock, {l.lockNo, l.lockName, l.floorName}, l.key(), true);
                it->setData(0, CodeRole, l.lockNo);
                tv_lock->addTopLevelItem(it);
            }
            tv_lock->blockSignals(false);
            // The flag tells applyKind and fillLocks that the list holds only the card's lock.
            m_locksFromCard = true;
            pc_param->setCurrentWidget(ts_lock);
        } else if (in.paramTab == ParamTab::Passage) {
            tickCode(tv_door, CodeRole);
            pc_param->setCurrentWidget(ts_door);
        } else if (in.paramTab == ParamTab::Lift) {
            tickCode(tv_lift, NameRole);
            pc_param->setCurrentWidget(ts_lift);
        } else {
            sp_park->setValue(in.parkSignal);
            cb_parktype->setCurrentIndex(in.parkType);
            pc_param->setCurrentWidget(ts_park);
        }
        break;
    }
    }
    updateButtons();
    // The quantity rules run again because the tab or panel may have changed to the card's
    // settings.
    applyQuantityRules();
}

SettingInput Tf_syscard::collect(bool modify) const
{
    SettingInput in;
    in.kind = m_kind;
    in.modify = modify;
    // The card number is sent only when modifying. A new issue carries 0.
    in.cardNo = modify ? m_read.cardNo : 0;
    in.holder = ED_HOLDER->text();
    in.idNo = ED_IDNO->text();
    // With nothing selected the quantity is 1. Continuous issue carries 0.
    in.quantity = cb_card_num->currentData().isValid() ? cb_card_num->currentData().toInt() : 1;
    in.clearAll = ck_clear->isChecked();
    in.remoteNo = qMax(0, cb_remote_no->currentIndex());
    in.remoteOp = qMax(0, cb_remote_op->currentIndex());
    in.setClock = ck_setclock->isChecked();
    in.clock = QDateTime(dt_clockdate->date(), toMinute(dt_clocktime->time()));
    QWidget* tab = pc_param->currentWidget();
    in.paramTab = tab == ts_lock   ? ParamTab::Lock
                  : tab == ts_door ? ParamTab::Passage
                  : tab == ts_lift ? ParamTab::Lift
                                   : ParamTab::Parking;
    for (const QTreeWidgetItem* it : tickedRows(tv_lock)) {
        const qint64 key = it->data(0, IdRole).toLongLong();
        // Splits the 64-bit key by bits. The low 16 bits come first, then bits from 24 up, then
        // bits 16 to 23. Key 0x01020003 gives 3, 1, 2. The three column texts follow.
        in.locks.append({int(key & 0xFFFF), int(key >> 24), int((key >> 16) & 0xFF), it->text(0), it->text(1),
                         it->text(2)});
    }
    for (const QTreeWidgetItem* it : tickedRows(tv_door)) {
        const int key = it->data(0, IdRole).toInt();
        // A passage key holds two numbers, the high byte and the low byte. Key 515 gives 2 and 3.
        in.passages.append({key / 256, key % 256, it->text(0), it->text(1)});
    }
    for (const QTreeWidgetItem* it : tickedRows(tv_lift))
        in.lifts.append({it->data(0, IdRole).toInt(), it->data(0, CodeRole).toInt(),
                         it->data(0, NameRole).toString(), it->text(1)});
    in.parkSignal = sp_park->value();
    in.parkType = qMax(0, cb_parktype->currentIndex());
    in.systemTime = ck_systime->isChecked();
    in.clockTime = QDateTime(dt_setdate->date(), dt_settime->time());
    // Lift floors are sent only when the meeting card's lift panel can be shown. Otherwise the
    // list stays empty.
    if (LiftFlag >= 2)
        in.liftFloors = tickedAccess(cl_lift);
    in.liftMode = qMax(0, cb_liftmode->currentIndex());
    in.meetingStart = QDateTime(dt_mstartdate->date(), dt_mstarttime->time());
    in.meetingEnd = QDateTime(dt_menddate->date(), dt_mendtime->time());
    in.eraseByType = pc_erase->currentWidget() == ts_bytype;
    in.targets = m_targets->ticked();
    for (const QCheckBox* ck : m_typeBoxes)
        if (ck->isChecked())
            in.eraseTypes << ck->property("ldType").toInt();
    // Invalid data reads as 0 and becomes 1, as does a missing reference choice (checkedId -1).
    in.dataNo = qMax(1, cb_datano->currentData().toInt());
    in.referenceOp = qMax(1, m_refGroup->checkedId());
    return in;
}

// Forgets the read card and its row, and clears the fields filled from it. Holder and ID are left
// for clearInputs.
void Tf_syscard::clearReadCard()
{
    m_read = ReadResult();
    m_row = CardRow();
    for (QLineEdit* e : {ED_CARDNO, ED_ISSUER, ED_MODIFIER, ED_STATUS})
        e->clear();
}

void Tf_syscard::clearInputs()
{
    ED_HOLDER->clear();
    ED_IDNO->clear();
    // The list of the active tab is unticked.
    if (m_kind == CardType::Erase && pc_erase->currentWidget() == ts_single)
        m_targets->setTicks([](bool) { return false; });
    if (m_kind == CardType::Parameter)
        if (QTreeWidget* tree = activeParamList()) {
            setAll(tree, [](Qt::CheckState) { return Qt::Unchecked; });
            // The remembered lock ticks are cleared too, or fillLocks would tick them again on the
            // next refill.
            if (tree == tv_lock)
                m_lockTicks.clear();
        }
}

// ---------------------------------------------------------------- buttons

void Tf_syscard::B_ISSUEClick()
{
    SettingField focus = SettingField::None;
    const SettingInput in = collect(false);
    // A refusal from the input check keeps information true, so it always shows as an information
    // box. A build failure uses the build's own flag.
    QString refusal = CheckSettingInput(in, &focus);
    SettingBuild b;
    bool information = true;
    if (refusal.isEmpty()) {
        b = BuildSettingRecords(in);
        refusal = b.message;
        information = b.information;
    }
    if (!refusal.isEmpty()) {
        QApplication::beep();
        // For example, an empty holder refused with focus Holder shows an information box and puts
        // the cursor in the holder field.
        if (information || focus != SettingField::None)
            MsgBox::info(refusal, this);
        else
            MsgBox::error(refusal, this);
        if (focus == SettingField::Holder)
            ED_HOLDER->setFocus();
        else if (focus == SettingField::IdNo)
            ED_IDNO->setFocus();
        return;
    }
    // The records are built once, and the job is made for the chosen quantity.
    DeviceJob job = b.job(in.quantity);
    TF_DevExe::Run(this, job);
    // After issuing, the read card and the typed choices are reset for the next card.
    clearReadCard();
    clearInputs();
    updateButtons();
}

void Tf_syscard::B_MODIFYClick()
{
    // Modify accepts any read card with a type and number, even one of another kind than the
    // window's.
    if (m_read.cardType == 0 || m_read.cardNo == 0)
        return;
    if (AskAndChangeCard(this, m_read.cardType, CardRight::Modify, [this] {
            return ModifySettingCard(m_read, collect(true), WindowCardQuestions());
        })) {
        // A copy is passed, so showCard's argument is not the member that it overwrites.
        const ReadResult again = m_read;
        showCard(again);
        ShowCardError(this, 0);
    }
    // Buttons are redone whether or not the change went through.
    updateButtons();
}

void Tf_syscard::B_ERASEClick()
{
    // Erase needs a read card of the window's current kind.
    if (m_read.cardType != m_kind || m_read.cardNo == 0)
        return;
    if (AskAndChangeCard(this, m_kind, CardRight::Erase,
                         [this] { return CancelStaffCard(m_read, WindowCardQuestions()); })) {
        ShowCardError(this, 0);
        clearReadCard();
        ED_HOLDER->clear();
        ED_IDNO->clear();
    }
    updateButtons();
}

// ---------------------------------------------------------------- events

bool Tf_syscard::event(QEvent* e)
{
    switch (int(e->type())) {
    // wParam carries the kind. An invalid kind reapplies the current one, which still resets the
    // panel's tabs and dates.
    case Msg::SysCardPageActivated: { // the main window's setting kind, also in wParam
        const int kind = int(static_cast<WindowMessage*>(e)->wParam);
        applyKind(IsSettingCardKind(kind) ? kind : m_kind);
        return true;
    }
    case Msg::OpenCardForm: {
        auto* m = static_cast<WindowMessage*>(e);
        ReadResult card = m->payload.value<ReadResult>();
        // A read result without a type takes its kind from wParam.
        if (card.cardType == 0)
            card.cardType = int(m->wParam);
        showCard(card);
        // Reports 1 when the card's kind belongs to this window, even if showCard found no row.
        m->result = IsSettingCardKind(card.cardType) ? 1 : 0;
        return true;
    }
    default:
        return CardFormBase::event(e);
    }
}

void Tf_syscard::dataChanged(int code)
{
    switch (code) {
    // Saved parameters can change the flags and device lists, so the passage, lift, meeting and
    // parking panels are rebuilt.
    case Msg::ParametersSaved:
        fillPassages();
        fillLifts();
        fillMeetingLifts();
        fillParking();
        break;
    case Msg::PassagesChanged:
        fillPassages();
        break;
    case Msg::FloorsChanged:
    case Msg::FloorsGenerated:
        // Floors feed the lock filter box, which refills the locks itself when the filter is on.
        fillFloorChoice();
        break;
    case Msg::RoomsChanged:
    case Msg::RoomsGenerated:
    case Msg::OfficesChanged:
    case Msg::OfficesGenerated:
    case Msg::MeetingRoomsChanged:
    case Msg::MeetingRoomsGenerated:
        // Rooms, offices and meeting rooms feed the lock list, so each of their changes reloads
        // it.
        fillLocks();
        break;
    case Msg::LiftsChanged:
        fillLifts();
        break;
    case Msg::LiftControllersChanged:
        // Lift controllers affect both the parameter lift list and the meeting lift floors.
        fillLifts();
        fillMeetingLifts();
        break;
    case Msg::LiftZonesChanged:
        fillLiftZones();
        break;
    default:
        break;
    }
}
