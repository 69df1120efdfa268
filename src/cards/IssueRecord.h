#pragma once
#include "encoder/Encoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

// One card of an issuing job: the 848-byte record the card windows fill, the device worker
// completes (card number, key data, bed and erase numbers) and the encoder receives. The
// bytes stay the record (little-endian, fixed offsets); the accessors are a typed view.
class IssueRecord
{
public:
    static constexpr int Size = 848;

    // Offsets of the fields.
    enum Offset : int
    {
        OffCardId = 0,
        OffCardType = 8,
        OffCardNo = 12,
        OffKeyData = 16, // 3 bytes
        OffGroupNo = 20,
        OffCardCode = 24,
        OffBedNo = 26,
        OffFlag = 28,
        OffEraseNo = 32,
        OffUnlockFlag = 34,
        OffNoFlag = 35,
        OffBlockA = 36,  // 256 bytes
        OffBlockB = 292, // 64 bytes
        OffDoorUserNo = 356,
        OffDoorEraseNo = 358,
        OffLiftFlag = 360,
        OffZoneId = 362,
        OffBlockC = 364, // 68 bytes: door bit map 364.., lift-floor bit map 372.., then the fields below
        OffBreakfast = 396,
        OffStartTime = 400,
        OffEndTime = 408,
        OffClockFlag = 416,
        OffClockTime = 424,
        OffLinkCard = 432,
        OffHighBed = 436,
        OffKeyFlagFirst = 440,
        OffKeyFlagNext = 444,
        OffDoorIds = 448,    // 64 x 16-bit
        OffLiftFloors = 576, // 64 x 16-bit
        OffLockIds = 704,    // 8 x 16-bit
        OffLockNo = 736,     // 8 characters
        OffHolder = 744,     // 32 characters, zero-terminated
        OffIdNo = 776,       // 32 characters, zero-terminated
        OffRoomText = 808,   // 32 characters, zero-terminated
        OffParkFlag = 840,
    };
    static constexpr int BlockASize = 256, BlockBSize = 64, BlockCSize = 68;
    static constexpr int DoorSlots = 64, LiftSlots = 64, LockSlots = 8, FloorSlots = 16;

    IssueRecord() : m_bytes(Size, '\0') {}
    explicit IssueRecord(const QByteArray& bytes);

    const QByteArray& bytes() const { return m_bytes; }
    QByteArray& bytes() { return m_bytes; }

    uint32_t cardId() const { return u32(OffCardId); }
    void setCardId(uint32_t v) { put32(OffCardId, v); }
    int cardType() const { return int(u32(OffCardType)); }
    void setCardType(int v) { put32(OffCardType, uint32_t(v)); }
    int cardNo() const { return int(u32(OffCardNo)); }
    void setCardNo(int v) { put32(OffCardNo, uint32_t(v)); }
    QByteArray keyData() const { return m_bytes.mid(OffKeyData, 3); }
    // Bytes 16..18 from the type nibble and the card number.
    void setKeyData(int nibble, uint32_t cardNo);
    int groupNo() const { return int(u32(OffGroupNo)); }
    void setGroupNo(int v) { put32(OffGroupNo, uint32_t(v)); }
    uint16_t cardCode() const { return u16(OffCardCode); }
    void setCardCode(uint16_t v) { put16(OffCardCode, v); }
    int bedNo() const { return u16(OffBedNo); }
    void setBedNo(int v) { put16(OffBedNo, uint16_t(v)); }
    uint32_t flag() const { return u32(OffFlag); }
    void setFlag(uint32_t v) { put32(OffFlag, v); }
    int eraseNo() const { return u16(OffEraseNo); }
    void setEraseNo(int v) { put16(OffEraseNo, uint16_t(v)); }
    int unlockFlag() const { return uint8_t(m_bytes[OffUnlockFlag]); }
    void setUnlockFlag(int v) { m_bytes[OffUnlockFlag] = char(v); }
    int noFlag() const { return uint8_t(m_bytes[OffNoFlag]); }
    void setNoFlag(int v) { m_bytes[OffNoFlag] = char(v); }

    QByteArray blockA() const { return m_bytes.mid(OffBlockA, BlockASize); }
    void setBlockA(const QByteArray& b) { putBlock(OffBlockA, BlockASize, b); }
    QByteArray blockB() const { return m_bytes.mid(OffBlockB, BlockBSize); }
    void setBlockB(const QByteArray& b) { putBlock(OffBlockB, BlockBSize, b); }
    QByteArray blockC() const { return m_bytes.mid(OffBlockC, BlockCSize); }
    void setBlockC(const QByteArray& b) { putBlock(OffBlockC, BlockCSize, b); }
    // Floor and cleaning cards: block B bytes 0..15 are floor ids; guest cards: bytes 0..1 the lock id.
    int floorId(int i) const { return uint8_t(m_bytes[OffBlockB + i]); }
    void setFloorId(int i, int v) { m_bytes[OffBlockB + i] = char(v); }
    void setBlockBLock(int i, uint16_t lockId) { put16(OffBlockB + 2 * i, lockId); }
    void setDoorBit(int byteIndex, uint8_t bits)
    {
        m_bytes[OffBlockC + byteIndex] = char(uint8_t(m_bytes[OffBlockC + byteIndex]) | bits);
    }
    void setLiftBit(int byteIndex, uint8_t bits)
    {
        m_bytes[OffBlockC + 8 + byteIndex] = char(uint8_t(m_bytes[OffBlockC + 8 + byteIndex]) | bits);
    }

