// "发卡查询" and "卡挂失": filters, the calculated columns by card type, sorting, "记录",
// the report and the workbook, and the loss window's questions and refusals.
#include "CardQueryFixture.h"
#include "cards/CardVocabulary.h"
#include "cards/query/Tf_cardinfo.h"
#include "cards/query/Tf_cardlost.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/FileDialog.h"
#include "common/MsgBox.h"
#include "data/Parameters.h"
#include "forms/Export.h"
#include "forms/ReportPreview.h"
#include "forms/TF_SELECOLUMN.h"
#include "forms/TF_excel.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace CardQueryFixture;

namespace {
// Matches the STARTTIME that addCard writes, so expected start texts can be built from it.
const QDateTime Start(QDate(2026, 4, 1), QTime(12, 0));

// On a 60 second timeout or a nonzero exit it returns "FAILED: " plus standard error, so a
// following contains check fails and shows the reason.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("FAILED: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Loads every row the model can still fetch, then reads column 0 of each as the card number, in
// grid order.
QList<int> cardNumbers(TQueryForm& w)
{
    QAbstractItemModel* m = w.grid()->model();
    while (m->canFetchMore({}))
        m->fetchMore({});
    QList<int> out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toInt();
    return out;
}

// The text of a grid column (by field) in the row of a card.
QString cell(TQueryForm& w, int cardNo, const QString& field)
{
    const QList<int> cards = cardNumbers(w);
    int column = -1;
    for (int i = 0; i < w.columns().size(); ++i)
        if (w.columns().at(i).field == field)
            column = i;
    const int row = cards.indexOf(cardNo);
    return row < 0 || column < 0 ? QStringLiteral("<none>")
                                 : w.grid()->model()->index(row, column).data().toString();
}

// Unlike cell(), returns the first matching column, or -1 when none matches.
int columnOf(TQueryForm& w, const QString& field)
{
    for (int i = 0; i < w.columns().size(); ++i)
        if (w.columns().at(i).field == field)
            return i;
    return -1;
}
} // namespace

