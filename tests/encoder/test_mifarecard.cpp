/*
 * Tests the in-memory MIFARE card model: a blank card's layout, its sector and block arithmetic,
 * the round trip between access conditions and trailer bytes, and how authentication and access
 * conditions decide which block reads and writes succeed. Most tests build a card with
 * MifareCard::blank, rewrite a sector trailer with setRawBlock and makeTrailer, then authenticate
 * and exercise readBlock/writeBlock. Afterwards they check both the returned flag and rawBlock, so
 * a refused operation must also leave the stored bytes untouched.
 */
#include "encoder/MifareCard.h"

#include <QtTest>

class TestMifareCard : public QObject
{
    Q_OBJECT
private slots:
    void blankCardHasFactoryTrailers_data();
    void blankCardHasFactoryTrailers();
    void geometry();
    void accessBitsRoundTrip_data();
    void accessBitsRoundTrip();
    void rights_data();
    void rights();
    void blockZeroAndOtherSectorsAreProtected();
    void trailerWrites_data();
    void trailerWrites();
    void trailerReadHidesKeys();
};

// One row per sector, so the factory check covers every sector, including the larger ones past
// sector 31.
void TestMifareCard::blankCardHasFactoryTrailers_data()
{
    QTest::addColumn<int>("sector");
    for (int s = 0; s < MifareCard::Sectors; ++s)
        QTest::addRow("sector %d", s) << s;
}

void TestMifareCard::blankCardHasFactoryTrailers()
{
    QFETCH(int, sector);
    const MifareCard c = MifareCard::blank(0x01A2B3C4);
    // 4096 bytes is 256 blocks of 16 bytes.
    QCOMPARE(c.image().size(), 4096);
    QCOMPARE(c.rawBlock(MifareCard::trailerBlock(sector)).toHex(),
             QByteArray("ffffffffffffff078069ffffffffffff"));
    // Block 0 is skipped because it carries the UID rather than zeros.
    for (int b = MifareCard::firstBlock(sector); b < MifareCard::trailerBlock(sector); ++b)
        if (b != 0)
            QCOMPARE(c.rawBlock(b), QByteArray(16, '\0'));
}

void TestMifareCard::geometry()
{
    const MifareCard c = MifareCard::blank(0x01A2B3C4);
    QCOMPARE(c.uid(), 0x01A2B3C4u);
    // The fifth byte of block 0 must equal the XOR of the four UID bytes.
    QCOMPARE(uint8_t(c.image()[4]), uint8_t(0x01 ^ 0xA2 ^ 0xB3 ^ 0xC4));
    // The numbers show the layout: sectors 0 to 31 span 4 blocks each, ending at block 127, and
    // sectors 32 to 39 span 16 each, ending at 255. Sector 32 covers blocks 128 to 143, so 143 is
    // its trailer and 142 is not.
    QCOMPARE(MifareCard::trailerBlock(31), 127);
    QCOMPARE(MifareCard::firstBlock(32), 128);
    QCOMPARE(MifareCard::trailerBlock(39), 255);
    QCOMPARE(MifareCard::sectorOf(143), 32);
    QVERIFY(MifareCard::isTrailer(143));
    QVERIFY(!MifareCard::isTrailer(142));
    // An image one byte short of 4096 is rejected as a null card.
    QVERIFY(MifareCard::fromImage(QByteArray(4095, '\0')).isNull());
}

void TestMifareCard::accessBitsRoundTrip_data()
{
    QTest::addColumn<int>("c0");
    QTest::addColumn<int>("c1");
    QTest::addColumn<int>("c2");
    QTest::addColumn<int>("ct");
    // Each row gives the conditions for data blocks 0 to 2 and, in ct, for the trailer.
    QTest::newRow("transport") << 0 << 0 << 0 << 1;
    QTest::newRow("key B managed") << 3 << 3 << 3 << 3;
    QTest::newRow("mixed") << 4 << 6 << 2 << 5;
}

