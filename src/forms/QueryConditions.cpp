/*
 * Builds a WHERE clause from condition texts joined by " AND ", with all values collected as bound
 * arguments in the same order as their placeholders. Parts are only appended, so args() must be
 * used together with the where() text built from the same calls.
 */
#include "forms/QueryConditions.h"

#include <QDateTime>

// The always-true first part means where() always has at least one condition, even with no
// filters.
QueryConditions::QueryConditions(const QString& always) : m_parts{always} {}

void QueryConditions::add(const QString& condition, const SqlArgs& args)
{
    m_parts << condition;
    // Arguments are appended in call order, which has to match the order of the "?" placeholders
    // across all parts.
    m_args += args;
}

void QueryConditions::addText(const QString& field, const QString& text)
{
    add(field + QStringLiteral("=?"), {text});
}

void QueryConditions::addTextNoCase(const QString& field, const QString& text)
{
    // Both sides are lowercased in SQL, so "Admin" matches "admin".
    add(QStringLiteral("LOWER(%1)=LOWER(?)").arg(field), {text});
}

void QueryConditions::addDateRange(const QString& field, const QDate& from, const QDate& to)
{
    add(QStringLiteral("%1>=? AND %1<?").arg(field),
        {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))});
}

QString QueryConditions::where() const
{
    return QStringLiteral("WHERE ") + m_parts.join(QStringLiteral(" AND "));
}
