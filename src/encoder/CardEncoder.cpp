/*
 * Shared state of the card encoders, guarded by one recursive mutex. The Set... overrides store
 * the program's card settings into m_cfg; only SetReaderType stores the device model instead.
 * BeepLed has no device: it turns a pattern into a status line. say keeps the last 100 status
 * lines, logs each one and passes it to the optional handler.
 */
#include "encoder/CardEncoder.h"

#include <QMutexLocker>

CardConfig CardEncoder::config() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy taken under the lock, so a caller cannot see a half-applied Set... call.
    return m_cfg;
}

void CardEncoder::setConfig(const CardConfig& cfg)
{
    QMutexLocker lock(&m_mutex);
    m_cfg = cfg;
}

QString CardEncoder::beepText(int pattern)
{
    switch (pattern) {
    case 0:
        return tr("嘀");
    case 2:
        return tr("红灯 嘀—嘀 失败");
    case 3:
        return tr("绿灯 设备就绪");
    case 5:
        return tr("绿灯 嘀 成功");
    case 8:
        return tr("黄灯 嘀嘀 请确认");
    case 10:
        return tr("红灯 嘀嘀嘀 出错，请重试");
    // Any other pattern shows its number: 7 gives "嘀 (7)".
    default:
        return tr("嘀 (%1)").arg(pattern);
    }
}

void CardEncoder::say(const QString& line)
{
    // The handler is copied under the lock and called after it is released.
    std::function<void(const QString&)> handler;
    {
        QMutexLocker lock(&m_mutex);
        m_feedback << line;
        while (m_feedback.size() > 100)
            m_feedback.removeFirst();
        handler = m_handler;
    }
    qCInfo(m_log).noquote() << line;
    if (handler)
        handler(line);
}

QStringList CardEncoder::feedback() const
{
    QMutexLocker lock(&m_mutex);
    return m_feedback;
}

QString CardEncoder::lastFeedback() const
{
    QMutexLocker lock(&m_mutex);
    return m_feedback.isEmpty() ? QString() : m_feedback.last();
}

void CardEncoder::setFeedbackHandler(std::function<void(const QString&)> handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
}

void CardEncoder::SetLockMode(int mode)
{
    QMutexLocker lock(&m_mutex);
    m_cfg.lockMode = mode;
}

void CardEncoder::SetGuestAdress(int address)
{
    QMutexLocker lock(&m_mutex);
    m_cfg.guestAddress = address;
}

void CardEncoder::SetHotelId(uint32_t hotelId, uint32_t groupId)
{
    QMutexLocker lock(&m_mutex);
    m_cfg.hotelId = hotelId;
    m_cfg.groupId = groupId;
}

// The port argument is ignored; only the model is kept.
void CardEncoder::SetReaderType(int, int model)
{
    QMutexLocker lock(&m_mutex);
    m_model = model;
}

void CardEncoder::SetKeySection(int section1, int section2, int section3)
{
    QMutexLocker lock(&m_mutex);
    m_cfg.section1 = section1;
    m_cfg.section2 = section2;
    m_cfg.section3 = section3;
}

void CardEncoder::SetInitKey(int, int keyType, const CardKeyBytes& key)
{
    QMutexLocker lock(&m_mutex);
    // Any key type other than KeyB is stored as KeyA.
    m_cfg.keyType = keyType == MifareCard::KeyB ? MifareCard::KeyB : MifareCard::KeyA;
    // At most six bytes are kept; a shorter key is stored as given.
    m_cfg.key = key.left(6);
}

void CardEncoder::SetThirdData(int flag, int sector, int keyType, const CardKeyBytes& key)
{
    QMutexLocker lock(&m_mutex);
    m_cfg.thirdFlag = flag;
    m_cfg.thirdSector = sector;
    m_cfg.thirdKeyType = keyType == MifareCard::KeyB ? MifareCard::KeyB : MifareCard::KeyA;
    m_cfg.thirdKey = key.left(6);
}

void CardEncoder::SetPreviousKey(const CardKeyBytes& key)
{
    QMutexLocker lock(&m_mutex);
    // Only a key of exactly six bytes is stored; any other length clears it.
    m_cfg.previousKey = key.size() == 6 ? key : QByteArray();
}

void CardEncoder::SetCardSecret(const QByteArray& secret, const QByteArray& previousRoot, bool legacyCards)
{
    QMutexLocker lock(&m_mutex);
    m_cfg.secret = secret;
    m_cfg.previousRoot = previousRoot;
    m_cfg.legacyCards = legacyCards;
}

uint32_t CardEncoder::BeepLed(const QString&, int pattern, int)
{
    say(tr("读卡器: %1").arg(beepText(pattern)));
    // Records the status line and always reports success.
    return EncoderResult::Success;
}

uint32_t CardEncoder::BeepLed_OpenDevice(const QString& port, int, int pattern, int reserved)
{
    // The model argument is not used; this forwards to BeepLed.
    return BeepLed(port, pattern, reserved);
}
