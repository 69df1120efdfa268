#pragma once
#include "data/Database.h"

#include <QDate>
#include <QString>

// The condition text of a query window: an always-true condition on the key, then one
// condition per active filter joined by " AND ". Every value is bound, never pasted.
//   QueryConditions c(QStringLiteral("JOBID>0"));
//   c.addTextNoCase(QStringLiteral("USERNAME"), name);
//   c.addDateRange(QStringLiteral("INTIME"), from, to);
//   MYDATA->Run(q, "SELECT * FROM USERLOGIN " + c.where(), c.args());
class QueryConditions
{
public:
    explicit QueryConditions(const QString& always = QStringLiteral("1=1"));

    // A condition with its own placeholders and values.
    void add(const QString& condition, const SqlArgs& args = {});
    // field equals the text exactly.
    void addText(const QString& field, const QString& text);
    // field equals the text, ignoring the case of letters.
    void addTextNoCase(const QString& field, const QString& text);
    // The whole days from `from` to `to`: from 00:00:00 of the from-date to before the
    // day after the to-date (every fraction of a second of the last day included).
    void addDateRange(const QString& field, const QDate& from, const QDate& to);

    QString where() const; // "WHERE ..."
    SqlArgs args() const { return m_args; }

private:
    QStringList m_parts;
    SqlArgs m_args;
};
