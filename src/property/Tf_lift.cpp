/*
 * Implements the lift register: a form panel for one Lift row, plus the grid columns that list all
 * lifts. The constructor builds the panel and binds its controls to the base form. mayInsert
 * reserves a new LIFTID, and prepareInsert then fills default values around it. loadForEdit copies
 * a record into the controls and keeps its values in m_original. saveRow validates the input,
 * packs the two spare relays into DISABLETIME and passes a RegisterRow to storeRow, then reads
 * back the stored CODE. The relay packing in saveRow, loadForEdit and SpareRelayText must stay in
 * step.
 */
#include "property/Tf_lift.h"

#include "cards/CardVocabulary.h"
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

namespace {
// Each item shows its label and carries its code as data, so findData and currentData work on
// codes.
QComboBox* codeLabelList(const CodeLabels& items, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    for (const CodeLabel& i : items)
        list->addItem(i.label, i.code);
    return list;
}

QComboBox* relayList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    // 65 items numbered 0..64, so an item's index equals its relay number; saveRow and loadForEdit
    // both rely on this.
    for (int i = 0; i <= 64; ++i)
        list->addItem(QString::number(i), i);
    return list;
}
} // namespace

QString Tf_lift::SpareRelayText(int value)
{
    // Zero means no spare relays, which shows as an empty cell.
    if (value == 0)
        return {};
    // Relay 1 is the low byte and relay 2 the next byte; for example, 773 (3*256+5) gives "1-5;
    // 2-3".
    return QStringLiteral("1-%1; 2-%2").arg(value & 0xFF).arg((value >> 8) & 0xFF);
}

Tf_lift::Tf_lift(QWidget* parent)
    : TRegisterForm("Tf_lift", QT_TRANSLATE_NOOP("Tf_lift", "电梯管理"), 0, parent)
{
    setObjectName(QStringLiteral("Tf_lift"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    CB_CODE = numberCodeList(panel);
    CB_CODE->setObjectName(QStringLiteral("CB_CODE"));
    ED_NAME = new QLineEdit(panel);
    ED_NAME->setObjectName(QStringLiteral("ED_NAME"));
    ED_NAME->setMaxLength(30);
    CB_KIND = codeLabelList(LiftKindItems(), panel);
    CB_KIND->setObjectName(QStringLiteral("CB_KIND"));
    CB_FIRE = codeLabelList(DoorModeItems(), panel);
    CB_FIRE->setObjectName(QStringLiteral("CB_FIRE"));
    CB_PORT = new QComboBox(panel);
    CB_PORT->setObjectName(QStringLiteral("CB_PORT"));
    // Start ports step by 16, which lets loadForEdit find a stored port's position by dividing by
    // 16.
    for (int port : {1, 17, 33, 49})
        CB_PORT->addItem(QString::number(port), port);
    CK_RELAY = new QCheckBox(panel);
    CK_RELAY->setObjectName(QStringLiteral("CK_RELAY"));
    CB_RELAY1 = relayList(panel);
    CB_RELAY1->setObjectName(QStringLiteral("CB_RELAY1"));
    LB_RELAY2 = new QLabel(panel);
    CB_RELAY2 = relayList(panel);
    CB_RELAY2->setObjectName(QStringLiteral("CB_RELAY2"));
    m_autoOpen = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "自动常开"), QStringLiteral("08:00"),
                              QStringLiteral("18:00"), panel);
    m_open = new TTimeRow(QT_TRANSLATE_NOOP("TTimeRow", "开放时间"), QStringLiteral("08:00"),
                          QStringLiteral("20:00"), panel);
    auto* form = new QFormLayout(panel);
    for (auto& l : m_labels)
        l = new QLabel(panel);
    form->addRow(m_labels[0], CB_CODE);
    form->addRow(m_labels[1], ED_NAME);
    form->addRow(m_labels[2], CB_KIND);
    form->addRow(m_labels[3], CB_FIRE);
    form->addRow(m_labels[4], CB_PORT);
    form->addRow(m_autoOpen);
    form->addRow(m_open);
    auto* relays = new QHBoxLayout;
    relays->addWidget(CK_RELAY);
    relays->addWidget(CB_RELAY1);
    relays->addSpacing(16);
    relays->addWidget(LB_RELAY2);
    relays->addWidget(CB_RELAY2);
    relays->addStretch();
    form->addRow(relays);
    for (QWidget* w :
         {static_cast<QWidget*>(CB_CODE), static_cast<QWidget*>(ED_NAME), static_cast<QWidget*>(CB_KIND),
          static_cast<QWidget*>(CB_FIRE), static_cast<QWidget*>(CB_PORT), static_cast<QWidget*>(CK_RELAY),
          static_cast<QWidget*>(m_autoOpen), static_cast<QWidget*>(m_open)})
        bindControl(w, 1); // the lists are set by "添加" itself
    for (QComboBox* c : {CB_RELAY1, CB_RELAY2}) {
        c->setEnabled(false);
        // The relay lists follow the check box; toggled fires only on a change, so they are
        // disabled first to match its unchecked start.
        connect(CK_RELAY, &QCheckBox::toggled, c, &QWidget::setEnabled);
    }

    auto range = [](const QVariant& v) { return TimeRangeText(v.toInt()); };
    setColumns({{QStringLiteral("CODE"), QT_TRANSLATE_NOOP("Tf_lift", "代码")},
                {QStringLiteral("NAME"), QT_TRANSLATE_NOOP("Tf_lift", "名称")},
                {QStringLiteral("LIFTTYPE"), QT_TRANSLATE_NOOP("Tf_lift", "电梯类型"),
                 [](const QVariant& v) { return LiftKindName(v.toInt()); }},
                {QStringLiteral("FIREFLAG"), QT_TRANSLATE_NOOP("Tf_lift", "消防信号"),
                 [](const QVariant& v) { return DoorModeName(v.toInt()); }},
                {QStringLiteral("AUTOOPENTIME"), QT_TRANSLATE_NOOP("Tf_lift", "自动常开"), range},
                {QStringLiteral("OPENTIME"), QT_TRANSLATE_NOOP("Tf_lift", "开放时间"), range},
                {QStringLiteral("DISABLETIME"), QT_TRANSLATE_NOOP("Tf_lift", "备用继电器"),
                 [](const QVariant& v) { return SpareRelayText(v.toInt()); }},
                {QStringLiteral("STARTPORT"), QT_TRANSLATE_NOOP("Tf_lift", "起始端口")}});
    setEditPanel(panel);
    retranslatePanel();
}

