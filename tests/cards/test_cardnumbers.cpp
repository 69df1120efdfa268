// Card numbers, holder slots and erase counters (the general number services: test_counters).
#include "TestDb.h"
#include "cards/CardNumbers.h"
#include "common/Clock.h"
#include "data/Database.h"

#include <QtTest>

namespace {

const QDateTime Today(QDate(2024, 5, 17), QTime(10, 0));
const int Stamp = 12465; // 24 * 512 + 5 * 32 + 17

void room(int lockId, int parent = 0)
{
    QVERIFY(MYDATA->ExecSql("INSERT INTO Room (LOCKID,LOCKNO,PARENT) VALUES (?,?,?)",
                            {lockId, QString::number(lockId), parent}));
}

void card(int cardNo, int type, int status, int bed = 0, const QList<int>& locks = {}, int doorBed = 0,
          int keyFlag = 0, const QDateTime& eraseTime = {})
{
    QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,DOORBED,KEYFLAG,ERASETIME) "
                            "VALUES (?,?,?,?,?,?,?)",
                            {cardNo, type, status, bed, doorBed, keyFlag, eraseTime}));
    for (int l : locks)
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (?,?)", {cardNo, l}));
}

int intOf(const QString& sql, const SqlArgs& args = {})
{
    return MYDATA->Scalar(sql, args).toInt();
}

int counter(int family, int zone, int slot)
{
    return intOf("SELECT ERASENO FROM EraseNo WHERE CARDTYPE=? AND ZONEID=? AND USERID=?",
                 {family, zone, slot});
}

// Issues a card the way the device worker does: row and locks, then the holder slot.
HolderSlot issue(int cardNo, int type, int keyFlag, const QList<int>& locks)
{
    card(cardNo, type, 1, 0, locks);
    return ClaimHolderSlot(type, cardNo, keyFlag, 0, 0, 0);
}

} // namespace

