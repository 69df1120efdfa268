/*
 * Runs the staff card window: it issues staff-type cards, shows one read on the encoder, and
 * modifies or cancels it. The constructor builds the common fields, a stack with one panel per
 * card kind, and the passage and lift panels, then fills every list from the database. applyKind
 * picks the kind and its panel, and showCard loads a read card's row and ticks its lists. collect
 * turns the window into a StaffIssueInput for the issue, modify and cancel buttons. The read card
 * (m_read), its database row (m_row), the current kind (m_kind) and m_officesFromCard are shared
 * by all of these, and dataChanged refills only the lists a change touches.
 */
#include "cards/staff/Tf_managecard.h"

#include "cards/CardErrors.h"
#include "cards/CardVocabulary.h"
#include "cards/TF_DevExe.h"
#include "cards/TF_ReadCard.h"
#include "cards/staff/CheckLists.h"
#include "cards/staff/StaffCardChange.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QApplication>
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
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace CheckList;

namespace {
// Refills a floor list while keeping its ticks: a floor stays ticked when its id, as text, was
// among the list's ticked keys before the clear. Ticks of floors no longer returned are dropped.
void fillFloorList(QListWidget* list, const QList<StaffFloor>& floors)
{
    const QSet<QString> ticked = keys(list, true);
    list->clear();
    for (const StaffFloor& f : floors) {
        QListWidgetItem* it = addItem(list, f.name, ticked.contains(QString::number(f.floorId)));
        it->setData(IdRole, f.floorId);
        it->setData(FloorRole, f.floor);
        it->setData(CodeRole, f.code);
    }
}

// Joins lock number, lock name and floor with spaces, leaving out a name equal to the number. Lock
// "101" named "101" on "3F" gives "101 3F"; named "Office A" it gives "101 Office A 3F".
QString officeText(const StaffOffice& o)
{
    QStringList parts{o.lockNo};
    if (!o.lockName.isEmpty() && o.lockName != o.lockNo)
        parts << o.lockName;
    if (!o.floorName.isEmpty())
        parts << o.floorName;
    return parts.join(QLatin1Char(' '));
}

// The caller passes the ticked set. fillOffices passes the current ticks, and showCard passes
// every office of the read card.
void fillOfficeList(QListWidget* list, const QList<StaffOffice>& offices, const QSet<QString>& ticked)
{
    list->clear();
    for (const StaffOffice& o : offices) {
        QListWidgetItem* it = addItem(list, officeText(o), ticked.contains(QString::number(o.lockId)));
        it->setData(IdRole, o.lockId);
        it->setData(CodeRole, o.lockNo);
        it->setData(NameRole, o.lockName);
    }
}

// Its values are used as indexes into m_pages and must follow the order the pages are added in the
// constructor (empty, floor, clean, maintenance, office, department).
enum Page
{
    EmptyPage,
    FloorPage,
    CleaningPage,
    MaintenancePage,
    OfficePage,
    DepartmentPage
};

// Any other kind, master cards among them, gets EmptyPage, whose group box applyKind hides.
int pageOf(int kind)
{
    switch (kind) {
    case CardType::Floor:
        return FloorPage;
    case CardType::Cleaning:
        return CleaningPage;
    case CardType::Maintenance:
        return MaintenancePage;
    case CardType::Staff:
        return OfficePage;
    case CardType::Department:
        return DepartmentPage;
    }
    return EmptyPage;
}
} // namespace