void Tf_lift::retranslatePanel()
{
    // Returns until the constructor has created the labels.
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("代    码"));
    m_labels[1]->setText(tr("名    称"));
    m_labels[2]->setText(tr("电梯类型"));
    m_labels[3]->setText(tr("消防信号"));
    m_labels[4]->setText(tr("控制器起始端口"));
    CK_RELAY->setText(tr("备用继电器1替换继电器："));
    LB_RELAY2->setText(tr("备用继电器2替换继电器："));
}

int Tf_lift::changeCode() const
{
    return Msg::LiftsChanged;
}

bool Tf_lift::mayInsert()
{
    // The insert is allowed only with a positive id; prepareInsert and saveRow then use that
    // reserved id.
    m_newId = newIdentifier(IdKind::Lift, tr("电梯数量达到系统容量！"));
    return m_newId > 0;
}

void Tf_lift::prepareInsert()
{
    m_original.clear();
    // The code is the new id padded on the left to 3 characters; for example, 7 gives a
    // three-character code ending in 7.
    CB_CODE->setEditText(PadLeft(QString::number(m_newId), 3));
    ED_NAME->clear();
    CB_FIRE->setCurrentIndex(0); // 无
    CB_KIND->setCurrentIndex(0); // 客人电梯
    CB_PORT->setCurrentIndex(0); // 1
    CK_RELAY->setChecked(false);
    CB_RELAY1->setCurrentIndex(0);
    CB_RELAY2->setCurrentIndex(0);
    m_autoOpen->reset();
    m_open->reset();
}

