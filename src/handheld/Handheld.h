#pragma once
#include <QByteArray>
#include <cstdint>

// The handheld lock programmer, as the rest of the program sees it: the calls of the
// programmer library with the results callers rely on. 0 is success everywhere. The device
// behind it is the virtual programmer (VirtualHandheld.h); docs/handheld.md describes the
// exchanges, so that a hardware back end can take its place.

// One exchange's request: byte 0 = 20, byte 1 = 0, byte 2 the command, byte 3 the data
// length (for command 240 the number of bytes wanted), bytes 4..7 the address (32-bit
// little-endian), bytes 8.. at most 64 data bytes. PdaProtocol.h builds them.
struct PdaRequest
{
    static constexpr int Size = 72;
    QByteArray bytes = QByteArray(Size, '\0');
};

// The programmer's answer: byte 0 its status (0 = done), byte 1 the command it answers,
// bytes 2.. at most 56 data bytes.
struct PdaReply
{
    static constexpr int Size = 64;
    QByteArray bytes = QByteArray(Size, '\0');
};

class Handheld
{
public:
    virtual ~Handheld() = default;
    virtual void SetPDAGuestAdress(int address) = 0;
    // 0: the link to the programmer is open.
    virtual uint32_t OpenPDA() = 0;
    // Closes the link; called after every operation that opened it.
    virtual void ClosePDA() = 0;
    // 0: the exchange took place and *reply is filled; else a transport error code.
    virtual uint32_t PDATransceiv(const PdaRequest& request, PdaReply* reply) = 0;
    // 0: version[0..2] are the programmer's version parts; else an error code.
    virtual uint32_t GetPDAVersion(uint8_t version[3]) = 0;
};

// What an inert programmer answers: no link can be opened.
namespace HandheldResult {
constexpr uint32_t Success = 0;
constexpr uint32_t NotConnected = 2;  // no programmer on the link (unplugged, none installed)
constexpr uint32_t LinkClosed = 6;    // an exchange without an open link
constexpr uint32_t DeviceFailed = 31; // the programmer's memory could not be read or kept
} // namespace HandheldResult

// A workstation without a programmer: the link never opens.
class NullHandheld : public Handheld
{
public:
    void SetPDAGuestAdress(int) override {}
    uint32_t OpenPDA() override { return HandheldResult::NotConnected; }
    void ClosePDA() override {}
    uint32_t PDATransceiv(const PdaRequest&, PdaReply*) override { return HandheldResult::LinkClosed; }
    uint32_t GetPDAVersion(uint8_t*) override { return HandheldResult::NotConnected; }
};

// The programmer the program talks to; an inert one until a device is installed.
Handheld& TheHandheld();
// Takes no ownership; nullptr restores the inert one.
void SetTheHandheld(Handheld* handheld);
