/*
 * Tests the breakfast statistics window (Tf_zctj) and breakfast list window (Tf_zccx) against a
 * database seeded in init. The seed holds rooms, two registered cards with their locks, and
 * breakfast rows on three days, one of them for a card with no CardInfo row. The clock is fixed at
 * noon of Today, so each window's default range is today. Grid contents are read back as display
 * strings, and ReportData built from the window rows is checked for its sums.
 */
#include "TestDb.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "reports/Tf_breakfast.h"

#include <QtTest>

namespace {
const QDate Today(2026, 3, 10);

void exec(const QString& sql, const SqlArgs& args)
{
    // QVERIFY2 returns only from this helper on failure, but the test is still marked failed, and
    // the provider's error is printed.
    QVERIFY2(MYDATA->ExecSql(sql, args), qPrintable(MYDATA->LastProviderError()));
}

void addBreakfast(int cardNo, const QDateTime& at, int cards)
{
    exec(QStringLiteral("INSERT INTO Breakfast (CARDNO,READTIME,CARDS) VALUES (?,?,?)"), {cardNo, at, cards});
}

QList<QStringList> gridRows(TQueryForm& w)
{
    QList<QStringList> rows;
    // Every cell's display text is collected row by row, so comparisons see what the grid shows.
    for (int r = 0; r < w.model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < w.model()->columnCount(); ++c)
            cells << w.model()->index(r, c).data().toString();
        rows << cells;
    }
    return rows;
}
} // namespace

class TestBreakfast : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
    }
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // Noon of Today, so rows at 0:00 and 23:59:59 of Today both fall inside the default day.
        Clock::setNow(QDateTime(Today, QTime(12, 0)));
        // Guest card 11 opens three rooms (entered out of order), staff card 12 one; card
        // 13 had breakfast and is gone since.
        int lockId = 0;
        // Lock ids 1..3 go to "0302", "0101" and "0205" in that order. Card 11's lock numbers are
        // expected sorted, not in id order.
        for (const char* room : {"0302", "0101", "0205"})
            exec(QStringLiteral("INSERT INTO Room (LOCKID,LOCKNO,PARENT) VALUES (?,?,0)"), {++lockId, room});
        exec(
            QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER,BREAKFAST,STARTTIME,ENDTIME) "
                           "VALUES (11,9,1,?,2,?,?)"),
            {QStringLiteral("张三"), QDateTime(Today, QTime(14, 0)),
             QDateTime(Today.addDays(2), QTime(12, 0))});
        exec(QStringLiteral(
                 "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER,BREAKFAST) VALUES (12,8,1,?,0)"),
             {QStringLiteral("李四")});
        for (int lock : {1, 2, 3})
            exec(QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (11,?)"), {lock});
        exec(QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (12,2)"), {});
        // Today's breakfasts total 2+1+3 = 6. Yesterday holds 2 and tomorrow's midnight row holds
        // 5.
        addBreakfast(11, QDateTime(Today, QTime(7, 30)), 2);
        addBreakfast(12, QDateTime(Today, QTime(23, 59, 59)), 1);
        addBreakfast(13, QDateTime(Today, QTime(0, 0)), 3);
        addBreakfast(11, QDateTime(Today.addDays(-1), QTime(8, 0)), 2);
        addBreakfast(11, QDateTime(Today.addDays(1), QTime(0, 0)), 5);
    }
    void cleanup() { m_db.reset(); }

    // One row per day whatever the stored time, the whole last day included.
    void statistics()
    {
        Tf_zctj w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QVERIFY(w.dateRange()->isChecked());
        QCOMPARE(w.dateRange()->from(), Today);
        // Today's single row sums the CARDS of all three of its rows, including the row at
        // 23:59:59.
        QCOMPARE(gridRows(w), (QList<QStringList>{{DateDisplayText(Today), "6"}}));

        w.dateRange()->setDates(Today.addDays(-1), Today.addDays(1));
        w.runQuery();
        QList<int> counts;
        for (const QStringList& r : gridRows(w))
            counts << r.at(1).toInt();
        // Over three days the rows are 2, 6 and 5; the row at midnight of tomorrow counts for
        // tomorrow, not today.
        QCOMPARE(counts, (QList<int>{2, 6, 5}));
        // The title click leaves sortMode at 0.
        w.clickTitle(1); // this list does not sort
        QCOMPARE(w.sortMode(), 0);

        const ReportData data = ReportData::read(
            Tf_zctj::TR_ZCTJ(), w.rows({{"BREAKFASTDATE", "日期"}, {"BREAKFASTCOUNT", "人次"}}));
        // The sum of the count column is 2+6+5 = 13.
        QCOMPARE(data.sums, QList<double>{13});
    }

    void list()
    {
        Tf_zccx w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show(); // today
        const QList<QStringList> rows = gridRows(w);
        QCOMPARE(rows.size(), 3);
        // Ordered by time: the gone card first (midnight), then 11, then 12.
        QCOMPARE(rows.at(0).at(0), QStringLiteral("13"));
        QCOMPARE(rows.at(0).mid(1, 4), (QStringList{"", "", "", ""})); // no card: empty card columns
        QCOMPARE(rows.at(0).at(7), QString());
        QCOMPARE(rows.at(1).at(0), QStringLiteral("11"));
        // Card 11 opens all three rooms, shown as a space-separated, sorted list.
        QCOMPARE(rows.at(1).at(1), QStringLiteral("0101 0205 0302"));
        QCOMPARE(rows.at(1).at(2), QStringLiteral("张三"));
        QVERIFY(!rows.at(1).at(3).isEmpty());
        // Column 7 shows card 11's BREAKFAST value from CardInfo.
        QCOMPARE(rows.at(1).at(7), QStringLiteral("2"));
        QCOMPARE(rows.at(2).at(1), QStringLiteral("0101"));
        QCOMPARE(rows.at(2).at(7), QString()); // not a guest card

        const ReportDef def = Tf_zccx::TR_ZCCX();
        QList<QPair<QString, QString>> fields;
        for (const ReportColumn& c : def.columns)
            fields.append({c.field, c.caption});
        const ReportData data = ReportData::read(def, w.rows(fields));
        QCOMPARE(data.rows.size(), 3);
        // Only card 11 contributes to the first sum (2). The second is 3+2+1 = 6, the CARDS of
        // today's three rows.
        QCOMPARE(data.sums, (QList<double>{2, 6})); // breakfasts of the cards, breakfasts served
        QCOMPARE(data.rows.at(1).at(1), QStringLiteral("0101 0205 0302"));
    }
};

QTEST_MAIN(TestBreakfast)
#include "test_breakfast.moc"