class TestCardNumbers : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    }
    void cleanupTestCase() { m_db.reset(); }
    // Each case starts from empty numbering tables.
    void init()
    {
        Clock::setNow(Today);
        for (const char* table : {"CardInfo", "EraseNo", "MaxCard", "DeleteCard", "DeleteUser", "Room",
                                  "Floor", "Shift", "SN", "MAXNUM"})
            QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        QCOMPARE(intOf("SELECT COUNT(*) FROM CardLock"), 0);
    }
    void cleanup()
    {
        Clock::reset();
        if (MYDATA->InTransaction())
            MYDATA->RollbackTrans();
    }

    void dateStamp()
    {
        QCOMPARE(DateStamp(QDate(2024, 5, 17)), Stamp);
        QCOMPARE(TodayDateStamp(), Stamp);
        QCOMPARE(DateStamp(QDate(2000, 1, 1)), 33);
    }

    void cardNumbersFromEmptyTable()
    {
        QCOMPARE(NewCardNumber(9), 1);
        QCOMPARE(intOf("SELECT COUNT(*) FROM MaxCard"), 1);
        QCOMPARE(NewCardNumber(4), 2);
        QCOMPARE(intOf("SELECT CARDNO FROM MaxCard"), 2);
        QCOMPARE(CardNumberLimit(9), 0xDFFFF);
    }

    // At the limit, freed numbers come back oldest first; two with the same oldest date:
    // one of them is used and only it is removed.
    void cardNumbersAtLimitReuseFreed()
    {
        const int limit = CardNumberLimit(9);
        QVERIFY(MYDATA->ExecSql("INSERT INTO MaxCard (CARDNO,DOORUSERID) VALUES (?,0)", {limit}));
        const QDateTime older(QDate(2024, 1, 1), QTime(0, 0)), newer(QDate(2024, 2, 1), QTime(0, 0));
        for (auto [no, at] : {std::pair{500, newer}, {300, older}, {200, older}})
            QVERIFY(MYDATA->ExecSql("INSERT INTO DeleteCard (CARDNO,DELETEDATE) VALUES (?,?)", {no, at}));
        card(77, 9, 3, 0, {}, 0, 0, older); // an erased card waits behind the freed numbers
        const int n = NewCardNumber(9);
        QVERIFY(n == 200 || n == 300);
        QCOMPARE(intOf("SELECT COUNT(*) FROM DeleteCard"), 2);
        QCOMPARE(intOf("SELECT COUNT(*) FROM DeleteCard WHERE CARDNO=?", {n}), 0);
        const int m = NewCardNumber(9);
        QCOMPARE(m, n == 200 ? 300 : 200);
        QCOMPARE(NewCardNumber(9), 500);
        QCOMPARE(intOf("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=77"), 1);
        QCOMPARE(intOf("SELECT CARDNO FROM MaxCard"), limit);
    }

    void cardNumbersAtLimitPurgeOldestErased()
    {
        const int limit = CardNumberLimit(9);
        QVERIFY(MYDATA->ExecSql("INSERT INTO MaxCard (CARDNO,DOORUSERID) VALUES (?,0)", {limit}));
        room(1);
        card(10, 9, 1, 1, {1});                                                  // valid: never purged
        card(11, 9, 7, 1, {1}, 0, 0, QDateTime(QDate(2024, 3, 1), QTime(9, 0))); // erased later
        card(12, 9, 4, 1, {1}, 0, 0, QDateTime(QDate(2024, 2, 1), QTime(9, 0))); // oldest erased
        QCOMPARE(NewCardNumber(9), 12);
        QCOMPARE(intOf("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=12"), 0);
        QCOMPARE(intOf("SELECT COUNT(*) FROM CardLock WHERE CARDNO=12"), 0); // its details go too
        QCOMPARE(NewCardNumber(9), 11);
        QCOMPARE(NewCardNumber(9), 0); // nothing left to reuse
        QCOMPARE(intOf("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=10"), 1);
    }

    void doorUserNumbers()
    {
        QCOMPARE(GetBedNumber(18, 0, 0), 1); // empty MaxCard: the row is made
        QCOMPARE(GetBedNumber(18, 0, 0), 2);
        QCOMPARE(intOf("SELECT DOORUSERID FROM MaxCard"), 2);
        // A lost card's number that no valid card uses comes back first, and its counter rises.
        card(20, 8, 4, 0, {}, 7);
        card(21, 8, 4, 0, {}, 9);
        card(22, 6, 1, 0, {}, 7);
        QVERIFY(MYDATA->ExecSql("INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) VALUES (100,1,9,40)"));
        QCOMPARE(GetBedNumber(18, 0, 0), 9);
        QCOMPARE(counter(100, 1, 9), 41);
        QCOMPARE(GetBedNumber(1, 0, 0), 9); // still free until a card holds it
        // All handed out: freed numbers, then numbers only erased cards hold.
        QVERIFY(MYDATA->ExecSql("DELETE FROM CardInfo"));
        QVERIFY(MYDATA->ExecSql("UPDATE MaxCard SET DOORUSERID=8192"));
        card(23, 8, 1, 0, {}, 15);
        card(24, 9, 6, 0, {}, 15);
        card(25, 9, 6, 0, {}, 16);
        QVERIFY(MYDATA->ExecSql("INSERT INTO DeleteUser (DOORUSERID) VALUES (15)"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO DeleteUser (DOORUSERID) VALUES (31)"));
        QCOMPARE(GetBedNumber(18, 0, 0), 31);
        QCOMPARE(intOf("SELECT COUNT(*) FROM DeleteUser WHERE DOORUSERID=31"), 0);
        QCOMPARE(GetBedNumber(18, 0, 0), 16);
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET STATUS=1 WHERE CARDNO=25"));
        QCOMPARE(GetBedNumber(18, 0, 0), 0);
    }

    void masterBeds()
    {
        card(30, 4, 1, 1);
        card(31, 4, 1, 2);
        card(32, 4, 3, 3); // erased normally: its slot is free again
        QCOMPARE(GetBedNumber(4, 33, 0), 3);
        card(34, 4, 4, 2); // lost, but a valid card holds 2
        card(35, 4, 4, 5); // lost and unused: comes first
        QVERIFY(MYDATA->ExecSql("INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) VALUES (4,1,5,12470)"));
        QCOMPARE(GetBedNumber(4, 36, 0), 5);
        QCOMPARE(counter(4, 1, 5), 12471);
        QCOMPARE(GetEraseNumber(4, 36, 0, 5), 12471);
        QCOMPARE(GetEraseNumber(4, 37, 0, 6), Stamp); // a new counter starts at today's stamp
        for (int b = 1; b <= 128; ++b)
            card(100 + b, 4, 1, b);
        QCOMPARE(GetBedNumber(4, 400, 0), 0);
    }

    void floorBeds()
    {
        for (int f : {3, 4})
            QVERIFY(MYDATA->ExecSql("INSERT INTO Floor (FLOORID,CODE,NAME) VALUES (?,?,?)",
                                    {f, QString::number(f), "F"}));
        auto floorCard = [](int no, int type, const QList<int>& floors) {
            card(no, type, 1);
            for (int f : floors)
                MYDATA->ExecSql("INSERT INTO CardFloor (CARDNO,FLOORID) VALUES (?,?)", {no, f});
            return ClaimHolderSlot(type, no, 0, 0, 0, 0);
        };
        const HolderSlot a = floorCard(40, 5, {3});
        QCOMPARE(a.bed, 1);
        QCOMPARE(a.erase, Stamp);
        QCOMPARE(counter(5, 3, 1), Stamp);
        const HolderSlot b = floorCard(41, 5, {3, 4}); // shares floor 3 with card 40
        QCOMPARE(b.bed, 2);
        QCOMPARE(floorCard(42, 5, {4}).bed, 1); // card 40 is not on floor 4
        QCOMPARE(floorCard(43, 6, {3}).bed, 1); // cleaning cards have their own pool
        // Counters of all the card's floors are brought level, at least to today's stamp.
        QVERIFY(
            MYDATA->ExecSql("UPDATE EraseNo SET ERASENO=13000 WHERE CARDTYPE=5 AND ZONEID=4 AND USERID=2"));
        QCOMPARE(GetEraseNumber(5, 41, 0, 2), 13000);
        QCOMPARE(counter(5, 3, 2), 13000);
    }

    // The first guest card of a room takes the lowest slot free among the non-backup cards
    // of its locks; a copy shares the slot and its erase number; a new card shares the slot
    // with an erase number one higher, or today's stamp when that is higher.
    void guestBedsAndEraseNumbers()
    {
        room(1);
        room(2);
        card(50, 8, 1, 1, {1});  // a staff card holds slot 1 of lock 1
        card(51, 10, 1, 2, {1}); // backup cards do not count
        const HolderSlot first = issue(52, 9, 3, {1});
        QCOMPARE(first.bed, 2);
        QCOMPARE(first.erase, Stamp);
        QCOMPARE(intOf("SELECT BEDNO FROM CardInfo WHERE CARDNO=52"), 2);
        QCOMPARE(intOf("SELECT ERASENO FROM CardInfo WHERE CARDNO=52"), Stamp);
        QCOMPARE(intOf("SELECT KEYFLAG FROM CardInfo WHERE CARDNO=52"), 3);

        const HolderSlot copy = issue(53, 9, 2, {1});
        QCOMPARE(copy.bed, 2);
        QCOMPARE(copy.erase, Stamp);

        const HolderSlot fresh = issue(54, 9, 3, {1});
        QCOMPARE(fresh.bed, 2);
        QCOMPARE(fresh.erase, Stamp + 1);

        // Next day's stamp is above the counter.
        Clock::setNow(Today.addDays(3));
        const HolderSlot later = issue(55, 9, 3, {1});
        QCOMPARE(later.bed, 2);
        QCOMPARE(later.erase, Stamp + 3);

        // A copy keeps the room's counter even when the stamp has moved on.
        Clock::setNow(Today.addDays(10));
        QCOMPARE(issue(56, 9, 2, {1}).erase, Stamp + 3);

        // Another room: its own slots.
        QCOMPARE(issue(57, 9, 3, {2}).bed, 1);
    }

    // A new card raises the door-user counter of the card whose slot it shares.
    void guestNewCardRaisesDoorUserCounter()
    {
        room(1);
        card(60, 9, 1, 3, {1}, 44);
        QVERIFY(
            MYDATA->ExecSql("INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) VALUES (100,1,44,500)"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) VALUES (9,1,7,900)"));
        card(61, 9, 1, 0, {1}, 0, 3);
        QCOMPARE(GetBedNumber(9, 61, 3), 3);
        QCOMPARE(counter(100, 1, 44), 501);
        QCOMPARE(counter(9, 1, 7), 901); // every slot of the room
        card(62, 9, 1, 0, {1}, 0, 2);
        QCOMPARE(GetBedNumber(9, 62, 2), 3);
        QCOMPARE(counter(100, 1, 44), 501);
        QCOMPARE(counter(9, 1, 7), 901);
    }

    // A shared outer door (a parent lock) does not make two rooms one.
    void guestParentLockNotShared()
    {
        room(90);
        room(1, 90);
        room(2, 90);
        card(70, 9, 1, 1, {1, 90});
        QCOMPARE(issue(71, 9, 3, {2, 90}).bed, 2); // slot 1 is taken in lock 90
        QCOMPARE(issue(72, 9, 3, {1, 90}).bed, 1); // same room as card 70
    }

    void cardWithoutLocks()
    {
        card(80, 9, 1);
        QCOMPARE(GetBedNumber(9, 80, 3), -1);
        QCOMPARE(GetBedNumber(9, 80, 1), -1);
        QCOMPARE(GetBedNumber(8, 80, 0), -1);
        QCOMPARE(GetBedNumber(10, 80, 3), -1);
        QCOMPARE(GetEraseNumber(9, 80, 0, 1), -1);
        QCOMPARE(ClaimHolderSlot(9, 80, 3, 0, 0, 0).bed, -1);
        QCOMPARE(GetEraseNumber(9, 999, 0, 1), -1); // no row at all
    }

    void backupBeds()
    {
        room(90);
        room(1, 90);
        room(2, 90);
        card(81, 10, 1, 0, {1});
        QCOMPARE(GetBedNumber(10, 81, 2), -1); // backup cards are always new cards
        QCOMPARE(ClaimHolderSlot(10, 81, 3, 0, 0, 0).bed, 1);
        QCOMPARE(issue(82, 10, 3, {1}).bed, 1); // shares the valid backup card's slot
        QCOMPARE(issue(83, 10, 3, {2}).bed, 1);
        // Eight valid backup cards on the outer door fill the pool of a card that has only it.
        for (int b = 1; b <= 8; ++b)
            card(300 + b, 10, 1, b, {90});
        card(84, 10, 1, 0, {90});
        QCOMPARE(GetBedNumber(10, 84, 3), 0);
        QCOMPARE(ClaimHolderSlot(10, 84, 3, 0, 0, 0).bed, 0);
    }

    void staffBeds()
    {
        room(5);
        card(85, 8, 1, 1, {5});
        card(86, 9, 4, 2, {5}); // lost, slot unused by valid cards
        const HolderSlot s = issue(87, 8, 0, {5});
        QCOMPARE(s.bed, 2);
        QCOMPARE(s.erase, Stamp);
        QCOMPARE(issue(88, 8, 0, {5}).bed, 3);
    }

    void noSlotTypes()
    {
        QCOMPARE(GetBedNumber(7, 1, 0), 0);
        QCOMPARE(GetBedNumber(17, 1, 0), 0);
        for (int t : {2, 7, 17})
            QCOMPARE(GetEraseNumber(t, 1, 0, 1), 0);
        card(89, 17, 1);
        const HolderSlot lift = ClaimHolderSlot(17, 89, 0, 0, 12, 34, 5, 6); // keeps what it was given
        QCOMPARE(lift.bed, 5);
        QCOMPARE(lift.erase, 6);
        QCOMPARE(intOf("SELECT BEDNO FROM CardInfo WHERE CARDNO=89"), 5);
        QCOMPARE(intOf("SELECT DOORBED FROM CardInfo WHERE CARDNO=89"), 12);
        QCOMPARE(intOf("SELECT DOORERASENO FROM CardInfo WHERE CARDNO=89"), 34);
    }

    void systemCardCounter()
    {
        QCOMPARE(SystemCardEraseNumber(), Stamp);
        QVERIFY(RaiseSystemCardEraseNumber());
        QCOMPARE(SystemCardEraseNumber(), Stamp + 1);
        QCOMPARE(GetEraseNumber(18, 1, 0, 3), Stamp); // door-user family, slot 3
        QCOMPARE(counter(100, 1, 3), Stamp);
        card(1, 1, 1);
        card(2, 1, 3);
        QCOMPARE(ValidSystemCardCount(), 1);
        QCOMPARE(ValidCardCount(9), 0);
    }

    // A failure half-way rolls the whole operation back: no counter stays raised.
    void failureLeavesNothingRaised()
    {
        room(1);
        card(91, 10, 1, 0, {1});
        QVERIFY(MYDATA->ExecSql("INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) VALUES (9,1,1,700)"));
        QVERIFY(MYDATA->ExecSql("ALTER TABLE Room RENAME TO Room_x")); // the slot search will fail
        QCOMPARE(GetBedNumber(10, 91, 3), -1);
        QCOMPARE(ClaimHolderSlot(10, 91, 3, 0, 0, 0).bed, -1);
        QVERIFY(MYDATA->ExecSql("ALTER TABLE Room_x RENAME TO Room"));
        QCOMPARE(counter(9, 1, 1), 700);
        QCOMPARE(intOf("SELECT KEYFLAG FROM CardInfo WHERE CARDNO=91"), 0);
    }

    // Inside a caller's transaction the operations nest, and the caller's rollback takes
    // them back; a failing operation leaves the caller's transaction usable.
    void insideCallersTransaction()
    {
        room(1);
        QVERIFY(MYDATA->BeginTrans());
        QCOMPARE(NewCardNumber(9), 1);
        QCOMPARE(NamedCounter("GroupId", 100), 101);
        card(95, 10, 1, 0, {1});
        QVERIFY(MYDATA->ExecSql("ALTER TABLE Room RENAME TO Room_x"));
        QCOMPARE(GetBedNumber(10, 95, 3), -1); // a statement fails inside
        QVERIFY(MYDATA->ExecSql("ALTER TABLE Room_x RENAME TO Room"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO MAXNUM (VALUENAME,INTVALUE) VALUES ('Other',5)"));
        QCOMPARE(MYDATA->TransactionDepth(), 1);
        MYDATA->RollbackTrans();
        QCOMPARE(intOf("SELECT COUNT(*) FROM MaxCard"), 0);
        QCOMPARE(intOf("SELECT COUNT(*) FROM MAXNUM"), 0);
        QCOMPARE(intOf("SELECT COUNT(*) FROM CardInfo"), 0);
        QVERIFY(MYDATA->BeginTrans());
        QCOMPARE(NewCardNumber(9), 1);
        QVERIFY(MYDATA->CommitTrans());
        QCOMPARE(NewCardNumber(9), 2);
    }
};

QTEST_GUILESS_MAIN(TestCardNumbers)
#include "test_cardnumbers.moc"
