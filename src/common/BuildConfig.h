#pragma once
#include "common/Version.h"

#include <QString>

// Values fixed when the program is built. The database kind is the one exception: it is a
// run-time setting here (see data/Connection.h), default 1 = the embedded database.
namespace Build {
constexpr int EditionCode = 1;                       // 1 contactless MIFARE cards, 2 magnetic cards
constexpr int MifareFlag = EditionCode == 1 ? 1 : 0;
constexpr int LockMode = 2;                          // 0 = factory-test build
constexpr int OemMode = 2;                           // 0 brand, else neutral; 2 reads oem.ini
constexpr int KeyFixed = 0;                          // 1 locks the card-key settings
constexpr int MaxRoomsPerCard = 8;
constexpr int MaxFloorsPerCard = 16;
constexpr int VersionMajor = LOCKDESK_VERSION_MAJOR;
constexpr int VersionMinor = LOCKDESK_VERSION_MINOR;
constexpr int GuestUnlockFlag = 0;                   // UNLOCKFLAG of the guest-card default rights row
constexpr int SchemaVersion = 115;

inline QString ProgramVersion() { return QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor); }

// "M"/"T", "H", "S"/"A", "-NC": the product code shown in the about box.
inline QString ProductCode(int databaseKind)
{
    QString s = EditionCode == 1 ? QStringLiteral("M") : QStringLiteral("T");
    s += QLatin1Char('H');
    s += databaseKind == 2 ? QLatin1Char('S') : QLatin1Char('A');
    if (MifareFlag == 1)
        s += QStringLiteral("-NC");
    return s;
}
} // namespace Build
