/*
 * Keeps the programmer's memory as one flat byte array and answers request frames against it, so
 * each command's effect is a read or write at fixed offsets. answer() parses a request, checks its
 * length and address for the command, and writes floor, passage, lift and room records, counts,
 * the function block and the clock offset into the header or the register areas. The log grows
 * through addLock and addSummary, which fill the next summary slot and raise the lock and record
 * counts in the header; clearLog and the last initialisation step reset it. The read side rebuilds
 * lists from the same bytes through the Pda record parsers, with header counts bounding each loop.
 */
#include "handheld/HandheldMemory.h"

using namespace Pda;

namespace {
// A loaded image must start with these 8 bytes; the constructor writes them, so a fresh memory's
// bytes() pass load().
const QByteArray MemoryMarker("LDPDA\x01\0\0", 8);
// Header fields (docs/handheld.md).
constexpr uint32_t FloorsByte = 8, PassagesByte = 9, LiftsByte = 10, RoomsByte = 11, StepByte = 12,
                   NumberByte = 13, LocksWord = 14, RecordsLong = 16, LogEndLong = 20, ClockOffset = 24,
                   ClockSetByte = 32;
} // namespace

// All zero except the marker, the programmer number and the log end at LogAt, so the first addLock
// writes its block at the start of the log area.
HandheldMemory::HandheldMemory() : m_bytes(int(Size), '\0')
{
    m_bytes.replace(0, MemoryMarker.size(), MemoryMarker);
    setByte(NumberByte, Number);
    set32(&m_bytes, LogEndLong, LogAt);
}

bool HandheldMemory::load(const QByteArray& bytes)
{
    // Any size other than exactly Size is refused, so later fixed-offset reads never run past the
    // end.
    if (bytes.size() != int(Size) || !bytes.startsWith(MemoryMarker))
        return false;
    m_bytes = bytes;
    return true;
}

bool HandheldMemory::functionParams(FunctionParams* p) const
{
    return parseFunctionBlock(functionBlock(), p);
}

QByteArray HandheldMemory::functionBlock() const
{
    return m_bytes.mid(FunctionAt, FunctionBlockSize);
}

QDateTime HandheldMemory::clock(const QDateTime& now) const
{
    // The flag byte stays 0 until a SetClock exchange succeeds.
    if (!byteAt(ClockSetByte))
        return QDateTime();
    // The signed offset is stored as two 32-bit halves, low at ClockOffset and high four bytes on;
    // a negative offset comes back because the high half carries its sign bits. E.g. a stored 3600
    // makes clock(now) one hour ahead of now.
    const qint64 offset = qint64(get32(m_bytes, ClockOffset)) | qint64(get32(m_bytes, ClockOffset + 4)) << 32;
    return now.addSecs(offset);
}

int HandheldMemory::floorCount() const
{
    return byteAt(FloorsByte);
}

int HandheldMemory::passageCount() const
{
    return byteAt(PassagesByte);
}

int HandheldMemory::liftCount() const
{
    return byteAt(LiftsByte);
}

int HandheldMemory::roomCountByte() const
{
    return byteAt(RoomsByte);
}

int HandheldMemory::nextInitStep() const
{
    return byteAt(StepByte);
}

// Record index i of a kind starts LongRecordSize * i bytes past base, where writeLong put that
// index's pieces.
QByteArray HandheldMemory::longRecord(uint32_t base, int index) const
{
    return m_bytes.mid(int(base) + index * LongRecordSize, LongRecordSize);
}

QList<FloorEntry> HandheldMemory::floors() const
{
    QList<FloorEntry> list;
    // The loop runs to the count byte set by the FloorCount command; records that fail to parse
    // are skipped, so the list can be shorter than the count.
    for (int i = 0; i < floorCount(); ++i) {
        FloorEntry e;
        if (parseFloorRecord(longRecord(FloorsAt, i), &e))
            list << e;
    }
    return list;
}

