#pragma once
#include "encoder/CardStore.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// A virtual PC/SC reader with MIFARE Classic 4K cards, for tests and training: the card
// side of the vpcd reader driver (Debian package vsmartcard-vpcd), which forwards a pcscd
// reader to a card over a TCP socket on this machine. The card on it is the one the home
// folder's reader file names (<home>/reader, as for the virtual encoder: `lockcard put UID`
// and `lockcard take`), its image <home>/cards/<UID>.mfd; every write is saved at once, so
// `lockcard show/open` see what a program wrote through pcscd.
//
// vpcd listens on port 35963 of this machine (its Debian configuration, DEVICENAME
// /dev/null:0x8C7B); the card connects to it on 127.0.0.1 while it is on the reader and
// disconnects when taken off. The socket speaks vpcd's framing: a 2-byte big-endian length,
// then the message. A message of one byte is a control (0 power off, 1 power on, 2 reset,
// 4 send the ATR); anything longer is a command APDU, answered with a response APDU. The commands are the
// storage-card commands of PC/SC part 3 as a contactless reader offers them: get UID (FF CA), load key into a
// volatile slot (FF 82), general authenticate (FF 86), read binary (FF B0) and update binary (FF D6).
//
//   VirtualPcscCard card(home);
//   card.start(35963, &error);
//   card.failAt(12, VirtualPcscCard::Remove); // taken off at the 12th command from now
class VirtualPcscCard
{
public:
    enum Fault
    {
        Remove,  // the card is taken off the reader before answering
        Garbage, // the answer is noise without a status word
        Silent,  // no answer; the reader gives up after silentMs (64 01)
        Refuse,  // the command is refused (69 82)
    };

    explicit VirtualPcscCard(const QString& home);
    ~VirtualPcscCard();
    VirtualPcscCard(const VirtualPcscCard&) = delete;
    VirtualPcscCard& operator=(const VirtualPcscCard&) = delete;

    static constexpr uint16_t DefaultPort = 35963;
    // Starts serving the reader on 127.0.0.1:port (vpcd's port).
    void start(uint16_t port = DefaultPort);
    void stop();
    uint16_t port() const { return m_port; }
    const CardStore& store() const { return m_store; }

    // --- faults, for tests ---
    void failAt(int nth, Fault fault); // the nth command APDU from now
    void setSilentMs(int ms) { m_silentMs = ms; }
    // The ATR of the cards; empty = MIFARE Classic 4K.
    void setAtr(const QByteArray& atr);
    // false: a reader that does not know the storage-card commands (answers 6E 00).
    void setStorageCommands(bool on) { m_storage = on; }
    // Command APDUs answered so far.
    int commands() const { return m_commands; }
    // Keys the reader was asked to keep in non-volatile memory (refused, counted).
    int nonVolatileKeyLoads() const { return m_nonVolatile; }
    // Status lines (a card image that cannot be loaded, socket trouble), newest last.
    QString lastProblem() const;

    // The ATR of a PC/SC part-3 storage card with the given card name (0x0001 MIFARE
    // Classic 1K, 0x0002 4K).
    static QByteArray storageAtr(uint16_t cardName);
    // What the card answers to one command APDU (exposed for tests of the answers).
    QByteArray answer(const QByteArray& apdu);

private:
    void run();
    void closeClient();
    bool serveOne(); // false when the link is gone
    bool readExact(void* buf, size_t n);
    bool sendMessage(const QByteArray& payload);
    bool syncCard(); // follows the reader file; true while a card is on
    uint32_t currentUid() const;
    bool cardStillOn(); // the same card as before is still on the reader
    void problem(const QString& text);

    CardStore m_store;
    uint16_t m_port = 0;
    int m_client = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_commands{0};
    std::atomic<int> m_nonVolatile{0};
    std::atomic<int> m_silentMs{2000};
    std::atomic<bool> m_storage{true};

    mutable std::mutex m_mutex; // card state below
    std::unique_ptr<MifareCard> m_card;
    uint32_t m_uid = 0;
    QByteArray m_atr;
    QByteArray m_keys[2];
    bool m_halted = false; // a refused authentication halts the card until a reset
    int m_failAt = 0;      // commands left until the fault; 0 = none
    Fault m_fault = Remove;
    QString m_problem;
};
