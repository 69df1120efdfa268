/*
 * Serves one virtual card to vpcd over a loopback TCP socket from a background thread. run()
 * connects only while the reader file names a loadable card, then passes each framed message to
 * serveOne(), which handles one-byte controls itself and sends command APDUs through answer(). The
 * card image is loaded from CardStore into m_card and reloaded when the reader file names another
 * UID. m_mutex guards the card state, keys, ATR, fault countdown and problem text, which the
 * public setters and answer() also reach. Each accepted update binary saves the whole image at
 * once.
 */
#include "encoder/VirtualPcscCard.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// How long run() waits for a message before rechecking the reader file; also the step of the
// Silent fault's wait.
constexpr int PollMs = 10;

// Two status bytes, e.g. sw(0x90, 0x00), appended after any answer data.
QByteArray sw(uint8_t sw1, uint8_t sw2)
{
    QByteArray r(2, '\0');
    r[0] = char(sw1);
    r[1] = char(sw2);
    return r;
}

// Returns -1 on any failure and closes the socket when connect fails, so run() just retries later.
int connectLoopback(uint16_t port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Disables Nagle's algorithm so each short answer is sent at once instead of being held back to be
// coalesced.
void noDelay(int s)
{
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}
} // namespace

VirtualPcscCard::VirtualPcscCard(const QString& home) : m_store(home) {}

VirtualPcscCard::~VirtualPcscCard()
{
    // Joins the card thread before the members it uses are destroyed.
    stop();
}

QByteArray VirtualPcscCard::storageAtr(uint16_t cardName)
{
    // Initial header of a PC/SC part-3 storage card: RID A0 00 00 03 06, standard 03
    // (ISO 14443 A part 3), the card name, four RFU bytes, then the check byte.
    QByteArray atr = QByteArray::fromHex("3B8F8001804F0CA000000306030000000000");
    // Bytes 13 and 14 hold the card name big-endian, so 0x0002 puts 00 and then 02 there.
    atr[13] = char(cardName >> 8);
    atr[14] = char(cardName);
    // The check byte is the XOR of every byte after the first, appended at the end.
    uint8_t tck = 0;
    for (int i = 1; i < atr.size(); ++i)
        tck ^= uint8_t(atr[i]);
    return atr + char(tck);
}

void VirtualPcscCard::setAtr(const QByteArray& atr)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_atr = atr;
}

void VirtualPcscCard::failAt(int nth, Fault fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failAt = nth;
    m_fault = fault;
}

void VirtualPcscCard::start(uint16_t port)
{
    // Any running thread and socket are stopped first, so one thread serves at a time.
    stop();
    m_port = port;
    // m_stop must be reset before the thread starts; after an earlier stop() it is still true, and
    // run() would return at once.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void VirtualPcscCard::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // The socket is closed only after the join, so the thread cannot be using it.
    closeClient();
}

uint32_t VirtualPcscCard::currentUid() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uid;
}

bool VirtualPcscCard::cardStillOn()
{
    // The UID is compared before and after rereading the reader file, so a swap to another card
    // counts as a removal.
    const uint32_t before = currentUid();
    return syncCard() && currentUid() == before;
}

void VirtualPcscCard::problem(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_problem = text;
}

QString VirtualPcscCard::lastProblem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problem;
}

bool VirtualPcscCard::syncCard()
{
    uint32_t uid = 0;
    QString why;
    // Any state other than a card present, including a bad reader file, empties the reader.
    if (m_store.reader(&uid, &why) != CardStore::CardPresent) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_card.reset();
        m_uid = 0;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The same card already loaded keeps its in-memory image and halted state instead of being
        // reloaded from disk.
        if (m_card && uid == m_uid)
            return true;
    }
    MifareCard card;
    if (m_store.load(uid, &card, &why) != CardStore::Loaded) {
        // A failed load may come without a reason, so a default text names the UID.
        problem(why.isEmpty() ? QStringLiteral("card %1 does not exist").arg(CardStore::uidText(uid)) : why);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_card.reset();
        m_uid = 0;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A newly loaded card starts un-halted.
    m_card = std::make_unique<MifareCard>(card);
    m_uid = uid;
    m_halted = false;
    return true;
}