QList<RoomEntry> HandheldMemory::rooms() const
{
    // Command 34 keeps only 8 bits: the floors say how many room records there are.
    int count = 0;
    // The room count is the highest firstRoom + rooms over all floors; e.g. floors with (0, 5) and
    // (5, 3) give 8. It is then capped at MaxRooms so reads stay inside the rooms area.
    for (const FloorEntry& f : floors())
        count = qMax(count, f.firstRoom + f.rooms);
    QList<RoomEntry> list;
    for (int i = 0; i < qMin(count, MaxRooms); ++i) {
        RoomEntry e;
        if (parseRoomRecord(m_bytes.mid(int(RoomsAt) + i * RoomRecordSize, RoomRecordSize), &e))
            list << e;
    }
    return list;
}

QList<PassageEntry> HandheldMemory::passages() const
{
    QList<PassageEntry> list;
    for (int i = 0; i < passageCount(); ++i) {
        PassageEntry e;
        if (parsePassageRecord(longRecord(PassagesAt, i), &e))
            list << e;
    }
    return list;
}

QList<LiftEntry> HandheldMemory::lifts() const
{
    QList<LiftEntry> list;
    for (int i = 0; i < liftCount(); ++i) {
        LiftEntry e;
        if (parseLiftRecord(longRecord(LiftsAt, i), &e))
            list << e;
    }
    return list;
}

RecordInfoHeader HandheldMemory::recordInfo() const
{
    // The lock count is the 16-bit word at 14 and the record total the 32-bit value at 16;
    // addLock, addSummary and clearLog keep both.
    return {get16(m_bytes, LocksWord), get32(m_bytes, RecordsLong)};
}

QList<LockSummaryEntry> HandheldMemory::locks() const
{
    QList<LockSummaryEntry> list;
    // Bounded by MaxLocks as well as the header count, so a large count cannot read past the
    // summaries area into the log.
    for (int i = 0; i < recordInfo().locks && i < MaxLocks; ++i) {
        LockSummaryEntry s;
        // Every slot is listed whatever parseLockSummary returns, which keeps a list index equal
        // to its summary slot; markRead relies on that.
        parseLockSummary(m_bytes.mid(int(SummariesAt) + i * SummarySize, SummarySize), &s);
        list << s;
    }
    return list;
}

QList<QByteArray> HandheldMemory::records(const LockSummaryEntry& lock) const
{
    QList<QByteArray> list;
    // A lock's records begin RecordsOffset bytes after its information block at the summary's
    // address; the end is computed in 64 bits so a large address or count cannot wrap around the
    // check.
    const quint64 first = quint64(lock.address) + RecordsOffset;
    if (first + quint64(lock.recordCount()) * OpeningRecordSize > Size)
        return list;
    for (int i = 0; i < lock.recordCount(); ++i)
        list << unscramble(m_bytes.mid(int(first) + i * OpeningRecordSize, OpeningRecordSize));
    return list;
}

// Appends at the log end: the 32-byte information block with its record count written into bytes
// 16..17, then the records, then a summary in the next slot, and finally the header counts and the
// new log end. E.g. with the log end at LogAt and 3 records, the next lock starts at LogAt +
// RecordsOffset + 3 * OpeningRecordSize.
bool HandheldMemory::addLock(const QByteArray& info32, const QList<QByteArray>& records)
{
    const RecordInfoHeader h = recordInfo();
    const uint32_t at = get32(m_bytes, LogEndLong);
    const quint64 end = quint64(at) + RecordsOffset + quint64(records.size()) * OpeningRecordSize;
    // All checks come before any write, so a refused lock leaves the memory unchanged.
    if (h.locks >= MaxLocks || end > Size || info32.size() != 32)
        return false;
    QByteArray info = info32;
    set16(&info, 16, uint16_t(records.size()));
    m_bytes.replace(int(at), 32, info);
    QByteArray data;
    for (const QByteArray& r : records)
        data += r.left(OpeningRecordSize).leftJustified(OpeningRecordSize, '\0');
    // The data goes through unscramble before storing, and records() applies unscramble again when
    // reading it back.
    m_bytes.replace(int(at) + RecordsOffset, data.size(), unscramble(data));
    LockSummaryEntry s;
    s.address = at;
    // The summary carries this programmer's number from header byte 13, set by the constructor.
    s.number = byteAt(NumberByte);
    s.info = info;
    m_bytes.replace(int(SummariesAt) + h.locks * SummarySize, SummarySize, lockSummary(s));
    set16(&m_bytes, LocksWord, uint16_t(h.locks + 1));
    set32(&m_bytes, RecordsLong, h.records + uint32_t(records.size()));
    set32(&m_bytes, LogEndLong, uint32_t(end));
    return true;
}

