/*
 * Floor register window with a generate action: a code, a name and a floor number from 1 to 64,
 * edited over a grid of Floor. saveRow takes the identifier itself and writes the row directly
 * with InsertRow or UpdateRow. Deletion goes through DeleteFloor, and any change codes it reports
 * are posted. dataChanged reloads the grid when FloorsGenerated arrives.
 */
#include "property/Tf_floor.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "property/PropertyStore.h"
#include "property/TF_autofloor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

Tf_floor::Tf_floor(QWidget* parent)
    : TRegisterForm("Tf_floor", QT_TRANSLATE_NOOP("Tf_floor", "楼层管理"), WithGenerate, parent)
{
    setObjectName(QStringLiteral("Tf_floor"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    ED_CODE = new QLineEdit(panel);
    ED_CODE->setObjectName(QStringLiteral("ED_CODE"));
    ED_CODE->setMaxLength(4);
    ED_NAME = new QLineEdit(panel);
    ED_NAME->setObjectName(QStringLiteral("ED_NAME"));
    ED_NAME->setMaxLength(30);
    CB_FLOOR = new QComboBox(panel);
    CB_FLOOR->setObjectName(QStringLiteral("CB_FLOOR"));
    // The item data equals the number, so loadForEdit selects with findData on FLOOR; a stored
    // FLOOR outside 1..64 leaves nothing selected, and saveRow then stores 0.
    for (int i = 1; i <= 64; ++i)
        CB_FLOOR->addItem(QString::number(i), i);
    auto* form = new QFormLayout(panel);
    for (auto& l : m_labels)
        l = new QLabel(panel);
    form->addRow(m_labels[0], ED_CODE);
    form->addRow(m_labels[1], ED_NAME);
    form->addRow(m_labels[2], CB_FLOOR);
    bindControl(ED_CODE);
    bindControl(ED_NAME);
    bindControl(CB_FLOOR);
    setColumns({{QStringLiteral("CODE"), QT_TRANSLATE_NOOP("Tf_floor", "代码")},
                {QStringLiteral("NAME"), QT_TRANSLATE_NOOP("Tf_floor", "名称")},
                {QStringLiteral("FLOOR"), QT_TRANSLATE_NOOP("Tf_floor", "楼层序号")}});
    setEditPanel(panel);
    retranslatePanel();
}

void Tf_floor::retranslatePanel()
{
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("代    码："));
    m_labels[1]->setText(tr("名    称："));
    m_labels[2]->setText(tr("楼层序号："));
}

int Tf_floor::changeCode() const
{
    return Msg::FloorsChanged;
}

void Tf_floor::prepareInsert()
{
    m_original.clear();
    // FLOORID 0 tells saveRow to take a new identifier; the floor-number list keeps its last
    // selection.
    m_original.insert(QStringLiteral("FLOORID"), 0);
    ED_CODE->clear();
    ED_NAME->clear();
}

void Tf_floor::loadForEdit(const QSqlRecord& record)
{
    m_original = recordValues(record);
    ED_CODE->setText(record.value(QStringLiteral("CODE")).toString().trimmed());
    ED_NAME->setText(record.value(QStringLiteral("NAME")).toString().trimmed());
    CB_FLOOR->setCurrentIndex(CB_FLOOR->findData(record.value(QStringLiteral("FLOOR")).toInt()));
}

void Tf_floor::focusFirstField(bool inserting)
{
    (inserting ? ED_CODE : ED_NAME)->setFocus();
}

bool Tf_floor::saveRow(bool inserting, QString* code)
{
    // Only the name is required; an empty code is stored as it is.
    const QString name = ED_NAME->text().trimmed();
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_NAME);
    int floorId = m_original.value(QStringLiteral("FLOORID")).toInt();
    // 0 here means no identifier has been taken yet; if newIdentifier also returns 0, the save
    // ends with no row written.
    if (floorId == 0) {
        floorId = newIdentifier(IdKind::Floor, tr("楼层数量达到系统容量！"));
        if (floorId == 0)
            return false;
    }
    const QVariantMap values{{QStringLiteral("CODE"), ED_CODE->text().trimmed()},
                             {QStringLiteral("NAME"), name},
                             {QStringLiteral("FLOOR"), CB_FLOOR->currentData().toInt()}};
    bool stored;
    if (inserting) {
        QVariantMap all = values;
        all.insert(QStringLiteral("FLOORID"), floorId);
        stored = InsertRow(QStringLiteral("Floor"), all);
    } else {
        // UpdateRow also receives m_original, the values as they were loaded.
        stored = UpdateRow(QStringLiteral("Floor"), QStringLiteral("FLOORID"), floorId, m_original, values);
    }
    if (!stored)
        return storeFailed();
    *code = ED_CODE->text().trimmed();
    return true;
}

bool Tf_floor::mayDelete(const QSqlRecord& record)
{
    // -1 means a failed count; more than 0 means rooms are still on the floor.
    const int rooms = RoomsOnFloor(record.value(QStringLiteral("FLOORID")).toInt());
    if (rooms < 0) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    if (rooms > 0) {
        MsgBox::info(tr("此数据已被使用！"), this);
        return false;
    }
    return true;
}

bool Tf_floor::deleteRow(const QSqlRecord& record)
{
    QList<int> changed;
    // Only Deleted returns true; InUse and Failed show their message and fall through to false.
    switch (DeleteFloor(record.value(QStringLiteral("FLOORID")).toInt(), &changed)) {
    case DeleteFloorResult::Deleted:
        for (int code : changed) // the passages and zones that named the floor changed too
            PostDataChanged(code);
        return true;
    case DeleteFloorResult::InUse:
        MsgBox::info(tr("此数据已被使用！"), this);
        break;
    case DeleteFloorResult::Failed:
        MsgBox::error(DeleteErrorText(), this);
        break;
    }
    return false;
}

void Tf_floor::generate()
{
    TF_autofloor wizard(this);
    wizard.exec();
}

void Tf_floor::dataChanged(int code)
{
    if (code != Msg::FloorsGenerated)
        return;
    const QSqlRecord rec = currentRecord();
    // The current row's CODE is passed to reload, or an empty string when no row is current.
    reload(rec.isEmpty() ? QString() : rec.value(QStringLiteral("CODE")).toString());
}