void TestMifareCard::accessBitsRoundTrip()
{
    QFETCH(int, c0);
    QFETCH(int, c1);
    QFETCH(int, c2);
    QFETCH(int, ct);
    // makeTrailer lays out key A, then the 4 access bytes, then key B, so byte 6 is the first
    // access byte.
    const QByteArray t = MifareCard::makeTrailer(QByteArray(6, 'a'), MifareCard::accessBytes(c0, c1, c2, ct),
                                                 QByteArray(6, 'b'));
    QCOMPARE(MifareCard::condition(t, 0), c0);
    QCOMPARE(MifareCard::condition(t, 1), c1);
    QCOMPARE(MifareCard::condition(t, 2), c2);
    QCOMPARE(MifareCard::condition(t, 3), ct);
    // Only the transport row also checks that accessBytes(0, 0, 0, 1) matches the predefined
    // transport access bytes.
    if (c0 == 0 && ct == 1)
        QCOMPARE(MifareCard::accessBytes(0, 0, 0, 1), MifareCard::transportAccess());
    QByteArray broken = t;
    // Flipping one bit in the first access byte makes the access bytes inconsistent, and condition
    // then reports -1 instead of a value.
    broken[6] = char(broken[6] ^ 0x01);
    QCOMPARE(MifareCard::condition(broken, 0), -1);
}

// Sector 5 is set up with key A = AA.., key B = BB.. and the given conditions for its data
// blocks and trailer; then we try to read and write block 20 (its block 0).
void TestMifareCard::rights_data()
{
    QTest::addColumn<int>("dataCond");
    QTest::addColumn<int>("trailerCond");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("auth");
    QTest::addColumn<bool>("canRead");
    QTest::addColumn<bool>("canWrite");
    const QByteArray ka(6, char(0xAA)), kb(6, char(0xBB));
    QTest::newRow("transport, key A") << 0 << 1 << 0x60 << ka << true << true << true;
    // Authenticating with key B is refused here because key B is readable in the transport
    // configuration; with no authentication, reading and writing fail too.
    QTest::newRow("transport, key B readable: refused") << 0 << 1 << 0x61 << kb << false << false << false;
    QTest::newRow("wrong key") << 0 << 1 << 0x60 << kb << false << false << false;
    QTest::newRow("B managed, key A") << 3 << 3 << 0x60 << ka << true << false << false;
    QTest::newRow("B managed, key B") << 3 << 3 << 0x61 << kb << true << true << true;
    QTest::newRow("read only") << 2 << 3 << 0x61 << kb << true << true << false;
    QTest::newRow("write with B only, key A") << 4 << 3 << 0x60 << ka << true << true << false;
    QTest::newRow("never") << 7 << 3 << 0x61 << kb << true << false << false;
}

void TestMifareCard::rights()
{
    QFETCH(int, dataCond);
    QFETCH(int, trailerCond);
    QFETCH(int, keyType);
    QFETCH(QByteArray, key);
    QFETCH(bool, auth);
    QFETCH(bool, canRead);
    QFETCH(bool, canWrite);
    MifareCard c = MifareCard::blank(1);
    // Block 23 is the trailer of sector 5; the same condition is used for all three data blocks.
    c.setRawBlock(23,
                  MifareCard::makeTrailer(QByteArray(6, char(0xAA)),
                                          MifareCard::accessBytes(dataCond, dataCond, dataCond, trailerCond),
                                          QByteArray(6, char(0xBB))));
    c.setRawBlock(20, QByteArray(16, 'x'));
    QCOMPARE(c.authenticate(5, uint8_t(keyType), key), auth);
    QByteArray d;
    QCOMPARE(c.readBlock(20, &d), canRead);
    if (canRead)
        QCOMPARE(d, QByteArray(16, 'x'));
    QCOMPARE(c.writeBlock(20, QByteArray(16, 'y')), canWrite);
    // After a refused write, the raw block must still hold the 'x' bytes.
    QCOMPARE(c.rawBlock(20), QByteArray(16, canWrite ? 'y' : 'x'));
}

