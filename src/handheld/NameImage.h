#pragma once
#include "handheld/PdaProtocol.h"

#include <QByteArray>
#include <QString>

// Names the programmer shows as pictures: each character a cell 12 pixels high, packed
// column by column (cells left to right, each column from the bottom row up, most
// significant bit first, continuously; a last partial byte padded with zero bits).

// A character's black box as a font draws it: rows from the top, each row padded to a
// multiple of 4 bytes, the leftmost pixel in the most significant bit.
struct Glyph
{
    int blackWidth = 0, blackHeight = 0;
    int originX = 0; // from the cell's left edge to the black box
    int originY = 0; // from the baseline up to the top of the black box
    int advance = 0; // how far the next character starts
    QByteArray bits;
    int stride() const { return (blackWidth + 31) / 32 * 4; }
    bool pixel(int row, int column) const;
    void setPixel(int row, int column); // grows bits to the black box as needed
};

// Where characters come from: QFontGlyphSource for the program, anything for tests.
class GlyphSource
{
public:
    virtual ~GlyphSource() = default;
    // False when the character cannot be drawn (its cell is then 0 wide).
    virtual bool glyph(char32_t code, Glyph* out) = 0;
};

namespace NameImage {
constexpr int Height = 12;
constexpr int BlankWidth = 3; // a character up to U+0020
constexpr int MaxColumns = 14;

// The image of a trimmed name, cut before the first character that would make it wider
// than maxWidth.
Pda::NameField render(const QString& name, GlyphSource& glyphs, int maxWidth);
// The name field of a record: text when the trimmed name is ASCII (cut to capacity - 1
// bytes), else its image (at most imageWidthLimit(capacity) wide).
Pda::NameField field(const QString& name, GlyphSource& glyphs, int capacity);
// The packed image as rows of '#' and '.', top row first.
QStringList draw(const Pda::NameField& image);
} // namespace NameImage
