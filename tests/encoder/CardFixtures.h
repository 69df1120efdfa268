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

// The card as an older program wrote it: layout version 1, no code, the installation key
// itself in the key sectors.
inline void toFirstLayout(MifareCard* c, const CardConfig& cfg)
{
    const int sectors[] = {cfg.section1, cfg.section2, cfg.section3};
    QByteArray r;
    for (int s : sectors)
        for (int b = 0; b < 3; ++b)
            r += c->rawBlock(MifareCard::firstBlock(s) + b);
    r[3] = char(CardLayout::LegacyVersion);
    for (int o : CardLayout::MacOffsets)
        r[o] = 0;
    r[CardLayout::CheckOffset] = char(CardLayout::checkByte(r));
    for (int i = 0; i < 9; ++i)
        c->setRawBlock(MifareCard::firstBlock(sectors[i / 3]) + i % 3, r.mid(16 * i, 16));
    for (int s : sectors)
        c->setRawBlock(
            MifareCard::trailerBlock(s),
            MifareCard::makeTrailer(cfg.key, MifareCard::transportAccess(), MifareCard::factoryKey()));
}

inline QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm");
}
} // namespace Fx
