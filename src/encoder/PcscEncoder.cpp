/*
 * Drives a MIFARE Classic 4K card through a PC/SC reader for the encoder interface. Public entry
 * points lock m_mutex and then use private helpers that assume the lock is held. resolveReader
 * picks the reader, openCard connects and reads the UID, and withCard wraps one operation in a
 * PC/SC transaction and hands it an Io object. Io turns CardIo's authenticate, read and write
 * calls into reader APDUs through transmit, which also counts and times each exchange and tells a
 * removed card from a broken link. The cached context, card handle, UID and loaded key are shared
 * state, and dropCard and dropContext reset them together.
 */
#include "encoder/PcscEncoder.h"

#include "encoder/CardIo.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

Q_LOGGING_CATEGORY(lcPcsc, "lockdesk.pcsc")

using namespace EncoderResult;

namespace {
// transmit waits at most this long in total, across all of its status polls.
constexpr int RemovalWaitMs = 1000; // how long a failed link may take to show as a card taken off

// Builds a class-FF reader command: FF INS P1 P2, then Lc and the data when data is given, then Le
// when le is 0 or more. For example, apdu(0xB0, 0, 5, {}, 16) gives FF B0 00 05 10, and the
// default le of -1 leaves Le out. Lc is one byte, so data must stay under 256 bytes.
QByteArray apdu(uint8_t ins, uint8_t p1, uint8_t p2, const QByteArray& data = QByteArray(), int le = -1)
{
    QByteArray a;
    a.append(char(0xFF)).append(char(ins)).append(char(p1)).append(char(p2));
    if (!data.isEmpty())
        a.append(char(data.size())).append(data);
    if (le >= 0)
        a.append(char(le));
    return a;
}

// A PC/SC part-3 storage card ATR names the card: RID A0 00 00 03 06, standard, card name.
// 0x0002 is MIFARE Classic 4K.
bool isMifare4k(const QByteArray& atr)
{
    const QByteArray head = QByteArray::fromHex("804F0CA000000306");
    // ATRs shorter than 15 bytes are rejected before any indexing. Bytes 4..11 must match the
    // 8-byte head and bytes 13 and 14 must be 00 02; byte 12 is not checked.
    return atr.size() >= 15 && atr.mid(4, 8) == head && uint8_t(atr[13]) == 0x00 && uint8_t(atr[14]) == 0x02;
}

// The two PC/SC codes that mean the card has left the reader, as opposed to an exchange that
// failed.
bool isLinkLoss(LONG rc)
{
    return rc == SCARD_W_REMOVED_CARD || rc == SCARD_E_NO_SMARTCARD;
}
} // namespace

// The block access of the card on the reader, for CardLayout.
class PcscEncoder::Io : public CardIo
{
public:
    // Io holds a reference to the encoder, so it must not outlive the withCard call that creates
    // it. writing chooses between the write and the read failure code.
    Io(PcscEncoder& enc, bool writing) : m_enc(enc), m_writing(writing) {}
    // The UID that openCard read; it is 0 after dropCard.
    uint32_t uid() const override { return m_enc.m_cardUid; }

    Result authenticate(int sector, uint8_t keyType, const QByteArray& key) override
    {
        // A wrong key length or key type is refused without any exchange.
        if (key.size() != 6 || (keyType != MifareCard::KeyA && keyType != MifareCard::KeyB))
            return Refused;
        QByteArray data;
        uint16_t sw = 0;
        // The key is loaded only when it differs from the last one loaded, which saves an exchange
        // per sector when one key is reused. openCard, reactivate and dropCard all clear
        // m_loadedKey, so a stale cache never skips a needed load.
        if (m_enc.m_loadedKey != key) {
            // Key structure 0x00: a card key, plain, in the reader's volatile memory (slot 0).
            if (!exchange(apdu(0x82, 0x00, 0x00, key), &data, &sw))
                return Lost;
            if (sw != 0x9000)
                return unsupported(sw);
            m_enc.m_loadedKey = key;
        }
        // Authentication addresses the sector by its first block. For example, sector 33 gives
        // block 144, which is sent as 00 90.
        const int block = MifareCard::firstBlock(sector);
        // The five bytes are: version 01, block MSB, block LSB, key type (0x60 or 0x61), and the
        // key slot loaded above.
        QByteArray auth(5, '\0');
        auth[0] = 0x01;
        auth[1] = char(block >> 8);
        auth[2] = char(block);
        auth[3] = char(keyType);
        auth[4] = 0x00; // key slot
        if (!exchange(apdu(0x86, 0x00, 0x00, auth), &data, &sw))
            return Lost;
        if (sw == 0x9000)
            return Ok;
        // These status words count as a wrong key or refused access; any other word goes to
        // unsupported.
        if (sw == 0x6300 || sw == 0x6982 || sw == 0x6983) {
            // A refused card halts: wake it for the next key.
            const uint32_t rc = m_enc.reactivate();
            // If the reset fails, the card counts as lost with the reset's code, and reactivate
            // has already dropped the handle.
            if (rc != Success) {
                m_lost = rc;
                return Lost;
            }
            return Refused;
        }
        return unsupported(sw);
    }

