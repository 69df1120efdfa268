/*
 * Supplies one-bit glyph bitmaps for characters by drawing them with a Qt font at
 * NameImage::Height pixels, without antialiasing. Each code is drawn only once: later calls are
 * answered from m_drawn, and codes the font lacks are kept in m_missing so they fail at once
 * without another lookup.
 */
#include "handheld/QFontGlyphSource.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

QFontGlyphSource::QFontGlyphSource(const QString& family) : m_font(family)
{
    m_font.setPixelSize(NameImage::Height);
    m_font.setStyleStrategy(QFont::NoAntialias);
    m_font.setHintingPreference(QFont::PreferFullHinting);
}

bool QFontGlyphSource::glyph(char32_t code, Glyph* out)
{
    if (const auto it = m_drawn.constFind(code); it != m_drawn.constEnd()) {
        *out = *it;
        return true;
    }
    if (m_missing.contains(code))
        return false;
    const QString text = QString::fromUcs4(&code, 1);
    const QFontMetrics metrics(m_font);
    // A code the font cannot show returns false and leaves *out untouched.
    if (!metrics.inFontUcs4(code)) {
        m_missing.insert(code);
        return false;
    }
    // Draw on a canvas with room around the character, then find its black box.
    constexpr int Size = 48, BaseX = 16, BaseY = 32;
    QImage canvas(Size, Size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(m_font);
        p.setPen(Qt::black);
        p.drawText(BaseX, BaseY, text);
    }
    // The black box starts empty (top below the last row, bottom at -1). Each pixel darker than
    // grey 128 widens it.
    int top = Size, bottom = -1, left = Size, right = -1;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if (qGray(canvas.pixel(x, y)) < 128) {
                top = qMin(top, y), bottom = qMax(bottom, y);
                left = qMin(left, x), right = qMax(right, x);
            }
    Glyph g;
    g.advance = metrics.horizontalAdvance(text);
    // A blank character such as a space finds no ink and keeps only its advance.
    if (bottom >= 0) {
        g.blackWidth = right - left + 1;
        g.blackHeight = bottom - top + 1;
        // Offsets are measured from the pen point (16, 32). For example, ink over x 17..26 and y
        // 22..33 gives a 10 by 12 box with originX 1 and originY 10.
        g.originX = left - BaseX;
        g.originY = BaseY - top;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (qGray(canvas.pixel(x, y)) < 128)
                    g.setPixel(y - top, x - left);
    }
    m_drawn.insert(code, g);
    *out = g;
    return true;
}
