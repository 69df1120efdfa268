#pragma once
#include "encoder/MifareCard.h"

#include <QByteArray>
#include <cstdint>

// The block access of a MIFARE Classic card, wherever the card is: an image in memory
// (MifareCardIo) or a card on a PC/SC reader (PcscEncoder). The card layout operations
// (CardLayout::readCard, writeCard, eraseCard) run over it, so every encoder writes the
// same bytes.
//
// Refused means the card said no (wrong key, access bits): the caller may try another
// key. Lost means the link to the card failed (taken off, reader gone, garbage): the
// whole operation stops with lostCode().
class CardIo
{
public:
    enum Result
    {
        Ok,
        Refused,
        Lost
    };
    virtual ~CardIo() = default;

    virtual Result authenticate(int sector, uint8_t keyType, const QByteArray& key) = 0;
    // One block of the sector authenticated last (16 bytes).
    virtual Result readBlock(int block, QByteArray* data) = 0;
    virtual Result writeBlock(int block, const QByteArray& data) = 0;
    // The encoder result that ends an operation after Lost.
    virtual uint32_t lostCode() const = 0;
    // The card's UID (block 0 bytes 0..3, first byte most significant): the sector keys of
    // a card are derived from it.
    virtual uint32_t uid() const = 0;
};

// A card image in memory: refuses exactly what the chip would refuse, never loses the link.
class MifareCardIo : public CardIo
{
public:
    explicit MifareCardIo(const MifareCard& card) : m_card(card) {}
    const MifareCard& card() const { return m_card; }

    Result authenticate(int sector, uint8_t keyType, const QByteArray& key) override
    {
        return m_card.authenticate(sector, keyType, key) ? Ok : Refused;
    }
    Result readBlock(int block, QByteArray* data) override
    {
        return m_card.readBlock(block, data) ? Ok : Refused;
    }
    Result writeBlock(int block, const QByteArray& data) override
    {
        return m_card.writeBlock(block, data) ? Ok : Refused;
    }
    uint32_t lostCode() const override { return 0; }
    uint32_t uid() const override { return m_card.uid(); }

private:
    MifareCard m_card;
};