    Result readBlock(int block, QByteArray* out) override
    {
        QByteArray data;
        uint16_t sw = 0;
        // READ BINARY with the block number as P2 and Le 16; block numbers 0..255 fit in P2. Any
        // answer other than exactly 16 bytes with 9000 goes to refusedOrGarbage.
        if (!exchange(apdu(0xB0, 0x00, uint8_t(block), QByteArray(), 16), &data, &sw))
            return Lost;
        if (sw == 0x9000 && data.size() == 16) {
            *out = data;
            return Ok;
        }
        return refusedOrGarbage(sw);
    }

    Result writeBlock(int block, const QByteArray& bytes) override
    {
        QByteArray data;
        uint16_t sw = 0;
        // UPDATE BINARY sends bytes as the data field, with Lc set to whatever length the caller
        // passes (16 for one block).
        if (!exchange(apdu(0xD6, 0x00, uint8_t(block), bytes), &data, &sw))
            return Lost;
        if (sw == 0x9000)
            return Ok;
        return refusedOrGarbage(sw);
    }

    // Stays 0 until some call returns Lost; from then on it holds the encoder result that caused
    // the loss.
    uint32_t lostCode() const override { return m_lost; }

private:
    bool exchange(const QByteArray& command, QByteArray* data, uint16_t* sw)
    {
        // Going through the encoder's transmit means timing, stats and the removal check apply to
        // every Io exchange. A failure code is kept for lostCode().
        const uint32_t rc = m_enc.transmit(command, data, sw, m_writing);
        if (rc != Success)
            m_lost = rc;
        return rc == Success;
    }
    // Access refused by the card's access bits, or an answer that makes no sense.
    Result refusedOrGarbage(uint16_t sw)
    {
        // These status words mean access was denied. Any other word means the answer cannot be
        // trusted, and the card counts as lost with a read or write failure.
        if (sw == 0x6982 || sw == 0x6986 || sw == 0x6981)
            return Refused;
        m_lost = m_writing ? CommWriteError : ReadFailed;
        return Lost;
    }
    Result unsupported(uint16_t sw)
    {
        // Class, instruction or function not supported means the reader cannot do this; any other
        // word becomes a plain read or write failure.
        m_lost = (sw == 0x6E00 || sw == 0x6D00 || sw == 0x6A81) ? ReaderUnsupported
                 : m_writing                                    ? CommWriteError
                                                                : ReadFailed;
        return Lost;
    }

    PcscEncoder& m_enc;
    bool m_writing;
    uint32_t m_lost = 0;
};

// The reader name may be empty; resolveReader then takes the first reader listed.
PcscEncoder::PcscEncoder(const QString& reader) : CardEncoder(lcPcsc), m_reader(reader) {}

PcscEncoder::~PcscEncoder()
{
    // Unregisters first so that TheEncoder() does not hand out this object while it is being
    // destroyed. dropContext then disconnects the card and releases the context.
    uninstall();
    QMutexLocker lock(&m_mutex);
    dropContext();
}

void PcscEncoder::install()
{
    // Makes this the object that TheEncoder() returns, without ownership; the destructor undoes
    // it.
    SetTheEncoder(this);
}

