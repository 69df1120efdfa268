/*
 * Implements the file-backed encoder. Each card operation first consumes a one-shot fault from the
 * home folder's fault file, then loads the image of the card the reader file names through
 * CardStore. It then runs CardLayout or raw block access on that in-memory MifareCard and saves
 * the whole image back after a successful change. StartSCard records the card present as the
 * session UID, which blockAccess compares so that a swapped card answers CardExchanged, and
 * EndSCard clears it. Store and fault-file problems are shown through say() as status lines, while
 * the operations answer with a result code.
 */
#include "encoder/VirtualEncoder.h"
#include "common/OwnerFiles.h"

#include <QLoggingCategory>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcEncoder, "lockdesk.encoder")

using namespace EncoderResult;

namespace {
// Eight upper-case hex digits with leading zeros, e.g. 0xFFFF000D gives "FFFF000D", the form
// takeFault parses back.
QString hex8(uint32_t v)
{
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}
} // namespace

VirtualEncoder::VirtualEncoder(const QString& home) : CardEncoder(lcEncoder), m_store(home) {}

VirtualEncoder::~VirtualEncoder()
{
    // If this object is the installed encoder, the global is reset before the object goes away.
    uninstall();
}

void VirtualEncoder::install()
{
    SetTheEncoder(this);
}

void VirtualEncoder::uninstall()
{
    // The global is cleared only when it is this object, so destroying one encoder does not
    // uninstall another that was installed after it.
    if (&TheEncoder() == this)
        SetTheEncoder(nullptr);
}

// ---------------------------------------------------------------- test and tool helpers

uint32_t VirtualEncoder::putNewBlankCard(uint32_t uid)
{
    QString error;
    // createBlank receives &uid and can update it. The card is put on the reader only after
    // creation succeeded, and either failure answers 0 with the reason shown.
    if (!m_store.createBlank(&uid, &error) || !m_store.putOnReader(uid, &error)) {
        say(tr("读卡器: %1").arg(error));
        return 0;
    }
    return uid;
}

bool VirtualEncoder::putCard(uint32_t uid)
{
    QString error;
    if (!m_store.putOnReader(uid, &error)) {
        say(tr("读卡器: %1").arg(error));
        return false;
    }
    return true;
}

void VirtualEncoder::takeCard()
{
    m_store.takeOffReader();
}

uint32_t VirtualEncoder::cardOnReader() const
{
    uint32_t uid = 0;
    // A bad reader file gives 0, the same as an empty reader.
    return m_store.reader(&uid) == CardStore::CardPresent ? uid : 0;
}

static QString faultPath(const CardStore& s)
{
    return s.home() + QStringLiteral("/encoder-fault");
}

// A fault is meant for a program working in this home: a missing home is an error, not a
// folder to create.
static bool writeFault(const CardStore& s, const QByteArray& text, QString* error)
{
    // Short-circuits: when the home is not a real folder, nothing is written and *error holds the
    // reason.
    return OwnerFiles::isRealFolder(s.home(), error) && OwnerFiles::write(faultPath(s), text, error);
}

bool VirtualEncoder::failNextWrite(QString* error)
{
    return writeFault(m_store, "remove\n", error);
}

bool VirtualEncoder::failNextOperation(uint32_t code, QString* error)
{
    // For example, failNextOperation(0xFFFF000D) writes the line "code FFFF000D".
    return writeFault(m_store, "code " + hex8(code).toLatin1() + "\n", error);
}

bool VirtualEncoder::clearFaults(QString* error)
{
    return OwnerFiles::remove(faultPath(m_store), error);
}

VirtualEncoder::Fault VirtualEncoder::takeFault(uint32_t* code)
{
    QByteArray data;
    QString error;
    // A missing file is the normal no-fault case. A read failure is shown and also treated as no
    // fault, so the operation goes on.
    switch (OwnerFiles::read(faultPath(m_store), 64, &data, &error)) {
    case OwnerFiles::Read::Missing:
        return Fault::None;
    case OwnerFiles::Read::Failed:
        say(tr("读卡器: %1").arg(error));
        return Fault::None;
    case OwnerFiles::Read::Ok:
        break;
    }
    // Trimmed, so the trailing newline written by the setters, or stray spaces, do not matter.
    const QString text = QString::fromLatin1(data).trimmed();
    if (text == QLatin1String("remove"))
        return Fault::Remove;
    bool ok = false;
    if (text.startsWith(QLatin1String("code ")))
        *code = text.mid(5).trimmed().toUInt(&ok, 16);
    if (ok)
        return Fault::Code;
    // An unrecognised file is deleted so that the same bad text is not reported again on every
    // operation.
    OwnerFiles::remove(faultPath(m_store));
    say(tr("读卡器: %1")
            .arg(QStringLiteral("ignored a fault file that is neither \"remove\" nor \"code XXXXXXXX\"")));
    return Fault::None;
}

