#pragma once
#include "handheld/PdaProtocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The programmer's memory: one megabyte, laid out as docs/handheld.md describes. The
// virtual programmer answers its commands here; tools and tests read what it holds through
// the same record parsers the program uses.
class HandheldMemory
{
public:
    static constexpr uint32_t Size = 0x100000;
    static constexpr uint32_t HeaderAt = 0x0;
    static constexpr uint32_t FunctionAt = 0x40;
    static constexpr uint32_t FloorsAt = 0x100;
    static constexpr uint32_t PassagesAt = 0x10000;
    static constexpr uint32_t LiftsAt = 0x20000;
    static constexpr int MaxLongRecords = 255; // per kind: floors, passages, lifts
    static constexpr uint32_t RoomsAt = 0x30000;
    static constexpr int MaxRooms = 4096;
    static constexpr uint32_t SummariesAt = 0x70000;
    static constexpr int MaxLocks = 1024;
    static constexpr uint32_t LogAt = 0x80000;
    static constexpr uint8_t Number = 1; // this programmer's number (summary byte 15)

    // Statuses of the programmer's replies.
    enum Status : uint8_t
    {
        Done = 0,
        BadFrame = 1, // bytes 0..1 are not 20, 0, or the length is beyond 64
        UnknownCommand = 2,
        BadLength = 3,  // the length does not fit the command
        BadAddress = 4, // beyond the memory, or across a record
        Refused = 5,    // an impossible clock, an initialisation step out of order
    };

    HandheldMemory(); // empty: no function parameters, register or log
    // False when the bytes are not a programmer's memory (size, marker).
    bool load(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }

    // One exchange: the reply to a request, at the world's time `now`.
    PdaReply answer(const PdaRequest& request, const QDateTime& now);

    // What it holds.
    bool functionParams(Pda::FunctionParams* p) const;
    QByteArray functionBlock() const;
    QDateTime clock(const QDateTime& now) const; // invalid until set
    int floorCount() const;
    int passageCount() const;
    int liftCount() const;
    int roomCountByte() const; // as command 34 sent it (low 8 bits)
    QList<Pda::FloorEntry> floors() const;
    QList<Pda::RoomEntry> rooms() const; // counted from the floors' first-room and count fields
    QList<Pda::PassageEntry> passages() const;
    QList<Pda::LiftEntry> lifts() const;
    int nextInitStep() const;

    // The log of collected locks.
    Pda::RecordInfoHeader recordInfo() const;
    QList<Pda::LockSummaryEntry> locks() const;
    // The lock's records, unscrambled; empty when its summary points outside the memory.
    QList<QByteArray> records(const Pda::LockSummaryEntry& lock) const;
    // A lock read by the programmer: its information block and records. False when the
    // memory is full.
    bool addLock(const QByteArray& info32, const QList<QByteArray>& records);
    // A summary exactly as given (the address and counts unchecked): for tests of bad data.
    bool addSummary(const QByteArray& summary56);
    void clearLog();

private:
    uint8_t byteAt(uint32_t at) const { return uint8_t(m_bytes.at(int(at))); }
    void setByte(uint32_t at, uint8_t v) { m_bytes[int(at)] = char(v); }
    QByteArray longRecord(uint32_t base, int index) const;
    void clearRegister();
    uint8_t writeLong(uint32_t base, const Pda::RequestFields& f);
    void markRead(uint32_t from, uint32_t to);
    QByteArray m_bytes;
};
