/*
 * Writes a query's rows either as an xlsx workbook through libxlsxwriter or as an HTML page. Both
 * writers count the rows first, stream them once through QueryRows::forEach, and report progress
 * every ProgressStep rows through the Progress callback. The workbook is built under a temporary
 * name beside the target and renamed into place only on success. The page is written through
 * QSaveFile, so a failure or cancel leaves the old file as it was. After writing, both give the
 * file the rights computed by existingMode and giveExportRights.
 */
#include "forms/Export.h"

#include "common/DisplayText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <xlsxwriter.h>

namespace {
struct Text
{
    // Gives the anonymous Text struct a tr() whose translation context is "Export".
    Q_DECLARE_TR_FUNCTIONS(Export)
};

// Progress is reported once every this many rows, which keeps callback calls rare on large
// exports.
constexpr int ProgressStep = 256;
// Caps a column width in character units so that one long value cannot make a column wider than
// this.
constexpr int MaxWidth = 80;

// The rights of an export file, one rule for workbooks and pages: they are the operator's
// documents, so a new file gets what the owner's umask leaves of 0666, as any program's new
// file does; a file that is replaced keeps its rights. -1: the file does not exist yet.
int existingMode(const QString& path)
{
    struct stat st;
    // A path that is missing, cannot be read, or is not a regular file counts as new (-1); only
    // the permission bits are kept.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return int(st.st_mode & 07777);
}

bool giveExportRights(const QString& path, int keptMode)
{
    mode_t mode = 0;
    if (keptMode >= 0) {
        mode = mode_t(keptMode);
    } else {
        // umask can only be read by setting it, so it is set to 0 and then restored straight away.
        // With a typical mask of 022, a new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// A temporary name beside the target, so the final rename stays on one file system.
QString temporaryName(const QString& path)
{
    // The ".XXXXXX" part is replaced with a unique string. The file is really created and kept
    // (auto-remove off), so the name stays reserved until libxlsxwriter overwrites it.
    QTemporaryFile probe(path + QStringLiteral(".XXXXXX.part"));
    probe.setAutoRemove(false);
    if (!probe.open())
        return {};
    const QString name = probe.fileName();
    probe.close();
    return name;
}

QString folderError(const QString& path)
{
    // Repeats the failed creation only to read why it failed, for example a missing folder or no
    // write permission.
    QTemporaryFile probe(path + QStringLiteral(".XXXXXX.part"));
    probe.open();
    return probe.errorString();
}

lxw_datetime toLxw(const QDateTime& t)
{
    // Milliseconds become a fraction of the second field: 12:30:05.250 gives a seconds value of
    // 5.25.
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second() + t.time().msec() / 1000.0};
}

lxw_format* newFormat(lxw_workbook* wb, int fontSize, bool border)
{
    lxw_format* f = workbook_add_format(wb);
    format_set_font_size(f, fontSize);
    if (border)
        format_set_border(f, LXW_BORDER_THIN);
    return f;
}
} // namespace

int Export::MaxWorkbookRows(bool withTitle)
{
    // Leaves room for the header row and, when there is a title, the title row.
    return LXW_ROW_MAX - (withTitle ? 2 : 1);
}

QString Export::FooterText(const QString& text)
{
    QString s = text;
    // Doubles every '&' so that the text "A&B" reads as literal text rather than a header or
    // footer code.
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString Export::SafeFileName(const QString& title)
{
    QString s = title.trimmed();
    // Replaces any character listed in the string, and any control character below 0x20, with '_'.
    for (QChar& c : s)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    // Only the first character is changed, so the loop runs at most once: "..x" becomes "_.x" and
    // the name no longer starts with a dot.
    while (s.startsWith(QLatin1Char('.')))
        s[0] = QLatin1Char('_');
    return s;
}

bool Export::IsValidWebFileName(const QString& fileName)
{
    const QFileInfo fi(fileName.trimmed());
    // The text before the last '/' is the folder. "/a.htm" has an empty folder and is refused,
    // while "dir/Report.HTM" passes. A ".html" suffix fails because the suffix must be exactly
    // "htm".
    const QString folder = fileName.trimmed().section(QLatin1Char('/'), 0, -2);
    return fileName.contains(QLatin1Char('/')) && !folder.isEmpty() && !fi.completeBaseName().isEmpty() &&
           fi.suffix().compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0;
}

Export::Result Export::WriteWorkbook(const QString& path, const QueryRows& rows,
                                     const WorkbookOptions& options, const Progress& progress, QString* error)
{
    const QList<OutputColumn>& cols = rows.columns();
    const int n = int(cols.size());
    const bool withTitle = !options.title.trimmed().isEmpty();
    const int total = rows.count();
    // With no columns, nothing is written and the caller gets Cancelled rather than an error.
    if (n == 0)
        return Result::Cancelled;
    if (total < 0) {
        *error = MYDATA->LastProviderError();
        return Result::Failed;
    }
    // Checked before any file exists, so TooManyRows leaves nothing behind.
    if (total > MaxWorkbookRows(withTitle))
        return Result::TooManyRows;
    const QString temp = temporaryName(path);
    if (temp.isEmpty()) {
        *error = folderError(path);
        return Result::Failed;
    }

    QByteArray tmpdir = QDir::tempPath().toLocal8Bit();
    // Constant memory mode keeps only the current row in memory, which is why rows must be written
    // strictly in order. Temporary data goes to the system temp folder.
    lxw_workbook_options wopt{LXW_TRUE, tmpdir.data(), LXW_TRUE};
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(temp).constData(), &wopt);
    if (!wb) {
        *error = Text::tr("无法创建工作簿");
        QFile::remove(temp);
        return Result::Failed;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Fewer than 11 columns use 11-point text; wider tables use 10 points so that more fits on a
    // printed page.
    const int fontSize = n < 11 ? 11 : 10;
    lxw_format* titleFmt = newFormat(wb, 16, false);
    format_set_align(titleFmt, LXW_ALIGN_CENTER);
    format_set_align(titleFmt, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* headFmt = newFormat(wb, fontSize, true);
    format_set_align(headFmt, LXW_ALIGN_CENTER);
    lxw_format* textFmt = newFormat(wb, fontSize, true);
    // The "@" number format makes cells text, so values like "007" or "=1+1" are kept exactly as
    // typed.
    format_set_num_format(textFmt, "@");
    lxw_format* numFmt = newFormat(wb, fontSize, true);
    lxw_format* dateTimeFmt = newFormat(wb, fontSize, true);
    format_set_num_format(dateTimeFmt, "yyyy-mm-dd hh:mm:ss");
    lxw_format* dateFmt = newFormat(wb, fontSize, true);
    format_set_num_format(dateFmt, "yyyy-mm-dd");

    lxw_error rc = LXW_NO_ERROR;
    // Keeps only the first libxlsxwriter error; writing continues until the row loop checks rc.
    auto check = [&](lxw_error e) {
        if (rc == LXW_NO_ERROR && e != LXW_NO_ERROR)
            rc = e;
    };
    QList<int> widths(n, 0);
    int row = 0;
    if (withTitle) {
        const QByteArray t = options.title.trimmed().toUtf8();
        // A merged range needs at least two cells, so a single-column sheet writes the title into
        // A1 instead.
        if (n > 1)
            check(worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(n - 1), t.constData(), titleFmt));
        else
            check(worksheet_write_string(ws, 0, 0, t.constData(), titleFmt));
        check(worksheet_set_row(ws, 0, 2 * LXW_DEF_ROW_HEIGHT, nullptr));
        row = 1;
    }
    const int headerRow = row;
    for (int c = 0; c < n; ++c) {
        check(worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(c),
                                     cols.at(c).caption.toUtf8().constData(), headFmt));
        // Width starts at the caption width and grows with the widest value.
        widths[c] = DisplayWidth(cols.at(c).caption);
    }
    ++row;

    Result result = Result::Done;
    int done = 0;
    // The callback is called once with 0 before any row. Returning false cancels, and forEach is
    // then skipped.
    if (progress && !progress(0, total))
        result = Result::Cancelled;
    const bool ok = result == Result::Done && rows.forEach([&](const QSqlRecord& rec) {
        // Stops at the counted total, so the sheet never holds more rows than MaxWorkbookRows
        // allowed.
        if (row - headerRow - 1 >= total) // rows added since counting wait for the next export
            return false;
        for (int c = 0; c < n; ++c) {
            const CellValue v = cols.at(c).value(rec);
            const lxw_row_t r = lxw_row_t(row);
            const lxw_col_t col = lxw_col_t(c);
            switch (v.kind) {
            case CellValue::Empty:
                // Empty cells are still written blank with the text format, so the table's borders
                // stay unbroken.
                check(worksheet_write_blank(ws, r, col, textFmt));
                break;
            case CellValue::Number:
                check(worksheet_write_number(ws, r, col, v.number, numFmt));
                break;
            case CellValue::DateTime: {
                lxw_datetime dt = toLxw(v.dateTime);
                const bool midnight = v.dateTime.time() == QTime(0, 0);
                check(worksheet_write_datetime(ws, r, col, &dt, midnight ? dateFmt : dateTimeFmt));
                break;
            }
            case CellValue::Text:
                check(worksheet_write_string(ws, r, col, v.text.toUtf8().constData(), textFmt));
                break;
            }
            // a date cell shows yyyy-mm-dd hh:mm:ss, or the date alone at midnight
            widths[c] =
                qMax(widths[c], v.kind == CellValue::DateTime ? (v.dateTime.time() == QTime(0, 0) ? 10 : 19)
                                                              : DisplayWidth(v.text));
        }
        ++row;
        ++done;
        // Stops reading at the first libxlsxwriter error; the error message is filled in after the
        // loop.
        if (rc != LXW_NO_ERROR)
            return false;
        if (progress && done % ProgressStep == 0 && !progress(done, total)) {
            result = Result::Cancelled;
            return false;
        }
        return true;
    });
    // forEach returns false only when the query itself fails, since a visitor that stops it still
    // yields true. So this branch means a database error, not a cancel.
    if (result == Result::Done && !ok) {
        *error = MYDATA->LastProviderError();
        result = Result::Failed;
    }
    if (result == Result::Done && rc != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(rc));
        result = Result::Failed;
    }
    for (int c = 0; c < n; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qMin(widths[c], MaxWidth) + 1, nullptr);
    worksheet_repeat_rows(ws, lxw_row_t(headerRow), lxw_row_t(headerRow));
    worksheet_center_horizontally(ws);
    // Tables with more than six columns are printed in landscape.
    if (n > 6)
        worksheet_set_landscape(ws);
    const QString footer = QStringLiteral("&L") + FooterText(Text::tr("制表人：%1").arg(options.maker)) +
                           QStringLiteral("&C&D&R&P/&N");
    worksheet_set_footer(ws, footer.toUtf8().constData());

