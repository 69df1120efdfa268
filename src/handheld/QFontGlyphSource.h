#pragma once
#include "handheld/NameImage.h"

#include <QFont>
#include <QHash>
#include <QSet>

// Characters drawn with a 12-pixel font without antialiasing ("Noto Sans CJK SC", which
// has the Chinese characters of the register's names). Needs a QGuiApplication.
class QFontGlyphSource : public GlyphSource
{
public:
    explicit QFontGlyphSource(const QString& family = QStringLiteral("Noto Sans CJK SC"));
    bool glyph(char32_t code, Glyph* out) override;

private:
    QFont m_font;
    QHash<char32_t, Glyph> m_drawn; // each character is drawn once
    QSet<char32_t> m_missing;
};
