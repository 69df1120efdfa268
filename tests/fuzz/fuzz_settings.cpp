// The settings files a technician edits in the home folder: LockDesk.ini, SQL.ini,
// user.ini, oem.ini, read the way the program reads them.
//
// Input: a selector byte naming the file (0..3), then its content.
#include "FuzzSetup.h"
#include "common/HomeFolder.h"
#include "data/LocalSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
const char* const kFiles[] = {"LockDesk.ini", "SQL.ini", "user.ini", "oem.ini"};
const char* const kKeys[] = {"Logo/BackGround",   "Logo/Image",  "About/Title",
                             "About/ProductName", "About/Logo",  "About/FontSize",
                             "About/WebSite",     "About/EMail", "About/Tel"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::app();
    static QTemporaryDir* home = [] {
        auto* d = new QTemporaryDir;
        HomeFolder::set(d->path());
        return d;
    }();
    if (size < 1)
        return 0;
    const QString name = QString::fromLatin1(kFiles[data[0] % 4]);
    {
        QFile f(home->filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("fuzz_settings: cannot write %s", qPrintable(name));
        f.write(Fuzz::bytes(data + 1, size - 1));
    }
    QString bad;
    LocalSettings::FilesReadable(&bad);
    LocalSettings::DatabaseKind();
    LocalSettings::Server();
    LocalSettings::DatabasePassword();
    LocalSettings::InitialAdminPassword();
    LocalSettings::BroadcastAddress();
    LocalSettings::EncoderKind();
    LocalSettings::EncoderReader();
    QSettings ini(home->filePath(name), QSettings::IniFormat);
    for (const char* key : kKeys)
        ini.value(QString::fromLatin1(key)).toString().trimmed();
    QFile::remove(home->filePath(name));
    return 0;
}
