#include "common/Text.h"

QString PadLeft(const QString& text, int length, const QString& fill)
{
    QString s = text.trimmed();
    if (fill.isEmpty())
        return s;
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

QByteArray KeyBytesFromHex(const QString& text)
{
    QByteArray key(6, char(0xFF));
    for (int i = 0; i < 6; ++i) {
        const QString pair = text.mid(i * 2, 2);
        bool ok = false;
        const int v = pair.toInt(&ok, 16);
        if (ok && pair.length() == 2)
            key[i] = char(v);
    }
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
