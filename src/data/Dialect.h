#pragma once
#include <QDateTime>
#include <QString>

// SQL text that differs between the back ends. The values these produce come from the
// program's own clock and dates, never from typed text; everything typed is bound.
// Date-times are the workstation's local time in one text form, yyyy-MM-dd HH:mm:ss.
QString SqlNow();                               // "now" from the injectable clock
QString SqlDateText(const QDate& d);            // yyyy-MM-dd
QString SqlDateTimeText(const QDateTime& t);    // yyyy-MM-dd HH:mm:ss
QString SqlDateTimeLiteral(const QDateTime& t); // a literal comparable with date-time columns
QString SqlDateLiteral(const QDate& d);         // the date at 00:00:00
QString SqlDateOf(const QString& expr);         // the date part of a date-time expression
QString SqlRight(const QString& expr, int n);   // the last n characters of a text (trimmed)
QString DatabaseName();                         // LockData.db, or the PostgreSQL catalogue name
