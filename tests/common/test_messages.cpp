/*
 * Tests station messaging. IsStationCode decides which codes count as station broadcasts, and
 * EncodeDatagram and DecodeDatagram turn a code and parameter into a 32-character hex text and
 * back. StationListener decodes incoming datagrams, counts the accepted ones and drops a datagram
 * equal to the previously remembered one. Datagrams with parameter 0 are never dropped as repeats
 * and are not remembered. refreshRequested is throttled: once at once, then once more for the rest
 * of a burst. The last case sends with StationSender over loopback UDP to a listener on a free
 * port.
 */
#include "common/Datagram.h"
#include "common/Messages.h"

#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

// Station codes and station datagrams.
class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    void stationCodes_data();
    void stationCodes();
    void encode();
    void decode_data();
    void decode();
    void listenerDropsRepeatsAndGarbage();
    void burstGivesOneRefreshPerHalfSecond();
    void loopbackSendAndReceive();
};

void TestMessages::stationCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("broadcast");
    // Each row pairs a code with whether it must count as a station code; the staff, backup, rooms
    // and low codes must not.
    QTest::newRow("guest issued") << 0x8901 << true;
    QTest::newRow("guest erased") << 0x8902 << true;
    QTest::newRow("guest modified") << 0x8903 << true;
    QTest::newRow("occupancy") << 0xF001 << true;
    QTest::newRow("room vacant") << 0x8020 << true;
    QTest::newRow("room maintenance") << 0x8021 << true;
    QTest::newRow("staff card") << 0x800F << false;
    QTest::newRow("backup card") << 0x8A02 << false;
    QTest::newRow("rooms") << 0x0201 << false;
    QTest::newRow("below 0x0100") << 0x0020 << false;
}

void TestMessages::stationCodes()
{
    QFETCH(int, code);
    QFETCH(bool, broadcast);
    QCOMPARE(IsStationCode(code), broadcast);
}

void TestMessages::encode()
{
    // The expected text shows the layout: eight hex digits of code, eight of parameter, then
    // sixteen '0' characters, 32 in all; 2049 is 0x801, so the parameter field reads 00000801.
    QCOMPARE(EncodeDatagram(0x8902, 2049), QByteArray("0000890200000801") + QByteArray(16, '0'));
    QCOMPARE(EncodeDatagram(0xF001, 0), QByteArray("0000F00100000000") + QByteArray(16, '0'));
    QCOMPARE(EncodeDatagram(0x8020, 0xABCDEF).size(), 32);
    // The parameter field is zero-filled on the left, so 0xABCDEF becomes 00ABCDEF.
    QCOMPARE(EncodeDatagram(0x8020, 0xABCDEF).left(16), QByteArray("0000802000ABCDEF"));
}

void TestMessages::decode_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("param");
    const QByteArray zeros(16, '0');
    QTest::newRow("guest erased") << QByteArray("0000890200000801") + zeros << true << 0x8902 << 2049u;
    QTest::newRow("lower case") << QByteArray("0000f00100000000") + zeros << true << 0xF001 << 0u;
    // Leading spaces and a trailing CR LF are tolerated, and the parameter field 00000010 decodes
    // to 16.
    QTest::newRow("padded") << QByteArray("  0000890100000010") + zeros + "\r\n" << true << 0x8901 << 16u;
    // A parameter that is not hex still decodes as ok with parameter 0, so the code field alone
    // decides whether a datagram is valid.
    QTest::newRow("unreadable parameter") << QByteArray("00008902zzzzzzzz") + zeros << true << 0x8902 << 0u;
    QTest::newRow("code zero") << QByteArray("0000000000000801") + zeros << false << 0 << 0u;
    QTest::newRow("garbage") << QByteArray("hello, stations") << false << 0 << 0u;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0u;
    // The code field has eight digits, but a value wider than 16 bits, such as FFFF8902, is
    // rejected.
    QTest::newRow("code too wide") << QByteArray("FFFF890200000801") + zeros << false << 0 << 0u;
    QTest::newRow("short") << QByteArray("0000890200000801") << false << 0 << 0u;
    // Together with the short row: 16 or 33 characters fail, only 32 pass.
    QTest::newRow("long") << QByteArray("0000890200000801") + zeros + "0" << false << 0 << 0u;
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4) << false << 0 << 0u;
    // Trailing NUL bytes, as from a zero-filled buffer, are ignored, while a NUL among the 32
    // characters (the next row) makes the datagram invalid.
    QTest::newRow("zero-padded") << QByteArray("0000890200000801") + zeros + QByteArray(32, '\0') << true
                                 << 0x8902 << 2049u;
    QTest::newRow("zero inside") << QByteArray("00008902") + QByteArray(1, '\0') + "0000801" + zeros << false
                                 << 0 << 0u;
}

