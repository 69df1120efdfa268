#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// The lock logs as they arrive from data cards, staff-type cards and the handheld
// programmer, decoded into the columns they are stored in. No SQL here: the storing step,
// the record windows and lockcard share these rules.
namespace LockRecords {

// Lock kinds of the information block (byte 7) and of a card-held record (high nibble).
enum LockKind : int
{
    RoomLock = 0,
    Passage = 1,
    Parking = 2,
    Lift = 3
};

// Two decimal digits in one byte; a byte whose digits are not both 0..9 counts as 0.
int bcd(uint8_t b);

// The 32-byte lock information block.
struct LockInfo
{
    int lockKind = 0;
    int floor = 0;      // room lock and passage: byte 9
    int department = 0; // room lock: byte 8
    int lockId = 0;     // room lock: bytes 10..11
    int byteId = 0;     // passage: byte 10
    int bitId = 0;      // passage: byte 11
    int doorId = 0;     // passage and lift: byte 12; parking barrier: byte 10 (1 entrance, 2 exit)
    int power = 0;      // tenths of a volt
    int powerPercent = 0;
    int lowPowerFlag = 0; // 0 or 128
    QDateTime lockTime;
    bool timeValid = false;
    int recordCount = 0;
    QString verStr;  // "high.low"
    QString infoStr; // 64 upper-case hex digits
};
// `now` is the workstation's clock: a lock clock more than 30 minutes away is not trusted.
LockInfo decodeInfoBlock(const QByteArray& block32, const QDateTime& now);

// The date and time of a record (minutes, hours, date stamp at bytes 3..6): an impossible
// date becomes 2000-01-01, an impossible time 00:00; either makes the record invalid.
struct RecordTime
{
    QDateTime at;
    bool valid = false;
};
RecordTime decodeRecordTime(const QByteArray& record8);

// An 8-byte opening record (data card or handheld programmer).
struct OpeningRecord
{
    int cardType = 0; // the type nibble: 0 an event of the lock itself
    int cardNo = 0;
    int flag = 0;
    QDateTime openTime;
    bool valid = false;
    QString recordStr; // 16 upper-case hex digits
};
OpeningRecord decodeOpeningRecord(const QByteArray& record8);

// An 8-byte card-held record (a staff-type card's log).
struct CardHeldRecord
{
    int lockKind = 0;
    int doorId = 0; // door within a passage
    int lockId = 0; // room lock
    int byteId = 0; // passage
    int bitId = 0;
    int flag = 0;
    QDateTime openTime;
    bool valid = false;
    QString recordStr;
};
CardHeldRecord decodeCardHeldRecord(const QByteArray& record8);

// The lock number shown for a passage: its code, with "-" and the door when it has several doors.
QString passageLockNo(const QString& code, int doors, int doorId);

// Agreement between the information block and the register: bit 0 floor, bit 1 department.
// A room lock compares both with its Room row, a passage its floor with the CommonDoor row
// (bit 1 always); lifts and parking barriers give 3; a lock not in the register 0.
struct RegisterEntry
{
    bool found = false;
    int floor = 0;
    int department = 0;
};
int registerAgreement(const LockInfo& info, const RegisterEntry& entry);

// The stored card type of an opening record once the card's row is known: the nibble 10 is
// also a reference card (16), the nibble 8 a lift (17) or department card (18).
int correctedCardType(int recordType, int cardInfoType);

} // namespace LockRecords
