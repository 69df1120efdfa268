/*
 * Builds and reads the byte frames exchanged with the programmer and the fixed-layout records they
 * carry. A request carries byte 0 = 20, the command at byte 2, a length at byte 3, a little-endian
 * address at bytes 4..7 and up to 64 data bytes from byte 8. exchange sends one request and
 * reduces the outcome to a single result, which sendCount and writePieces build on. Each record
 * builder fills a zero-filled buffer at fixed offsets, and its parser reads the same offsets back.
 * Parsers reject a buffer of the wrong size or one whose code length byte is 0.
 */
#include "handheld/PdaProtocol.h"

#include "encoder/CardRecords.h"

namespace Pda {

uint16_t get16(const QByteArray& b, int offset)
{
    // Little-endian: the byte at offset is the low byte, so bytes 0x34, 0x12 give 0x1234.
    return uint16_t(uint8_t(b.at(offset)) | uint8_t(b.at(offset + 1)) << 8);
}

uint32_t get32(const QByteArray& b, int offset)
{
    // Low half first, so bytes 78 56 34 12 give 0x12345678; set32 writes in the same order, so the
    // two round-trip.
    return uint32_t(get16(b, offset)) | uint32_t(get16(b, offset + 2)) << 16;
}

void set16(QByteArray* b, int offset, uint16_t v)
{
    (*b)[offset] = char(v & 0xFF);
    (*b)[offset + 1] = char(v >> 8);
}

void set32(QByteArray* b, int offset, uint32_t v)
{
    set16(b, offset, uint16_t(v & 0xFFFF));
    set16(b, offset + 2, uint16_t(v >> 16));
}

// --- requests and replies ---

PdaRequest request(uint8_t command, uint32_t address, const QByteArray& data)
{
    PdaRequest r;
    r.bytes[0] = char(Marker);
    r.bytes[2] = char(command);
    // The length byte is capped at 64; with 100 data bytes it says 64 and only the first 64 are
    // copied.
    r.bytes[3] = char(qMin<int>(int(data.size()), MaxData));
    set32(&r.bytes, 4, address);
    r.bytes.replace(8, qMin<int>(int(data.size()), MaxData), data.left(MaxData));
    return r;
}

PdaRequest readRequest(uint32_t address, int bytesWanted)
{
    PdaRequest r = request(ReadMemory, address);
    // For a read, byte 3 holds the count wanted rather than the data present; only its low 8 bits
    // are sent.
    r.bytes[3] = char(bytesWanted);
    return r;
}

RequestFields parseRequest(const PdaRequest& r)
{
    RequestFields f;
    // A request too short to hold the frame gives default fields, with framed false.
    if (r.bytes.size() < PdaRequest::Size)
        return f;
    f.framed = uint8_t(r.bytes.at(0)) == Marker && r.bytes.at(1) == 0;
    f.command = uint8_t(r.bytes.at(2));
    f.length = uint8_t(r.bytes.at(3));
    f.address = get32(r.bytes, 4);
    // A read request carries no data, so its length is not used to take any.
    if (f.command != ReadMemory)
        f.data = r.bytes.mid(8, qMin(f.length, MaxData));
    return f;
}

PdaReply reply(uint8_t status, uint8_t command, const QByteArray& data)
{
    PdaReply r;
    r.bytes[0] = char(status);
    r.bytes[1] = char(command);
    r.bytes.replace(2, qMin<int>(int(data.size()), MaxReplyData), data.left(MaxReplyData));
    return r;
}

QByteArray replyData(const PdaReply& r, int bytes)
{
    // The count is clamped to 0..56 and the result padded with zero bytes, so asking for 60 gives
    // exactly 56 bytes even from a short reply.
    return r.bytes.mid(2, qBound(0, bytes, MaxReplyData)).leftJustified(qBound(0, bytes, MaxReplyData), '\0');
}

uint32_t exchangeResult(uint32_t callResult, const PdaReply& reply)
{
    if (callResult != 0)
        return callResult;
    // A failed call keeps its own result; otherwise the reply's status byte is the result, 0
    // meaning success, and an empty reply counts as DeviceFailed.
    return reply.bytes.isEmpty() ? HandheldResult::DeviceFailed : uint8_t(reply.bytes.at(0));
}

uint32_t exchange(Handheld& h, const PdaRequest& request, PdaReply* reply)
{
    *reply = PdaReply();
    const uint32_t rc = h.PDATransceiv(request, reply);
    // The size is checked only after a successful call; a nonzero call result passes through
    // unchanged.
    if (rc == 0 && reply->bytes.size() != PdaReply::Size)
        return HandheldResult::DeviceFailed; // a reply of another size is no reply
    return exchangeResult(rc, *reply);
}

uint32_t sendCount(Handheld& h, uint8_t command, int count)
{
    PdaReply r;
    // Address 0 and one data byte: a count of 300 is sent as 44.
    return exchange(h, request(command, 0, QByteArray(1, char(count & 0xFF))), &r);
}

uint32_t writePieces(Handheld& h, uint8_t command, uint32_t address, const QByteArray& record,
                     const std::function<void()>& beforePiece)
{
    // A 256-byte record at address A goes to A, A+56, A+112, A+168 and A+224.
    for (int offset = 0; offset < record.size(); offset += PieceSize) {
        if (beforePiece)
            beforePiece();
        PdaReply r;
        const uint32_t rc =
            exchange(h, request(command, address + uint32_t(offset), record.mid(offset, PieceSize)), &r);
        if (rc != 0)
            return rc;
    }
    if (beforePiece)
        beforePiece();
    return 0;
}

// --- function parameters ---

QByteArray functionBlock(const FunctionParams& p)
{
    QByteArray b(FunctionBlockSize, '\0');
    // Byte 0 = 16 is what parseFunctionBlock requires before it accepts a block.
    b[0] = 16;
    set16(&b, 3, p.hotelId);
    set16(&b, 5, p.cardCodes[0]);
    b[7] = 32;
    set16(&b, 8, p.systemEraseNo);
    // The values are sent scaled and parsed back by division, so they round-trip only while
    // cardSection1 is at most 63 and both times at most 127; xsTime 5 is sent as 10.
    b[10] = char(p.cardSection1 * 4);
    b[11] = char(p.xsTime * 2);
    b[12] = char(p.fsTime * 2);
    // Bit 1 is fsFlag and bit 0 is xsFlag.
    b[13] = char((p.fsFlag ? 2 : 0) + (p.xsFlag ? 1 : 0));
    b[14] = char(p.switchFlag);
    b[15] = char(p.hotelFlag);
    // Card type 1 sits at byte 5, types 2..17 at bytes 16..47, two bytes each; cardCodes[17] is
    // never sent.
    for (int type = 2; type <= 17; ++type)
        set16(&b, 16 + 2 * (type - 2), p.cardCodes[type - 1]);
    return b;
}

bool parseFunctionBlock(const QByteArray& b, FunctionParams* p)
{
    if (b.size() != FunctionBlockSize || b.at(0) != 16)
        return false;
    FunctionParams f;
    f.hotelId = get16(b, 3);
    f.cardCodes[0] = get16(b, 5);
    f.systemEraseNo = get16(b, 8);
    f.cardSection1 = uint8_t(b.at(10)) / 4;
    f.xsTime = uint8_t(b.at(11)) / 2;
    f.fsTime = uint8_t(b.at(12)) / 2;
    f.fsFlag = uint8_t(b.at(13)) & 2;
    f.xsFlag = uint8_t(b.at(13)) & 1;
    f.switchFlag = uint8_t(b.at(14));
    f.hotelFlag = uint8_t(b.at(15));
    for (int type = 2; type <= 17; ++type)
        f.cardCodes[type - 1] = get16(b, 16 + 2 * (type - 2));
    *p = f;
    return true;
}

// --- clock ---

uint8_t toBcd(int n)
{
    // Only the last two digits are kept, sign dropped: 2024 becomes 0x24.
    n = qAbs(n) % 100;
    return uint8_t((n / 10) << 4 | (n % 10));
}

namespace {
int fromBcd(uint8_t v)
{
    // A nibble above 9 makes the byte invalid, for example 0x3A gives -1.
    return (v >> 4) > 9 || (v & 0x0F) > 9 ? -1 : (v >> 4) * 10 + (v & 0x0F);
}
} // namespace

QByteArray clockBlock(const QDateTime& t)
{
    QByteArray b(ClockBlockSize, '\0');
    b[0] = char(toBcd(t.time().second()));
    b[1] = char(toBcd(t.time().minute()));
    b[2] = char(toBcd(t.time().hour()));
    b[3] = char(toBcd(t.date().day()));
    // Qt numbers Monday 1 to Sunday 7, so taking it modulo 7 makes Sunday 0.
    b[4] = char(t.date().dayOfWeek() % 7); // Sunday is 0
    b[5] = char(toBcd(t.date().month()));
    // Only two year digits are sent and the parser adds 2000, so only years 2000..2099 round-trip.
    b[6] = char(toBcd(t.date().year()));
    return b;
}

QDateTime parseClockBlock(const QByteArray& b)
{
    if (b.size() < ClockBlockSize)
        return QDateTime();
    int v[7];
    for (int i = 0; i < 7; ++i) {
        // The weekday byte is plain binary, not BCD.
        v[i] = i == 4 ? uint8_t(b.at(i)) : fromBcd(uint8_t(b.at(i)));
        if (v[i] < 0)
            return QDateTime();
    }
    const QDate d(2000 + v[6], v[5], v[3]);
    const QTime t(v[2], v[1], v[0]);
    // A weekday that does not match the decoded date makes the whole block invalid.
    if (!d.isValid() || !t.isValid() || d.dayOfWeek() % 7 != v[4])
        return QDateTime();
    return QDateTime(d, t);
}

// --- names and codes ---

int imageWidthLimit(int capacity)
{
    // A capacity in bytes is capacity x 8 bits, and each 12-pixel-high column takes 12 of them:
    // 241 bytes allow 160 columns.
    return capacity * 8 / 12;
}

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

CodeProblem codeProblem(const QString& text, int field)
{
    const QString t = text.trimmed();
    if (!isAscii(t))
        return CodeProblem::NotAscii;
    // The trimmed text is ASCII here, so its length in characters equals its length in bytes.
    return t.size() > field ? CodeProblem::TooLong : CodeProblem::None;
}

namespace {
// A code of up to `field` bytes at byte 3, its length at byte 2, a 0 byte after it when
// shorter than the field (the record's next byte is left alone otherwise).
void putCode(QByteArray* r, const QString& code, int field)
{
    // No terminator is written; the zero byte after a shorter code comes from the record being
    // zero-filled.
    const QByteArray c = code.trimmed().toLatin1().left(field);
    (*r)[2] = char(c.size());
    r->replace(3, c.size(), c);
}

QString takeCode(const QByteArray& r, int field)
{
    // The length byte is capped at the field, and the text stops early at a zero byte.
    const int n = qMin<int>(uint8_t(r.at(2)), field);
    QByteArray c = r.mid(3, n);
    const int zero = c.indexOf('\0');
    return QString::fromLatin1(zero >= 0 ? c.left(zero) : c);
}

// The name field at `at`: +0 width (0 for text), +1 height (12; 0 for text), +2 bytes,
// +3.. the bytes, a text followed by a 0 byte.
void putName(QByteArray* r, int at, int capacity, const NameField& n)
{
    // An image keeps its width, capped at 255, and a fixed height of 12; a nonzero width or height
    // is what marks a field as an image.
    if (n.image) {
        const QByteArray b = n.bytes.left(capacity);
        (*r)[at] = char(qMin(n.width, 255));
        (*r)[at + 1] = 12;
        (*r)[at + 2] = char(b.size());
        r->replace(at + 3, b.size(), b);
    } else {
        // Text keeps one byte of the capacity free for the zero byte the fill leaves after it, and
        // leaves width and height at 0.
        const QByteArray b = n.bytes.left(capacity - 1);
        (*r)[at + 2] = char(b.size());
        r->replace(at + 3, b.size(), b);
    }
}

NameField takeName(const QByteArray& r, int at, int capacity)
{
    NameField n;
    const int count = qMin<int>(uint8_t(r.at(at + 2)), capacity);
    n.image = uint8_t(r.at(at)) != 0 || uint8_t(r.at(at + 1)) != 0;
    if (n.image) {
        n.width = uint8_t(r.at(at));
        n.bytes = r.mid(at + 3, count);
    } else {
        n.bytes = r.mid(at + 3, count);
        const int zero = n.bytes.indexOf('\0');
        if (zero >= 0)
            n.bytes.truncate(zero);
    }
    return n;
}
} // namespace

QByteArray roomRecord(const RoomEntry& e)
{
    QByteArray r(RoomRecordSize, '\0');
    // The room number length is at byte 2 and its text at 3..10, before the floor id at 13.
    putCode(&r, e.lockNo, RoomNumberField);
    r[13] = char(e.floorId);
    set16(&r, 14, e.lockId);
    set16(&r, 20, e.autoOpenTime);
    set16(&r, 22, e.openTime);
    set16(&r, 24, e.disableTime);
    return r;
}

bool parseRoomRecord(const QByteArray& r, RoomEntry* e)
{
    // A zero code length marks an empty slot.
    if (r.size() != RoomRecordSize || r.at(2) == 0)
        return false;
    RoomEntry x;
    x.lockNo = takeCode(r, RoomNumberField + 1);
    x.floorId = uint8_t(r.at(13));
    x.lockId = get16(r, 14);
    x.autoOpenTime = get16(r, 20);
    x.openTime = get16(r, 22);
    x.disableTime = get16(r, 24);
    *e = x;
    return true;
}

QByteArray floorRecord(const FloorEntry& e)
{
    QByteArray r(LongRecordSize, '\0');
    putCode(&r, e.code, FloorCodeField);
    // The floor name ends by byte 8 + 3 + 241 = 252, just where firstRoom begins.
    putName(&r, 8, FloorNameCapacity, e.name);
    set16(&r, 252, e.firstRoom);
    set16(&r, 254, e.rooms);
    return r;
}

bool parseFloorRecord(const QByteArray& r, FloorEntry* e)
{
    if (r.size() != LongRecordSize || r.at(2) == 0)
        return false;
    FloorEntry x;
    x.code = takeCode(r, FloorCodeField);
    x.name = takeName(r, 8, FloorNameCapacity);
    x.firstRoom = get16(r, 252);
    x.rooms = get16(r, 254);
    *e = x;
    return true;
}

QByteArray passageRecord(const PassageEntry& e)
{
    QByteArray r(LongRecordSize, '\0');
    putCode(&r, e.code, DoorCodeField);
    // The passage name ends by byte 7 + 3 + 166 = 176, before the floor id at 177.
    putName(&r, 7, PassageNameCapacity, e.name);
    r[177] = char(e.floorId);
    r[180] = char(e.byteId);
    r[181] = char(e.bitId);
    set16(&r, 184, e.autoOpenTime);
    set16(&r, 186, e.openTime);
    set16(&r, 188, e.disableTime);
    return r;
}

bool parsePassageRecord(const QByteArray& r, PassageEntry* e)
{
    if (r.size() != LongRecordSize || r.at(2) == 0)
        return false;
    PassageEntry x;
    x.code = takeCode(r, DoorCodeField);
    x.name = takeName(r, 7, PassageNameCapacity);
    x.floorId = uint8_t(r.at(177));
    x.byteId = uint8_t(r.at(180));
    x.bitId = uint8_t(r.at(181));
    x.autoOpenTime = get16(r, 184);
    x.openTime = get16(r, 186);
    x.disableTime = get16(r, 188);
    *e = x;
    return true;
}

QByteArray liftRecord(const LiftEntry& e)
{
    QByteArray r(LongRecordSize, '\0');
    putCode(&r, e.code, DoorCodeField);
    // The lift name ends by byte 7 + 3 + 170 = 180, where the lift id goes.
    putName(&r, 7, LiftNameCapacity, e.name);
    r[180] = char(e.liftId);
    r[182] = char(e.fireFlag);
    r[183] = char(e.portGroup);
    set16(&r, 184, e.openTime); // the lift record has OPENTIME first
    set16(&r, 186, e.autoOpenTime);
    set16(&r, 188, e.disableTime);
    return r;
}

bool parseLiftRecord(const QByteArray& r, LiftEntry* e)
{
    if (r.size() != LongRecordSize || r.at(2) == 0)
        return false;
    LiftEntry x;
    x.code = takeCode(r, DoorCodeField);
    x.name = takeName(r, 7, LiftNameCapacity);
    x.liftId = uint8_t(r.at(180));
    x.fireFlag = uint8_t(r.at(182));
    x.portGroup = uint8_t(r.at(183));
    x.openTime = get16(r, 184);
    x.autoOpenTime = get16(r, 186);
    x.disableTime = get16(r, 188);
    *e = x;
    return true;
}

// --- the log ---

QByteArray recordInfo(const RecordInfoHeader& h)
{
    QByteArray b(RecordInfoSize, '\0');
    // Only the lock count at 4 and the record count at 8 are set; the other bytes stay 0.
    set16(&b, 4, uint16_t(h.locks));
    set32(&b, 8, h.records);
    return b;
}

bool parseRecordInfo(const QByteArray& b, RecordInfoHeader* h)
{
    // Only a minimum size is required; bytes after the first 16 are ignored.
    if (b.size() < RecordInfoSize)
        return false;
    h->locks = get16(b, 4);
    h->records = get32(b, 8);
    return true;
}

QByteArray lockSummary(const LockSummaryEntry& s)
{
    QByteArray b(SummarySize, '\0');
    b[1] = s.read ? 1 : 0;
    set32(&b, 4, s.address);
    b[15] = char(s.number);
    // The information block is cut or zero-padded to exactly 32 bytes at 24..55.
    b.replace(24, 32, s.info.left(32).leftJustified(32, '\0'));
    return b;
}

bool parseLockSummary(const QByteArray& b, LockSummaryEntry* s)
{
    if (b.size() < SummarySize)
        return false;
    s->read = b.at(1) != 0;
    s->address = get32(b, 4);
    s->number = uint8_t(b.at(15));
    s->info = b.mid(24, 32);
    return true;
}

QList<MemoryRead> recordReads(const LockSummaryEntry& s, bool* ok)
{
    QList<MemoryRead> reads;
    // Computed in 64 bits so the range check below cannot wrap.
    const quint64 first = quint64(s.address) + RecordsOffset;
    const int n = s.recordCount();
    // At address 0xFFFFFF00 with 30 records, the records would end at 0x100000020, past 32 bits,
    // so nothing is read and *ok is false.
    if (first + quint64(n) * OpeningRecordSize > 0x100000000ULL) {
        if (ok)
            *ok = false;
        return reads;
    }
    // 17 records give reads of 7, 7 and 3 records: 56, 56 and 24 bytes at first, first+56 and
    // first+112.
    for (int done = 0; done < n; done += RecordsPerRead) {
        const int m = qMin(RecordsPerRead, n - done);
        reads.append({uint32_t(first + quint64(done) * OpeningRecordSize), m * OpeningRecordSize});
    }
    if (ok)
        *ok = true;
    return reads;
}

QByteArray unscramble(const QByteArray& data)
{
    // XOR with a fixed mask undoes itself, so the card scrambling function also restores the
    // records.
    return CardRecords::scramble(data);
}

} // namespace Pda