// Builds the whole window, then labels it, fills the lists and applies the kind. A kind that is
// not a staff kind falls back to CardType::Staff, because applyKind would ignore it and leave
// m_kind unset.
Tf_managecard::Tf_managecard(QWidget* parent, int kind) : CardFormBase(parent)
{
    setObjectName(QStringLiteral("Tf_managecard"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("lb_title"));
    QFont big = m_title->font();
    // The title is 8 points larger than the label's default font, and bold.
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
    lb_park = new QLabel;
    lb_enddate = new QLabel;
    lb_band = new QLabel;
    lb_wxband = new QLabel;
    ED_CARDNO = field("ED_CARDNO", true);
    ED_HOLDER = field("ED_HOLDER", false, 20);
    ED_IDNO = field("ED_IDNO", false, 30);
    ED_ISSUER = field("ED_ISSUER", true);
    ED_MODIFIER = field("ED_MODIFIER", true);
    ED_STATUS = field("ED_STATUS", true);
    cb_card_num = new QComboBox;
    cb_card_num->setObjectName(QStringLiteral("cb_card_num"));
    cb_park = new QComboBox;
    cb_park->setObjectName(QStringLiteral("cb_park"));

    // Validity: a card starts when it is issued and ends at the end of the day shown; the
    // time pickers are the daily hours of cleaning and maintenance cards only.
    const QDate today = Clock::now().date();
    // A new card is offered one year of validity from today. Both time bands start at 08:00–20:00.
    dt_enddate = new QDateEdit(today.addYears(1));
    dt_enddate->setObjectName(QStringLiteral("dt_enddate"));
    dt_enddate->setCalendarPopup(true);
    dt_enddate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dt_starttime = timePicker("dt_starttime", QTime(8, 0));
    dt_endtime = timePicker("dt_endtime", QTime(20, 0));
    dt_wxstart = timePicker("dt_wxstart", QTime(8, 0));
    dt_wxend = timePicker("dt_wxend", QTime(20, 0));

    auto* fields = new QGridLayout;
    // Each label goes in an even grid column and its editor in the next one. Stretching columns 1
    // and 3 widens only the editors.
    const auto pair = [fields](int row, int col, QLabel* l, QWidget* w) {
        fields->addWidget(l, row, col * 2);
        fields->addWidget(w, row, col * 2 + 1);
    };
    pair(0, 0, lb_cardno, ED_CARDNO);
    pair(0, 1, lb_status, ED_STATUS);
    pair(1, 0, lb_holder, ED_HOLDER);
    pair(1, 1, lb_idno, ED_IDNO);
    pair(2, 0, lb_issuer, ED_ISSUER);
    pair(2, 1, lb_modifier, ED_MODIFIER);
    pair(3, 0, lb_card_num, cb_card_num);
    pair(3, 1, lb_park, cb_park);
    pair(4, 0, lb_enddate, dt_enddate);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    // The kind's panel.
    cl_floor = checkList("cl_floor");
    cl_cleanfloor = checkList("cl_cleanfloor");
    cl_office = checkList("cl_office");
    tv_department = new QTreeWidget;
    tv_department->setObjectName(QStringLiteral("tv_department"));
    // The columns are name, code and issue count; only the name column stretches.
    tv_department->setColumnCount(3);
    tv_department->setRootIsDecorated(false);
    // The custom menu is opened by listMenuRequested, connected further down.
    tv_department->setContextMenuPolicy(Qt::CustomContextMenu);
    tv_department->header()->setStretchLastSection(false);
    tv_department->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_pages = new QStackedWidget;
    pg_empty = new QWidget;
    // An empty list says where its entries come from.
    const auto note = [](const char* name) {
        auto* l = new QLabel;
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        l->hide();
        return l;
    };
    lb_floornote = note("lb_floornote");
    lb_cleannote = note("lb_cleannote");
    lb_officenote = note("lb_officenote");
    lb_departmentnote = note("lb_departmentnote");
    pg_floor = new QWidget;
    auto* floorBox = new QVBoxLayout(pg_floor);
    floorBox->addWidget(cl_floor, 1);
    floorBox->addWidget(lb_floornote, 1);
    pg_clean = new QWidget;
    auto* cleanBox = new QVBoxLayout(pg_clean);
    cleanBox->addWidget(cl_cleanfloor, 1);
    cleanBox->addWidget(lb_cleannote, 1);
    auto* band = new QHBoxLayout;
    band->addWidget(lb_band);
    band->addWidget(dt_starttime);
    band->addWidget(new QLabel(QStringLiteral("-")));
    band->addWidget(dt_endtime);
    band->addStretch();
    cleanBox->addLayout(band);
    pg_wx = new QWidget;
    auto* wxBox = new QVBoxLayout(pg_wx);
    auto* wxBand = new QHBoxLayout;
    wxBand->addWidget(lb_wxband);
    wxBand->addWidget(dt_wxstart);
    wxBand->addWidget(new QLabel(QStringLiteral("-")));
    wxBand->addWidget(dt_wxend);
    wxBand->addStretch();
    wxBox->addLayout(wxBand);
    wxBox->addStretch();
    pg_office = new QWidget;
    auto* officeBox = new QVBoxLayout(pg_office);
    officeBox->addWidget(cl_office, 1);
    officeBox->addWidget(lb_officenote, 1);
    pg_department = new QWidget;
    auto* departmentBox = new QVBoxLayout(pg_department);
    departmentBox->addWidget(tv_department, 1);
    departmentBox->addWidget(lb_departmentnote, 1);
    // This order must match the Page enum, because pageOf's value is used as the stack index.
    for (QWidget* p : {pg_empty, pg_floor, pg_clean, pg_wx, pg_office, pg_department})
        m_pages->addWidget(p);
    pn_kind = new QGroupBox;
    pn_kind->setObjectName(QStringLiteral("pn_kind"));
    (new QVBoxLayout(pn_kind))->addWidget(m_pages);

    // Passages and lift floors with their zones and choice buttons.
    cl_door = checkList("cl_door");
    cl_doorzone = checkList("cl_doorzone");
    cl_lift = checkList("cl_lift");
    cl_liftzone = checkList("cl_liftzone");
    watchColumns({cl_door, cl_doorzone, cl_lift, cl_liftzone, cl_floor, cl_cleanfloor, cl_office});
    // Both panels append their choice buttons to m_choiceButtons. retranslateUi labels them four
    // at a time as select all, invert, clear all and default.
    pn_door = accessPanel(this, "pn_door", cl_door, cl_doorzone, true, &m_choiceButtons);
    pn_lift = accessPanel(this, "pn_lift", cl_lift, cl_liftzone, false, &m_choiceButtons);

    B_ISSUE = new QPushButton;
    B_ISSUE->setObjectName(QStringLiteral("B_ISSUE"));
    B_READ = new QPushButton;
    B_READ->setObjectName(QStringLiteral("B_READ"));
    B_READ->hide(); // F6 still reads
    B_MODIFY = new QPushButton;
    B_MODIFY->setObjectName(QStringLiteral("B_MODIFY"));
    B_ERASE = new QPushButton;
    B_ERASE->setObjectName(QStringLiteral("B_ERASE"));
    B_EXIT = new QPushButton;
    B_EXIT->setObjectName(QStringLiteral("B_EXIT"));

    auto* left = new QWidget;
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addLayout(fields);
    leftBox->addWidget(pn_kind, 1);
    leftBox->addStretch(); // kinds without a panel (master cards) keep their fields at the top
    auto* right = new QWidget;
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addWidget(pn_door, 1);
    rightBox->addWidget(pn_lift, 1);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // The splitter starts with both halves equal, and the stretch factors keep them equal on
    // resize.
    split->setSizes({620, 620});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {B_ISSUE, B_READ, B_MODIFY, B_ERASE, B_EXIT}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_title);
    box->addWidget(split, 1);
    box->addLayout(buttons);

    setCardButtons(B_ISSUE, B_READ, B_MODIFY, B_ERASE, true);
    connect(B_EXIT, &QPushButton::clicked, this, &QWidget::close);
    // Each kind list, including the department tree, opens the same menu and passes itself, so the
    // menu acts on the list that asked.
    for (QWidget* l : {static_cast<QWidget*>(cl_floor), static_cast<QWidget*>(cl_cleanfloor),
                       static_cast<QWidget*>(cl_office), static_cast<QWidget*>(tv_department)})
        connect(l, &QWidget::customContextMenuRequested, this,
                [this, l](const QPoint& p) { listMenuRequested(l, p); });

    // retranslateUi must come first: it creates the items of the count and park combos that
    // fillPark and applyKind then select by index.
    retranslateUi();
    fillAll();
    applyKind(IsStaffCardKind(kind) ? kind : CardType::Staff);
}

