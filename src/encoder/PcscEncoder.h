#pragma once
#include "encoder/CardEncoder.h"

#include <QElapsedTimer>
#include <QRecursiveMutex>
#include <QStringList>
#include <functional>

// The encoder on a contactless reader driven through PC/SC (pcsc-lite's pcscd): MIFARE
// Classic 4K cards written with the storage-card commands of PC/SC part 3 — get UID
// (FF CA), load key (FF 82, volatile slot 0 only), general authenticate (FF 86), read
// binary (FF B0), update binary (FF D6) — in the card layout of docs/card-layout.md, the
// same bytes the virtual encoder writes (both run CardLayout over a CardIo).
//
//   PcscEncoder enc(readerName);   // empty: the first reader pcscd reports
//   enc.install();
//
// Card presence comes from SCardGetStatusChange; each card operation runs in one
// SCardBeginTransaction on a shared connection, and every key card written is read back
// and compared. PC/SC errors and status words become the encoder's result codes
// (Encoder.h); a refused authentication re-activates the card (SCardReconnect with a
// reset), as a halted MIFARE card needs. BeepLed has no standard PC/SC command: its
// patterns are shown as status lines (feedback handler), as for the virtual encoder.
// Thread-safe: one card operation at a time.
class PcscEncoder : public CardEncoder
{
public:
    explicit PcscEncoder(const QString& reader = QString());
    ~PcscEncoder() override;
    PcscEncoder(const PcscEncoder&) = delete;
    PcscEncoder& operator=(const PcscEncoder&) = delete;

    void install();
    void uninstall();

    // The readers pcscd reports now; empty with *error set when pcscd cannot be asked.
    static QStringList readers(QString* error = nullptr);
    // The reader asked for (empty = the first one) and the one in use (empty before the
    // first call found one).
    QString configuredReader() const;
    QString readerInUse() const;
    void setReader(const QString& reader);

    // Time spent inside SCardTransmit since the last reset, and the number of calls.
    struct Stats
    {
        int transmits = 0;
        qint64 transmitNs = 0;
        int reactivations = 0;
    };
    Stats stats() const;
    void resetStats();

    // --- the encoder calls ---
    uint32_t StartSCard(const QString& port, int model) override;
    uint32_t GetMFCardID(const QString& port, uint32_t* cardId) override;
    uint32_t EndSCard(const QString& port) override;
    uint32_t IssueKey(const QString& port, const IssueArgs& args, uint32_t* cardId) override;
    uint32_t ModifyKey(const QString& port, const IssueArgs& args, uint32_t cardId) override;
    uint32_t ReadKey(const QString& port, QByteArray* keyData128, uint32_t* cardId) override;
    uint32_t EraseKey(const QString& port, const QByteArray& keyData, uint32_t cardId) override;
    uint32_t EraseKeyNotInit(const QString& port, const QByteArray& keyData, uint32_t cardId) override;
    uint32_t ReadCard(const QString& port, const CardKeyBytes& key, QByteArray* buffer, int sector, int block,
                      int length, int keyType = 0x60) override;
    uint32_t WriteCard(const QString& port, const CardKeyBytes& key, const QByteArray& buffer, int sector,
                       int block, int length, int keyType = 0x60) override;
    uint32_t ExitMagCard(const QString& port, int model) override;
    uint32_t CancelWaitMagCard(const QString& port) override;
    QString deviceName() const override;

    // The encoder result of a PC/SC return code (exposed for tests).
    static uint32_t resultOf(long pcscCode, bool writing);

private:
    class Io;
    friend class Io;

    uint32_t ensureContext();
    uint32_t resolveReader();
    // Connects to the card on the reader (or keeps the connection to the same card), checks
    // that it is a MIFARE Classic 4K and reads its UID.
    uint32_t openCard(uint32_t* uid);
    void dropCard();
    void dropContext();
    // One APDU; the status word in *sw, the data before it in *data. A failure of the
    // link answers its encoder code (and whether the card was taken off).
    uint32_t transmit(const QByteArray& apdu, QByteArray* data, uint16_t* sw, bool writing);
    uint32_t reactivate();
    // A transaction around op, which runs over the card's block access.
    uint32_t withCard(bool writing, uint32_t* uid, const std::function<uint32_t(Io&, uint32_t uid)>& op);
    uint32_t erase(const QByteArray& keyData, uint32_t cardId, bool init);
    uint32_t blockAccess(const CardKeyBytes& key, QByteArray* buffer, const QByteArray& data, int sector,
                         int block, int length, int keyType, bool write);
    QString m_reader; // asked for
    QString m_inUse;  // found
    long m_context = 0;
    bool m_hasContext = false;
    long m_card = 0;
    bool m_hasCard = false;
    unsigned long m_protocol = 0;
    uint32_t m_cardUid = 0;
    uint32_t m_sessionUid = 0;
    QByteArray m_loadedKey; // in the reader's volatile slot 0
    Stats m_stats;
};
