/*
 * Runs one register window over the Room table for three lock kinds: 1 guest rooms, 2 offices, 3
 * meeting rooms. The constructor clamps the kind, which then picks the title, object name, grid
 * columns, panel rows, message code and which notifications reload the grid. Lookup combos and
 * their key-to-name caches are filled by openLists and read by the grid's column formatters.
 * prepareInsert or loadForEdit fills the panel and m_original, and saveRow validates and hands a
 * RegisterRow to storeRow. saveRow also records a floor change, which afterSave reports and
 * clears. Deletion is refused while valid cards carry the lock; generate checks prerequisite data
 * before opening the TF_autoroom wizard.
 */
#include "property/Tf_room.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "property/PropertyStore.h"
#include "property/RegisterStore.h"
#include "property/TF_autoroom.h"
#include "property/TTimeRow.h"
#include "property/TimeRange.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

namespace {
// Reloads a lookup list (key, shown name), keeping the current key.
void fillList(QComboBox* list, QHash<int, QString>* names, const QString& sql, QWidget* owner)
{
    // The current key is kept so a refresh does not move the selection. If key 7 is gone after the
    // reload, the first item is chosen, and an empty list leaves no selection.
    const QVariant keep = list->currentData();
    list->clear();
    names->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    // The list and cache were already cleared, so a failed query leaves both empty and the grid
    // shows blank names.
    if (!MYDATA->Run(q, sql, {})) {
        MsgBox::error(QueryErrorText(), owner);
        return;
    }
    while (q.next()) {
        const int key = q.value(0).toInt();
        const QString name = q.value(1).toString().trimmed();
        list->addItem(name, key);
        names->insert(key, name);
    }
    const int at = keep.isValid() ? list->findData(keep) : -1;
    list->setCurrentIndex(at >= 0 ? at : (list->count() ? 0 : -1));
}
} // namespace

namespace {
// Titles and ObjectNames are indexed by kind minus one.
const char* const Titles[3] = {QT_TRANSLATE_NOOP("Tf_room", "客房管理"),
                               QT_TRANSLATE_NOOP("Tf_room", "办公室管理"),
                               QT_TRANSLATE_NOOP("Tf_room", "会议室管理")};
const char* const ObjectNames[3] = {"Tf_room", "Tf_office", "Tf_meeting"};
} // namespace

