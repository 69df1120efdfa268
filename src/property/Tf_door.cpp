/*
 * Passage register window: a numbered code list, a name, an optional floor, two yes/no flags and
 * two time rows, edited over a grid of CommonDoor. A new passage's identifier is taken in
 * mayInsert before the panel opens and is shown, padded, as the code. saveRow validates the panel,
 * turns the time rows into numbers and writes one RegisterRow keyed by that identifier; the code
 * reported afterwards is read back from the stored row. openLists fills both the floor list and
 * the floor names the grid column shows. Deletion is blocked while a valid card carries the
 * passage, and it also removes the passage from its zones.
 */
#include "property/Tf_door.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/Text.h"
#include "data/Counters.h"
#include "data/Database.h"
#include "property/RegisterStore.h"
#include "property/TTimeRow.h"
#include "property/TimeRange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

Tf_door::Tf_door(QWidget* parent)
    : TRegisterForm("Tf_door", QT_TRANSLATE_NOOP("Tf_door", "通道管理"), 0, parent)
{
    setObjectName(QStringLiteral("Tf_door"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    CB_CODE = numberCodeList(panel);
    CB_CODE->setObjectName(QStringLiteral("CB_CODE"));
    ED_NAME = new QLineEdit(panel);
    ED_NAME->setObjectName(QStringLiteral("ED_NAME"));
    ED_NAME->setMaxLength(30);
    CK_FLOOR = new QCheckBox(panel);
    CK_FLOOR->setObjectName(QStringLiteral("CK_FLOOR"));
    CB_FLOOR = new QComboBox(panel);
    CB_FLOOR->setObjectName(QStringLiteral("CB_FLOOR"));
    CK_DEFAULT = new QCheckBox(panel);
    CK_DEFAULT->setObjectName(QStringLiteral("CK_DEFAULT"));
    CK_GUESTDISABLE = new QCheckBox(panel);
    CK_GUESTDISABLE->setObjectName(QStringLiteral("CK_GUESTDISABLE"));
    // The defaults, 08:00–18:00 here and 08:00–20:00 for the opening hours, are what reset
    // restores on each insert.
    m_autoOpen = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "自动常开"), QStringLiteral("08:00"),
                              QStringLiteral("18:00"), panel);
    m_autoOpen->setListsFollowBox(false); // only the opening hours follow their box
    m_open = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "开放时间"), QStringLiteral("08:00"),
                          QStringLiteral("20:00"), panel);
    auto* form = new QFormLayout(panel);
    for (auto& l : m_labels)
        l = new QLabel(panel);
    form->addRow(m_labels[0], CB_CODE);
    form->addRow(m_labels[1], ED_NAME);
    auto* floorRow = new QHBoxLayout;
    floorRow->addWidget(CK_FLOOR);
    floorRow->addWidget(CB_FLOOR, 1);
    form->addRow(floorRow);
    form->addRow(CK_DEFAULT);
    form->addRow(CK_GUESTDISABLE);
    form->addRow(m_autoOpen);
    form->addRow(m_open);
    for (QWidget* w :
         {static_cast<QWidget*>(CB_CODE), static_cast<QWidget*>(ED_NAME), static_cast<QWidget*>(CK_FLOOR),
          static_cast<QWidget*>(CK_DEFAULT), static_cast<QWidget*>(CK_GUESTDISABLE),
          static_cast<QWidget*>(m_autoOpen), static_cast<QWidget*>(m_open)})
        bindControl(w, 1); // tag 1: the code list keeps the number taken at "添加"
    // The floor list is usable only while its box is ticked, and it starts disabled to match the
    // unticked box.
    connect(CK_FLOOR, &QCheckBox::toggled, CB_FLOOR, &QWidget::setEnabled);
    CB_FLOOR->setEnabled(false);

    // Only the value 1 reads as yes; 0, null or any other number shows as no.
    auto yesNo = [](const QVariant& v) { return v.toInt() == 1 ? tr("是") : tr("否"); };
    auto range = [](const QVariant& v) { return TimeRangeText(v.toInt()); };
    // The floor column turns FLOORID into a name through m_floorNames, so it shows empty cells
    // until openLists has run; both time columns are formatted by TimeRangeText.
    setColumns({{QStringLiteral("CODE"), QT_TRANSLATE_NOOP("Tf_door", "代码")},
                {QStringLiteral("NAME"), QT_TRANSLATE_NOOP("Tf_door", "名称")},
                {QStringLiteral("FLOORID"), QT_TRANSLATE_NOOP("Tf_door", "楼层"),
                 [this](const QVariant& v) { return m_floorNames.value(v.toInt()); }},
                {QStringLiteral("DEFAULTFLAG"), QT_TRANSLATE_NOOP("Tf_door", "默认授权"), yesNo},
                {QStringLiteral("GUESTDISABLE"), QT_TRANSLATE_NOOP("Tf_door", "禁止客人卡"), yesNo},
                {QStringLiteral("AUTOOPENTIME"), QT_TRANSLATE_NOOP("Tf_door", "自动常开"), range},
                {QStringLiteral("OPENTIME"), QT_TRANSLATE_NOOP("Tf_door", "开放时间"), range}});
    setEditPanel(panel);
    retranslatePanel();
}

