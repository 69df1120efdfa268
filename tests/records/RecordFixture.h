/*
 * Builds raw lock-log bytes and inserts register rows for the record tests. Dates and times go in
 * as BCD bytes; opening() and held() give 8-byte records and infoBlock() a 32-byte header. The add
 * helpers write Room, CommonDoor and CardInfo rows through MYDATA, and failInsertsWhen() installs
 * a trigger for whichever back end is in use.
 */
#pragma once
#include "TestDb.h"
#include "data/Database.h"

#include <QByteArray>
#include <QDateTime>

// Lock-log bytes and register rows for the record tests.
namespace RecordFixture {
// Packs a value from 0 to 99 as two decimal digits with the tens in the high nibble, so 45 becomes
// 0x45.
inline uint8_t bcdByte(int v)
{
    return uint8_t((v / 10) << 4 | (v % 10));
}

// The information block of a lock whose clock shows t.
inline QByteArray infoBlock(int kind, const QDateTime& t, int floor = 0, int department = 0, int lockId = 0,
                            int byteId = 0, int bitId = 0, int door = 0, int count = 0)
{
    QByteArray b(32, '\0');
    b[0] = char(bcdByte(t.time().second()));
    b[1] = char(bcdByte(t.time().minute()));
    b[2] = char(bcdByte(t.time().hour()));
    b[3] = char(bcdByte(t.date().day()));
    // Qt numbers Sunday 7, so the modulo stores it as 0 and Monday to Saturday as 1 to 6.
    b[4] = char(t.date().dayOfWeek() % 7);
    b[5] = char(bcdByte(t.date().month()));
    // Two-digit year: 2026 is written as 0x26.
    b[6] = char(bcdByte(t.date().year() - 2000));
    b[7] = char(kind);
    b[8] = char(department);
    b[9] = char(floor);
    // Kind 0 carries a 16-bit lock number, low byte first, in bytes 10 and 11; any other kind
    // carries byte, bit and door numbers in bytes 10 to 12.
    if (kind == 0) {
        b[10] = char(lockId & 0xFF);
        b[11] = char(lockId >> 8);
    } else {
        b[10] = char(byteId);
        b[11] = char(bitId);
        b[12] = char(door);
    }
    // Bytes 13 to 15 hold the same values in every block built here.
    b[13] = char(60);
    b[14] = char(90);
    b[15] = char(0xA5);
    // The count is stored low byte first in bytes 16 and 17.
    b[16] = char(count & 0xFF);
    b[17] = char(count >> 8);
    return b;
}

// Packs a date into 16 bits as year since 2000 × 512 + month × 32 + day; year 26, month 4, day 1
// gives 13312 + 128 + 1 = 13441.
inline int stamp(const QDate& d)
{
    return (d.year() - 2000) * 512 + d.month() * 32 + d.day();
}

// An opening record of a card (nibble, number) or of an event (nibble 0).
inline QByteArray opening(int nibble, int cardNo, const QDateTime& t, int flag = 0)
{
    QByteArray r(8, '\0');
    // The card number keeps 20 bits: bits 16 to 19 share byte 0 with the nibble, and the rest
    // follow high byte first.
    r[0] = char(nibble << 4 | ((cardNo >> 16) & 0x0F));
    r[1] = char((cardNo >> 8) & 0xFF);
    r[2] = char(cardNo & 0xFF);
    r[3] = char(bcdByte(t.time().minute()));
    r[4] = char(bcdByte(t.time().hour()));
    // The date stamp goes low byte first, unlike the card number.
    r[5] = char(stamp(t.date()) & 0xFF);
    r[6] = char(stamp(t.date()) >> 8);
    r[7] = char(flag);
    return r;
}

// A card-held record of a room lock (kind 0) or passage door (kind 1).
inline QByteArray held(int kind, int lockId, int door, const QDateTime& t, int flag = 0)
{
    // Reuses the opening layout for time, date and flag, then overwrites the first three bytes.
    QByteArray r = opening(0, 0, t, flag);
    // Kind takes the high nibble and the door the low one; the lock number follows low byte first.
    r[0] = char(kind << 4 | (door & 0x0F));
    r[1] = char(lockId & 0xFF);
    r[2] = char(lockId >> 8);
    return r;
}

inline bool addRoom(int lockId, const QString& lockNo, int floor, int department)
{
    return MYDATA->ExecSql(
        QStringLiteral("INSERT INTO Room (LOCKID,LOCKNO,PARENT,FLOOR,DEPARTMENT) VALUES (?,?,0,?,?)"),
        {lockId, lockNo, floor, department});
}
inline bool addPassage(int doorId, const QString& code, int floor, int doors, int byteId, int bitId)
{
    // The code is written as the name too.
    return MYDATA->ExecSql(
        QStringLiteral(
            "INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID,DOORS,BYTEID,BITID) VALUES (?,?,?,?,?,?,?)"),
        {doorId, code, code, floor, doors, byteId, bitId});
}
inline bool addCard(int cardNo, int type, const QString& holder, int status = 1)
{
    // Only number, type, holder and status vary; the ID number is built from the card number, and
    // issuer and issue time are fixed.
    return MYDATA->ExecSql(
        QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,HOLDER,IDNO,ISSUER,ISSUETIME,STATUS) "
                       "VALUES (?,?,?,?,?,?,?)"),
        {cardNo, type, holder, QStringLiteral("ID-%1").arg(cardNo), QStringLiteral("发卡员"),
         QDateTime(QDate(2026, 4, 1), QTime(8, 0)), status});
}

// Makes the next insert into the table fail where `when` holds (a trigger on either back end).
inline bool failInsertsWhen(const QString& table, const QString& when)
{
    // The PostgreSQL path needs a function and then a trigger; && stops at the first failed
    // statement and returns false, so no trigger is created without its function.
    if (MYDATA->IsPostgres())
        return MYDATA->ExecSql(
                   QStringLiteral("CREATE FUNCTION ld_fail() RETURNS trigger AS $$ BEGIN "
                                  "RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql")) &&
               MYDATA->ExecSql(
                   QStringLiteral("CREATE TRIGGER ld_fail BEFORE INSERT ON %1 FOR EACH ROW WHEN (%2) "
                                  "EXECUTE FUNCTION ld_fail()")
                       .arg(table, when));
    // Each insert where the condition holds is aborted with the text 'injected failure'; the
    // condition is pasted into the SQL as written.
    return MYDATA->ExecSql(QStringLiteral("CREATE TRIGGER ld_fail BEFORE INSERT ON %1 WHEN %2 "
                                          "BEGIN SELECT RAISE(ABORT,'injected failure'); END")
                               .arg(table, when));
}
} // namespace RecordFixture
