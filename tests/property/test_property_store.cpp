/*
 * Tests the property store functions against a fresh TestDb database, with rows placed through the
 * Fixture helpers or raw SQL. The cases cover identifier allocation, generating and inserting
 * floor and lock candidates, deleting locks and floors along with their references, and moving
 * locks within the lock hierarchy. They also cover the list loaders that feed the chooser windows.
 * Most checks read the database back afterwards, and several confirm that no transaction is left
 * open after a failure.
 */
#include "PropertyFixture.h"
#include "TestDb.h"
#include "common/Messages.h"
#include "data/Database.h"
#include "property/PropertyStore.h"

#include <QtTest>

using namespace Fixture;

class TestPropertyStore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase() { InitTestSupport(); }
    void init()
    {
        // QtTest calls init before every data row, so each row starts from its own empty database.
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
    }
    void cleanup() { db.reset(); }

    void nextId_data()
    {
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<int>("expected");
        // all16 holds 1 to 16, first15 holds 1 to 15, and gap15 holds every number from 1 to 16
        // except 15.
        QList<int> all16, first15, gap15;
        for (int i = 1; i <= 16; ++i) {
            all16 << i;
            if (i <= 15)
                first15 << i;
            if (i != 15)
                gap15 << i;
        }
        QTest::newRow("empty") << QList<int>{} << 1;
        // As the rows show, ids run from 1 to 16. The next id is one past the largest present id
        // while that still fits, so {3,7} gives 8, not the gap at 1. Once 16 is taken, a gap is
        // used, and when all 16 are used the result is 0.
        QTest::newRow("below limit") << QList<int>{3, 7} << 8;
        QTest::newRow("all used") << all16 << 0;
        QTest::newRow("last free") << first15 << 16;
        QTest::newRow("gap below the limit") << gap15 << 15;
    }
    void nextId()
    {
        QFETCH(QList<int>, present);
        QFETCH(int, expected);
        for (int id : present)
            QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (?,?,?)"),
                                    {id, QString::number(id), QStringLiteral("s")}));
        QCOMPARE(NextId(IdKind::Shift), expected);
        // An unknown identifier kind gives -1, which is distinct from the 0 meaning all ids are
        // used.
        QCOMPARE(NextId(999), -1);
    }

    void floorCandidates_data()
    {
        QTest::addColumn<int>("building");
        QTest::addColumn<int>("firstSequence");
        QTest::addColumn<int>("firstFloor");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected"); // code|name|sequence
        QStringList twenty;
        for (int n = 1; n <= 20; ++n)
            twenty << QStringLiteral("%1|%2楼|%3").arg(n, 4, 10, QLatin1Char('0')).arg(n).arg(n);
        QTest::newRow("no building") << 0 << 1 << 1 << 20 << twenty;
        // Building 2 puts 02 in front of each floor number. Sequences start at 63, and after 64
        // they wrap back to 1 for the third floor.
        QTest::newRow("sequence wraps")
            << 2 << 63 << 7 << 3 << QStringList{"0207|2栋7楼|63", "0208|2栋8楼|64", "0209|2栋9楼|1"};
        // Starting at floor 95 with a count of 20, generation stops after 99, so only five rows
        // come out, with sequences 1 to 5.
        QTest::newRow("stops at 99") << 0 << 1 << 95 << 20
                                     << QStringList{"0095|95楼|1", "0096|96楼|2", "0097|97楼|3",
                                                    "0098|98楼|4", "0099|99楼|5"};
        // A first floor past 99 yields nothing, yet the call still succeeds with an empty list.
        QTest::newRow("beyond 99") << 0 << 1 << 150 << 20 << QStringList{};
        // 0102 exists: it is left out and uses up no sequence number.
        QTest::newRow("existing code skipped")
            << 1 << 10 << 1 << 3 << QStringList{"0101|1栋1楼|10", "0103|1栋3楼|11"};
    }
    void floorCandidates()
    {
        QFETCH(int, building);
        QFETCH(int, firstSequence);
        QFETCH(int, firstFloor);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        // Every row starts with code 0102 present, and only the building 1 row generates that
        // code.
        floor(200, QStringLiteral("0102"), QStringLiteral("old"), 5);
        QList<FloorCandidate> out;
        QVERIFY(FloorCandidates(building, firstSequence, firstFloor, count, &out));
        QStringList got;
        for (const FloorCandidate& c : out)
            got << QStringLiteral("%1|%2|%3").arg(c.code, c.name).arg(c.sequence);
        QCOMPARE(got, expected);
        // Generating them leaves nothing to offer a second time.
        for (const FloorCandidate& c : out)
            QCOMPARE(InsertGeneratedFloor(c), GenerateResult::Inserted);
        QVERIFY(FloorCandidates(building, firstSequence, firstFloor, count, &out));
        QVERIFY(out.isEmpty());
    }

    void lockCandidates_data()
    {
        QTest::addColumn<QString>("floorCode");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("expected");
        // A floor code with a building keeps the whole code as the prefix (010801), while a 00
        // building is dropped (0801).
        QTest::newRow("building prefix") << "0108"
                                         << "01"
                                         << "05" << 2 << QStringList{"010801", "010803", "010805"};
        QTest::newRow("no building") << "0008"
                                     << "01"
                                     << "05" << 2 << QStringList{"0801", "0803", "0805"};
        // The fixture's 0302 on floor 0003 is left out, so the range 01 to 03 gives only 0301 and
        // 0303.
        QTest::newRow("existing left out") << "0003"
                                           << "01"
                                           << "03" << 1 << QStringList{"0301", "0303"};
        // Four-digit range fields are used as given, without the floor prefix.
        QTest::newRow("four digits") << "0003"
                                     << "0101"
                                     << "0105" << 1 << QStringList{"0101", "0102", "0103", "0104", "0105"};
    }
    void lockCandidates()
    {
        QFETCH(QString, floorCode);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, step);
        QFETCH(QStringList, expected);
        floor(3, QStringLiteral("0003"), QStringLiteral("3楼"), 3);
        room(1, QStringLiteral("0302"), 3);
        QStringList out;
        QVERIFY(LockCandidates(floorCode, from, to, step, &out));
        QCOMPARE(out, expected);
        // One digit is padded to two and three digits to four, while two digits stay as typed.
        QCOMPARE(PadLockRangeField(QStringLiteral("1")), QStringLiteral("01"));
        QCOMPARE(PadLockRangeField(QStringLiteral("101")), QStringLiteral("0101"));
        QCOMPARE(PadLockRangeField(QStringLiteral("12")), QStringLiteral("12"));
    }

    void generatedLockRow()
    {
        floor(3, QStringLiteral("0003"), QStringLiteral("3楼"), 3);
        room(7, QStringLiteral("0301"), 3);
        // An existing lock number is skipped rather than reported as a failure.
        QCOMPARE(InsertGeneratedLock(QStringLiteral("0301"), 1, 3, 2, 0), GenerateResult::Skipped);
        // The new row takes LOCKID 8, one past the only existing id, 7.
        QCOMPARE(InsertGeneratedLock(QStringLiteral("0302"), 2, 3, 2, 5), GenerateResult::Inserted);
        // OpenTmp returns the row count and leaves the row in QTMP for the reads below.
        QVERIFY(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM Room WHERE LOCKNO='0302'")) == 1);
        QCOMPARE(MYDATA->QTMP.toInt("LOCKID"), 8);
        QCOMPARE(MYDATA->QTMP.toInt("ROOMTYPE"), 0); // offices have no room type
        QCOMPARE(MYDATA->QTMP.toInt("DEPARTMENT"), 5);
        // LOCKCARD gets the same fixed 1000 that the Fixture room helper writes.
        QCOMPARE(MYDATA->QTMP.toInt("LOCKCARD"), 1000);
        QCOMPARE(MYDATA->QTMP.str("PMSNO"), QStringLiteral("0302"));
        QCOMPARE(MYDATA->QTMP.toInt("LOCKKIND"), 2);
    }

    void deleteLockMovesChildrenUp()
    {
        floor(1, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        room(1, QStringLiteral("A"), 1);
        // B is a child of A, and C and D are children of B, forming a chain two levels deep under
        // A.
        room(2, QStringLiteral("B"), 1, 1, 1, 1);
        room(3, QStringLiteral("C"), 1, 1, 1, 2);
        room(4, QStringLiteral("D"), 1, 1, 1, 2);
        // Deleting B lifts its children one level, so C and D now point at A, B's own parent.
        QCOMPARE(DeleteLock(2), DeleteLockResult::Deleted);
        QCOMPARE(parentOf(QStringLiteral("C")), 1);
        QCOMPARE(parentOf(QStringLiteral("D")), 1);
        // Deleting the top-level A sends its remaining child C to parent 0.
        QCOMPARE(DeleteLock(1), DeleteLockResult::Deleted);
        QCOMPARE(parentOf(QStringLiteral("C")), 0);
        // C and D survive both deletions, so only two rows remain.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 2);
    }

    void deleteLockKeptWhileCardsValid()
    {
        floor(1, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        room(1, QStringLiteral("A"), 1);
        room(2, QStringLiteral("B"), 1);
        card(100, 9, 1, 1); // valid guest card
        card(101, 9, 2, 2); // erased card
        // Only the card with status 1 counts, so lock 2's erased card does not block its deletion.
        QCOMPARE(ValidCardsForLock(1), 1);
        QCOMPARE(DeleteLock(1), DeleteLockResult::CardsValid);
        QCOMPARE(DeleteLock(2), DeleteLockResult::Deleted);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 1);
    }

    void deleteLockFailureLeavesEverything()
    {
        if (db->isPostgres())
            QSKIP("the failing delete is injected with a SQLite trigger");
        floor(1, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        room(1, QStringLiteral("A"), 1);
        room(2, QStringLiteral("B"), 1, 1, 1, 1);
        // The trigger aborts every Room delete, so the delete step fails after the child has been
        // re-parented.
        QVERIFY(MYDATA->ExecSql(QStringLiteral(
            "CREATE TRIGGER no_delete BEFORE DELETE ON Room BEGIN SELECT RAISE(ABORT,'refused'); END")));
        QCOMPARE(DeleteLock(1), DeleteLockResult::DeleteFailed);
        // The child still points at A, so the re-parenting and the delete succeed or fail
        // together.
        QCOMPARE(parentOf(QStringLiteral("B")), 1); // the child's move was rolled back
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 2);
        // The failed delete must not leave a transaction open for later statements.
        QVERIFY(!MYDATA->InTransaction());
    }

    void deleteFloorClearsReferences()
    {
        floor(1, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        floor(2, QStringLiteral("0002"), QStringLiteral("2楼"), 2);
        room(1, QStringLiteral("0101"), 1);
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID) VALUES (1,'001','p',2)")));
        // Floor 2 is referenced only by a passage and two zone tables, while floor 1 is referenced
        // by room 0101.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO FloorZoneFloor (ZONEID,FLOORID) VALUES (1,2)")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO MaidZoneFloor (ZONEID,FLOORID) VALUES (1,2)")));
        QCOMPARE(RoomsOnFloor(1), 1);
        // A floor with rooms is refused as InUse, and none of its references are cleared.
        QCOMPARE(DeleteFloor(1), DeleteFloorResult::InUse);
        QList<int> changed;
        QCOMPARE(DeleteFloor(2, &changed), DeleteFloorResult::Deleted);
        // One change code comes back for each kind of reference cleared, in the order passages,
        // floor zones, maid zones.
        QCOMPARE(changed, (QList<int>{Msg::PassagesChanged, Msg::FloorZonesChanged, Msg::MaidZonesChanged}));
        floor(3, QStringLiteral("0003"), QStringLiteral("3楼"), 3); // named by nothing
        QCOMPARE(DeleteFloor(3, &changed), DeleteFloorResult::Deleted);
        // The list is replaced rather than appended to, so a floor nothing refers to leaves it
        // empty.
        QCOMPARE(changed, QList<int>{});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Floor")), 1);
        // The passage row stays, and its FLOORID now reads as 0.
        QCOMPARE(count(QStringLiteral("SELECT FLOORID FROM CommonDoor")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FloorZoneFloor")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MaidZoneFloor")), 0);
    }

    void setLockParent_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("newParent");
        QTest::addColumn<int>("expectedParent"); // what the caller believes the parent is
        QTest::addColumn<int>("result");         // HierarchyResult
        QTest::newRow("same floor") << "0102"
                                    << "0101" << 0 << int(HierarchyResult::Changed);
        QTest::newRow("other floor") << "0102"
                                     << "0201" << 0 << int(HierarchyResult::Refused);
        QTest::newRow("onto an office") << "0102"
                                        << "O101" << 0 << int(HierarchyResult::Refused);
        QTest::newRow("onto own descendant") << "0103"
                                             << "0104" << 0 << int(HierarchyResult::Refused);
        // Passing parent 0 moves a lock to top level, and expectedParent 3 matches 0104's real
        // parent.
        QTest::newRow("to top level") << "0104"
                                      << "" << 3 << int(HierarchyResult::Changed);
        // The caller believes 0104's parent is 0 while it is really 3, so the move fails rather
        // than being refused.
        QTest::newRow("changed elsewhere") << "0104"
                                           << "0101" << 0 << int(HierarchyResult::Failed);
        // M101, of lock kind 3, cannot be moved even to top level and gives Failed, not Refused.
        QTest::newRow("meeting room") << "M101"
                                      << "" << 0 << int(HierarchyResult::Failed);
    }
    void setLockParent()
    {
        QFETCH(QString, lock);
        QFETCH(QString, newParent);
        QFETCH(int, expectedParent);
        QFETCH(int, result);
        floor(1, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        floor(2, QStringLiteral("0002"), QStringLiteral("2楼"), 2);
        room(1, QStringLiteral("0101"), 1);
        room(2, QStringLiteral("0102"), 1);
        room(3, QStringLiteral("0103"), 1);
        // 0104 sits under 0103, 0201 is on floor 2, and O101 and M101 are of kinds 2 and 3 with no
        // room type.
        room(4, QStringLiteral("0104"), 1, 1, 1, 3);
        room(5, QStringLiteral("0201"), 2);
        room(6, QStringLiteral("O101"), 1, 0, 2);
        room(7, QStringLiteral("M101"), 1, 0, 3);
        // Ids are looked up by lock number so the data rows can name locks by their numbers.
        const int id =
            MYDATA->Scalar(QStringLiteral("SELECT LOCKID FROM Room WHERE LOCKNO=?"), {lock}).toInt();
        // An empty newParent means top level and is passed as parent id 0.
        const int parent =
            newParent.isEmpty()
                ? 0
                : MYDATA->Scalar(QStringLiteral("SELECT LOCKID FROM Room WHERE LOCKNO=?"), {newParent})
                      .toInt();
        const int before = parentOf(lock);
        QCOMPARE(int(SetLockParent(id, expectedParent, parent)), result);
        // On any result other than Changed, the parent must be what it was before the call.
        QCOMPARE(parentOf(lock), result == int(HierarchyResult::Changed) ? parent : before);
        // Every outcome, failures included, must end with no open transaction.
        QVERIFY(!MYDATA->InTransaction());
    }

    void depthLimit()
    {
        floor(1, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        // A chain of MaxHierarchyLevels() locks: levels 1..max.
        const int max = MaxHierarchyLevels();
        for (int i = 1; i <= max; ++i)
            room(i, QStringLiteral("C%1").arg(i), 1, 1, 1, i - 1);
        // X and its child Y form a branch of height 1 that is dragged as a whole.
        room(100, QStringLiteral("X"), 1);
        room(101, QStringLiteral("Y"), 1, 1, 1, 100); // X has height 1
        // level(target) + height(dragged) must stay below the limit.
        QCOMPARE(SetLockParent(100, 0, max), HierarchyResult::Refused);
        // Worked through the rule: C(max-1) is at level max-1 and X has height 1, so max-1+1 = max
        // is not below the limit and the move is refused.
        QCOMPARE(SetLockParent(100, 0, max - 1), HierarchyResult::Refused);
        // A leaf has height 0, so max-1+0 stays below the limit, and 100 matches Y's current
        // parent.
        QCOMPARE(SetLockParent(101, 100, max - 1), HierarchyResult::Changed); // a leaf fits
        // At C(max-2), the sum is max-1, so X with its child fits.
        QCOMPARE(SetLockParent(100, 0, max - 2), HierarchyResult::Changed);
        // Releasing C1's children moves C2 to top level.
        QCOMPARE(ReleaseChildren(1), HierarchyResult::Changed);
        QCOMPARE(parentOf(QStringLiteral("C2")), 0);
    }

    void availableRooms()
    {
        floor(1, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        floor(2, QStringLiteral("0002"), QStringLiteral("2楼"), 2);
        roomType(1, QStringLiteral("01"), QStringLiteral("标准间"));
        roomType(2, QStringLiteral("02"), QStringLiteral("套间"));
        room(1, QStringLiteral("0101"), 1);
        room(2, QStringLiteral("0102"), 1, 2);
        room(3, QStringLiteral("0103"), 1, 1, 1, 0, 0, 4);    // maintenance
        room(4, QStringLiteral("0104"), 1, 1, 1, 0, 0, 0, 1); // locked
        room(5, QStringLiteral("0105"), 1);                   // parent of 0106
        room(6, QStringLiteral("0106"), 1, 1, 1, 5);
        room(7, QStringLiteral("0107"), 1, 0, 2); // office
        room(8, QStringLiteral("0201"), 2);
        room(9, QStringLiteral("0202"), 2);
        card(50, 9, 1, 9); // occupied
        card(51, 9, 2, 8); // erased guest card: not occupied
        // Reduces entries to their keys, the lock numbers, for comparison.
        auto nos = [](const QList<ListEntry>& l) {
            QStringList s;
            for (const ListEntry& e : l)
                s << e.key.toString();
            return s;
        };
        QList<ListEntry> out;
        // Floor 0 and room type 0 mean any. Left out are 0103 (status 4), 0104 (lock flag 1), 0105
        // (parent of 0106) and the office 0107.
        QVERIFY(LoadAvailableRooms(0, 0, false, &out));
        QCOMPARE(nos(out), (QStringList{"0101", "0102", "0106", "0201", "0202"}));
        // With the third argument true, 0202, whose card is valid, drops out, while 0201, with
        // only an erased card, stays.
        QVERIFY(LoadAvailableRooms(0, 0, true, &out));
        QCOMPARE(nos(out), (QStringList{"0101", "0102", "0106", "0201"}));
        QVERIFY(LoadAvailableRooms(2, 0, false, &out));
        QCOMPARE(nos(out), (QStringList{"0201", "0202"}));
        // Floor 1 with room type 2 leaves only 0102.
        QVERIFY(LoadAvailableRooms(1, 2, false, &out));
        QCOMPARE(nos(out), QStringList{"0102"});
        // The text is the lock number, then the name (here equal to the number), then the room
        // type name.
        QCOMPARE(out.first().text, QStringLiteral("0102   [0102] [套间]"));
        // The chosen rooms come back sorted by lock number, not in the order they were passed.
        QVERIFY(LoadChosenRooms({QStringLiteral("0201"), QStringLiteral("0101")}, &out));
        QCOMPARE(nos(out), (QStringList{"0101", "0201"}));
    }

    void floorLists()
    {
        floor(1, QStringLiteral("0108"), QStringLiteral("1栋8楼"), 8);
        floor(2, QStringLiteral("0208"), QStringLiteral("2栋8楼"), 8);
        floor(3, QStringLiteral("0109"), QStringLiteral("1栋9楼"), 9);
        QList<ListEntry> out;
        // Floors are grouped by sequence: 0108 and 0208 share 8, so three floors give two entries.
        QVERIFY(LoadFloorsBySequence({}, false, &out));
        QCOMPARE(out.size(), 2);
        // The text is the sequence followed by each floor's code and name, and the key is the
        // sequence.
        QCOMPARE(out.first().text, QStringLiteral("8    [0108-1栋8楼 0208-2栋8楼]"));
        QCOMPARE(out.first().key.toInt(), 8);
        QVERIFY(LoadFloorsBySequence({9}, true, &out));
        QCOMPARE(out.size(), 1);
        // With false the given ids are left out, so 3 leaves two floors. With true only the given
        // ids are listed, so an empty list gives none.
        QVERIFY(LoadFloorsById({3}, false, &out));
        QCOMPARE(out.size(), 2);
        QCOMPARE(out.first().text, QStringLiteral("0108   [1栋8楼]"));
        QVERIFY(LoadFloorsById({}, false, &out));
        QCOMPARE(out.size(), 3);
        QVERIFY(LoadFloorsById({}, true, &out));
        QCOMPARE(out.size(), 0);
    }

    void optimisticUpdate()
    {
        floor(1, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        const QVariantMap original{{QStringLiteral("NAME"), QStringLiteral("1楼")}};
        // UpdateRow writes only while the row still holds the original values, here NAME.
        QVERIFY(UpdateRow(QStringLiteral("Floor"), QStringLiteral("FLOORID"), 1, original,
                          {{QStringLiteral("NAME"), QStringLiteral("一楼")}}));
        // A second write from the stale original finds the row changed and writes nothing.
        QVERIFY(!UpdateRow(QStringLiteral("Floor"), QStringLiteral("FLOORID"), 1, original,
                           {{QStringLiteral("NAME"), QStringLiteral("first")}}));
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT NAME FROM Floor WHERE FLOORID=1")).toString(),
                 QStringLiteral("一楼"));
    }
};

QTEST_GUILESS_MAIN(TestPropertyStore)
#include "test_property_store.moc"
