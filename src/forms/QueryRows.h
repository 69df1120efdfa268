#pragma once
#include "data/Database.h"
#include "forms/CellValue.h"

#include <QList>
#include <functional>

// Every row of a query window's last query, read afresh in one forward pass (the grid
// fetches in pieces and keeps its own position): what reports and exports go through.
class QueryRows
{
public:
    QueryRows() = default;
    QueryRows(const QString& sql, const SqlArgs& args, const QList<OutputColumn>& columns);

    const QList<OutputColumn>& columns() const { return m_columns; }
    QString sql() const { return m_sql; }
    SqlArgs args() const { return m_args; }
    bool isEmpty() const { return m_columns.isEmpty() || m_sql.isEmpty(); }

    // Calls visit with every row until it returns false. False when the query fails
    // (the provider's error is in MYDATA->LastProviderError()).
    bool forEach(const std::function<bool(const QSqlRecord&)>& visit) const;
    // The number of rows (-1 on failure).
    int count() const;

private:
    QString m_sql;
    SqlArgs m_args;
    QList<OutputColumn> m_columns;
};
