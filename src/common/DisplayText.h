#pragma once
#include <QDateTime>
#include <QString>

// How a date-time reads in grids, reports and exports: the locale's short date with a
// four-digit year, then its long time without the time zone; midnight shows the date only.
// An invalid date-time reads as the empty text.
QString DateTimeDisplayText(const QDateTime& t);
// The date part alone, in the same form.
QString DateDisplayText(const QDate& d);
// Who did something and when, as card windows show the issuer and the modifier:
// "name/date-time", or the name alone when the time is not known.
QString ByWhomText(const QString& name, const QDateTime& when);
