#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// How logic units that must tell the operator something (start-up, upgrades, default rows)
// reach the screen without depending on widgets. The window layer installs the message
// box and wait window; without it the texts are only recorded (tests read them).
namespace Feedback {
struct Handler
{
    std::function<void(const QString&)> error;     // beep + error box
    std::function<void(const QString&)> info;      // beep + information box
    std::function<void(const QString&)> showWait;  // wait window with text
    std::function<void()> hideWait;
};
void install(const Handler& handler);
void error(const QString& text);
void info(const QString& text);
void showWait(const QString& text);
void hideWait();
QStringList recorded(); // texts of error/info calls, recorded always
void clearRecorded();
} // namespace Feedback
