/*
 * Department register window: a four-character code and a thirty-character name, edited in a panel
 * over a grid of the Department table. prepareInsert and loadForEdit fill m_original, whose ZONEID
 * entry is 0 for a new row and the stored key otherwise. saveRow turns the panel into a
 * RegisterRow that storeRow writes. A department that any Room row still names cannot be deleted.
 */
#include "property/Tf_department.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Counters.h"
#include "property/PropertyStore.h"
#include "property/RegisterStore.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

Tf_department::Tf_department(QWidget* parent)
    : TRegisterForm("Tf_department", QT_TRANSLATE_NOOP("Tf_department", "部门管理"), 0, parent)
{
    setObjectName(QStringLiteral("Tf_department"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    ED_CODE = new QLineEdit(panel);
    ED_CODE->setObjectName(QStringLiteral("ED_CODE"));
    ED_CODE->setMaxLength(4);
    ED_NAME = new QLineEdit(panel);
    ED_NAME->setObjectName(QStringLiteral("ED_NAME"));
    ED_NAME->setMaxLength(30);
    auto* form = new QFormLayout(panel);
    for (auto& l : m_labels)
        l = new QLabel(panel);
    form->addRow(m_labels[0], ED_CODE);
    form->addRow(m_labels[1], ED_NAME);
    bindControl(ED_CODE);
    bindControl(ED_NAME);
    setColumns({{QStringLiteral("CODE"), QT_TRANSLATE_NOOP("Tf_department", "代码")},
                {QStringLiteral("NAME"), QT_TRANSLATE_NOOP("Tf_department", "名称")}});
    setEditPanel(panel);
    // The labels stay blank until this first call gives them their texts.
    retranslatePanel();
}

void Tf_department::retranslatePanel()
{
    // m_labels starts as nulls, so a call before the labels exist does nothing.
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("代    码："));
    m_labels[1]->setText(tr("名    称："));
}

int Tf_department::changeCode() const
{
    return Msg::DepartmentsChanged;
}

void Tf_department::prepareInsert()
{
    m_original.clear();
    // Seeding ZONEID with 0 gives saveRow key 0 for a new row, with no separate insert branch.
    m_original.insert(QStringLiteral("ZONEID"), 0);
    ED_CODE->clear();
    ED_NAME->clear();
}

void Tf_department::loadForEdit(const QSqlRecord& record)
{
    m_original = recordValues(record);
    ED_CODE->setText(record.value(QStringLiteral("CODE")).toString().trimmed());
    ED_NAME->setText(record.value(QStringLiteral("NAME")).toString().trimmed());
}

void Tf_department::focusFirstField(bool inserting)
{
    (inserting ? ED_CODE : ED_NAME)->setFocus();
}

bool Tf_department::saveRow(bool inserting, QString* code)
{
    // The code is checked before the name; the first empty one is refused with the focus on its
    // edit.
    const QString newCode = ED_CODE->text().trimmed();
    if (newCode.isEmpty())
        return refuse(tr("请输入代码！"), ED_CODE);
    const QString name = ED_NAME->text().trimmed();
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_NAME);
    QVariantMap values{{QStringLiteral("CODE"), newCode}, {QStringLiteral("NAME"), name}};
    // The identifier is taken in the transaction of the insert.
    RegisterRow row;
    row.table = QStringLiteral("Department");
    row.keyColumn = QStringLiteral("ZONEID");
    row.idKind = IdKind::Department;
    // The key is 0 after prepareInsert and the stored ZONEID after loadForEdit; the default 0 also
    // covers a record without that entry.
    row.key = m_original.value(QStringLiteral("ZONEID"), 0);
    row.original = m_original;
    row.values = values;
    // storeRow gets the capacity message for the case where no identifier is left, and *code is
    // set only after it succeeds.
    if (!storeRow(row, inserting, tr("部门数量达到系统容量！"), ED_CODE))
        return false;
    *code = newCode;
    return true;
}

bool Tf_department::mayDelete(const QSqlRecord& record)
{
    // Offices name their department; those rows must go or change first.
    return unusedBy(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Room WHERE DEPARTMENT=?"),
                    record.value(QStringLiteral("ZONEID")));
}
