#include "property/Tf_room.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "property/PropertyStore.h"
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
    const QVariant keep = list->currentData();
    list->clear();
    names->clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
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

Tf_room::Tf_room(QWidget* parent)
    : TRegisterForm("Tf_room", QT_TRANSLATE_NOOP("Tf_room", "客房管理"), WithGenerate, parent)
{
    setObjectName(QStringLiteral("Tf_room"));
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
    m_autoOpen = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "自动常开"), QStringLiteral("08:00"),
                              QStringLiteral("18:00"), panel);
    m_autoOpen->setObjectName(QStringLiteral("TR_AUTOOPEN"));
    m_open = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "开放时间"), QStringLiteral("08:00"),
                          QStringLiteral("20:00"), panel);
    m_open->setObjectName(QStringLiteral("TR_OPEN"));
    m_disable = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "禁用时间"), QStringLiteral("20:00"),
                             QStringLiteral("08:00"), panel);
    m_disable->setObjectName(QStringLiteral("TR_DISABLE"));
    m_disable->hide(); // not offered for guest rooms: never ticked
    auto* form = new QFormLayout(panel);
    for (auto& l : m_labels)
        l = new QLabel(panel);
    form->addRow(m_labels[0], ED_LOCKNO);
    form->addRow(m_labels[1], ED_LOCKNAME);
    form->addRow(m_labels[2], CB_FLOOR);
    form->addRow(m_labels[3], CB_ROOMTYPE);
    form->addRow(m_autoOpen);
    form->addRow(m_open);
    for (QWidget* w : {static_cast<QWidget*>(ED_LOCKNO), static_cast<QWidget*>(ED_LOCKNAME),
                       static_cast<QWidget*>(CB_FLOOR), static_cast<QWidget*>(CB_ROOMTYPE),
                       static_cast<QWidget*>(m_autoOpen), static_cast<QWidget*>(m_open)})
        bindControl(w);

    auto range = [](const QVariant& v) { return TimeRangeText(v.toInt()); };
    setColumns({{QStringLiteral("LOCKNO"), QT_TRANSLATE_NOOP("Tf_room", "房号")},
                {QStringLiteral("LOCKNAME"), QT_TRANSLATE_NOOP("Tf_room", "名称")},
                {QStringLiteral("FLOOR"), QT_TRANSLATE_NOOP("Tf_room", "楼层"),
                 [this](const QVariant& v) { return m_floorNames.value(v.toInt()); }},
                {QStringLiteral("ROOMTYPE"), QT_TRANSLATE_NOOP("Tf_room", "客房类型"),
                 [this](const QVariant& v) { return m_typeNames.value(v.toInt()); }},
                {QStringLiteral("AUTOOPENTIME"), QT_TRANSLATE_NOOP("Tf_room", "自动常开"), range},
                {QStringLiteral("OPENTIME"), QT_TRANSLATE_NOOP("Tf_room", "开放时间"), range},
                {QStringLiteral("DISABLETIME"), QT_TRANSLATE_NOOP("Tf_room", "禁用时间"), range, false}});
    setEditPanel(panel);
    retranslatePanel();
}

void Tf_room::retranslatePanel()
{
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("房    号"));
    m_labels[1]->setText(tr("客房名称"));
    m_labels[2]->setText(tr("楼    层"));
    m_labels[3]->setText(tr("客房类型"));
}

QString Tf_room::selectSql() const
{
    return QStringLiteral("SELECT * FROM Room WHERE LOCKKIND=1 ORDER BY LOCKNO");
}

