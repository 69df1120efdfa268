/*
 * Keeps one card encoder at a time: a virtual one built over the home folder, or a PC/SC one built
 * for a reader name. The most recently constructed instance is recorded in a file-level pointer
 * that current() returns. choose() reads the configuration of the device being replaced,
 * uninstalls that device and drops it, then gives the new one that configuration and the stored
 * feedback handler, installs it and calls the change handler. encoder() prefers the PC/SC device
 * and otherwise creates the virtual one on first use.
 */
#include "encoder/EncoderDevice.h"

#include "encoder/CardEncoder.h"
#include "encoder/PcscEncoder.h"
#include "encoder/VirtualEncoder.h"

#include <QCoreApplication>

namespace {
// Each constructor sets this, and only the destructor of the instance it still points to clears
// it, so destroying an older instance leaves a newer one current.
EncoderDevice* g_current = nullptr;

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(EncoderDevice)
};
} // namespace

EncoderDevice::EncoderDevice(const QString& home) : m_home(home)
{
    g_current = this;
}

EncoderDevice::~EncoderDevice()
{
    if (g_current == this)
        g_current = nullptr;
    if (m_virtual)
        m_virtual->uninstall();
    if (m_pcsc)
        m_pcsc->uninstall();
}

EncoderDevice* EncoderDevice::current()
{
    return g_current;
}

Encoder& EncoderDevice::encoder()
{
    // While a PC/SC device exists it is returned, whatever the virtual slot holds.
    if (m_pcsc)
        return *m_pcsc;
    // Without a prior choose() the first call builds and installs the virtual device, so the
    // reference returned is never to a missing object.
    if (!m_virtual)
        choose(QLatin1String(Virtual), QString());
    return *m_virtual;
}

void EncoderDevice::choose(const QString& kind, const QString& reader)
{
    // What the program configured so far goes to the new device.
    const CardConfig cfg = active() ? active()->config() : CardConfig();
    // Any kind other than "pcsc", empty included, takes the virtual branch below.
    if (kind == QLatin1String(Pcsc)) {
        m_kind = QLatin1String(Pcsc);
        m_reader = reader.trimmed();
        if (m_virtual)
            m_virtual->uninstall();
        m_virtual.reset();
        // An existing PC/SC device is kept and only pointed at the new reader, so switching
        // readers does not rebuild it.
        if (!m_pcsc)
            m_pcsc = std::make_unique<PcscEncoder>(m_reader);
        else
            m_pcsc->setReader(m_reader);
    } else {
        m_kind = QLatin1String(Virtual);
        m_reader.clear();
        if (m_pcsc)
            m_pcsc->uninstall();
        m_pcsc.reset();
        if (!m_virtual)
            m_virtual = std::make_unique<VirtualEncoder>(m_home);
    }
    // Configuration and feedback reach the device before install(), and the change handler runs
    // only after it.
    active()->setConfig(cfg);
    active()->setFeedbackHandler(m_feedback);
    if (m_pcsc)
        m_pcsc->install();
    else
        m_virtual->install();
    if (m_changed)
        m_changed();
}

QString EncoderDevice::statusText() const
{
    if (m_kind == QLatin1String(Pcsc))
        return Text::tr("读卡器：%1").arg(m_reader.isEmpty() ? Text::tr("第一个PC/SC读卡器") : m_reader);
    return Text::tr("读卡器：虚拟发卡器");
}

void EncoderDevice::setFeedbackHandler(std::function<void(const QString&)> handler)
{
    m_feedback = std::move(handler);
    // Before any choose() there is no device yet; the handler is stored and handed over by the
    // next choose().
    if (active())
        active()->setFeedbackHandler(m_feedback);
}

CardEncoder* EncoderDevice::active() const
{
    if (m_pcsc)
        return m_pcsc.get();
    return m_virtual.get();
}
