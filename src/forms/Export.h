#pragma once
#include "forms/QueryRows.h"

#include <QString>
#include <functional>

// Writers of a query's rows: an .xlsx workbook and a static HTML page. Both write to a
// temporary name and put the file in place only when complete, so a cancelled or failed
// export leaves nothing behind (and an existing page unchanged).
namespace Export {
enum class Result
{
    Done,
    Cancelled,
    Failed,      // *error holds the reason
    TooManyRows, // more rows than a worksheet holds; nothing written
};

// Called before each piece of rows with the rows done and the total; false cancels.
using Progress = std::function<bool(int done, int total)>;

struct WorkbookOptions
{
    QString title; // empty: no title row, the captions go to row 1
    QString maker; // the footer's "制表人：%s"
};

// The workbook: title row (merged, 16 points, double height), header row repeated on
// every printed page, a bordered table, text cells as text (leading zeros and "=..." kept),
// numbers as numbers, date-times as date cells; widths from the widest value or caption
// (a wide character counts 2, at most 80); footers maker / date / page of pages.
Result WriteWorkbook(const QString& path, const QueryRows& rows, const WorkbookOptions& options,
                     const Progress& progress, QString* error);

// The largest number of data rows a worksheet takes under a title and header row.
int MaxWorkbookRows(bool withTitle);

// The page: a valid HTML5 document in UTF-8 with the title as <title> and heading and the
// rows as a table, every value escaped. append adds a heading and table to a page this
// program wrote (any other file is refused and left as it is); a missing file is created.
Result WriteWebPage(const QString& path, bool append, const QString& title, const QueryRows& rows,
                    const Progress& progress, QString* error);

// "&" doubled, as headers and footers of a worksheet need.
QString FooterText(const QString& text);
// A file name from a title: characters that no file name may hold are replaced by "_".
QString SafeFileName(const QString& title);
// Whether a web file name has a folder, a name and the extension ".htm" (any case).
bool IsValidWebFileName(const QString& fileName);
} // namespace Export
