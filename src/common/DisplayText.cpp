#include "common/DisplayText.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
// The formats of the current locale, worked out once per locale (they run for every cell).
struct Formats
{
    QString locale, date, time;
};

QString dateFormat()
{
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString timeFormat()
{
    // Qt's long time format carries the time zone ("t", "tt" ...): drop it with its blank.
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    f.replace(zone, QStringLiteral(" "));
    return f.trimmed();
}

const Formats& formats()
{
    static Formats f;
    const QString name = QLocale().name();
    if (f.locale != name || f.date.isEmpty())
        f = {name, dateFormat(), timeFormat()};
    return f;
}
} // namespace

QString DateDisplayText(const QDate& d)
{
    return d.isValid() ? QLocale().toString(d, formats().date) : QString();
}

QString ByWhomText(const QString& name, const QDateTime& when)
{
    return when.isValid() ? name + QLatin1Char('/') + DateTimeDisplayText(when) : name;
}

QString DateTimeDisplayText(const QDateTime& t)
{
    if (!t.isValid())
        return {};
    if (t.time() == QTime(0, 0))
        return DateDisplayText(t.date());
    return DateDisplayText(t.date()) + QLatin1Char(' ') + QLocale().toString(t.time(), formats().time);
}
