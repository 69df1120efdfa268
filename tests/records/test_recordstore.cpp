// Storing lock reads and card logs, on both back ends.
#include "RecordFixture.h"
#include "encoder/CardKeys.h"
#include "encoder/CardLayout.h"
#include "encoder/CardRecords.h"
#include "common/Clock.h"
#include "common/Feedback.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "records/RecordStore.h"

#include <QtTest>

using namespace RecordFixture;

// Qt Test fixture for the record store. Each test function gets a fresh TestDb with room lock 101
// ("0101") and both ring limits, RecordCards and KeyRecords, reset to 0. The fixed `now` is used
// for every record time, so stored times can be compared exactly.
class TestRecordStore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // initTestCase hands this to Clock, so every time the store derives from the clock matches it
    // to the second.
    const QDateTime now = QDateTime(QDate(2026, 5, 3), QTime(14, 20, 0));

    // The first value of the result is read as an int. Callers use it for counts and single-column
    // lookups.
    int scalar(const QString& sql, const SqlArgs& args = {}) { return MYDATA->Scalar(sql, args).toInt(); }
    // A read of room lock 101 whose records carry `marker` as the card number.
    int storeMarked(int marker, int records = 2)
    {
        // The records are one minute apart going back from `now`; with the default 2 they lie at
        // now and now-60s.
        QList<QByteArray> r;
        for (int i = 0; i < records; ++i)
            r << opening(9, marker, now.addSecs(-60 * i));
        // The info block names room lock 101. StoreRead returns the new read number, which the
        // ring tests compare with the expected count of kept reads.
        return StoreRead(infoBlock(0, now, 1, 1, 101), r, 1);
    }
    // READNO -> marker of each read, from RecordMain, and checked against its details.
    QMap<int, int> readsByMarker()
    {
        // Keyed by READNO, so values() gives the markers in read order. The ring tests rely on
        // this after renumbering.
        QMap<int, int> out;
        QSqlQuery q(MYDATA->SQLDATA());
        // Each read's details should carry a single card number, so MIN and MAX of CARDNO must
        // agree within a READNO group.
        MYDATA->Run(
            q, QStringLiteral("SELECT READNO,MIN(CARDNO),MAX(CARDNO) FROM RecordDetail GROUP BY READNO"), {});
        while (q.next()) {
            // An empty map cannot equal any expected map, so a read that got another read's
            // details fails the comparison.
            if (q.value(1).toInt() != q.value(2).toInt())
                return {}; // a read got details of another
            out.insert(q.value(0).toInt(), q.value(1).toInt());
        }
        return out;
    }
    // Maps each of the card's read numbers to the FLAG shared by all its records, or -1 when the
    // flags differ.
    QMap<int, int> cardReads(int cardNo)
    {
        QMap<int, int> out;
        QSqlQuery q(MYDATA->SQLDATA());
        // The join matches on CARDNO as well as READNO. Read numbers repeat from card to card, so
        // another card's rows with the same READNO stay out of the count.
        MYDATA->Run(q,
                    QStringLiteral("SELECT m.READNO,MIN(r.FLAG),MAX(r.FLAG),COUNT(*) FROM CardRecordMain m "
                                   "JOIN CardRecord r ON r.CARDNO=m.CARDNO AND r.READNO=m.READNO "
                                   "WHERE m.CARDNO=? GROUP BY m.READNO"),
                    {cardNo});
        while (q.next())
            out.insert(q.value(0).toInt(),
                       q.value(1).toInt() == q.value(2).toInt() ? q.value(1).toInt() : -1);
        return out;
    }