// qBound maps any kind outside 1..3 onto the nearest end, e.g. 0 to 1 and 5 to 3, which keeps the
// kind-1 array lookups in range. Only meeting rooms get the new-lock action.
Tf_room::Tf_room(int kind, QWidget* parent)
    : TRegisterForm("Tf_room", Titles[qBound(1, kind, 3) - 1],
                    kind == 3 ? WithGenerate | WithNewLock : WithGenerate, parent),
      m_kind(qBound(1, kind, 3))
{
    setObjectName(QLatin1String(ObjectNames[m_kind - 1]));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    ED_LOCKNO = new QLineEdit(panel);
    ED_LOCKNO->setObjectName(QStringLiteral("ED_LOCKNO"));
    ED_LOCKNO->setMaxLength(6);
    ED_LOCKNAME = new QLineEdit(panel);
    ED_LOCKNAME->setObjectName(QStringLiteral("ED_LOCKNAME"));
    ED_LOCKNAME->setMaxLength(10);
    CB_FLOOR = new QComboBox(panel);
    CB_FLOOR->setObjectName(QStringLiteral("CB_FLOOR"));
    CB_ROOMTYPE = new QComboBox(panel);
    CB_ROOMTYPE->setObjectName(QStringLiteral("CB_ROOMTYPE"));
    CB_DEPARTMENT = new QComboBox(panel);
    CB_DEPARTMENT->setObjectName(QStringLiteral("CB_DEPARTMENT"));
    m_autoOpen = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "自动常开"), QStringLiteral("08:00"),
                              QStringLiteral("18:00"), panel);
    m_autoOpen->setObjectName(QStringLiteral("TR_AUTOOPEN"));
    m_open = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "开放时间"), QStringLiteral("08:00"),
                          QStringLiteral("20:00"), panel);
    m_open->setObjectName(QStringLiteral("TR_OPEN"));
    m_disable = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "禁用时间"), QStringLiteral("20:00"),
                             QStringLiteral("08:00"), panel);
    m_disable->setObjectName(QStringLiteral("TR_DISABLE"));
    auto* form = new QFormLayout(panel);
    for (auto& l : m_labels)
        l = new QLabel(panel);
    form->addRow(m_labels[0], ED_LOCKNO);
    form->addRow(m_labels[1], ED_LOCKNAME);
    form->addRow(m_labels[2], CB_FLOOR);
    // Guest rooms have a room type; offices a department, whose list is not shown (an
    // office keeps the department it was added with); meeting rooms neither.
    QComboBox* fourth = m_kind == 1 ? CB_ROOMTYPE : CB_DEPARTMENT;
    form->addRow(m_labels[3], fourth);
    // The fourth row is visible for guest rooms only. Offices and meeting rooms still hold
    // CB_DEPARTMENT in it, hidden.
    form->setRowVisible(fourth, m_kind == 1);
    (m_kind == 1 ? CB_DEPARTMENT : CB_ROOMTYPE)->hide();
    form->addRow(m_autoOpen);
    form->addRow(m_open);
    form->addRow(m_disable);
    m_disable->setVisible(m_kind == 3); // never ticked where it is not offered
    // Only the fourth control that was placed is bound, so guest rooms bind the room-type list and
    // the other kinds bind the department list.
    for (QWidget* w :
         {static_cast<QWidget*>(ED_LOCKNO), static_cast<QWidget*>(ED_LOCKNAME),
          static_cast<QWidget*>(CB_FLOOR), static_cast<QWidget*>(fourth), static_cast<QWidget*>(m_autoOpen),
          static_cast<QWidget*>(m_open), static_cast<QWidget*>(m_disable)})
        bindControl(w);

    // One formatter turns the stored integer of each of the three time columns into its range
    // text.
    auto range = [](const QVariant& v) { return TimeRangeText(v.toInt()); };
    const TRegisterModel::Column lockNo{QStringLiteral("LOCKNO"), QT_TRANSLATE_NOOP("Tf_room", "房号")};
    const TRegisterModel::Column name{QStringLiteral("LOCKNAME"), QT_TRANSLATE_NOOP("Tf_room", "名称")};
    // The floor column shows a name from m_floorNames, so names appear only after loadFloors
    // filled the cache. A floor id missing from it shows empty.
    const TRegisterModel::Column floor{QStringLiteral("FLOOR"), QT_TRANSLATE_NOOP("Tf_room", "楼层"),
                                       [this](const QVariant& v) { return m_floorNames.value(v.toInt()); }};
    const TRegisterModel::Column autoOpen{QStringLiteral("AUTOOPENTIME"),
                                          QT_TRANSLATE_NOOP("Tf_room", "自动常开"), range};
    const TRegisterModel::Column open{QStringLiteral("OPENTIME"), QT_TRANSLATE_NOOP("Tf_room", "开放时间"),
                                      range};
    // The trailing flag is true only for meeting rooms, the one kind where the disabled time is
    // offered.
    const TRegisterModel::Column disable{QStringLiteral("DISABLETIME"),
                                         QT_TRANSLATE_NOOP("Tf_room", "禁用时间"), range, m_kind == 3};
    switch (m_kind) {
    case 1:
        setColumns({lockNo,
                    name,
                    floor,
                    {QStringLiteral("ROOMTYPE"), QT_TRANSLATE_NOOP("Tf_room", "客房类型"),
                     [this](const QVariant& v) { return m_typeNames.value(v.toInt()); }},
                    autoOpen,
                    open,
                    disable});
        break;
    case 2:
        // The office grid puts the open time before the auto-open time and has no disabled-time
        // column.
        setColumns({lockNo,
                    name,
                    floor,
                    {QStringLiteral("DEPARTMENT"), QT_TRANSLATE_NOOP("Tf_room", "部门"),
                     [this](const QVariant& v) { return m_departmentNames.value(v.toInt()); }, false},
                    open,
                    autoOpen});
        break;
    default:
        setColumns({lockNo, name, floor, autoOpen, open, disable});
        break;
    }
    setEditPanel(panel);
    retranslatePanel();
}

// m_labels starts out null, so a call made before the constructor built the labels does nothing.
void Tf_room::retranslatePanel()
{
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("房    号"));
    m_labels[1]->setText(m_kind == 1 ? tr("客房名称") : tr("名    称"));
    m_labels[2]->setText(tr("楼    层"));
    m_labels[3]->setText(m_kind == 1 ? tr("客房类型") : tr("部    门"));
}

QString Tf_room::selectSql() const
{
    // Filtering on LOCKKIND makes each window list only rows of its own kind, ordered by lock
    // number.
    return QStringLiteral("SELECT * FROM Room WHERE LOCKKIND=%1 ORDER BY LOCKNO").arg(m_kind);
}

