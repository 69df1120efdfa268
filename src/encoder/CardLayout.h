#pragma once
#include "encoder/Encoder.h"
#include "encoder/MifareCard.h"

#include <QDateTime>

class CardIo;

// Our card layout (docs/card-layout.md is the reference): the three key sectors
// CardSection1..3 hold a 144-byte card record; the record sectors hold lock logs.
// Used by the virtual encoder, the lock model and the tools, so they always agree.

// What the encoder has been configured with (SetHotelId, SetKeySection, SetInitKey,
// SetThirdData, SetLockMode, SetGuestAdress).
struct CardConfig
{
    uint32_t hotelId = 0;
    uint32_t groupId = 0;
    int section1 = 9;
    int section2 = 11;
    int section3 = 12;
    uint8_t keyType = MifareCard::KeyA; // 0x60 key A, 0x61 key B
    QByteArray key = MifareCard::factoryKey();
    int thirdFlag = 0;
    int thirdSector = 10;
    uint8_t thirdKeyType = MifareCard::KeyA;
    QByteArray thirdKey = MifareCard::factoryKey();
    // The installation key before its last change (empty: none): cards of the first layout
    // written under it still read, and get the new keys on their next write.
    QByteArray previousKey;
    // The installation secret (32 bytes) the keys of authenticated cards are derived from.
    // Empty: they are derived from the key itself (tools and tests without a database; the
    // program always sets a secret).
    QByteArray secret;
    // What the keys of authenticated cards were derived from before the last change: the
    // previous secret, or the six-byte key of a hotel from before the secret (empty: none).
    // A public key here counts as none: codes made under it prove nothing.
    QByteArray previousRoot;
    // Whether cards of the first layout are still taken: only then is the key itself ever
    // offered to a card, and only after the card's derived keys and the transport key.
    bool legacyCards = true;
    int lockMode = 0;
    int guestAddress = 20;

    // Sections 1..15, all different; the third sector only counts when the flag is set.
    bool sectionsValid() const;
    bool thirdSectorUsable() const;
    // The lock keys a card record of this installation may be authenticated with: that of
    // the key, then that of the previous key.
    QList<QByteArray> lockKeys() const;
    // The lock-log keys, the same way: of the root, then of the previous root.
    QList<QByteArray> logKeys() const;
    // What the current keys of authenticated cards are derived from: the secret, or the key.
    QByteArray root() const;
    // The previous root, when it may still be used (not empty, not a public key).
    QByteArray usablePreviousRoot() const;
};

// A key card as read back from the card record.
struct CardContent
{
    QByteArray keyData = QByteArray(3, '\0'); // type nibble and card number
    uint16_t cardCode = 0;
    uint8_t bedByte = 0;
    uint8_t serial = 0; // data cards: low nibble of the bed byte
    uint16_t eraseNo = 0;
    uint16_t flag = 0;
    uint16_t doorUserNo = 0;
    uint16_t doorEraseNo = 0;
    uint8_t liftByte = 0;
    uint8_t clockFlag = 0;
    uint32_t hotelId = 0;
    uint32_t groupId = 0;
    QDateTime start; // invalid = none
    QDateTime end;
    QDateTime clock;
    uint8_t version = 0;    // layout version of the record (1: no authentication code)
    bool authentic = false; // version 2 and its code verified
    // The stored parts of the blocks, at their places (other bytes 0): A 0..9 and 16..55,
    // B 0..33, C 0..15.
    QByteArray blockA = QByteArray(256, '\0');
    QByteArray blockB = QByteArray(64, '\0');
    QByteArray blockC = QByteArray(68, '\0');

    int nibble() const { return uint8_t(keyData[0]) >> 4; }
    uint32_t cardNumber() const;
    bool isEmpty() const { return nibble() == 0 || cardNumber() == 0; }
    int slot() const { return (bedByte & 0x7F) + 1; } // holder slot (bed number)
    int doorSlot() const { return doorUserNo + 1; }   // door-user number
    QList<uint16_t> lockIds() const;                  // block B as 16-bit lock ids, 0s dropped
    QList<uint8_t> floorIds() const;                  // block B as floor bytes, 0s dropped
};

