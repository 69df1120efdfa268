#pragma once
#include <QString>

// Padding used for room numbers, serial numbers and report columns: the text is
// trimmed, then the fill text is repeated in front (or behind) until the text is at
// least `length` characters long. Longer texts are never cut.
QString PadLeft(const QString& text, int length, const QString& fill = QStringLiteral("0"));
QString PadRight(const QString& text, int length, const QString& fill = QStringLiteral(" "));

// Six pairs of hexadecimal digits to six key bytes; a pair that is not valid hex gives 0xFF.
QByteArray KeyBytesFromHex(const QString& text);
// True when the text is exactly twelve hexadecimal digits.
bool IsKeyHex(const QString& text);