void VirtualPcscCard::closeClient()
{
    if (m_client >= 0) {
        ::close(m_client);
        m_client = -1;
    }
}

// The card thread owns the socket: connected while a card is on the reader, so that vpcd
// sees it come and go.
void VirtualPcscCard::run()
{
    while (!m_stop) {
        if (m_client < 0) {
            // A connection is attempted only while a card is on. On failure the thread sleeps 20
            // ms and tries again.
            if (syncCard() && (m_client = connectLoopback(m_port)) >= 0)
                noDelay(m_client);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        pollfd p{m_client, POLLIN, 0};
        const int n = ::poll(&p, 1, PollMs);
        // When serveOne reports the link gone, the socket is closed, and vpcd sees the card leave.
        if (n > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) && !serveOne())
            closeClient();
        else if (n == 0 && !cardStillOn())
            closeClient();
    }
}

bool VirtualPcscCard::readExact(void* buf, size_t n)
{
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        // vpcd sends a message's length and its body in two writes: acknowledge at once, or
        // its second write waits for the delayed acknowledgement (40 ms a command).
        int one = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
        const ssize_t r = ::recv(m_client, p, n, 0);
        if (r <= 0) {
            // Interrupted calls retry; end of stream or any other error means the link is gone.
            if (r < 0 && errno == EINTR)
                continue;
            return false;
        }
        p += r;
        n -= size_t(r);
    }
    return true;
}

bool VirtualPcscCard::sendMessage(const QByteArray& payload)
{
    QByteArray msg(2, '\0');
    // Big-endian length prefix: a 6-byte answer is framed as 00 06 followed by the bytes.
    msg[0] = char(payload.size() >> 8);
    msg[1] = char(payload.size());
    msg += payload;
    const char* p = msg.constData();
    size_t n = size_t(msg.size());
    while (n > 0) {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE, which would
        // end the process.
        const ssize_t r = ::send(m_client, p, n, MSG_NOSIGNAL);
        if (r <= 0) {
            if (r < 0 && errno == EINTR)
                continue;
            return false;
        }
        p += r;
        n -= size_t(r);
    }
    return true;
}

bool VirtualPcscCard::serveOne()
{
    uint8_t len[2];
    if (!readExact(len, 2))
        return false;
    // Bytes 00 0A, for example, announce a 10-byte message.
    const size_t n = (size_t(len[0]) << 8) | len[1];
    QByteArray msg(int(n), '\0');
    if (n > 0 && !readExact(msg.data(), n))
        return false;
    const uint32_t before = currentUid();
    // The reader file is reread before each message, so a card taken off between messages is
    // noticed here.
    const bool on = syncCard();
    if (n == 1) {
        switch (uint8_t(msg[0])) {
        case 0:   // power off
        case 1:   // power on
        case 2: { // reset
            // Power off, power on and reset are all handled alike: the image's halt() is called
            // and m_halted is cleared, so authentication can succeed again.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_card)
                m_card->halt();
            m_halted = false;
            return true;
        }
        case 4: { // ATR
            if (!on || currentUid() != before)
                return false; // taken off, or another card: vpcd sees the reader empty first
            QByteArray atr;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // An empty ATR setting means the default 4K storage-card ATR.
                atr = m_atr.isEmpty() ? storageAtr(0x0002) : m_atr;
            }
            return sendMessage(atr);
        }
        default:
            // Other controls are accepted without a reply.
            return true;
        }
    }
    if (!on || currentUid() != before)
        return false; // the card went away between two commands
    Fault fault = Remove;
    bool faulty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only command APDUs count down. failAt(3, ...) answers two commands normally and faults
        // the third.
        if (m_failAt > 0 && --m_failAt == 0) {
            faulty = true;
            fault = m_fault;
        }
    }
    if (faulty) {
        switch (fault) {
        case Remove:
            // The reader file is cleared and the link dropped before any answer, so the program
            // sees the card vanish mid-command.
            m_store.takeOffReader();
            syncCard();
            return false;
        case Garbage:
            // Garbage and Refuse count as answered commands.
            ++m_commands;
            return sendMessage(QByteArray::fromHex("5AA53C"));
        case Silent:
            // The card says nothing; the reader gives up after its time-out and says so.
            for (int waited = 0; waited < m_silentMs && !m_stop; waited += PollMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
            return sendMessage(sw(0x64, 0x01));
        case Refuse:
            ++m_commands;
            return sendMessage(sw(0x69, 0x82));
        }
    }
    ++m_commands;
    return sendMessage(answer(msg));
}

