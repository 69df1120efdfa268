#pragma once
#include "encoder/Encoder.h"
#include "encoder/MifareCard.h"

#include <QList>
#include <functional>

// Lock logs kept on cards, one definition for the locks (writers) and the program and the
// handheld programmer (readers). Records are 8 bytes, two per block; all record blocks are
// opened with key A = CardLayout::recordKey().
//
// Data card: header = sector 0 blocks 1..2 (32 bytes: the lock information block, 0xA5 at
// byte 15, record count at 16..17); records fill the data blocks of sectors 1, 2, 3, …,
// leaving out CardSection1, oldest first, every byte XOR-ed with CardLayout::RecordMask.
//
// Staff-type card (nibble 4..8): header = sector 16 block 0 (0xA5, count at 1..2, next
// block at 5, half flag at 6); records form a ring over the linear blocks 65..254.
namespace CardRecords {
constexpr uint32_t NoRecords = 0xFFFF1000;
constexpr int RingFirst = 65;
constexpr int RingLast = 254;
constexpr int HeaderLinear = 64;

struct BlockRef
{
    int sector = 0;
    int block = 0;   // inside the sector
    int records = 2; // how many records of this block to take (staff ring: 1 for a half block)
    bool operator==(const BlockRef& o) const
    {
        return sector == o.sector && block == o.block && records == o.records;
    }
};

// Linear block index: sector * 4 + block below sector 32, 128 + (sector - 32) * 16 + block above.
int linearIndex(int sector, int block);
BlockRef fromLinear(int index);
bool isTrailerIndex(int index);
int nextRingIndex(int index);
int prevRingIndex(int index);
int ringCapacity(); // records

// Data card.
QList<BlockRef> dataCardBlocks(int section1, int recordCount);
int dataCardCapacity(int section1);
QByteArray scramble(const QByteArray& data); // XOR with the mask; its own inverse

// Staff ring header.
struct RingHeader
{
    bool valid = false;
    int count = 0;
    int next = RingFirst;
    bool half = false;
};
RingHeader parseRingHeader(const QByteArray& block16);
// The header's next-block position lies on a data block of the ring.
bool ringPositionValid(const RingHeader& h);
QByteArray makeRingHeader(const RingHeader& h);
// The blocks to read, newest first, for the header's record count (at most the ring's).
QList<BlockRef> staffRingReadOrder(const RingHeader& h);

// Writers on a card image, as a lock does it. False when the record sectors cannot be
// opened with the record key (not a card we prepared).
bool appendStaffRecord(MifareCard* card, const QByteArray& record8);
// Replaces the data card's log with this information block and records (oldest first;
// only the newest that fit are kept). The header's count is set to the records written.
// With a log key the information block carries the lock's running counter (bytes 18..21)
// and the seal over block and records (bytes 26..31, CardKeys::logMac).
bool writeDataCard(MifareCard* card, int section1, const QByteArray& info32, const QList<QByteArray>& records,
                   const QByteArray& logKey = QByteArray(), uint32_t counter = 0);

// Whether a lock's log read off a data card carries a seal of one of the log keys.
enum class LogSeal
{
    Verified,
    Unsealed, // no seal (a lock or card of an older program)
    Altered,  // a seal that does not match: records or block changed, or another installation
};
constexpr int LogCounterOffset = 18, LogSealOffset = 26;
LogSeal checkLogSeal(const QByteArray& info32, const QList<QByteArray>& records,
                     const QList<QByteArray>& logKeys);

// Readers. A block reader returns an encoder result and 16 bytes for (sector, block).
using BlockReader = std::function<uint32_t(int sector, int block, QByteArray* out)>;
BlockReader encoderReader(Encoder& encoder, const QString& port);
BlockReader imageReader(const MifareCard& card);

// Results: 0; 13 for a data card without the 0xA5 header or a ring position outside the
// ring; NoRecords for an empty log or a staff card without a header; or the reader's error.
// A header claiming more records than the card holds gives what the card holds.
uint32_t readDataCard(const BlockReader& read, int section1, QByteArray* header32,
                      QList<QByteArray>* records);
uint32_t readStaffCard(const BlockReader& read, QByteArray* header16, QList<QByteArray>* records);
} // namespace CardRecords