// The panel of the current kind; for kinds without a panel this is the empty page.
QWidget* Tf_managecard::kindPanel() const
{
    return m_pages->currentWidget();
}

// Kinds on the empty page get an empty title.
QString Tf_managecard::kindPanelTitle() const
{
    switch (pageOf(m_kind)) {
    case FloorPage:
        return tr("楼层");
    case CleaningPage:
        return tr("清洁楼层");
    case MaintenancePage:
        return tr("维修时间");
    case OfficePage:
        return tr("办公室");
    case DepartmentPage:
        return tr("部门");
    }
    return {};
}

// Rebuilds both combo boxes with translated text and restores their selected index. On the first
// call the combos are empty, so the index is -1 and qMax turns it into 0.
void Tf_managecard::retranslateUi()
{
    setWindowTitle(tr("职员卡"));
    m_title->setText(CardTypeName(m_kind));
    pn_kind->setTitle(kindPanelTitle());
    lb_cardno->setText(tr("卡号"));
    lb_holder->setText(tr("持卡人"));
    lb_idno->setText(tr("证件号码"));
    lb_issuer->setText(tr("发行人"));
    lb_modifier->setText(tr("修改人"));
    lb_status->setText(tr("状态"));
    lb_card_num->setText(tr("发卡数量"));
    lb_park->setText(tr("停车场"));
    lb_enddate->setText(tr("有效期限"));
    lb_band->setText(tr("时间段"));
    lb_wxband->setText(tr("时间段"));
    pn_door->setTitle(tr("通道"));
    pn_lift->setTitle(tr("电梯"));
    tv_department->setHeaderLabels({tr("部门"), tr("代码"), tr("发卡数量")});
    const QStringList choices{tr("全部选取"), tr("反向选取"), tr("全部取消"), tr("默认授权")};
    for (int i = 0; i < m_choiceButtons.size(); ++i)
        m_choiceButtons[i]->setText(choices.at(i % 4));
    const auto button = [](QPushButton* b, const QString& text, const char* key) {
        b->setText(text);
        b->setToolTip(QLatin1String(key));
    };
    button(B_ISSUE, tr("发卡"), "F5");
    button(B_READ, tr("读卡"), "F6");
    button(B_MODIFY, tr("改卡"), "F7");
    button(B_ERASE, tr("退卡"), "F8");
    button(B_EXIT, tr("退出"), "F3");
    // The count combo offers 1–5, each with its number as data, then "连续发卡" with data 0. collect
    // passes that 0 on as the quantity.
    const int count = cb_card_num->currentIndex();
    cb_card_num->clear();
    for (int i = 1; i <= 5; ++i)
        cb_card_num->addItem(QString::number(i), i);
    cb_card_num->addItem(tr("连续发卡"), 0);
    cb_card_num->setCurrentIndex(qMax(0, count));
    const int park = cb_park->currentIndex();
    cb_park->clear();
    for (const CodeLabel& c : ParkStateItems())
        cb_park->addItem(c.label, c.code);
    cb_park->setCurrentIndex(qMax(0, park));
    // The status text is redrawn only while a database row is shown, so an empty status stays
    // empty.
    if (m_row.found)
        ED_STATUS->setText(CardStatusName(m_row.status));
    const QString otherKinds = tr("其他卡类在左侧列表中选择。");
    lb_floornote->setText(tr("没有楼层：楼层在“数据设置 → 楼层管理”中登记。") + QLatin1Char('\n') +
                          otherKinds);
    lb_cleannote->setText(lb_floornote->text());
    lb_officenote->setText(tr("没有办公室：办公室在“数据设置 → 办公室管理”中登记。") + QLatin1Char('\n') +
                           otherKinds);
    lb_departmentnote->setText(tr("没有部门：部门在“数据设置 → 部门管理”中登记。") + QLatin1Char('\n') +
                               otherKinds);
}