// Fills the next summary slot and adds its record count to the header total, but writes no records
// and leaves the log end where it was.
bool HandheldMemory::addSummary(const QByteArray& summary56)
{
    const RecordInfoHeader h = recordInfo();
    if (h.locks >= MaxLocks || summary56.size() != SummarySize)
        return false;
    m_bytes.replace(int(SummariesAt) + h.locks * SummarySize, SummarySize, summary56);
    set16(&m_bytes, LocksWord, uint16_t(h.locks + 1));
    LockSummaryEntry s;
    parseLockSummary(summary56, &s);
    set32(&m_bytes, RecordsLong, h.records + uint32_t(s.recordCount()));
    return true;
}

void HandheldMemory::clearLog()
{
    // Zeros everything from the summaries to the end of memory, summaries and lock blocks alike,
    // then resets both counts and points the log end back at LogAt.
    m_bytes.replace(int(SummariesAt), int(Size - SummariesAt), QByteArray(int(Size - SummariesAt), '\0'));
    set16(&m_bytes, LocksWord, 0);
    set32(&m_bytes, RecordsLong, 0);
    set32(&m_bytes, LogEndLong, LogAt);
}

void HandheldMemory::clearRegister()
{
    // Zeros the floors, passages, lifts and rooms areas up to the summaries, plus their four count
    // bytes; the function block, clock bytes and step byte lie outside this range and keep their
    // values.
    m_bytes.replace(int(FloorsAt), int(SummariesAt - FloorsAt),
                    QByteArray(int(SummariesAt - FloorsAt), '\0'));
    for (uint32_t b : {FloorsByte, PassagesByte, LiftsByte, RoomsByte})
        setByte(b, 0);
}

uint8_t HandheldMemory::writeLong(uint32_t base, const RequestFields& f)
{
    // The request address is a byte offset into the kind's area: index = address / LongRecordSize
    // and offset = address % LongRecordSize, so with 256-byte records address 0x130 is record 1 at
    // offset 0x30.
    const uint32_t index = f.address / LongRecordSize, offset = f.address % LongRecordSize;
    // A piece carries 1..PieceSize bytes; other lengths are refused before any write.
    if (f.length < 1 || f.length > PieceSize)
        return BadLength;
    if (index >= uint32_t(MaxLongRecords) || offset + uint32_t(f.length) > uint32_t(LongRecordSize))
        return BadAddress; // beyond the records, or across two of them
    // Only the piece's bytes change, so a record is built up over several exchanges and keeps
    // earlier pieces.
    m_bytes.replace(int(base + index * LongRecordSize + offset), f.length, f.data);
    return Done;
}

// Sets byte 1 of a summary to 1 when its lock's last record ends inside the range, from exclusive
// to inclusive; a lock whose records span several reads is marked only by the read that reaches
// its end, and a lock without records never is.
void HandheldMemory::markRead(uint32_t from, uint32_t to)
{
    const QList<LockSummaryEntry> all = locks();
    for (int i = 0; i < all.size(); ++i) {
        const LockSummaryEntry& s = all.at(i);
        const quint64 last =
            quint64(s.address) + RecordsOffset + quint64(s.recordCount()) * OpeningRecordSize;
        if (s.recordCount() > 0 && last > from && last <= to)
            setByte(SummariesAt + uint32_t(i * SummarySize) + 1, 1);
    }
}