void PcscEncoder::uninstall()
{
    // Clears the slot only when this object is the one installed, so destroying some other encoder
    // leaves the installed one in place.
    if (&TheEncoder() == this)
        SetTheEncoder(nullptr);
}

// Uses a short-lived context of its own and no member state.
QStringList PcscEncoder::readers(QString* error)
{
    SCARDCONTEXT ctx = 0;
    LONG rc = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &ctx);
    if (rc != SCARD_S_SUCCESS) {
        if (error)
            *error = QString::fromLatin1(pcsc_stringify_error(rc));
        return {};
    }
    DWORD len = 0;
    QStringList out;
    // The first call asks only for the buffer length. The second fills a multi-string of names
    // separated by NUL bytes, which is split and stripped of its empty trailing entries.
    rc = SCardListReaders(ctx, nullptr, nullptr, &len);
    if (rc == SCARD_S_SUCCESS && len > 0) {
        QByteArray buf(int(len), '\0');
        rc = SCardListReaders(ctx, nullptr, buf.data(), &len);
        if (rc == SCARD_S_SUCCESS)
            for (const QByteArray& name : buf.left(int(len)).split('\0'))
                if (!name.isEmpty())
                    out << QString::fromUtf8(name);
    }
    // No readers connected is not an error: the list is simply empty and error is left as it was.
    if (rc != SCARD_S_SUCCESS && rc != SCARD_E_NO_READERS_AVAILABLE && error)
        *error = QString::fromLatin1(pcsc_stringify_error(rc));
    SCardReleaseContext(ctx);
    return out;
}

QString PcscEncoder::configuredReader() const
{
    QMutexLocker lock(&m_mutex);
    return m_reader;
}

QString PcscEncoder::readerInUse() const
{
    QMutexLocker lock(&m_mutex);
    return m_inUse;
}

QString PcscEncoder::deviceName() const
{
    QMutexLocker lock(&m_mutex);
    // Before a reader has been resolved, this reports the configured name, which may be empty.
    return m_inUse.isEmpty() ? m_reader : m_inUse;
}

void PcscEncoder::setReader(const QString& reader)
{
    QMutexLocker lock(&m_mutex);
    // Changing the reader drops any card connection and forgets the resolved reader, so the next
    // open resolves again.
    dropCard();
    m_reader = reader;
    m_inUse.clear();
}

PcscEncoder::Stats PcscEncoder::stats() const
{
    QMutexLocker lock(&m_mutex);
    return m_stats;
}

void PcscEncoder::resetStats()
{
    QMutexLocker lock(&m_mutex);
    m_stats = Stats();
}

uint32_t PcscEncoder::resultOf(long pcscCode, bool writing)
{
    // Card-absent codes pass through as their own PC/SC values. Any code not listed becomes a
    // write or read failure, according to writing.
    switch (LONG(pcscCode)) {
    case SCARD_S_SUCCESS:
        return Success;
    case SCARD_E_NO_SMARTCARD:
    case SCARD_W_REMOVED_CARD:
        return uint32_t(pcscCode);
    case SCARD_E_TIMEOUT:
        return Timeout;
    case SCARD_E_CANCELLED:
        return Cancelled;
    case SCARD_E_NO_SERVICE:
    case SCARD_E_SERVICE_STOPPED:
    case SCARD_F_COMM_ERROR:
        return NoReaderService;
    case SCARD_E_UNKNOWN_READER:
    case SCARD_E_READER_UNAVAILABLE:
    case SCARD_E_NO_READERS_AVAILABLE:
        return ReaderNotFound;
    case SCARD_E_SHARING_VIOLATION:
        return ReaderBusy;
    case SCARD_W_UNRESPONSIVE_CARD:
    case SCARD_W_UNPOWERED_CARD:
    case SCARD_W_UNSUPPORTED_CARD:
    case SCARD_E_PROTO_MISMATCH:
    case SCARD_E_CARD_UNSUPPORTED:
        return CardTypeError;
    default:
        return writing ? CommWriteError : ReadFailed;
    }
}

// ---------------------------------------------------------------- context, reader, card

