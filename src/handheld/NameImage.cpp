/*
 * Turns names into the programmer's 12-row picture format: each character's glyph becomes a cell
 * of 16-bit columns, cells are joined up to a width limit, and the columns are packed into bytes
 * from the bottom row up. field() chooses between plain ASCII text and such an image, and draw()
 * unpacks an image into text rows for checking. Glyph holds a font's black box and offers bit
 * access to it.
 */
#include "handheld/NameImage.h"

#include <QList>
#include <QStringList>

bool Glyph::pixel(int row, int column) const
{
    // Outside the black box reads as off, and so does any row beyond a too-short bits array.
    if (row < 0 || column < 0 || row >= blackHeight || column >= blackWidth)
        return false;
    // Row r starts at r * stride bytes; column c is bit 7 - c % 8 of byte c / 8.
    const int at = row * stride() + column / 8;
    return at < bits.size() && (uint8_t(bits.at(at)) & (0x80 >> (column % 8)));
}

void Glyph::setPixel(int row, int column)
{
    if (row < 0 || column < 0 || row >= blackHeight || column >= blackWidth)
        return;
    // Bits shorter than the box are zero-padded to stride * blackHeight before the write.
    if (bits.size() < stride() * blackHeight)
        bits = bits.leftJustified(stride() * blackHeight, '\0');
    bits[row * stride() + column / 8] =
        char(uint8_t(bits.at(row * stride() + column / 8)) | (0x80 >> (column % 8)));
}

namespace NameImage {

namespace {
using Column = uint16_t; // bit r = pixel of row r (0 = top)

QList<Column> cell(char32_t code, GlyphSource& glyphs)
{
    // Spaces and control characters give a blank cell BlankWidth columns wide without asking the
    // source.
    if (code <= 0x20)
        return QList<Column>(BlankWidth, 0);
    Glyph g;
    if (!glyphs.glyph(code, &g))
        return {};
    const int columns = qMin(g.blackWidth, MaxColumns);
    const int rows = qMin(g.blackHeight, Height);
    // The cell is the advance widened by a negative originX, never narrower than the drawn
    // columns; e.g. advance 10, originX -2 and 8 columns give 12.
    const int width = qMax(g.advance - (g.originX < 0 ? g.originX : 0), columns);
    // A glyph lower than 12 rows gets its top originY above a baseline two rows up from the
    // bottom, e.g. originY 7 puts its top at row 3; a taller one starts at row 0 and keeps only
    // its first 12 rows.
    const int top = qMax(g.blackHeight < Height ? Height - 2 - g.originY : Height - g.blackHeight, 0);
    const int left = qMax(g.originX, 0);
    QList<Column> cell(qMax(width, 0), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (g.pixel(r, c) && top + r < Height && left + c < cell.size()) // clipped to the cell
                cell[left + c] |= Column(1u << (top + r));
    return cell;
}
} // namespace

Pda::NameField render(const QString& name, GlyphSource& glyphs, int maxWidth)
{
    QList<Column> columns;
    for (char32_t code : name.trimmed().toUcs4()) {
        const QList<Column> c = cell(code, glyphs);
        // Stops at the first character that would pass maxWidth, even if later narrower ones would
        // fit.
        if (columns.size() + c.size() > maxWidth)
            break; // cut at a whole character
        columns += c;
    }
    Pda::NameField f;
    f.image = true;
    f.width = int(columns.size());
    // 12 bits per column rounded up to bytes; e.g. 5 columns take 60 bits, so 8 bytes.
    f.bytes = QByteArray((f.width * Height + 7) / 8, '\0');
    int bit = 0;
    for (Column col : columns)
        for (int row = Height - 1; row >= 0; --row, ++bit)
            if (col & (1u << row))
                f.bytes[bit / 8] = char(uint8_t(f.bytes.at(bit / 8)) | (0x80 >> (bit % 8)));
    return f;
}

Pda::NameField field(const QString& name, GlyphSource& glyphs, int capacity)
{
    const QString trimmed = name.trimmed();
    // Text keeps one byte of the capacity free, so capacity 16 holds at most 15 characters.
    if (Pda::isAscii(trimmed)) {
        Pda::NameField f;
        f.bytes = trimmed.toLatin1().left(capacity - 1);
        return f;
    }
    return render(trimmed, glyphs, Pda::imageWidthLimit(capacity));
}

QStringList draw(const Pda::NameField& image)
{
    QStringList rows;
    for (int row = 0; row < Height; ++row) {
        QString line;
        for (int col = 0; col < image.width; ++col) {
            // The inverse of render's packing: a column's bottom row is bit col * 12 and its top
            // row the last of its 12 bits.
            const int bit = col * Height + (Height - 1 - row);
            const bool on =
                bit / 8 < image.bytes.size() && (uint8_t(image.bytes.at(bit / 8)) & (0x80 >> (bit % 8)));
            line += on ? QLatin1Char('#') : QLatin1Char('.');
        }
        rows << line;
    }
    return rows;
}

} // namespace NameImage
