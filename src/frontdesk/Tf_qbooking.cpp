/*
 * Query window for bookings. The filter bar (arrival range, derived state, name) becomes a
 * BookingFilter, and BookingConditions turns it into SQL parts joined with AND. Before the grid
 * opens, beforeOpen loads the room text of every matching booking into m_roomTexts in one call,
 * and the room column reads from that map. Stored columns show fields as they are. Calculated
 * columns format dates, the hold time, the kind and breakfast. TR_Booking names eight of these
 * columns for the report.
 */
#include "frontdesk/Tf_qbooking.h"

#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "frontdesk/Booking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
// State captions in combo order; QT_TRANSLATE_NOOP only marks them for extraction, and
// retranslateFilters passes each through tr at run time.
const char* const kStates[] = {QT_TRANSLATE_NOOP("Tf_qbooking", "正常"),
                               QT_TRANSLATE_NOOP("Tf_qbooking", "已到达"),
                               QT_TRANSLATE_NOOP("Tf_qbooking", "过期")};

// Only the date part of the stored value is shown.
QString dateText(const QSqlRecord& r, const char* field)
{
    const QDateTime t = SqlToDateTime(r.value(QLatin1String(field)));
    return DateDisplayText(t.date());
}
} // namespace

Tf_qbooking::Tf_qbooking(QWidget* parent)
    : TQueryForm("Tf_qbooking", QT_TRANSLATE_NOOP("Tf_qbooking", "预订查询"), parent)
{
    setStatement(QStringLiteral("SELECT * FROM Booking"), QStringLiteral("SN IS NOT NULL"));
    DT_DATE = addDateRange(QT_TRANSLATE_NOOP("Tf_qbooking", "时间从"), true, "CK_DATE");
    const QDate today = Clock::now().date();
    // Both ends of the arrival range start at today's date from Clock.
    DT_DATE->setDates(today, today);

    CK_STATE = new QCheckBox(this);
    CK_STATE->setObjectName(QStringLiteral("CK_STATE"));
    // The state filter starts on, and with index 0 selected it narrows the list to derived state 1
    // until the operator changes it.
    CK_STATE->setChecked(true);
    CB_STATE = new QComboBox(this);
    CB_STATE->setObjectName(QStringLiteral("CB_STATE"));
    for (int i = 0; i < 3; ++i)
        CB_STATE->addItem(QString(), i + 1); // the derived state: 1 normal, 2 arrived, 3 expired
    // Unticking the box greys out the combo, and addConditions then passes 0 instead of the
    // combo's value.
    connect(CK_STATE, &QCheckBox::toggled, CB_STATE, &QWidget::setEnabled);
    addFilterPair(CK_STATE, CB_STATE);
    ED_NAME = addTextFilter(QT_TRANSLATE_NOOP("Tf_qbooking", "订房人"), "ED_NAME");
    ED_NAME->setMaxLength(30);
    retranslateFilters();

    // Text columns sort by the stored field in front of "_STR" (rooms by the booking's
    // first room).
    const auto rooms = [this](const QSqlRecord& r) {
        // Looks up the trimmed SN in the map filled by beforeOpen; a booking with no entry shows
        // an empty cell.
        return m_roomTexts.value(r.value(QStringLiteral("SN")).toString().trimmed());
    };
    setColumns(
        {QueryColumn::stored(QStringLiteral("SN"), QT_TRANSLATE_NOOP("Tf_qbooking", "流水号")),
         QueryColumn::stored(QStringLiteral("CUSTNAME"), QT_TRANSLATE_NOOP("Tf_qbooking", "订房人")),
         QueryColumn::stored(QStringLiteral("TELNO"), QT_TRANSLATE_NOOP("Tf_qbooking", "联系电话")),
         QueryColumn::stored(QStringLiteral("MOBILE"), QT_TRANSLATE_NOOP("Tf_qbooking", "移动电话")),
         QueryColumn::calculated(
             QStringLiteral("FIRSTDATE_STR"), QT_TRANSLATE_NOOP("Tf_qbooking", "到达日期"),
             [](const QSqlRecord& r) { return dateText(r, "FIRSTDATE"); }, QStringLiteral("FIRSTDATE"),
             QStringLiteral("FIRSTDATE")),
         QueryColumn::calculated(
             QStringLiteral("LASTDATE_STR"), QT_TRANSLATE_NOOP("Tf_qbooking", "离店日期"),
             [](const QSqlRecord& r) { return dateText(r, "LASTDATE"); }, QStringLiteral("LASTDATE"),
             QStringLiteral("LASTDATE")),
         QueryColumn::calculated(
             QStringLiteral("LASTTIME_STR"), QT_TRANSLATE_NOOP("Tf_qbooking", "保留期限"),
             [](const QSqlRecord& r) {
                 return HoldTimeText(SqlToDateTime(r.value(QStringLiteral("LASTTIME"))));
             },
             QStringLiteral("LASTTIME")),
         QueryColumn::calculated(
             QStringLiteral("GROUPFLAG_STR"), QT_TRANSLATE_NOOP("Tf_qbooking", "类别"),
             [](const QSqlRecord& r) {
                 return BookingKindText(r.value(QStringLiteral("GROUPFLAG")).toInt());
             },
             QStringLiteral("GROUPFLAG")),
         QueryColumn::calculated(
             QStringLiteral("BREAKFAST_STR"), QT_TRANSLATE_NOOP("Tf_qbooking", "早餐"),
             [](const QSqlRecord& r) { return BreakfastText(r.value(QStringLiteral("BREAKFAST")).toInt()); },
             QStringLiteral("BREAKFAST")),
         QueryColumn::calculated(QStringLiteral("MAINROOM_STR"), QT_TRANSLATE_NOOP("Tf_qbooking", "房号"),
                                 rooms, QStringLiteral("MAINROOM")),
         QueryColumn::stored(QStringLiteral("REMARKS"), QT_TRANSLATE_NOOP("Tf_qbooking", "备注"))});
}