int Tf_room::changeCode() const
{
    static const int codes[3] = {Msg::RoomsChanged, Msg::OfficesChanged, Msg::MeetingRoomsChanged};
    return codes[m_kind - 1];
}

void Tf_room::loadFloors()
{
    fillList(CB_FLOOR, &m_floorNames, QStringLiteral("SELECT FLOORID,NAME FROM Floor ORDER BY CODE"), this);
}

void Tf_room::loadRoomTypes()
{
    fillList(CB_ROOMTYPE, &m_typeNames, QStringLiteral("SELECT TYPEID,NAME FROM RoomType ORDER BY CODE"),
             this);
}

void Tf_room::loadDepartments()
{
    fillList(CB_DEPARTMENT, &m_departmentNames,
             QStringLiteral("SELECT ZONEID,NAME FROM Department ORDER BY CODE"), this);
}

// The floor list is filled for every kind. The room-type list is filled only for guest rooms and
// the department list only for offices.
void Tf_room::openLists()
{
    loadFloors();
    if (m_kind == 1)
        loadRoomTypes();
    if (m_kind == 2)
        loadDepartments();
}

// A LOCKID of 0 in m_original marks a new row, and saveRow uses it as the key. The combos are not
// reset, so they keep their last selection.
void Tf_room::prepareInsert()
{
    m_original.clear();
    m_original.insert(QStringLiteral("LOCKID"), 0);
    ED_LOCKNO->clear();
    ED_LOCKNAME->clear();
    m_autoOpen->reset();
    m_open->reset();
    m_disable->reset();
}

// m_original keeps the whole row, both for the optimistic update and for the DEPARTMENT and PMSNO
// fallbacks in saveRow. findData gives -1 for a key not in a list, which leaves that combo without
// a selection.
void Tf_room::loadForEdit(const QSqlRecord& record)
{
    m_original = recordValues(record);
    ED_LOCKNO->setText(record.value(QStringLiteral("LOCKNO")).toString().trimmed());
    ED_LOCKNAME->setText(record.value(QStringLiteral("LOCKNAME")).toString().trimmed());
    CB_FLOOR->setCurrentIndex(CB_FLOOR->findData(record.value(QStringLiteral("FLOOR")).toInt()));
    CB_ROOMTYPE->setCurrentIndex(CB_ROOMTYPE->findData(record.value(QStringLiteral("ROOMTYPE")).toInt()));
    CB_DEPARTMENT->setCurrentIndex(
        CB_DEPARTMENT->findData(record.value(QStringLiteral("DEPARTMENT")).toInt()));
    m_autoOpen->load(record.value(QStringLiteral("AUTOOPENTIME")).toInt());
    m_open->load(record.value(QStringLiteral("OPENTIME")).toInt());
    m_disable->load(record.value(QStringLiteral("DISABLETIME")).toInt());
}

void Tf_room::focusFirstField(bool inserting)
{
    if (inserting)
        ED_LOCKNO->setFocus();
    else
        ED_LOCKNAME->setFocus();
}

