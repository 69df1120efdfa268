/*
 * Tests the shared query-window base TQueryForm, through the small Probe subclass and the
 * login-log form Tf_loginlog. The tests cover the title-click sort cycle, the record count after a
 * resort, which buttons are enabled, the status line, the default date range, and literal matching
 * of typed filter text. init() gives each test a fresh TestDb, pins Clock to noon on Today and
 * clears the recorded message boxes, so all dates and message checks start from a known state.
 * Rows come from addLogin, which writes one USERLOGIN row for a one-hour session.
 */
#include "TestDb.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "reports/Tf_loginlog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// The day Clock is pinned to, so date ranges and the login-log defaults do not depend on the day
// the tests run.
const QDate Today(2026, 3, 10);

// Values are bound in the order of the column list. FULLNAME is the user plus " full" and OUTTIME
// is one hour after INTIME.
void addLogin(int jobId, const QString& user, const QDateTime& in,
              const QString& host = QStringLiteral("FRONT1"))
{
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO USERLOGIN (JOBID,USERNAME,FULLNAME,HOSTNAME,WINUSER,INTIME,"
                       "OUTTIME,LOGINFLAG) VALUES (?,?,?,?,?,?,?,0)"),
        {jobId, user, user + QStringLiteral(" full"), host, QStringLiteral("desk"), in, in.addSecs(3600)}));
}

// The base on its own: the login table with a calculated column that does not sort, or a
// statement that fails.
class Probe : public TQueryForm
{
public:
    // Delete-on-close is off because tests create Probe on the stack. The broken variant selects
    // from a table that does not exist, so runQuery takes its failure path. JOBID>0 is passed next
    // to the statement.
    explicit Probe(bool broken = false) : TQueryForm("Probe", "Probe", nullptr)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setStatement(broken ? QStringLiteral("SELECT * FROM NoSuchTable")
                            : QStringLiteral("SELECT * FROM USERLOGIN"),
                     QStringLiteral("JOBID>0"));
        // The only filter. addConditions turns its text into a HOSTNAME condition.
        host = addTextFilter("工作站", "ED_HOST");
        // Column indexes used by sortCycle: 0 JOBID, 1 USERNAME, 2 the calculated WHO_STR, 3
        // INTIME. Only the stored columns carry a sort field.
        setColumns({QueryColumn::stored(QStringLiteral("JOBID"), "流水号"),
                    QueryColumn::stored(QStringLiteral("USERNAME"), "用户名"),
                    QueryColumn::calculated(QStringLiteral("WHO_STR"), "说明",
                                            [](const QSqlRecord& r) {
                                                // Built from the fetched record, for example user
                                                // bob on FRONT1 gives "bob@FRONT1".
                                                return r.value("USERNAME").toString() + QLatin1Char('@') +
                                                       r.value("HOSTNAME").toString();
                                            }),
                    QueryColumn::stored(QStringLiteral("INTIME"), "登录时间")});
    }
    QLineEdit* host;

protected:
    void addConditions(QueryConditions& c) const override
    {
        // An empty host adds no condition, so every row that meets JOBID>0 is returned.
        if (!host->text().isEmpty())
            c.addText(QStringLiteral("HOSTNAME"), host->text());
    }
};

// Same draining read as in the lock tests, but through the form's own model() accessor.
QStringList column(TQueryForm& w, int col)
{
    QStringList out;
    while (w.model()->canFetchMore())
        w.model()->fetchMore();
    for (int r = 0; r < w.model()->rowCount(); ++r)
        out << w.model()->index(r, col).data().toString();
    return out;
}

// True only when all three output buttons (report, Excel, web) are enabled.
bool buttonsEnabled(TQueryForm& w)
{
    return w.reportButton()->isEnabled() && w.excelButton()->isEnabled() && w.webButton()->isEnabled();
}
} // namespace

