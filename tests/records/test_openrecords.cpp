// "开门记录" and "记录查询": the read choice, the lock panel, the record query's conditions,
// messages, reports.
#include "RecordFixture.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "records/LockReadQuery.h"
#include "records/RecordStore.h"
#include "records/Tf_record.h"
#include "records/Tf_recordquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

using namespace RecordFixture;

namespace {
// Gets column c's texts from either record window. It first fetches every lazily loaded batch, so
// the lists compare whole results rather than the first page.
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

// Builds a QSqlRecord from a map. Each field is typed by its value's meta type, and keys left out
// of the map are simply absent from the record, as in cardOrder, where only CARDORD is given.
QSqlRecord readRow(const QVariantMap& values)
{
    QSqlRecord r;
    for (auto it = values.begin(); it != values.end(); ++it) {
        QSqlField f(it.key(), it.value().metaType());
        f.setValue(it.value());
        r.append(f);
    }
    return r;
}
} // namespace

// Covers Tf_record and Tf_recordquery over three reads of lock 101 and one of lock 102. The clock
// is pinned and moved only to stamp each read's stored time.
class TestOpenRecords : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Three reads of lock 101 (room 0101), the last one just after midnight.
    const QDateTime read1 = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    const QDateTime read2 = QDateTime(QDate(2026, 5, 2), QTime(9, 0));
    // 00:01 is chosen so that a window of two minutes before to one minute after the newest read
    // spans two dates.
    const QDateTime read3 = QDateTime(QDate(2026, 5, 3), QTime(0, 1));

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        Clock::setNow(QDateTime(QDate(2026, 5, 3), QTime(10, 0)));
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        QVERIFY(addRoom(101, QStringLiteral("0101"), 1, 0));
        QVERIFY(addRoom(102, QStringLiteral("0102"), 1, 0));
        // Floor 1, 一楼, is the name the lock panel shows in E_FLOOR.
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO Floor (FLOORID,CODE,NAME) VALUES (1,'01','一楼')")));
        // Card 17 is a guest card (type 9) held by 张三, the name shown for its openings.
        QVERIFY(addCard(17, 9, QStringLiteral("张三")));
        // A read's time is when it was stored.
        Clock::setNow(read1);
        // StoreRead returns the new read number, 1, 2 and 3 in turn. Read 1 is from lock 101 and
        // read 2 from lock 102, which the read-range cases rely on.
        QCOMPARE(StoreRead(infoBlock(0, read1, 1, 0, 101), {opening(9, 17, read1.addSecs(-60))}, 1), 1);
        Clock::setNow(read2);
        QCOMPARE(StoreRead(infoBlock(0, read2, 1, 0, 102), {opening(9, 17, read2.addSecs(-60))}, 1), 2);
        Clock::setNow(read3);
        // Oldest first: a guest opening late on the 2nd, the mechanical key, a remote control.
        QCOMPARE(
            StoreRead(infoBlock(0, read3, 1, 0, 101),
                      {opening(9, 17, QDateTime(QDate(2026, 5, 2), QTime(23, 59, 0))),
                       opening(0, 0, read3.addSecs(-30), 129), opening(0, 0x30000, read3.addSecs(-20), 160)},
                      1),
            3);
        // The clock returns to 10:00 so the windows' defaults are computed from the same moment in
        // every case.
        Clock::setNow(QDateTime(QDate(2026, 5, 3), QTime(10, 0)));
    }
    void cleanup() { db.reset(); }

    void lockPanel_data()
    {
        // POWER is in tenths of a volt: 57 becomes "5.7V". A charge of 9% with LOWPOWERFLAG 1
        // gains "请更换电池". In VALID, bit 0 marks floor agreement and bit 1 department agreement: 3
        // leaves both black, 0 makes both red, and 1 turns only the department red.
        QTest::addColumn<QVariantMap>("read");
        QTest::addColumn<QStringList>("texts"); // kind, voltage, charge
        QTest::addColumn<QList<bool>>("red");   // clock, power, floor, department
        QTest::newRow("room lock, all well")
            << QVariantMap{{"LOCKKIND", 0},     {"POWER", 57},    {"POWERPERCENT", 80},
                           {"LOWPOWERFLAG", 0}, {"TIMEVALID", 1}, {"VALID", 3}}
            << QStringList{"门锁", "5.7V", "80%"} << QList<bool>{false, false, false, false};
        QTest::newRow("parking exit, low battery, clock and zones wrong")
            << QVariantMap{{"LOCKKIND", 2},     {"DOORID", 2},    {"POWER", 42}, {"POWERPERCENT", 9},
                           {"LOWPOWERFLAG", 1}, {"TIMEVALID", 0}, {"VALID", 0}}
            << QStringList{"停车场出口", "4.2V", "9% 请更换电池"} << QList<bool>{true, true, true, true};
        // This row has no LOWPOWERFLAG field at all; the absent field still yields a power text
        // that is not red.
        QTest::newRow("floor right, department wrong")
            << QVariantMap{{"LOCKKIND", 1},
                           {"POWER", 60},
                           {"POWERPERCENT", 100},
                           {"TIMEVALID", 1},
                           {"VALID", 1}}
            << QStringList{"通道", "6.0V", "100%"} << QList<bool>{false, false, false, true};
    }
    void lockPanel()
    {
        QFETCH(QVariantMap, read);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, red);
        // The floor and department names are passed in; only kind, voltage, charge and the four
        // red flags are compared here.
        const LockReadQuery::LockPanel p = LockReadQuery::lockPanelOf(readRow(read), "一楼", "客房部");
        QCOMPARE((QStringList{p.kind, p.voltage, p.charge}), texts);
        QCOMPARE((QList<bool>{p.clockRed, p.powerRed, p.floorRed, p.departmentRed}), red);
    }

    // The card order as stored is the number shown: the data card's number as issued, the
    // handheld programmer's reads from 10 on, nothing for an order never given.
    void cardOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("data card 1") << 1 << QStringLiteral("数据卡 1");
        QTest::newRow("data card 2") << 2 << QStringLiteral("数据卡 2");
        QTest::newRow("handheld") << 11 << QStringLiteral("PDA");
    }
    // lockPanelOf is given empty names, since only the card-order text is checked.
    void cardOrder()
    {
        QFETCH(int, order);
        QFETCH(QString, text);
        QCOMPARE(LockReadQuery::lockPanelOf(readRow({{"CARDORD", order}}), {}, {}).cardOrder, text);
    }

    void openRecords()
    {
        // Reads are listed newest first: index 0 is read 3, labelled with its stored time, and the
        // last entry is read 1.
        Tf_record w;
        w.show();
        QCOMPARE(w.readChoice()->count(), 3);
        QCOMPARE(w.readChoice()->itemText(0), "03 - " + DateTimeDisplayText(read3));
        QVERIFY(w.readChoice()->itemText(2).startsWith(QStringLiteral("01 - ")));
        // The query shows the selected newest read, whose info block names lock 0101, kind 0 and
        // card order 1.
        w.queryButton()->click();
        QCOMPARE(w.panelField("E_LOCKNO")->text(), QStringLiteral("0101"));
        QCOMPARE(w.panelField("E_FLOOR")->text(), QStringLiteral("一楼"));
        QCOMPARE(w.panelField("E_KIND")->text(), QStringLiteral("门锁"));
        QCOMPARE(w.panelField("E_CARDORD")->text(), QStringLiteral("数据卡 1"));
        // Records are kept in stored order. Flag text fills column 2 and card-number text fills
        // column 4: 17 for the guest, empty for the key, 3 for the remote.
        QCOMPARE(column(w, 0), (QStringList{"1", "2", "3"})); // RECORDNO order
        QCOMPARE(column(w, 2), (QStringList{"", "机械钥匙开门", "遥控器开门"}));
        QCOMPARE(column(w, 4), (QStringList{"17", "", "3"}));
        QCOMPARE(column(w, 5).first(), QStringLiteral("张三"));
        w.clickTitle(5);
        QCOMPARE(w.sortMode(), 0); // titles do not sort
        QCOMPARE(w.reportDef().extraLines, QStringList{"房号/通道：0101"});
        QCOMPARE(w.reportDef().columns.at(2).field, QStringLiteral("OPENTIME_STR"));
        QCOMPARE(w.exportTitle(), QStringLiteral("开门记录报表（0101）"));

        // The opening-time range of one day reaches 23:59 of it.
        w.openTimeRange()->setChecked(true);
        // Only the guest's opening at 23:59 on 2 May falls in the range. The key and remote
        // records are at 00:00:30 and 00:00:40 on 3 May, read3 minus 30 and 20 seconds, so they
        // are left out.
        w.openTimeRange()->setDates(QDate(2026, 5, 2), QDate(2026, 5, 2));
        w.queryButton()->click();
        QCOMPARE(column(w, 0), QStringList{"1"});

        // A read entry that is not a number reads as read 0: nothing.
        w.readChoice()->addItem(QStringLiteral("x - y"));
        w.readChoice()->setCurrentIndex(w.readChoice()->count() - 1);
        w.queryButton()->click();
        QCOMPARE(w.recordCount(), 0);
        QCOMPARE(w.panelField("E_LOCKNO")->text(), QString());

        // A new read stored: the message shows it.
        w.openTimeRange()->setChecked(false);
        // Read 4 comes from lock 102. The message then selects it by number, and its single record
        // fills the grid.
        QCOMPARE(StoreRead(infoBlock(0, read3.addSecs(60), 1, 0, 102), {opening(9, 17, read3)}, 1), 4);
        WindowMessage open(Msg::OpenRecordForm, 4, 0);
        QCoreApplication::sendEvent(&w, &open);
        QVERIFY(w.readChoice()->currentText().startsWith(QStringLiteral("04 - ")));
        QCOMPARE(w.panelField("E_LOCKNO")->text(), QStringLiteral("0102"));
        QCOMPARE(w.recordCount(), 1);
    }

    void recordQueryDefaults()
    {
        Tf_recordquery w;
        w.show();
        // Around the newest read, across midnight.
        QCOMPARE(w.readTimeFrom()->dateTime(), read3.addSecs(-120));
        // The default read-time window runs from 23:59 on 2 May to 00:02 on 3 May, read3 minus 120
        // and plus 60 seconds.
        QCOMPARE(w.readTimeTo()->dateTime(), read3.addSecs(60));
        QVERIFY(w.readTimeCheck()->isChecked() && !w.readRangeCheck()->isChecked());
        QCOMPARE(w.readFrom()->count(), 3);
        w.queryButton()->click();
        // That window covers only read 3, so its three records appear.
        QCOMPARE(column(w, 1), (QStringList{"0101", "0101", "0101"}));
        QCOMPARE(column(w, 5), (QStringList{"17", "", "3"}));
        QCOMPARE(w.reportDef().columns.at(2).field, QStringLiteral("OPENTIME_STR"));
        QCOMPARE(w.exportTitle(), QStringLiteral("记录查询"));
    }

    // Whether each record's read came sealed, in the last column; the column does not sort.
    void recordQueryShowsTheSeal()
    {
        // Unsealing read 3 changes the text of all three rows, and sealing it again turns them to
        // 已验证. Only the sealed flag differs between the two queries.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE RecordMain SET SEALED=0 WHERE READNO=3"), {}));
        Tf_recordquery w;
        w.show();
        w.queryButton()->click();
        const int last = w.columns().size() - 1;
        QCOMPARE(w.columns().at(last).field, QStringLiteral("SEALED_STR"));
        QCOMPARE(column(w, last), QStringList(3, QStringLiteral("未验证（操作员确认保存）")));
        // An empty sortField is what marks the column as not sortable; the index check further on
        // skips such columns.
        QVERIFY(w.columns().at(last).sortField.isEmpty());
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE RecordMain SET SEALED=1 WHERE READNO=3"), {}));
        w.queryButton()->click();
        QCOMPARE(column(w, last), QStringList(3, QStringLiteral("已验证")));
    }

    void recordQueryConditions_data()
    {
        // The read-choice indexes run newest first: 0 is read 3, 1 is read 2, 2 is read 1. With
        // the time filter off, all five records return, ordered by lock, so the four 0101 rows
        // come first.
        QTest::addColumn<int>("from"); // read choice indexes (0 newest); -1 unticked
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<QStringList>("locks");
        QTest::newRow("every read") << -1 << -1 << "" << QStringList{"0101", "0101", "0101", "0101", "0102"};
        // Indexes 1 and 2 select reads 2 and 1, giving one 0102 row and one 0101 row, whichever
        // end is chosen first.
        QTest::newRow("reads either way round: 1 to 2") << 1 << 2 << "" << QStringList{"0101", "0102"};
        QTest::newRow("reads 2 to 1") << 2 << 1 << "" << QStringList{"0101", "0102"};
        // The space after the comma does not stop 0101 from matching.
        QTest::newRow("two rooms") << -1 << -1 << "0102, 0101"
                                   << QStringList{"0101", "0101", "0101", "0101", "0102"};
        QTest::newRow("empty pieces dropped") << -1 << -1 << ",0102,," << QStringList{"0102"};
        // The whole text is compared as a room number, so no row matches.
        QTest::newRow("quotes matched literally") << -1 << -1 << "0101') OR ('1'='1" << QStringList{};
    }
    void recordQueryConditions()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, rooms);
        QFETCH(QStringList, locks);
        Tf_recordquery w;
        w.show();
        w.readTimeCheck()->setChecked(false);
        w.readRangeCheck()->setChecked(from >= 0);
        if (from >= 0) {
            w.readFrom()->setCurrentIndex(from);
            w.readTo()->setCurrentIndex(to);
        }
        w.roomEdit()->setText(rooms);
        w.queryButton()->click();
        // isOpen confirms the query ran even when it matched nothing.
        QVERIFY(w.isOpen());
        QCOMPARE(column(w, 1), locks);
    }

    void recordQuerySorting()
    {
        Tf_recordquery w;
        w.show();
        w.readTimeCheck()->setChecked(false);
        // Clicking title 5 sorts by the stored number, not by the shown text, which for a remote
        // control is 3 rather than 0x30000.
        w.clickTitle(5); // "卡号" sorts by the stored card number
        QCOMPARE(w.sortField(), QStringLiteral("CARDNO"));
        QVERIFY(w.lastSql().endsWith(QStringLiteral("ORDER BY CARDNO")));
        w.clickTitle(6); // "姓名"
        // A second click on the same title turns the order to DESC.
        w.clickTitle(6);
        QVERIFY(w.lastSql().endsWith(QStringLiteral("ORDER BY HOLDER DESC")));
        QVERIFY(column(w, 6).contains(QStringLiteral("张三")));
        // All five records return because the time filter is off.
        QCOMPARE(w.recordCount(), 5);
    }

    // Every column of "记录查询" sorts through an index on the embedded database, both ways,
    // and so does the default order (by lock, then read time and record within a read): its
    // plan has no sort of the whole result before the first row.
    void recordQuerySortsThroughAnIndex()
    {
        // The plan format checked is SQLite's, so the case skips on PostgreSQL.
        if (db->isPostgres())
            QSKIP("the plan checked is the embedded database's");
        Tf_recordquery w;
        w.show();
        w.readTimeCheck()->setChecked(false);
        // Runs EXPLAIN QUERY PLAN on the window's last statement and joins each step's detail text
        // (column 3) with '|'. A failed run yields an empty string, which the isEmpty check
        // catches so a broken explain cannot pass.
        const auto plan = [&] {
            QSqlQuery q(MYDATA->SQLDATA());
            QStringList steps;
            if (MYDATA->Run(q, QStringLiteral("EXPLAIN QUERY PLAN ") + w.lastSql(), w.lastArgs()))
                while (q.next())
                    steps << q.value(3).toString();
            return steps.join('|');
        };
        w.queryButton()->click();
        QVERIFY(w.lastSql().endsWith(QStringLiteral("ORDER BY LOCKNO,READTIME,RECORDNO")));
        // "USE TEMP B-TREE FOR ORDER BY" appears when SQLite must sort the whole result itself
        // instead of walking an index.
        QVERIFY2(!plan().contains(QStringLiteral("TEMP B-TREE FOR ORDER BY")), qPrintable(plan()));
        for (int i = 0; i < w.columns().size(); ++i) {
            if (w.columns().at(i).sortField.isEmpty())
                continue;
            for (int mode : {1, 2}) {
                // Each click steps through the sort modes, so titles are clicked until both mode
                // and field match. Modes 1 and 2 cover both directions.
                while (w.sortMode() != mode || w.sortField() != w.columns().at(i).sortField)
                    w.clickTitle(i);
                const QString steps = plan();
                QVERIFY(!steps.isEmpty());
                // On failure, the message shows the ORDER BY clause and the plan steps.
                QVERIFY2(!steps.contains(QStringLiteral("TEMP B-TREE")),
                         qPrintable(w.lastSql().section(QStringLiteral("ORDER BY"), 1) + ": " + steps));
            }
        }
    }

    void answersTheMainWindow()
    {
        Tf_recordquery q;
        Tf_record r;
        // Both windows answer QueryCloseChild with 1, and sendEvent must report DataChanged as
        // handled.
        for (QWidget* w : {static_cast<QWidget*>(&q), static_cast<QWidget*>(&r)}) {
            WindowMessage close(Msg::QueryCloseChild);
            QCoreApplication::sendEvent(w, &close);
            QCOMPARE(close.result, 1);
            WindowMessage changed(Msg::DataChanged, 0x0102);
            QVERIFY(QCoreApplication::sendEvent(w, &changed));
        }
    }
};

QTEST_MAIN(TestOpenRecords)
#include "test_openrecords.moc"