void Tf_lift::loadForEdit(const QSqlRecord& record)
{
    m_original = recordValues(record);
    CB_CODE->setEditText(record.value(QStringLiteral("CODE")).toString().trimmed());
    ED_NAME->setText(record.value(QStringLiteral("NAME")).toString().trimmed());
    // findData returns -1 for a value missing from the list, which leaves the combo box with no
    // selection.
    CB_KIND->setCurrentIndex(CB_KIND->findData(record.value(QStringLiteral("LIFTTYPE")).toInt()));
    CB_FIRE->setCurrentIndex(CB_FIRE->findData(record.value(QStringLiteral("FIREFLAG")).toInt()));
    // The list holds 1, 17, 33, 49: the position is the port divided by 16.
    CB_PORT->setCurrentIndex(qBound(0, record.value(QStringLiteral("STARTPORT")).toInt() / 16, 3));
    const int relays = record.value(QStringLiteral("DISABLETIME")).toInt();
    // Any non-zero packed value checks the box, and the toggled connection then enables both relay
    // lists.
    CK_RELAY->setChecked(relays != 0);
    // Each byte is clamped to 0..64, the range of the relay lists; for example, 773 selects relay
    // 5 and relay 3.
    CB_RELAY1->setCurrentIndex(qBound(0, relays & 0xFF, 64));
    CB_RELAY2->setCurrentIndex(qBound(0, (relays >> 8) & 0xFF, 64));
    m_autoOpen->load(record.value(QStringLiteral("AUTOOPENTIME")).toInt());
    m_open->load(record.value(QStringLiteral("OPENTIME")).toInt());
}

// A new lift starts at its code, an existing one at its name.
void Tf_lift::focusFirstField(bool inserting)
{
    (inserting ? static_cast<QWidget*>(CB_CODE) : static_cast<QWidget*>(ED_NAME))->setFocus();
}

bool Tf_lift::saveRow(bool inserting, QString* code)
{
    const QString newCode = CB_CODE->currentText().trimmed();
    if (newCode.isEmpty())
        return refuse(tr("请输入代码！"), CB_CODE);
    const QString name = ED_NAME->text().trimmed();
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_NAME);
    QList<int> times;
    // takeTimes fills times in list order, so times[0] is the auto-open range and times[1] the
    // open range; on failure nothing is stored.
    if (!takeTimes({m_autoOpen, m_open}, &times))
        return false;
    // Unchecked stores 0; otherwise relay 1 goes in the low byte and relay 2 is multiplied by 256,
    // so 5 and 3 give 773.
    const int relays =
        CK_RELAY->isChecked() ? CB_RELAY1->currentIndex() + CB_RELAY2->currentIndex() * 256 : 0;
    RegisterRow row;
    row.table = QStringLiteral("Lift");
    row.keyColumn = QStringLiteral("LIFTID");
    row.idKind = IdKind::Lift;
    // A new row uses the id reserved by mayInsert; an edit uses the LIFTID kept in m_original by
    // loadForEdit.
    row.key = inserting ? m_newId : m_original.value(QStringLiteral("LIFTID"));
    row.codeColumn = QStringLiteral("CODE");
    row.codeFollowsId = true;
    row.original = m_original;
    row.values = {{QStringLiteral("CODE"), newCode},
                  {QStringLiteral("NAME"), name},
                  {QStringLiteral("AUTOOPENTIME"), times[0]},
                  {QStringLiteral("OPENTIME"), times[1]},
                  {QStringLiteral("DISABLETIME"), relays},
                  {QStringLiteral("FIREFLAG"), CB_FIRE->currentData().toInt()},
                  {QStringLiteral("LIFTTYPE"), CB_KIND->currentData().toInt()},
                  {QStringLiteral("STARTPORT"), CB_PORT->currentData().toInt()}};
    QVariant key;
    // storeRow receives the capacity text and the code box for a refusal, and it returns the
    // stored row's key in key.
    if (!storeRow(row, inserting, tr("电梯数量达到系统容量！"), CB_CODE, &key))
        return false;
    // The reserved id is used up, so the next insert must reserve a new one through mayInsert.
    m_newId = 0;
    *code = MYDATA->Scalar(QStringLiteral("SELECT CODE FROM Lift WHERE LIFTID=?"), {key}).toString();
    return true;
}
