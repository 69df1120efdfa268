#pragma once
#include "handheld/NameImage.h"

#include <QFont>

// Characters drawn with a 12-pixel font without antialiasing ("Noto Sans CJK SC", which
// has the Chinese characters of the register's names). Needs a QGuiApplication.
class QFontGlyphSource : public GlyphSource
{
public:
    explicit QFontGlyphSource(const QString& family = QStringLiteral("Noto Sans CJK SC"));
    bool glyph(char32_t code, Glyph* out) override;

private:
    QFont m_font;
};