// Shows each kind list or, when it has no entries, its note in its place. The department tree is
// counted by top-level items and the others as list widgets.
void Tf_managecard::updateEmptyNotes()
{
    const QList<QPair<QWidget*, QLabel*>> lists{{cl_floor, lb_floornote},
                                                {cl_cleanfloor, lb_cleannote},
                                                {cl_office, lb_officenote},
                                                {tv_department, lb_departmentnote}};
    for (const auto& [list, label] : lists) {
        const bool empty = list == tv_department ? tv_department->topLevelItemCount() == 0
                                                 : static_cast<QListWidget*>(list)->count() == 0;
        list->setVisible(!empty);
        label->setVisible(empty);
    }
}

// ---------------------------------------------------------------- lists

void Tf_managecard::fillAll()
{
    // Each fill reports a failed query but goes on, so the remaining lists are still filled. The
    // notes are updated once more at the end.
    fillPark();
    fillDoors();
    fillDoorZones();
    fillLifts();
    fillLiftZones();
    fillFloors();
    fillOffices();
    fillDepartments();
    updateEmptyNotes();
}

// The park choice is shown only when ParkFlag is set; otherwise collect sends park 0.
void Tf_managecard::fillPark()
{
    cb_park->setCurrentIndex(0);
    lb_park->setVisible(ParkFlag != 0);
    cb_park->setVisible(ParkFlag != 0);
}

void Tf_managecard::fillDoors()
{
    QList<AccessItem> doors;
    // After an error the list is still refilled from whatever doors holds. If that leaves it
    // empty, the panel is hidden below.
    if (!LoadStaffDoors(&doors))
        MsgBox::error(QueryErrorText(), this);
    fillAccess(cl_door, doors);
    // The passage panel needs DoorFlag and at least one passage. collect reads passages under the
    // same DoorFlag test.
    pn_door->setVisible(DoorFlag != 0 && cl_door->count() > 0);
    layOutColumns(cl_door);
}

void Tf_managecard::fillDoorZones()
{
    QList<ZoneItem> zones;
    if (!LoadDoorZones(&zones))
        MsgBox::error(QueryErrorText(), this);
    fillZones(cl_doorzone, zones);
    // A zone list with no zones is hidden rather than shown empty.
    cl_doorzone->setVisible(!zones.isEmpty());
    layOutColumns(cl_doorzone);
}

