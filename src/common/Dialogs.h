#pragma once
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Modal dialogs and file choices that windows open from their buttons. Tests answer them
// in advance, so no test ever blocks on a modal window.
namespace Dialogs {
// Runs the dialog modally and returns its result (QDialog::Accepted / Rejected).
int run(QDialog* dialog);
// A file to open or to write; empty when the operator cancelled.
QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString saveFile(QWidget* parent, const QString& caption, const QString& file, const QString& filter);

// --- test support ---
// While a handler is set, run() calls it (with the dialog shown, not modal) instead of
// exec(); its return value is the dialog's result.
void setRunHandler(std::function<int(QDialog*)> handler);
// The next file dialogs answer these names in turn (an empty name cancels); when none is
// queued in test mode, they cancel.
void setNextFile(const QString& file);
void setTestMode(bool on);
} // namespace Dialogs
