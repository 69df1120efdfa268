#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The card encoder, as the rest of the program sees it: every call of the encoder
// library with its results. 0 is success; the other codes below are what callers test.
// The device behind it is the virtual encoder (VirtualEncoder.h); the card layout it
// writes is docs/card-layout.md (CardLayout.h), and LockModel.h plays the locks.
namespace EncoderResult {
constexpr uint32_t Success = 0;
constexpr uint32_t Timeout = 258;            // WAIT_TIMEOUT
constexpr uint32_t Cancelled = 1223;         // ERROR_CANCELLED
constexpr uint32_t NoSmartCard = 0x8010000C; // SCARD_E_NO_SMARTCARD
constexpr uint32_t RemovedCard = 0x80100069; // SCARD_W_REMOVED_CARD
// Card errors of the encoder library (texts in CardErrorText).
constexpr uint32_t ErrBase = 0xFFFF0000;
constexpr uint32_t CardExchanged = 0xFFFF0002; // another card was put on between two calls
constexpr uint32_t BlankCard = 0xFFFF0003;
constexpr uint32_t OtherSystem = 0xFFFF0004; // card of another installation
constexpr uint32_t OtherHotel = 0xFFFF0005;  // same group, another hotel
constexpr uint32_t OtherHotelBlank = 0xFFFF0006;
constexpr uint32_t NotBlank = 0xFFFF0007;
constexpr uint32_t PortOpenFailed = 0xFFFF0008;
constexpr uint32_t PortError = 0xFFFF0009;
constexpr uint32_t WriteFailed = 0xFFFF000D;
constexpr uint32_t ReadFailed = 0xFFFF000E;
constexpr uint32_t CardTypeError = 0xFFFF0001; // key data without a card type; a card of another kind
// A card in our layout whose authentication code does not verify: altered, copied onto
// another card or made by someone without the installation key.
constexpr uint32_t NotAuthentic = 0xFFFF0014;
// Reader problems of the PC/SC encoder (their texts name the reader: Encoder::deviceName).
constexpr uint32_t NoReaderService = 0xFFFF0010;   // pcscd is not running
constexpr uint32_t ReaderNotFound = 0xFFFF0011;    // no such reader, or it was unplugged
constexpr uint32_t ReaderUnsupported = 0xFFFF0012; // the reader does not know the storage-card commands
constexpr uint32_t ReaderBusy = 0xFFFF0013;        // another program holds the reader
constexpr uint32_t NotSystemCard = 0x81100001;
constexpr uint32_t DamagedCard = 0x81100002;
constexpr uint32_t CommWriteError = 0x81300001;

inline bool isNoCard(uint32_t code)
{
    return code == NoSmartCard || code == RemovedCard;
}
} // namespace EncoderResult

// Six-byte MIFARE key.
using CardKeyBytes = QByteArray;

class Encoder
{
public:
    virtual ~Encoder() = default;

    // --- configuration ---
    virtual void SetLockMode(int mode) = 0;
    virtual void SetGuestAdress(int address) = 0;
    virtual void SetHotelId(uint32_t hotelId, uint32_t groupId) = 0;
    virtual void SetReaderType(int port, int model) = 0;
    virtual void SetKeySection(int section1, int section2, int section3) = 0;
    virtual void SetInitKey(int mifareFlag, int keyType, const CardKeyBytes& key) = 0;
    virtual void SetThirdData(int flag, int sector, int keyType, const CardKeyBytes& key) = 0;
    // The installation key before its last change (empty: none): cards written under it
    // are still read, and written with the current key.
    virtual void SetPreviousKey(const CardKeyBytes& key) { Q_UNUSED(key); }
    // The installation secret the keys of authenticated cards are derived from, what they
    // were derived from before its last change (empty: none) and whether cards of the first
    // layout are still taken (only then is the installation key itself offered to a card).
    // Never logged.
    virtual void SetCardSecret(const QByteArray& secret, const QByteArray& previousRoot, bool legacyCards)
    {
        Q_UNUSED(secret);
        Q_UNUSED(previousRoot);
        Q_UNUSED(legacyCards);
    }

    // --- card presence and feedback ---
    virtual uint32_t StartSCard(const QString& port, int model) = 0;
    virtual uint32_t GetMFCardID(const QString& port, uint32_t* cardId) = 0;
    virtual uint32_t EndSCard(const QString& port) = 0;
    virtual uint32_t BeepLed(const QString& port, int pattern, int reserved = 0) = 0;
    virtual uint32_t BeepLed_OpenDevice(const QString& port, int model, int pattern, int reserved = 0) = 0;

    // --- key cards ---
    // Everything IssueKey and ModifyKey take from an issue record: the 3 key bytes (type
    // nibble and card number), the card code, the bed byte (bed - 1, bit 7 = high-bed or
    // lost-master flag), the erase number, the flag word, blocks A (record offset 36),
    // B (292) and C (364, with the start and end times at C+36 and C+44), the door-user
    // number (already - 1), the door erase number and the lift byte. The blocks are handed
    // over unchanged; docs/card-layout.md says which of their bytes the card keeps.
    struct IssueArgs
    {
        QByteArray keyData = QByteArray(3, '\0');
        uint16_t cardCode = 0;
        uint8_t bedByte = 0;
        uint16_t eraseNo = 0;
        uint32_t flag = 0;
        QByteArray blockA = QByteArray(256, '\0');
        QByteArray blockB = QByteArray(64, '\0');
        uint16_t doorUserNo = 0;
        uint16_t doorEraseNo = 0;
        uint8_t liftByte = 0;
        QByteArray blockC = QByteArray(68, '\0');
    };
    virtual uint32_t IssueKey(const QString& port, const IssueArgs& args, uint32_t* cardId) = 0;
    virtual uint32_t ModifyKey(const QString& port, const IssueArgs& args, uint32_t cardId) = 0;
    virtual uint32_t ReadKey(const QString& port, QByteArray* keyData128, uint32_t* cardId) = 0;
    virtual uint32_t EraseKey(const QString& port, const QByteArray& keyData, uint32_t cardId) = 0;
    virtual uint32_t EraseKeyNotInit(const QString& port, const QByteArray& keyData, uint32_t cardId) = 0;

    // --- raw blocks (card-held records) ---
    // block is the block inside the sector; length 16 or 32 (two blocks).
    virtual uint32_t ReadCard(const QString& port, const CardKeyBytes& key, QByteArray* buffer, int sector,
                              int block, int length, int keyType = 0x60) = 0;
    virtual uint32_t WriteCard(const QString& port, const CardKeyBytes& key, const QByteArray& buffer,
                               int sector, int block, int length, int keyType = 0x60) = 0;

    // The reader as the operator knows it (empty for the virtual encoder): named in the
    // texts of reader problems and in the status bar.
    virtual QString deviceName() const { return QString(); }

    // --- magnetic-card encoders (inert on MIFARE editions) ---
    virtual uint32_t ExitMagCard(const QString& port, int model) = 0;
    virtual uint32_t CancelWaitMagCard(const QString& port) = 0;
};

// The encoder the program talks to. Defaults to an inert one until the program
// installs its device; tests install their own.
Encoder& TheEncoder();
void SetTheEncoder(Encoder* encoder); // takes no ownership; nullptr restores the inert one