void Tf_door::retranslatePanel()
{
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("代    码"));
    m_labels[1]->setText(tr("名    称"));
    CK_FLOOR->setText(tr("楼  层"));
    CK_DEFAULT->setText(tr("默认授权"));
    CK_GUESTDISABLE->setText(tr("禁止客人卡使用"));
}

int Tf_door::changeCode() const
{
    return Msg::PassagesChanged;
}

void Tf_door::openLists()
{
    // Both lists are cleared first so that a repeated call does not duplicate entries; if the
    // query fails, they stay empty.
    CB_FLOOR->clear();
    m_floorNames.clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, QStringLiteral("SELECT FLOORID,NAME FROM Floor ORDER BY CODE"), {})) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    while (q.next()) {
        // The item data is the FLOORID, which loadForEdit looks up with findData and saveRow
        // stores.
        CB_FLOOR->addItem(q.value(1).toString().trimmed(), q.value(0).toInt());
        m_floorNames.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    }
}

bool Tf_door::mayInsert()
{
    // The identifier is taken here, before the panel opens, so that prepareInsert can show it as
    // the code; a result of 0 or less refuses the insert.
    m_newId = newIdentifier(IdKind::CommonDoor, tr("通道数量达到系统容量！"));
    return m_newId > 0;
}

void Tf_door::prepareInsert()
{
    m_original.clear();
    // For example, identifier 7 becomes a three-character code padded on the left.
    CB_CODE->setEditText(PadLeft(QString::number(m_newId), 3));
    ED_NAME->clear();
    CK_FLOOR->setChecked(false);
    // The first floor is preselected when the list has one, and nothing otherwise; the list stays
    // disabled until the box is ticked.
    CB_FLOOR->setCurrentIndex(CB_FLOOR->count() ? 0 : -1);
    CK_DEFAULT->setChecked(false);
    CK_GUESTDISABLE->setChecked(false);
    m_autoOpen->reset();
    m_open->reset();
}

void Tf_door::loadForEdit(const QSqlRecord& record)
{
    m_original = recordValues(record);
    CB_CODE->setEditText(record.value(QStringLiteral("CODE")).toString().trimmed());
    ED_NAME->setText(record.value(QStringLiteral("NAME")).toString().trimmed());
    const int floor = record.value(QStringLiteral("FLOORID")).toInt();
    // FLOORID 0 means no floor, which leaves the list disabled with its earlier selection. A floor
    // no longer in the list makes findData return -1 and leaves nothing selected, so a save with
    // the box ticked is refused until a floor is chosen.
    CK_FLOOR->setChecked(floor != 0);
    if (floor != 0)
        CB_FLOOR->setCurrentIndex(CB_FLOOR->findData(floor));
    CK_DEFAULT->setChecked(record.value(QStringLiteral("DEFAULTFLAG")).toInt() == 1);
    CK_GUESTDISABLE->setChecked(record.value(QStringLiteral("GUESTDISABLE")).toInt() == 1);
    // load ticks a row only when the stored value is non-zero.
    m_autoOpen->load(record.value(QStringLiteral("AUTOOPENTIME")).toInt());
    m_open->load(record.value(QStringLiteral("OPENTIME")).toInt());
}

void Tf_door::focusFirstField(bool inserting)
{
    (inserting ? static_cast<QWidget*>(CB_CODE) : static_cast<QWidget*>(ED_NAME))->setFocus();
}

