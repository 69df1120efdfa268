/*
 * Turns database values into CellValue for display and export. Numeric types become numbers with
 * their text. Date and date-time values, and text in the fixed date-time form, become date-times
 * with display text. Other non-blank text becomes trimmed text, and null or blank values give
 * Empty. OutputColumn::value uses fromText for calculated columns and fromStored for stored
 * fields, and the file also supplies spreadsheet column letters and a width that counts wide
 * characters as two.
 */
#include "forms/CellValue.h"

#include "common/DisplayText.h"

namespace {
// "yyyy-MM-dd HH:mm:ss", optionally with a fraction of a second: checked by hand, it runs
// for every text value of an export.
QDateTime fixedFormDateTime(const QString& s)
{
    // Accepts exactly 19 characters, or 20 to 26 with a '.' at index 19, so at most six fraction
    // digits can follow.
    if (s.size() < 19 || (s.size() > 19 && (s.size() > 26 || s.at(19) != QLatin1Char('.'))))
        return {};
    static const char pattern[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 0; i < 19; ++i) {
        const QChar c = s.at(i);
        // A 'd' in the pattern stands for any digit; every other position must equal the pattern
        // character exactly.
        if (pattern[i] == 'd' ? !c.isDigit() : c != QLatin1Char(pattern[i]))
            return {};
    }
    for (int i = 20; i < s.size(); ++i)
        if (!s.at(i).isDigit())
            return {};
    const QDate d(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
    const QTime t(s.mid(11, 2).toInt(), s.mid(14, 2).toInt(), s.mid(17, 2).toInt(),
                  s.size() > 20 ? s.mid(20, 3).leftJustified(3, QLatin1Char('0')).toInt() : 0);
    // Digits that form no real date or time, such as month 13 or hour 25, give an invalid value,
    // so the caller keeps the text as Text.
    return d.isValid() && t.isValid() ? QDateTime(d, t) : QDateTime();
}

bool isWide(uint ucs)
{
    return (ucs >= 0x1100 && ucs <= 0x115F) || (ucs >= 0x2E80 && ucs <= 0xA4CF) ||
           (ucs >= 0xAC00 && ucs <= 0xD7A3) || (ucs >= 0xF900 && ucs <= 0xFAFF) ||
           (ucs >= 0xFE30 && ucs <= 0xFE4F) || (ucs >= 0xFF00 && ucs <= 0xFF60) ||
           (ucs >= 0xFFE0 && ucs <= 0xFFE6) || (ucs >= 0x20000 && ucs <= 0x3FFFD);
}
} // namespace

CellValue CellValue::fromStored(const QVariant& v)
{
    CellValue c;
    if (v.isNull() || !v.isValid())
        return c;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        c.kind = Number;
        c.number = v.toDouble();
        c.text = v.toString();
        return c;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        c.kind = DateTime;
        // A plain date becomes midnight of that day, which the workbook writer then formats as a
        // date without a time.
        c.dateTime = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        c.text = DateTimeDisplayText(c.dateTime);
        return c;
    default:
        break;
    }
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return c;
    // Only reached for values whose type is neither numeric nor date-like, for example strings
    // returned by the embedded database.
    const QDateTime t = fixedFormDateTime(s);
    if (t.isValid()) {
        c.kind = DateTime;
        c.dateTime = t;
        c.text = DateTimeDisplayText(t);
        return c;
    }
    c.kind = Text;
    c.text = s;
    return c;
}

CellValue CellValue::fromText(const QString& text, const QVariant& shownDateTime)
{
    CellValue c;
    c.text = text.trimmed();
    if (c.text.isEmpty())
        return c;
    c.kind = Text;
    // The stored value only decides the kind and the date-time; the shown text stays the
    // calculated text.
    if (shownDateTime.isValid()) {
        const CellValue d = fromStored(shownDateTime);
        if (d.kind == DateTime) {
            c.kind = DateTime;
            c.dateTime = d.dateTime;
        }
    }
    return c;
}

CellValue OutputColumn::value(const QSqlRecord& row) const
{
    if (calc)
        return CellValue::fromText(calc(row), dateField.isEmpty() ? QVariant() : row.value(dateField));
    return CellValue::fromStored(row.value(field));
}

QString ColumnLetters(int column)
{
    QString s;
    // Bijective base 26 with no zero digit: for 27, (27-1)%26 = 0 gives 'A', then n = 26/26 = 1
    // gives another 'A', so the result is "AA". A zero or negative column gives an empty string.
    for (int n = column; n > 0; n = (n - 1) / 26)
        s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

int DisplayWidth(const QString& text)
{
    int w = 0;
    // Going through UCS-4 makes a character outside the basic plane count once, not as two
    // surrogate halves.
    for (uint ucs : text.toUcs4())
        w += isWide(ucs) ? 2 : 1;
    return w;
}