uint32_t PcscEncoder::ensureContext()
{
    // A cached context is reused only while PC/SC still reports it valid. Otherwise the context
    // and any card handle are dropped and a new context is established.
    if (m_hasContext && SCardIsValidContext(m_context) == SCARD_S_SUCCESS)
        return Success;
    dropContext();
    SCARDCONTEXT ctx = 0;
    const LONG rc = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &ctx);
    if (rc != SCARD_S_SUCCESS)
        return resultOf(rc, false);
    m_context = ctx;
    m_hasContext = true;
    return Success;
}

void PcscEncoder::dropCard()
{
    // SCARD_LEAVE_CARD leaves the card powered and unchanged. The UID and the loaded key are
    // cleared too, so no cached state outlives the handle.
    if (m_hasCard)
        SCardDisconnect(m_card, SCARD_LEAVE_CARD);
    m_hasCard = false;
    m_cardUid = 0;
    m_loadedKey.clear();
}

void PcscEncoder::dropContext()
{
    // The card handle belongs to the context, so it is disconnected before the context is
    // released.
    dropCard();
    if (m_hasContext)
        SCardReleaseContext(m_context);
    m_hasContext = false;
}

uint32_t PcscEncoder::resolveReader()
{
    uint32_t rc = ensureContext();
    if (rc != Success)
        return rc;
    QString error;
    const QStringList names = readers(&error);
    // Only a list error with no names counts as a missing service; an error that still returns
    // some names lets the search go on.
    if (!error.isEmpty() && names.isEmpty()) {
        dropContext();
        return NoReaderService;
    }
    const QString want = m_reader.trimmed();
    QString found;
    // An empty name picks the first reader listed. A named reader must match exactly after
    // trimming; otherwise the result is ReaderNotFound.
    if (want.isEmpty())
        found = names.value(0);
    else if (names.contains(want))
        found = want;
    if (found.isEmpty()) {
        m_inUse.clear();
        return ReaderNotFound;
    }
    // Switching to a different reader invalidates the card handle.
    if (found != m_inUse) {
        dropCard();
        m_inUse = found;
    }
    return Success;
}

uint32_t PcscEncoder::openCard(uint32_t* uid)
{
    // Once a reader is resolved, only the context is checked, which avoids a reader listing on
    // each call. Clearing m_inUse below forces a new listing next time.
    uint32_t rc = m_inUse.isEmpty() ? resolveReader() : ensureContext();
    if (rc != Success)
        return rc;
    if (m_hasCard) {
        // Still the same card, and still there?
        DWORD state = 0, proto = 0, atrLen = MAX_ATR_SIZE, nameLen = 0;
        BYTE atr[MAX_ATR_SIZE];
        const LONG st = SCardStatus(m_card, nullptr, &nameLen, &state, &proto, atr, &atrLen);
        // A handle that still reports a card present is reused with the UID read earlier, with no
        // new exchange.
        if (st == SCARD_S_SUCCESS && (state & SCARD_PRESENT)) {
            *uid = m_cardUid;
            return Success;
        }
        dropCard();
    }
    const QByteArray name = m_inUse.toUtf8();
    SCARD_READERSTATE rs{};
    rs.szReader = name.constData();
    rs.dwCurrentState = SCARD_STATE_UNAWARE;
    // A timeout of 0 polls the current state without waiting; a timeout result is accepted like
    // success.
    LONG st = SCardGetStatusChange(m_context, 0, &rs, 1);
    if (st == SCARD_E_UNKNOWN_READER || st == SCARD_E_READER_UNAVAILABLE) {
        m_inUse.clear(); // unplugged: look again next time
        return ReaderNotFound;
    }
    if (st != SCARD_S_SUCCESS && st != SCARD_E_TIMEOUT)
        return resultOf(st, false);
    if (rs.dwEventState & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE)) {
        m_inUse.clear();
        return ReaderNotFound;
    }
    // No card present is an ordinary polling answer, not an error.
    if (!(rs.dwEventState & SCARD_STATE_PRESENT))
        return NoSmartCard;
    if (rs.dwEventState & SCARD_STATE_MUTE)
        return CardTypeError;
    SCARDHANDLE card = 0;
    DWORD proto = 0;
    st = SCardConnect(m_context, name.constData(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1,
                      &card, &proto);
    if (st != SCARD_S_SUCCESS)
        return resultOf(st, false);
    m_card = card;
    m_hasCard = true;
    m_protocol = proto;
    m_loadedKey.clear();
    // The ATR comes from the status poll above, not from the connection.
    const QByteArray atr(reinterpret_cast<const char*>(rs.rgbAtr), int(rs.cbAtr));
    if (!isMifare4k(atr)) {
        dropCard();
        const QString line =
            QStringLiteral("读卡器: %1: ATR %2").arg(m_inUse, QString::fromLatin1(atr.toHex(' ').toUpper()));
        // say() is skipped when the line equals lastFeedback(), so polling with the same
        // unsupported card on the reader does not repeat the message.
        if (line != lastFeedback())
            say(line);
        return CardTypeError;
    }
    QByteArray data;
    uint16_t sw = 0;
    // GET DATA with P1 00 asks the reader for the card's UID; Le 0 accepts any length.
    rc = transmit(apdu(0xCA, 0x00, 0x00, QByteArray(), 0), &data, &sw, false);
    if (rc != Success) {
        dropCard();
        return rc;
    }
    // Only UIDs of 4, 7 or 10 bytes are accepted.
    if (sw != 0x9000 || (data.size() != 4 && data.size() != 7 && data.size() != 10)) {
        dropCard();
        if (sw == 0x6E00 || sw == 0x6D00 || sw == 0x6A81)
            return ReaderUnsupported;
        return ReadFailed;
    }
    // A 4-byte UID as the card's block 0 holds it; a longer one by its last four bytes.
    const QByteArray u = data.right(4);
    // Big-endian. For example, a 7-byte answer 04 A1 B2 C3 D4 E5 F6 keeps C3 D4 E5 F6 and gives
    // 0xC3D4E5F6.
    m_cardUid = (uint32_t(uint8_t(u[0])) << 24) | (uint32_t(uint8_t(u[1])) << 16) |
                (uint32_t(uint8_t(u[2])) << 8) | uint8_t(u[3]);
    *uid = m_cardUid;
    return Success;
}