void TestMifareCard::blockZeroAndOtherSectorsAreProtected()
{
    MifareCard c = MifareCard::blank(0x11223344);
    QVERIFY(c.authenticate(0, MifareCard::KeyA, MifareCard::factoryKey()));
    // Even with valid authentication for sector 0, block 0 cannot be written, so the UID stays
    // intact.
    QVERIFY(!c.writeBlock(0, QByteArray(16, 'z')));
    QCOMPARE(c.uid(), 0x11223344u);
    QByteArray d;
    QVERIFY(!c.readBlock(4, &d)); // sector 1 is not the authenticated one
    // Block 1 is in the authenticated sector and is not block 0, so this write succeeds.
    QVERIFY(c.writeBlock(1, QByteArray(16, 'z')));
    // halt drops the authentication, so the writes that follow are refused.
    c.halt();
    QVERIFY(!c.writeBlock(2, QByteArray(16, 'z')));
    QVERIFY(!c.writeBlock(1, QByteArray(15, 'z')));
}

void TestMifareCard::trailerWrites_data()
{
    QTest::addColumn<int>("trailerCond");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<QByteArray>("newTrailer");
    QTest::addColumn<bool>("written");
    const QByteArray ka(6, char(0xAA)), kb(6, char(0xBB)), kc(6, char(0xCC));
    const QByteArray transport = MifareCard::transportAccess();
    const QByteArray bManaged = MifareCard::accessBytes(3, 3, 3, 3);
    QTest::newRow("transport: key A changes everything")
        << 1 << 0x60 << MifareCard::makeTrailer(kc, bManaged, kc) << true;
    QTest::newRow("malformed access bits refused")
        << 1 << 0x60 << MifareCard::makeTrailer(ka, QByteArray::fromHex("00000069"), kb) << false;
    QTest::newRow("B managed: key A cannot change key A")
        << 3 << 0x60 << MifareCard::makeTrailer(kc, bManaged, kb) << false;
    QTest::newRow("B managed: key B changes keys")
        << 3 << 0x61 << MifareCard::makeTrailer(kc, bManaged, kc) << true;
    QTest::newRow("B managed: key B back to transport")
        << 3 << 0x61 << MifareCard::makeTrailer(ka, transport, kb) << true;
}

void TestMifareCard::trailerWrites()
{
    QFETCH(int, trailerCond);
    QFETCH(int, keyType);
    QFETCH(QByteArray, newTrailer);
    QFETCH(bool, written);
    MifareCard c = MifareCard::blank(1);
    const QByteArray old = MifareCard::makeTrailer(
        QByteArray(6, char(0xAA)),
        trailerCond == 1 ? MifareCard::transportAccess() : MifareCard::accessBytes(3, 3, 3, trailerCond),
        QByteArray(6, char(0xBB)));
    c.setRawBlock(7, old);
    // Block 7 is the trailer of sector 1; the key that matches the row's key type (0x60 is key A,
    // 0x61 key B) is chosen so authentication itself always succeeds.
    QVERIFY(c.authenticate(1, uint8_t(keyType), QByteArray(6, char(keyType == 0x60 ? 0xAA : 0xBB))));
    QCOMPARE(c.writeBlock(7, newTrailer), written);
    // A refused trailer write must leave the old trailer byte for byte.
    QCOMPARE(c.rawBlock(7), written ? newTrailer : old);
}

void TestMifareCard::trailerReadHidesKeys()
{
    MifareCard c = MifareCard::blank(1);
    QVERIFY(c.authenticate(3, MifareCard::KeyA, MifareCard::factoryKey()));
    QByteArray t;
    // Block 15 is the trailer of sector 3, which the factory key A has just opened.
    QVERIFY(c.readBlock(15, &t));
    // key A never readable; key B readable in the transport configuration
    QCOMPARE(t.toHex(), QByteArray("000000000000ff078069ffffffffffff"));
}

QTEST_GUILESS_MAIN(TestMifareCard)
#include "test_mifarecard.moc"
