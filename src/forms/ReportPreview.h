#pragma once
#include "forms/ReportForm.h"

#include <functional>

class QWidget;

// Printing a query window's report: every row of its query is read, then the report is
// previewed on screen (QPrintPreviewDialog), from where it goes to a printer or a PDF file.
namespace ReportPreview {
// Whether the report can go anywhere: a printer is installed, or PDF output works (it
// always does with Qt). Tests and stations without PDF output inject their own check.
bool printerAvailable();
void setPrinterCheck(std::function<bool()> check); // empty: the default check

// The title band's maker: the operator's full name or user name, as the report asks.
ReportHeader headerFor(const ReportDef& def);

// Reads the rows and opens the preview. False (after the query-failure text) when the
// rows cannot be read.
bool preview(QWidget* parent, const ReportDef& def, const QueryRows& rows);

// Gives the preview the whole available screen itself: without a window manager a request to
// maximise does nothing, and the page would show at a few percent in a small window.
void fillScreen(QWidget* dialog);

// --- test support ---
// With a file name set, preview() prints to that PDF file instead of showing the dialog.
void setTestOutput(const QString& pdfFile);
} // namespace ReportPreview