// Validates in panel order and stops at the first refused field, then asks before a floor change
// and writes through storeRow. On success it returns the lock number in code.
bool Tf_room::saveRow(bool inserting, QString* code)
{
    // The mark is cleared first so a refused or cancelled save leaves no floor-change notice for
    // afterSave.
    m_floorChangedRoom.clear();
    const QString lockNo = ED_LOCKNO->text().trimmed();
    const QString name = ED_LOCKNAME->text().trimmed();
    if (lockNo.isEmpty())
        return refuse(tr("请输入代码！"), ED_LOCKNO);
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_LOCKNAME);
    const int floor = CB_FLOOR->currentData().toInt();
    // Both checks are needed: no selection gives index -1, and a selected entry must also carry a
    // positive floor key.
    if (CB_FLOOR->currentIndex() < 0 || floor <= 0)
        return refuse(tr("请选择楼层！"), CB_FLOOR);
    const int roomType = m_kind == 1 ? CB_ROOMTYPE->currentData().toInt() : 0;
    if (m_kind == 1 && (CB_ROOMTYPE->currentIndex() < 0 || roomType <= 0))
        return refuse(tr("请选择房间类型！"), CB_ROOMTYPE);
    // An office keeps its department when the list does not hold it (any longer).
    const int department = m_kind != 2 ? 0
                           : CB_DEPARTMENT->currentIndex() >= 0
                               ? CB_DEPARTMENT->currentData().toInt()
                               : m_original.value(QStringLiteral("DEPARTMENT")).toInt();
    // The disabled time is offered for meeting rooms only: always 0 elsewhere.
    QList<int> times;
    if (!takeTimes(m_kind == 3 ? QList<TTimeRow*>{m_autoOpen, m_open, m_disable}
                               : QList<TTimeRow*>{m_autoOpen, m_open},
                   &times))
        return false;
    // Guest rooms and offices read only two rows, so the resize pads {a,b} to {a,b,0} and the
    // third slot becomes DISABLETIME.
    times.resize(3);
    const int lockId = m_original.value(QStringLiteral("LOCKID")).toInt();
    // On insert m_original has no FLOOR, so oldFloor is 0 and no question is asked. Declining the
    // question returns false without storing anything.
    const int oldFloor = m_original.value(QStringLiteral("FLOOR")).toInt();
    if (!inserting && oldFloor != 0 && oldFloor != floor) {
        if (!MsgBox::ask(tr("更改楼层需重新设置门锁。\r\r是否更改%1的楼层？").arg(lockNo), this))
            return false;
        // Recorded for afterSave, which shows the success notice only after the row is stored.
        m_floorChangedRoom = lockNo;
    }
    // A stored PMSNO is kept. A new room, or one with an empty PMSNO, gets its lock number, e.g.
    // "0101" gets "0101".
    QString pmsNo = m_original.value(QStringLiteral("PMSNO")).toString().trimmed();
    if (pmsNo.isEmpty())
        pmsNo = lockNo;

    QVariantMap values{{QStringLiteral("LOCKNO"), lockNo},         {QStringLiteral("LOCKNAME"), name},
                       {QStringLiteral("FLOOR"), floor},           {QStringLiteral("ROOMTYPE"), roomType},
                       {QStringLiteral("AUTOOPENTIME"), times[0]}, {QStringLiteral("OPENTIME"), times[1]},
                       {QStringLiteral("DISABLETIME"), times[2]},  {QStringLiteral("PMSNO"), pmsNo}};
    // DEPARTMENT is written on insert (0 for kinds 1 and 3) and for offices. Editing a guest room
    // or meeting room leaves its stored department alone.
    if (inserting || m_kind == 2)
        values.insert(QStringLiteral("DEPARTMENT"), department);
    // These columns are set only on insert. LOCKKIND ties the new row to this window's kind, so
    // selectSql lists it here.
    if (inserting)
        values.insert({{QStringLiteral("PARENT"), 0},
                       {QStringLiteral("STATUS"), 0},
                       {QStringLiteral("LOCKFLAG"), 0},
                       {QStringLiteral("FIREFLAG"), 0},
                       {QStringLiteral("DETECTFLAG"), 0},
                       {QStringLiteral("LOCKCARD"), 1000},
                       {QStringLiteral("LOCKKIND"), m_kind}});
    // The identifier is taken in the transaction of the insert.
    RegisterRow row;
    row.table = QStringLiteral("Room");
    row.keyColumn = QStringLiteral("LOCKID");
    row.idKind = IdKind::Room;
    row.key = lockId;
    row.original = m_original;
    row.values = values;
    // The capacity message is the refusal shown when no identifier is left. On failure the
    // floor-change mark is cleared so no success notice follows.
    if (!storeRow(row, inserting, tr("门锁数量达到系统容量！"), ED_LOCKNO)) {
        m_floorChangedRoom.clear();
        return false;
    }
    *code = lockNo;
    return true;
}

// Shows the notice only when saveRow recorded a floor change, then clears the mark so the next
// save starts without it.
void Tf_room::afterSave()
{
    if (!m_floorChangedRoom.isEmpty())
        MsgBox::info(tr("更改%1的楼层成功！\r\r请重新设置门锁。").arg(m_floorChangedRoom), this);
    m_floorChangedRoom.clear();
}

bool Tf_room::mayDelete(const QSqlRecord& record)
{
    // A lock still carried by a valid card keeps its identifier: a new room given the same
    // identifier would open for the old cards.
    const int cards = ValidCardsForLock(record.value(QStringLiteral("LOCKID")).toInt());
    // A negative count means the card query failed, and the delete is refused.
    if (cards < 0) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    if (cards > 0) {
        MsgBox::info(tr("此数据已被使用！"), this);
        return false;
    }
    return true;
}

