/*
 * Resolves the program folder from the command line, the environment or the standard data
 * location, caches it on first use, and creates or tightens it with owner-only rights through
 * OwnerFiles.
 */
#include "common/HomeFolder.h"
#include "common/OwnerFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_home;
}

QString HomeFolder::resolve(const QStringList& arguments)
{
    // Index 0 is the program itself; --home DIR and --home=DIR are both taken and the first match
    // wins, while a trailing --home without a value is ignored.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            return QDir(arguments.at(i + 1)).absolutePath();
        if (a.startsWith(QLatin1String("--home=")))
            return QDir(a.mid(7)).absolutePath();
    }
    const QString env = qEnvironmentVariable("LOCKDESK_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1String("/.local/share");
    return QDir(base + QLatin1String("/LockDesk")).absolutePath();
}

void HomeFolder::set(const QString& path)
{
    g_home = QDir(path).absolutePath();
}

QString HomeFolder::path()
{
    // Resolved lazily without arguments, so unless set() ran first only the environment or the
    // standard location can apply.
    if (g_home.isEmpty())
        g_home = resolve({});
    return g_home;
}

QString HomeFolder::file(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

bool HomeFolder::ensureExists(QString* error)
{
    QDir d(path());
    // An existing folder is tightened, but the result does not depend on how that went.
    if (d.exists()) {
        tighten();
        return true;
    }
    // A missing folder is created owner-only; on failure error receives the path.
    if (!OwnerFiles::ensureFolder(path())) {
        if (error)
            *error = path();
        return false;
    }
    return true;
}

void HomeFolder::tighten()
{
    const QString home = path();
    // A true result from restrictToOwner is read as "rights were taken away"; otherwise only the
    // listed folders and files are checked one by one.
    if (OwnerFiles::restrictToOwner(home)) {
        OwnerFiles::restrictTree(home); // it was open to others: everything in it
        return;
    }
    for (const char* folder : {"cards", "locks", "backup", "Web", "Excel"})
        if (OwnerFiles::restrictToOwner(file(QLatin1String(folder))))
            OwnerFiles::restrictTree(file(QLatin1String(folder)));
    for (const char* name : {"LockData.db", "LockData.db-wal", "LockData.db-shm", "SQL.ini", "reader"})
        OwnerFiles::restrictToOwner(file(QLatin1String(name)));
}
