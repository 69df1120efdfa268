/*
 * Draws a paged A4 report onto a QPagedPaintDevice, such as a printer or PDF writer.
 * ReportData::read first makes one pass over the query, keeping each row's display texts, which
 * cells are numeric, and a running total for each sum field. PaintReport then sizes the columns to
 * fit the page width and draws four parts in order: a title band, rows that break onto new pages
 * with repeated column headers, a summary line, and a page-number footer. It returns the number of
 * pages drawn.
 */
#include "forms/ReportForm.h"

#include "common/DisplayText.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
struct Text
{
    // Gives the anonymous Text struct a tr() whose translation context is "ReportForm".
    Q_DECLARE_TR_FUNCTIONS(ReportForm)
};

// A Latin family first keeps the PDF text clean; the CJK family draws the Chinese. WenQuanYi
// Micro Hei comes before Noto Sans CJK: Noto gives an ideograph such as 人 the glyph of its
// radical form (U+2F08) as well, and the PDF's text layer then reads back the radical, where
// WenQuanYi has one code point per glyph. Noto stays as the fall-back.
QFont reportFont(qreal points, bool bold = false)
{
    // Families are tried in the listed order for each character.
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

int sumIndex(const ReportDef& def, const QString& field)
{
    for (int i = 0; i < def.sumFields.size(); ++i)
        if (def.sumFields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

ReportData ReportData::read(const ReportDef& def, const QueryRows& rows)
{
    ReportData d;
    const QList<OutputColumn>& cols = rows.columns();
    d.sums = QList<double>(def.sumFields.size(), 0.0);
    d.ok = rows.forEach([&](const QSqlRecord& rec) {
        QStringList texts;
        QList<bool> numeric;
        // Takes no more cells than both the report definition and the query's output have columns.
        for (int i = 0; i < def.columns.size() && i < cols.size(); ++i) {
            const CellValue v = cols.at(i).value(rec);
            texts << v.text;
            numeric << (v.kind == CellValue::Number);
        }
        for (int s = 0; s < def.sumFields.size(); ++s)
            d.sums[s] += CellValue::fromStored(rec.value(def.sumFields.at(s))).number;
        d.rows << texts;
        d.numeric << numeric;
        return true;
    });
    return d;
}

int PaintReport(QPagedPaintDevice* device, const ReportDef& def, const ReportData& data,
                const ReportHeader& header)
{
    // Returns 0 pages when there is no device, the definition is invalid, or painting cannot
    // begin.
    if (!device || !def.isValid())
        return 0;
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), def.orientation, QMarginsF(12, 12, 12, 12),
                                      QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(device))
        return 0;
    const qreal dpi = device->logicalDpiY();
    const QRectF page = device->pageLayout().paintRectPixels(int(dpi));
    // The painter's origin is the top-left of the printable area inside the 12 mm margins, so all
    // coordinates start at 0.
    const QRectF area(0, 0, page.width(), page.height());
    // Device pixels per millimetre, used to turn millimetre sizes into pixels.
    const qreal mm = dpi / 25.4;
    const QFont titleFont = reportFont(16, true), hotelFont = reportFont(12), headFont = reportFont(10, true),
                bodyFont = reportFont(9), smallFont = reportFont(9);
    const QFontMetricsF bodyMetrics(bodyFont, device), headMetrics(headFont, device);
    const qreal pad = 1.5 * mm;
    const qreal rowH = bodyMetrics.height() + 1.6 * mm;
    const qreal headH = headMetrics.height() + 2.4 * mm;
    const qreal footH = QFontMetricsF(smallFont, device).height() + 3 * mm;
    const int n = int(def.columns.size());

    // Column widths: the widest caption or value (sampled when the report is long), fitted
    // to the page width.
    QList<qreal> widths(n, 0);
    // At most about 5000 rows are measured for each column: with 12000 rows, step is 2 and every
    // second row is measured.
    const int step = qMax<qsizetype>(1, data.rows.size() / 5000);
    for (int c = 0; c < n; ++c) {
        widths[c] = headMetrics.horizontalAdvance(def.columns.at(c).caption);
        for (qsizetype r = 0; r < data.rows.size(); r += step)
            widths[c] = qMax(widths[c], bodyMetrics.horizontalAdvance(data.rows.at(r).value(c)));
        widths[c] += 2 * pad;
    }
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    if (total > 0)
        for (qreal& w : widths)
            w *= area.width() / total;
    QList<qreal> xs(n + 1, 0);
    for (int c = 0; c < n; ++c)
        xs[c + 1] = xs[c] + widths[c];

    int pageNo = 1;
    qreal y = 0;
    auto cell = [&](int c, qreal top, qreal h, const QString& text, Qt::Alignment align) {
        const QRectF r(xs[c] + pad, top, widths[c] - 2 * pad, h);
        p.drawText(r, align | Qt::AlignVCenter,
                   QFontMetricsF(p.font(), device).elidedText(text, Qt::ElideRight, r.width()));
    };
    auto columnHeaders = [&] {
        p.setFont(headFont);
        p.setPen(QPen(Qt::black, 0.3 * mm));
        p.drawLine(QPointF(0, y), QPointF(area.width(), y));
        for (int c = 0; c < n; ++c)
            cell(c, y, headH, def.columns.at(c).caption, Qt::AlignHCenter);
        y += headH;
        p.drawLine(QPointF(0, y), QPointF(area.width(), y));
        p.setFont(bodyFont);
    };
    auto footer = [&] {
        p.setFont(smallFont);
        p.drawText(QRectF(0, area.height() - footH, area.width(), footH), Qt::AlignCenter,
                   QStringLiteral("Page ") + QString::number(pageNo));
    };
    auto newPage = [&] {
        footer();
        // The footer goes on the finished page before the device moves to a new one; pageNo then
        // counts the new page.
        device->newPage();
        ++pageNo;
        y = 0;
        // Each new page starts with the column headers again, at the top.
        columnHeaders();
    };
    // Rows must end above this line, so the footer always has its own band.
    const qreal bottom = area.height() - footH;

    // Title band.
    p.setFont(titleFont);
    const qreal titleH = QFontMetricsF(titleFont, device).height() * 1.4;
    // The title band appears only on the first page; later pages start with the column headers.
    p.drawText(QRectF(0, y, area.width(), titleH), Qt::AlignCenter, def.title);
    y += titleH;
    p.setFont(hotelFont);
    const qreal hotelH = QFontMetricsF(hotelFont, device).height() * 1.3;
    p.drawText(QRectF(0, y, area.width(), hotelH), Qt::AlignCenter, header.hotelName);
    y += hotelH;
    p.setFont(bodyFont);
    p.drawText(QRectF(0, y, area.width() / 2, rowH), Qt::AlignLeft | Qt::AlignVCenter,
               Text::tr("制表人：%1").arg(header.maker));
    p.drawText(QRectF(area.width() / 2, y, area.width() / 2, rowH), Qt::AlignRight | Qt::AlignVCenter,
               Text::tr("打印日期：") + DateTimeDisplayText(header.printedAt));
    y += rowH;
    for (const QString& line : def.extraLines) {
        p.drawText(QRectF(0, y, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += rowH;
    }
    y += mm;
    columnHeaders();

    // Detail band.
    p.setPen(QPen(Qt::black, 0));
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        // A page break happens before a row that would reach into the footer band.
        if (y + rowH > bottom)
            newPage();
        const QStringList& row = data.rows.at(r);
        for (int c = 0; c < n; ++c)
            cell(c, y, rowH, row.value(c), data.numeric.at(r).value(c) ? Qt::AlignRight : Qt::AlignLeft);
        y += rowH;
    }

    // Summary band.
    if (y + rowH + mm > bottom)
        newPage();
    p.setPen(QPen(Qt::black, 0.3 * mm));
    p.drawLine(QPointF(0, y), QPointF(area.width(), y));
    y += mm;
    p.setFont(headFont);
    if (def.sumFields.isEmpty()) {
        p.drawText(QRectF(0, y, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter,
                   def.summaryCaption + QString::number(data.rows.size()));
    } else {
        p.drawText(QRectF(0, y, area.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter, def.summaryCaption);
        QStringList unplaced;
        for (int s = 0; s < def.sumFields.size(); ++s) {
            int col = -1;
            for (int c = 0; c < n && col < 0; ++c)
                if (sumIndex(def, def.columns.at(c).field) == s)
                    col = c;
            // Up to 15 significant digits, which avoids the 6-digit default rounding of large
            // totals.
            const QString total = QString::number(data.sums.value(s), 'g', 15);
            // A total goes into its own column's cell only when that column is found after the
            // first one. Otherwise it joins the right-aligned list drawn on the same line.
            if (col > 0)
                cell(col, y, rowH, total, Qt::AlignRight);
            else
                unplaced << total;
        }
        if (!unplaced.isEmpty())
            p.drawText(QRectF(0, y, area.width(), rowH), Qt::AlignRight | Qt::AlignVCenter,
                       unplaced.join(' '));
    }
    footer();
    p.end();
    // The page count includes the last page, whose footer has just been drawn.
    return pageNo;
}
