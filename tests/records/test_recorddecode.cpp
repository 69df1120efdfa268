// Decoding lock logs and the record windows' calculated texts (no database).
#include "cards/CardVocabulary.h"
#include "common/DisplayText.h"
#include "records/RecordDecode.h"
#include "records/RecordTexts.h"

#include <QtTest>

using namespace LockRecords;

namespace {
// Packs 0–99 as two BCD digits: 59 becomes 0x59.
uint8_t bcdByte(int v)
{
    return uint8_t((v / 10) << 4 | (v % 10));
}

// An information block whose clock shows t (weekday from the date unless given).
QByteArray infoAt(const QDateTime& t, int weekday = -1)
{
    // Bytes 0–6 hold seconds, minutes, hour, day, weekday, month and years since 2000, all BCD
    // except the weekday. dayOfWeek() % 7 turns Qt's Sunday (7) into 0.
    QByteArray b(32, '\0');
    b[0] = char(bcdByte(t.time().second()));
    b[1] = char(bcdByte(t.time().minute()));
    b[2] = char(bcdByte(t.time().hour()));
    b[3] = char(bcdByte(t.date().day()));
    b[4] = char(weekday >= 0 ? weekday : t.date().dayOfWeek() % 7);
    b[5] = char(bcdByte(t.date().month()));
    b[6] = char(bcdByte(t.date().year() - 2000));
    b[15] = char(0xA5);
    return b;
}

QByteArray record(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int v : bytes)
        r += char(v);
    return r;
}

// Builds an 8-byte record: three identity bytes, BCD minutes and hours, a little-endian date stamp
// and a flag. The stamp is (year−2000)·512 + month·32 + day, so 3 May 2026 is 13475, stored as
// bytes 0xA3 and 0x34.
QByteArray timed(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t minutes, uint8_t hours, int stamp, uint8_t flag)
{
    return record({b0, b1, b2, minutes, hours, stamp & 0xFF, stamp >> 8, flag});
}
} // namespace

