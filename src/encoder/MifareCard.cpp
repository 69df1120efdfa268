/*
 * Keeps a MIFARE Classic 4K card as an in-memory byte image and enforces its access rules. A blank
 * card gets a UID block and factory-keyed trailers. authenticate checks a key against a sector
 * trailer and records that sector and the key type. readBlock and writeBlock then serve only that
 * sector, mapping the trailer's access bits to a three-bit code per block group (C1C2C3) and
 * asking the helper predicates whether key A or key B has the right. A failed authenticate leaves
 * no sector open.
 */
#include "encoder/MifareCard.h"

namespace {
bool bit(int v, int i)
{
    return (v >> i) & 1;
}

// Data block rights by condition code (C1C2C3).
bool dataReadA(int c)
{
    // Key A may read a data block under codes 0, 1, 2, 4 and 6; key B under any code but 7.
    return c == 0 || c == 2 || c == 4 || c == 6 || c == 1;
}
bool dataReadB(int c)
{
    return c != 7;
}
bool dataWriteA(int c)
{
    return c == 0;
}
bool dataWriteB(int c)
{
    // Key B may write data under codes 0, 3, 4 and 6; key A only under code 0.
    return c == 0 || c == 4 || c == 6 || c == 3;
}
// Trailer rights by condition code.
bool keyAWriteA(int c)
{
    return c == 0 || c == 1;
}
bool keyAWriteB(int c)
{
    return c == 3 || c == 4;
}
bool accessWriteA(int c)
{
    return c == 1;
}
bool accessWriteB(int c)
{
    return c == 3 || c == 5;
}
bool keyBReadA(int c)
{
    // Under these codes key A can read key B, and authenticate then refuses key B.
    return c == 0 || c == 2 || c == 1;
}
bool keyBWriteA(int c)
{
    return c == 0 || c == 1;
}
bool keyBWriteB(int c)
{
    return c == 3 || c == 4;
}
} // namespace

MifareCard MifareCard::blank(uint32_t uid)
{
    MifareCard c;
    c.m_image = QByteArray(Size, '\0');
    QByteArray b0(16, '\0');
    b0[0] = char(uid >> 24);
    b0[1] = char(uid >> 16);
    b0[2] = char(uid >> 8);
    b0[3] = char(uid);
    // XOR of the four UID bytes, e.g. UID 01 02 03 04 gives 04.
    b0[4] = char(b0[0] ^ b0[1] ^ b0[2] ^ b0[3]); // BCC
    b0[5] = char(0x18);                          // SAK of a 4K card
    b0[6] = char(0x02);                          // ATQA
    c.setRawBlock(0, b0);
    // Every trailer gets the factory key as both key A and key B, so every fresh sector opens with
    // it.
    const QByteArray t = makeTrailer(factoryKey(), transportAccess(), factoryKey());
    for (int s = 0; s < Sectors; ++s)
        c.setRawBlock(trailerBlock(s), t);
    return c;
}

MifareCard MifareCard::fromImage(const QByteArray& image)
{
    MifareCard c;
    // An image of any other size leaves the image empty, and uid then returns 0.
    if (image.size() == Size)
        c.m_image = image;
    return c;
}