void Tf_qbooking::retranslateFilters()
{
    CK_STATE->setText(tr("状态"));
    for (int i = 0; i < 3; ++i)
        CB_STATE->setItemText(i, tr(kStates[i]));
}

void Tf_qbooking::addConditions(QueryConditions& c) const
{
    BookingFilter f;
    // Stored state stays 0 and the state choice goes through derived instead, in line with this
    // window listing bookings of every state.
    f.state = 0;
    f.byArrival = DT_DATE->isChecked();
    f.from = DT_DATE->from();
    f.to = DT_DATE->to();
    f.derived = CK_STATE->isChecked() ? CB_STATE->currentData().toInt() : 0;
    f.name = ED_NAME->text().trimmed();
    QVariantList args;
    // The current time is passed along with the filter; the conditions come back as separate
    // parts, with their bound values appended to args.
    const QStringList parts = BookingConditions(f, Clock::now(), &args);
    // With no parts nothing is added, so only the statement's own condition applies.
    if (!parts.isEmpty())
        c.add(parts.join(QStringLiteral(" AND ")), args);
}

bool Tf_qbooking::beforeOpen(const QueryConditions& c)
{
    // The rooms of every listed booking from one query, not one per row.
    if (!BookingRoomTexts(QLatin1Char(' ') + c.where(), c.args(), &m_roomTexts)) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    return true;
}

// Keys name the grid's columns, including the calculated "_STR" ones, so the report shows the
// formatted text and not the raw fields.
ReportDef Tf_qbooking::TR_Booking()
{
    ReportDef d;
    d.title = tr("客户预订报表");
    d.columns = {{QStringLiteral("SN"), tr("流水号")},
                 {QStringLiteral("CUSTNAME"), tr("订房人")},
                 {QStringLiteral("FIRSTDATE_STR"), tr("到达日期")},
                 {QStringLiteral("GROUPFLAG_STR"), tr("类别")},
                 {QStringLiteral("BREAKFAST_STR"), tr("早餐")},
                 {QStringLiteral("MAINROOM_STR"), tr("房号")},
                 {QStringLiteral("LASTDATE_STR"), tr("离店日期")},
                 {QStringLiteral("LASTTIME_STR"), tr("保留期限")}};
    d.summaryCaption = tr("记录统计：");
    d.fullName = true;
    return d;
}
