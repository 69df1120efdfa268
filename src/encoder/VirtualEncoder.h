#pragma once
#include "encoder/CardEncoder.h"
#include "encoder/CardStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <functional>

// The encoder of this platform: MIFARE Classic 4K card images in <home>/cards, the card
// on the reader named by <home>/reader (see CardStore). Every write goes to disk at once
// (new file, then rename), so cards survive a restart.
//
//   VirtualEncoder enc(HomeFolder::path());
//   enc.install();                         // SetTheEncoder(&enc) until enc is destroyed
//   uint32_t uid = enc.putNewBlankCard();  // a blank card on the reader
//   enc.failNextWrite();                   // the card is taken off during the next write
//   enc.failNextOperation(0xFFFF000D);     // the next card operation answers this code
//   enc.takeCard();
//
// Faults live in <home>/encoder-fault ("remove" or "code XXXXXXXX"), so that lockcard can
// set them for a running program; a fault is used once.
// BeepLed patterns and device problems are shown as short status lines: see feedback().
class VirtualEncoder : public CardEncoder
{
    Q_DECLARE_TR_FUNCTIONS(VirtualEncoder) // status lines in the program's language

public:
    explicit VirtualEncoder(const QString& home);
    ~VirtualEncoder() override;

    void install();   // SetTheEncoder(this)
    void uninstall(); // back to the inert encoder when this one is installed

    const CardStore& store() const { return m_store; }

    // --- for tests and tools ---
    uint32_t putNewBlankCard(uint32_t uid = 0); // 0 on failure (see lastFeedback)
    bool putCard(uint32_t uid);
    void takeCard();
    uint32_t cardOnReader() const; // 0 = none
    // False (with the reason) when the fault file cannot be written, or removed.
    bool failNextWrite(QString* error = nullptr);
    bool failNextOperation(uint32_t code, QString* error = nullptr);
    bool clearFaults(QString* error = nullptr);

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

private:
    enum class Fault
    {
        None,
        Remove,
        Code
    };
    // The card on the reader: 0 with the image, or a no-card / damaged code.
    uint32_t presentCard(MifareCard* card, uint32_t* uid);
    Fault takeFault(uint32_t* code);
    // Runs the fault check for a card operation; true when it answered (result in *rc).
    bool faulted(bool writes, uint32_t* rc);
    uint32_t saveCard(const MifareCard& card);
    uint32_t erase(const QByteArray& keyData, uint32_t cardId, bool init);
    uint32_t blockAccess(const CardKeyBytes& key, QByteArray* buffer, const QByteArray& data, int sector,
                         int block, int length, int keyType, bool write);
    CardStore m_store;
    uint32_t m_sessionUid = 0;
};
