#pragma once
#include "encoder/Encoder.h"

#include <QString>
#include <functional>
#include <memory>

class CardEncoder;
class VirtualEncoder;
class PcscEncoder;

// The encoder device of this workstation, as LockDesk.ini chooses it ([Encoder] Kind =
// virtual | pcsc, Reader = the PC/SC reader's name, empty for the first one): the virtual
// encoder over the home folder's card images, or a reader driven through pcscd. It installs
// its device as TheEncoder() and can switch while no card job runs (the card parameters
// window); the configuration the program pushed (hotel, sectors, keys) goes along.
//
//   EncoderDevice device(HomeFolder::path());
//   device.choose(LocalSettings::EncoderKind(), LocalSettings::EncoderReader());
class EncoderDevice
{
public:
    static constexpr const char* Virtual = "virtual";
    static constexpr const char* Pcsc = "pcsc";

    explicit EncoderDevice(const QString& home);
    ~EncoderDevice();
    EncoderDevice(const EncoderDevice&) = delete;
    EncoderDevice& operator=(const EncoderDevice&) = delete;

    // The device the program runs with (the last one made), or nullptr.
    static EncoderDevice* current();

    // Installs the chosen device; an unknown kind is the virtual encoder.
    void choose(const QString& kind, const QString& reader);
    QString kind() const { return m_kind; }
    QString reader() const { return m_reader; }
    Encoder& encoder();

    // "读卡器：…" for the status bar.
    QString statusText() const;

    // Status lines of the device (beeps, device problems); may come from a card job's thread.
    void setFeedbackHandler(std::function<void(const QString&)> handler);
    // Called after choose() switched the device.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    CardEncoder* active() const; // the device installed now, or nullptr
    QString m_home;
    QString m_kind;
    QString m_reader;
    std::unique_ptr<VirtualEncoder> m_virtual;
    std::unique_ptr<PcscEncoder> m_pcsc;
    std::function<void(const QString&)> m_feedback;
    std::function<void()> m_changed;
};
