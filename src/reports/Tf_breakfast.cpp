/*
 * Holds two breakfast query forms over the Breakfast table. Tf_zctj groups rows by the day of
 * READTIME and sums CARDS for each day. Tf_zccx lists each breakfast row left-joined to its card's
 * CardInfo, with a room column taken from a map that beforeOpen builds with a second query under
 * the same conditions. Both filter by a date range on READTIME, query when shown, need a printer
 * to export, and give their report layout through TR_ZCTJ or TR_ZCCX.
 */
#include "reports/Tf_breakfast.h"

#include "cards/CardVocabulary.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Dialect.h"

#include <QSqlQuery>

namespace {
// Converts an SQL value to a date-time and then to display text.
QString dateTimeText(const QVariant& v)
{
    return DateTimeDisplayText(SqlToDateTime(v));
}
} // namespace

// ---- Tf_zctj -------------------------------------------------------------------------

Tf_zctj::Tf_zctj(QWidget* parent) : TQueryForm("Tf_zctj", QT_TRANSLATE_NOOP("Tf_zctj", "早餐统计"), parent)
{
    // One row per day, whatever time of day a breakfast was stored with.
    const QString day = SqlDateOf(QStringLiteral("READTIME"));
    // The base condition 1=1 holds for every row, so only the date range limits it. The GROUP BY
    // is passed separately so that it follows the condition.
    setStatement(
        QStringLiteral("SELECT %1 AS BREAKFASTDATE,SUM(CARDS) AS BREAKFASTCOUNT FROM Breakfast").arg(day),
        QStringLiteral("1=1"), QStringLiteral("GROUP BY %1").arg(day));
    setDefaultOrder(QStringLiteral("BREAKFASTDATE"));
    setSortable(false);
    setExportNeedsPrinter(true);
    DT_DATE = addDateRange(QT_TRANSLATE_NOOP("Tf_zctj", "日期从"), true, "CK_DATE");
    setColumns({QueryColumn::stored(QStringLiteral("BREAKFASTDATE"), QT_TRANSLATE_NOOP("Tf_zctj", "日期")),
                QueryColumn::stored(QStringLiteral("BREAKFASTCOUNT"), QT_TRANSLATE_NOOP("Tf_zctj", "人次"))});
    setQueryOnShow(true);
}

void Tf_zctj::addConditions(QueryConditions& c) const
{
    // The range applies to the raw READTIME before grouping, not to the day expression.
    DT_DATE->apply(c, QStringLiteral("READTIME"));
}

ReportDef Tf_zctj::TR_ZCTJ()
{
    ReportDef d;
    d.title = tr("早餐统计报表");
    d.columns = {{QStringLiteral("BREAKFASTDATE"), tr("日期")},
                 {QStringLiteral("BREAKFASTCOUNT"), tr("人次")}};
    d.summaryCaption = tr("早餐统计：");
    // Only the count column is summed in the report.
    d.sumFields = {QStringLiteral("BREAKFASTCOUNT")};
    return d;
}

// ---- Tf_zccx -------------------------------------------------------------------------

Tf_zccx::Tf_zccx(QWidget* parent) : TQueryForm("Tf_zccx", QT_TRANSLATE_NOOP("Tf_zccx", "早餐查询"), parent)
{
    // The breakfast's own card number, so a row whose card is gone still shows it.
    setStatement(QStringLiteral("SELECT CardInfo.*,Breakfast.CARDNO AS BCARDNO,READTIME,CARDS FROM Breakfast "
                                "LEFT JOIN CardInfo ON CardInfo.CARDNO=Breakfast.CARDNO"),
                 QStringLiteral("1=1"));
    // Rows are ordered by time, then by the breakfast's own card number.
    setDefaultOrder(QStringLiteral("READTIME,BCARDNO"));
    setExportNeedsPrinter(true);
    DT_DATE = addDateRange(QT_TRANSLATE_NOOP("Tf_zccx", "日期从"), true, "CK_DATE");
    auto start = [](const QSqlRecord& r) { return dateTimeText(r.value(QStringLiteral("STARTTIME"))); };
    auto end = [](const QSqlRecord& r) { return dateTimeText(r.value(QStringLiteral("ENDTIME"))); };
    // The room column captures this, so it can read the m_rooms map that beforeOpen fills.
    setColumns(
        {QueryColumn::stored(QStringLiteral("BCARDNO"), QT_TRANSLATE_NOOP("Tf_zccx", "卡号")),
         QueryColumn::calculated(QStringLiteral("ROOMS_STR"), QT_TRANSLATE_NOOP("Tf_zccx", "房号"),
                                 [this](const QSqlRecord& r) { return roomsText(r); }),
         QueryColumn::stored(QStringLiteral("HOLDER"), QT_TRANSLATE_NOOP("Tf_zccx", "使用人")),
         QueryColumn::calculated(QStringLiteral("STARTTIME_STR"), QT_TRANSLATE_NOOP("Tf_zccx", "起始时间"),
                                 start, QStringLiteral("STARTTIME"), QStringLiteral("STARTTIME")),
         QueryColumn::calculated(QStringLiteral("ENDTIME_STR"), QT_TRANSLATE_NOOP("Tf_zccx", "截止时间"), end,
                                 QStringLiteral("ENDTIME"), QStringLiteral("ENDTIME")),
         QueryColumn::stored(QStringLiteral("READTIME"), QT_TRANSLATE_NOOP("Tf_zccx", "日期")),
         QueryColumn::stored(QStringLiteral("CARDS"), QT_TRANSLATE_NOOP("Tf_zccx", "使用人次")),
         QueryColumn::calculated(QStringLiteral("BREAKFAST_STR"), QT_TRANSLATE_NOOP("Tf_zccx", "早餐人次"),
                                 &Tf_zccx::breakfastText, QStringLiteral("BREAKFAST"))});
    setQueryOnShow(true);
}

