#pragma once
#include <QStringList>

class QApplication;

// The start-up sequence, from the screen check to the main window. Returns the exit code.
int RunLockDesk(QApplication& app);

bool CheckScreen();
// Installs the message box and wait window as the logic layer's feedback.
void InstallWindowFeedback();
