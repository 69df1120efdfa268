/*
 * The shared body of the guest and group card windows: it builds the room entry bar, the room list
 * and the passage and lift check lists, then turns the operator's choices into a GuestIssueInput
 * for BuildGuestRecords and the device job. The constructor creates the widgets and their
 * connections. finishLayout must follow to place them, and retranslateBase sets the texts and
 * rebuilds the combo items while keeping their choices. The lists are loaded by fillAll, and one
 * at a time when dataChanged reports a change; a refill keeps what was ticked. Each room row keeps
 * its lock id, beds and card count in item data, and listedRooms reads them back. The booking link
 * in m_link lets bookingFor name the booking only when the holder and a listed room match it.
 */
#include "cards/guest/TGuestFormBase.h"

#include "cards/CardVocabulary.h"
#include "cards/TF_DevExe.h"
#include "cards/TF_ReadCard.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/WindowParts.h"
#include "data/Database.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "property/Tf_selroom.h"
#include "users/Rights.h"

#include <QComboBox>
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
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data roles shared by the access lists, the zone lists and the room rows. On room rows the
// lock id sits under IdRole in ColRoom, while the card count sits under Qt::UserRole, the same
// value, in ColCards; the columns differ, so they do not clash.
enum Role
{
    IdRole = Qt::UserRole,
    ByteRole,
    ValueRole,
    DefaultRole,
    BedsRole
};

// The item is constructed with the list as parent, so it is appended to the list and owned by it.
QListWidgetItem* checkItem(QListWidget* list, const QString& text, bool ticked)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Returns the keys of the ticked rows as text: the id number for access items, the zone code for
// zones. This is why fillAccess compares against QString::number(a.id).
QSet<QString> tickedKeys(const QListWidget* list)
{
    QSet<QString> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out.insert(list->item(i)->data(IdRole).toString());
    return out;
}

// Rebuilds each ticked row as an AccessItem from its item data, in the field order id, byteId,
// byteValue, byDefault, text.
QList<AccessItem> tickedAccess(const QListWidget* list)
{
    QList<AccessItem> out;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* it = list->item(i);
        if (it->checkState() == Qt::Checked)
            out.append({it->data(IdRole).toInt(), it->data(ByteRole).toInt(), it->data(ValueRole).toInt(),
                        it->data(DefaultRole).toBool(), it->text()});
    }
    return out;
}

// Example: door 12 is ticked when the list is refilled, so door 12 stays ticked even if its
// byDefault is false. A door that is new on a refill starts unticked, whatever its default.
void fillAccess(QListWidget* list, const QList<AccessItem>& items, bool firstFill)
{
    // A refilled list keeps what the operator ticked; a new one starts from the defaults.
    const QSet<QString> before = tickedKeys(list);
    list->clear();
    for (const AccessItem& a : items) {
        const bool ticked = firstFill ? a.byDefault : before.contains(QString::number(a.id));
        QListWidgetItem* it = checkItem(list, a.text, ticked);
        it->setData(IdRole, a.id);
        it->setData(ByteRole, a.byteId);
        it->setData(ValueRole, a.byteValue);
        it->setData(DefaultRole, a.byDefault);
    }
}

// Signals stay blocked while rows are set. Otherwise itemChanged would reach zoneTicked for every
// rebuilt zone, and each call would query the zone's members and overwrite the operator's door or
// lift ticks.
void fillZones(QListWidget* list, const QList<ZoneItem>& zones)
{
    const QSet<QString> before = tickedKeys(list);
    list->blockSignals(true);
    list->clear();
    for (const ZoneItem& z : zones) {
        QListWidgetItem* it = checkItem(list, z.name, before.contains(z.code));
        it->setData(IdRole, z.code);
    }
    list->blockSignals(false);
}

} // namespace