void TestMessages::decode()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(int, code);
    QFETCH(uint, param);
    // Sentinel values show whether a successful decode left an output unset.
    int c = -1;
    quint32 p = 99;
    QCOMPARE(DecodeDatagram(data, &c, &p), ok);
    if (ok) {
        QCOMPARE(c, code);
        QCOMPARE(p, quint32(param));
    }
}

void TestMessages::listenerDropsRepeatsAndGarbage()
{
    StationListener l;
    l.handle(EncodeDatagram(0x8902, 2049));
    l.handle(EncodeDatagram(0x8902, 2049)); // repeat of the same card
    QCOMPARE(l.acceptedCount(), 1);
    l.handle("garbage");
    // Code 0 is refused just as DecodeDatagram refuses it, and neither refused datagram changes
    // the count.
    l.handle(EncodeDatagram(0, 5));
    QCOMPARE(l.acceptedCount(), 1);
    l.handle(EncodeDatagram(0x8901, 2049)); // another code for the same card counts
    l.handle(EncodeDatagram(0x8902, 2049)); // no longer the previous datagram
    QCOMPARE(l.acceptedCount(), 3);
    l.handle(EncodeDatagram(0xF001, 0));
    l.handle(EncodeDatagram(0xF001, 0)); // parameter 0 is never a repeat
    QCOMPARE(l.acceptedCount(), 5);
    QCOMPARE(l.lastCode(), 0x8902); // ...and is not remembered
    // Parameter-0 datagrams are not remembered, so this one still equals the last remembered
    // datagram and is dropped, leaving the count at 5.
    l.handle(EncodeDatagram(0x8902, 2049));
    QCOMPARE(l.acceptedCount(), 5);
}

void TestMessages::burstGivesOneRefreshPerHalfSecond()
{
    StationListener l;
    QSignalSpy spy(&l, &StationListener::refreshRequested);
    // Twenty different parameters, so none is a repeat and all twenty are accepted.
    for (int i = 1; i <= 20; ++i)
        l.handle(EncodeDatagram(0x8901, quint32(i)));
    QCOMPARE(l.acceptedCount(), 20);
    QCOMPARE(spy.count(), 1);     // the first at once
    // Polls up to the default timeout for the single deferred refresh.
    QTRY_COMPARE(spy.count(), 2); // the rest of the burst in one later refresh
    // Waiting a full interval more shows that no third refresh follows.
    QTest::qWait(StationListener::RefreshIntervalMs + 200);
    QCOMPARE(spy.count(), 2);
}

void TestMessages::loopbackSendAndReceive()
{
    // Find a free port, then listen on it.
    QUdpSocket probe;
    // Binding port 0 lets the system choose a free port, and the probe is closed again so the
    // listener can bind that port.
    QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
    const int port = probe.localPort();
    probe.close();
    StationListener l;
    QVERIFY(l.listen(port, QHostAddress::LocalHost));
    QSignalSpy spy(&l, &StationListener::refreshRequested);
    StationSender s;
    s.configure(port, QHostAddress::LocalHost);
    QVERIFY(s.send(0x8902, 2049));
    // Delivery is asynchronous, so the spy count is polled.
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(l.lastCode(), 0x8902);
    QCOMPARE(l.lastParam(), 2049u);
    // Garbage from anyone is dropped without a refresh.
    QUdpSocket other;
    // Text that does not decode, sent from a socket other than the StationSender.
    other.writeDatagram("DROP TABLE Room", QHostAddress::LocalHost, quint16(port));
    // A fixed wait, since nothing should happen; the count still at 1 shows the datagram was
    // dropped.
    QTest::qWait(100);
    QCOMPARE(l.acceptedCount(), 1);
}

QTEST_GUILESS_MAIN(TestMessages)
#include "test_messages.moc"
