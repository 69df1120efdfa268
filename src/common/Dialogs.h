#pragma once
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Modal dialogs that windows open from their buttons. Tests answer them in advance, so no
// test ever blocks on a modal window (file choices go through FileDialog).
namespace Dialogs {
// Runs the dialog modally and returns its result (QDialog::Accepted / Rejected).
int run(QDialog* dialog);

// --- test support ---
// While a handler is set, run() calls it (with the dialog shown, not modal) instead of
// exec(); its return value is the dialog's result.
void setRunHandler(std::function<int(QDialog*)> handler);
} // namespace Dialogs
