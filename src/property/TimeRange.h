#pragma once
#include <QString>

// A daily time range packed into 16 bits, as locks and cards carry it: the low byte is the
// start, the high byte the end. A time byte is hour * 8 + minutes / 10 (24:00 is 192,
// 00:00 is 0). The whole value 0 means "no range", so a range starting at 00:00 needs a
// non-zero end.
struct TimeRange
{
    int start = 0; // time byte
    int end = 0;   // time byte

    static TimeRange fromValue(int value) { return {value & 0xFF, (value >> 8) & 0xFF}; }
    int value() const { return (start & 0xFF) | ((end & 0xFF) << 8); }
    bool isSet() const { return value() != 0; }
    QString startText() const;
    QString endText() const;
    // "08:00 - 18:00"; empty for an unset range.
    QString text() const;
};

// "08:30" for the time byte 67.
QString TimeByteText(int timeByte);
// The range text of a packed value ("" for 0).
QString TimeRangeText(int value);
// Parses "8", "08", "830", "0830", "8:30", "8 30", "24:00" into a time byte; -1 when the
// text is empty or not a valid time of day.
int ParseTimeOfDay(const QString& text);
