#pragma once
#include <QString>

// Padding used for room numbers, serial numbers and report columns: the text is
// trimmed, then the fill text is repeated in front (or behind) until the text is at
// least `length` characters long. Longer texts are never cut.
QString PadLeft(const QString& text, int length, const QString& fill = QStringLiteral("0"));
QString PadRight(const QString& text, int length, const QString& fill = QStringLiteral(" "));

// The one reading of a key text: six pairs of hexadecimal digits to six key bytes. Pair i
// is the two characters at 2i (at the end of the text it may be one digit alone: "A" is
// 0x0A); a pair that is missing or not hexadecimal gives 0xFF and clears *complete.
QByteArray KeyBytesFromHex(const QString& text, bool* complete = nullptr);
// True when the text is exactly twelve hexadecimal digits.
bool IsKeyHex(const QString& text);
