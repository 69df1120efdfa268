#pragma once
#include "handheld/Handheld.h"
#include "handheld/HandheldMemory.h"

#include <QString>
#include <memory>

namespace OwnerFiles {
class Lock;
}

// The programmer of this platform: its memory is <home>/handheld/memory.bin (owner-only),
// read when the link opens and written back atomically when it closes; the memory file is
// locked while the link is open, so lockcard waits for the program and the other way round.
//
//   VirtualHandheld pda(HomeFolder::path());
//   pda.install();          // SetTheHandheld(&pda) until pda is destroyed
//   pda.setPlugged(true);   // <home>/handheld/plugged: OpenPDA fails without it
//
// Faults for tests and support staff live in <home>/handheld/fault, one per line, read when
// the link opens (so lockcard sets them for a running program too), each used once:
//   exchange K CODE   the K-th exchange of the link answers the transport code CODE (hex)
//   status CMD S      the next exchange of command CMD answers status S
//   open CODE         the next OpenPDA answers CODE (hex)
//   version CODE      the next GetPDAVersion answers CODE (hex)
// <home>/handheld/trace, when present, makes every exchange append a line to
// <home>/handheld/trace.log (function parameters are never written there).
class VirtualHandheld : public Handheld
{
public:
    static constexpr uint8_t Version[3] = {2, 1, 0};

    explicit VirtualHandheld(const QString& home);
    ~VirtualHandheld() override;

    void install();
    void uninstall();

    QString folder() const;
    QString memoryPath() const;
    bool plugged() const;
    bool setPlugged(bool on, QString* error = nullptr);
    bool addFault(const QString& line, QString* error = nullptr); // checked: false with the reason
    bool clearFaults(QString* error = nullptr);
    bool setTrace(bool on, QString* error = nullptr);
    bool linkOpen() const { return m_open; }
    QString lastError() const { return m_error; }

    // The memory without a link (tools, tests): read under the memory's lock, and written
    // back with saveMemory while that lock is held.
    bool readMemory(HandheldMemory* memory, QString* error);
    bool saveMemory(const HandheldMemory& memory, QString* error);
    void releaseMemory();

    // --- the library calls ---
    void SetPDAGuestAdress(int address) override;
    uint32_t OpenPDA() override;
    void ClosePDA() override;
    uint32_t PDATransceiv(const PdaRequest& request, PdaReply* reply) override;
    uint32_t GetPDAVersion(uint8_t version[3]) override;

private:
    struct Fault
    {
        QString kind;
        uint32_t a = 0, b = 0;
    };
    QList<Fault> readFaults();
    void dropFault(const QString& kind, uint32_t a);
    void trace(const PdaRequest& request, uint32_t rc, const PdaReply& reply);
    bool lockMemory(QString* error);

    QString m_home;
    int m_guestAddress = 20;
    bool m_open = false;
    bool m_dirty = false;
    int m_exchanges = 0;
    bool m_tracing = false;
    QList<Fault> m_faults; // of the open link
    HandheldMemory m_memory;
    std::unique_ptr<OwnerFiles::Lock> m_lock;
    QString m_error;
};
