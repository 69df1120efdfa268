/*
 * Runs a stored query again for reports and exports, either streaming its rows forward once
 * through forEach or counting them by wrapping the same SQL in COUNT(*). Both go through MYDATA
 * with the stored arguments, so the count and the rows come from the same conditions.
 */
#include "forms/QueryRows.h"

#include <QSqlQuery>

QueryRows::QueryRows(const QString& sql, const SqlArgs& args, const QList<OutputColumn>& columns)
    : m_sql(sql), m_args(args), m_columns(columns)
{
}

bool QueryRows::forEach(const std::function<bool(const QSqlRecord&)>& visit) const
{
    QSqlQuery q(MYDATA->SQLDATA());
    // Forward-only reading keeps just the current row, which is enough for a single pass.
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, m_sql, m_args))
        return false;
    while (q.next())
        if (!visit(q.record()))
            break;
    return true;
}

int QueryRows::count() const
{
    bool ok = false;
    // The query becomes a subquery named t, so any SELECT, including grouped ones, can be counted
    // with the same arguments.
    const QVariant n = MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) t").arg(m_sql), m_args, &ok);
    return ok ? n.toInt() : -1;
}
