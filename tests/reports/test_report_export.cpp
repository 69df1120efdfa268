/*
 * Tests the output paths of the login-log form: the printed report to a PDF, the xlsx workbook,
 * the HTML page, the column-option dialogs, cancelling an export, failure messages, file names and
 * file permissions. The files are read back by outside programs: pdftotext and Python reader
 * scripts, whose printed lines the tests search. initTestCase replaces the desktop opener with a
 * lambda that stores the path in m_opened and returns m_openWorks. init pins the clock, hotel name
 * and user, resets message boxes and the printer check, and makes every option dialog accept at
 * once. cleanup clears the PDF output and the dialog runner before dropping the database.
 */
#include "TestDb.h"
#include "common/Clock.h"
#include "common/FileDialog.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "forms/Export.h"
#include "forms/ReportPreview.h"
#include "forms/TF_SELECOLUMN.h"
#include "forms/TF_excel.h"
#include "reports/Tf_loginlog.h"
#include "users/Session.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

namespace {
// Fixed clock. Its date and time make up the "20260310-183005" part of the expected workbook name.
const QDateTime Now(QDate(2026, 3, 10), QTime(18, 30, 5));

// The output of a reader program (pdftotext, the Python readers).
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds. A timeout or nonzero exit returns "FAILED: " plus stderr, so the
    // later contains-checks fail and print it.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("FAILED: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString python(const char* script, const QString& file)
{
    // Runs the named reader script from READERS_DIR with the file as its only argument.
    return run(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(READERS_DIR "/") + QLatin1String(script), file});
}

// All rows go into one transaction. Ids start at firstId, INTIME is Now minus i seconds so user0
// is the newest, and OUTTIME is NULL.
void addLogins(int count, int firstId = 1)
{
    QVERIFY(MYDATA->BeginTrans());
    for (int i = 0; i < count; ++i)
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO USERLOGIN (JOBID,USERNAME,FULLNAME,HOSTNAME,WINUSER,INTIME,"
                           "OUTTIME,LOGINFLAG) VALUES (?,?,?,?,?,?,NULL,0)"),
            {firstId + i, QStringLiteral("user%1").arg(i), QStringLiteral("全名%1").arg(i),
             QStringLiteral("FRONT"), QStringLiteral("desk"), Now.addSecs(-i)}));
    QVERIFY(MYDATA->CommitTrans());
}

// A login row full of values exports must keep as they are.
void addHostileLogin()
{
    // The workbook test expects this row's cells back as typed. 0101 stays text, =1+1 stays text
    // rather than a formula, the markup stays literal, and the 00:00 logout is still a datetime.
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO USERLOGIN (JOBID,USERNAME,FULLNAME,HOSTNAME,WINUSER,INTIME,"
                       "OUTTIME,LOGINFLAG) VALUES (?,?,?,?,?,?,?,0)"),
        {7, QStringLiteral("0101"), QStringLiteral("张三丰张三丰"), QStringLiteral("=1+1"),
         QStringLiteral("<b>&\"x'</b>"), QDateTime(Now.date(), QTime(8, 5, 6)),
         QDateTime(Now.date(), QTime(0, 0))}));
}