uint32_t PcscEncoder::transmit(const QByteArray& command, QByteArray* data, uint16_t* sw, bool writing)
{
    if (!m_hasCard)
        return NoSmartCard;
    // 258 bytes hold 256 data bytes plus the two status bytes.
    BYTE recv[258];
    DWORD recvLen = sizeof recv;
    // The send header must match the protocol chosen at connect or reconnect.
    const SCARD_IO_REQUEST* pci = m_protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
    QElapsedTimer t;
    t.start();
    const LONG rc = SCardTransmit(m_card, pci, reinterpret_cast<const BYTE*>(command.constData()),
                                  DWORD(command.size()), nullptr, recv, &recvLen);
    // Time and count are recorded for every attempt, including failed ones.
    m_stats.transmitNs += t.nsecsElapsed();
    ++m_stats.transmits;
    // An answer without a status word is a link that broke (vpcd answers nothing then).
    if (rc == SCARD_S_SUCCESS && recvLen >= 2) {
        *sw = uint16_t((recv[recvLen - 2] << 8) | recv[recvLen - 1]);
        *data = QByteArray(reinterpret_cast<const char*>(recv), int(recvLen - 2));
        return Success;
    }
    // A card-gone code drops the handle and reports RemovedCard without waiting.
    if (isLinkLoss(rc)) {
        dropCard();
        return RemovedCard;
    }
    const uint32_t code =
        rc == SCARD_S_SUCCESS ? (writing ? CommWriteError : ReadFailed) : resultOf(rc, writing);
    // When the service or the reader is gone, all cached state is dropped, so the next call starts
    // again from context setup and reader lookup.
    if (code == NoReaderService || code == ReaderNotFound) {
        dropContext();
        m_inUse.clear();
        return code;
    }
    // The link failed: was the card taken off? pcscd notices within its polling interval.
    dropCard();
    const QByteArray name = m_inUse.toUtf8();
    SCARD_READERSTATE rs{};
    rs.szReader = name.constData();
    rs.dwCurrentState = SCARD_STATE_UNAWARE;
    QElapsedTimer waited;
    waited.start();
    // The first poll does not wait. While the card still shows present and less than RemovalWaitMs
    // has passed, the loop waits for a change for the time left. For example, after 300 ms the
    // next wait is 700 ms, so the check ends about one second after it started.
    LONG st = SCardGetStatusChange(m_context, 0, &rs, 1);
    while (st == SCARD_S_SUCCESS && (rs.dwEventState & SCARD_STATE_PRESENT) &&
           waited.elapsed() < RemovalWaitMs) {
        // Passing the last seen state, minus the changed flag, makes the next call block until the
        // state actually differs.
        rs.dwCurrentState = rs.dwEventState & ~SCARD_STATE_CHANGED;
        st = SCardGetStatusChange(m_context, DWORD(RemovalWaitMs - waited.elapsed()), &rs, 1);
    }
    // A slot that becomes empty within the wait turns the failure into RemovedCard. A card still
    // present at the end keeps the original failure code.
    if (st == SCARD_S_SUCCESS && (rs.dwEventState & SCARD_STATE_EMPTY))
        return RemovedCard;
    if (st == SCARD_S_SUCCESS && (rs.dwEventState & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE))) {
        m_inUse.clear();
        return ReaderNotFound;
    }
    return code;
}

