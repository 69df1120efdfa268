#include "encoder/CardLayout.h"

#include "encoder/CardIo.h"
#include "encoder/CardKeys.h"

#include "common/DateStamp.h"

#include <QTimeZone>
#include <cmath>

using namespace EncoderResult;

namespace {
struct KeyChoice
{
    uint8_t type;
    QByteArray key;
};

QList<KeyChoice> unique(const QList<KeyChoice>& all)
{
    QList<KeyChoice> out;
    for (const KeyChoice& k : all) {
        bool dup = false;
        for (const KeyChoice& o : out)
            dup = dup || (o.type == k.type && o.key == k.key);
        if (!dup && k.key.size() == 6)
            out << k;
    }
    return out;
}

// The keys a key sector of the card with this UID may carry, in the order they are offered:
// the card's own keys derived from the current root and from the previous one; the
// transport key of a blank card; and, only while cards of the first layout are taken, the
// installation key itself and the previous one (the sector key of those cards). Neither the
// secret nor a root is ever offered to a card; the key itself only after every derived key.
QList<KeyChoice> readKeys(const CardConfig& cfg, uint32_t uid)
{
    QList<KeyChoice> all;
    for (const QByteArray& root : {cfg.root(), cfg.usablePreviousRoot()}) {
        if (root.isEmpty())
            continue;
        const QByteArray own = CardKeys::sectorKey(root, uid);
        all << KeyChoice{cfg.keyType, own} << KeyChoice{MifareCard::KeyA, own};
    }
    all << KeyChoice{MifareCard::KeyA, MifareCard::factoryKey()};
    if (cfg.legacyCards)
        for (const QByteArray& key : {cfg.key, cfg.previousKey})
            if (key.size() == 6)
                all << KeyChoice{cfg.keyType, key} << KeyChoice{MifareCard::KeyA, key};
    return unique(all);
}

// What a write may meet besides: log areas and the third-party sector.
QList<KeyChoice> candidates(const CardConfig& cfg, uint32_t uid)
{
    return unique(readKeys(cfg, uid) + QList<KeyChoice>{{MifareCard::KeyA, CardLayout::recordKey()},
                                                        {cfg.thirdKeyType, cfg.thirdKey},
                                                        {MifareCard::KeyA, cfg.thirdKey}});
}

int dataBlocks(int sector)
{
    return MifareCard::blocksInSector(sector) - 1;
}

// The keys to try on a card, the one that opened the last sector first: on a live card
// every refused key costs a round trip and a reactivation.
class KeyRing
{
public:
    explicit KeyRing(QList<KeyChoice> keys) : m_keys(std::move(keys)) {}
    QList<int> order() const
    {
        QList<int> o;
        if (m_last >= 0)
            o << m_last;
        for (int i = 0; i < m_keys.size(); ++i)
            if (i != m_last)
                o << i;
        return o;
    }
    const KeyChoice& at(int i) const { return m_keys[i]; }
    void worked(int i) { m_last = i; }

private:
    QList<KeyChoice> m_keys;
    int m_last = -1;
};

// Tri-state of a sector operation: done, refused by every key, or the card is lost.
enum class Step
{
    Done,
    Refused,
    Lost
};

// Reads the data blocks of a sector with the first key that allows it.
Step readSector(CardIo& io, int sector, KeyRing& keys, QByteArray* out)
{
    for (int k : keys.order()) {
        CardIo::Result r = io.authenticate(sector, keys.at(k).type, keys.at(k).key);
        if (r == CardIo::Lost)
            return Step::Lost;
        if (r != CardIo::Ok)
            continue;
        QByteArray data;
        for (int i = 0; r == CardIo::Ok && i < dataBlocks(sector); ++i) {
            QByteArray b;
            r = io.readBlock(MifareCard::firstBlock(sector) + i, &b);
            data += b;
        }
        if (r == CardIo::Lost)
            return Step::Lost;
        if (r == CardIo::Ok) {
            keys.worked(k);
            *out = data;
            return Step::Done;
        }
    }
    return Step::Refused;
}

// Writes the data blocks (data is padded with zeros; block 0 of sector 0 is skipped) and,
// when given, the trailer, with the first key that allows all of it. Every key writes the
// same bytes, so a key refused half-way leaves nothing that the next one does not redo.
Step writeSector(CardIo& io, int sector, const QByteArray& data, const QByteArray& trailer, KeyRing& keys)
{
    const QByteArray padded = data.leftJustified(dataBlocks(sector) * 16, '\0');
    for (int k : keys.order()) {
        CardIo::Result r = io.authenticate(sector, keys.at(k).type, keys.at(k).key);
        if (r == CardIo::Lost)
            return Step::Lost;
        if (r != CardIo::Ok)
            continue;
        for (int i = sector == 0 ? 1 : 0; r == CardIo::Ok && i < dataBlocks(sector); ++i)
            r = io.writeBlock(MifareCard::firstBlock(sector) + i, padded.mid(i * 16, 16));
        if (r == CardIo::Ok && !trailer.isEmpty())
            r = io.writeBlock(MifareCard::trailerBlock(sector), trailer);
        if (r == CardIo::Lost)
            return Step::Lost;
        if (r == CardIo::Ok) {
            keys.worked(k);
            return Step::Done;
        }
    }
    return Step::Refused;
}

Step opensWith(CardIo& io, int sector, uint8_t type, const QByteArray& key)
{
    switch (io.authenticate(sector, type, key)) {
    case CardIo::Ok:
        return Step::Done;
    case CardIo::Lost:
        return Step::Lost;
    default:
        return Step::Refused;
    }
}

// Whether a sector is a log area (key A = the record key). The transport key is tried too,
// in the order that worked last: a sector that opens with it cannot be a log area, and on a
// live card every refused key costs a re-activation.
Step isLogArea(CardIo& io, int sector, bool* recordFirst)
{
    for (int i = 0; i < 2; ++i) {
        const bool record = (i == 0) == *recordFirst;
        const Step st = opensWith(io, sector, MifareCard::KeyA,
                                  record ? CardLayout::recordKey() : MifareCard::factoryKey());
        if (st == Step::Lost)
            return st;
        if (st == Step::Done) {
            *recordFirst = record;
            return record ? Step::Done : Step::Refused;
        }
    }
    return Step::Refused;
}

QByteArray trailerFor(uint8_t keyType, const QByteArray& key)
{
    if (keyType == MifareCard::KeyB)
        return MifareCard::makeTrailer(key, MifareCard::accessBytes(3, 3, 3, 3), key);
    return MifareCard::makeTrailer(key, MifareCard::transportAccess(), MifareCard::factoryKey());
}

QByteArray factoryTrailer()
{
    return MifareCard::makeTrailer(MifareCard::factoryKey(), MifareCard::transportAccess(),
                                   MifareCard::factoryKey());
}

QByteArray recordTrailer()
{
    return trailerFor(MifareCard::KeyA, CardLayout::recordKey());
}

// Sectors that hold the lock log of a card kind.
bool isLogSector(int nibble, int sector, const CardConfig& cfg)
{
    if (nibble == CardLayout::DataCardNibble)
        return sector != cfg.section1;
    if (CardLayout::isStaffType(nibble))
        return sector >= 16;
    return false;
}

QByteArray thirdData(const QByteArray& record)
{
    // key data, version, hotel id, start, end; then the first 16 bytes of block B
    QByteArray d(48, '\0');
    d.replace(0, 4, record.mid(0, 4));
    d.replace(4, 4, record.mid(18, 4));
    d.replace(8, 8, record.mid(26, 8));
    d.replace(16, 16, record.mid(96, 16));
    return d;
}
} // namespace

