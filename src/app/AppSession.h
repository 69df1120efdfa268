#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The logged-in operator as the main window sees it. The login step fills it after a
// successful login; the main window reads it for rights, captions and the auto-erase.
struct AppSession
{
    QString userName;
    QString fullName;
    int role = 0;
    int userFlag = 0;
    // Closes the session's login record (log-off and exit). May be empty.
    std::function<void()> endLoginRecord;
};
AppSession& CurrentSession();

// Operator flag bit: the operator cannot change the password.
constexpr int UserFlagCannotChangePassword = 0x40;

// The program's command-line arguments as given (before Qt took its own options out), so
// that log-off starts the program again on the same home folder, database and display.
void SetStartArguments(const QStringList& arguments);
QStringList StartArguments();
