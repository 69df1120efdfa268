#pragma once
#include <QSize>
#include <QStringList>

class QApplication;

// The start-up sequence, from the screen check to the main window. Returns the exit code.
int RunLockDesk(QApplication& app);

// At least 1024 x 768 physical pixels, whatever the scaling.
bool CheckScreen();
bool ScreenLargeEnough(const QSize& size, qreal devicePixelRatio);
// Installs the message box and wait window as the logic layer's feedback.
void InstallWindowFeedback();

// Whether the command line asks for the options (--help or -h), and the text that lists them.
bool HelpRequested(const QStringList& args);
QString HelpText();
// Prints the options on standard output in the language of the system; returns the exit code.
int PrintHelp();
// --version: "lockdesk <version>" on standard output; needs no display either.
bool VersionRequested(const QStringList& args);
int PrintVersion();
