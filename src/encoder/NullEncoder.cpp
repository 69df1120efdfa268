/*
 * Implements the process-wide encoder slot and the device-less encoder. TheEncoder() returns
 * whatever SetTheEncoder() last installed and falls back to a file-local NullEncoder, so callers
 * always get a usable reference. NullEncoder's configuration setters append a formatted call
 * string to its calls list. Its card operations return NoSmartCard, and the session, beep and
 * mag-card calls return 0.
 */
#include "encoder/NullEncoder.h"

namespace {
// Fallback instance; its calls list collects the setters invoked while no other encoder is
// installed.
NullEncoder g_inert;
// Not owned: installing a pointer takes no ownership, and passing nullptr restores the fallback.
Encoder* g_current = nullptr;
// Key bytes as uppercase hex without separators, so a six-byte key becomes twelve characters in
// the call string.
QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex().toUpper());
}
} // namespace

Encoder& TheEncoder()
{
    return g_current ? *g_current : g_inert;
}
void SetTheEncoder(Encoder* encoder)
{
    g_current = encoder;
}

void NullEncoder::SetLockMode(int mode)
{
    calls << QStringLiteral("SetLockMode(%1)").arg(mode);
}
void NullEncoder::SetGuestAdress(int address)
{
    calls << QStringLiteral("SetGuestAdress(%1)").arg(address);
}
void NullEncoder::SetHotelId(uint32_t hotelId, uint32_t groupId)
{
    calls << QStringLiteral("SetHotelId(%1,%2)").arg(hotelId).arg(groupId);
}
void NullEncoder::SetReaderType(int port, int model)
{
    calls << QStringLiteral("SetReaderType(%1,%2)").arg(port).arg(model);
}
void NullEncoder::SetKeySection(int s1, int s2, int s3)
{
    calls << QStringLiteral("SetKeySection(%1,%2,%3)").arg(s1).arg(s2).arg(s3);
}
void NullEncoder::SetInitKey(int mifareFlag, int keyType, const CardKeyBytes& key)
{
    // The key goes in as hex. For example, flag 1, key type 0x60 and six 0xFF bytes give
    // "SetInitKey(1,96,FFFFFFFFFFFF)".
    calls << QStringLiteral("SetInitKey(%1,%2,%3)").arg(mifareFlag).arg(keyType).arg(hex(key));
}
void NullEncoder::SetThirdData(int flag, int sector, int keyType, const CardKeyBytes& key)
{
    calls << QStringLiteral("SetThirdData(%1,%2,%3,%4)").arg(flag).arg(sector).arg(keyType).arg(hex(key));
}
uint32_t NullEncoder::StartSCard(const QString&, int)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::GetMFCardID(const QString&, uint32_t*)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::EndSCard(const QString&)
{
    return 0;
}
uint32_t NullEncoder::BeepLed(const QString&, int, int)
{
    return 0;
}
uint32_t NullEncoder::BeepLed_OpenDevice(const QString&, int, int, int)
{
    return 0;
}
uint32_t NullEncoder::IssueKey(const QString&, const IssueArgs&, uint32_t*)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::ModifyKey(const QString&, const IssueArgs&, uint32_t)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::ReadKey(const QString&, QByteArray*, uint32_t*)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::EraseKey(const QString&, const QByteArray&, uint32_t)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::EraseKeyNotInit(const QString&, const QByteArray&, uint32_t)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::ReadCard(const QString&, const CardKeyBytes&, QByteArray*, int, int, int, int)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::WriteCard(const QString&, const CardKeyBytes&, const QByteArray&, int, int, int, int)
{
    return EncoderResult::NoSmartCard;
}
uint32_t NullEncoder::ExitMagCard(const QString&, int)
{
    return 0;
}
uint32_t NullEncoder::CancelWaitMagCard(const QString&)
{
    return 0;
}
