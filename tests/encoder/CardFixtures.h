#pragma once
#include "encoder/CardLayout.h"
#include "encoder/Encoder.h"

#include <QDateTime>

// Small builders of encoder arguments, shaped like the issue records the card windows fill.
namespace Fx {
inline CardConfig config(uint32_t hotel = 7, uint32_t group = 3)
{
    CardConfig c;
    c.hotelId = hotel;
    c.groupId = group;
    return c;
}

inline Encoder::IssueArgs card(int nibble, uint32_t number, uint16_t code, const QDateTime& start,
                               const QDateTime& end, int bed = 1, uint16_t eraseNo = 100)
{
    Encoder::IssueArgs a;
    a.keyData = CardLayout::keyBytes(nibble, number);
    a.cardCode = code;
    a.bedByte = uint8_t(bed - 1);
    a.eraseNo = eraseNo;
    CardLayout::putOle(&a.blockC, 36, start);
    CardLayout::putOle(&a.blockC, 44, end);
    return a;
}

// A guest card for the given locks (block B: 16-bit lock ids).
inline Encoder::IssueArgs guest(uint32_t number, QList<uint16_t> locks, const QDateTime& start,
                                const QDateTime& end, int bed = 1, uint16_t eraseNo = 100,
                                uint16_t code = 0x1234)
{
    Encoder::IssueArgs a = card(9, number, code, start, end, bed, eraseNo);
    for (int i = 0; i < locks.size(); ++i)
        CardLayout::put16(&a.blockB, 2 * i, locks[i]);
    return a;
}

inline QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm");
}
} // namespace Fx
