/*
 * Reads all rows of a query, builds the title band's header, and either paints the report straight
 * into a PDF file or opens a maximised print preview that paints it on request. Two file-wide
 * hooks hold shared state: g_check replaces the printer test and g_testOutput redirects preview()
 * to a file. preview() reads the rows under a wait cursor before any printer exists, so a failed
 * query only shows its error text and returns false.
 */
#include "forms/ReportPreview.h"

#include "common/Clock.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Session.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

namespace {
// Empty until setPrinterCheck installs a function; printerAvailable then answers true.
std::function<bool()> g_check;
QString g_testOutput;
} // namespace

bool ReportPreview::printerAvailable()
{
    if (g_check)
        return g_check();
    // Qt writes PDF without a printer, so the preview always has somewhere to go.
    return true;
}

void ReportPreview::setPrinterCheck(std::function<bool()> check)
{
    g_check = std::move(check);
}
void ReportPreview::setTestOutput(const QString& pdfFile)
{
    g_testOutput = pdfFile;
}

ReportHeader ReportPreview::headerFor(const ReportDef& def)
{
    return {HotelName, def.fullName ? CurrentFullName : CurrentUserName, Clock::now()};
}

void ReportPreview::fillScreen(QWidget* dialog)
{
    // The parent's screen comes first, so a preview opened from a window on a second monitor fills
    // that monitor.
    QScreen* screen =
        dialog->parentWidget() ? dialog->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog->setGeometry(screen->availableGeometry());
    dialog->showMaximized(); // a window manager keeps it maximised from here
}

bool ReportPreview::preview(QWidget* parent, const ReportDef& def, const QueryRows& rows)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ReportData data = ReportData::read(def, rows);
    QApplication::restoreOverrideCursor();
    if (!data.ok) {
        MsgBox::error(QueryErrorText(), parent);
        return false;
    }
    const ReportHeader header = headerFor(def);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(def.title);
    printer.setPageOrientation(def.orientation);
    if (!g_testOutput.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_testOutput);
        // In the PDF path the result is whether at least one page was painted.
        return PaintReport(&printer, def, data, header) > 0;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(def.title);
    // The lambda holds def, data and header by reference, which is valid because dialog.exec()
    // returns before they go out of scope; the dialog may ask for the pages again, for example
    // after a page setup change.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* p) { PaintReport(p, def, data, header); });
    fillScreen(&dialog);
    dialog.exec();
    // True whether the operator printed or only closed the preview.
    return true;
}