    int doorUserNo() const { return u16(OffDoorUserNo); }
    void setDoorUserNo(int v) { put16(OffDoorUserNo, uint16_t(v)); }
    int doorEraseNo() const { return u16(OffDoorEraseNo); }
    void setDoorEraseNo(int v) { put16(OffDoorEraseNo, uint16_t(v)); }
    int liftFlag() const { return u16(OffLiftFlag); }
    void setLiftFlag(int v) { put16(OffLiftFlag, uint16_t(v)); }
    int zoneId() const { return u16(OffZoneId); }
    void setZoneId(int v) { put16(OffZoneId, uint16_t(v)); }
    int breakfast() const { return u16(OffBreakfast); }
    void setBreakfast(int v) { put16(OffBreakfast, uint16_t(v)); }
    QDateTime startTime() const { return dateTime(OffStartTime); }
    void setStartTime(const QDateTime& t) { setDateTime(OffStartTime, t); }
    QDateTime endTime() const { return dateTime(OffEndTime); }
    void setEndTime(const QDateTime& t) { setDateTime(OffEndTime, t); }
    int clockFlag() const { return uint8_t(m_bytes[OffClockFlag]); }
    void setClockFlag(int v) { m_bytes[OffClockFlag] = char(v); }
    QDateTime clockTime() const { return dateTime(OffClockTime); }
    void setClockTime(const QDateTime& t) { setDateTime(OffClockTime, t); }
    int linkCard() const { return int(u32(OffLinkCard)); }
    void setLinkCard(int v) { put32(OffLinkCard, uint32_t(v)); }
    bool highBed() const { return u32(OffHighBed) != 0; }
    void setHighBed(bool v) { put32(OffHighBed, v ? 1 : 0); }
    int keyFlagFirst() const { return int(u32(OffKeyFlagFirst)); }
    void setKeyFlagFirst(int v) { put32(OffKeyFlagFirst, uint32_t(v)); }
    int keyFlagNext() const { return int(u32(OffKeyFlagNext)); }
    void setKeyFlagNext(int v) { put32(OffKeyFlagNext, uint32_t(v)); }

    int doorId(int i) const { return u16(OffDoorIds + 2 * i); }
    void setDoorId(int i, int v) { put16(OffDoorIds + 2 * i, uint16_t(v)); }
    int liftFloor(int i) const { return u16(OffLiftFloors + 2 * i); }
    void setLiftFloor(int i, int v) { put16(OffLiftFloors + 2 * i, uint16_t(v)); }
    int lockId(int i) const { return u16(OffLockIds + 2 * i); }
    void setLockId(int i, int v) { put16(OffLockIds + 2 * i, uint16_t(v)); }

    QString lockNo() const { return text(OffLockNo, 8); }
    void setLockNo(const QString& s) { setText(OffLockNo, 8, s); }
    // Holder and identity number: the record's fields keep what fits (whole characters);
    // the text as typed stays beside them for the register.
    QString holder() const { return m_holder.isNull() ? text(OffHolder, 32) : m_holder; }
    void setHolder(const QString& s)
    {
        m_holder = s;
        setText(OffHolder, 32, s);
    }
    QString idNo() const { return m_idNo.isNull() ? text(OffIdNo, 32) : m_idNo; }
    void setIdNo(const QString& s)
    {
        m_idNo = s;
        setText(OffIdNo, 32, s);
    }
    QString roomText() const { return text(OffRoomText, 32); }
    void setRoomText(const QString& s) { setText(OffRoomText, 32, s); }
    int parkFlag() const { return uint8_t(m_bytes[OffParkFlag]); }
    void setParkFlag(int v) { m_bytes[OffParkFlag] = char(v); }

    // The encoder arguments of the record (IssueKey / ModifyKey): key data, card code,
    // bed byte (the low byte of the bed field), erase number, flag word, the three blocks,
    // door-user and door erase numbers, lift byte (low byte of the lift flag).
    Encoder::IssueArgs issueArgs() const;

private:
    uint16_t u16(int o) const;
    uint32_t u32(int o) const;
    void put16(int o, uint16_t v);
    void put32(int o, uint32_t v);
    void putBlock(int o, int size, const QByteArray& b);
    QDateTime dateTime(int o) const;
    void setDateTime(int o, const QDateTime& t);
    // Texts are stored as UTF-8, cut at a character boundary so they stay zero-terminated.
    QString text(int o, int size) const;
    void setText(int o, int size, const QString& s);

    QByteArray m_bytes;
    QString m_holder, m_idNo; // as typed (null: as the bytes say)
};

Q_DECLARE_METATYPE(IssueRecord)
