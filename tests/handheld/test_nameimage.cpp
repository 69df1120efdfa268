#include "handheld/NameImage.h"
#include "handheld/QFontGlyphSource.h"

#include <QGuiApplication>
#include <QtTest>

// Name images from a made-up font, so that every pixel is known.
class TestNameImage : public QObject
{
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void cutAtWholeCharacters();
    void textOrImage();
    void realFontDraws();
};

namespace {
// Each character is a box of '#' given by a picture; unknown characters fail.
class Synthetic : public GlyphSource
{
public:
    struct Shape
    {
        QStringList rows;
        int originX = 0, originY = 0, advance = 0;
    };
    QHash<char32_t, Shape> shapes;
    bool glyph(char32_t code, Glyph* out) override
    {
        if (!shapes.contains(code))
            return false;
        const Shape& s = shapes[code];
        Glyph g;
        g.blackHeight = int(s.rows.size());
        g.blackWidth = s.rows.isEmpty() ? 0 : int(s.rows.first().size());
        g.originX = s.originX;
        g.originY = s.originY;
        g.advance = s.advance;
        for (int r = 0; r < g.blackHeight; ++r)
            for (int c = 0; c < g.blackWidth; ++c)
                if (s.rows[r][c] == QLatin1Char('#'))
                    g.setPixel(r, c);
        *out = g;
        return true;
    }
};

Synthetic font()
{
    Synthetic f;
    // Rows of '#' and '.', origin x and y, advance.
    f.shapes[U'.'] = {{"#"}, 0, 1, 2};                            // row H - 2 - OY = 9, column 0
    f.shapes[U'T'] = {{"#"}, 1, 10, 3};                           // top row, column 1
    f.shapes[U'B'] = {QStringList(12, "#"), 0, 10, 1};            // full column (BH = H: top row 0)
    f.shapes[U'W'] = {{QString(16, '#')}, 0, 10, 16};             // 16 wide: 14 columns taken
    f.shapes[U'H'] = {QStringList(13, "#"), 0, 11, 1};            // 13 high: 12 rows taken
    f.shapes[U'N'] = {{"#"}, -2, 10, 1};                          // origin left of the cell: w = 1 + 2
    f.shapes[U'C'] = {{"##"}, 3, 10, 2};                          // pixels beyond the advance: clipped
    f.shapes[U'中'] = {QStringList(10, "##########"), 1, 10, 12}; // a 12-wide cell
    return f;
}
} // namespace

void TestNameImage::cells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("picture"); // the 12 rows, top first
    const auto rows = [](std::initializer_list<const char*> r) {
        QStringList l;
        for (const char* s : r)
            l << QString::fromLatin1(s);
        return l;
    };
    QTest::newRow("a space is 3 blank columns")
        << "T T" << 9
        << rows({".#.....#.", ".........", ".........", ".........", ".........", ".........", ".........",
                 ".........", ".........", ".........", ".........", "........."});
    QTest::newRow("baseline row and full column")
        << ".B" << 3
        << rows({"..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "..#", "#.#", "..#", "..#"});
    QTest::newRow("14 columns at most")
        << "W" << 16
        << rows({"##############..", "................", "................", "................",
                 "................", "................", "................", "................",
                 "................", "................", "................", "................"});
    QTest::newRow("12 rows at most") << "H" << 1
                                     << rows({"#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#"});
    QTest::newRow("negative origin widens the cell")
        << "N" << 3
        << rows({"#..", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "..."});
    QTest::newRow("clipped to the cell")
        << "C" << 2 << rows({"..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", ".."});
    QTest::newRow("unknown character: no cell")
        << "?T" << 3
        << rows({".#.", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "..."});
}

void TestNameImage::cells()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(QStringList, picture);
    Synthetic f = font();
    const Pda::NameField image = NameImage::render(name, f, 255);
    QVERIFY(image.image);
    QCOMPARE(image.width, width);
    QCOMPARE(image.bytes.size(), (width * 12 + 7) / 8);
    QCOMPARE(NameImage::draw(image), picture);
}

void TestNameImage::cutAtWholeCharacters()
{
    Synthetic f = font();
    // Bit order: the first column from the bottom row up, most significant bit first.
    // "." is 2 columns (24 bits), its pixel in row 9: the third bit from the start.
    QCOMPARE(NameImage::render(".", f, 255).bytes.toHex(), QByteArray("200000"));
    QCOMPARE(NameImage::render("B", f, 255).bytes.toHex(), QByteArray("fff0"));
    // Columns run on without padding: B B is 1 + 3 + 1 columns = 60 bits.
    QCOMPARE(NameImage::render("B B", f, 255).bytes.toHex(), QByteArray("fff000000000fff0"));
    // 13 cells of 12 columns = 156 fit in 160; the 14th is left out whole.
    const QString wide = QString(20, QChar(u'中'));
    const Pda::NameField cut = NameImage::render(wide, f, Pda::imageWidthLimit(Pda::FloorNameCapacity));
    QCOMPARE(cut.width, 156);
    QCOMPARE(cut.bytes.size(), 234);
    QCOMPARE(NameImage::render(wide, f, 110).width, 108);
    QCOMPARE(NameImage::render(wide, f, 11).width, 0);
}

void TestNameImage::textOrImage()
{
    Synthetic f = font();
    const Pda::NameField text = NameImage::field("  Lobby 2 ", f, Pda::PassageNameCapacity);
    QVERIFY(!text.image);
    QCOMPARE(text.bytes, QByteArray("Lobby 2"));
    QCOMPARE(NameImage::field(QString(300, 'x'), f, Pda::PassageNameCapacity).bytes.size(), 165);
    const Pda::NameField image = NameImage::field(QStringLiteral("中 T"), f, Pda::LiftNameCapacity);
    QVERIFY(image.image);
    QCOMPARE(image.width, 12 + 3 + 3);
    // Into a floor record: width, 12, the byte count, the bytes.
    Pda::FloorEntry e;
    e.code = "1";
    e.name = image;
    const QByteArray r = Pda::floorRecord(e);
    QCOMPARE(r.mid(8, 3).toHex(), QByteArray("120c1b"));
    QCOMPARE(r.mid(11, 27), image.bytes);
}

void TestNameImage::realFontDraws()
{
    // Not pixel by pixel: the font draws Chinese characters, 12 pixels high at most.
    QFontGlyphSource source;
    Glyph g;
    if (!source.glyph(U'楼', &g))
        QSKIP("no font with Chinese characters on this machine");
    QVERIFY(g.blackWidth > 4 && g.blackWidth <= 14);
    QVERIFY(g.blackHeight > 4 && g.blackHeight <= 13);
    const Pda::NameField image = NameImage::field(QStringLiteral("一楼"), source, Pda::FloorNameCapacity);
    QVERIFY(image.image);
    QVERIFY(image.width >= 16 && image.width <= 28);
    QVERIFY(image.bytes.count('\0') < image.bytes.size());
}

QTEST_MAIN(TestNameImage)
#include "test_nameimage.moc"