bool Tf_room::deleteRow(const QSqlRecord& record)
{
    // Only Deleted returns true. Every other result shows its own message and keeps the row;
    // CardsValid gives the same message as mayDelete.
    switch (DeleteLock(record.value(QStringLiteral("LOCKID")).toInt())) {
    case DeleteLockResult::Deleted:
        return true;
    case DeleteLockResult::CardsValid:
        MsgBox::info(tr("此数据已被使用！"), this);
        break;
    case DeleteLockResult::QueryFailed:
        MsgBox::error(QueryErrorText(), this);
        break;
    case DeleteLockResult::ChildUpdateFailed:
        MsgBox::error(UpdateErrorText(), this);
        break;
    case DeleteLockResult::DeleteFailed:
        MsgBox::error(DeleteErrorText(), this);
        break;
    }
    return false;
}

// Rooms cannot be generated without floors, guest rooms also need at least one room type, and
// offices at least one department. Meeting rooms need floors only. Any failed count stops before
// the wizard opens.
void Tf_room::generate()
{
    bool ok = false;
    const QVariant floors = MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) AS RECCOUNT FROM Floor"), {}, &ok);
    if (!ok) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    if (floors.toInt() == 0) {
        MsgBox::info(tr("楼层数据不存在！"), this);
        return;
    }
    if (m_kind != 3) {
        // Guest rooms need a room type, offices a department.
        const QVariant rows =
            MYDATA->Scalar(m_kind == 1 ? QStringLiteral("SELECT COUNT(*) AS RECCOUNT FROM RoomType")
                                       : QStringLiteral("SELECT COUNT(*) AS RECCOUNT FROM Department"),
                           {}, &ok);
        if (!ok) {
            MsgBox::error(QueryErrorText(), this);
            return;
        }
        if (rows.toInt() == 0) {
            MsgBox::info(m_kind == 1 ? tr("客房类型数据不存在！") : tr("部门数据不存在！"), this);
            return;
        }
    }
    // The wizard runs modally and nothing is reloaded here. The grid changes only through the
    // generated-rows notifications handled in dataChanged.
    TF_autoroom wizard(m_kind, this);
    wizard.exec();
}

// Reloads with the current lock number so the same room stays selected. With no current row an
// empty string is passed.
void Tf_room::reloadKeepingRow()
{
    const QSqlRecord rec = currentRecord();
    reload(rec.isEmpty() ? QString() : rec.value(QStringLiteral("LOCKNO")).toString());
}

// Lookup changes refill the cache and repaint the grid, because the column formatters read those
// caches. Each generated-rows code reloads only the window of its kind. A lock-hierarchy change
// reloads guest rooms only.
void Tf_room::dataChanged(int code)
{
    switch (code) {
    case Msg::RoomTypesChanged:
        if (m_kind == 1) {
            loadRoomTypes();
            grid()->viewport()->update();
        }
        break;
    case Msg::DepartmentsChanged:
        if (m_kind == 2) {
            loadDepartments();
            grid()->viewport()->update();
        }
        break;
    case Msg::FloorsChanged:
    case Msg::FloorsGenerated:
        loadFloors();
        grid()->viewport()->update();
        break;
    case Msg::RoomsGenerated:
    case Msg::LockHierarchyChanged:
        if (m_kind == 1)
            reloadKeepingRow();
        break;
    case Msg::OfficesGenerated:
        if (m_kind == 2)
            reloadKeepingRow();
        break;
    case Msg::MeetingRoomsGenerated:
        if (m_kind == 3)
            reloadKeepingRow();
        break;
    default:
        break;
    }
}

// Only meeting rooms have this action, and it needs a current row and a confirmed question.
void Tf_room::newLock()
{
    if (m_kind != 3)
        return;
    const QSqlRecord rec = currentRecord();
    if (rec.isEmpty())
        return;
    const QString lockNo = rec.value(QStringLiteral("LOCKNO")).toString().trimmed();
    if (!MsgBox::ask(tr("设为新锁后需重新设置门锁。\r\r是否把%1设置为新锁？").arg(lockNo), this))
        return;
    int newId = 0;
    // A store failure also reloads, so the grid shows whatever identifier the row now holds. On
    // success the grid reloads by lock number before the notice is shown.
    switch (RenewLockId(rec.value(QStringLiteral("LOCKID")).toInt(), &newId)) {
    case RenewResult::Renewed:
        break;
    case RenewResult::IdFailed:
        MsgBox::error(ProcessErrorText(), this);
        return;
    case RenewResult::NoFreeId:
        MsgBox::info(tr("门锁数量达到系统容量！"), this);
        return;
    case RenewResult::StoreFailed:
        MsgBox::error(UpdateErrorText(), this);
        reload(lockNo);
        return;
    }
    reload(lockNo);
    MsgBox::info(tr("%1设置为新锁成功！\r\r请重新设置门锁。").arg(lockNo), this);
}
