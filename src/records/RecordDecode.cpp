/*
 * Turns the raw bytes of lock logs into plain values: the 32-byte lock information block, 8-byte
 * opening records and 8-byte card-held records. Every byte read goes through at(), so short input
 * decodes as if padded with zeros instead of failing. Both record kinds take their date and time
 * from decodeRecordTime and copy its validity. The helpers passageLockNo, registerAgreement and
 * correctedCardType take values that were already decoded and combine them with register data.
 */
#include "records/RecordDecode.h"

namespace LockRecords {

namespace {
uint8_t at(const QByteArray& b, int i)
{
    // An index at or past the end reads as 0, which lets a truncated record still decode.
    return i < b.size() ? uint8_t(b.at(i)) : 0;
}
int u16(const QByteArray& b, int i)
{
    // Little-endian: bytes 0x34, 0x12 give 0x1234.
    return at(b, i) | at(b, i + 1) << 8;
}
} // namespace

int bcd(uint8_t b)
{
    const int hi = b >> 4, lo = b & 0x0F;
    // 0x59 gives 59; 0x5A gives 0 because its low digit is not decimal.
    return hi <= 9 && lo <= 9 ? hi * 10 + lo : 0;
}

LockInfo decodeInfoBlock(const QByteArray& block32, const QDateTime& now)
{
    // Pads or truncates to exactly 32 bytes so that infoStr is always 64 hex digits.
    const QByteArray b = block32.left(32).leftJustified(32, '\0');
    LockInfo i;
    i.lockKind = at(b, 7);
    switch (i.lockKind) {
    case RoomLock:
        i.floor = at(b, 9);
        i.department = at(b, 8);
        i.lockId = u16(b, 10);
        break;
    case Passage:
        i.floor = at(b, 9);
        i.byteId = at(b, 10);
        i.bitId = at(b, 11);
        i.doorId = at(b, 12);
        break;
    case Parking:
        i.doorId = at(b, 10);
        break;
    case Lift:
        i.doorId = at(b, 12);
        break;
    default:
        break;
    }
    // Bit 7 of byte 13 is the low-power flag (0 or 128), and the low seven bits are the voltage.
    i.power = at(b, 13) & 0x7F;
    i.lowPowerFlag = at(b, 13) & 0x80;
    i.powerPercent = at(b, 14);
    i.recordCount = u16(b, 16);
    // Byte 25 comes before the dot, so bytes 24=3 and 25=2 give "2.3".
    i.verStr = QStringLiteral("%1.%2").arg(at(b, 25)).arg(at(b, 24));
    i.infoStr = QString::fromLatin1(b.toHex().toUpper());

    // The lock's clock: BCD, weekday with Sunday 0, bit 7 of the seconds marks a clock the
    // lock itself does not trust.
    bool valid = true;
    QDate date(bcd(at(b, 6)) + 2000, bcd(at(b, 5)), bcd(at(b, 3)));
    if (!date.isValid()) {
        date = QDate(2000, 1, 1);
        valid = false;
    }
    // QDate numbers Monday 1 through Sunday 7, and % 7 turns Sunday into 0 to match the lock's
    // weekday byte.
    if (date.dayOfWeek() % 7 != at(b, 4))
        valid = false;
    uint8_t secByte = at(b, 0);
    if (secByte & 0x80) {
        secByte &= 0x7F;
        valid = false;
    }
    int seconds = bcd(secByte);
    // Out-of-range seconds are zeroed without clearing valid, unlike an impossible hour or minute.
    if (seconds > 59)
        seconds = 0;
    QTime time(bcd(at(b, 2)), bcd(at(b, 1)), seconds);
    if (!time.isValid()) {
        time = QTime(0, 0, 0);
        valid = false;
    }
    i.lockTime = QDateTime(date, time);
    const qint64 off = now.secsTo(i.lockTime);
    // A lock clock more than 1800 seconds ahead of or behind the workstation is marked untrusted
    // even when its fields are well formed.
    if (off > 30 * 60 || off < -30 * 60)
        valid = false;
    i.timeValid = valid;
    return i;
}

RecordTime decodeRecordTime(const QByteArray& r)
{
    RecordTime t;
    t.valid = true;
    const int stamp = u16(r, 5);
    // The stamp packs the year offset from 2000 in bits 9 and up, the month in bits 5..8 and the
    // day in bits 0..4.
    QDate date(stamp / 512 + 2000, (stamp / 32) % 16, stamp % 32);
    if (!date.isValid()) {
        date = QDate(2000, 1, 1);
        t.valid = false;
    }
    // Seconds are not recorded. Bit 7 of the minute byte is masked off before BCD decoding.
    QTime time(bcd(at(r, 4)), bcd(at(r, 3) & 0x7F), 0);
    if (!time.isValid()) {
        time = QTime(0, 0, 0);
        t.valid = false;
    }
    t.at = QDateTime(date, time);
    return t;
}

OpeningRecord decodeOpeningRecord(const QByteArray& record8)
{
    OpeningRecord o;
    o.cardType = at(record8, 0) >> 4;
    // Card number is 20 bits: the low nibble of byte 0 and then bytes 1 and 2. For example, bytes
    // 0x12 0x34 0x56 give type 1 and number 0x23456.
    o.cardNo = (at(record8, 0) & 0x0F) << 16 | at(record8, 1) << 8 | at(record8, 2);
    o.flag = at(record8, 7);
    const RecordTime t = decodeRecordTime(record8);
    o.openTime = t.at;
    o.valid = t.valid;
    o.recordStr = QString::fromLatin1(record8.left(8).leftJustified(8, '\0').toHex().toUpper());
    return o;
}

CardHeldRecord decodeCardHeldRecord(const QByteArray& record8)
{
    CardHeldRecord c;
    c.lockKind = at(record8, 0) >> 4;
    c.doorId = at(record8, 0) & 0x0F;
    // lockId reads bytes 1..2 as one little-endian value, while byteId and bitId are the same two
    // bytes read separately. Which one applies depends on lockKind.
    c.lockId = u16(record8, 1);
    c.byteId = at(record8, 1);
    c.bitId = at(record8, 2);
    c.flag = at(record8, 7);
    const RecordTime t = decodeRecordTime(record8);
    c.openTime = t.at;
    c.valid = t.valid;
    c.recordStr = QString::fromLatin1(record8.left(8).leftJustified(8, '\0').toHex().toUpper());
    return c;
}

QString passageLockNo(const QString& code, int doors, int doorId)
{
    // Three doors with doorId 2 give "code-2", while a single-door passage shows only its code.
    return doors > 1 ? code + QLatin1Char('-') + QString::number(doorId) : code;
}

int registerAgreement(const LockInfo& info, const RegisterEntry& entry)
{
    switch (info.lockKind) {
    case RoomLock:
        if (!entry.found)
            return 0;
        // Floor matches but department differs gives 1; both matching gives 3.
        return (info.floor == entry.floor ? 1 : 0) | (info.department == entry.department ? 2 : 0);
    case Passage:
        if (!entry.found)
            return 0;
        // Passages have no department in the register, so bit 1 is always set once the passage is
        // found.
        return (info.floor == entry.floor ? 1 : 0) | 2;
    case Parking:
    case Lift:
        return 3;
    default:
        return 0;
    }
}

int correctedCardType(int recordType, int cardInfoType)
{
    // Mirrors the CASE expression in FillRecordHolders, which applies the same correction in SQL.
    if (recordType == 10 && cardInfoType == 16)
        return 16;
    if (recordType == 8 && (cardInfoType == 17 || cardInfoType == 18))
        return cardInfoType;
    return recordType;
}

} // namespace LockRecords