bool CardConfig::sectionsValid() const
{
    const int s[3] = {section1, section2, section3};
    for (int v : s)
        if (v < 1 || v > 15)
            return false;
    return section1 != section2 && section1 != section3 && section2 != section3 && key.size() == 6;
}

QList<QByteArray> CardConfig::lockKeys() const
{
    QList<QByteArray> keys{CardKeys::lockKey(root())};
    const QByteArray previous = usablePreviousRoot();
    if (!previous.isEmpty() && previous != root())
        keys << CardKeys::lockKey(previous);
    return keys;
}

QList<QByteArray> CardConfig::logKeys() const
{
    QList<QByteArray> keys{CardKeys::logKey(root())};
    const QByteArray previous = usablePreviousRoot();
    if (!previous.isEmpty() && previous != root())
        keys << CardKeys::logKey(previous);
    return keys;
}

QByteArray CardConfig::root() const
{
    return secret.size() == CardKeys::SecretSize ? secret : key;
}

QByteArray CardConfig::usablePreviousRoot() const
{
    if (previousRoot.size() == CardKeys::SecretSize)
        return previousRoot;
    if (previousRoot.size() == 6 && !CardKeys::isPublicKey(previousRoot))
        return previousRoot;
    return QByteArray();
}

bool CardConfig::thirdSectorUsable() const
{
    return thirdFlag != 0 && thirdSector >= 1 && thirdSector <= 15 && thirdSector != section1 &&
           thirdSector != section2 && thirdSector != section3 && thirdKey.size() == 6;
}