void Tf_managecard::fillLifts()
{
    QList<AccessItem> lifts;
    if (!LoadStaffLiftFloors(&lifts))
        MsgBox::error(QueryErrorText(), this);
    fillAccess(cl_lift, lifts);
    // Lift floors need LiftFlag of 2 or more, the same threshold collect uses.
    pn_lift->setVisible(LiftFlag >= 2 && cl_lift->count() > 0);
    layOutColumns(cl_lift);
}

void Tf_managecard::fillLiftZones()
{
    QList<ZoneItem> zones;
    if (!LoadLiftZones(&zones))
        MsgBox::error(QueryErrorText(), this);
    fillZones(cl_liftzone, zones);
    cl_liftzone->setVisible(!zones.isEmpty());
    layOutColumns(cl_liftzone);
}

void Tf_managecard::fillFloors()
{
    QList<StaffFloor> floors;
    if (!LoadStaffFloors(&floors))
        MsgBox::error(QueryErrorText(), this);
    // Both floor lists come from one query, but each keeps its own ticks.
    fillFloorList(cl_floor, floors);
    fillFloorList(cl_cleanfloor, floors);
    layOutColumns(cl_floor);
    layOutColumns(cl_cleanfloor);
    updateEmptyNotes();
}

void Tf_managecard::fillOffices()
{
    // Every office, in order; the ticked ones stay ticked (also after a read card showed
    // only its own offices).
    QList<StaffOffice> offices;
    if (!LoadOffices(&offices))
        MsgBox::error(QueryErrorText(), this);
    // Reloads every office with the current ticks. Clearing m_officesFromCard marks the list as
    // the full one again.
    fillOfficeList(cl_office, offices, keys(cl_office, true));
    m_officesFromCard = false;
    layOutColumns(cl_office);
    updateEmptyNotes();
}

void Tf_managecard::fillDepartments()
{
    QList<StaffDepartment> departments;
    if (!LoadDepartments(&departments))
        MsgBox::error(QueryErrorText(), this);
    QHash<int, int> counts; // ticked department -> its count
    QSet<int> known;
    for (int i = 0; i < tv_department->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = tv_department->topLevelItem(i);
        known.insert(it->data(0, IdRole).toInt());
        if (it->checkState(0) == Qt::Checked)
            counts.insert(it->data(0, IdRole).toInt(), it->data(0, CountRole).toInt());
    }
    tv_department->clear();
    for (const StaffDepartment& d : departments) {
        auto* it = new QTreeWidgetItem(tv_department);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        it->setText(0, d.name);
        it->setText(1, d.code);
        // Ticked departments keep their count and tick. New or unticked ones start at 1 and
        // unticked. Departments missing from the new query lose both.
        const int count = counts.value(d.zoneId, 1);
        it->setText(2, QString::number(count));
        it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        it->setData(0, IdRole, d.zoneId);
        it->setData(0, CodeRole, d.code);
        it->setData(0, CountRole, count);
        it->setCheckState(0, counts.contains(d.zoneId) ? Qt::Checked : Qt::Unchecked);
    }
    updateEmptyNotes();
}

// A null checks means the request came from the department tree. All actions are disabled when the
// list is empty.
void Tf_managecard::listMenuRequested(QWidget* list, const QPoint& pos)
{
    // The menu works on the list of the current kind.
    QMenu menu(this);
    auto* checks = qobject_cast<QListWidget*>(list);
    const int count = checks ? checks->count() : tv_department->topLevelItemCount();
    // Applies a state mapping to every entry, through setAll for list widgets and item by item for
    // the tree's column 0.
    const auto each = [this, checks](const std::function<Qt::CheckState(Qt::CheckState)>& f) {
        if (checks) {
            setAll(checks, [&f](QListWidgetItem* it) { return f(it->checkState()); });
            return;
        }
        for (int i = 0; i < tv_department->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = tv_department->topLevelItem(i);
            it->setCheckState(0, f(it->checkState(0)));
        }
    };
    const QList<QPair<QString, std::function<Qt::CheckState(Qt::CheckState)>>> actions{
        {tr("全部选取"), [](Qt::CheckState) { return Qt::Checked; }},
        {tr("反向选取"), [](Qt::CheckState s) { return s == Qt::Checked ? Qt::Unchecked : Qt::Checked; }},
        {tr("全部取消"), [](Qt::CheckState) { return Qt::Unchecked; }}};
    for (const auto& a : actions)
        menu.addAction(a.first, this, [each, f = a.second] { each(f); })->setEnabled(count > 0);
    if (!checks) {
        // Only the department tree gets the count submenu. It is enabled only while an item is
        // current.
        QMenu* counts = menu.addMenu(tr("发卡数量"));
        QTreeWidgetItem* current = tv_department->currentItem();
        counts->setEnabled(current != nullptr);
        for (int n = 1; n <= 5; ++n)
            counts->addAction(QString::number(n), this, [this, n] {
                // The current item is looked up again when the action runs. Choosing n stores n in
                // CountRole and column 2 and ticks the department, so choosing "3" on an unticked
                // department ticks it with count 3.
                if (QTreeWidgetItem* it = tv_department->currentItem()) {
                    it->setData(0, CountRole, n);
                    it->setText(2, QString::number(n));
                    it->setCheckState(0, Qt::Checked);
                }
            });
    }
    // exec blocks until the menu closes; the menu lives on the stack.
    menu.exec(list->mapToGlobal(pos));
}

