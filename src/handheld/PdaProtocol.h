#pragma once
#include "handheld/Handheld.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// The programmer's exchanges and the records they carry, as bytes. Builders give what the
// program sends; parsers read what the programmer holds or answers (the virtual programmer
// and `lockcard pda show` use the same parsers). No widgets, no database: the callers fill
// the entries from the register. docs/handheld.md is the reference.
namespace Pda {

enum Command : uint8_t
{
    SetClock = 3,
    FloorPiece = 24,
    FloorCount = 25,
    PassagePiece = 26,
    PassageCount = 27,
    LiftPiece = 28,
    LiftCount = 29,
    RoomRecord = 30,
    RoomCount = 34,
    RecordInfo = 48,
    ClearRecords = 49,
    LockSummary = 50,
    FunctionBlock = 64,
    InitStep = 66,
    ReadMemory = 240,
};

constexpr uint8_t Marker = 20;      // request byte 0
constexpr int MaxData = 64;         // data bytes of one request
constexpr int MaxReplyData = 56;    // data bytes of one reply
constexpr int PieceSize = 56;       // a long record goes in pieces of this size
constexpr int LongRecordSize = 256; // floor, passage and lift records
constexpr int RoomRecordSize = 64;
constexpr int FunctionBlockSize = 50;
constexpr int ClockBlockSize = 7;
constexpr int RecordInfoSize = 16;
constexpr int SummarySize = 56;
constexpr int RecordsOffset = 48; // a lock's opening records start this far into its data
constexpr int OpeningRecordSize = 8;
constexpr int RecordsPerRead = 7;
constexpr int InitSteps = 40;
constexpr int CardOrderBase = 10; // card order of a programmer's read = summary byte 15 + this

// --- requests and replies ---
PdaRequest request(uint8_t command, uint32_t address, const QByteArray& data = QByteArray());
PdaRequest readRequest(uint32_t address, int bytesWanted); // command 240
// A request as the programmer reads it; `framed` is false when bytes 0..1 are not 20, 0.
struct RequestFields
{
    bool framed = false;
    uint8_t command = 0;
    int length = 0;
    uint32_t address = 0;
    QByteArray data; // the first `length` data bytes (none for command 240)
};
RequestFields parseRequest(const PdaRequest& r);
PdaReply reply(uint8_t status, uint8_t command, const QByteArray& data = QByteArray());
QByteArray replyData(const PdaReply& r, int bytes);

// The result of an exchange: the call's result when it is not 0, else the reply's status.
uint32_t exchangeResult(uint32_t callResult, const PdaReply& reply);
// One exchange on the programmer: its result.
uint32_t exchange(Handheld& h, const PdaRequest& request, PdaReply* reply);
// A one-byte count (its low 8 bits), commands 25, 27, 29, 34.
uint32_t sendCount(Handheld& h, uint8_t command, int count);
// A record longer than one exchange, in pieces of 56 bytes at address + the piece's
// offset (256 bytes: 56, 56, 56, 56, 32). beforePiece runs before each piece and after
// the last (the window lets its messages run there). The first failing piece ends it.
uint32_t writePieces(Handheld& h, uint8_t command, uint32_t address, const QByteArray& record,
                     const std::function<void()>& beforePiece = {});

// --- function parameters (command 64) ---
struct FunctionParams
{
    uint16_t hotelId = 0;
    uint16_t cardCodes[18] = {}; // card code of card type t at [t - 1]; types 1..17 are sent
    uint16_t systemEraseNo = 0;
    uint8_t cardSection1 = 0;
    uint8_t xsTime = 0, fsTime = 0; // latch-bolt alarm and deadbolt flash intervals
    bool xsFlag = false, fsFlag = false;
    uint8_t switchFlag = 0;
    uint8_t hotelFlag = 0;
};
QByteArray functionBlock(const FunctionParams& p);
// False when the block is not 50 bytes starting with 16 (never downloaded, or cleared).
bool parseFunctionBlock(const QByteArray& block, FunctionParams* p);

// --- clock (command 3): BCD s, min, h, day, weekday (0 = Sunday), BCD month, BCD year ---
QByteArray clockBlock(const QDateTime& t);
// Invalid when a digit is not BCD, the date or time is impossible, or the weekday differs.
QDateTime parseClockBlock(const QByteArray& block);
uint8_t toBcd(int n); // the last two decimal digits

// --- name fields: text for a name of ASCII only, else a 12-pixel image ---
struct NameField
{
    bool image = false;
    int width = 0;    // image: pixels (the image is 12 high)
    QByteArray bytes; // text: the name's bytes; image: the packed columns
    QString text() const { return image ? QString() : QString::fromLatin1(bytes); }
};
// Bytes a name may take in each record; an image is at most (capacity x 8 / 12) wide.
constexpr int FloorNameCapacity = 241;
constexpr int PassageNameCapacity = 166;
constexpr int LiftNameCapacity = 170;
int imageWidthLimit(int capacity);
bool isAscii(const QString& text);

// --- records of the register ---
// Bytes a code takes: room number 8 (and its 0 byte), floor code 5, passage and lift code 4.
constexpr int RoomNumberField = 8;
constexpr int FloorCodeField = 5;
constexpr int DoorCodeField = 4;
// Empty when the trimmed text goes as ASCII into a field of that many bytes; else what is
// wrong with it, for a message that names it.
enum class CodeProblem
{
    None,
    NotAscii,
    TooLong
};
CodeProblem codeProblem(const QString& text, int field);

struct RoomEntry
{
    QString lockNo;
    uint8_t floorId = 0;
    uint16_t lockId = 0;
    uint16_t autoOpenTime = 0, openTime = 0, disableTime = 0; // TimeRange
};
QByteArray roomRecord(const RoomEntry& e);
bool parseRoomRecord(const QByteArray& record, RoomEntry* e); // false: an empty slot or no room number

struct FloorEntry
{
    QString code;
    NameField name;
    uint16_t firstRoom = 0; // index of the floor's first room-lock record
    uint16_t rooms = 0;
};
QByteArray floorRecord(const FloorEntry& e);
bool parseFloorRecord(const QByteArray& record, FloorEntry* e);

struct PassageEntry
{
    QString code;
    NameField name;
    uint8_t floorId = 0, byteId = 0, bitId = 0;
    uint16_t autoOpenTime = 0, openTime = 0, disableTime = 0;
};
QByteArray passageRecord(const PassageEntry& e);
bool parsePassageRecord(const QByteArray& record, PassageEntry* e);

struct LiftEntry
{
    QString code;
    NameField name;
    uint8_t liftId = 0, fireFlag = 0, portGroup = 0; // port group = StartPort / 16
    uint16_t openTime = 0, autoOpenTime = 0, disableTime = 0;
};
QByteArray liftRecord(const LiftEntry& e);
bool parseLiftRecord(const QByteArray& record, LiftEntry* e);

// --- the programmer's log ---
struct RecordInfoHeader
{
    int locks = 0;
    uint32_t records = 0;
};
QByteArray recordInfo(const RecordInfoHeader& h); // 16 bytes
bool parseRecordInfo(const QByteArray& bytes, RecordInfoHeader* h);

struct LockSummaryEntry
{
    bool read = false;
    uint32_t address = 0;                   // of the lock's data; its records start 48 bytes further
    uint8_t number = 0;                     // the programmer's number: card order = number + 10
    QByteArray info = QByteArray(32, '\0'); // the lock information block
    int lockKind() const { return uint8_t(info.at(7)); }
    int recordCount() const { return uint8_t(info.at(16)) | uint8_t(info.at(17)) << 8; }
    int cardOrder() const { return number + CardOrderBase; }
};
QByteArray lockSummary(const LockSummaryEntry& s); // 56 bytes
bool parseLockSummary(const QByteArray& bytes, LockSummaryEntry* s);

// The reads of command 240 that fetch a lock's records: (address, bytes), 7 records at a
// time from address + 48. Empty with *ok false when the addresses would leave 32 bits.
struct MemoryRead
{
    uint32_t address = 0;
    int bytes = 0;
    bool operator==(const MemoryRead& o) const { return address == o.address && bytes == o.bytes; }
};
QList<MemoryRead> recordReads(const LockSummaryEntry& s, bool* ok = nullptr);

// The records of command 240 arrive XOR-ed with the mask data cards use.
QByteArray unscramble(const QByteArray& data);

// Little-endian helpers.
uint16_t get16(const QByteArray& b, int offset);
uint32_t get32(const QByteArray& b, int offset);
void set16(QByteArray* b, int offset, uint16_t v);
void set32(QByteArray* b, int offset, uint32_t v);

} // namespace Pda
