/*
 * Pads trimmed texts and reads key texts of six hexadecimal bytes.
 */
#include "common/Text.h"

#include <cctype>

QString PadLeft(const QString& text, int length, const QString& fill)
{
    QString s = text.trimmed();
    // An empty fill could never lengthen the text, so the loop is skipped.
    if (fill.isEmpty())
        return s;
    // A fill of several characters may overshoot: "7" with fill "00" to length 4 gives "00007".
    while (s.length() < length)
        s.prepend(fill);
    return s;
}

QString PadRight(const QString& text, int length, const QString& fill)
{
    QString s = text.trimmed();
    if (fill.isEmpty())
        return s;
    while (s.length() < length)
        s.append(fill);
    return s;
}

QByteArray KeyBytesFromHex(const QString& text, bool* complete)
{
    QByteArray key(6, char(0xFF));
    bool all = true;
    for (int i = 0; i < 6; ++i) {
        // The pair at 2i: two digits, or the last digit alone at the end of the text.
        const QString pair = text.mid(i * 2, 2);
        // An empty pair, past the end of the text, is not hexadecimal.
        bool hex = !pair.isEmpty();
        for (QChar c : pair)
            hex = hex && c.unicode() < 0x80 && isxdigit(c.unicode());
        if (hex)
            key[i] = char(pair.toInt(nullptr, 16));
        all = all && hex;
    }
    if (complete)
        *complete = all;
    return key;
}

bool IsKeyHex(const QString& text)
{
    if (text.length() != 12)
        return false;
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))))
            return false;
    return true;
}
