/*
 * Lays out the lock logs kept on MIFARE cards and moves them between card images, encoders and
 * record lists. Linear block numbers are converted to and from (sector, block) pairs, and the
 * order of record blocks is computed for the two card types. Data cards fill the sectors after
 * sector 0 in order, skipping CardSection1. Staff cards keep a ring with a header at linear block
 * 64. The writers work on a copy of the image and hand it back only after every step succeeds. The
 * readers take any BlockReader, so one decoding serves a live encoder and a stored image alike.
 */
#include "encoder/CardKeys.h"
#include "encoder/CardLayout.h"
#include "encoder/CardRecords.h"

namespace CardRecords {

int linearIndex(int sector, int block)
{
    // Example: sector 3 block 1 gives 13; sector 33 block 2 gives 128 + 16 + 2 = 146.
    return sector < 32 ? sector * 4 + block : 128 + (sector - 32) * 16 + block;
}

BlockRef fromLinear(int index)
{
    BlockRef r;
    r.sector = MifareCard::sectorOf(index);
    // The block is taken relative to the sector's first linear block, which makes this the inverse
    // of linearIndex.
    r.block = index - MifareCard::firstBlock(r.sector);
    return r;
}

bool isTrailerIndex(int index)
{
    return MifareCard::isTrailer(index);
}

int nextRingIndex(int index)
{
    // Wraps 254 to 65. A trailer is stepped over once, and the check is repeated after that step
    // in case it runs past RingLast.
    int i = index + 1;
    if (i > RingLast)
        return RingFirst;
    if (isTrailerIndex(i))
        ++i;
    return i > RingLast ? RingFirst : i;
}

int prevRingIndex(int index)
{
    // Mirrors nextRingIndex: 65 steps back to 254, and a trailer just below is skipped.
    int i = index - 1;
    if (i < RingFirst)
        return RingLast;
    if (isTrailerIndex(i))
        --i;
    return i < RingFirst ? RingLast : i;
}

int ringCapacity()
{
    int blocks = 0;
    for (int i = RingFirst; i <= RingLast; ++i)
        blocks += isTrailerIndex(i) ? 0 : 1;
    // Each data block holds two 8-byte records, so capacity counts only the non-trailer blocks of
    // 65..254.
    return blocks * 2;
}

QList<BlockRef> dataCardBlocks(int section1, int recordCount)
{
    QList<BlockRef> out;
    // Rounds up to whole blocks: 5 records give (40 + 15) / 16 = 3 blocks. The last block then
    // takes only one record.
    int blocksLeft = (recordCount * 8 + 15) / 16;
    for (int s = 1; s < MifareCard::Sectors && blocksLeft > 0; ++s) {
        if (s == section1)
            continue;
        // The last block of each sector is its trailer and is left out.
        for (int b = 0; b < MifareCard::blocksInSector(s) - 1 && blocksLeft > 0; ++b, --blocksLeft)
            out << BlockRef{s, b, 2};
    }
    // With zero records the list is empty and nothing is marked.
    if (!out.isEmpty() && recordCount % 2)
        out.last().records = 1;
    return out;
}

int dataCardCapacity(int section1)
{
    int blocks = 0;
    for (int s = 1; s < MifareCard::Sectors; ++s)
        if (s != section1)
            blocks += MifareCard::blocksInSector(s) - 1;
    return blocks * 2;
}

QByteArray scramble(const QByteArray& data)
{
    QByteArray out = data;
    for (char& c : out)
        c = char(uint8_t(c) ^ CardLayout::RecordMask);
    return out;
}

RingHeader parseRingHeader(const QByteArray& b)
{
    RingHeader h;
    // A block that is too short, or lacks the 0xA5 marker, yields valid = false with the default
    // fields.
    if (b.size() < 16 || uint8_t(b[0]) != 0xA5)
        return h;
    h.valid = true;
    h.count = CardLayout::u16(b, 1);
    h.next = uint8_t(b[5]);
    h.half = b[6] != 0;
    return h;
}

bool ringPositionValid(const RingHeader& h)
{
    return h.next >= RingFirst && h.next <= RingLast && !isTrailerIndex(h.next);
}

QByteArray makeRingHeader(const RingHeader& h)
{
    QByteArray b(16, '\0');
    b[0] = char(0xA5);
    CardLayout::put16(&b, 1, uint16_t(h.count));
    b[5] = char(h.next);
    b[6] = char(h.half ? 1 : 0);
    return b;
}

QList<BlockRef> staffRingReadOrder(const RingHeader& h)
{
    QList<BlockRef> out;
    // 0xFFFF is treated like an empty count.
    if (!h.valid || h.count <= 0 || h.count == 0xFFFF)
        return out;
    int pos = h.next;
    bool half = h.half;
    // When half is false, next points at a block not yet written, so the newest block is the one
    // before it. When half is true, the newest record sits alone in the first half of next.
    if (!half)
        pos = prevRingIndex(pos);
    // The loop stops once the ring has been walked at most once: the count is capped at
    // ringCapacity. It takes two records per block, or one for a leading half block or a single
    // leftover record.
    int left = qMin(h.count, ringCapacity());
    while (left > 0) {
        BlockRef r = fromLinear(pos);
        r.records = half ? 1 : qMin(2, left);
        left -= r.records;
        half = false;
        out << r;
        pos = prevRingIndex(pos);
    }
    return out;
}

namespace {
bool readRaw(MifareCard* card, int index, QByteArray* out)
{
    const BlockRef r = fromLinear(index);
    // Every block is opened with key A and the record key before it is accessed. If authentication
    // fails, the block is not touched.
    return card->authenticate(r.sector, MifareCard::KeyA, CardLayout::recordKey()) &&
           card->readBlock(index, out);
}

bool writeRaw(MifareCard* card, int index, const QByteArray& data)
{
    const BlockRef r = fromLinear(index);
    return card->authenticate(r.sector, MifareCard::KeyA, CardLayout::recordKey()) &&
           card->writeBlock(index, data);
}
} // namespace

bool appendStaffRecord(MifareCard* card, const QByteArray& record8)
{
    // All changes go to this copy. *card changes only on the final success path, so any failure
    // leaves the caller's image as it was.
    MifareCard work = *card;
    QByteArray header;
    if (!readRaw(&work, HeaderLinear, &header))
        return false;
    RingHeader h = parseRingHeader(header);
    // A missing or out-of-ring header starts a fresh ring: count 0, next 65, half false.
    if (!h.valid || h.next < RingFirst || h.next > RingLast || isTrailerIndex(h.next)) {
        h = RingHeader();
        h.valid = true;
    }
    // The record is cut or zero-padded to exactly 8 bytes.
    const QByteArray rec = record8.left(8).leftJustified(8, '\0');
    // A half block already holds one record in bytes 0..7. The new record fills bytes 8..15 and
    // the position moves to the next block.
    if (h.half) {
        QByteArray block;
        if (!readRaw(&work, h.next, &block))
            return false;
        block.replace(8, 8, rec);
        if (!writeRaw(&work, h.next, block))
            return false;
        h.half = false;
        h.next = nextRingIndex(h.next);
    } else {
        // Writing the first half also zeroes bytes 8..15 of that block.
        if (!writeRaw(&work, h.next, rec + QByteArray(8, '\0')))
            return false;
        h.half = true;
    }
    // A half-written block after the wrap has overwritten the older record beside it.
    h.count = qMin(h.count + 1, ringCapacity() - (h.half ? 1 : 0));
    if (!writeRaw(&work, HeaderLinear, makeRingHeader(h)))
        return false;
    work.halt();
    *card = work;
    return true;
}

bool writeDataCard(MifareCard* card, int section1, const QByteArray& info32, const QList<QByteArray>& records,
                   const QByteArray& logKey, uint32_t counter)
{
    MifareCard work = *card;
    const int cap = dataCardCapacity(section1);
    // Only the newest records are kept: with cap 20 and 25 records, records 5..24 are written.
    const QList<QByteArray> kept = records.mid(qMax(0, int(records.size()) - cap));
    QByteArray all;
    for (const QByteArray& r : kept)
        all += r.left(8).leftJustified(8, '\0');
    const QList<BlockRef> blocks = dataCardBlocks(section1, int(kept.size()));
    for (int i = 0; i < blocks.size(); ++i) {
        // The last block may hold one record. It is zero-padded to 16 bytes before scrambling.
        const QByteArray plain = all.mid(i * 16, 16).leftJustified(16, '\0');
        if (!writeRaw(&work, linearIndex(blocks[i].sector, blocks[i].block), scramble(plain)))
            return false;
    }
    QByteArray info = info32.left(32).leftJustified(32, '\0');
    // Byte 15 and the count at 16..17 overwrite whatever info32 held there. The count stored is
    // the number of records actually written.
    info[15] = char(0xA5);
    CardLayout::put16(&info, 16, uint16_t(kept.size()));
    if (!logKey.isEmpty()) {
        CardLayout::put32(&info, LogCounterOffset, counter);
        info.replace(LogSealOffset, CardKeys::LogMacSize, CardKeys::logMac(logKey, info, kept));
    }
    // The 32-byte information block goes to linear blocks 1 and 2, which are sector 0 blocks 1 and
    // 2.
    if (!writeRaw(&work, 1, info.left(16)) || !writeRaw(&work, 2, info.mid(16, 16)))
        return false;
    work.halt();
    *card = work;
    return true;
}

LogSeal checkLogSeal(const QByteArray& info32, const QList<QByteArray>& records,
                     const QList<QByteArray>& logKeys)
{
    // info32 is zero-padded or cut to 32 bytes, so short input still yields a seal slice.
    const QByteArray info = info32.leftJustified(32, '\0').left(32);
    const QByteArray seal = info.mid(LogSealOffset, CardKeys::LogMacSize);
    // An all-zero seal is reported as unsealed, not as altered.
    if (seal == QByteArray(CardKeys::LogMacSize, '\0'))
        return LogSeal::Unsealed;
    // Each key is tried in turn. With no keys, any nonzero seal comes back Altered.
    for (const QByteArray& key : logKeys)
        if (CardKeys::logMac(key, info, records) == seal)
            return LogSeal::Verified;
    return LogSeal::Altered;
}

BlockReader encoderReader(Encoder& encoder, const QString& port)
{
    // The encoder is captured by reference and must outlive the reader. The port is captured by
    // value.
    return [&encoder, port](int sector, int block, QByteArray* out) {
        return encoder.ReadCard(port, CardLayout::recordKey(), out, sector, block, 16, MifareCard::KeyA);
    };
}

BlockReader imageReader(const MifareCard& card)
{
    // The image is held by value. Each call authenticates on a fresh copy, so no state carries
    // from one read to the next.
    return [card](int sector, int block, QByteArray* out) -> uint32_t {
        MifareCard c = card;
        if (!c.authenticate(sector, MifareCard::KeyA, CardLayout::recordKey()) ||
            !c.readBlock(MifareCard::firstBlock(sector) + block, out))
            return EncoderResult::ReadFailed;
        return EncoderResult::Success;
    };
}

uint32_t readDataCard(const BlockReader& read, int section1, QByteArray* header32, QList<QByteArray>* records)
{
    QByteArray h1, h2;
    uint32_t rc = read(0, 1, &h1);
    // The second header block is read only if the first read succeeded. The first error code is
    // returned.
    if (rc == 0)
        rc = read(0, 2, &h2);
    if (rc != 0)
        return rc;
    const QByteArray header = h1 + h2;
    if (header32)
        *header32 = header;
    if (uint8_t(header[15]) != 0xA5)
        return 13;
    int count = CardLayout::u16(header, 16);
    if (count == 0 || count == 0xFFFF)
        return NoRecords;
    // The count is capped at what the card holds. The blocks read are then the same ones
    // writeDataCard fills for that count.
    count = qMin(count, dataCardCapacity(section1));
    QList<QByteArray> out;
    for (const BlockRef& b : dataCardBlocks(section1, count)) {
        QByteArray data;
        if ((rc = read(b.sector, b.block, &data)) != 0)
            return rc;
        // scramble is its own inverse, so this undoes the write-side masking.
        data = scramble(data);
        out << data.left(8);
        if (b.records == 2)
            out << data.mid(8, 8);
    }
    if (records)
        *records = out;
    return 0;
}

uint32_t readStaffCard(const BlockReader& read, QByteArray* header16, QList<QByteArray>* records)
{
    QByteArray header;
    // Sector 16 block 0 is linear block 64, HeaderLinear.
    uint32_t rc = read(16, 0, &header);
    if (rc != 0)
        return rc;
    if (header16)
        *header16 = header;
    const RingHeader h = parseRingHeader(header);
    // An empty or absent log is checked before the ring position, so a bad position with count 0
    // still gives NoRecords.
    if (!h.valid || h.count == 0 || h.count == 0xFFFF)
        return NoRecords;
    if (!ringPositionValid(h))
        return 13;
    QList<QByteArray> out;
    // Records come out newest first. A leading half block gives only bytes 0..7. Each full block
    // gives bytes 8..15 first, then 0..7 when it holds two records.
    bool firstHalf = h.half;
    for (const BlockRef& b : staffRingReadOrder(h)) {
        QByteArray data;
        if ((rc = read(b.sector, b.block, &data)) != 0)
            return rc;
        if (firstHalf) {
            out << data.left(8);
            firstHalf = false;
        } else {
            out << data.mid(8, 8);
            if (b.records == 2)
                out << data.left(8);
        }
    }
    if (records)
        *records = out;
    return 0;
}

} // namespace CardRecords
