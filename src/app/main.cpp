#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LockDesk"));
    QApplication::setOrganizationName(QStringLiteral("LockDesk"));
    return RunLockDesk(app);
}