// ---------------------------------------------------------------- kind and card

void Tf_managecard::applyKind(int kind)
{
    // Kinds that are not staff kinds are ignored and the window is left unchanged.
    if (!IsStaffCardKind(kind))
        return;
    m_kind = kind;
    // The office list may still show only a read card's offices. Leaving the Staff kind brings
    // back the full list.
    if (m_officesFromCard && kind != CardType::Staff)
        fillOffices();
    m_pages->setCurrentIndex(pageOf(kind));
    pn_kind->setVisible(pageOf(kind) != EmptyPage);
    pn_kind->setTitle(kindPanelTitle());
    m_title->setText(CardTypeName(kind));
    // Switching kind resets the count to its first item, 1.
    cb_card_num->setCurrentIndex(0);
    updateButtons();
}

void Tf_managecard::updateButtons()
{
    // The buttons depend on whether the card shown is a valid card of this kind: the same type, a
    // nonzero number, a database row found, and status Valid.
    const bool cardOfKind = m_read.cardType == m_kind && m_read.cardNo != 0;
    applyCardRights(m_kind, cardOfKind && m_row.found && m_row.status == CardStatus::Valid);
}

void Tf_managecard::showCard(const ReadResult& card)
{
    // Only staff-type cards belong here; anything else is left alone before any lookup.
    if (!IsStaffCardKind(card.cardType) || card.cardNo == 0)
        return;
    // The card is kept as read before the lookup, so it stays read even when no row is found. The
    // old row is dropped first.
    m_read = card;
    m_row = CardRow();
    if (card.cardType != m_kind)
        applyKind(card.cardType);
    CardRow row;
    QList<StaffOffice> offices;
    // Both the row and the card's offices must load. On failure the fields keep their previous
    // text, and m_row stays empty, so the buttons treat the card as having no valid row.
    if (!LoadCardRow(card.cardNo, &row, CardRow::WithLists) || !LoadCardOffices(card.cardNo, &offices)) {
        QApplication::beep();
        MsgBox::error(QueryErrorText(), this);
        updateButtons();
        return;
    }
    // A card absent from the database leaves the fields untouched and m_row empty.
    if (!row.found) {
        updateButtons();
        return;
    }
    m_row = row;
    ED_CARDNO->setText(QString::number(card.cardNo));
    ED_HOLDER->setText(row.holder);
    ED_IDNO->setText(row.idNo);
    ED_ISSUER->setText(ByWhomText(row.issuer, row.issueTime));
    ED_MODIFIER->setText(ByWhomText(row.modifier, row.modifyTime));
    // The stored park value is clamped to the combo's first four entries: 7 shows as index 3, and
    // -1 as index 0.
    cb_park->setCurrentIndex(qBound(0, row.park, 3));
    ED_STATUS->setText(CardStatusName(row.status));
    // The row's start is kept for a modify; the window shows the last day only.
    if (row.end.isValid())
        dt_enddate->setDate(row.end.date());
    // A master card shows every passage and lift floor ticked, whatever its row lists.
    const bool master = m_kind == CardType::Master;
    setAll(cl_door, [&](QListWidgetItem* it) {
        return master || row.doorIds.contains(it->data(IdRole).toInt()) ? Qt::Checked : Qt::Unchecked;
    });
    setAll(cl_lift, [&](QListWidgetItem* it) {
        return master || row.liftFloors.contains(it->data(IdRole).toInt()) ? Qt::Checked : Qt::Unchecked;
    });
    // Only the list of the current kind is ticked. For the other kinds their lists keep their
    // ticks.
    if (m_kind == CardType::Floor || m_kind == CardType::Cleaning)
        setAll(m_kind == CardType::Floor ? cl_floor : cl_cleanfloor, [&](QListWidgetItem* it) {
            return row.floorIds.contains(it->data(IdRole).toInt()) ? Qt::Checked : Qt::Unchecked;
        });
    // A staff card's office list is replaced by the card's own offices, all ticked.
    // m_officesFromCard makes applyKind, clearInputs and fillOffices restore the full list later.
    if (m_kind == CardType::Staff) {
        QSet<QString> all;
        for (const StaffOffice& o : offices)
            all.insert(QString::number(o.lockId));
        fillOfficeList(cl_office, offices, all);
        m_officesFromCard = true;
        updateEmptyNotes();
    }
    // A department card ticks only the department whose id equals the row's zone; the counts are
    // left as they are.
    if (m_kind == CardType::Department)
        for (int i = 0; i < tv_department->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = tv_department->topLevelItem(i);
            it->setCheckState(0, it->data(0, IdRole).toInt() == row.zoneId ? Qt::Checked : Qt::Unchecked);
        }
    updateButtons();
}