uint32_t CardContent::cardNumber() const
{
    return (uint32_t(uint8_t(keyData[0]) & 0x0F) << 16) | (uint32_t(uint8_t(keyData[1])) << 8) |
           uint8_t(keyData[2]);
}

QList<uint16_t> CardContent::lockIds() const
{
    QList<uint16_t> out;
    for (int i = 0; i < 8; ++i)
        if (const uint16_t id = CardLayout::u16(blockB, 2 * i))
            out << id;
    return out;
}

QList<uint8_t> CardContent::floorIds() const
{
    QList<uint8_t> out;
    for (int i = 0; i < 16; ++i)
        if (const uint8_t f = uint8_t(blockB[i]))
            out << f;
    return out;
}

namespace CardLayout {

QByteArray recordKey()
{
    return QByteArray::fromHex("4C4452454331");
}

bool isStaffType(int nibble)
{
    return nibble >= 4 && nibble <= 8;
}

QByteArray keyBytes(int nibble, uint32_t cardNumber)
{
    QByteArray k(3, '\0');
    k[0] = char(((nibble & 0xF) << 4) | ((cardNumber >> 16) & 0xF));
    k[1] = char(cardNumber >> 8);
    k[2] = char(cardNumber);
    return k;
}

uint16_t u16(const QByteArray& b, int o)
{
    return uint16_t(uint8_t(b[o]) | (uint8_t(b[o + 1]) << 8));
}
uint32_t u32(const QByteArray& b, int o)
{
    return uint32_t(u16(b, o)) | (uint32_t(u16(b, o + 2)) << 16);
}
void put16(QByteArray* b, int o, uint16_t v)
{
    (*b)[o] = char(v);
    (*b)[o + 1] = char(v >> 8);
}
void put32(QByteArray* b, int o, uint32_t v)
{
    put16(b, o, uint16_t(v));
    put16(b, o + 2, uint16_t(v >> 16));
}

uint16_t dateStamp(const QDate& d)
{
    return uint16_t(DateStamp(d));
}

static QDateTime oleEpoch()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDateTime fromOleDate(double days)
{
    if (days == 0.0 || !std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    return oleEpoch().addMSecs(qint64(std::llround(days * 86400000.0)));
}

double toOleDate(const QDateTime& t)
{
    if (!t.isValid())
        return 0.0;
    return double(oleEpoch().msecsTo(QDateTime(t.date(), t.time()))) / 86400000.0;
}

QDateTime oleAt(const QByteArray& block, int offset)
{
    double d = 0;
    memcpy(&d, block.constData() + offset, 8);
    return fromOleDate(d);
}

void putOle(QByteArray* block, int offset, const QDateTime& t)
{
    const double d = toOleDate(t);
    memcpy(block->data() + offset, &d, 8);
}

static QDateTime cardEpoch()
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

uint32_t toCardTime(const QDateTime& t)
{
    if (!t.isValid())
        return 0;
    const qint64 s = cardEpoch().secsTo(QDateTime(t.date(), t.time()));
    return s <= 0 ? 0 : s > 0xFFFFFFFFLL ? 0xFFFFFFFFu : uint32_t(s);
}

QDateTime fromCardTime(uint32_t seconds)
{
    return seconds == 0 ? QDateTime() : cardEpoch().addSecs(seconds);
}

uint32_t settingSequence(const CardContent& c)
{
    return u32(c.blockA, SequenceBlockA);
}

bool isNumberedSetting(int cardType)
{
    switch (cardType) {
    case 1:
    case 2:
    case 3:
    case 11:
    case 13:
    case 16:
        return true;
    }
    return false;
}

uint8_t checkByte(const QByteArray& record)
{
    uint8_t x = 0x5C;
    for (int i = 0; i < CheckOffset; ++i)
        x ^= uint8_t(record[i]);
    return x;
}

QByteArray emptyRecord(const CardConfig& cfg)
{
    QByteArray r(RecordSize, '\0');
    r[3] = char(Version);
    put32(&r, 18, cfg.hotelId);
    put32(&r, 22, cfg.groupId);
    r[47] = char(checkByte(r));
    return r;
}

QByteArray sectorKey(const CardConfig& cfg, uint32_t uid)
{
    return CardKeys::sectorKey(cfg.root(), uid);
}

void seal(QByteArray* record, const CardConfig& cfg, uint32_t uid)
{
    QByteArray& r = *record;
    r[3] = char(Version);
    const QByteArray mac = CardKeys::recordMac(CardKeys::lockKey(cfg.root()), uid, r);
    for (int i = 0; i < CardKeys::MacSize; ++i)
        r[MacOffsets[i]] = mac[i];
    r[CheckOffset] = char(checkByte(r));
}

bool verifies(const QByteArray& record, uint32_t uid, const QList<QByteArray>& lockKeys)
{
    if (record.size() < RecordSize || uint8_t(record[3]) != Version)
        return false;
    QByteArray stored(CardKeys::MacSize, '\0');
    for (int i = 0; i < CardKeys::MacSize; ++i)
        stored[i] = record[MacOffsets[i]];
    for (const QByteArray& key : lockKeys) {
        const QByteArray mac = CardKeys::recordMac(key, uid, record);
        // compared in full, whatever differs first
        uint8_t diff = 0;
        for (int i = 0; i < CardKeys::MacSize; ++i)
            diff |= uint8_t(mac[i] ^ stored[i]);
        if (diff == 0)
            return true;
    }
    return false;
}

QByteArray buildRecord(const CardConfig& cfg, const Encoder::IssueArgs& a, uint32_t uid)
{
    const QByteArray A = a.blockA.leftJustified(256, '\0');
    const QByteArray B = a.blockB.leftJustified(64, '\0');
    const QByteArray C = a.blockC.leftJustified(68, '\0');
    QByteArray r = emptyRecord(cfg);
    r.replace(0, 3, a.keyData.left(3).leftJustified(3, '\0'));
    put16(&r, 4, a.cardCode);
    r[6] = char(a.bedByte);
    r[7] = char((uint8_t(r[0]) >> 4) == DataCardNibble ? (a.bedByte & 0x0F) : 0);
    put16(&r, 8, a.eraseNo);
    put16(&r, 10, uint16_t(a.flag));
    put16(&r, 12, a.doorUserNo);
    put16(&r, 14, a.doorEraseNo);
    r[16] = char(a.liftByte);
    r[17] = C[52];
    put32(&r, 26, toCardTime(oleAt(C, 36)));
    put32(&r, 30, toCardTime(oleAt(C, 44)));
    put32(&r, 34, toCardTime(oleAt(C, 60)));
    r[38] = B[32]; // the system card's code of department cards (block B bytes 32..33)
    r[39] = B[33];
    r[42] = A[8];
    r[43] = A[9];
    r.replace(48, 8, A.mid(0, 8));
    r.replace(56, 40, A.mid(16, 40));
    r.replace(96, 32, B.mid(0, 32));
    r.replace(128, 16, C.mid(0, 16));
    if ((uint8_t(r[0]) >> 4) == DataCardNibble) // a data card keeps only the first sector
        r.replace(48, RecordSize - 48, QByteArray(RecordSize - 48, '\0'));
    seal(&r, cfg, uid);
    return r;
}

CardContent parseRecord(const QByteArray& rec)
{
    const QByteArray r = rec.leftJustified(RecordSize, '\0');
    CardContent c;
    c.keyData = r.left(3);
    c.cardCode = u16(r, 4);
    c.bedByte = uint8_t(r[6]);
    c.serial = uint8_t(r[7]) & 0x0F;
    c.eraseNo = u16(r, 8);
    c.flag = u16(r, 10);
    c.doorUserNo = u16(r, 12);
    c.doorEraseNo = u16(r, 14);
    c.liftByte = uint8_t(r[16]);
    c.clockFlag = uint8_t(r[17]);
    c.hotelId = u32(r, 18);
    c.groupId = u32(r, 22);
    c.start = fromCardTime(u32(r, 26));
    c.end = fromCardTime(u32(r, 30));
    c.clock = fromCardTime(u32(r, 34));
    c.version = uint8_t(r[3]);
    c.blockA.replace(0, 8, r.mid(48, 8));
    c.blockA[8] = r[42];
    c.blockA[9] = r[43];
    c.blockA.replace(16, 40, r.mid(56, 40));
    c.blockB.replace(0, 32, r.mid(96, 32));
    c.blockB[32] = r[38];
    c.blockB[33] = r[39];
    c.blockC.replace(0, 16, r.mid(128, 16));
    return c;
}

uint32_t readCard(CardIo& io, const CardConfig& cfg, CardContent* content, QByteArray* keyData128)
{
    if (!cfg.sectionsValid())
        return 0xFFFF000E;
    KeyRing keys(readKeys(cfg, io.uid()));
    QByteArray s1;
    switch (readSector(io, cfg.section1, keys, &s1)) {
    case Step::Lost:
        return io.lostCode();
    case Step::Refused:
        return OtherSystem;
    case Step::Done:
        break;
    }
    if (s1.count('\0') == s1.size())
        return BlankCard;
    const uint8_t version = uint8_t(s1[3]);
    if ((version != Version && version != LegacyVersion) || uint8_t(s1[CheckOffset]) != checkByte(s1))
        return OtherSystem;
    CardContent c = parseRecord(s1);
    if (c.groupId != cfg.groupId)
        return OtherSystem;
    if (c.hotelId != cfg.hotelId)
        return c.isEmpty() ? OtherHotelBlank : OtherHotel;
    if (c.isEmpty())
        return BlankCard;
    QByteArray record = s1;
    if (c.nibble() != DataCardNibble) {
        QByteArray s2, s3;
        Step st = readSector(io, cfg.section2, keys, &s2);
        if (st == Step::Done)
            st = readSector(io, cfg.section3, keys, &s3);
        if (st == Step::Lost)
            return io.lostCode();
        if (st == Step::Refused)
            return 0xFFFF000E;
        record += s2 + s3;
        c = parseRecord(record);
    }
    record = record.leftJustified(RecordSize, '\0');
    // A card of the first layout carries no code; any other must verify.
    c.authentic = version == Version && verifies(record, io.uid(), cfg.lockKeys());
    if (version == Version && !c.authentic)
        return NotAuthentic;
    if (content)
        *content = c;
    if (keyData128)
        *keyData128 = record.left(KeyDataSize);
    return Success;
}

uint32_t readCard(const MifareCard& card, const CardConfig& cfg, CardContent* content, QByteArray* keyData128)
{
    if (card.isNull())
        return 0x81100002; // damaged card
    MifareCardIo io(card);
    return readCard(io, cfg, content, keyData128);
}

uint32_t writeCard(CardIo& io, const CardConfig& cfg, const Encoder::IssueArgs& args, bool resetLogs)
{
    if (!cfg.sectionsValid())
        return WriteFailed;
    if (args.keyData.size() < 3 || (uint8_t(args.keyData[0]) >> 4) == 0)
        return 0xFFFF0001; // no card type in the key data
    const QByteArray rec = buildRecord(cfg, args, io.uid());
    const int nibble = uint8_t(rec[0]) >> 4;
    KeyRing keys(candidates(cfg, io.uid()));
    const QByteArray keyTrailer = trailerFor(cfg.keyType, sectorKey(cfg, io.uid()));
    auto result = [&io](Step st) { return st == Step::Lost ? io.lostCode() : WriteFailed; };

    // Sector s1 makes the card: it is written last, so that a card taken off half-way
    // still reads as what it was before rather than as a card with parts of two records.
    const int used = nibble == DataCardNibble ? 1 : 3;
    if (used == 3) {
        for (int i : {1, 2}) {
            const int sector = i == 1 ? cfg.section2 : cfg.section3;
            const Step st = writeSector(io, sector, rec.mid(48 * i, 48), keyTrailer, keys);
            if (st != Step::Done)
                return result(st);
        }
    }
    if (nibble != DataCardNibble && cfg.thirdSectorUsable()) {
        const Step st = writeSector(io, cfg.thirdSector, thirdData(rec),
                                    trailerFor(cfg.thirdKeyType, cfg.thirdKey), keys);
        if (st != Step::Done)
            return result(st);
    }
    if (resetLogs) {
        bool recordFirst = false;
        for (int s = 0; s < MifareCard::Sectors; ++s) {
            if (s == cfg.section1 || (used == 3 && (s == cfg.section2 || s == cfg.section3)))
                continue;
            if (nibble != DataCardNibble && cfg.thirdSectorUsable() && s == cfg.thirdSector)
                continue;
            Step st = Step::Done;
            if (isLogSector(nibble, s, cfg)) {
                st = writeSector(io, s, QByteArray(), recordTrailer(), keys);
            } else {
                st = isLogArea(io, s, &recordFirst);
                // a log area of the card's previous life: back to the factory state
                if (st == Step::Done)
                    st = writeSector(io, s, QByteArray(), factoryTrailer(), keys);
                else if (st == Step::Refused)
                    continue;
            }
            if (st != Step::Done)
                return result(st);
        }
    }
    const Step st = writeSector(io, cfg.section1, rec.mid(0, 48), keyTrailer, keys);
    return st == Step::Done ? Success : result(st);
}

uint32_t writeCard(MifareCard* card, const CardConfig& cfg, const Encoder::IssueArgs& args, bool resetLogs)
{
    if (card->isNull())
        return WriteFailed;
    MifareCardIo io(*card);
    const uint32_t rc = writeCard(io, cfg, args, resetLogs);
    if (rc == Success)
        *card = io.card();
    return rc;
}

uint32_t eraseCard(CardIo& io, const CardConfig& cfg, bool init)
{
    if (!cfg.sectionsValid())
        return WriteFailed;
    KeyRing keys(candidates(cfg, io.uid()));
    // s1 first: once it is empty the card reads as blank, whatever follows.
    bool recordFirst = false;
    QList<int> sectors{cfg.section1};
    for (int s = 0; s < MifareCard::Sectors; ++s)
        if (s != cfg.section1)
            sectors << s;
    for (int s : sectors) {
        const bool keySector = s == cfg.section1 || s == cfg.section2 || s == cfg.section3;
        const bool third = cfg.thirdSectorUsable() && s == cfg.thirdSector;
        bool logArea = false;
        if (!keySector && !third) {
            const Step st = isLogArea(io, s, &recordFirst);
            if (st == Step::Lost)
                return io.lostCode();
            logArea = st == Step::Done;
        }
        if (!keySector && !third && !logArea)
            continue;
        QByteArray data;
        if (s == cfg.section1 && !init)
            data = emptyRecord(cfg).left(48);
        const QByteArray trailer = init ? factoryTrailer() : QByteArray();
        const Step st = writeSector(io, s, data, trailer, keys);
        if (st == Step::Lost)
            return io.lostCode();
        if (st == Step::Refused && keySector)
            return WriteFailed;
        // a sector of someone else that happens to be numbered like ours: leave it
    }
    return Success;
}

uint32_t eraseCard(MifareCard* card, const CardConfig& cfg, bool init)
{
    if (card->isNull())
        return WriteFailed;
    MifareCardIo io(*card);
    const uint32_t rc = eraseCard(io, cfg, init);
    if (rc == Success)
        *card = io.card();
    return rc;
}

} // namespace CardLayout
