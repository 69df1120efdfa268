/*
 * Reads and writes the workstation's settings in two INI files of the home folder, one for the
 * connection and one for the program. Every reader goes through read(), which returns the fallback
 * when the file is absent; writers open QSettings directly, sync and report its status. A kind set
 * through SetDatabaseKind overrides the file for the rest of the run.
 */
#include "data/LocalSettings.h"
#include "common/OwnerFiles.h"

#include "common/HomeFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
// Nonzero overrides the kind read from the file; 0 means no override.
int g_kindOverride = 0;

QString sqlIni()
{
    return HomeFolder::file(QStringLiteral("SQL.ini"));
}
QString programIni()
{
    return HomeFolder::file(QStringLiteral("LockDesk.ini"));
}

// The key has the form "Group/Name"; a present file that lacks the key also yields the fallback.
QVariant read(const QString& file, const QString& key, const QVariant& fallback)
{
    if (!QFileInfo::exists(file))
        return fallback;
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(key, fallback);
}
} // namespace

int LocalSettings::DatabaseKind()
{
    if (g_kindOverride)
        return g_kindOverride;
    const int kind = read(programIni(), QStringLiteral("Database/Kind"), 1).toInt();
    // Anything but 2, including text that converts to 0, counts as the embedded database (1).
    return kind == 2 ? 2 : 1;
}

void LocalSettings::SetDatabaseKind(int kind)
{
    g_kindOverride = kind;
}

QString LocalSettings::Server()
{
    return read(sqlIni(), QStringLiteral("MSSQL/Server"), QString()).toString().trimmed();
}

bool LocalSettings::WriteServer(const QString& server)
{
    {
        QSettings ini(sqlIni(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("MSSQL/Server"), server.trimmed());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    RestrictToOwner(sqlIni());
    return true;
}

QString LocalSettings::DatabaseUser()
{
    return QStringLiteral("LockUser");
}

QString LocalSettings::DatabasePassword()
{
    return read(sqlIni(), QStringLiteral("MSSQL/Password"), QStringLiteral("9273")).toString();
}

QString LocalSettings::InitialAdminPassword()
{
    return read(programIni(), QStringLiteral("Login/InitialAdminPassword"), QStringLiteral("856")).toString();
}

QString LocalSettings::BroadcastAddress()
{
    return read(programIni(), QStringLiteral("Network/BroadcastAddress"), QStringLiteral("255.255.255.255"))
        .toString()
        .trimmed();
}

QString LocalSettings::EncoderKind()
{
    const QString kind =
        read(programIni(), QStringLiteral("Encoder/Kind"), QString()).toString().trimmed().toLower();
    // Any value but pcsc, in any case, gives virtual; for example " PCSC " becomes pcsc.
    return kind == QLatin1String("pcsc") ? kind : QStringLiteral("virtual");
}

QString LocalSettings::EncoderReader()
{
    return read(programIni(), QStringLiteral("Encoder/Reader"), QString()).toString().trimmed();
}

bool LocalSettings::WriteEncoder(const QString& kind, const QString& reader)
{
    QSettings ini(programIni(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Encoder/Kind"), kind);
    ini.setValue(QStringLiteral("Encoder/Reader"), reader.trimmed());
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QByteArray LocalSettings::WindowLayout(const QString& key)
{
    return read(programIni(), QStringLiteral("Layout/") + key, QByteArray()).toByteArray();
}

bool LocalSettings::WriteWindowLayout(const QString& key, const QByteArray& state)
{
    QSettings ini(programIni(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Layout/") + key, state);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool LocalSettings::FilesReadable(QString* badFile)
{
    // Files that don't exist are skipped, so a fresh installation passes.
    for (const QString& f : {sqlIni(), programIni()}) {
        if (!QFileInfo::exists(f))
            continue;
        QFile file(f);
        bool ok = file.open(QIODevice::ReadOnly);
        if (ok) {
            // INI files are text: a NUL byte means the file was damaged.
            ok = !file.readAll().contains('\0');
        }
        if (ok) {
            QSettings ini(f, QSettings::IniFormat);
            // Reading all keys makes QSettings parse the file, so a format error shows in
            // status().
            ini.allKeys();
            ok = ini.status() == QSettings::NoError;
        }
        if (!ok) {
            // The first bad file stops the check; only its name goes out, for the message.
            if (badFile)
                *badFile = QFileInfo(f).fileName();
            return false;
        }
    }
    return true;
}

void LocalSettings::RestrictToOwner(const QString& file)
{
    OwnerFiles::restrictToOwner(file);
}