// For a modify, the read card number is used and the row's start is kept when valid. An issue uses
// card number 0 and a start from the current time.
StaffIssueInput Tf_managecard::collect(bool modify) const
{
    StaffIssueInput in;
    in.kind = m_kind;
    in.modify = modify;
    in.cardNo = modify ? m_read.cardNo : 0;
    in.cardZoneId = m_row.zoneId;
    in.holder = ED_HOLDER->text();
    in.idNo = ED_IDNO->text();
    // An item without data falls back to 1; "连续发卡" carries 0.
    in.quantity = cb_card_num->currentData().isValid() ? cb_card_num->currentData().toInt() : 1;
    in.park = ParkFlag != 0 ? qMax(0, cb_park->currentIndex()) : 0;
    const bool wx = m_kind == CardType::Maintenance;
    in.start = modify && m_row.start.isValid() ? m_row.start : StaffCardStart(Clock::now());
    in.end = StaffCardEnd(dt_enddate->date());
    // A maintenance card takes its band from the maintenance pickers. Every other kind takes the
    // cleaning pickers, even kinds whose panel does not show them.
    in.bandStart = (wx ? dt_wxstart : dt_starttime)->time();
    in.bandEnd = (wx ? dt_wxend : dt_endtime)->time();
    // Passages and lift floors are sent only under the same flags that show their panels;
    // otherwise the lists stay empty.
    if (DoorFlag != 0)
        in.doors = tickedAccess(cl_door);
    if (LiftFlag >= 2)
        in.lifts = tickedAccess(cl_lift);
    if (m_kind == CardType::Floor || m_kind == CardType::Cleaning)
        for (const QListWidgetItem* it : tickedItems(m_kind == CardType::Floor ? cl_floor : cl_cleanfloor))
            in.floors.append({it->data(IdRole).toInt(), it->data(FloorRole).toInt(),
                              it->data(CodeRole).toString(), it->text()});
    // Offices carry id, number and name, with an empty fourth field.
    if (m_kind == CardType::Staff)
        for (const QListWidgetItem* it : tickedItems(cl_office))
            in.offices.append({it->data(IdRole).toInt(), it->data(CodeRole).toString(),
                               it->data(NameRole).toString(), QString()});
    // Each ticked department carries its id, code, name and its count from CountRole.
    if (m_kind == CardType::Department)
        for (int i = 0; i < tv_department->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = tv_department->topLevelItem(i);
            if (it->checkState(0) == Qt::Checked)
                in.departments.append({it->data(0, IdRole).toInt(), it->data(0, CodeRole).toString(),
                                       it->text(0), it->data(0, CountRole).toInt()});
        }
    return in;
}

// Forgets the read card and clears the fields that only a read card fills. The holder, ID number
// and lists are left for clearInputs.
void Tf_managecard::clearReadCard()
{
    m_read = ReadResult();
    m_row = CardRow();
    for (QLineEdit* e : {ED_CARDNO, ED_ISSUER, ED_MODIFIER, ED_STATUS})
        e->clear();
}

// Unticks the kind lists, resets department counts to 1 and restores the full office list if a
// card's offices were shown. Passages, lift floors, dates and combos are not touched.
void Tf_managecard::clearInputs()
{
    ED_HOLDER->clear();
    ED_IDNO->clear();
    for (QListWidget* l : {cl_floor, cl_cleanfloor, cl_office})
        setAll(l, [](QListWidgetItem*) { return Qt::Unchecked; });
    for (int i = 0; i < tv_department->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = tv_department->topLevelItem(i);
        it->setCheckState(0, Qt::Unchecked);
        it->setData(0, CountRole, 1);
        it->setText(2, QStringLiteral("1"));
    }
    if (m_officesFromCard)
        fillOffices();
}

