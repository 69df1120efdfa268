/*
 * Converts between time bytes (hour * 8 + minutes / 10), their "HH:MM" text and packed 16-bit
 * ranges, and parses typed times of day into time bytes.
 */
#include "property/TimeRange.h"

QString TimeByteText(int timeByte)
{
    // Time byte 67 gives hour 67 / 8 = 8 and minutes (67 % 8) * 10 = 30, shown as "08:30". 192
    // shows as "24:00".
    const int hour = timeByte / 8;
    const int minutes = (timeByte % 8) * 10;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString TimeRange::startText() const
{
    return TimeByteText(start);
}
QString TimeRange::endText() const
{
    return TimeByteText(end);
}

QString TimeRange::text() const
{
    // Empty for the value 0, even though 0 would otherwise read as "00:00 - 00:00".
    if (!isSet())
        return QString();
    return startText() + QStringLiteral(" - ") + endText();
}

QString TimeRangeText(int value)
{
    return TimeRange::fromValue(value).text();
}

namespace {
// Plain decimal digits only: no sign, no blanks.
bool decimal(const QString& s, int* out)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    *out = s.toInt(&ok);
    return ok;
}
} // namespace

int ParseTimeOfDay(const QString& text)
{
    if (text.isEmpty())
        return -1;
    QString hourText, minuteText;
    // A colon takes precedence over a blank as the separator.
    int sep = text.indexOf(QLatin1Char(':'));
    if (sep < 0)
        sep = text.indexOf(QLatin1Char(' '));
    // With a separator, at most two characters after it count as minutes. Without one: up to two
    // characters are the hour, as in "8" or "12"; three characters split 1 + 2, so "830" is 8 and
    // 30; four or more split 2 + 2, so "0830" is 08 and 30.
    if (sep >= 0) {
        hourText = text.left(sep);
        minuteText = text.mid(sep + 1, 2);
    } else if (text.size() <= 2) {
        hourText = text;
        minuteText = QStringLiteral("0");
    } else if (text.size() == 3) {
        hourText = text.left(1);
        minuteText = text.mid(1, 2);
    } else {
        hourText = text.left(2);
        minuteText = text.mid(2, 2);
    }
    int hour = 0, minutes = 0;
    if (!decimal(hourText, &hour) || !decimal(minuteText, &minutes))
        return -1;
    // Rejects any minute value over 59, which rules out "8:75".
    if (hour < 0 || hour > 24 || minutes < 0 || minutes > 59)
        return -1;
    // Any hour of 24 with a valid minute value gives 192, the end of the day.
    if (hour == 24)
        return 192;
    // Minutes round down to tens: "8:35" gives 8 * 8 + 3 = 67, the same byte as "8:30".
    return hour * 8 + minutes / 10;
}