// Checks the pure decoding and text functions with a fixed workstation time; no database is
// involved.
class TestRecordDecode : public QObject
{
    Q_OBJECT
    // A Sunday afternoon, the workstation's clock.
    const QDateTime now = QDateTime(QDate(2026, 5, 3), QTime(14, 20, 0));

private slots:
    // The lock time counts as valid within 30 minutes either way and only when the weekday agrees.
    // A time 29 minutes ahead or exactly 30 behind passes; 31 ahead fails.
    void lockClock_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QDateTime>("lockTime");
        QTest::addColumn<bool>("timeValid");
        const QDateTime t = now;
        // Returns a copy of b with one byte replaced.
        auto with = [](QByteArray b, int i, int v) {
            b[i] = char(v);
            return b;
        };
        QTest::newRow("same time, Sunday is 0") << infoAt(t) << t << true;
        QTest::newRow("29 minutes ahead") << infoAt(t.addSecs(29 * 60)) << t.addSecs(29 * 60) << true;
        QTest::newRow("exactly 30 minutes behind")
            << infoAt(t.addSecs(-30 * 60)) << t.addSecs(-30 * 60) << true;
        QTest::newRow("31 minutes ahead") << infoAt(t.addSecs(31 * 60)) << t.addSecs(31 * 60) << false;
        QTest::newRow("weekday does not match") << infoAt(t, 1) << t << false;
        // Bit 7 is masked off, so 5 seconds is decoded, but the time is still marked invalid.
        QTest::newRow("seconds 0x85: bit 7 set") << with(infoAt(t), 0, 0x85) << t.addSecs(5) << false;
        QTest::newRow("seconds 60 become 0, still valid") << with(infoAt(t), 0, 0x60) << t << true;
        // An impossible date falls back to 1 January 2000 while keeping the decoded time.
        QTest::newRow("impossible BCD month")
            << with(infoAt(t), 5, 0x1A) << QDateTime(QDate(2000, 1, 1), t.time()) << false;
        QTest::newRow("31 April") << with(with(infoAt(t), 5, 0x04), 3, 0x31)
                                  << QDateTime(QDate(2000, 1, 1), t.time()) << false;
        // Hour 24 becomes 00:00 on the same date and is marked invalid.
        QTest::newRow("hour 24") << with(infoAt(t), 2, 0x24) << QDateTime(t.date(), QTime(0, 0)) << false;
    }
    void lockClock()
    {
        QFETCH(QByteArray, block);
        QFETCH(QDateTime, lockTime);
        QFETCH(bool, timeValid);
        const LockInfo i = decodeInfoBlock(block, now);
        QCOMPARE(i.lockTime, lockTime);
        QCOMPARE(i.timeValid, timeValid);
    }

    // Bytes 8–12 hold their own index, so each expected value shows where the kind reads it from.
    // A room lock takes floor 9, department 8 and lockId 0x0B0A (bytes 10 and 11, little-endian).
    // A passage takes floor 9 and byte, bit and door from bytes 10–12. Kind 7 reads nothing.
    void lockFieldsByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("expected"); // floor, department, lockId, byteId, bitId, doorId
        QTest::newRow("room lock") << 0 << QList<int>{9, 8, 0x0B0A, 0, 0, 0};
        QTest::newRow("passage") << 1 << QList<int>{9, 0, 0, 10, 11, 12};
        QTest::newRow("parking barrier: byte 10") << 2 << QList<int>{0, 0, 0, 0, 0, 10};
        QTest::newRow("lift: byte 12") << 3 << QList<int>{0, 0, 0, 0, 0, 12};
        QTest::newRow("unknown kind") << 7 << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void lockFieldsByKind()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, expected);
        QByteArray b = infoAt(now);
        for (int i = 8; i <= 12; ++i)
            b[i] = char(i);
        b[7] = char(kind);
        // 0xAD is 173, which splits into the low-power flag 128 (bit 7) and power 45 (the low 7
        // bits).
        b[13] = char(0xAD);
        b[14] = char(37);
        // 0x2C and 0x01, little-endian, give 0x012C, which is 300 records.
        b[16] = char(0x2C);
        b[17] = char(0x01);
        // The version reads as byte 25, a dot, then byte 24: "2.7".
        b[24] = 7;
        b[25] = 2;
        const LockInfo i = decodeInfoBlock(b, now);
        QCOMPARE((QList<int>{i.floor, i.department, i.lockId, i.byteId, i.bitId, i.doorId}), expected);
        QCOMPARE(i.power, 45);
        QCOMPARE(i.lowPowerFlag, 128);
        QCOMPARE(i.powerPercent, 37);
        QCOMPARE(i.recordCount, 300);
        QCOMPARE(i.verStr, QStringLiteral("2.7"));
        QCOMPARE(i.infoStr, QString::fromLatin1(b.toHex().toUpper()));
    }

    void openingRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("expected"); // type, number, flag
        QTest::addColumn<QDateTime>("openTime");
        QTest::addColumn<bool>("valid");
        // 26·512 + 5·32 + 3 = 13475, the stamp for 3 May 2026.
        const int stamp = (2026 - 2000) * 512 + 5 * 32 + 3;
        const QDate day(2026, 5, 3);
        // The high nibble of byte 0 is the card type. The low nibble and the next two bytes form
        // the number: 0x56789 is 354185.
        QTest::newRow("card 0x56789 of type 4")
            << timed(0x45, 0x67, 0x89, 0x07, 0x09, stamp, 0) << QList<int>{4, 354185, 0}
            << QDateTime(day, QTime(9, 7)) << true;
        // 0xD9 with bit 7 dropped is BCD 59.
        QTest::newRow("minute bit 7 ignored") << timed(0x90, 0, 1, 0x80 | 0x59, 0x23, stamp, 0)
                                              << QList<int>{9, 1, 0} << QDateTime(day, QTime(23, 59)) << true;
        QTest::newRow("event without card") << timed(0, 0, 0, 0x15, 0x10, stamp, 129) << QList<int>{0, 0, 129}
                                            << QDateTime(day, QTime(10, 15)) << true;
        // Stamp 0 and month 13 both fall back to 1 January 2000 and are marked invalid. Hour 25
        // becomes 00:00 and is also invalid.
        QTest::newRow("date stamp 0") << timed(0x90, 0, 2, 0x30, 0x08, 0, 0) << QList<int>{9, 2, 0}
                                      << QDateTime(QDate(2000, 1, 1), QTime(8, 30)) << false;
        QTest::newRow("month 13") << timed(0x90, 0, 2, 0x30, 0x08, 26 * 512 + 13 * 32 + 1, 0)
                                  << QList<int>{9, 2, 0} << QDateTime(QDate(2000, 1, 1), QTime(8, 30))
                                  << false;
        QTest::newRow("hour 25") << timed(0x90, 0, 2, 0x30, 0x25, stamp, 0) << QList<int>{9, 2, 0}
                                 << QDateTime(day, QTime(0, 0)) << false;
        // Minutes 0x3C are not BCD and are read as 0, yet the record stays valid.
        QTest::newRow("impossible BCD minutes count 0")
            << timed(0x90, 0, 2, 0x3C, 0x08, stamp, 0) << QList<int>{9, 2, 0} << QDateTime(day, QTime(8, 0))
            << true;
    }
    void openingRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, expected);
        QFETCH(QDateTime, openTime);
        QFETCH(bool, valid);
        const OpeningRecord r = decodeOpeningRecord(bytes);
        QCOMPARE((QList<int>{r.cardType, r.cardNo, r.flag}), expected);
        QCOMPARE(r.openTime, openTime);
        QCOMPARE(r.valid, valid);
        QCOMPARE(r.recordStr, QString::fromLatin1(bytes.toHex().toUpper()));
    }

    void cardHeldRecords()
    {
        const int stamp = (2026 - 2000) * 512 + 5 * 32 + 3;
        // Byte 0 gives kind 0, and bytes 1–2, 0x65 and 0x00, give lock 101 little-endian. Flag
        // 0x41 is kept as is.
        const CardHeldRecord room = decodeCardHeldRecord(timed(0x00, 0x65, 0x00, 0x10, 0x09, stamp, 0x41));
        QCOMPARE((QList<int>{room.lockKind, room.doorId, room.lockId, room.flag}),
                 (QList<int>{0, 0, 101, 0x41}));
        QCOMPARE(room.openTime, QDateTime(QDate(2026, 5, 3), QTime(9, 10)));
        QVERIFY(room.valid);
        // For a passage record, byte 0 splits into kind 1 and door 2, and bytes 1 and 2 are the
        // byte and bit ids. Stamp 0 makes it invalid.
        const CardHeldRecord door = decodeCardHeldRecord(timed(0x12, 0x03, 0x04, 0x10, 0x09, 0, 0));
        QCOMPARE((QList<int>{door.lockKind, door.doorId, door.byteId, door.bitId}), (QList<int>{1, 2, 3, 4}));
        QVERIFY(!door.valid);
    }

    void registerAndCardType()
    {
        LockInfo room;
        room.lockKind = RoomLock;
        room.floor = 2;
        room.department = 5;
        // With the lock on floor 2 and in department 5, floor agreement gives 1 and department
        // agreement gives 2, added together. An unregistered lock gives 0.
        QCOMPARE(registerAgreement(room, {true, 2, 5}), 3);
        QCOMPARE(registerAgreement(room, {true, 3, 5}), 2);
        QCOMPARE(registerAgreement(room, {true, 2, 6}), 1);
        QCOMPARE(registerAgreement(room, {false, 2, 5}), 0);
        LockInfo door = room;
        door.lockKind = Passage;
        // A passage compares only the floor, so department 0 still yields bit 1. A lift always
        // gives 3.
        QCOMPARE(registerAgreement(door, {true, 3, 0}), 2);
        QCOMPARE(registerAgreement(door, {true, 2, 0}), 3);
        LockInfo lift = room;
        lift.lockKind = Lift;
        QCOMPARE(registerAgreement(lift, {}), 3);
        // The door number is appended in the first call but not in the second, where the middle
        // argument is 1.
        QCOMPARE(passageLockNo(QStringLiteral("D1"), 2, 2), QStringLiteral("D1-2"));
        QCOMPARE(passageLockNo(QStringLiteral("D1"), 1, 2), QStringLiteral("D1"));
        // Only the listed pairs are fixed here: 10 with 16 and 8 with 17 or 18 take the second
        // value, while 9 with 16 stays 9.
        QCOMPARE(correctedCardType(10, 16), 16);
        QCOMPARE(correctedCardType(8, 17), 17);
        QCOMPARE(correctedCardType(8, 18), 18);
        QCOMPARE(correctedCardType(8, 8), 8);
        QCOMPARE(correctedCardType(9, 16), 9);
    }

    void calculatedTexts_data()
    {
        QTest::addColumn<int>("cardType");
        QTest::addColumn<int>("cardNo");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("flagText");
        QTest::addColumn<QString>("cardNoText");
        QTest::newRow("guest card") << 9 << 17 << 0 << QString() << "17";
        QTest::newRow("staff card toggling") << 8 << 5 << 0x41 << QString() << "5";
        // Type 12 (flag 1) and type 14 (flag 2) turn a state on, and flag 0 turns it off. Guest,
        // staff and reference cards get no flag text.
        QTest::newRow("meeting on") << 12 << 3 << 1 << "进入会议状态"
                                    << "3";
        QTest::newRow("meeting off") << 12 << 3 << 0 << "退出会议状态"
                                     << "3";
        QTest::newRow("stop on") << 14 << 3 << 2 << "进入终止状态"
                                 << "3";
        QTest::newRow("stop off") << 14 << 3 << 0 << "退出终止状态"
                                  << "3";
        // Flag 129 has no card number to show. Flag 160 shows the number's upper part, so 0x30000
        // gives "3" and 0 gives "0". Other flags without a card, such as 150, show nothing.
        QTest::newRow("mechanical key") << 0 << 0 << 129 << "机械钥匙开门" << QString();
        QTest::newRow("remote control 3") << 0 << 0x30000 << 160 << "遥控器开门"
                                          << "3";
        QTest::newRow("remote control without number") << 0 << 0 << 160 << "遥控器开门"
                                                       << "0";
        QTest::newRow("unlabelled event") << 0 << 0 << 150 << QString() << QString();
        QTest::newRow("reference card") << 16 << 8 << 0 << QString() << "8";
    }
    void calculatedTexts()
    {
        QFETCH(int, cardType);
        QFETCH(int, cardNo);
        QFETCH(int, flag);
        QFETCH(QString, flagText);
        QFETCH(QString, cardNoText);
        QCOMPARE(RecordTexts::flagText(cardType, flag), flagText);
        QCOMPARE(RecordTexts::cardNoText(cardNo, flag), cardNoText);
    }

    void kindTimeAndCardHeldTexts()
    {
        // Parking kinds name the entrance for door 1, the exit for door 2, and the plain name
        // otherwise. Kind 4 has no text.
        QCOMPARE(RecordTexts::lockKindText(0, 0), QStringLiteral("门锁"));
        QCOMPARE(RecordTexts::lockKindText(1, 2), QStringLiteral("通道"));
        QCOMPARE(RecordTexts::lockKindText(2, 1), QStringLiteral("停车场入口"));
        QCOMPARE(RecordTexts::lockKindText(2, 2), QStringLiteral("停车场出口"));
        QCOMPARE(RecordTexts::lockKindText(2, 3), QStringLiteral("停车场"));
        QCOMPARE(RecordTexts::lockKindText(3, 1), QStringLiteral("电梯"));
        QCOMPARE(RecordTexts::lockKindText(4, 0), QString());
        // Date-times read as everywhere else in the program: the locale's text.
        const QDateTime t(QDate(2026, 5, 3), QTime(9, 7));
        // The default locale is saved and restored so the US format does not leak into later
        // cases.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(RecordTexts::openTimeText(t, true), DateTimeDisplayText(t));
        QVERIFY(RecordTexts::openTimeText(t, true).startsWith(QStringLiteral("5/3/2026 ")));
        QLocale::setDefault(before);
        // An invalid time shows as empty text.
        QCOMPARE(RecordTexts::openTimeText(t, false), QString());
        // Held-record flags map 0x41 to entering normally-open and 0x01 to leaving it; 0 shows
        // nothing.
        QCOMPARE(RecordTexts::cardHeldFlagText(0x41), QStringLiteral("进入常开"));
        QCOMPARE(RecordTexts::cardHeldFlagText(0x01), QStringLiteral("退出常开"));
        QCOMPARE(RecordTexts::cardHeldFlagText(0), QString());
    }
};

QTEST_MAIN(TestRecordDecode)
#include "test_recorddecode.moc"