int Tf_room::changeCode() const
{
    return Msg::RoomsChanged;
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

void Tf_room::openLists()
{
    loadFloors();
    loadRoomTypes();
}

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

void Tf_room::loadForEdit(const QSqlRecord& record)
{
    m_original = recordValues(record);
    ED_LOCKNO->setText(record.value(QStringLiteral("LOCKNO")).toString().trimmed());
    ED_LOCKNAME->setText(record.value(QStringLiteral("LOCKNAME")).toString().trimmed());
    CB_FLOOR->setCurrentIndex(CB_FLOOR->findData(record.value(QStringLiteral("FLOOR")).toInt()));
    CB_ROOMTYPE->setCurrentIndex(CB_ROOMTYPE->findData(record.value(QStringLiteral("ROOMTYPE")).toInt()));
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

bool Tf_room::saveRow(bool inserting, QString* code)
{
    m_floorChangedRoom.clear();
    const QString lockNo = ED_LOCKNO->text().trimmed();
    const QString name = ED_LOCKNAME->text().trimmed();
    if (lockNo.isEmpty())
        return refuse(tr("请输入代码！"), ED_LOCKNO);
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_LOCKNAME);
    const int floor = CB_FLOOR->currentData().toInt();
    if (CB_FLOOR->currentIndex() < 0 || floor <= 0)
        return refuse(tr("请选择楼层！"), CB_FLOOR);
    const int roomType = CB_ROOMTYPE->currentData().toInt();
    if (CB_ROOMTYPE->currentIndex() < 0 || roomType <= 0)
        return refuse(tr("请选择房间类型！"), CB_ROOMTYPE);
    int times[3];
    TTimeRow* rows[3] = {m_autoOpen, m_open, m_disable};
    for (int i = 0; i < 3; ++i) {
        QString message;
        times[i] = rows[i]->value(&message);
        if (times[i] < 0) {
            MsgBox::info(message, this);
            return false;
        }
    }
    int lockId = m_original.value(QStringLiteral("LOCKID")).toInt();
    if (lockId == 0) {
        lockId = newIdentifier(IdKind::Room, tr("门锁数量达到系统容量！"));
        if (lockId == 0)
            return false;
    }
    const int oldFloor = m_original.value(QStringLiteral("FLOOR")).toInt();
    if (!inserting && oldFloor != 0 && oldFloor != floor) {
        if (!MsgBox::ask(tr("更改楼层需重新设置门锁。\r\r是否更改%1的楼层？").arg(lockNo), this))
            return false;
        m_floorChangedRoom = lockNo;
    }
    QString pmsNo = m_original.value(QStringLiteral("PMSNO")).toString().trimmed();
    if (pmsNo.isEmpty())
        pmsNo = lockNo;

    QVariantMap values{{QStringLiteral("LOCKNO"), lockNo},         {QStringLiteral("LOCKNAME"), name},
                       {QStringLiteral("FLOOR"), floor},           {QStringLiteral("ROOMTYPE"), roomType},
                       {QStringLiteral("AUTOOPENTIME"), times[0]}, {QStringLiteral("OPENTIME"), times[1]},
                       {QStringLiteral("DISABLETIME"), times[2]},  {QStringLiteral("PMSNO"), pmsNo}};
    bool stored;
    if (inserting) {
        values.insert({{QStringLiteral("LOCKID"), lockId},
                       {QStringLiteral("PARENT"), 0},
                       {QStringLiteral("STATUS"), 0},
                       {QStringLiteral("LOCKFLAG"), 0},
                       {QStringLiteral("DEPARTMENT"), 0},
                       {QStringLiteral("FIREFLAG"), 0},
                       {QStringLiteral("DETECTFLAG"), 0},
                       {QStringLiteral("LOCKCARD"), 1000},
                       {QStringLiteral("LOCKKIND"), 1}});
        stored = InsertRow(QStringLiteral("Room"), values);
    } else {
        stored = UpdateRow(QStringLiteral("Room"), QStringLiteral("LOCKID"), lockId, m_original, values);
    }
    if (!stored) {
        m_floorChangedRoom.clear();
        return storeFailed();
    }
    *code = lockNo;
    return true;
}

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
    const QVariant types =
        MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) AS RECCOUNT FROM RoomType"), {}, &ok);
    if (!ok) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    if (types.toInt() == 0) {
        MsgBox::info(tr("客房类型数据不存在！"), this);
        return;
    }
    TF_autoroom wizard(1, this);
    wizard.exec();
}

void Tf_room::dataChanged(int code)
{
    switch (code) {
    case Msg::RoomTypesChanged:
        loadRoomTypes();
        grid()->viewport()->update();
        break;
    case Msg::FloorsChanged:
    case Msg::FloorsGenerated:
        loadFloors();
        grid()->viewport()->update();
        break;
    case Msg::RoomsGenerated:
    case Msg::LockHierarchyChanged: {
        const QSqlRecord rec = currentRecord();
        reload(rec.isEmpty() ? QString() : rec.value(QStringLiteral("LOCKNO")).toString());
        break;
    }
    default:
        break;
    }
}