bool VirtualEncoder::faulted(bool writes, uint32_t* rc)
{
    uint32_t code = 0;
    const Fault f = takeFault(&code);
    // A code fault fires for reads and writes alike, and it is removed before answering, so it is
    // used once.
    if (f == Fault::Code) {
        OwnerFiles::remove(faultPath(m_store));
        say(tr("读卡器: %1").arg(QStringLiteral("injected result %1").arg(hex8(code))));
        *rc = code;
        return true;
    }
    // A remove fault waits for the next writing operation and stays in the file during reads. The
    // card is taken off before anything is saved, so its image keeps the previous content.
    if (f == Fault::Remove && writes) {
        OwnerFiles::remove(faultPath(m_store));
        m_store.takeOffReader();
        say(tr("读卡器: %1").arg(QStringLiteral("card taken off during the write; the card is unchanged")));
        *rc = RemovedCard;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- presence

uint32_t VirtualEncoder::presentCard(MifareCard* card, uint32_t* uid)
{
    QString error;
    uint32_t u = 0;
    switch (m_store.reader(&u, &error)) {
    case CardStore::NoCard:
        return NoSmartCard;
    case CardStore::BadReaderFile:
        say(tr("读卡器: %1").arg(error));
        return NoSmartCard;
    case CardStore::CardPresent:
        break;
    }
    // The UID is reported even when the image then turns out corrupt, so callers can still name a
    // damaged card.
    if (uid)
        *uid = u;
    switch (m_store.load(u, card, &error)) {
    case CardStore::Loaded:
        return Success;
    case CardStore::Missing:
        say(tr("读卡器: %1")
                .arg(QStringLiteral("the reader names card %1, which does not exist").arg(hex8(u))));
        return NoSmartCard;
    case CardStore::Corrupt:
        say(tr("读卡器: %1").arg(error));
        return DamagedCard;
    }
    return NoSmartCard;
}

uint32_t VirtualEncoder::StartSCard(const QString&, int model)
{
    uint32_t uid = 0;
    MifareCard card;
    // Presence is probed before the mutex is taken. A damaged image still counts as a card
    // present.
    const uint32_t rc = presentCard(&card, &uid);
    const bool present = rc == Success || rc == DamagedCard;
    QMutexLocker lock(&m_mutex);
    // Model 0 keeps the model of the previous call.
    m_model = model ? model : m_model;
    m_sessionUid = present ? uid : 0;
    // Only model 3001 reports an empty reader. Any other model answers Success even without a
    // card, leaving the session UID at 0.
    if (m_model == 3001)
        return present ? Success : NoSmartCard;
    return Success;
}

uint32_t VirtualEncoder::GetMFCardID(const QString&, uint32_t* cardId)
{
    uint32_t uid = 0;
    MifareCard card;
    const uint32_t rc = presentCard(&card, &uid);
    // A damaged image still yields its UID with Success.
    if (rc != Success && rc != DamagedCard)
        return rc;
    if (cardId)
        *cardId = uid;
    return Success;
}

uint32_t VirtualEncoder::EndSCard(const QString&)
{
    QMutexLocker lock(&m_mutex);
    // With the session UID cleared, blockAccess accepts whatever card is on the reader.
    m_sessionUid = 0;
    return Success;
}

// ---------------------------------------------------------------- key cards

uint32_t VirtualEncoder::saveCard(const MifareCard& card)
{
    QString error;
    if (!m_store.save(card, &error)) {
        say(tr("读卡器: %1").arg(error));
        return WriteFailed;
    }
    return Success;
}

uint32_t VirtualEncoder::IssueKey(const QString&, const IssueArgs& args, uint32_t* cardId)
{
    uint32_t rc = 0;
    // The fault check comes before presence, so an injected code is answered even with no card on
    // the reader.
    if (faulted(true, &rc))
        return rc;
    MifareCard card;
    uint32_t uid = 0;
    rc = presentCard(&card, &uid);
    if (rc != Success)
        return rc == DamagedCard ? WriteFailed : rc;
    rc = CardLayout::writeCard(&card, config(), args, true);
    if (rc == Success)
        rc = saveCard(card);
    // cardId is set only after the image was saved.
    if (rc == Success && cardId)
        *cardId = uid;
    return rc;
}

uint32_t VirtualEncoder::ModifyKey(const QString&, const IssueArgs& args, uint32_t cardId)
{
    uint32_t rc = 0;
    if (faulted(true, &rc))
        return rc;
    MifareCard card;
    uint32_t uid = 0;
    rc = presentCard(&card, &uid);
    if (rc != Success)
        return rc;
    // cardId 0 skips the UID check, but the key-data check below still applies.
    if (cardId != 0 && uid != cardId)
        return CardExchanged;
    const CardConfig cfg = config();
    CardContent content;
    rc = CardLayout::readCard(card, cfg, &content);
    if (rc != Success)
        return rc;
    // Only the first three bytes of args.keyData are compared. A card holding other key data
    // answers CardExchanged and is not written.
    if (content.keyData != args.keyData.left(3))
        return CardExchanged;
    rc = CardLayout::writeCard(&card, cfg, args, false);
    return rc == Success ? saveCard(card) : rc;
}

uint32_t VirtualEncoder::ReadKey(const QString&, QByteArray* keyData128, uint32_t* cardId)
{
    uint32_t rc = 0;
    if (faulted(false, &rc))
        return rc;
    MifareCard card;
    uint32_t uid = 0;
    rc = presentCard(&card, &uid);
    if (rc != Success && rc != DamagedCard)
        return rc;
    // The UID is returned even for a damaged card, but the key data is left untouched in that
    // case.
    if (cardId)
        *cardId = uid;
    if (rc == DamagedCard)
        return rc;
    QByteArray key;
    rc = CardLayout::readCard(card, config(), nullptr, &key);
    if (keyData128)
        *keyData128 = rc == Success ? key : QByteArray(CardLayout::KeyDataSize, '\0');
    return rc;
}

uint32_t VirtualEncoder::erase(const QByteArray& keyData, uint32_t cardId, bool init)
{
    uint32_t rc = 0;
    if (faulted(true, &rc))
        return rc;
    MifareCard card;
    uint32_t uid = 0;
    rc = presentCard(&card, &uid);
    if (rc != Success)
        return rc;
    if (cardId != 0 && uid != cardId)
        return CardExchanged;
    const CardConfig cfg = config();
    CardContent content;
    rc = CardLayout::readCard(card, cfg, &content);
    if (rc != Success)
        return rc;
    // Key data shorter than three bytes erases without comparing; otherwise its first three bytes
    // must match the card's.
    if (keyData.size() >= 3 && content.keyData != keyData.left(3))
        return CardExchanged;
    rc = CardLayout::eraseCard(&card, cfg, init);
    return rc == Success ? saveCard(card) : rc;
}

uint32_t VirtualEncoder::EraseKey(const QString&, const QByteArray& keyData, uint32_t cardId)
{
    return erase(keyData, cardId, true);
}

uint32_t VirtualEncoder::EraseKeyNotInit(const QString&, const QByteArray& keyData, uint32_t cardId)
{
    return erase(keyData, cardId, false);
}

// ---------------------------------------------------------------- raw blocks

uint32_t VirtualEncoder::blockAccess(const CardKeyBytes& key, QByteArray* buffer, const QByteArray& data,
                                     int sector, int block, int length, int keyType, bool write)
{
    // Any refusal of the request itself maps to this direction's failure code.
    const uint32_t failed = write ? WriteFailed : ReadFailed;
    uint32_t rc = 0;
    if (faulted(write, &rc))
        return rc;
    MifareCard card;
    uint32_t uid = 0;
    rc = presentCard(&card, &uid);
    if (rc != Success)
        return rc == DamagedCard ? failed : rc;
    {
        QMutexLocker lock(&m_mutex);
        // A session opened by StartSCard pins the card, so another UID answers CardExchanged. With
        // session UID 0, any card is accepted.
        if (m_sessionUid != 0 && uid != m_sessionUid)
            return CardExchanged;
    }
    // length must be 16 or 32, i.e. one or two blocks. For example, block 2 with length 32 touches
    // blocks 2 and 3 and needs a sector of at least four blocks.
    const int n = length / 16;
    if ((length != 16 && length != 32) || sector < 0 || sector >= MifareCard::Sectors || block < 0 ||
        block + n > MifareCard::blocksInSector(sector) || (write && data.size() < length))
        return failed;
    // Authentication runs on the loaded image with the caller's key and key type, 0x60 by default.
    if (!card.authenticate(sector, uint8_t(keyType), key))
        return failed;
    // block is relative to the sector; adding firstBlock gives the absolute block number.
    const int first = MifareCard::firstBlock(sector) + block;
    if (!write) {
        QByteArray out;
        for (int i = 0; i < n; ++i) {
            QByteArray b;
            if (!card.readBlock(first + i, &b))
                return failed;
            out += b;
        }
        if (buffer)
            *buffer = out;
        return Success;
    }
    // Blocks change only in memory. If a later block is refused, the function returns before
    // saveCard, so the file keeps its earlier content.
    for (int i = 0; i < n; ++i)
        if (!card.writeBlock(first + i, data.mid(i * 16, 16)))
            return failed;
    return saveCard(card);
}

uint32_t VirtualEncoder::ReadCard(const QString&, const CardKeyBytes& key, QByteArray* buffer, int sector,
                                  int block, int length, int keyType)
{
    return blockAccess(key, buffer, QByteArray(), sector, block, length, keyType, false);
}

uint32_t VirtualEncoder::WriteCard(const QString&, const CardKeyBytes& key, const QByteArray& buffer,
                                   int sector, int block, int length, int keyType)
{
    return blockAccess(key, nullptr, buffer, sector, block, length, keyType, true);
}

// Both calls answer Success and do nothing.
uint32_t VirtualEncoder::ExitMagCard(const QString&, int)
{
    return Success;
}
uint32_t VirtualEncoder::CancelWaitMagCard(const QString&)
{
    return Success;
}
