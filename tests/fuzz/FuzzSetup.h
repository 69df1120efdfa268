#pragma once
// What the fuzz targets share: a Qt application object for the code that needs one, the
// installation the card targets read with, and a card image made of the input.
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "encoder/CardLayout.h"
#include "encoder/LockModel.h"
#include "encoder/MifareCard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace Fuzz {
inline void app()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    (void)instance;
}

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// The installation of the seeds: hotel 7 of group 3, sections 9, 11, 12, an installation key
// of its own; its previous key was the factory key, so the seeds of the first card layout
// (*-v1.mfd, written under that key) still read.
inline CardConfig config()
{
    CardConfig c;
    c.hotelId = 7;
    c.groupId = 3;
    c.key = QByteArray::fromHex("A1B2C3D4E5F6");
    c.previousKey = MifareCard::factoryKey();
    return c;
}

// Card codes of the seeds' installation per card type.
inline QHash<int, uint16_t> cardCodes()
{
    QHash<int, uint16_t> codes;
    for (int type = 1; type <= 18; ++type)
        codes.insert(type, uint16_t(0x1200 + type));
    return codes;
}

// Guest room 101 on floor 1, department 2.
inline LockConfig roomLock()
{
    LockConfig l;
    l.lockId = 101;
    l.floorId = 1;
    l.departmentId = 2;
    l.name = QStringLiteral("0101");
    l.card = config();
    l.cardCodes = cardCodes();
    return l;
}

// The input laid over a blank card: a short input changes the first blocks only.
inline MifareCard card(const uint8_t* data, size_t size)
{
    QByteArray image = MifareCard::blank(0x1A2B3C4D).image();
    image.replace(0, int(qMin<size_t>(size, MifareCard::Size)),
                  bytes(data, qMin<size_t>(size, MifareCard::Size)));
    return MifareCard::fromImage(image);
}

// A database of its own (SQLite in a temporary folder) with the default rows, a guest card
// 0x90001 and a staff card 0x40002 that records can name. Build it in LLVMFuzzerInitialize:
// hashing the default operators' passwords takes longer than an input may. Targets that
// store roll each input back, so every input starts from the same database.
inline TMYDATA* database()
{
    static QTemporaryDir* dir = new QTemporaryDir;
    static TMYDATA* db = [] {
        auto* d = new TMYDATA;
        MYDATA = d;
        if (!d->OpenSqlite(dir->filePath(QStringLiteral("LockData.db")), false) || !Schema::CreateAll(d) ||
            !EnsureDefaultRows())
            qFatal("fuzz: cannot build the database");
        d->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER) VALUES (?,?,?,?)"),
                   {0x90001, 9, 1, QStringLiteral("Guest")});
        d->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER) VALUES (?,?,?,?)"),
                   {0x40002, 4, 1, QStringLiteral("Staff")});
        return d;
    }();
    return db;
}

inline QDateTime now()
{
    return QDateTime(QDate(2026, 6, 1), QTime(12, 0));
}
} // namespace Fuzz