    // Closing always happens, even after a failure or cancel, because it writes the file and frees
    // the workbook. Its own error only matters when everything before it succeeded.
    const lxw_error closed = workbook_close(wb);
    if (result == Result::Done && closed != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(closed));
        result = Result::Failed;
    }
    if (result == Result::Done) {
        // The target's rights are read before the target is removed, so a replaced file keeps its
        // mode.
        const int kept = existingMode(path);
        giveExportRights(temp, kept); // the temporary file is owner-only until here
        // QFile::rename does not overwrite an existing file, so the old target has to go first.
        QFile::remove(path);
        if (!QFile::rename(temp, path)) {
            *error = Text::tr("无法写入文件 %1").arg(QDir::toNativeSeparators(path));
            result = Result::Failed;
        }
    }
    if (result != Result::Done)
        QFile::remove(temp);
    return result;
}

// ---- web page ----

namespace {
// Identifies pages this program wrote; appending accepts only files that contain this exact line.
const char* const PageMarker = "<meta name=\"generator\" content=\"LockDesk web report\">";

QString escaped(const QString& s)
{
    // Escapes <, >, & and " so that values and captions cannot add markup.
    return s.toHtmlEscaped();
}

// Writes one heading and table; false when cancelled or the query failed (*cancelled
// tells which).
bool writeTable(QIODevice& out, const QString& title, const QueryRows& rows, const Export::Progress& progress,
                bool* cancelled)
{
    const QList<OutputColumn>& cols = rows.columns();
    const int total = rows.count();
    // A failed count returns false without setting *cancelled. The caller starts it as false, so
    // this shows up as Failed.
    if (total < 0)
        return false;
    QString h;
    auto flush = [&] {
        out.write(h.toUtf8());
        h.clear();
    };
    h += QStringLiteral("<h1>%1</h1>\n<table>\n<thead><tr>").arg(escaped(title));
    for (const OutputColumn& c : cols)
        h += QStringLiteral("<th>") + escaped(c.caption) + QStringLiteral("</th>");
    h += QStringLiteral("</tr></thead>\n<tbody>\n");
    int done = 0;
    *cancelled = progress && !progress(0, total);
    if (*cancelled)
        return false;
    const bool ok = rows.forEach([&](const QSqlRecord& rec) {
        h += QStringLiteral("<tr>");
        for (const OutputColumn& c : cols) {
            const CellValue v = c.value(rec);
            // Number cells get class "n", which the page's style sheet right-aligns.
            h += v.kind == CellValue::Number ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>");
            h += escaped(v.text);
            h += QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
        // Writes out the buffer once it passes 64K characters, so a large table is never held
        // whole in memory.
        if (h.size() > 65536)
            flush();
        ++done;
        if (progress && done % ProgressStep == 0 && !progress(done, total)) {
            *cancelled = true;
            return false;
        }
        return true;
    });
    // The table is always closed and written out, even after a cancel. That costs nothing, because
    // the caller then discards the whole QSaveFile.
    h += QStringLiteral("</tbody>\n</table>\n");
    flush();
    return ok && !*cancelled;
}
} // namespace

Export::Result Export::WriteWebPage(const QString& path, bool append, const QString& title,
                                    const QueryRows& rows, const Progress& progress, QString* error)
{
    QString before, after;
    if (append && QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = f.errorString();
            return Result::Failed;
        }
        const QString page = QString::fromUtf8(f.readAll());
        // New tables go before the last "</body>", so the page ends the same way after each
        // append.
        const qsizetype end = page.lastIndexOf(QLatin1String("</body>"));
        if (!page.contains(QLatin1String(PageMarker)) || end < 0) {
            *error = Text::tr("%1 不是本程序发布的网页，不能追加。").arg(QDir::toNativeSeparators(path));
            return Result::Failed;
        }
        // "before" holds the old page up to the end of its body, and "after" holds "</body>" and
        // what follows it.
        before = page.left(end);
        after = page.mid(end);
    } else {
        before =
            QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n") +
            QLatin1String(PageMarker) + QStringLiteral("\n<title>") + escaped(title) +
            QStringLiteral("</title>\n<style>\n"
                           "body{font-family:sans-serif;margin:1em}\n"
                           "h1{font-size:1.4em;text-align:center}\n"
                           "table{border-collapse:collapse;margin:0 auto 2em auto}\n"
                           "th,td{border:1px solid #888;padding:2px 6px;white-space:nowrap}\n"
                           "th{background:#e0e0e0}\n"
                           "td.n{text-align:right}\n"
                           "</style>\n</head>\n<body>\n");
        after = QStringLiteral("</body>\n</html>\n");
    }
    // Read before QSaveFile replaces the file, because after commit the path already carries the
    // new file's rights.
    const int kept = existingMode(path);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return Result::Failed;
    }
    out.write(before.toUtf8());
    bool cancelled = false;
    if (!writeTable(out, title, rows, progress, &cancelled)) {
        // Discards the temporary output so that the existing page stays unchanged.
        out.cancelWriting();
        if (cancelled)
            return Result::Cancelled;
        *error = MYDATA->LastProviderError();
        return Result::Failed;
    }
    out.write(after.toUtf8());
    // commit renames the completed temporary file onto the path; until then the old file is
    // untouched.
    if (!out.commit()) {
        *error = out.errorString();
        return Result::Failed;
    }
    giveExportRights(path, kept);
    return Result::Done;
}