private slots:
    // Runs once before all tests; the clock stays fixed for the whole run.
    void initTestCase()
    {
        InitTestSupport();
        Clock::setNow(now);
    }
    void init()
    {
        // Every test starts from an empty database, so read numbers start again at 1.
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // A limit of 0 keeps every read (the "no limit" rows); tests that need a ring set these
        // after storing their first reads.
        RecordCards = 0;
        KeyRecords = 0;
        // Cleared so tests can assert that storing raised no feedback message.
        Feedback::clearRecorded();
        QVERIFY(addRoom(101, QStringLiteral("0101"), 1, 1));
    }
    void cleanup() { db.reset(); }

    void storesAReadWithHoldersAndRegisterAgreement()
    {
        // The second argument of addCard is the type that ends up in RecordDetail.CARDTYPE. Card 8
        // is stored as 17 even though its record is built with 8 as the first argument.
        QVERIFY(addCard(7, 9, QStringLiteral("O'Brien")));
        QVERIFY(addCard(8, 17, QStringLiteral("电梯工")));
        QVERIFY(addCard(9, 16, QStringLiteral("参考")));
        QVERIFY(addCard(5, 8, QStringLiteral("职员")));
        // Records 4 and 5 name no registered card (0 and 0x30000), so their details get type 0 and
        // a null holder.
        const QList<QByteArray> records{opening(9, 7, now.addSecs(-600)),
                                        opening(8, 8, now.addSecs(-500)),
                                        opening(10, 9, now.addSecs(-400)),
                                        opening(0, 0, now.addSecs(-300), 129),
                                        opening(0, 0x30000, now.addSecs(-200), 160),
                                        opening(8, 5, now, 0x41)};
        QStringList messages;
        QList<int> counter;
        // The message callback should fire once for the whole read, and the counter callback once
        // per record with indexes 1..6.
        RecordProgress p{[&](const QString& m) { messages << m; }, [&](int i, int) { counter << i; }};
        // The info block declares 6 records, and the third StoreRead argument lands in CARDORD.
        // Being the first read, it gets number 1.
        QCOMPARE(StoreRead(infoBlock(0, now, 1, 2, 101, 0, 0, 0, 6), records, 2, p), 1);
        QCOMPARE(messages, QStringList{QStringLiteral("正在更新开门数据...")});
        QCOMPARE(counter, (QList<int>{1, 2, 3, 4, 5, 6}));

        QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM RecordMain")), 1);
        const Dataset& m = MYDATA->QTMP;
        QCOMPARE(m.str("LOCKNO"), QStringLiteral("0101"));
        QCOMPARE(m.toInt("VALID"), 1); // floor agrees, department 2 is not the room's 1
        QCOMPARE(m.toInt("LOCKID"), 101);
        QCOMPARE(m.toInt("CARDORD"), 2);
        QCOMPARE(m.toInt("TIMEVALID"), 1);
        QCOMPARE(m.toInt("RECORDCOUNT"), 6);
        QCOMPARE(m.dateTime("READTIME"), now);

        QCOMPARE(
            MYDATA->OpenTmp(QStringLiteral("SELECT * FROM RecordDetail WHERE READNO=1 ORDER BY RECORDNO")),
            6);
        const QList<QPair<int, QString>> expected{{9, "O'Brien"}, {17, "电梯工"}, {16, "参考"},
                                                  {0, QString()}, {0, QString()}, {8, "职员"}};
        Dataset& d = MYDATA->QTMP;
        for (const auto& e : expected) {
            QCOMPARE(d.toInt("CARDTYPE"), e.first);
            QCOMPARE(d.str("HOLDER"), e.second);
            d.next();
        }
        // Only the first record is checked for issuer and issue time. RECORDSTR holds that
        // record's raw bytes as upper-case hex.
        d.first();
        QCOMPARE(d.str("ISSUER"), QStringLiteral("发卡员"));
        QCOMPARE(d.dateTime("ISSUETIME"), QDateTime(QDate(2026, 4, 1), QTime(8, 0)));
        QCOMPARE(d.str("RECORDSTR"), QString::fromLatin1(records.first().toHex().toUpper()));
        // A read that stores cleanly raises no feedback.
        QVERIFY(Feedback::recorded().isEmpty());
    }

    // A data card's read: sealed by a lock of the installation it is stored as verified; an
    // unsealed or altered one only when the operator says yes, as unverified.
    void dataCardReadSeal_data()
    {
        QTest::addColumn<QString>("change"); // what happened to the log on its way
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        // The "sealed" column is checked only when something was stored; readNo>0 and `refused`
        // must agree with it.
        QTest::addColumn<int>("sealed"); // RecordMain.SEALED; -1 nothing stored
        QTest::newRow("sealed") << "" << false << false << 1;
        QTest::newRow("a record altered, stored on yes") << "altered" << true << true << 0;
        QTest::newRow("a record altered, declined") << "altered" << false << true << -1;
        QTest::newRow("no seal, stored on yes") << "unsealed" << true << true << 0;
        QTest::newRow("sealed in another installation, declined") << "other" << false << true << -1;
    }
    void dataCardReadSeal()
    {
        QFETCH(QString, change);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(int, sealed);
        // Both roots are set before the call; CardSecret is cleared at the end, so later tests run
        // without it.
        CardSecret = QByteArray(CardKeys::SecretSize, char(0x5B));
        PreviousCardRoot.clear();
        QList<QByteArray> records{opening(9, 7, now.addSecs(-60)), opening(9, 7, now)};
        QByteArray info = infoBlock(0, now, 1, 1, 101, 0, 0, 0, 2);
        // The log counter is written before the seal is computed, so the MAC covers it.
        CardLayout::put32(&info, CardRecords::LogCounterOffset, 3);
        // The "other" row seals with a different root, so the MAC is well formed but computed
        // under a key this installation does not hold.
        const QByteArray root = change == "other" ? QByteArray(CardKeys::SecretSize, char(0x42)) : CardSecret;
        // The seal is a MAC over the info block and the records, written back into the info block
        // at LogSealOffset. The "unsealed" row leaves that area as infoBlock built it.
        if (change != "unsealed")
            info.replace(CardRecords::LogSealOffset, CardKeys::LogMacSize,
                         CardKeys::logMac(CardKeys::logKey(root), info, records));
        // The record is changed after sealing, so the stored MAC no longer matches.
        if (change == "altered")
            records[0] = opening(4, 7, now.addSecs(-60));
        QStringList questions;
        bool refused = false;
        // The callback gets the question text and returns the row's answer; `refused` reports that
        // nothing was stored.
        const int readNo = StoreDataCardRead(
            info, records, 1, {},
            [&](const QString& q) {
                questions << q;
                return answer;
            },
            &refused);
        QCOMPARE(!questions.isEmpty(), asked);
        QCOMPARE(readNo > 0, sealed >= 0);
        QCOMPARE(refused, sealed < 0);
        // An unsealed log is asked about with a different text from an altered or foreign seal, so
        // the question shows which case was detected.
        if (asked)
            QVERIFY(questions.first().contains(change == "unsealed" ? QStringLiteral("没有门锁的验证码")
                                                                    : QStringLiteral("验证码不符")));
        // A declined log leaves RecordMain empty; an accepted one stores exactly one read.
        QCOMPARE(scalar("SELECT COUNT(*) FROM RecordMain"), sealed >= 0 ? 1 : 0);
        if (sealed >= 0)
            QCOMPARE(scalar("SELECT SEALED FROM RecordMain"), sealed);
        CardSecret.clear();
    }

    void lockNumbersByKind_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("lockNo");
        QTest::addColumn<int>("valid");
        // Passage D1 has several doors, so its lock number gets the door suffix ("D1-2"). D2 has a
        // single door and keeps its plain name.
        QTest::newRow("passage with two doors, door 2") << infoBlock(1, now, 3, 0, 0, 2, 4, 2) << "D1-2" << 3;
        // The same passage read with another floor in the info block expects VALID 2 instead of 3.
        QTest::newRow("passage on another floor") << infoBlock(1, now, 4, 0, 0, 2, 4, 1) << "D1-1" << 2;
        QTest::newRow("single passage door") << infoBlock(1, now, 3, 0, 0, 5, 1, 1) << "D2" << 3;
        // A room lock number with no Room row gets an empty LOCKNO and VALID 0.
        QTest::newRow("unknown room lock") << infoBlock(0, now, 1, 1, 555) << QString() << 0;
        // A parking barrier has no lock number but still expects VALID 3.
        QTest::newRow("parking barrier") << infoBlock(2, now) << QString() << 3;
    }
    void lockNumbersByKind()
    {
        QFETCH(QByteArray, info);
        QFETCH(QString, lockNo);
        QFETCH(int, valid);
        QVERIFY(addPassage(1, QStringLiteral("D1"), 3, 2, 2, 4));
        QVERIFY(addPassage(2, QStringLiteral("D2"), 3, 1, 5, 1));
        // One record per read is enough; only the RecordMain columns are checked.
        QCOMPARE(StoreRead(info, {opening(0, 0, now, 128)}, 1), 1);
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT LOCKNO FROM RecordMain")).toString(), lockNo);
        QCOMPARE(scalar(QStringLiteral("SELECT VALID FROM RecordMain")), valid);
    }

    void readRing_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("markers"); // markers of reads 1..n after one more read (marker 99)
        // With limit 0 the new read is simply appended as number 4.
        QTest::newRow("no limit") << 3 << 0 << QList<int>{1, 2, 3, 99};
        QTest::newRow("below the limit") << 2 << 3 << QList<int>{1, 2, 99};
        // Worked case: 3 reads stored and limit 3. The oldest read (marker 1) is dropped and the
        // rest renumbered, so reads 1..3 carry 2, 3 and 99.
        QTest::newRow("at the limit") << 3 << 3 << QList<int>{2, 3, 99};
        // Lowering the limit below the stored count drops all excess reads at once: of 5 only the
        // last 2 survive, next to the new one.
        QTest::newRow("limit lowered") << 5 << 3 << QList<int>{4, 5, 99};
        QTest::newRow("limit 1") << 2 << 1 << QList<int>{99};
    }
    void readRing()
    {
        QFETCH(int, stored);
        QFETCH(int, limit);
        QFETCH(QList<int>, markers);
        for (int i = 1; i <= stored; ++i)
            QCOMPARE(storeMarked(i), i);
        // The limit is set only after the earlier reads are stored, so those stores were not
        // trimmed.
        RecordCards = limit;
        // The returned read number equals the number of reads kept, because the new read always
        // takes the last slot.
        QCOMPARE(storeMarked(99), int(markers.size()));
        const QMap<int, int> reads = readsByMarker();
        QCOMPARE(reads.values(), markers);
        // Renumbering starts again at 1 rather than leaving a gap where reads were dropped.
        QCOMPARE(reads.firstKey(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM RecordMain")), int(markers.size()));
        // storeMarked writes two records per read, so dropped reads must also lose their rows in
        // RecordDetailData.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM RecordDetailData")), 2 * int(markers.size()));
    }

    void cardLogRing_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("flags"); // the flag each read carries, reads 1..n, new read 99
        // Flags are the loop index i, so each surviving log shows which earlier store it came
        // from.
        QTest::newRow("no limit") << 2 << 0 << QList<int>{1, 2, 99};
        QTest::newRow("at the limit") << 3 << 3 << QList<int>{2, 3, 99};
        QTest::newRow("limit lowered") << 4 << 2 << QList<int>{4, 99};
    }
    void cardLogRing()
    {
        QFETCH(int, stored);
        QFETCH(int, limit);
        QFETCH(QList<int>, flags);
        QVERIFY(addCard(5, 8, QStringLiteral("职员")));
        QVERIFY(addCard(6, 4, QStringLiteral("总控")));
        QCOMPARE(StoreCardLog(6, {held(0, 101, 0, now, 7)}), 1); // another card's log stays apart
        for (int i = 1; i <= stored; ++i)
            QCOMPARE(StoreCardLog(5, {held(0, 101, 0, now, i), held(0, 101, 0, now.addSecs(-60), i)}), i);
        // As in readRing, the limit applies from the next store on; "limit lowered" keeps logs 4
        // and 99 out of four stored.
        KeyRecords = limit;
        QCOMPARE(StoreCardLog(5, {held(0, 101, 0, now, 99), held(0, 101, 0, now.addSecs(-60), 99)}),
                 int(flags.size()));
        QCOMPARE(cardReads(5).values(), flags);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CardRecord WHERE CARDNO=5")),
                 2 * int(flags.size()));
        // The ring trims only the card being stored; card 6's single log keeps its flag 7.
        QCOMPARE(cardReads(6).values(), QList<int>{7});
        // The record's lock id 101 is resolved to the room's lock number when stored.
        QCOMPARE(
            MYDATA
                ->Scalar(QStringLiteral("SELECT LOCKNO FROM CardRecord WHERE CARDNO=5 AND RECORDNO=1 AND "
                                        "READNO=1"))
                .toString(),
            QStringLiteral("0101"));
    }

    void cardLogFieldsAndARecycledNumber()
    {
        QVERIFY(addPassage(1, QStringLiteral("D1"), 3, 2, 2, 4));
        QVERIFY(addCard(5, 8, QStringLiteral("职员")));
        // Rows left by a purged card of the same number must not join the new card's read.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CardRecord (CARDNO,READNO,RECORDNO,FLAG) VALUES (5,1,1,77)")));
        // Record 1 is a passage record whose second argument packs byte id 2 in the low byte and
        // bit id 4 in the next byte (2|4<<8 = 0x402). Record 2 is room 101, and record 3 is of
        // kind 3 with a year-2000 time. Read number 1 is given although a stale row already uses
        // it.
        QCOMPARE(StoreCardLog(5, {held(1, 2 | 4 << 8, 2, now, 0x41), held(0, 101, 0, now.addSecs(-60), 0x01),
                                  held(3, 0, 0, QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 0)}),
                 1);
        QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM CardRecord WHERE CARDNO=5 ORDER BY RECORDNO")),
                 3);
        Dataset& r = MYDATA->QTMP;
        QCOMPARE((QList<int>{r.toInt("LOCKKIND"), r.toInt("BYTEID"), r.toInt("BITID"), r.toInt("DOORID"),
                             r.toInt("FLAG"), r.toInt("VALID")}),
                 (QList<int>{1, 2, 4, 2, 0x41, 1}));
        // The passage record resolves to "D1-2" and expects VALID 1.
        QCOMPARE(r.str("LOCKNO"), QStringLiteral("D1-2"));
        QCOMPARE(r.dateTime("OPENTIME"), now);
        r.next();
        QCOMPARE(r.str("LOCKNO"), QStringLiteral("0101"));
        QCOMPARE(r.toInt("LOCKID"), 101);
        r.next();
        // The kind-3 record gets no lock number.
        QCOMPARE(r.str("LOCKNO"), QString());
        // The stale row with flag 77 is gone after the store, so it cannot join the new read.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM CardRecord WHERE FLAG=77")), 0);
    }

    void aFailingStatementStoresNothing_data()
    {
        QTest::addColumn<bool>("cardLog");
        QTest::newRow("lock read") << false;
        QTest::newRow("card log") << true;
    }
    void aFailingStatementStoresNothing()
    {
        QFETCH(bool, cardLog);
        QVERIFY(addCard(5, 8, QStringLiteral("职员")));
        // With both limits at 2 and two reads stored of each kind, the next store has to drop the
        // oldest one before inserting.
        RecordCards = 2;
        KeyRecords = 2;
        for (int i = 1; i <= 2; ++i) {
            QCOMPARE(storeMarked(i), i);
            QCOMPARE(StoreCardLog(5, {held(0, 101, 0, now, i)}), i);
        }
        // The third record fails, after the ring has already made room.
        QVERIFY(
            failInsertsWhen(cardLog ? QStringLiteral("CardRecord") : QStringLiteral("RecordDetailData"),
                            cardLog ? QStringLiteral("NEW.RECORDNO=3") : QStringLiteral("NEW.RECORDNO=3")));
        // Cleared so that only the failure's message is counted.
        Feedback::clearRecorded();
        if (cardLog)
            QCOMPARE(
                StoreCardLog(5, {held(0, 101, 0, now, 9), held(0, 101, 0, now, 9), held(0, 101, 0, now, 9)}),
                0);
        else
            QCOMPARE(storeMarked(9, 3), 0);
        QCOMPARE(Feedback::recorded().size(), 1);
        // Only the first line of UpdateErrorText is compared; the rest of the message can vary.
        QVERIFY(Feedback::recorded().first().startsWith(UpdateErrorText().section(QLatin1Char('\n'), 0, 0)));
        // Both rings still hold reads 1 and 2 with their original markers and flags, so the
        // dropped read and the renumbering were rolled back too.
        QCOMPARE(readsByMarker(), (QMap<int, int>{{1, 1}, {2, 2}}));
        QCOMPARE(cardReads(5), (QMap<int, int>{{1, 1}, {2, 2}}));
        // The failure must not leave a transaction open for the next statement.
        QVERIFY(!MYDATA->InTransaction());
    }

    void upgradeKeepsStoredReads()
    {
        db.reset();
        // The old database is dropped and one is built at schema version 115, with rows written
        // straight to the tables.
        db = std::make_unique<TestDb>(115, false);
        QVERIFY2(db->ok(), qPrintable(db->error()));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Version (DBVER) VALUES (115)")));
        // Each old read gets two details whose card number equals its read number, so
        // readsByMarker maps n to n.
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO RecordMain (READNO,LOCKNO) VALUES (?,?)"),
                                    {n, QStringLiteral("R%1").arg(n)}));
            for (int k = 1; k <= 2; ++k)
                QVERIFY(MYDATA->ExecSql(
                    QStringLiteral(
                        "INSERT INTO RecordDetail (READNO,RECORDNO,CARDNO,HOLDER) VALUES (?,?,?,?)"),
                    {n, k, n, QStringLiteral("H%1").arg(n)}));
        }
        // The upgrade must reach CurrentVersion without raising feedback and keep reads, details
        // and holders unchanged.
        QVERIFY(UpgradeSchema());
        QCOMPARE(scalar(QStringLiteral("SELECT DBVER FROM Version")), Schema::CurrentVersion);
        QVERIFY(Feedback::recorded().isEmpty());
        QCOMPARE(readsByMarker(), (QMap<int, int>{{1, 1}, {2, 2}, {3, 3}}));
        QCOMPARE(
            MYDATA->Scalar(QStringLiteral("SELECT HOLDER FROM RecordDetail WHERE READNO=2 AND RECORDNO=1"))
                .toString(),
            QStringLiteral("H2"));
        // The ring then renumbers the old reads with their records.
        RecordCards = 3;
        // The room added by init belonged to the dropped database, so lock 101 is registered
        // again.
        QVERIFY(addRoom(101, QStringLiteral("0101"), 1, 1));
        // Three old reads at limit 3: read 1 is dropped, reads 2 and 3 move to 1 and 2 with their
        // details, and the new read becomes 3.
        QCOMPARE(storeMarked(99), 3);
        QCOMPARE(readsByMarker(), (QMap<int, int>{{1, 2}, {2, 3}, {3, 99}}));
    }
};

QTEST_MAIN(TestRecordStore)
#include "test_recordstore.moc"