// The widgets are created without a parent. finishLayout reparents them through its layouts, and
// B_MODIFY and B_ERASE stay null until it creates them.
TGuestFormBase::TGuestFormBase(const char* roomListName, QWidget* parent) : CardFormBase(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_title = NewWindowTitle(nullptr, "lb_title");

    m_rooms = new QTreeWidget;
    m_rooms->setObjectName(QLatin1String(roomListName));
    m_rooms->setColumnCount(6);
    m_rooms->setRootIsDecorated(false);
    m_rooms->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rooms->setContextMenuPolicy(Qt::CustomContextMenu);

    cb_krk_room = new QComboBox;
    cb_krk_room->setObjectName(QStringLiteral("cb_krk_room"));
    cb_krk_room->setEditable(true);
    cb_krk_room->setInsertPolicy(QComboBox::NoInsert);
    // Typed room numbers are cut at six characters; GuestRoomNumber later pads shorter ones on the
    // left to four.
    cb_krk_room->lineEdit()->setMaxLength(6);
    // The filter sits on both the combo and its line edit, so Return or Enter in either reaches
    // eventFilter and adds the typed room.
    cb_krk_room->installEventFilter(this);
    cb_krk_room->lineEdit()->installEventFilter(this);
    b_seleroom = new QPushButton;
    b_seleroom->setObjectName(QStringLiteral("b_seleroom"));
    lb_room = new QLabel;
    lb_card_num = new QLabel;
    cb_card_num = new QComboBox;
    cb_card_num->setObjectName(QStringLiteral("cb_card_num"));
    lb_zc_num = new QLabel;
    cb_zc_num = new QComboBox;
    cb_zc_num->setObjectName(QStringLiteral("cb_zc_num"));
    lb_park = new QLabel;
    cb_park = new QComboBox;
    cb_park->setObjectName(QStringLiteral("cb_park"));

    pn_door = new QGroupBox;
    pn_door->setObjectName(QStringLiteral("pn_door"));
    cl_door = checkList("cl_door");
    cl_doorzone = checkList("cl_doorzone");
    pn_lift = new QGroupBox;
    pn_lift->setObjectName(QStringLiteral("pn_lift"));
    cl_lift = checkList("cl_lift");
    cl_liftzone = checkList("cl_liftzone");
    watchColumns({cl_door, cl_doorzone, cl_lift, cl_liftzone});
    auto* doorBox = new QVBoxLayout(pn_door);
    // The door list takes three quarters of the group's height and the zone list one quarter.
    doorBox->addWidget(cl_door, 3);
    doorBox->addWidget(cl_doorzone, 1);
    auto* liftBox = new QVBoxLayout(pn_lift);
    liftBox->addWidget(cl_lift, 3);
    liftBox->addWidget(cl_liftzone, 1);

    B_ISSUE = new QPushButton;
    B_ISSUE->setObjectName(QStringLiteral("B_ISSUE"));
    B_READ = new QPushButton;
    B_READ->setObjectName(QStringLiteral("B_READ"));
    B_EXIT = new QPushButton;
    B_EXIT->setObjectName(QStringLiteral("B_EXIT"));

    m_roomMenu = new QMenu(this);
    m_countMenu = new QMenu(this);

    // Picking an entry from the drop-down adds that room. Return and Enter are caught by
    // eventFilter before the combo sees them.
    connect(cb_krk_room, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { roomChoiceEntered(); });
    connect(b_seleroom, &QPushButton::clicked, this, &TGuestFormBase::b_seleroomClick);
    connect(B_EXIT, &QPushButton::clicked, this, &QWidget::close);
    connect(m_rooms, &QWidget::customContextMenuRequested, this, &TGuestFormBase::roomMenuRequested);
    for (QListWidget* l : {cl_door, cl_lift})
        connect(l, &QWidget::customContextMenuRequested, this,
                [this, l](const QPoint& p) { accessMenuRequested(l, p); });
    // Ticking or unticking a zone copies its state onto the zone's member doors or lift floors.
    connect(cl_doorzone, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* it) { zoneTicked(it, true); });
    connect(cl_liftzone, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* it) { zoneTicked(it, false); });
}

