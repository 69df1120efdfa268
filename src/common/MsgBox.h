#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Every message box of the program goes through here: it beeps first, carries the
// caption "提示信息" and one of four icons. Tests queue answers in advance and read
// back what was shown, so no test ever blocks on a modal box.
namespace MsgBox {
enum Icon
{
    Information,
    Warning,
    Question,
    Error
};

QMessageBox::StandardButton show(const QString& text, Icon icon,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QWidget* parent = nullptr,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The same box with a caption of its own (a window's close question carries the window's title).
QMessageBox::StandardButton showTitled(const QString& title, const QString& text, Icon icon,
                                       QMessageBox::StandardButtons buttons, QWidget* parent = nullptr);

void info(const QString& text, QWidget* parent = nullptr);
void warn(const QString& text, QWidget* parent = nullptr);
void error(const QString& text, QWidget* parent = nullptr);
bool ask(const QString& text, QWidget* parent = nullptr);   // Yes / No
bool retry(const QString& text, QWidget* parent = nullptr); // Retry / Cancel

QString caption(); // "提示信息"

// --- test support ---
// In test mode nothing is shown: each box takes the next queued answer, or its default
// (Ok, No, Cancel) when the queue is empty, and its text is recorded.
void setTestMode(bool on);
bool testMode();
void setNextAnswer(QMessageBox::StandardButton answer);
QStringList shownTexts();
QString lastText();
QString lastCaption();
void clearShown();
} // namespace MsgBox