class TestCardQuery : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    MainRecorder main;
    // Path handed to the export opener by the workbook test.
    QString opened;

    // A type or status of 0 unticks that filter, otherwise the combo must hold the code; windows
    // without a status check skip that filter. Clicking query runs it at once.
    void set(TCardListForm& w, int type, int status, const QString& room)
    {
        w.cardTypeCheck()->setChecked(type != 0);
        if (type != 0)
            QVERIFY(TCardListForm::selectCode(w.cardTypeCombo(), type));
        if (w.statusCheck()) {
            w.statusCheck()->setChecked(status != 0);
            if (status != 0)
                QVERIFY(TCardListForm::selectCode(w.statusCombo(), status));
        }
        w.roomEdit()->setText(room);
        w.queryButton()->click();
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        FileDialog::setTestMode(true);
        // Opening the exported file is replaced by recording its path; returning true reports
        // success.
        ExportSupport::setOpener([this](const QString& f) {
            opened = f;
            return true;
        });
        Clock::setNow(QDateTime(QDate(2026, 5, 3), QTime(10, 0)));
        // The user name shows in the report header, the full name in markings.
        CurrentUserName = QStringLiteral("boss");
        CurrentFullName = QStringLiteral("值班经理");
        HotelName = QStringLiteral("海景大酒店");
        SetMainWindowObject(&main);
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        for (int& r : CardRights)
            r = CardRight::Issue | CardRight::Modify | CardRight::Erase | CardRight::Read;
        main.messages.clear();
        MsgBox::clearShown();
        // The column chooser dialog is accepted at once instead of being shown.
        TF_SELECOLUMN::setTestRunner([](QDialog*) { return int(QDialog::Accepted); });
        QVERIFY(addRoom(1, QStringLiteral("0101")));
        QVERIFY(addRoom(2, QStringLiteral("0102")));
        // Door codes D1 and D2 and department zone 7 feed the doors and rooms columns.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CommonDoor (DOORID,CODE,NAME) VALUES "
                                               "(1,'D1','东门'),(2,'D2','西门')")));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO Department (ZONEID,CODE,NAME) VALUES (7,'07','客房部')")));
        // Card 11 has status 99, which no filter row lists, even with the status filter unticked;
        // card 20 is being written.
        const QList<CardRow> cards{
            {1, CardType::System},
            {3, CardType::Parameter, 0, 0, 1, 0, QStringLiteral("0101")},
            {4, CardType::Parameter},
            {5, CardType::Floor, 3},
            {7, CardType::Maintenance},
            {8, CardType::Staff, 2},
            {9, CardType::Guest, 1},
            {10, CardType::Guest, 1, 0, CardStatus::Erased},
            {11, CardType::Guest, 1, 0, 99},
            {12, CardType::Backup, 1},
            {18, CardType::Department, 1, 0, 1, 7},
            {19, CardType::Staff, 1, 0, CardStatus::Lost},
            {20, CardType::Guest, 1, 0, CardStatus::Pending},
        };
        for (const CardRow& c : cards)
            QVERIFY(addCard(c));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET CLOCKFLAG=1 WHERE CARDNO=3")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET UNLOCKFLAG=1 WHERE CARDNO=8")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET BREAKFAST=2 WHERE CARDNO=10")));
        // Links are inserted out of order (floors 5, 3, 4; locks 2, 1; doors 2, 1; lifts 2, 1) and
        // the grid shows them ascending, such as "3 4 5" and "0101 0102".
        QVERIFY(link("CardFloor", "FLOORID", 5, {5, 3, 4}));
        QVERIFY(link("CardDoor", "DOORID", 5, {1}));
        QVERIFY(link("CardLift", "FLOOR", 5, {3}));
        QVERIFY(link("CardLock", "LOCKID", 8, {2, 1}));
        QVERIFY(link("CardLock", "LOCKID", 9, {1}));
        QVERIFY(link("CardDoor", "DOORID", 9, {2, 1}));
        QVERIFY(link("CardLock", "LOCKID", 10, {2}));
        QVERIFY(link("CardLock", "LOCKID", 12, {1}));
        QVERIFY(link("CardLift", "FLOOR", 18, {2, 1}));
        QVERIFY(link("CardLift", "FLOOR", 7, {9})); // a maintenance card shows its lift floors
    }
    void cleanup()
    {
        ReportPreview::setTestOutput({});
        TF_SELECOLUMN::setTestRunner({});
        db.reset();
    }

    void showing()
    {
        Tf_cardinfo w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QVERIFY(!w.isOpen()); // the grid waits for "查询"
        QVERIFY(!w.cardTypeCheck()->isChecked() && !w.cardTypeCombo()->isEnabled());
        QCOMPARE(w.cardTypeCombo()->currentText(), QStringLiteral("客人卡"));
        QCOMPARE(w.cardTypeCombo()->count(), 14); // 1..9, 11..15
        QVERIFY(w.statusCheck()->isChecked() && w.statusCombo()->isEnabled());
        QCOMPARE(w.statusCombo()->currentText(), QStringLiteral("正常使用"));
        // Nine status entries, with valid use preselected.
        QCOMPARE(w.statusCombo()->count(), 9);
        QCOMPARE(w.conditionsLinkText(), QStringLiteral("隐藏查询条件<<"));
        // In the work area of a 1024x768 screen the filters wrap: the room shows six characters
        // and more, and the link that hides them is within the window.
        w.resize(866, 560);
        // Processes the resize so the layout settles before sizes are checked.
        QCoreApplication::processEvents();
        QVERIFY(w.width() <= 866);
        QVERIFY(w.roomEdit()->width() >=
                w.roomEdit()->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        QVERIFY(w.roomEdit()->isVisible());
        // Each widget's rectangle, mapped into window coordinates, must lie inside the window; the
        // object name is reported on failure.
        for (QWidget* c :
             std::initializer_list<QWidget*>{w.roomEdit(), w.findChild<QLabel*>(QStringLiteral("lb_query")),
                                             w.eraseRange(), w.exitButton()})
            QVERIFY2(w.rect().contains(QRect(c->mapTo(&w, QPoint(0, 0)), c->size())),
                     qPrintable(c->objectName()));
        w.toggleConditions();
        QVERIFY(w.conditionsPanel()->isHidden());
        QCOMPARE(w.conditionsLinkText(), QStringLiteral("更多查询条件>>"));
        // Both stay disabled as long as no query has run.
        QVERIFY(!w.recordButton()->isEnabled() && !w.reportButton()->isEnabled());
    }

    void filters_data()
    {
        QTest::addColumn<int>("type");   // 0: unticked
        QTest::addColumn<int>("status"); // 0: unticked
        QTest::addColumn<QString>("room");
        QTest::addColumn<QList<int>>("cards");
        // Status 1 drops cards 10, 11, 19 and 20.
        QTest::newRow("valid cards") << 0 << 1 << "" << QList<int>{1, 3, 4, 5, 7, 8, 9, 12, 18};
        // Card 11 stays out here too.
        QTest::newRow("所有注销: every status but 1") << 0 << 2 << "" << QList<int>{10, 19, 20};
        QTest::newRow("status unticked: all but the automatic erase")
            << 0 << 0 << "" << QList<int>{1, 3, 4, 5, 7, 8, 9, 10, 12, 18, 19, 20};
        QTest::newRow("lost") << 0 << 4 << "" << QList<int>{19};
        QTest::newRow("valid guest cards") << 9 << 1 << "" << QList<int>{9};
        // Card 3 matches through its own LOCKNO 0101, cards 8, 9 and 12 through lock 1.
        QTest::newRow("room: its lock or the card's own lock number")
            << 0 << 0 << "0101" << QList<int>{3, 8, 9, 12};
        // Spaces around the room are removed; 8 and 10 are linked to lock 2.
        QTest::newRow("room: trimmed") << 0 << 0 << " 0102 " << QList<int>{8, 10};
        // The quoted input must match no card.
        QTest::newRow("room: quotes matched literally") << 0 << 0 << "0101' OR ''='" << QList<int>{};
    }
    void filters()
    {
        QFETCH(int, type);
        QFETCH(int, status);
        QFETCH(QString, room);
        QFETCH(QList<int>, cards);
        Tf_cardinfo w;
        w.show();
        set(w, type, status, room);
        QVERIFY(w.isOpen());
        QCOMPARE(cardNumbers(w), cards);
        // Report and workbook buttons follow whether the query found any card.
        QCOMPARE(w.reportButton()->isEnabled(), !cards.isEmpty());
        QCOMPARE(w.excelButton()->isEnabled(), !cards.isEmpty());
    }

    void columnsByCardType_data()
    {
        QTest::addColumn<int>("cardNo");
        // ROOMS_STR, UNLOCKFLAG_STR, BREAKFAST_STR, STARTTIME_STR, DOORS_STR, LIFT_STR, STATUS_STR
        QTest::addColumn<QStringList>("texts");
        const QString start = DateTimeDisplayText(Start);
        QTest::newRow("system card") << 1 << QStringList{"", "", "", "", "", "", "正常使用"};
        // Card 3 has CLOCKFLAG 1 and LOCKNO 0101, so it shows both the lock number and start; card
        // 4 without the flag shows neither.
        QTest::newRow("parameter card with clock: lock number, start")
            << 3 << QStringList{"0101", "", "", start, "", "", "正常使用"};
        QTest::newRow("parameter card without clock") << 4 << QStringList{"", "", "", "", "", "", "正常使用"};
        QTest::newRow("floor card: floor ids")
            << 5 << QStringList{"3 4 5", "否", "", start, "D1", "3", "正常使用"};
        // Card 7 has lift floor 9 linked, yet its rooms column stays empty.
        QTest::newRow("maintenance card: no rooms")
            << 7 << QStringList{"", "否", "", start, "", "9", "正常使用"};
        QTest::newRow("staff card") << 8 << QStringList{"0101 0102", "是", "", start, "", "", "正常使用"};
        // BREAKFAST 0 shows the no-breakfast text; card 10 with BREAKFAST 2 shows the count.
        QTest::newRow("guest card, no breakfast")
            << 9 << QStringList{"0101", "否", "无", start, "D1 D2", "", "正常使用"};
        QTest::newRow("guest card with breakfast")
            << 10 << QStringList{"0102", "否", "2", start, "", "", "正常注销"};
        QTest::newRow("backup card") << 12 << QStringList{"0101", "否", "", start, "", "", "正常使用"};
        QTest::newRow("department card: its name")
            << 18 << QStringList{"客房部", "否", "", start, "", "1 2", "正常使用"};
        QTest::newRow("card being written") << 20 << QStringList{"", "否", "无", start, "", "", "正在写卡"};
    }
    void columnsByCardType()
    {
        QFETCH(int, cardNo);
        QFETCH(QStringList, texts);
        Tf_cardinfo w;
        w.show();
        set(w, 0, 0, QString());
        QStringList got;
        for (const char* f : {"ROOMS_STR", "UNLOCKFLAG_STR", "BREAKFAST_STR", "STARTTIME_STR", "DOORS_STR",
                              "LIFT_STR", "STATUS_STR"})
            got << cell(w, cardNo, QLatin1String(f));
        QCOMPARE(got, texts);
        // The type name column must equal CardTypeName of the raw CARDTYPE in the same model row.
        QCOMPARE(cell(w, cardNo, QStringLiteral("CARDTYPE_STR")),
                 CardTypeName(
                     w.model()->value(cardNumbers(w).indexOf(cardNo), QStringLiteral("CARDTYPE")).toInt()));
    }

    // A department renamed after the window opened shows its new name at the next run.
    void lookupsReadEveryRun()
    {
        Tf_cardinfo w;
        w.show();
        set(w, 0, 1, QString());
        QCOMPARE(cell(w, 18, QStringLiteral("ROOMS_STR")), QStringLiteral("客房部"));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE Department SET NAME='前厅部' WHERE ZONEID=7")));
        // The second run must read the department name again; a lookup kept from the first run
        // would show the old name.
        w.queryButton()->click();
        QCOMPARE(cell(w, 18, QStringLiteral("ROOMS_STR")), QStringLiteral("前厅部"));
    }

    void sortClicks()
    {
        Tf_cardinfo w;
        w.show();
        set(w, 0, 1, QString());
        const int type = columnOf(w, QStringLiteral("CARDTYPE_STR"));
        // Three clicks on one title cycle ascending, descending, then back to card-number order
        // with sort mode 0.
        w.clickTitle(type);
        QCOMPARE(w.sortField(), QStringLiteral("CARDTYPE"));
        QVERIFY(w.lastSql().endsWith(QStringLiteral("ORDER BY CARDTYPE")));
        // Ascending CARDTYPE puts system card 1 first; descending puts department card 18 first.
        QCOMPARE(cardNumbers(w).first(), 1);
        w.clickTitle(type);
        QVERIFY(w.lastSql().endsWith(QStringLiteral("ORDER BY CARDTYPE DESC")));
        QCOMPARE(cardNumbers(w).first(), 18);
        w.clickTitle(type);
        QCOMPARE(w.sortMode(), 0);
        QVERIFY(w.lastSql().endsWith(QStringLiteral("ORDER BY CARDNO")));
        // The rooms, doors and lift columns are calculated, and clicking them leaves sort mode 0.
        for (const char* f : {"ROOMS_STR", "DOORS_STR", "LIFT_STR"}) {
            w.clickTitle(columnOf(w, QLatin1String(f)));
            QCOMPARE(w.sortMode(), 0);
        }
        // A flag text column sorts by its raw PARKFLAG column.
        w.clickTitle(columnOf(w, QStringLiteral("PARKFLAG_STR")));
        QVERIFY(w.lastSql().endsWith(QStringLiteral("ORDER BY PARKFLAG")));
    }

    void recordButton()
    {
        Tf_cardinfo w;
        w.show();
        set(w, 0, 1, QString());
        const QList<int> cards = cardNumbers(w);
        w.setCurrentRow(cards.indexOf(9));
        QVERIFY(!w.recordButton()->isEnabled()); // a guest card carries no log
        w.setCurrentRow(cards.indexOf(7));
        QVERIFY(!w.recordButton()->isEnabled()); // nor a maintenance card
        w.setCurrentRow(cards.indexOf(8));
        QVERIFY(w.recordButton()->isEnabled());
        // With no CardRecordMain rows the button only shows the no-record message.
        w.recordButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("没有开门记录！"));
        // Two reads, READNO 2 and 3: the posted message carries the highest, 3, as wParam and card
        // 8 as lParam.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardRecordMain (CARDNO,READNO,READTIME) VALUES "
                                               "(8,2,?),(8,3,?)"),
                                {Start, Start.addDays(1)}));
        w.recordButton()->click();
        QCoreApplication::sendPostedEvents(&main);
        QCOMPARE(main.messages.size(), 1);
        QCOMPARE(main.messages.first(), std::make_tuple(int(Msg::OpenRecordForm), qint64(3), qint64(8)));
    }

    void reportAndWorkbook()
    {
        Tf_cardinfo w;
        w.show();
        set(w, 0, 1, QString());
        // The report goes to a PDF in the test database home and is read back with pdftotext; both
        // sides are NFKC-normalized so compatibility forms in the extracted text still match.
        const QString pdf = db->home() + QStringLiteral("/cards.pdf");
        ReportPreview::setTestOutput(pdf);
        w.reportButton()->click();
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                .normalized(QString::NormalizationForm_KC);
        // The count 9 is the number of valid cards the query listed.
        for (const char* s :
             {"发卡报表", "海景大酒店", "制表人：boss", "发卡统计：9", "0101 0102", "客房部", "Page 1"})
            QVERIFY2(text.contains(QString::fromUtf8(s).normalized(QString::NormalizationForm_KC)),
                     qPrintable(QString::fromUtf8(s) + "\n" + text.left(600)));
        QCOMPARE(w.reportDef().orientation, QPageLayout::Landscape);

        MsgBox::setNextAnswer(QMessageBox::Yes); // open it once saved
        w.excelButton()->click();
        // The workbook is saved in an Excel folder under a name that starts with the window title
        // and a space.
        QVERIFY2(opened.contains(QStringLiteral("/Excel/发卡查询 ")), qPrintable(opened));
        // The helper script prints the title and typed cells: A3 is card 1 as a number, B3 its
        // type name, D4 the lock number of card 3 in the next row.
        const QString cells =
            run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READERS_DIR "/check_xlsx.py"), opened});
        for (const char* s :
             {"title: 发卡查询", "cell A3: n int 1", "cell D4: s str 0101", "cell B3: s str 系统卡"})
            QVERIFY2(cells.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n" + cells));
    }

    // ---- "卡挂失" ----

    void lossWindow()
    {
        Tf_cardlost w;
        w.show();
        // Report, workbook and web buttons are hidden, and both marking buttons stay off until a
        // query yields rows.
        QVERIFY(w.reportButton()->isHidden() && w.excelButton()->isHidden() && w.webButton()->isHidden());
        QVERIFY(!w.lostButton()->isEnabled() && !w.damagedButton()->isEnabled());
        set(w, 0, 0, QString());
        // With status unticked this window still lists only valid cards, unlike the query window.
        QCOMPARE(cardNumbers(w), (QList<int>{1, 3, 4, 5, 7, 8, 9, 12, 18}));
        QVERIFY(w.lostButton()->isEnabled() && w.damagedButton()->isEnabled());
        set(w, CardType::Erase, 0, QString());
        QVERIFY(!w.lostButton()->isEnabled() && !w.damagedButton()->isEnabled());

        // Without the erase right: refused before any question.
        set(w, CardType::Guest, 0, QString());
        // With read only, both clicks are refused with the same text before any question.
        CardRights[CardType::Guest] = CardRight::Read;
        MsgBox::clearShown();
        w.lostButton()->click();
        w.damagedButton()->click();
        QCOMPARE(MsgBox::shownTexts(), (QStringList{"您没有权限注销客人卡！", "您没有权限注销客人卡！"}));
        QCOMPARE(statusOf(9), 1);

        // Answered No: nothing changes; Yes: marked and gone from the list.
        CardRights[CardType::Guest] = CardRight::Erase;
        MsgBox::clearShown();
        // No to the damaged question keeps status 1; Yes to the lost question stores 4 and the
        // list re-runs without card 9.
        MsgBox::setNextAnswer(QMessageBox::No);
        w.damagedButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"是否标记此客人卡为损毁？"});
        QCOMPARE(statusOf(9), 1);
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w.lostButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("是否标记此客人卡为遗失？"));
        QCOMPARE(statusOf(9), 4);
        QVERIFY(cardNumbers(w).isEmpty());
        QVERIFY(!w.lostButton()->isEnabled());
    }

    // Another station marked the card meanwhile: its status is told, nothing changes.
    void lossOfACardChangedElsewhere()
    {
        Tf_cardlost w;
        w.show();
        set(w, CardType::Staff, 0, QString());
        QCOMPARE(cardNumbers(w), QList<int>{8});
        // Status 3 is set outside the window; the marking reports that status, keeps it, and
        // queries again, leaving the list empty.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET STATUS=3 WHERE CARDNO=8")));
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w.damagedButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("此卡状态是正常注销！"));
        QCOMPARE(statusOf(8), 3);
        QVERIFY(cardNumbers(w).isEmpty()); // queried again
    }
};

QTEST_MAIN(TestCardQuery)
#include "test_cardquery.moc"