// Call once, after construction, with the subclass's own field panel. Without withModifyButtons,
// B_MODIFY and B_ERASE stay null; the button row and retranslateBase then skip them. releaseKey is
// passed on to setCardButtons.
void TGuestFormBase::finishLayout(QWidget* fields, bool withModifyButtons, bool releaseKey)
{
    if (withModifyButtons) {
        B_MODIFY = new QPushButton;
        B_MODIFY->setObjectName(QStringLiteral("B_MODIFY"));
        B_ERASE = new QPushButton;
        B_ERASE->setObjectName(QStringLiteral("B_ERASE"));
    }
    auto* roomBar = new QHBoxLayout;
    roomBar->addWidget(lb_room);
    roomBar->addWidget(cb_krk_room, 1);
    roomBar->addWidget(b_seleroom);
    roomBar->addSpacing(12);
    roomBar->addWidget(lb_card_num);
    roomBar->addWidget(cb_card_num);
    roomBar->addWidget(lb_zc_num);
    roomBar->addWidget(cb_zc_num);
    roomBar->addWidget(lb_park);
    roomBar->addWidget(cb_park);
    roomBar->addStretch();

    auto* left = new QWidget;
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(fields);
    leftBox->addLayout(roomBar);
    leftBox->addWidget(m_rooms, 1);

    auto* right = new QWidget;
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addWidget(pn_door, 1);
    rightBox->addWidget(pn_lift, 1);

    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({760, 520}); // the access lists need room for three columns of names
    // m_accessPane is set only here. Any showAccessPane call from a fill that runs earlier returns
    // at once.
    m_accessPane = right;
    m_split = split;
    // Hides the right pane now if the fills have already hidden both the passage group and the
    // lift group.
    showAccessPane();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Skips buttons that were never created, which are the modify buttons when withModifyButtons
    // is false.
    for (QPushButton* b : {B_ISSUE, B_READ, B_MODIFY, B_ERASE, B_EXIT}) {
        if (!b)
            continue;
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    setCardButtons(B_ISSUE, B_READ, B_MODIFY, B_ERASE, releaseKey);

    auto* box = new QVBoxLayout(this);
    box->addWidget(m_title);
    box->addWidget(split, 1);
    box->addLayout(buttons);
}

void TGuestFormBase::retranslateBase()
{
    m_title->setText(windowTitle());
    // The third header keeps whatever text the subclass gave it, because that column's content
    // comes from thirdColumnText.
    m_rooms->setHeaderLabels(
        {tr("房号"), tr("房型"), m_rooms->headerItem()->text(ColThird), tr("在住"), tr("发卡"), tr("单价")});
    lb_room->setText(tr("房号"));
    b_seleroom->setText(tr("客房..."));
    lb_card_num->setText(tr("发卡数量"));
    lb_zc_num->setText(tr("早餐"));
    lb_park->setText(tr("停车场"));
    pn_door->setTitle(tr("通道"));
    pn_lift->setTitle(tr("电梯"));
    // The keys stay in the tooltips so that the button texts are the system's own.
    const auto button = [](QPushButton* b, const QString& text, const char* key) {
        b->setText(text);
        b->setToolTip(QLatin1String(key));
    };
    button(B_ISSUE, tr("发卡"), "F5");
    button(B_READ, tr("读卡"), "F6");
    if (B_MODIFY) {
        button(B_MODIFY, tr("改卡"), "F7");
        button(B_ERASE, tr("退卡"), "F8");
    }
    button(B_EXIT, tr("退出"), "F3");
    // The count items are 1 to 5, each carrying its own number, then "按床位" carrying 0. That 0 is
    // the "by beds" value of DefaultCardsForRoom. qMax(0, …) falls back to the first item when
    // nothing was chosen (-1).
    const int count = cb_card_num->currentIndex();
    // Blocking the combo's signals means the clear and the refill emit no index changes.
    cb_card_num->blockSignals(true);
    cb_card_num->clear();
    for (int i = 1; i <= 5; ++i)
        cb_card_num->addItem(QString::number(i), i);
    cb_card_num->addItem(tr("按床位"), 0);
    cb_card_num->setCurrentIndex(qMax(0, count));
    cb_card_num->blockSignals(false);
    const int park = cb_park->currentIndex();
    cb_park->clear();
    for (const CodeLabel& c : ParkStateItems())
        cb_park->addItem(c.label, c.code);
    cb_park->setCurrentIndex(qMax(0, park));
    const int meal = cb_zc_num->currentIndex();
    cb_zc_num->clear();
    // The breakfast items are 1 to 5, then 0, so index 0 means one breakfast. The index is
    // restored without qMax, so the -1 that fillAll sets on the embedded database survives.
    for (int n : {1, 2, 3, 4, 5, 0})
        cb_zc_num->addItem(QString::number(n), n);
    cb_zc_num->setCurrentIndex(meal);
}

// ---------------------------------------------------------------- lists

void TGuestFormBase::fillAll()
{
    // Fills every list, then sets up breakfast. The count rules come last so they apply to the
    // filled form.
    fillPark();
    fillDoors();
    fillDoorZones();
    fillLifts();
    fillLiftZones();
    fillRoomChoice();
    // The breakfast count is a server-database feature; on the embedded one it shows nothing.
    const bool server = LocalSettings::DatabaseKind() == 2;
    cb_zc_num->setEnabled(server);
    // Index -1 leaves breakfast with no choice, and collectCommon then uses m_breakfast.
    cb_zc_num->setCurrentIndex(server ? 0 : -1);
    applyCountRules();
}

void TGuestFormBase::fillRoomChoice()
{
    // Keeps the typed text across the refill, because clear() wipes the edit text. After the
    // refill no entry is selected and the text is put back.
    const QString typed = cb_krk_room->currentText();
    QStringList rooms;
    if (!GuestRoomChoices(&rooms))
        MsgBox::error(QueryErrorText(), this);
    cb_krk_room->clear();
    cb_krk_room->addItems(rooms);
    cb_krk_room->setCurrentIndex(-1);
    cb_krk_room->setEditText(typed);
}

void TGuestFormBase::fillPark()
{
    cb_park->setCurrentIndex(0);
    // When ParkFlag is 0 the park choice is hidden, and collectCommon sends park 0.
    lb_park->setVisible(ParkFlag != 0);
    cb_park->setVisible(ParkFlag != 0);
}

void TGuestFormBase::fillDoors()
{
    QList<AccessItem> doors;
    if (!LoadGuestDoors(&doors))
        MsgBox::error(QueryErrorText(), this);
    // The "filled" property marks the first fill, so the defaults are ticked only once. Later
    // refills, after PassagesChanged or ParametersSaved, keep the operator's ticks.
    fillAccess(cl_door, doors, !cl_door->property("filled").toBool());
    cl_door->setProperty("filled", true);
    // The group is hidden when DoorFlag is 0 or no guest doors exist. collectCommon then sends no
    // doors, since the group is not visible.
    pn_door->setVisible(DoorFlag != 0 && cl_door->count() > 0);
    layOutColumns(cl_door);
    showAccessPane();
}

void TGuestFormBase::fillDoorZones()
{
    QList<ZoneItem> zones;
    if (!LoadDoorZones(&zones))
        MsgBox::error(QueryErrorText(), this);
    fillZones(cl_doorzone, zones);
    // The zone list is hidden when there are no zones.
    cl_doorzone->setVisible(!zones.isEmpty());
    layOutColumns(cl_doorzone);
}

void TGuestFormBase::fillLifts()
{
    QList<AccessItem> lifts;
    if (!LoadGuestLiftFloors(&lifts))
        MsgBox::error(QueryErrorText(), this);
    fillAccess(cl_lift, lifts, !cl_lift->property("filled").toBool());
    cl_lift->setProperty("filled", true);
    // Guest lift floors are a multi-channel lift feature.
    pn_lift->setVisible(LiftFlag >= 2 && cl_lift->count() > 0);
    layOutColumns(cl_lift);
    showAccessPane();
}

void TGuestFormBase::fillLiftZones()
{
    QList<ZoneItem> zones;
    if (!LoadLiftZones(&zones))
        MsgBox::error(QueryErrorText(), this);
    fillZones(cl_liftzone, zones);
    cl_liftzone->setVisible(!zones.isEmpty());
    layOutColumns(cl_liftzone);
}

// Without passages and lifts the room list takes the whole width, so that all its columns
// show without scrolling on a 1024 x 768 screen.
void TGuestFormBase::showAccessPane()
{
    // Called by the fills before finishLayout has created the pane.
    if (!m_accessPane)
        return;
    // isHidden reads each group's own flag. isVisible would be false for every child of a hidden
    // pane, so the pane could never come back.
    const bool shown = !pn_door->isHidden() || !pn_lift->isHidden();
    // Returns when nothing changed, so each refill does not reset the splitter sizes the operator
    // chose.
    if (shown == !m_accessPane->isHidden())
        return;
    m_accessPane->setVisible(shown);
    if (shown)
        m_split->setSizes({760, 520});
}

void TGuestFormBase::applyCountRules()
{
    // Card counts may differ per room only when AddKeyFlag or DoubleKeyFlag is set and
    // familyTicked() is false. Otherwise the combo goes back to one card and every listed row is
    // set to 1.
    const bool free = (AddKeyFlag || DoubleKeyFlag) && !familyTicked();
    cb_card_num->setEnabled(free);
    if (!free) {
        cb_card_num->setCurrentIndex(0);
        for (int i = 0; i < m_rooms->topLevelItemCount(); ++i)
            setRowCount(m_rooms->topLevelItem(i), 1);
    }
}

// With clearOthers false the ids are added to the current ticks; with true exactly the listed ids
// end up ticked. Ids missing from the list are ignored.
void TGuestFormBase::tickDoors(const QList<int>& ids, bool clearOthers)
{
    for (int i = 0; i < cl_door->count(); ++i) {
        QListWidgetItem* it = cl_door->item(i);
        if (ids.contains(it->data(IdRole).toInt()))
            it->setCheckState(Qt::Checked);
        else if (clearOthers)
            it->setCheckState(Qt::Unchecked);
    }
}

void TGuestFormBase::tickLifts(const QList<int>& ids, bool clearOthers)
{
    for (int i = 0; i < cl_lift->count(); ++i) {
        QListWidgetItem* it = cl_lift->item(i);
        if (ids.contains(it->data(IdRole).toInt()))
            it->setCheckState(Qt::Checked);
        else if (clearOthers)
            it->setCheckState(Qt::Unchecked);
    }
}

// On a failed member query nothing is ticked. A door that belongs to several zones takes the state
// of the zone changed last.
void TGuestFormBase::zoneTicked(QListWidgetItem* item, bool door)
{
    QList<int> members;
    const QString code = item->data(IdRole).toString();
    if (!(door ? DoorZoneMembers(code, &members) : LiftZoneMembers(code, &members))) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    QListWidget* list = door ? cl_door : cl_lift;
    for (int i = 0; i < list->count(); ++i)
        if (members.contains(list->item(i)->data(IdRole).toInt()))
            list->item(i)->setCheckState(item->checkState());
}

void TGuestFormBase::accessMenuRequested(QListWidget* list, const QPoint& pos)
{
    // each applies the rule to every row. "默认授权" restores the byDefault ticks. The menu runs
    // modally at the cursor.
    QMenu menu(this);
    auto each = [list](const std::function<Qt::CheckState(QListWidgetItem*)>& f) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(f(list->item(i)));
    };
    menu.addAction(tr("全部选取"), this, [each] { each([](QListWidgetItem*) { return Qt::Checked; }); });
    menu.addAction(tr("反向选取"), this, [each] {
        each([](QListWidgetItem* it) {
            return it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        });
    });
    menu.addAction(tr("全部取消"), this, [each] { each([](QListWidgetItem*) { return Qt::Unchecked; }); });
    menu.addAction(tr("默认授权"), this, [each] {
        each(
            [](QListWidgetItem* it) { return it->data(DefaultRole).toBool() ? Qt::Checked : Qt::Unchecked; });
    });
    menu.exec(list->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- rooms

int TGuestFormBase::defaultCount() const
{
    // With no item chosen (index -1) the data is invalid and one card is assumed. "按床位" yields 0.
    return cb_card_num->currentData().isValid() ? cb_card_num->currentData().toInt() : 1;
}

void TGuestFormBase::setRowCount(QTreeWidgetItem* row, int cards)
{
    // The count is kept as data, which listedRooms reads, and as text, which is what the operator
    // sees.
    row->setData(ColCards, Qt::UserRole, cards);
    row->setText(ColCards, QString::number(cards));
}

void TGuestFormBase::addRoomRow(const GuestRoom& room, int cards)
{
    auto* row = new QTreeWidgetItem(m_rooms);
    row->setText(ColRoom, room.lockNo);
    row->setData(ColRoom, IdRole, room.lockId);
    row->setData(ColRoom, BedsRole, room.beds);
    row->setText(ColType, room.typeName);
    row->setText(ColThird, thirdColumnText(room));
    row->setText(ColInHouse, QString::number(room.inHouse));
    setRowCount(row, cards);
    row->setText(ColPrice, QString::number(room.price, 'f', 2));
    for (int c = ColInHouse; c <= ColPrice; ++c)
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

QStringList TGuestFormBase::listedRoomNumbers() const
{
    QStringList out;
    for (int i = 0; i < m_rooms->topLevelItemCount(); ++i)
        out << m_rooms->topLevelItem(i)->text(ColRoom);
    return out;
}

QList<GuestRoomRequest> TGuestFormBase::listedRooms() const
{
    QList<GuestRoomRequest> out;
    for (int i = 0; i < m_rooms->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_rooms->topLevelItem(i);
        out.append({row->text(ColRoom), row->data(ColCards, Qt::UserRole).toInt()});
    }
    return out;
}

bool TGuestFormBase::addRoomByNumber(const QString& typed)
{
    // Returns true, without adding a second row, when the padded number is already listed
    // (case-insensitive). Example: "101" becomes "0101", and if 0101 is listed nothing changes.
    if (typed.trimmed().isEmpty())
        return false; // nothing typed: not room "0000"
    const QString number = GuestRoomNumber(typed);
    if (listedRoomNumbers().contains(number, Qt::CaseInsensitive))
        return true;
    GuestRoom room;
    const RoomCheck check = LookUpGuestRoom(number, &room);
    if (check != RoomCheck::Ok) {
        // A query failure is shown as an error. The other refusals (not found, locked,
        // maintenance, office, meeting room) are shown as information.
        check == RoomCheck::QueryFailed ? MsgBox::error(RoomCheckText(check, number), this)
                                        : MsgBox::info(RoomCheckText(check, number), this);
        return false;
    }
    // Example: "按床位" (0) is chosen and the room has 2 beds, so the row gets 2 cards; with 3 chosen
    // it gets 3. When counts are not free it gets 1.
    addRoomRow(room, (AddKeyFlag || DoubleKeyFlag) && !familyTicked()
                         ? DefaultCardsForRoom(defaultCount(), room.beds)
                         : 1);
    return true;
}

void TGuestFormBase::clearRooms()
{
    m_rooms->clear();
    cb_krk_room->setCurrentIndex(-1);
    cb_krk_room->clearEditText();
}

void TGuestFormBase::roomChoiceEntered()
{
    // On success the typed text is replaced by the padded number, e.g. "101" becomes "0101".
    if (addRoomByNumber(cb_krk_room->currentText()))
        cb_krk_room->setEditText(GuestRoomNumber(cb_krk_room->currentText()));
}

void TGuestFormBase::b_seleroomClick()
{
    // The chooser starts from the listed numbers and returns the edited set. An empty result
    // clears the list.
    QStringList chosen = listedRoomNumbers();
    if (!Tf_selroom::Choose(&chosen, true, this))
        return;
    if (chosen.isEmpty()) {
        m_rooms->clear();
        return;
    }
    QList<GuestRoom> rooms;
    // m_skipMaintenance decides whether rooms under maintenance are left out.
    if (!LoadIssuableRooms(chosen, &rooms, m_skipMaintenance)) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    QStringList found;
    for (const GuestRoom& r : rooms)
        found << r.lockNo;
    // Drops rows that are no longer chosen or no longer issuable. It walks backwards so
    // takeTopLevelItem does not shift the rows still to be visited.
    for (int i = m_rooms->topLevelItemCount() - 1; i >= 0; --i)
        if (!found.contains(m_rooms->topLevelItem(i)->text(ColRoom), Qt::CaseInsensitive))
            delete m_rooms->takeTopLevelItem(i);
    const QStringList listed = listedRoomNumbers();
    const bool free = AddKeyFlag || DoubleKeyFlag;
    // Rows already listed keep their card count. New rooms are appended in database order.
    for (const GuestRoom& r : rooms)
        if (!listed.contains(r.lockNo, Qt::CaseInsensitive))
            addRoomRow(r, free && !familyTicked() ? DefaultCardsForRoom(defaultCount(), r.beds) : 1);
}

void TGuestFormBase::roomMenuRequested(const QPoint& pos)
{
    QTreeWidgetItem* row = m_rooms->currentItem();
    m_roomMenu->clear();
    // Example: with three rows, deleting row 2 gives qMin(2, 1) = 1, the new last row. Deleting
    // the only row asks for row -1, which gives null, and nothing is selected.
    QAction* del = m_roomMenu->addAction(tr("删除"), this, [this] {
        const int at = m_rooms->indexOfTopLevelItem(m_rooms->currentItem());
        delete m_rooms->currentItem();
        // The selection stays where it was, or on the last room.
        if (QTreeWidgetItem* next = m_rooms->topLevelItem(qMin(at, m_rooms->topLevelItemCount() - 1)))
            m_rooms->setCurrentItem(next);
    });
    del->setEnabled(row != nullptr);
    m_roomMenu->addAction(tr("全部删除"), this, [this] { m_rooms->clear(); })
        ->setEnabled(m_rooms->topLevelItemCount() > 0);
    m_countMenu->clear();
    m_countMenu->setTitle(tr("发卡数量"));
    for (int n = 1; n <= 5; ++n)
        m_countMenu->addAction(QString::number(n), this, [this, n] {
            if (QTreeWidgetItem* r = m_rooms->currentItem())
                setRowCount(r, n);
        });
    m_countMenu->addAction(tr("按床位"), this, [this] {
        if (QTreeWidgetItem* r = m_rooms->currentItem())
            setRowCount(r, r->data(ColRoom, BedsRole).toInt());
    });
    QAction* counts = m_roomMenu->addMenu(m_countMenu);
    // The count submenu follows the same rule as applyCountRules, needs a selected row, and is
    // shown only when m_roomCounts is set.
    counts->setEnabled(row != nullptr && (AddKeyFlag || DoubleKeyFlag) && !familyTicked());
    counts->setVisible(m_roomCounts);
    m_roomMenu->exec(m_rooms->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- issuing

void TGuestFormBase::collectCommon(GuestIssueInput* in) const
{
    // Fills the fields shared by both windows; the subclass adds the holder, dates and flags. The
    // park value is the combo index, not its data.
    in->rooms = listedRooms();
    in->park = ParkFlag != 0 ? qMax(0, cb_park->currentIndex()) : 0;
    // isVisibleTo(this) also works before the form is shown, so hidden groups contribute no doors
    // or lifts.
    in->doors = pn_door->isVisibleTo(this) ? tickedAccess(cl_door) : QList<AccessItem>();
    in->lifts = pn_lift->isVisibleTo(this) ? tickedAccess(cl_lift) : QList<AccessItem>();
    in->breakfast = cb_zc_num->currentIndex() >= 0 ? cb_zc_num->currentData().toInt() : m_breakfast;
}

int TGuestFormBase::runIssue(const GuestIssueInput& in)
{
    // Returns -1 after a decline, which also clears the rooms, or after a refusal, whose message
    // is shown. Otherwise it returns the job's done count after TF_DevExe::Run.
    const GuestBuild b = BuildGuestRecords(
        in, [this](const QString& room) { return MsgBox::ask(ExistingGuestText(room), this); });
    if (b.outcome == GuestBuild::Declined) {
        clearRooms();
        return -1;
    }
    if (b.outcome != GuestBuild::Built) {
        MsgBox::info(b.message, this);
        return -1;
    }
    DeviceJob job = b.job();
    TF_DevExe::Run(this, job);
    return job.done;
}

// ---------------------------------------------------------------- events

void TGuestFormBase::dataChanged(int code)
{
    // ParametersSaved refills the park, door and lift parts, which depend on ParkFlag, DoorFlag
    // and LiftFlag, and reapplies the count rules. Codes not listed are ignored.
    switch (code) {
    case Msg::RoomsChanged:
    case Msg::LockHierarchyChanged:
    case Msg::RoomsGenerated:
        fillRoomChoice();
        break;
    case Msg::ParametersSaved:
        fillPark();
        fillDoors();
        fillLifts();
        applyCountRules();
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
    default:
        break;
    }
}

bool TGuestFormBase::eventFilter(QObject* watched, QEvent* e)
{
    // Return or Enter in the room combo adds the room and is consumed. All other events go to the
    // base filter.
    if ((watched == cb_krk_room || watched == cb_krk_room->lineEdit()) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            roomChoiceEntered();
            return true;
        }
    }
    return CardFormBase::eventFilter(watched, e);
}

void TGuestFormBase::linkBooking(const IssueRequest& request)
{
    // The link is reset first, so a request without a serial leaves no booking linked.
    m_link = BookingLink();
    m_link.serial = request.bookingSerial.trimmed();
    if (m_link.serial.isEmpty())
        return;
    m_link.guest = request.guestName.trimmed();
    for (const GuestRoomRequest& e : request.rooms)
        m_link.rooms << e.lockNo.trimmed();
}

QString TGuestFormBase::bookingFor(const QString& holder) const
{
    // The holder must equal the booking's guest name exactly after trimming, and at least one
    // listed room must be a booking room (case-insensitive). Example: the booking has 0101 and
    // 0102 and the list has 0102 and 0205, so the serial is returned.
    if (m_link.serial.isEmpty() || holder.trimmed() != m_link.guest)
        return QString();
    for (const QString& room : listedRoomNumbers())
        if (m_link.rooms.contains(room.trimmed(), Qt::CaseInsensitive))
            return m_link.serial;
    return QString();
}

bool TGuestFormBase::bookingStillOpen(const QString& bookingSerial)
{
    // No booking means nothing to check. A failed query and STATUS 2 (already issued) both refuse.
    if (bookingSerial.trimmed().isEmpty())
        return true;
    bool ok = false;
    const QVariant status = MYDATA->Scalar(QStringLiteral("SELECT STATUS FROM Booking WHERE SN=?"),
                                           {bookingSerial.trimmed()}, &ok);
    if (!ok) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    if (status.toInt() == 2) {
        MsgBox::info(tr("此预订已发卡！"), this);
        return false;
    }
    return true;
}
