/*
 * Packs a card read result into the read window's 148-byte block and back, derives a job's card
 * type and the reader port text, and checks operator card rights, with the desk operator taken
 * from a source installed at run time.
 */
#include "cards/DeviceJob.h"

#include "cards/CardVocabulary.h"
#include "data/Parameters.h"
#include "encoder/CardLayout.h"

QByteArray ReadResult::toBytes() const
{
    // Layout: type at 0, number at 4, id at 8, 128 key bytes at 12 (cut or zero-padded), four zero
    // bytes, mode at 144.
    QByteArray b(148, '\0');
    CardLayout::put32(&b, 0, uint32_t(cardType));
    CardLayout::put32(&b, 4, uint32_t(cardNo));
    CardLayout::put32(&b, 8, cardId);
    b.replace(12, 128, keyData.left(128).leftJustified(128, '\0'));
    CardLayout::put32(&b, 144, uint32_t(mode));
    return b;
}

ReadResult ReadResult::fromBytes(const QByteArray& bytes)
{
    // Short input is zero-padded first, so missing fields read as 0.
    const QByteArray b = bytes.leftJustified(148, '\0');
    ReadResult r;
    r.cardType = int(CardLayout::u32(b, 0));
    r.cardNo = int(CardLayout::u32(b, 4));
    r.cardId = CardLayout::u32(b, 8);
    r.keyData = b.mid(12, 128);
    r.mode = int(CardLayout::u32(b, 144));
    return r;
}

int DeviceJob::cardType() const
{
    if (operation == DeviceOp::ReadRecords)
        return CardType::Data;
    return records.isEmpty() ? 0 : records.first().cardType();
}

QString DevicePortText()
{
    return ReaderPort <= 0 ? QStringLiteral("USB") : QStringLiteral("COM%1").arg(ReaderPort);
}

bool DeviceOperator::hasCardRight(int cardType, int mask) const
{
    if (cardType < 0 || cardType >= cardRights.size())
        return false;
    // A zero mask gives true for any type inside the list.
    return (cardRights.at(cardType) & mask) == mask;
}

namespace {
DeviceOperatorSource operatorSource = nullptr;
}

void SetDeviceOperatorSource(DeviceOperatorSource source)
{
    operatorSource = source;
}

DeviceOperator DeskOperator()
{
    return operatorSource ? operatorSource() : DeviceOperator();
}