std::unique_ptr<Tf_loginlog> openLog()
{
    auto w = std::make_unique<Tf_loginlog>();
    // Delete-on-close is off because the unique_ptr owns the form. show() runs the query with its
    // defaults.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

QStringList lines(const QString& text)
{
    // Empty lines are dropped, so a trailing newline adds no entry.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class TestReportExport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    // The last path handed to the opener. Empty means nothing was opened.
    QString m_opened;
    bool m_openWorks = true; // whether the desktop has a program for the file

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        FileDialog::setTestMode(true);
        ExportSupport::setOpener([this](const QString& f) {
            m_opened = f;
            return m_openWorks;
        });
    }
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        Clock::setNow(Now);
        HotelName = QStringLiteral("海景大酒店");
        CurrentUserName = QStringLiteral("boss");
        CurrentFullName = QStringLiteral("王经理");
        MsgBox::clearShown();
        m_opened.clear();
        m_openWorks = true;
        // Clears any printer check a test set; reportPrintsEveryRow installs one that reports no
        // printer.
        ReportPreview::setPrinterCheck({});
        // Every column-option dialog is accepted as if the operator pressed OK, without waiting
        // for input.
        TF_SELECOLUMN::setTestRunner([](QDialog*) { return int(QDialog::Accepted); });
    }
    void cleanup()
    {
        ReportPreview::setTestOutput({});
        TF_SELECOLUMN::setTestRunner({});
        m_db.reset();
    }

    // Every row of the query is printed, headers on each page, while the grid holds only
    // its first piece and keeps its row.
    void reportPrintsEveryRow()
    {
        // 600 rows, more than the grid fetches at first. JOBID 1 then gets a full name containing
        // 人 for the text-layer check.
        addLogins(600);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE USERLOGIN SET FULLNAME=? WHERE JOBID=1"),
                                {QStringLiteral("客人卡使用人")}));
        auto w = openLog();
        QCOMPARE(w->recordCount(), 600);
        w->setCurrentRow(5);
        // The KEEP_PDF environment variable can redirect the PDF so it survives the run.
        const QString pdf = qEnvironmentVariable("KEEP_PDF", m_db->home() + QStringLiteral("/login.pdf"));
        ReportPreview::setTestOutput(pdf);
        w->reportButton()->click();
        // Printing must leave the grid on the row the operator chose.
        QCOMPARE(w->currentRow(), 5);
        if (!m_db->isPostgres())
            QVERIFY(w->model()->rowCount() < 600);

        // The text layer reads back the real characters (人, not the radical ⼈ that shares
        // its glyph in some CJK fonts).
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // pdftotext ends each page with a form feed, so counting them gives the page count.
        const int pages = text.count(QLatin1Char('\f'));
        QVERIFY2(pages > 5, qPrintable(text.left(400)));
        for (const char* s : {"操作员登录日志", "海景大酒店", "制表人：王经理", "打印日期：", "记录统计：600",
                              "user599", "客人卡使用人"})
            QVERIFY2(text.contains(QString::fromUtf8(s)),
                     qPrintable(QString::fromUtf8(s) + "\n" + text.left(300)));
        QVERIFY(!text.contains(QChar(0x2F08)));
        // The column header appears once on each page.
        QCOMPARE(text.count(QStringLiteral("流水号")), pages);
        for (int p = 1; p <= pages; ++p)
            QVERIFY(text.contains(QStringLiteral("Page %1\n").arg(p)) ||
                    text.contains(QStringLiteral("Page %1 ").arg(p)));

        // Neither printer nor PDF output: told, nothing printed.
        QFile::remove(pdf);
        // With the printer check false, clicking Report only shows the no-printer message and
        // writes no PDF.
        ReportPreview::setPrinterCheck([] { return false; });
        w->reportButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("您没有安装打印机，不能打印报表。"));
        QVERIFY(!QFile::exists(pdf));
    }

    void workbookLayout()
    {
        addHostileLogin();
        auto w = openLog();
        QCOMPARE(w->recordCount(), 1);
        // Answers Yes to the question whether to open the file, so the opener records its path.
        MsgBox::setNextAnswer(QMessageBox::Yes); // open it
        w->excelButton()->click();
        QVERIFY2(m_opened.endsWith(QStringLiteral("/Excel/登录日志 20260310-183005.xlsx")),
                 qPrintable(m_opened));
        // The reader prints one line per property. Each expected line only has to appear somewhere
        // in its output.
        const QStringList got = lines(python("check_xlsx.py", m_opened));
        const QStringList want{
            "merged: A1:G1",
            "title: 登录日志",
            "title_size: 16.0",
            "print_titles: $2:$2",
            "footer_left: 制表人：王经理",
            "footer_center: &D",
            "footer_right: &P/&N",
            "cell A2: s str 流水号",
            "cell G2: s str 退出时间",
            "cell A3: n int 7",
            "cell B3: s str 0101",
            "cell C3: s str 张三丰张三丰",
            "cell D3: s str =1+1",
            "cell E3: s str <b>&\"x'</b>",
            "cell F3: d datetime 2026-03-10 08:05:06",
            "cell G3: d datetime 2026-03-10 00:00:00",
            "width C: 13", // six wide characters
            "width E: 13",
            "width F: 20",
        };
        for (const QString& line : want)
            QVERIFY2(got.contains(line), qPrintable(line + QStringLiteral("\n---\n") + got.join('\n')));

        // A second export of the same second never overwrites the first.
        const QString first = m_opened;
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->excelButton()->click();
        // Two exports in the same clock second get different names, and both files remain.
        QVERIFY(m_opened != first && QFile::exists(first) && QFile::exists(m_opened));
    }

    // After "&Excel" and "&Web" the operator is told where the file is; opening it is a
    // second step, and a desktop that cannot open it is said too. New files get the rights the
    // owner's umask gives, both kinds alike.
    void exportSaysWhereFirst_data()
    {
        QTest::addColumn<bool>("web");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("openWorks");
        QTest::addColumn<int>("boxes");
        // boxes is 1 for the saved-to-file message alone. It is 2 when the opener returns false
        // and a second box, also naming the file, follows.
        QTest::newRow("workbook, opened") << false << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("workbook, kept") << false << int(QMessageBox::No) << true << 1;
        QTest::newRow("workbook, nothing opens it") << false << int(QMessageBox::Yes) << false << 2;
        QTest::newRow("page, opened") << true << int(QMessageBox::Yes) << true << 1;
        QTest::newRow("page, nothing opens it") << true << int(QMessageBox::Yes) << false << 2;
    }
    void exportSaysWhereFirst()
    {
        QFETCH(bool, web);
        QFETCH(int, answer);
        QFETCH(bool, openWorks);
        QFETCH(int, boxes);
        addHostileLogin();
        auto w = openLog();
        m_openWorks = openWorks;
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::StandardButton(answer));
        (web ? w->webButton() : w->excelButton())->click();
        const QStringList shown = MsgBox::shownTexts();
        QCOMPARE(shown.size(), boxes);
        const QString file =
            web ? HomeFolder::file(QStringLiteral("Web/WebReport.htm"))
                : QDir(ExportSupport::workbookFolder()).entryInfoList(QDir::Files).value(0).filePath();
        QVERIFY(QFile::exists(file));
        QVERIFY2(shown.first().startsWith(QStringLiteral("数据已保存到文件：")) &&
                     shown.first().contains(QDir::toNativeSeparators(file)),
                 qPrintable(shown.join('|')));
        // The opener is called only when the operator answered Yes.
        QCOMPARE(m_opened, answer == QMessageBox::Yes ? file : QString());
        if (boxes > 1)
            QVERIFY(shown.last().contains(QDir::toNativeSeparators(file)));
        // umask can only be read by setting it, so it is set to 0 and then restored. With a mask
        // of 022 the file must be 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), int(0666 & ~mask));
    }

    // "报表选项" shows every column name whole, however many there are; the preview takes the
    // whole screen without a window manager's help.
    void optionsAndPreviewFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("few") << 3;
        // The row name says "three columns", but it has 24 short names; the 12-column row uses
        // long names.
        QTest::newRow("three columns") << 24;
        QTest::newRow("long names") << 12;
    }
    void optionsAndPreviewFit()
    {
        QFETCH(int, count);
        QList<QPair<QString, QString>> columns;
        for (int i = 0; i < count; ++i)
            columns.append({QStringLiteral("F%1").arg(i),
                            count == 12 ? QStringLiteral("很长的列名称第%1列的说明文字").arg(i)
                                        : QStringLiteral("列%1").arg(i)});
        TF_SELECOLUMN d(columns, QStringLiteral("T"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QRect viewport = d.columnList()->viewport()->rect();
        for (int i = 0; i < count; ++i) {
            // Each item must lie inside the viewport and be at least as wide as its text, so no
            // name is clipped or scrolled out of view.
            const QRect r = d.columnList()->visualItemRect(d.columnList()->item(i));
            QVERIFY2(viewport.contains(r), qPrintable(QStringLiteral("item %1 at %2,%3 %4x%5 outside %6x%7")
                                                          .arg(i)
                                                          .arg(r.x())
                                                          .arg(r.y())
                                                          .arg(r.width())
                                                          .arg(r.height())
                                                          .arg(viewport.width())
                                                          .arg(viewport.height())));
            QVERIFY(r.width() >= d.columnList()->fontMetrics().horizontalAdvance(columns[i].second));
        }

        QDialog preview;
        // The preview is sized to the primary screen's available area directly, not through the
        // window manager.
        ReportPreview::fillScreen(&preview);
        QCOMPARE(preview.geometry().size(), QGuiApplication::primaryScreen()->availableGeometry().size());
    }

    void columnLetters()
    {
        // Letters count from 1 with no zero digit: 26 is Z, 27 is AA, 52 is AZ, 702 is ZZ and 703
        // is AAA.
        const QList<QPair<int, QString>> cases{{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                                               {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
        for (const auto& c : cases)
            QCOMPARE(ColumnLetters(c.first), c.second);
        // "ab" counts 2 and the two CJK characters count 2 each, giving 6.
        QCOMPARE(DisplayWidth(QStringLiteral("ab张三")), 6);
        // "&" starts footer codes such as &D and &P, so a literal ampersand must be doubled.
        QCOMPARE(Export::FooterText(QStringLiteral("A&B")), QStringLiteral("A&&B"));
    }

    // Cancel in the middle: no file, the grid on its row. A folder that cannot take the file:
    // "发送数据失败！" with the reason, no file.
    void cancelAndFailure()
    {
        // 2000 rows keep the export going long enough to cancel it.
        addLogins(2000);
        auto w = openLog();
        w->setCurrentRow(3);
        MsgBox::setNextAnswer(QMessageBox::Yes);
        // Cancel as soon as the progress window shows, however fast the export runs.
        QTimer poll;
        // Every millisecond, looks for a visible TF_excel whose cancel button is enabled. The
        // timer stops before the click, so cancel is pressed only once.
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, this, [&poll] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TF_excel*>(top);
                    d && d->isVisible() && d->cancelButton()->isEnabled()) {
                    poll.stop();
                    d->cancelButton()->click();
                }
        });
        poll.start();
        // The timer has to fire while this click is still exporting, otherwise there is nothing to
        // cancel.
        w->excelButton()->click();
        poll.stop();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("是否取消当前操作？"));
        QVERIFY(m_opened.isEmpty());
        // The cancelled export leaves no partial file in the workbook folder.
        QCOMPARE(QDir(ExportSupport::workbookFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(w->currentRow(), 3);
        QVERIFY(w->grid()->isEnabled());

        QDir(ExportSupport::workbookFolder()).removeRecursively();
        // With a plain file where the folder should be, the workbook cannot be created. The
        // message is the send-failed text, a blank line and the reason.
        QFile blocker(ExportSupport::workbookFolder()); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w->excelButton()->click();
        QVERIFY2(MsgBox::lastText().startsWith(QStringLiteral("发送数据失败！\n\n")),
                 qPrintable(MsgBox::lastText()));
        QVERIFY(m_opened.isEmpty());
    }

    void webPage()
    {
        addHostileLogin();
        auto w = openLog();
        const QString page = m_db->home() + QStringLiteral("/pub/report.htm");
        // The export dialog as the operator fills it: a file name, then append.
        TF_SELECOLUMN::setTestRunner([&](QDialog* d) {
            auto* web = qobject_cast<TF_WebColumn*>(d);
            web->fileEdit()->setText(page);
            // The title is full of markup and quotes; the reader must see it exactly as typed.
            web->titleEdit()->setText(QStringLiteral("<日志> & \"报表\""));
            return int(QDialog::Accepted);
        });
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->webButton()->click();
        QCOMPARE(m_opened, page);
        QString got = python("check_html.py", page);
        for (const char* s : {"title: <日志> & \"报表\"\n", "tables: 1\n", "td: 0101\n", "td: =1+1\n",
                              "td: <b>&\"x'</b>\n", "th: 操作系统用户\n", "td: 张三丰张三丰\n"})
            QVERIFY2(got.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n---\n" + got));

        TF_SELECOLUMN::setTestRunner([&](QDialog* d) {
            auto* web = qobject_cast<TF_WebColumn*>(d);
            web->fileEdit()->setText(page);
            web->titleEdit()->clear(); // an empty title becomes the hotel's name
            // Appending to the page adds a second table. The empty title is replaced by the hotel
            // name, which the reader reports as h1.
            web->appendButton()->setChecked(true);
            return int(QDialog::Accepted);
        });
        w->webButton()->click();
        got = python("check_html.py", page);
        QVERIFY2(got.contains("tables: 2\n") && got.contains(QStringLiteral("h1: 海景大酒店\n")),
                 qPrintable(got));

        // Appending to a page some other program wrote: refused, the file unchanged.
        const QByteArray foreign = "<!DOCTYPE html><html><body><p>mine</p></body></html>";
        // Replaces the page with HTML this form did not write. Appending is then refused with the
        // send-failed message and the bytes stay the same.
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(foreign);
        f.close();
        w->webButton()->click();
        QVERIFY(MsgBox::lastText().startsWith(QStringLiteral("发送数据失败！")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), foreign);
    }

    void webFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // A valid name needs a folder, a non-empty base name and the .htm extension in any case.
        // .html and a missing extension are rejected.
        QTest::newRow("good") << "/tmp/web/Report.htm" << true;
        QTest::newRow("upper case") << "/tmp/web/REPORT.HTM" << true;
        QTest::newRow("no folder") << "Report.htm" << false;
        QTest::newRow("no name") << "/tmp/web/.htm" << false;
        QTest::newRow("html") << "/tmp/web/Report.html" << false;
        QTest::newRow("no extension") << "/tmp/web/Report" << false;
    }
    void webFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(Export::IsValidWebFileName(name), valid);
        TF_WebColumn d({{"JOBID", "流水号"}, {"USERNAME", "用户名"}}, QStringLiteral("登录日志"));
        QCOMPARE(d.fileEdit()->text(), HomeFolder::file(QStringLiteral("Web/WebReport.htm")));
        d.show();
        d.fileEdit()->setText(name);
        // An invalid name shows the invalid-file-name message and the dialog stays open.
        d.okButton()->click();
        QCOMPARE(d.result() == QDialog::Accepted, valid);
        if (!valid) {
            QCOMPARE(MsgBox::lastText(), QStringLiteral("无效的文件名！"));
            QVERIFY(d.isVisible());
        }
    }

    // "确定" needs a checked column and a title; the browse button takes the save dialog's answer.
    void optionDialogs()
    {
        TF_WebColumn d({{"JOBID", "流水号"}, {"USERNAME", "用户名"}}, QStringLiteral("登录日志"));
        // With the defaults (both columns checked, a title and the default file), OK is enabled.
        QVERIFY(d.okButton()->isEnabled());
        d.columnList()->item(0)->setCheckState(Qt::Unchecked);
        // fields lists only the checked columns, in list order.
        QCOMPARE(d.fields(), QStringList{"USERNAME"});
        d.columnList()->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!d.okButton()->isEnabled());
        d.columnList()->item(1)->setCheckState(Qt::Checked);
        d.titleEdit()->setText(QStringLiteral("  "));
        // A title of spaces only counts as no title.
        QVERIFY(!d.okButton()->isEnabled());
        d.titleEdit()->setText(QStringLiteral("T"));
        d.fileEdit()->clear();
        QVERIFY(!d.okButton()->isEnabled());
        // "..." opens in the home's Web folder, made first on a new home, and says what it chooses.
        QDir(HomeFolder::file(QStringLiteral("Web"))).removeRecursively();
        FileDialog::setNextAnswer(QStringLiteral("/srv/pages/a.htm"));
        // The browse button is found by its object name and takes the answer preset on FileDialog.
        d.findChild<QPushButton*>(QStringLiteral("B_BROWSE"))->click();
        QCOMPARE(d.fileName(), QStringLiteral("/srv/pages/a.htm"));
        QVERIFY(QFileInfo(HomeFolder::file(QStringLiteral("Web"))).isDir());
        QCOMPARE(FileDialog::shownStarts().last(), HomeFolder::file(QStringLiteral("Web/WebReport.htm")));
        QCOMPARE(FileDialog::shownCaptions().last(), QStringLiteral("选择网页文件"));
        // The save dialog's caption differs from the option dialog's own title.
        QVERIFY(FileDialog::shownCaptions().last() != d.windowTitle());
        QVERIFY(d.okButton()->isEnabled());
    }
};

QTEST_MAIN(TestReportExport)
#include "test_report_export.moc"