uint32_t PcscEncoder::reactivate()
{
    // SCARD_RESET_CARD resets the card, which wakes one that halted after a refused
    // authentication. Clearing m_loadedKey below makes the next authenticate load its key again.
    ++m_stats.reactivations;
    DWORD proto = 0;
    const LONG rc = SCardReconnect(m_card, SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1,
                                   SCARD_RESET_CARD, &proto);
    if (rc != SCARD_S_SUCCESS) {
        // Card-gone failures report RemovedCard, and other failures are mapped as write failures;
        // the handle is dropped in both cases.
        const uint32_t code = isLinkLoss(rc) ? RemovedCard : resultOf(rc, true);
        dropCard();
        return code;
    }
    m_protocol = proto;
    m_loadedKey.clear();
    return Success;
}

uint32_t PcscEncoder::withCard(bool writing, uint32_t* uid, const std::function<uint32_t(Io&, uint32_t)>& op)
{
    uint32_t u = 0;
    uint32_t rc = openCard(&u);
    if (rc != Success)
        return rc;
    // The transaction keeps other PC/SC clients off the card for the whole operation, so an
    // authenticate-then-read/write sequence is not interleaved with theirs.
    LONG st = SCardBeginTransaction(m_card);
    if (st != SCARD_S_SUCCESS) {
        // The card went or was reset by someone else: one fresh connection.
        dropCard();
        rc = openCard(&u);
        if (rc != Success)
            return rc;
        st = SCardBeginTransaction(m_card);
        if (st != SCARD_S_SUCCESS)
            return isLinkLoss(st) ? RemovedCard : resultOf(st, writing);
    }
    // uid is written only after the transaction has begun.
    if (uid)
        *uid = u;
    Io io(*this, writing);
    rc = op(io, u);
    // The operation may have dropped the card through a lost link or a failed reset, so the
    // transaction is ended only on a handle that is still held.
    if (m_hasCard)
        SCardEndTransaction(m_card, SCARD_LEAVE_CARD);
    return rc;
}

// ---------------------------------------------------------------- presence

uint32_t PcscEncoder::StartSCard(const QString&, int model)
{
    QMutexLocker lock(&m_mutex);
    // A model of zero keeps the one set before.
    m_model = model ? model : m_model;
    // Cleared first, so a failed start leaves no earlier card recorded as the session card for
    // ReadCard and WriteCard.
    m_sessionUid = 0;
    uint32_t rc = resolveReader();
    if (rc != Success)
        return rc;
    uint32_t uid = 0;
    rc = openCard(&uid);
    if (rc == Success)
        m_sessionUid = uid;
    // Model 3001 gets the card result as it is, so no card counts as an error there.
    if (m_model == 3001)
        return rc;
    // The device is open; a card need not be there yet.
    return EncoderResult::isNoCard(rc) || rc == Success ? Success : rc;
}

uint32_t PcscEncoder::GetMFCardID(const QString&, uint32_t* cardId)
{
    QMutexLocker lock(&m_mutex);
    uint32_t uid = 0;
    const uint32_t rc = openCard(&uid);
    if (rc == Success && cardId)
        *cardId = uid;
    return rc;
}