// ---------------------------------------------------------------- buttons

void Tf_managecard::B_ISSUEClick()
{
    // Only CheckStaffInput sets the field to focus. A refusal from BuildStaffRecords is shown the
    // same way but moves no focus.
    StaffField focus = StaffField::None;
    const StaffIssueInput in = collect(false);
    QString refusal = CheckStaffInput(in, &focus);
    StaffBuild b;
    if (refusal.isEmpty()) {
        b = BuildStaffRecords(in);
        refusal = b.message;
    }
    if (!refusal.isEmpty()) {
        QApplication::beep();
        MsgBox::info(refusal, this);
        if (focus == StaffField::Holder)
            ED_HOLDER->setFocus();
        else if (focus == StaffField::IdNo)
            ED_IDNO->setFocus();
        return;
    }
    // The chosen quantity is handed to the job, including 0 for "连续发卡". The window is cleared
    // after the device run, whatever its outcome.
    DeviceJob job = b.job(in.quantity);
    TF_DevExe::Run(this, job);
    clearReadCard();
    clearInputs();
    updateButtons();
}

void Tf_managecard::B_MODIFYClick()
{
    // Unlike cancel, this needs only a read card with a type and number, not one of the current
    // kind.
    if (m_read.cardType == 0 || m_read.cardNo == 0)
        return;
    if (AskAndChangeCard(this, m_read.cardType, CardRight::Modify,
                         [this] { return ModifyStaffCard(m_read, collect(true), WindowCardQuestions()); })) {
        // A copy is passed because showCard assigns its argument to m_read. This reloads the
        // changed row into the window.
        const ReadResult again = m_read;
        showCard(again);
        ShowCardError(this, 0);
    }
    updateButtons();
}

void Tf_managecard::B_ERASEClick()
{
    // Only a card of the current kind can be cancelled.
    if (m_read.cardType != m_kind || m_read.cardNo == 0)
        return;
    if (AskAndChangeCard(this, m_kind, CardRight::Erase,
                         [this] { return CancelStaffCard(m_read, WindowCardQuestions()); })) {
        // After a cancel the read card, holder, ID number and park are cleared. The lists keep
        // their ticks.
        ShowCardError(this, 0);
        clearReadCard();
        ED_HOLDER->clear();
        ED_IDNO->clear();
        cb_park->setCurrentIndex(0);
    }
    updateButtons();
}

// ---------------------------------------------------------------- events

bool Tf_managecard::event(QEvent* e)
{
    switch (int(e->type())) {
    // A kind that is not a staff kind keeps the current one.
    case Msg::StaffPageActivated: { // the main window's staff kind, also in wParam
        const int kind = int(static_cast<WindowMessage*>(e)->wParam);
        applyKind(IsStaffCardKind(kind) ? kind : m_kind);
        return true;
    }
    case Msg::OpenCardForm: {
        auto* m = static_cast<WindowMessage*>(e);
        ReadResult card = m->payload.value<ReadResult>();
        // A card without a type takes it from wParam. The result is 1 for any staff kind, even
        // when showCard then finds no row or the card number is 0.
        if (card.cardType == 0)
            card.cardType = int(m->wParam);
        showCard(card);
        m->result = IsStaffCardKind(card.cardType) ? 1 : 0;
        return true;
    }
    default:
        return CardFormBase::event(e);
    }
}

// Each change refills only the lists it concerns. Saved parameters refill passages, lift floors
// and park, because their flags decide what is shown.
void Tf_managecard::dataChanged(int code)
{
    switch (code) {
    case Msg::ParametersSaved:
        fillDoors();
        fillLifts();
        fillPark();
        break;
    case Msg::PassagesChanged:
        fillDoors();
        break;
    case Msg::PassageZonesChanged:
        fillDoorZones();
        break;
    case Msg::LiftControllersChanged:
        fillLifts();
        break;
    case Msg::LiftZonesChanged:
        fillLiftZones();
        break;
    case Msg::FloorsChanged:
    case Msg::FloorsGenerated:
        fillFloors();
        break;
    case Msg::OfficesChanged:
    case Msg::OfficesGenerated:
        fillOffices();
        break;
    case Msg::DepartmentsChanged:
        fillDepartments();
        break;
    default:
        break;
    }
}