PdaReply HandheldMemory::answer(const PdaRequest& request, const QDateTime& now)
{
    const RequestFields f = parseRequest(request);
    // Every reply echoes the request's command; only RecordInfo, LockSummary and ReadMemory add
    // data.
    const auto status = [&f](uint8_t s, const QByteArray& data = QByteArray()) {
        return reply(s, f.command, data);
    };
    // A bad frame is refused before the command is looked at, whatever the command.
    if (!f.framed || f.length > MaxData)
        return status(BadFrame);
    const bool oneByte = f.length == 1;
    switch (f.command) {
    case SetClock: {
        // The clock block must come whole, at address 0.
        if (f.length != ClockBlockSize || f.address != 0)
            return status(BadLength);
        const QDateTime t = parseClockBlock(f.data);
        if (!t.isValid())
            return status(Refused);
        // Only the difference from the world's time is kept, so clock() moves on with now; e.g.
        // sending 10:00 when now is 09:00 stores 3600.
        const qint64 offset = now.secsTo(t);
        set32(&m_bytes, ClockOffset, uint32_t(quint64(offset) & 0xFFFFFFFF));
        set32(&m_bytes, ClockOffset + 4, uint32_t(quint64(offset) >> 32));
        setByte(ClockSetByte, 1);
        return status(Done);
    }
    case FloorPiece:
        return status(writeLong(FloorsAt, f));
    case PassagePiece:
        return status(writeLong(PassagesAt, f));
    case LiftPiece:
        return status(writeLong(LiftsAt, f));
    case FloorCount:
    case PassageCount:
    case LiftCount:
    case RoomCount: {
        if (!oneByte)
            return status(BadLength);
        // The one data byte goes into the matching header byte, so the room count keeps only the
        // low 8 bits of what was sent.
        const uint32_t at = f.command == FloorCount     ? FloorsByte
                            : f.command == PassageCount ? PassagesByte
                            : f.command == LiftCount    ? LiftsByte
                                                        : RoomsByte;
        setByte(at, uint8_t(f.data.at(0)));
        return status(Done);
    }
    case RoomRecord:
        if (f.length != RoomRecordSize)
            return status(BadLength);
        // The address is a byte offset into the rooms area and must fall on a record boundary,
        // e.g. record 2 at 2 * RoomRecordSize, below MaxRooms records.
        if (f.address % RoomRecordSize != 0 || f.address / RoomRecordSize >= uint32_t(MaxRooms))
            return status(BadAddress);
        m_bytes.replace(int(RoomsAt + f.address), RoomRecordSize, f.data);
        return status(Done);
    case RecordInfo:
        return status(Done, Pda::recordInfo(recordInfo()));
    case ClearRecords:
        clearLog();
        return status(Done);
    case LockSummary:
        // Summaries are addressed by slot index, not by byte, and only slots below the header's
        // lock count answer.
        if (f.address >= uint32_t(recordInfo().locks) || f.address >= uint32_t(MaxLocks))
            return status(BadAddress);
        return status(Done, m_bytes.mid(int(SummariesAt + f.address * SummarySize), SummarySize));
    case FunctionBlock:
        if (f.length != FunctionBlockSize)
            return status(BadLength);
        if (f.address != 0)
            return status(BadAddress);
        m_bytes.replace(int(FunctionAt), FunctionBlockSize, f.data);
        return status(Done);
    case InitStep: {
        if (!oneByte)
            return status(BadLength);
        // Steps must come 0, 1, 2, ... in order, and step 0 is accepted at any time, restarting
        // the sequence. The last step wipes register and log and expects step 0 again; earlier
        // steps only advance the expected step.
        const int step = uint8_t(f.data.at(0));
        if (step >= InitSteps || (step != nextInitStep() && step != 0))
            return status(Refused); // in order, from 0
        if (step == InitSteps - 1) {
            clearRegister(); // the function parameters stay
            clearLog();
            setByte(StepByte, 0);
        } else {
            setByte(StepByte, uint8_t(step + 1));
        }
        return status(Done);
    }
    case ReadMemory:
        // Reads must be whole opening records that fit one reply; other lengths get BadFrame, not
        // BadLength.
        if (f.length == 0 || f.length > MaxReplyData || f.length % OpeningRecordSize != 0)
            return status(BadFrame);
        // Summed in 64 bits so address + length cannot wrap.
        if (quint64(f.address) + quint64(f.length) > Size)
            return status(BadAddress);
        // Summaries are marked before the bytes are returned, so every read of a lock's last
        // record marks it.
        markRead(f.address, f.address + uint32_t(f.length));
        return status(Done, m_bytes.mid(int(f.address), f.length));
    default:
        return status(UnknownCommand);
    }
}