namespace CardLayout {
constexpr uint8_t Version = 0x02;       // records with an authentication code
constexpr uint8_t LegacyVersion = 0x01; // written by older programs: no code; still read
// Where the record keeps its authentication code (reserved bytes of the first layout) and
// its check byte.
inline constexpr int MacOffsets[5] = {40, 41, 44, 45, 46};
constexpr int CheckOffset = 47;
constexpr int RecordSize = 144; // three sectors of 48 bytes
// A setting card's sequence number (32 bits): block A bytes 52..55, record bytes 92..95, the
// end of the lost master area, which setting cards never use. Covered by the code like every
// other record byte; 0 on cards of the first layout and on cards made before numbering.
constexpr int SequenceBlockA = 52;
uint32_t settingSequence(const CardContent& c);
// The setting cards that carry one (by card type): system, remote-control, parameter,
// clock, erase and reference cards. Not meeting and stop cards (held again by design: they
// toggle) nor data cards (they collect again and again).
bool isNumberedSetting(int cardType);
constexpr int KeyDataSize = 128; // what ReadKey hands back: record bytes 0..127

// The record sectors' key (key A) and the mask of data-card record bytes.
QByteArray recordKey();
constexpr uint8_t RecordMask = 0x5A;

// Key data bytes 0..2 for a card type nibble and card number.
QByteArray keyBytes(int nibble, uint32_t cardNumber);

// Record <-> args. The record is what the three key sectors hold, in order, sealed for the
// card with this UID: its authentication code and check byte filled in.
QByteArray buildRecord(const CardConfig& cfg, const Encoder::IssueArgs& args, uint32_t uid);
// Fills in the authentication code (under the installation key's lock key) and the check byte.
void seal(QByteArray* record, const CardConfig& cfg, uint32_t uid);
// Whether a record read off the card with this UID carries a code of one of the lock keys.
bool verifies(const QByteArray& record, uint32_t uid, const QList<QByteArray>& lockKeys);
// The key that opens the key sectors of the card with this UID.
QByteArray sectorKey(const CardConfig& cfg, uint32_t uid);
// Identity only, no card: what an erased card of this installation keeps.
QByteArray emptyRecord(const CardConfig& cfg);
uint8_t checkByte(const QByteArray& record);
CardContent parseRecord(const QByteArray& record);

// Date-times inside block C are days since 1899-12-30 (a double); on the card they are
// seconds since 2000-01-01 00:00 local time (0 = none).
QDateTime fromOleDate(double days);
double toOleDate(const QDateTime& t);
QDateTime oleAt(const QByteArray& block, int offset);
void putOle(QByteArray* block, int offset, const QDateTime& t);
uint32_t toCardTime(const QDateTime& t);
QDateTime fromCardTime(uint32_t seconds);

// Little-endian helpers.
uint16_t u16(const QByteArray& b, int offset);
uint32_t u32(const QByteArray& b, int offset);
void put16(QByteArray* b, int offset, uint16_t v);
void put32(QByteArray* b, int offset, uint32_t v);

// The date stamp of common/DateStamp.h, as the 16 bits the card holds.
uint16_t dateStamp(const QDate& d);

// Card operations, over any block access (CardIo.h): a card on a reader may lose the link
// half-way (the operation then answers io.lostCode()). Each returns an EncoderResult code.
uint32_t readCard(CardIo& io, const CardConfig& cfg, CardContent* content, QByteArray* keyData128 = nullptr);
uint32_t writeCard(CardIo& io, const CardConfig& cfg, const Encoder::IssueArgs& args, bool resetLogs);
uint32_t eraseCard(CardIo& io, const CardConfig& cfg, bool init);

// The same on an image (the virtual encoder wraps them with presence, faults and saving);
// the image is changed only on success.
uint32_t readCard(const MifareCard& card, const CardConfig& cfg, CardContent* content,
                  QByteArray* keyData128 = nullptr);
uint32_t writeCard(MifareCard* card, const CardConfig& cfg, const Encoder::IssueArgs& args, bool resetLogs);
// init = true: every sector we use goes back to the factory state (a blank card);
// init = false: the card data is cleared, the sector keys stay (the card stays ours).
uint32_t eraseCard(MifareCard* card, const CardConfig& cfg, bool init);

bool isStaffType(int nibble); // 4..8: cards that keep a log of the locks they opened
constexpr int DataCardNibble = 15;
} // namespace CardLayout
