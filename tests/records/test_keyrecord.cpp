// "卡上记录": the card panel by card type, the read choice, the filter and the messages.
#include "RecordFixture.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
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

// Exercises Tf_keyrecord against a new database built in init and dropped in cleanup. The clock
// stays pinned at 10:00 on 3 May 2026, so every stored read gets that time and the read choice's
// labels can be predicted.
class TestKeyRecord : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // The two read days. Records are placed relative to them: for example, day1.addSecs(60) is
    // 09:01 on 1 May, which the time-range check later expects as the first row.
    const QDateTime day1 = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    const QDateTime day2 = QDateTime(QDate(2026, 5, 2), QTime(9, 0));

    // Gets every row's text in column c. It first lets a lazily fetching model load all of its
    // batches; without that loop, rowCount could stop short and the list comparisons would fail.
    QStringList column(Tf_keyrecord& w, int c)
    {
        QAbstractItemModel* m = w.grid()->model();
        while (m->canFetchMore({}))
            m->fetchMore({});
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    // Text of the named panel field, such as "E_TYPE" or "E_ZONES".
    QString field(Tf_keyrecord& w, const char* name) { return w.panelText(name); }

private slots:
    // Runs once before all cases. Message boxes go into test mode so no dialog blocks, and the
    // clock is pinned before any read is stored.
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
        // KeyRecords is set back to 0 so each case starts from the same value, whatever the
        // previous case left in it.
        KeyRecords = 0;
        QVERIFY(addRoom(101, QStringLiteral("0101"), 1, 0));
        QVERIFY(addRoom(102, QStringLiteral("0102"), 1, 0));
        // Staff card 5 (type 8, holder 职员) is linked to locks 102 and then 101. The panel expects
        // "0101 0102", so the zone text does not follow the insert order.
        QVERIFY(addCard(5, 8, QStringLiteral("职员")));
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (5,102),(5,101)")));
        // Floor card 6 has no holder. Zone 2, named 东区, is given to it and is what its panel
        // shows.
        QVERIFY(addCard(6, 5, QString()));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET ZONEID=2 WHERE CARDNO=6")));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO FloorZone (ZONEID,CODE,NAME) VALUES (2,'02','东区')")));
        // Two reads of the staff card: day 1 two records, day 2 the normally-open toggles.
        QCOMPARE(StoreCardLog(5, {held(0, 101, 0, day1.addSecs(60)), held(0, 102, 0, day1)}), 1);
        // The second read holds three records on day 2. The flags 0x01 and 0x41 later show as 退出常开
        // and 进入常开, and the returned 2 is the read number that appears as "02" in the choice.
        QCOMPARE(StoreCardLog(5, {held(0, 101, 0, day2.addSecs(120), 0x01),
                                  held(0, 101, 0, day2.addSecs(60), 0x41), held(0, 101, 0, day2)}),
                 2);
    }
    void cleanup() { db.reset(); }

    void panelPerCardType_data()
    {
        // Each row gives a card number and its five expected panel texts. Card 77 has no CardInfo
        // row, so every field stays empty.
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

    // OpenRecordForm carries the numbers 2 and 5: read 2 of card 5. The choice then holds 全部 plus
    // one entry per read. Entry 1 is labelled with the read's stored time (the pinned 10:00 on 3
    // May), not with the records' own times on 2 May.
    void readChoiceAndFilter()
    {
        Tf_keyrecord w;
        WindowMessage open(Msg::OpenRecordForm, 2, 5);
        QCoreApplication::sendEvent(&w, &open);
        auto* reads = w.readChoice();
        QCOMPARE(reads->count(), 3);
        QCOMPARE(reads->itemText(0), QStringLiteral("全部"));
        QCOMPARE(reads->itemText(1),
                 "02 - " + DateTimeDisplayText(QDateTime(QDate(2026, 5, 3), QTime(10, 0))));
        QCOMPARE(reads->currentIndex(), 1); // the newest read
        // Records are listed newest first: 09:02 with flag 0x01, then 09:01 with 0x41, then 09:00
        // with no flag text.
        QCOMPARE(column(w, 5), (QStringList{"退出常开", "进入常开", ""}));
        QCOMPARE(column(w, 3), (QStringList{"0101", "0101", "0101"}));
        QCOMPARE(column(w, 2).first(), QStringLiteral("门锁"));
        // The status reads as current row / total rows, 1 of 3.
        QCOMPARE(w.statusText(), QStringLiteral("浏览记录/记录总数：1/3"));

        // 全部 lists read 2's three records, then read 1's two. The last row is lock 0102 at 09:00,
        // one minute older than 0101's record.
        reads->setCurrentIndex(0); // every read, newest read first
        w.queryButton()->click();
        QCOMPARE(column(w, 0), (QStringList{"2", "2", "2", "1", "1"}));
        QCOMPARE(column(w, 3).last(), QStringLiteral("0102"));

        // A range of day 1 only leaves read 1's records, and 09:01 comes first.
        w.openTimeRange()->setChecked(true);
        w.openTimeRange()->setDates(day1.date(), day1.date());
        w.queryButton()->click();
        QCOMPARE(column(w, 0), (QStringList{"1", "1"}));
        QCOMPARE(column(w, 4).first(), DateTimeDisplayText(QDateTime(day1.date(), QTime(9, 1))));
        // Clicking a title leaves sortMode at 0 and the row order untouched.
        w.clickTitle(0); // titles do not sort
        QCOMPARE(w.sortMode(), 0);
        QCOMPARE(column(w, 0), (QStringList{"1", "1"}));
        QVERIFY(w.reportButton()->isEnabled());
    }

    void reportTitles_data()
    {
        // The report's extra line is the holder's name, or the card number when the holder is
        // empty (card 6).
        QTest::addColumn<int>("cardNo");
        QTest::addColumn<QString>("title");
        QTest::newRow("holder") << 5 << "职员";
        QTest::newRow("no holder: the card number") << 6 << "6";
    }
    void reportTitles()
    {
        QFETCH(int, cardNo);
        QFETCH(QString, title);
        Tf_keyrecord w;
        w.showCard(cardNo);
        const ReportDef d = w.reportDef();
        QCOMPARE(d.title, QStringLiteral("开门记录报表"));
        QCOMPARE(d.extraLines, QStringList{title});
        QCOMPARE(d.columns.size(), 6);
        QCOMPARE(w.exportTitle(), QStringLiteral("开门记录报表（%1）").arg(title));
    }

    void answersTheMainWindow()
    {
        Tf_keyrecord w;
        WindowMessage close(Msg::QueryCloseChild);
        // result is preset to 0, so seeing 1 proves the window wrote the answer itself.
        close.result = 0;
        QCoreApplication::sendEvent(&w, &close);
        QCOMPARE(close.result, 1);
        // Card 6 has no stored reads, so the choice falls to 全部, the grid is empty and the report
        // button is disabled.
        w.showCard(6); // a card without reads shows "全部" and nothing
        QCOMPARE(w.readChoice()->currentText(), QStringLiteral("全部"));
        QCOMPARE(w.recordCount(), 0);
        QVERIFY(!w.reportButton()->isEnabled());
        // After a rooms change, the window still shows the same card.
        WindowMessage changed(Msg::DataChanged, Msg::RoomsChanged);
        QCoreApplication::sendEvent(&w, &changed);
        QCOMPARE(w.cardNo(), 6);
    }

    // With LOCKDESK_SCREENSHOTS=<folder>: the staff card's newest read.
    void screenshot()
    {
        // Without the variable the case is skipped, so ordinary runs write no files.
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("LOCKDESK_SCREENSHOTS not set");
        // A CJK font is set so the Chinese labels render in the saved image.
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        Tf_keyrecord w;
        w.resize(1024, 600);
        w.showCard(5);
        w.readChoice()->setCurrentIndex(0);
        w.queryButton()->click();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(folder + QStringLiteral("/card-records-window.png")));
    }
};

QTEST_MAIN(TestKeyRecord)
#include "test_keyrecord.moc"
