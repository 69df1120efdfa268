#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Every file dialog of the program goes through here. Tests queue the chosen file names in
// advance (an empty name is a cancel), so no test ever blocks on a modal dialog.
namespace FileDialog {
QString saveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QString openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

// --- test support ---
// In test mode nothing is shown: each dialog takes the next queued name (empty when the
// queue is empty) and records its caption.
void setTestMode(bool on);
bool testMode();
void setNextAnswer(const QString& fileName);
QStringList shownCaptions();
QStringList shownStarts(); // where each dialog would have opened
} // namespace FileDialog