void Tf_zccx::addConditions(QueryConditions& c) const
{
    DT_DATE->apply(c, QStringLiteral("READTIME"));
}

bool Tf_zccx::beforeOpen(const QueryConditions& c)
{
    m_rooms.clear();
    // The query is forward-only, because the rows are read once, front to back.
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    // The subquery reuses the main query's condition and arguments, so rooms are fetched only for
    // cards in the breakfast rows being shown. Ordering by card and then by lock number puts each
    // card's rooms in lock order.
    const QString sql =
        QStringLiteral(
            "SELECT CardLock.CARDNO,Room.LOCKNO FROM CardLock,Room WHERE CardLock.LOCKID=Room.LOCKID "
            "AND CardLock.CARDNO IN (SELECT CARDNO FROM Breakfast %1) ORDER BY CardLock.CARDNO,Room.LOCKNO")
            .arg(c.where());
    // On failure the map stays empty, and the false result is returned to the base form.
    if (!MYDATA->Run(q, sql, c.args())) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    // Each card's rooms are joined by single spaces after trimming. For example, card 5 with "101
    // " and "102" gives "101 102".
    while (q.next()) {
        QString& rooms = m_rooms[q.value(0).toLongLong()];
        if (!rooms.isEmpty())
            rooms += QLatin1Char(' ');
        rooms += q.value(1).toString().trimmed();
    }
    return true;
}

QString Tf_zccx::roomsText(const QSqlRecord& row) const
{
    // The lookup uses BCARDNO, so rows whose card is missing from CardInfo still find rooms. A
    // card with no rooms gives an empty string.
    return m_rooms.value(row.value(QStringLiteral("BCARDNO")).toLongLong());
}

QString Tf_zccx::breakfastText(const QSqlRecord& row)
{
    // Only guest cards show a breakfast count; every other card type shows nothing.
    if (row.value(QStringLiteral("CARDTYPE")).toInt() != CardType::Guest)
        return {};
    const int n = row.value(QStringLiteral("BREAKFAST")).toInt();
    // A count of 0 shows the translated "none" text instead of a digit.
    return n != 0 ? QString::number(n) : tr("无");
}

ReportDef Tf_zccx::TR_ZCCX()
{
    ReportDef d;
    d.title = tr("早餐记录报表");
    d.columns = {{QStringLiteral("BCARDNO"), tr("卡号")},     {QStringLiteral("ROOMS_STR"), tr("房号")},
                 {QStringLiteral("HOLDER"), tr("使用人")},    {QStringLiteral("STARTTIME"), tr("起始时间")},
                 {QStringLiteral("ENDTIME"), tr("截止时间")}, {QStringLiteral("READTIME"), tr("日期")},
                 {QStringLiteral("CARDS"), tr("使用人次")},   {QStringLiteral("BREAKFAST"), tr("早餐人次")}};
    d.summaryCaption = tr("早餐统计：");
    // The report sums both count columns, and landscape leaves room for its eight columns.
    d.sumFields = {QStringLiteral("BREAKFAST"), QStringLiteral("CARDS")};
    d.orientation = QPageLayout::Landscape;
    return d;
}
