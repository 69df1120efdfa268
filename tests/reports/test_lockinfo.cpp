// "门锁查询" and "通道查询": filters by id, labels, time ranges, sorting by stored ids, the
// choices following the register.
#include "TestDb.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "reports/Tf_doorinfo.h"
#include "reports/Tf_lockinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// Calls fetchMore until the model reports nothing left, then reads the display text of column c in
// every row. The comparisons therefore see the whole result, not only the first batch the grid
// fetched. A model with no rows gives an empty list.
QStringList column(TQueryForm& w, int c)
{
    QAbstractItemModel* m = w.grid()->model();
    while (m->canFetchMore({}))
        m->fetchMore({});
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

// Passes raw SQL to the shared database object and returns its success flag, so callers can wrap
// each statement in QVERIFY.
bool exec(const QString& sql)
{
    return MYDATA->ExecSql(sql);
}
} // namespace

// init() builds a fresh TestDb for every test function and cleanup() drops it, so rows inserted by
// one test never reach the next.
class TestLockInfo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // Message boxes run in test mode, where the other tests read their texts back through
        // lastText and preset answers with setNextAnswer.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // Two floors and two room types share their names; floor 9's row is gone.
        QVERIFY(exec(QStringLiteral("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (1,'01','一楼',1),"
                                    "(2,'02','一楼',2)")));
        // Type 3 has the same name as type 1, so a filter with code 3 only passes if it matches by
        // TYPEID and not by NAME.
        QVERIFY(exec(QStringLiteral("INSERT INTO RoomType (TYPEID,CODE,NAME) VALUES (1,'01','标准间'),"
                                    "(2,'02','大床房'),(3,'03','标准间')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO Department (ZONEID,CODE,NAME) VALUES (4,'04','客房部')")));
        // The rows give the expected filter results. 0101 has kind 1, floor 1, type 3 and
        // department 4. 0102 has kind 1, floor 2, type 2 and department 0. 0201 has kind 2, floor
        // 9, type 1 and department 4. So kind 2 gives 0201, floor 2 gives 0102, type 3 gives 0101
        // and department 4 gives 0101 and 0201.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO Room (LOCKID,LOCKNO,LOCKNAME,PARENT,FLOOR,ROOMTYPE,DEPARTMENT,LOCKKIND,AUTOOPENTIME,"
            "OPENTIME,DISABLETIME) VALUES (1,'0101','一〇一',0,1,3,4,1,0,41032,0),"
            "(2,'0102','一〇二',0,2,2,0,1,0,0,0),(3,'0201','办公室',0,9,1,4,2,0,0,0)")));
        // The single door row that passageQuery reads back column by column.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO CommonDoor (DOORID,CODE,NAME,DOORS,DEFAULTFLAG,GUESTDISABLE,FIREFLAG,DETECTFLAG,"
            "AUTOOPENTIME,OPENTIME,DISABLETIME) VALUES (1,'01','大门',2,1,0,1,2,0,41032,0)")));
    }
    void cleanup() { db.reset(); }

    void lockQueryFilters_data()
    {
        // Besides choosing the check box, filter is also the index that filterChoice takes. code
        // is the item data that findData looks up in that combo box.
        QTest::addColumn<int>("filter"); // -1 none, 0 kind, 1 floor, 2 room type, 3 department
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("no filter: a room without its floor row too")
            << -1 << 0 << QStringList{"0101", "0102", "0201"};
        QTest::newRow("kind: offices") << 0 << 2 << QStringList{"0201"};
        QTest::newRow("floor by id, not by its repeated name") << 1 << 2 << QStringList{"0102"};
        QTest::newRow("room type by id") << 2 << 3 << QStringList{"0101"};
        QTest::newRow("department") << 3 << 4 << QStringList{"0101", "0201"};
    }
    void lockQueryFilters()
    {
        QFETCH(int, filter);
        QFETCH(int, code);
        QFETCH(QStringList, locks);
        Tf_lockinfo w;
        w.show();
        // Showing the form must not run the query; the dataset opens only on the click below.
        QVERIFY(!w.isOpen()); // no query when shown
        if (filter >= 0) {
            w.filterCheck(filter)->setChecked(true);
            QComboBox* c = w.filterChoice(filter);
            // Every code in the table rows exists in the combo, so findData never returns -1 here.
            c->setCurrentIndex(c->findData(code));
        }
        w.queryButton()->click();
        QCOMPARE(column(w, 0), locks);
    }

    void lockQueryTexts()
    {
        Tf_lockinfo w;
        w.show();
        w.queryButton()->click();
        // Room 0201 points at floor 9, which has no row. It is still listed and its floor name is
        // empty.
        QCOMPARE(column(w, 2), (QStringList{"一楼", "一楼", ""}));
        QCOMPARE(column(w, 3), (QStringList{"标准间", "大床房", "标准间"}));
        // Department 0 has no row, so room 0102 shows an empty department name.
        QCOMPARE(column(w, 4), (QStringList{"客房部", "", "客房部"}));
        QCOMPARE(column(w, 6).first(), QStringLiteral("09:00 - 20:00")); // 0xA048
        w.clickTitle(3);                                                 // room type: by the stored id
        // The sort uses the stored id. Type ids 1, 2 and 3 put 0201, 0102 and 0101 in that order,
        // even though types 1 and 3 share a name.
        QVERIFY(w.lastSql().endsWith(QStringLiteral("ORDER BY ROOMTYPE")));
        QCOMPARE(column(w, 0), (QStringList{"0201", "0102", "0101"}));
        QCOMPARE(w.reportDef().title, QStringLiteral("门锁数据报表"));
    }

    void lockQueryChoicesFollowTheRegister()
    {
        Tf_lockinfo w;
        w.show();
        QComboBox* types = w.filterChoice(2);
        // The list holds one entry per RoomType row, three at this point.
        QCOMPARE(types->count(), 3);
        types->setCurrentIndex(types->findData(2));
        QVERIFY(exec(QStringLiteral("INSERT INTO RoomType (TYPEID,CODE,NAME) VALUES (4,'04','套房')")));
        // DataChanged with RoomTypesChanged makes the form reload the combo box. The entry chosen
        // before the reload stays chosen, matched by its data.
        WindowMessage changed(Msg::DataChanged, Msg::RoomTypesChanged);
        QCoreApplication::sendEvent(&w, &changed);
        QCOMPARE(types->count(), 4);
        QCOMPARE(types->currentData().toInt(), 2); // the chosen entry kept

        // An empty room-type list adds no condition.
        QVERIFY(exec(QStringLiteral("DELETE FROM RoomType")));
        // After the delete the reload leaves the list empty. Checking the filter then still
        // returns all three rooms.
        WindowMessage again(Msg::DataChanged, Msg::RoomTypesChanged);
        QCoreApplication::sendEvent(&w, &again);
        w.filterCheck(2)->setChecked(true);
        w.queryButton()->click();
        QCOMPARE(w.recordCount(), 3);
    }

    void passageQuery()
    {
        Tf_doorinfo w;
        w.show();
        QVERIFY(!w.isOpen());
        w.queryButton()->click();
        QStringList row;
        // value(0) gives an empty string when there is no row, so a missing row fails the
        // comparison instead of crashing.
        for (int c = 0; c < 10; ++c)
            row << column(w, c).value(0);
        // The ten expected cells follow the inserted door columns in order. Zero times show as
        // empty text, and the nonzero OPENTIME shows as the same range as the first room's.
        QCOMPARE(row, (QStringList{"01", "大门", "2", "是", "否", "常开", "常闭", "", "09:00 - 20:00", ""}));
        QCOMPARE(w.reportDef().title, QStringLiteral("通道数据报表"));
        QCOMPARE(w.exportTitle(), QStringLiteral("通道查询"));
    }
};

QTEST_MAIN(TestLockInfo)
#include "test_lockinfo.moc"