bool Tf_door::saveRow(bool inserting, QString* code)
{
    const QString newCode = CB_CODE->currentText().trimmed();
    if (newCode.isEmpty())
        return refuse(tr("请输入代码！"), CB_CODE);
    const QString name = ED_NAME->text().trimmed();
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_NAME);
    int floor = 0;
    // The floor is read only while the box is ticked; an unticked box stores 0. A ticked box with
    // no selection, or with an id of 0 or less, is refused.
    if (CK_FLOOR->isChecked()) {
        floor = CB_FLOOR->currentData().toInt();
        if (CB_FLOOR->currentIndex() < 0 || floor <= 0)
            return refuse(tr("请选择楼层！"), CB_FLOOR);
    }
    QList<int> times;
    // The rows are passed in this order, so times[0] is the auto-open value and times[1] the
    // opening hours; on false the save stops here with nothing written.
    if (!takeTimes({m_autoOpen, m_open}, &times))
        return false;
    RegisterRow row;
    row.table = QStringLiteral("CommonDoor");
    row.keyColumn = QStringLiteral("DOORID");
    row.idKind = IdKind::CommonDoor;
    // A new passage uses the identifier taken in mayInsert; an edited one keeps its stored DOORID.
    row.key = inserting ? m_newId : m_original.value(QStringLiteral("DOORID"));
    row.codeColumn = QStringLiteral("CODE");
    row.codeFollowsId = true;
    row.original = m_original;
    // DISABLETIME is written as 0 on every save, whether inserting or editing.
    row.values = {{QStringLiteral("CODE"), newCode},
                  {QStringLiteral("NAME"), name},
                  {QStringLiteral("FLOORID"), floor},
                  {QStringLiteral("DEFAULTFLAG"), CK_DEFAULT->isChecked() ? 1 : 0},
                  {QStringLiteral("GUESTDISABLE"), CK_GUESTDISABLE->isChecked() ? 1 : 0},
                  {QStringLiteral("AUTOOPENTIME"), times[0]},
                  {QStringLiteral("OPENTIME"), times[1]},
                  {QStringLiteral("DISABLETIME"), 0}};
    if (inserting) {
        // New passages: one door, no fire or door-contact behaviour yet. Stored ones keep theirs.
        row.values.insert({{QStringLiteral("DOORS"), 1},
                           {QStringLiteral("FIREFLAG"), 0},
                           {QStringLiteral("DETECTFLAG"), 0},
                           {QStringLiteral("LOCKCARD"), 0}});
        row.fromId = MapBitColumns;
    }
    QVariant key;
    if (!storeRow(row, inserting, tr("通道数量达到系统容量！"), CB_CODE, &key))
        return false;
    // m_newId is cleared so that the next insert must take a fresh identifier through mayInsert.
    // *code is then read from the stored row by its key, not taken from the list text.
    m_newId = 0;
    *code = MYDATA->Scalar(QStringLiteral("SELECT CODE FROM CommonDoor WHERE DOORID=?"), {key}).toString();
    return true;
}

bool Tf_door::mayDelete(const QSqlRecord& record)
{
    // While a valid card carries the passage its number must not go to a new passage.
    const int cards = ValidCardsForPassage(record.value(QStringLiteral("DOORID")).toInt());
    // -1 means the count itself failed, so the deletion is stopped with a query error.
    if (cards < 0) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    if (cards > 0)
        return refuse(tr("此数据已被使用！"), nullptr);
    return true;
}

bool Tf_door::deleteRow(const QSqlRecord& record)
{
    // The passage leaves its zones in the same transaction.
    const QVariant id = record.value(QStringLiteral("DOORID"));
    // The count is repeated in the delete step. Any non-zero result, including -1 from a failing
    // count, stops the deletion with the delete error and leaves the row in place.
    if (ValidCardsForPassage(id.toInt()) != 0 ||
        !DeleteRegisterRow(QStringLiteral("CommonDoor"), QStringLiteral("DOORID"), id, {},
                           {{QStringLiteral("DELETE FROM CommonDoorZoneDoor WHERE DOORID=?"), {id}}})) {
        MsgBox::error(DeleteErrorText(), this);
        return false;
    }
    return true;
}