uint32_t MifareCard::uid() const
{
    if (isNull())
        return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(m_image.constData());
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

QByteArray MifareCard::accessBytes(int c0, int c1, int c2, int ct)
{
    const int cs[4] = {c0, c1, c2, ct};
    int C1 = 0, C2 = 0, C3 = 0;
    for (int g = 0; g < 4; ++g) {
        // Bit 2 of each group's code goes to C1, bit 1 to C2 and bit 0 to C3, with group g at bit
        // g. All codes 0 give the bytes FF 0F 00 69.
        C1 |= bit(cs[g], 2) << g;
        C2 |= bit(cs[g], 1) << g;
        C3 |= bit(cs[g], 0) << g;
    }
    QByteArray a(4, '\0');
    a[0] = char(((~C2 & 0xF) << 4) | (~C1 & 0xF));
    a[1] = char((C1 << 4) | (~C3 & 0xF));
    a[2] = char((C3 << 4) | C2);
    a[3] = char(0x69);
    return a;
}

int MifareCard::condition(const QByteArray& trailer, int group)
{
    if (trailer.size() < 9)
        return -1;
    const uint8_t b6 = uint8_t(trailer[6]), b7 = uint8_t(trailer[7]), b8 = uint8_t(trailer[8]);
    const int C1 = b7 >> 4, C2 = b8 & 0xF, C3 = b8 >> 4;
    const int nC1 = b6 & 0xF, nC2 = b6 >> 4, nC3 = b7 & 0xF;
    // A short trailer, or a nibble that is not the exact inverse of its copy, yields -1.
    if ((C1 ^ nC1) != 0xF || (C2 ^ nC2) != 0xF || (C3 ^ nC3) != 0xF)
        return -1;
    return (bit(C1, group) << 2) | (bit(C2, group) << 1) | bit(C3, group);
}

QByteArray MifareCard::makeTrailer(const QByteArray& keyA, const QByteArray& access, const QByteArray& keyB)
{
    // Each part is cut or zero-padded to 6, 4 and 6 bytes.
    return keyA.left(6).leftJustified(6, '\0') + access.left(4).leftJustified(4, '\0') +
           keyB.left(6).leftJustified(6, '\0');
}

int MifareCard::groupOf(int block)
{
    const int s = sectorOf(block);
    const int i = block - firstBlock(s);
    if (s < 32)
        return i;
    // Sectors 0..31 have four blocks, each its own group. Later sectors have sixteen blocks: data
    // blocks 0-4, 5-9 and 10-14 form groups 0-2, and the trailer is group 3.
    return i == 15 ? 3 : i / 5;
}

bool MifareCard::keyBReadable(int sector) const
{
    const int c = condition(rawBlock(trailerBlock(sector)), 3);
    // Broken access bits count as readable, so such a key B never authenticates.
    return c < 0 || keyBReadA(c);
}

bool MifareCard::authenticate(int sector, uint8_t keyType, const QByteArray& key)
{
    // Cleared first, so a failed attempt also ends the previous authentication.
    m_authSector = -1;
    if (isNull() || sector < 0 || sector >= Sectors || key.size() != 6)
        return false;
    if (keyType != KeyA && keyType != KeyB)
        return false;
    const QByteArray t = rawBlock(trailerBlock(sector));
    if (condition(t, 3) < 0)
        return false; // a sector with broken access bits is dead
    const QByteArray stored = keyType == KeyA ? t.mid(0, 6) : t.mid(10, 6);
    if (stored != key)
        return false;
    // A key B that can be read cannot serve for authentication.
    if (keyType == KeyB && keyBReadable(sector))
        return false;
    m_authSector = sector;
    m_authType = keyType;
    return true;
}

bool MifareCard::readBlock(int block, QByteArray* data) const
{
    // Only blocks of the authenticated sector can be read.
    if (isNull() || block < 0 || block >= 256 || sectorOf(block) != m_authSector)
        return false;
    const QByteArray t = rawBlock(trailerBlock(m_authSector));
    const bool a = m_authType == KeyA;
    if (!isTrailer(block)) {
        const int c = condition(t, groupOf(block));
        if (!(a ? dataReadA(c) : dataReadB(c)))
            return false;
        *data = rawBlock(block);
        return true;
    }
    const int c = condition(t, 3);
    QByteArray out(16, '\0');
    out.replace(6, 4, t.mid(6, 4)); // access bits are readable by either key here
    // Keys otherwise read back as zeros; key B is shown only to key A, and only when code allows.
    if (a && keyBReadA(c))
        out.replace(10, 6, t.mid(10, 6));
    *data = out;
    return true;
}

bool MifareCard::writeBlock(int block, const QByteArray& data)
{
    // Block 0 is never writable, which keeps the UID and manufacturer bytes.
    if (isNull() || block <= 0 || block >= 256 || data.size() != 16 || sectorOf(block) != m_authSector)
        return false;
    const QByteArray t = rawBlock(trailerBlock(m_authSector));
    const bool a = m_authType == KeyA;
    if (!isTrailer(block)) {
        const int c = condition(t, groupOf(block));
        if (!(a ? dataWriteA(c) : dataWriteB(c)))
            return false;
        setRawBlock(block, data);
        return true;
    }
    // Trailer: every part that changes must be writable with this key, and the new
    // access bits must be well-formed (a malformed set would lock the sector for good).
    const int c = condition(t, 3);
    if (condition(data, 3) < 0)
        return false;
    // Each part of the trailer is checked only if it changes, so rewriting identical bytes needs
    // no right.
    if (data.mid(0, 6) != t.mid(0, 6) && !(a ? keyAWriteA(c) : keyAWriteB(c)))
        return false;
    if (data.mid(6, 4) != t.mid(6, 4) && !(a ? accessWriteA(c) : accessWriteB(c)))
        return false;
    if (data.mid(10, 6) != t.mid(10, 6) && !(a ? keyBWriteA(c) : keyBWriteB(c)))
        return false;
    setRawBlock(block, data);
    return true;
}

void MifareCard::setRawBlock(int block, const QByteArray& data)
{
    if (isNull() || block < 0 || block >= 256)
        return;
    // Writes without any access check; used to build images.
    m_image.replace(block * 16, 16, data.left(16).leftJustified(16, '\0'));
}
