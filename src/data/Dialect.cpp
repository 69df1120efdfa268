/*
 * Builds the SQL text that differs between SQLite and PostgreSQL: date and date-time literals, a
 * column's day, a right-hand substring and the database name. Each call picks the back end afresh,
 * and date text always has the form yyyy-MM-dd HH:mm:ss.
 */
#include "data/Dialect.h"

#include "common/BuildConfig.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "data/LocalSettings.h"

namespace {
// The open connection decides; before connecting, the configured kind (2 is PostgreSQL) does.
bool postgres()
{
    if (MYDATA && MYDATA->IsOpen())
        return MYDATA->IsPostgres();
    return LocalSettings::DatabaseKind() == 2;
}

QString literal(const QString& text)
{
    return postgres() ? QStringLiteral("TIMESTAMP '%1'").arg(text) : QStringLiteral("'%1'").arg(text);
}
} // namespace

QString SqlDateText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
QString SqlDateTimeText(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QString SqlDateTimeLiteral(const QDateTime& t)
{
    return literal(SqlDateTimeText(t));
}
QString SqlDateLiteral(const QDate& d)
{
    return literal(SqlDateText(d) + QStringLiteral(" 00:00:00"));
}
QString SqlNow()
{
    return SqlDateTimeLiteral(Clock::now());
}

QString SqlDateOf(const QString& expr)
{
    if (postgres())
        return QStringLiteral("date_trunc('day',%1)").arg(expr);
    // Keeps the first ten characters, the date, and appends midnight, so the result compares with
    // SqlDateLiteral text.
    return QStringLiteral("(substr(%1,1,10)||' 00:00:00')").arg(expr);
}

QString SqlRight(const QString& expr, int n)
{
    // SQLite has no RIGHT; a negative start counts from the end (the whole text when shorter).
    if (postgres())
        return QStringLiteral("RIGHT(TRIM(%1),%2)").arg(expr).arg(n);
    return QStringLiteral("substr(trim(%1),-%2)").arg(expr).arg(n);
}

QString DatabaseName()
{
    if (!postgres())
        return QStringLiteral("LockData.db");
    return Build::EditionCode == 2 ? QStringLiteral("Lock_Alt") : QStringLiteral("Lock_Main");
}
