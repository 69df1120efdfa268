// "卡上记录": the card panel by card type, the read choice, the filter and the messages.
#include "RecordFixture.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Parameters.h"
#include "records/RecordStore.h"
#include "records/Tf_keyrecord.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace RecordFixture;

class TestKeyRecord : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    const QDateTime day1 = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    const QDateTime day2 = QDateTime(QDate(2026, 5, 2), QTime(9, 0));

    template <class T> T* find(QWidget& w, const char* name) { return w.findChild<T*>(QLatin1String(name)); }
    QStringList column(Tf_keyrecord& w, int c)
    {
        auto* grid = find<QTableView>(w, "DBGrid1");
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }
    QString field(Tf_keyrecord& w, const char* name) { return find<QLineEdit>(w, name)->text(); }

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
        KeyRecords = 0;
        QVERIFY(addRoom(101, QStringLiteral("0101"), 1, 0));
        QVERIFY(addRoom(102, QStringLiteral("0102"), 1, 0));
        QVERIFY(addCard(5, 8, QStringLiteral("职员")));
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (5,102),(5,101)")));
        QVERIFY(addCard(6, 5, QString()));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET ZONEID=2 WHERE CARDNO=6")));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO FloorZone (ZONEID,CODE,NAME) VALUES (2,'02','东区')")));
        // Two reads of the staff card: day 1 two records, day 2 the normally-open toggles.
        QCOMPARE(StoreCardLog(5, {held(0, 101, 0, day1.addSecs(60)), held(0, 102, 0, day1)}), 1);
        QCOMPARE(StoreCardLog(5, {held(0, 101, 0, day2.addSecs(120), 0x01),
                                  held(0, 101, 0, day2.addSecs(60), 0x41), held(0, 101, 0, day2)}),
                 2);
    }
    void cleanup() { db.reset(); }

    void panelPerCardType_data()
    {
        QTest::addColumn<int>("cardNo");
        QTest::addColumn<QStringList>("panel"); // type, number, status, holder, zones
        QTest::newRow("staff card: its rooms")
            << 5 << QStringList{"职员卡", "5", "正常使用", "职员", "0101 0102"};
        QTest::newRow("floor card: its zone") << 6 << QStringList{"楼层卡", "6", "正常使用", "", "东区"};
        QTest::newRow("no card row") << 77 << QStringList{"", "", "", "", ""};
    }
    void panelPerCardType()
    {
        QFETCH(int, cardNo);
        QFETCH(QStringList, panel);
        Tf_keyrecord w;
        w.showCard(cardNo);
        QCOMPARE((QStringList{field(w, "E_TYPE"), field(w, "E_CARDNO"), field(w, "E_STATUS"),
                              field(w, "E_HOLDER"), field(w, "E_ZONES")}),
                 panel);
    }

    void readChoiceAndFilter()
    {
        Tf_keyrecord w;
        WindowMessage open(Msg::OpenRecordForm, 2, 5);
        QCoreApplication::sendEvent(&w, &open);
        auto* reads = find<QComboBox>(w, "CB_READ");
        QCOMPARE(reads->count(), 3);
        QCOMPARE(reads->itemText(0), QStringLiteral("全部"));
        QVERIFY(reads->itemText(1).startsWith(QStringLiteral("02 - 2026-05-03 10:00:00")));
        QCOMPARE(reads->currentIndex(), 1); // the newest read
        QCOMPARE(column(w, 5), (QStringList{"退出常开", "进入常开", ""}));
        QCOMPARE(column(w, 3), (QStringList{"0101", "0101", "0101"}));
        QCOMPARE(column(w, 2).first(), QStringLiteral("门锁"));
        QCOMPARE(find<QStatusBar>(w, "StatusBar1")->currentMessage(),
                 QStringLiteral("浏览记录/记录总数：1/3"));

        reads->setCurrentIndex(0); // every read, newest read first
        find<QPushButton>(w, "b_query")->click();
        QCOMPARE(column(w, 0), (QStringList{"2", "2", "2", "1", "1"}));
        QCOMPARE(column(w, 3).last(), QStringLiteral("0102"));

        find<QCheckBox>(w, "CK_OPENTIME")->setChecked(true);
        find<QDateEdit>(w, "D_FROM")->setDate(day1.date());
        find<QDateEdit>(w, "D_TO")->setDate(day1.date());
        find<QPushButton>(w, "b_query")->click();
        QCOMPARE(column(w, 0), (QStringList{"1", "1"}));
        QCOMPARE(column(w, 4).first(), QStringLiteral("2026-05-01 09:01:00"));
        QVERIFY(!find<QTableView>(w, "DBGrid1")->horizontalHeader()->sectionsClickable());
    }

    void answersTheMainWindow()
    {
        Tf_keyrecord w;
        WindowMessage close(Msg::QueryCloseChild);
        close.result = 0;
        QCoreApplication::sendEvent(&w, &close);
        QCOMPARE(close.result, 1);
        w.showCard(6); // a card without reads shows "全部" and nothing
        QCOMPARE(find<QComboBox>(w, "CB_READ")->currentText(), QStringLiteral("全部"));
        QCOMPARE(find<QTableView>(w, "DBGrid1")->model()->rowCount(), 0);
        WindowMessage changed(Msg::DataChanged, Msg::RoomsChanged);
        QCoreApplication::sendEvent(&w, &changed);
        QCOMPARE(w.cardNo(), 6);
    }

    // With LOCKDESK_SCREENSHOTS=<folder>: the staff card's newest read.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("LOCKDESK_SCREENSHOTS not set");
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        Tf_keyrecord w;
        w.resize(1024, 600);
        w.showCard(5);
        find<QComboBox>(w, "CB_READ")->setCurrentIndex(0);
        find<QPushButton>(w, "b_query")->click();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(folder + QStringLiteral("/card-records-window.png")));
    }
};

QTEST_MAIN(TestKeyRecord)
#include "test_keyrecord.moc"