class TestQueryWindow : public QObject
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
        Clock::setNow(QDateTime(Today, QTime(12, 0)));
        // Forgets the boxes shown by earlier tests, so shownTexts and lastText only reflect this
        // test.
        MsgBox::clearShown();
    }
    void cleanup() { m_db.reset(); }

    void sortCycle()
    {
        addLogin(1, "bob", QDateTime(Today, QTime(8, 0)));
        addLogin(2, "carol", QDateTime(Today, QTime(9, 0)));
        addLogin(3, "alice", QDateTime(Today, QTime(10, 0)));
        Probe w;
        w.show();
        w.runQuery();
        QHeaderView* h = w.grid()->horizontalHeader();
        QCOMPARE(column(w, 1), QStringList({"bob", "carol", "alice"})); // key order of the table
        // No column is sorted before the first title click.
        QVERIFY(!h->isSortIndicatorShown());

        // One title click: the column to click, the sortMode the form must report (0 none, 1
        // ascending, 2 descending) and the user order expected afterwards. An empty list skips the
        // row check.
        struct Step
        {
            int click;
            int mode;
            QStringList users;
        };
        // Clicking the same column cycles 1, 2, 0, 1. Clicking another stored column starts again
        // at ascending, and clicking the calculated column leaves both mode and order as they
        // were.
        const QList<Step> steps{{1, 1, {"alice", "bob", "carol"}},
                                {1, 2, {"carol", "bob", "alice"}},
                                {1, 0, {}},
                                {1, 1, {"alice", "bob", "carol"}},
                                {0, 1, {"bob", "carol", "alice"}},  // another column starts ascending
                                {2, 1, {"bob", "carol", "alice"}}}; // calculated: ignored
        for (const Step& s : steps) {
            w.clickTitle(s.click);
            QCOMPARE(w.sortMode(), s.mode);
            // The header shows a sort indicator exactly when the mode is not 0.
            QCOMPARE(h->isSortIndicatorShown(), s.mode != 0);
            if (s.mode != 0) {
                QCOMPARE(h->sortIndicatorOrder(), s.mode == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
                // The sorted column's sortField must be the one the form sorts by, and the form's
                // sort caption must equal that column's header text.
                QCOMPARE(w.columns().at(h->sortIndicatorSection()).sortField, w.sortField());
                QCOMPARE(w.sortCaption(),
                         w.model()->headerData(h->sortIndicatorSection(), Qt::Horizontal).toString());
            } else {
                QVERIFY(w.sortCaption().isEmpty());
                // With the sort switched off, the statement has no ORDER BY.
                QVERIFY(!w.lastSql().contains("ORDER BY"));
            }
            if (!s.users.isEmpty())
                QCOMPARE(column(w, 1), s.users);
        }
        QCOMPARE(column(w, 2).first(), QStringLiteral("bob@FRONT1")); // the calculated column reads the row
    }

    // A title click on the rows just shown keeps their count for the sorted page and counts
    // afresh once it is shown (another station may have stored rows); changed filters are
    // counted at once.
    void resortCount_data()
    {
        QTest::addColumn<QString>("host"); // typed before the title click
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<int>("after");
        // With the same filters the count stays at 3 at once, even though row 4 already exists,
        // and becomes 4 after the recount. With host BACK only row 4 matches, so the count is 1
        // both times.
        QTest::newRow("same filters") << QString() << 3 << 4;
        QTest::newRow("filter changed") << QStringLiteral("BACK") << 1 << 1;
    }
    void resortCount()
    {
        QFETCH(QString, host);
        QFETCH(int, atOnce);
        QFETCH(int, after);
        for (int i = 1; i <= 3; ++i)
            addLogin(i, QStringLiteral("u%1").arg(i), QDateTime(Today, QTime(8, i)));
        Probe w;
        w.show();
        w.runQuery();
        QCOMPARE(w.recordCount(), 3);
        // Row 4 is stored after the first query and on host BACK, so only a fresh query can see
        // it.
        addLogin(4, QStringLiteral("u4"), QDateTime(Today, QTime(9, 0)), QStringLiteral("BACK"));
        w.host->setText(host);
        w.clickTitle(1);
        QCOMPARE(w.recordCount(), atOnce);
        QCOMPARE(column(w, 1).size(), after); // the rows are the current ones
        // QTRY_COMPARE keeps processing events until the status line shows the recounted total.
        QTRY_COMPARE(w.statusText(), QStringLiteral("浏览记录/记录总数：1/%1").arg(after));
        QCOMPARE(w.recordCount(), after);
        QVERIFY(buttonsEnabled(w));
    }

    void buttonsAndStatus()
    {
        Probe w;
        w.show();
        // Before any query the status says no dataset is open and all three output buttons are
        // disabled.
        QCOMPARE(w.statusText(), QStringLiteral("未打开数据集"));
        QVERIFY(!w.reportButton()->isEnabled() && !w.excelButton()->isEnabled() &&
                !w.webButton()->isEnabled());

        w.runQuery(); // empty
        QVERIFY(w.isOpen());
        // The dataset is open but has no rows, so the buttons stay disabled and the status reads
        // 0/0.
        QVERIFY(!buttonsEnabled(w));
        QCOMPARE(w.statusText(), QStringLiteral("浏览记录/记录总数：0/0"));

        // One transaction for the 600 inserts.
        QVERIFY(MYDATA->BeginTrans());
        for (int i = 1; i <= 600; ++i) // more than the grid fetches at once
            addLogin(i, QStringLiteral("u%1").arg(i), QDateTime(Today, QTime(8, 0)));
        QVERIFY(MYDATA->CommitTrans());
        w.runQuery();
        QVERIFY(buttonsEnabled(w));
        if (!m_db->isPostgres()) // the server hands over every row at once
            QVERIFY(w.model()->rowCount() < 600);
        QCOMPARE(w.statusText(), QStringLiteral("浏览记录/记录总数：1/600"));
        // Row index 599 is zero-based, so the status shows 600/600. Reaching it needs every row
        // fetched.
        w.setCurrentRow(599);
        QCOMPARE(w.statusText(), QStringLiteral("浏览记录/记录总数：600/600"));

        Probe broken(true);
        broken.show();
        broken.runQuery();
        // The failed statement shows a box starting with the query-failed text. The form stays
        // closed with its buttons off.
        QVERIFY(MsgBox::lastText().startsWith(QStringLiteral("查询数据失败！")));
        QVERIFY(!broken.isOpen());
        QVERIFY(!buttonsEnabled(broken));
        QCOMPARE(broken.statusText(), QStringLiteral("未打开数据集"));

        WindowMessage m(Msg::QueryCloseChild);
        // The result is reset to 0 before sending, so the comparison below only passes if the form
        // sets it to 1.
        m.result = 0;
        QCoreApplication::sendEvent(&w, &m);
        QCOMPARE(m.result, 1);
    }

    // Same-day ranges take the whole day, fractions of a second included; QUERYLOGINLOGDAYS
    // sets the first day.
    void loginLogDays_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<int>>("jobs");
        // Values 0 and 1 both mean today only: rows 3, 4 and 5. Value 7 starts at Today-6 00:00,
        // which takes row 2 but not row 1 at Today-7 23:59:59. Row 6 on the next day is always
        // outside.
        QTest::newRow("0: today") << 0 << QList<int>{3, 4, 5};
        QTest::newRow("1: today") << 1 << QList<int>{3, 4, 5};
        QTest::newRow("7: a week") << 7 << QList<int>{2, 3, 4, 5};
    }
    void loginLogDays()
    {
        QFETCH(int, days);
        QFETCH(QList<int>, jobs);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET QUERYLOGINLOGDAYS=?"), {days}));
        addLogin(1, "a", QDateTime(Today.addDays(-7), QTime(23, 59, 59)));
        addLogin(2, "a", QDateTime(Today.addDays(-6), QTime(0, 0)));
        addLogin(3, "a", QDateTime(Today, QTime(0, 0)));
        addLogin(4, "a", QDateTime(Today, QTime(23, 59, 59)));
        // Row 5 lies half a second before midnight. PostgreSQL gets it as a QDateTime and the
        // other backend as an ISO text with .500.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO USERLOGIN (JOBID,USERNAME,INTIME) VALUES (5,'a',?)"),
            {MYDATA->IsPostgres()
                 ? QVariant(QDateTime(Today, QTime(23, 59, 59, 500)))
                 : QVariant(QStringLiteral("%1 23:59:59.500").arg(Today.toString(Qt::ISODate)))}));
        addLogin(6, "a", QDateTime(Today.addDays(1), QTime(0, 0)));
        Tf_loginlog w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show(); // runs the query with the defaults
        QVERIFY(w.dateRange()->isChecked());
        QList<int> got;
        for (const QString& s : column(w, 0))
            got << s.toInt();
        // Sorted so the check does not depend on the order the form shows the rows in.
        std::sort(got.begin(), got.end());
        QCOMPARE(got, jobs);
    }

    // Quotes, "%", markup and "&" are matched literally; the user name ignores case.
    void hostileFilters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        // ADMIN finds admin. The injection text matches nothing, so it gives 0 rows. "%" finds
        // only the user literally named "%".
        QTest::newRow("case") << "ADMIN" << 1;
        QTest::newRow("quote") << "o'brien" << 1;
        QTest::newRow("injection") << "x' OR '1'='1" << 0;
        QTest::newRow("percent") << "%" << 1;
        QTest::newRow("markup") << "<b>&amp;" << 1;
        QTest::newRow("formula") << "=1+1" << 1;
    }
    void hostileFilters()
    {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        const QDateTime t(Today, QTime(9, 0));
        int id = 0;
        // Six users with ids 1 to 6, one for each typed value plus "other", all logged in at 09:00
        // today.
        for (const char* u : {"admin", "o'brien", "%", "<b>&amp;", "=1+1", "other"})
            addLogin(++id, QString::fromUtf8(u), t);
        Tf_loginlog w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        // With the user field empty, all six rows are shown.
        QCOMPARE(w.recordCount(), 6);
        w.userEdit()->setText(typed);
        w.runQuery();
        QCOMPARE(w.recordCount(), rows);
        // When a row matches, its user name must equal the typed text apart from case.
        if (rows == 1)
            QCOMPARE(column(w, 1).first().toLower(), typed.toLower());
    }
};

QTEST_MAIN(TestQueryWindow)
#include "test_query_window.moc"