uint32_t PcscEncoder::EndSCard(const QString&)
{
    QMutexLocker lock(&m_mutex);
    // Only the session UID is cleared; the connection and context stay for the next call.
    m_sessionUid = 0;
    return Success;
}

// ---------------------------------------------------------------- key cards

namespace {
// What the key sectors must read back as after a write.
QByteArray expectedKeyData(const CardConfig& cfg, const Encoder::IssueArgs& args, uint32_t uid)
{
    QByteArray rec = CardLayout::buildRecord(cfg, args, uid);
    // A record whose first nibble is DataCardNibble is compared on its first 48 bytes only.
    // Everything after is expected to be zeros, from padding to RecordSize, and the comparison
    // covers KeyDataSize bytes.
    if ((uint8_t(rec[0]) >> 4) == CardLayout::DataCardNibble)
        rec = rec.left(48);
    return rec.leftJustified(CardLayout::RecordSize, '\0').left(CardLayout::KeyDataSize);
}

// After a write: the key sectors must read back as the record just written.
uint32_t verifyWritten(CardIo& io, const CardConfig& cfg, const Encoder::IssueArgs& args)
{
    QByteArray back;
    const uint32_t rc = CardLayout::readCard(io, cfg, nullptr, &back);
    if (rc != EncoderResult::Success)
        return EncoderResult::isNoCard(rc) ? rc : EncoderResult::WriteFailed;
    return back == expectedKeyData(cfg, args, io.uid()) ? EncoderResult::Success : EncoderResult::WriteFailed;
}

// Before a change: the card on the reader must be the one the program read (its UID when
// given; the first three bytes of its key data when keyDataCounts).
uint32_t checkSameCard(CardIo& io, const CardConfig& cfg, uint32_t uid, uint32_t cardId,
                       const QByteArray& keyData, bool keyDataCounts)
{
    // A cardId of 0 skips the UID check.
    if (cardId != 0 && uid != cardId)
        return EncoderResult::CardExchanged;
    CardContent content;
    const uint32_t rc = CardLayout::readCard(io, cfg, &content);
    if (rc != EncoderResult::Success)
        return rc;
    if (keyDataCounts && content.keyData != keyData.left(3))
        return EncoderResult::CardExchanged;
    return EncoderResult::Success;
}
} // namespace

uint32_t PcscEncoder::IssueKey(const QString&, const IssueArgs& args, uint32_t* cardId)
{
    QMutexLocker lock(&m_mutex);
    const CardConfig cfg = m_cfg;
    return withCard(true, cardId, [&](Io& io, uint32_t) {
        const uint32_t rc = CardLayout::writeCard(io, cfg, args, true);
        // Each issue is followed by a full read-back, which must match the record built for this
        // card's UID.
        return rc != Success ? rc : verifyWritten(io, cfg, args);
    });
}

uint32_t PcscEncoder::ModifyKey(const QString&, const IssueArgs& args, uint32_t cardId)
{
    QMutexLocker lock(&m_mutex);
    const CardConfig cfg = m_cfg;
    return withCard(true, nullptr, [&](Io& io, uint32_t uid) {
        // Refuses a card that does not match cardId (when non-zero) or the first three bytes of
        // args.keyData.
        uint32_t rc = checkSameCard(io, cfg, uid, cardId, args.keyData, true);
        if (rc == Success)
            rc = CardLayout::writeCard(io, cfg, args, false);
        return rc != Success ? rc : verifyWritten(io, cfg, args);
    });
}

uint32_t PcscEncoder::ReadKey(const QString&, QByteArray* keyData128, uint32_t* cardId)
{
    QMutexLocker lock(&m_mutex);
    const CardConfig cfg = m_cfg;
    QByteArray key;
    const uint32_t rc = withCard(
        false, cardId, [&](Io& io, uint32_t) { return CardLayout::readCard(io, cfg, nullptr, &key); });
    if (keyData128)
        *keyData128 = rc == Success ? key : QByteArray(CardLayout::KeyDataSize, '\0');
    return rc;
}

