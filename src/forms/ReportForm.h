#pragma once
#include "forms/QueryRows.h"

#include <QDateTime>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// A printed report of a query window: a title band (title, hotel name, "制表人：%s" and the
// print date, then any extra lines), the column headers on every page, one detail row per
// query row, "Page n" at the foot of every page and a summary band (the record count, or
// totals under their columns). Texts are already translated.
struct ReportColumn
{
    QString field; // a grid column's field (its text) or a stored field of the query
    QString caption;
};

struct ReportDef
{
    QString title;
    QStringList extraLines; // under the title band's maker line
    QList<ReportColumn> columns;
    QString summaryCaption; // "记录统计：" (count) or "早餐统计：" (totals)
    QStringList sumFields;  // fields totalled under their columns; empty: the row count
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool fullName = false; // maker: the operator's full name, else the user name

    bool isValid() const { return !columns.isEmpty(); }
};

// What the title band shows besides the definition.
struct ReportHeader
{
    QString hotelName;
    QString maker; // "制表人：" is put in front
    QDateTime printedAt;
};

// The rows of a report, read once: the display text per column, and the totals.
struct ReportData
{
    QList<QStringList> rows;
    QList<QList<bool>> numeric; // right-aligned cells
    QList<double> sums;         // per ReportDef::sumFields
    bool ok = true;             // false: the query failed (MYDATA->LastProviderError())

    static ReportData read(const ReportDef& def, const QueryRows& rows);
};

// Paints the report onto a paged device (printer or PDF writer), setting its page size
// (A4), orientation and margins. Returns the number of pages painted (0 on failure).
int PaintReport(QPagedPaintDevice* device, const ReportDef& def, const ReportData& data,
                const ReportHeader& header);