QByteArray VirtualPcscCard::answer(const QByteArray& apdu)
{
    // Fewer than four bytes cannot hold CLA, INS, P1 and P2.
    if (apdu.size() < 4)
        return sw(0x67, 0x00);
    const uint8_t cla = uint8_t(apdu[0]), ins = uint8_t(apdu[1]), p1 = uint8_t(apdu[2]),
                  p2 = uint8_t(apdu[3]);
    // Only class FF is served, and only while storage commands are switched on.
    if (cla != 0xFF || !m_storage)
        return sw(0x6E, 0x00);
    // Lc is read only when data follows. A four- or five-byte APDU is treated as carrying no data.
    const int lc = apdu.size() > 5 ? uint8_t(apdu[4]) : 0;
    const QByteArray data = apdu.mid(5, lc);
    // Fewer data bytes than Lc announces is a length error; extra bytes after the data are
    // ignored.
    if (apdu.size() > 5 && data.size() != lc)
        return sw(0x67, 0x00);

    // Held to the end of the switch, since the card, keys, halted flag and m_problem are all used
    // below.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_card)
        return sw(0x64, 0x00);
    switch (ins) {
    case 0xCA: // get data: the UID
        if (p1 != 0x00)
            return sw(0x6A, 0x81);
        // The UID is the first four bytes of block 0.
        return m_card->rawBlock(0).left(4) + sw(0x90, 0x00);
    case 0x82: // load key
        if (p1 & 0x20) {
            ++m_nonVolatile; // this reader keeps keys in volatile slots only
            return sw(0x69, 0x86);
        }
        if (p1 != 0x00 || lc != 6)
            return sw(0x69, 0x86);
        if (p2 > 1)
            return sw(0x6A, 0x82);
        // Two slots, 0 and 1; a new load replaces the slot's key.
        m_keys[p2] = data;
        return sw(0x90, 0x00);
    case 0x86: { // general authenticate
        // Data layout: version 01, block number MSB and LSB, key type, key slot.
        if (lc != 5 || uint8_t(data[0]) != 0x01)
            return sw(0x69, 0x86);
        const int block = (uint8_t(data[1]) << 8) | uint8_t(data[2]);
        const uint8_t keyType = uint8_t(data[3]);
        const int slot = uint8_t(data[4]);
        // A slot that was never loaded holds no 6-byte key and is refused.
        if (slot > 1 || m_keys[slot].size() != 6)
            return sw(0x69, 0x83);
        if (block > 255 || (keyType != MifareCard::KeyA && keyType != MifareCard::KeyB))
            return sw(0x6A, 0x81);
        // A refused card halts, as the chip does: nothing more until the reader resets it.
        if (m_halted || !m_card->authenticate(MifareCard::sectorOf(block), keyType, m_keys[slot])) {
            m_halted = true;
            return sw(0x63, 0x00);
        }
        return sw(0x90, 0x00);
    }
    case 0xB0: { // read binary
        QByteArray out;
        // P2 is the absolute block number, and readBlock decides whether the block may be read.
        if (p1 != 0x00 || !m_card->readBlock(p2, &out))
            return sw(0x69, 0x82);
        return out + sw(0x90, 0x00);
    }
    case 0xD6: { // update binary
        if (p1 != 0x00 || lc != 16)
            return sw(0x67, 0x00);
        if (!m_card->writeBlock(p2, data))
            return sw(0x69, 0x82);
        // The store's reason goes into m_problem, under the lock already held.
        if (!m_store.save(*m_card, &m_problem))
            return sw(0x65, 0x81); // memory failure
        return sw(0x90, 0x00);
    }
    default:
        return sw(0x6D, 0x00);
    }
}