uint32_t PcscEncoder::erase(const QByteArray& keyData, uint32_t cardId, bool init)
{
    QMutexLocker lock(&m_mutex);
    const CardConfig cfg = m_cfg;
    return withCard(true, nullptr, [&](Io& io, uint32_t uid) {
        // Key data shorter than three bytes turns off the key-data check; with cardId 0 as well,
        // any readable card present is erased.
        uint32_t rc = checkSameCard(io, cfg, uid, cardId, keyData, keyData.size() >= 3);
        if (rc != Success)
            return rc;
        rc = CardLayout::eraseCard(io, cfg, init);
        if (rc != Success)
            return rc;
        // Erased means blank here: anything else is a write that did not take.
        rc = CardLayout::readCard(io, cfg, nullptr);
        // BlankCard from the read-back means success. Any other result, including Success, is a
        // failed erase, unless the card left.
        return rc == BlankCard ? Success : EncoderResult::isNoCard(rc) ? rc : WriteFailed;
    });
}

uint32_t PcscEncoder::EraseKey(const QString&, const QByteArray& keyData, uint32_t cardId)
{
    return erase(keyData, cardId, true);
}

uint32_t PcscEncoder::EraseKeyNotInit(const QString&, const QByteArray& keyData, uint32_t cardId)
{
    return erase(keyData, cardId, false);
}

// ---------------------------------------------------------------- raw blocks

uint32_t PcscEncoder::blockAccess(const CardKeyBytes& key, QByteArray* buffer, const QByteArray& data,
                                  int sector, int block, int length, int keyType, bool write)
{
    QMutexLocker lock(&m_mutex);
    // Checked before the card is touched: length must be 16 or 32, the sector 0..39, and the
    // blocks must lie inside the sector. For example, sector 5, block 2, length 32 covers blocks
    // 22 and 23, while block 3 fails because 3 + 2 > 4. Writes need at least length bytes of data.
    const uint32_t failed = write ? WriteFailed : ReadFailed;
    const int n = length / 16;
    if ((length != 16 && length != 32) || sector < 0 || sector >= MifareCard::Sectors || block < 0 ||
        block + n > MifareCard::blocksInSector(sector) || (write && data.size() < length))
        return failed;
    return withCard(write, nullptr, [&](Io& io, uint32_t uid) {
        // Once StartSCard has recorded a card, a card with a different UID is refused as
        // CardExchanged.
        if (m_sessionUid != 0 && uid != m_sessionUid)
            return CardExchanged;
        // A refused or lost authentication skips all block access, because the loop requires Ok.
        CardIo::Result r = io.authenticate(sector, uint8_t(keyType), key);
        const int first = MifareCard::firstBlock(sector) + block;
        QByteArray out;
        // The loop stops at the first failure, so a write that fails on the second block leaves
        // the first block already written.
        for (int i = 0; r == CardIo::Ok && i < n; ++i) {
            if (write) {
                r = io.writeBlock(first + i, data.mid(i * 16, 16));
            } else {
                QByteArray b;
                r = io.readBlock(first + i, &b);
                out += b;
            }
        }
        // Lost reports the cause that Io recorded; Refused becomes the plain read or write
        // failure.
        if (r == CardIo::Lost)
            return io.lostCode();
        if (r != CardIo::Ok)
            return failed;
        // buffer is left untouched on failure.
        if (buffer && !write)
            *buffer = out;
        return Success;
    });
}

uint32_t PcscEncoder::ReadCard(const QString&, const CardKeyBytes& key, QByteArray* buffer, int sector,
                               int block, int length, int keyType)
{
    return blockAccess(key, buffer, QByteArray(), sector, block, length, keyType, false);
}

uint32_t PcscEncoder::WriteCard(const QString&, const CardKeyBytes& key, const QByteArray& buffer, int sector,
                                int block, int length, int keyType)
{
    return blockAccess(key, nullptr, buffer, sector, block, length, keyType, true);
}

uint32_t PcscEncoder::ExitMagCard(const QString&, int)
{
    // There is no magnetic card path here; both calls succeed without doing anything.
    return Success;
}

uint32_t PcscEncoder::CancelWaitMagCard(const QString&)
{
    return Success;
}
