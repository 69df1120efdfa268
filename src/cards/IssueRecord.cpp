/*
 * Implements the byte-level accessors of an issuing record: each read and write goes through a
 * CardLayout helper at a fixed offset of the 848-byte buffer, and texts are stored as UTF-8 cut at
 * whole characters.
 */
#include "cards/IssueRecord.h"

#include "encoder/CardLayout.h"

// Longer input is cut and shorter input zero-padded, so every offset stays inside the buffer.
IssueRecord::IssueRecord(const QByteArray& bytes) : m_bytes(bytes.left(Size))
{
    if (m_bytes.size() < Size)
        m_bytes.append(QByteArray(Size - m_bytes.size(), '\0'));
}

void IssueRecord::setKeyData(int nibble, uint32_t cardNo)
{
    m_bytes.replace(OffKeyData, 3, CardLayout::keyBytes(nibble, cardNo));
}

Encoder::IssueArgs IssueRecord::issueArgs() const
{
    Encoder::IssueArgs a;
    a.keyData = keyData();
    a.cardCode = cardCode();
    // Bed and lift values above 255 lose their high byte here.
    a.bedByte = uint8_t(bedNo() & 0xFF);
    a.eraseNo = uint16_t(eraseNo());
    a.flag = flag();
    a.blockA = blockA();
    a.blockB = blockB();
    a.doorUserNo = uint16_t(doorUserNo());
    a.doorEraseNo = uint16_t(doorEraseNo());
    a.liftByte = uint8_t(liftFlag() & 0xFF);
    a.blockC = blockC();
    return a;
}

uint16_t IssueRecord::u16(int o) const
{
    return CardLayout::u16(m_bytes, o);
}

uint32_t IssueRecord::u32(int o) const
{
    return CardLayout::u32(m_bytes, o);
}

void IssueRecord::put16(int o, uint16_t v)
{
    CardLayout::put16(&m_bytes, o, v);
}

void IssueRecord::put32(int o, uint32_t v)
{
    CardLayout::put32(&m_bytes, o, v);
}

void IssueRecord::putBlock(int o, int size, const QByteArray& b)
{
    // The block is padded or cut to exactly size bytes, so the record never changes length.
    QByteArray block = b.left(size);
    block.append(QByteArray(size - block.size(), '\0'));
    m_bytes.replace(o, size, block);
}

QDateTime IssueRecord::dateTime(int o) const
{
    return CardLayout::oleAt(m_bytes, o);
}

void IssueRecord::setDateTime(int o, const QDateTime& t)
{
    CardLayout::putOle(&m_bytes, o, t);
}

QString IssueRecord::text(int o, int size) const
{
    const QByteArray raw = m_bytes.mid(o, size);
    const int end = raw.indexOf('\0');
    return QString::fromUtf8(end < 0 ? raw : raw.left(end));
}

void IssueRecord::setText(int o, int size, const QString& s)
{
    // Whole characters only, and room for the terminator when the field is a zero-terminated text.
    const int room = size == 8 ? size : size - 1;
    // A surrogate pair is encoded as one unit, so it is never split. A 32-byte holder field keeps
    // 31 bytes of text: ten three-byte characters fit, and an eleventh, needing 33, stops the
    // copy. The 8-byte lock number uses all eight bytes with no terminator.
    QByteArray utf8;
    for (int i = 0; i < s.size();) {
        const int len = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray part = s.mid(i, len).toUtf8();
        if (utf8.size() + part.size() > room)
            break;
        utf8 += part;
        i += len;
    }
    utf8.append(QByteArray(size - utf8.size(), '\0'));
    m_bytes.replace(o, size, utf8);
}
