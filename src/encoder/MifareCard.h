#pragma once
#include <QByteArray>
#include <cstdint>

// A MIFARE Classic 4K card as the encoder and the locks see it: 256 blocks of 16 bytes in
// 40 sectors (0..31 of 4 blocks, 32..39 of 16 blocks). The last block of each sector is its
// trailer: key A (bytes 0..5), access bits (6..8), a spare byte (9) and key B (10..15).
// Block 0 holds the UID and the maker's data and can never be written.
//
// Access works as on the real chip: authenticate a sector with a key and a key type, then
// read or write its blocks as the access bits allow. Only the raw 4096-byte image is kept;
// the file format is the usual .mfd dump (block 0 first).
class MifareCard
{
public:
    static constexpr int Size = 4096;
    static constexpr int Sectors = 40;
    static constexpr uint8_t KeyA = 0x60;
    static constexpr uint8_t KeyB = 0x61;

    // Factory state: transport key FFFFFFFFFFFF as key A and key B, access bits FF 07 80 69.
    static MifareCard blank(uint32_t uid);
    // Null when the data is not exactly 4096 bytes.
    static MifareCard fromImage(const QByteArray& image);

    bool isNull() const { return m_image.size() != Size; }
    const QByteArray& image() const { return m_image; }
    uint32_t uid() const;

    // Geometry.
    static int blocksInSector(int sector) { return sector < 32 ? 4 : 16; }
    static int firstBlock(int sector) { return sector < 32 ? sector * 4 : 128 + (sector - 32) * 16; }
    static int trailerBlock(int sector) { return firstBlock(sector) + blocksInSector(sector) - 1; }
    static int sectorOf(int block) { return block < 128 ? block / 4 : 32 + (block - 128) / 16; }
    static bool isTrailer(int block) { return block == trailerBlock(sectorOf(block)); }

    // Trailer helpers.
    static QByteArray factoryKey() { return QByteArray(6, char(0xFF)); }
    static QByteArray transportAccess() { return QByteArray::fromHex("FF078069"); }
    // Four access bytes (with the spare byte 0x69) for the condition codes of the data
    // blocks (c0, c1, c2: 0..7, the C1C2C3 bits as one number) and of the trailer (ct).
    static QByteArray accessBytes(int c0, int c1, int c2, int ct);
    // The condition code (C1C2C3 as bits 2..0) of access group 0..3; -1 when the bits
    // and their inverted copies disagree.
    static int condition(const QByteArray& trailer, int group);
    static QByteArray makeTrailer(const QByteArray& keyA, const QByteArray& access, const QByteArray& keyB);

    // Session: one sector authenticated at a time, as on the chip.
    bool authenticate(int sector, uint8_t keyType, const QByteArray& key);
    void halt() { m_authSector = -1; }
    int authenticatedSector() const { return m_authSector; }

    // Read and write one block of the authenticated sector. Trailer reads give key A as
    // zeros (and key B as zeros unless it may be read), like the chip.
    bool readBlock(int block, QByteArray* data) const;
    bool writeBlock(int block, const QByteArray& data);

    // Direct access without checks: for tools that show or repair images.
    QByteArray rawBlock(int block) const { return m_image.mid(block * 16, 16); }
    void setRawBlock(int block, const QByteArray& data);

private:
    QByteArray m_image;
    int m_authSector = -1;
    uint8_t m_authType = 0;
    // access group of a block inside its sector: 0..2 data, 3 trailer
    static int groupOf(int block);
    bool keyBReadable(int sector) const;
};
