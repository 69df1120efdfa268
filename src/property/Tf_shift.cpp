/*
 * A register form for the Shift table. Each row has a code, a name and seven weekday time ranges,
 * stored as packed 16-bit values in the columns SUN to SAT. The grid shows each day column through
 * TimeRangeText, and the edit panel has one TTimeRow per day, bound like the code and name edits.
 * An insert takes a new SHIFTID before the row is written. saveRow checks the fields, collects the
 * seven ranges with takeTimes and writes through storeRow. A shift that any CardShift row refers
 * to cannot be deleted.
 */
#include "property/Tf_shift.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Counters.h"
#include "property/RegisterStore.h"
#include "property/TTimeRow.h"
#include "property/TimeRange.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

// The index is the weekday, Sunday first. The same index selects m_days, DayCaptions, DayHeaders
// and the values that takeTimes returns, so all four must keep this order.
const char* const Tf_shift::DayColumns[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

namespace {
// The same captions are kept under two translation contexts: these label the TTimeRow rows,
// DayHeaders titles the grid columns.
const char* const DayCaptions[7] = {
    QT_TRANSLATE_NOOP("TTimeRow", "星期日"), QT_TRANSLATE_NOOP("TTimeRow", "星期一"),
    QT_TRANSLATE_NOOP("TTimeRow", "星期二"), QT_TRANSLATE_NOOP("TTimeRow", "星期三"),
    QT_TRANSLATE_NOOP("TTimeRow", "星期四"), QT_TRANSLATE_NOOP("TTimeRow", "星期五"),
    QT_TRANSLATE_NOOP("TTimeRow", "星期六")};
const char* const DayHeaders[7] = {
    QT_TRANSLATE_NOOP("Tf_shift", "星期日"), QT_TRANSLATE_NOOP("Tf_shift", "星期一"),
    QT_TRANSLATE_NOOP("Tf_shift", "星期二"), QT_TRANSLATE_NOOP("Tf_shift", "星期三"),
    QT_TRANSLATE_NOOP("Tf_shift", "星期四"), QT_TRANSLATE_NOOP("Tf_shift", "星期五"),
    QT_TRANSLATE_NOOP("Tf_shift", "星期六")};
} // namespace

Tf_shift::Tf_shift(QWidget* parent)
    : TRegisterForm("Tf_shift", QT_TRANSLATE_NOOP("Tf_shift", "班次管理"), 0, parent)
{
    setObjectName(QStringLiteral("Tf_shift"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    ED_CODE = new QLineEdit(panel);
    ED_CODE->setObjectName(QStringLiteral("ED_CODE"));
    // Four characters for the code and thirty for the name.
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
    QList<TRegisterModel::Column> columns{{QStringLiteral("CODE"), QT_TRANSLATE_NOOP("Tf_shift", "代码")},
                                          {QStringLiteral("NAME"), QT_TRANSLATE_NOOP("Tf_shift", "名称")}};
    for (int d = 0; d < 7; ++d) {
        // Each row is created with 00:00 and 24:00 as its captions or bounds, and is named TR_
        // plus its day column, for example TR_MON.
        m_days[d] = new TTimeRow(DayCaptions[d], QStringLiteral("00:00"), QStringLiteral("24:00"), panel);
        m_days[d]->setObjectName(QStringLiteral("TR_%1").arg(QLatin1String(DayColumns[d])));
        form->addRow(m_days[d]);
        bindControl(m_days[d]);
        // The formatter shows a stored value such as 0x9040 (end 144, start 64) as "08:00 -
        // 18:00", and 0 as empty.
        columns.append({QLatin1String(DayColumns[d]), DayHeaders[d],
                        [](const QVariant& v) { return TimeRangeText(v.toInt()); }});
    }
    setColumns(columns);
    setEditPanel(panel);
    // The base constructor can call retranslatePanel before the labels exist; the m_labels null
    // check there covers that case. This call sets the label texts now that they do exist.
    retranslatePanel();
}

void Tf_shift::retranslatePanel()
{
    if (!m_labels[0])
        return;
    m_labels[0]->setText(tr("代  码："));
    m_labels[1]->setText(tr("名    称："));
}

int Tf_shift::changeCode() const
{
    return Msg::ShiftsChanged;
}

bool Tf_shift::mayInsert()
{
    // The identifier is taken before the row is added.
    m_newId = newIdentifier(IdKind::Shift, tr("班次数量达到系统容量！"), true);
    // 0 means no identifier could be taken (capacity reached), so the insert does not start.
    return m_newId > 0;
}

void Tf_shift::prepareInsert()
{
    // An empty m_original marks the panel as holding a new row; loadForEdit fills it for an edit.
    m_original.clear();
    ED_CODE->clear();
    ED_NAME->clear();
    for (TTimeRow* r : m_days)
        r->reset();
}

void Tf_shift::loadForEdit(const QSqlRecord& record)
{
    // The whole record is kept, so saveRow can use the original SHIFTID as the key and hand the
    // original values to storeRow.
    m_original = recordValues(record);
    ED_CODE->setText(record.value(QStringLiteral("CODE")).toString().trimmed());
    ED_NAME->setText(record.value(QStringLiteral("NAME")).toString().trimmed());
    for (int d = 0; d < 7; ++d)
        m_days[d]->load(record.value(QLatin1String(DayColumns[d])).toInt());
}

// A new row starts at the code. An existing row starts at the name.
void Tf_shift::focusFirstField(bool inserting)
{
    (inserting ? ED_CODE : ED_NAME)->setFocus();
}

bool Tf_shift::saveRow(bool inserting, QString* code)
{
    // The code is checked before the name, so with both empty only the code is reported, and
    // refuse points at ED_CODE.
    const QString newCode = ED_CODE->text().trimmed();
    if (newCode.isEmpty())
        return refuse(tr("请输入代码！"), ED_CODE);
    const QString name = ED_NAME->text().trimmed();
    if (name.isEmpty())
        return refuse(tr("请输入名称！"), ED_NAME);
    // If mayInsert's identifier is gone (m_newId was cleared after an earlier save), a fresh one
    // is taken here. If capacity is reached, the save stops without writing.
    if (inserting && m_newId == 0) {
        m_newId = newIdentifier(IdKind::Shift, tr("班次数量达到系统容量！"), true);
        if (m_newId == 0)
            return false;
    }
    RegisterRow row;
    row.table = QStringLiteral("Shift");
    row.keyColumn = QStringLiteral("SHIFTID");
    row.idKind = IdKind::Shift;
    // An edit keeps its key from m_original, so changing the code never changes SHIFTID.
    row.key = inserting ? m_newId : m_original.value(QStringLiteral("SHIFTID"));
    row.codeColumn = QStringLiteral("CODE");
    row.original = m_original;
    row.values = {{QStringLiteral("CODE"), newCode}, {QStringLiteral("NAME"), name}};
    QList<int> days;
    // takeTimes gets the rows in Sunday-first order. On failure it returns false and nothing is
    // stored.
    if (!takeTimes(QList<TTimeRow*>(std::begin(m_days), std::end(m_days)), &days))
        return false;
    for (int d = 0; d < 7; ++d)
        row.values.insert(QLatin1String(DayColumns[d]), days[d]);
    if (!storeRow(row, inserting, tr("班次数量达到系统容量！"), ED_CODE))
        return false;
    // Clearing the identifier after a successful store means a later insert cannot reuse it.
    m_newId = 0;
    *code = newCode;
    return true;
}

// unusedBy counts CardShift rows with this SHIFTID, so a shift bound to any staff card cannot be
// deleted.
bool Tf_shift::mayDelete(const QSqlRecord& record)
{
    // Staff cards bound to the shift keep it.
    return unusedBy(QStringLiteral("SELECT COUNT(*) AS RecCount FROM CardShift WHERE SHIFTID=?"),
                    record.value(QStringLiteral("SHIFTID")));
}
