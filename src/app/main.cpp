#include "app/AppSession.h"
#include "app/Startup.h"
#include "common/DeskStyle.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    // Kept before Qt removes its own options: log-off restarts with all of them.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    SetStartArguments(arguments);
    if (VersionRequested(arguments) && !HelpRequested(arguments))
        return PrintVersion();
    if (HelpRequested(arguments)) {
        // Needs no display.
        QCoreApplication core(argc, argv);
        return PrintHelp();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LockDesk"));
    QApplication::setOrganizationName(QStringLiteral("LockDesk"));
    // The menu entry and icon of an installed copy (the package's lockdesk.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("lockdesk"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("lockdesk")));
    ApplyDeskStyle(app);
    return RunLockDesk(app);
}
