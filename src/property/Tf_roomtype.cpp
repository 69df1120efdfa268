/*
 * Runs the room-type register window over RoomType. Each type has a code, a name, a bed count
 * chosen from 1 to 10 and an optional price. loadForEdit fills the panel from a row and keeps it
 * in m_original. saveRow validates, sends only the columns it should change and stores through
 * storeRow with TYPEID as the key. Deletion is refused while any room names the type, and
 * PriceText formats the grid's price column.
 */
#include "property/Tf_roomtype.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Counters.h"
#include "property/PropertyStore.h"
#include "property/RegisterStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

Tf_roomtype::Tf_roomtype(QWidget* parent)
    : TRegisterForm("Tf_roomtype", QT_TRANSLATE_NOOP("Tf_roomtype", "客房类型"), 0, parent)
{
    setObjectName(QStringLiteral("Tf_roomtype"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    ED_CODE = new QLineEdit(panel);
    ED_CODE->setObjectName(QStringLiteral("ED_CODE"));
    ED_CODE->setMaxLength(4);
    ED_NAME = new QLineEdit(panel);
    ED_NAME->setObjectName(QStringLiteral("ED_NAME"));
    ED_NAME->setMaxLength(30);
    CB_BEDS = new QComboBox(panel);
    CB_BEDS->setObjectName(QStringLiteral("CB_BEDS"));
    // Each item's data equals its number, so findData and currentData work with the bed count
    // itself.
    for (int i = 1; i <= 10; ++i)
        CB_BEDS->addItem(QString::number(i), i);
    ED_PRICE = new QLineEdit(panel);
    ED_PRICE->setObjectName(QStringLiteral("ED_PRICE"));
    // A money column: digits with at most four decimals; empty stores no price.
    ED_PRICE->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,14}(\\.\\d{0,4})?")), ED_PRICE));
    auto* form = new QFormLayout(panel);
    for (auto& l : m_labels)
        l = new QLabel(panel);
    form->addRow(m_labels[0], ED_CODE);
    form->addRow(m_labels[1], ED_NAME);
    form->addRow(m_labels[2], CB_BEDS);
    form->addRow(m_labels[3], ED_PRICE);
    bindControl(ED_CODE);
    bindControl(ED_NAME);
    bindControl(CB_BEDS); // a new row starts on "1"
    bindControl(ED_PRICE);
    setColumns(
        {{QStringLiteral("CODE"), QT_TRANSLATE_NOOP("Tf_roomtype", "代码")},
         {QStringLiteral("NAME"), QT_TRANSLATE_NOOP("Tf_roomtype", "名称")},
         {QStringLiteral("BEDS"), QT_TRANSLATE_NOOP("Tf_roomtype", "床位")},
         {QStringLiteral("RoomPrice"), QT_TRANSLATE_NOOP("Tf_roomtype", "单价"), &Tf_roomtype::PriceText}});
    setEditPanel(panel);
    retranslatePanel();
}

// Null or blank gives empty text. Anything else is shown with two decimals, so 128.5 shows
// "128.50" and 12.3456 shows "12.35".
QString Tf_roomtype::PriceText(const QVariant& price)
{
    if (price.isNull() || price.toString().trimmed().isEmpty())
        return QString();
    return QString::number(price.toDouble(), 'f', 2);
}

void Tf_roomtype::retranslatePanel()
{
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("代    码："));
    m_labels[1]->setText(tr("名    称："));
    m_labels[2]->setText(tr("床    位："));
    m_labels[3]->setText(tr("单    价："));
}

int Tf_roomtype::changeCode() const
{
    return Msg::RoomTypesChanged;
}

// A TYPEID of 0 marks the row as new, and saveRow reads it as the key.
void Tf_roomtype::prepareInsert()
{
    m_original.clear();
    m_original.insert(QStringLiteral("TYPEID"), 0);
    ED_CODE->clear();
    ED_NAME->clear();
    ED_PRICE->clear();
}

void Tf_roomtype::loadForEdit(const QSqlRecord& record)
{
    m_original = recordValues(record);
    ED_CODE->setText(record.value(QStringLiteral("CODE")).toString().trimmed());
    ED_NAME->setText(record.value(QStringLiteral("NAME")).toString().trimmed());
    // A stored bed count outside 1..10 finds no item and leaves no selection, which saveRow reads
    // as "keep the stored count".
    CB_BEDS->setCurrentIndex(CB_BEDS->findData(record.value(QStringLiteral("BEDS")).toInt()));
    const QVariant price = record.value(QStringLiteral("RoomPrice"));
    ED_PRICE->setText(price.isNull() ? QString() : QString::number(price.toDouble(), 'f', 2));
}

void Tf_roomtype::focusFirstField(bool inserting)
{
    (inserting ? ED_CODE : ED_NAME)->setFocus();
}

bool Tf_roomtype::saveRow(bool inserting, QString* code)
{
    const QString newCode = ED_CODE->text().trimmed();
    if (newCode.isEmpty())
        return refuse(tr("请输入代码！"), ED_CODE);
    const QString name = ED_NAME->text().trimmed();
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_NAME);
    QVariantMap values{{QStringLiteral("CODE"), newCode}, {QStringLiteral("NAME"), name}};
    // A stored bed count outside the list is kept as it is.
    if (CB_BEDS->currentIndex() >= 0)
        values.insert(QStringLiteral("BEDS"), CB_BEDS->currentData().toInt());
    // Empty stores no price. An unchanged price is not sent, so the stored form of the money
    // value never has to compare with the edited one.
    const QString priceText = ED_PRICE->text().trimmed();
    // Empty text becomes a null QVariant, which stores no price.
    const QVariant price = priceText.isEmpty() ? QVariant() : QVariant(priceText.toDouble());
    const QVariant oldPrice = m_original.value(QStringLiteral("ROOMPRICE"));
    // Old null and new empty sends nothing, and old 10 with new "10.00" compares equal and sends
    // nothing. New "12" sends 12, and on insert the price is always sent.
    if (inserting || oldPrice.isNull() != price.isNull() ||
        (!price.isNull() && oldPrice.toDouble() != price.toDouble()))
        values.insert(QStringLiteral("ROOMPRICE"), price);
    // The identifier is taken in the transaction of the insert.
    RegisterRow row;
    row.table = QStringLiteral("RoomType");
    row.keyColumn = QStringLiteral("TYPEID");
    row.idKind = IdKind::RoomType;
    // The key comes from m_original, so it is 0 for a new row.
    row.key = m_original.value(QStringLiteral("TYPEID"), 0);
    row.original = m_original;
    row.values = values;
    if (!storeRow(row, inserting, tr("客房类型数量达到系统容量！"), ED_CODE))
        return false;
    *code = newCode;
    return true;
}

bool Tf_roomtype::mayDelete(const QSqlRecord& record)
{
    // Rooms name their type; the type stays while any does.
    return unusedBy(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Room WHERE ROOMTYPE=?"),
                    record.value(QStringLiteral("TYPEID")));
}
