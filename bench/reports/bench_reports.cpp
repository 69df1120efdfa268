// The login log over 100,000 generated logins: time to the first painted page with its
// status line, the workbook and web page export of every row (time and resident growth),
// and the login report of 2,000 rows to PDF. With --screenshots DIR it also writes pictures
// of the login-log window, a report page (PDF to PNG by pdftoppm) and the published page
// (headless Chromium, when installed).
#include "BenchHotel.h"
#include "common/Clock.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "forms/Export.h"
#include "forms/ReportForm.h"
#include "reports/Tf_loginlog.h"
#include "users/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {
// Benchmarks the login-log window, two exports and the login report against a temporary SQLite
// file filled with Logins generated login rows. main builds the data, times four jobs through
// median and prints the figures; only after that, and only with --screenshots DIR, does it write
// the pictures. loginRows turns the login report definition into a QueryRows over USERLOGIN, and
// the exports, paintPdf and screenshots all use it, so they share the report's columns. residentKb
// samples memory from the Linux proc file during the workbook export. MYDATA, HotelName and
// CurrentFullName must be set before any window, report or export runs.
constexpr int Logins = 100000;

// run returns its own milliseconds; the result is the middle of the sorted list, index 1 for the
// default three runs.
template <class F> qint64 median(F run, int times = 3)
{
    QList<qint64> ms;
    for (int i = 0; i < times; ++i)
        ms << run();
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

// Resident memory of this process in kB.
qint64 residentKb()
{
    // Where the file cannot be opened, as on systems without /proc, the result is 0, and the
    // memory figure then prints as 0.0 MB.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QueryRows loginRows(const QString& where)
{
    const ReportDef def = Tf_loginlog::TR_LOGIN();
    QList<OutputColumn> cols;
    // Each report column becomes an output column with the same field and caption, and its last
    // two members are left empty.
    for (const ReportColumn& c : def.columns)
        cols << OutputColumn{c.field, c.caption, {}, {}};
    // where must be empty or begin with WHERE; rows come in ascending JOBID order.
    return QueryRows(QStringLiteral("SELECT * FROM USERLOGIN ") + where + QStringLiteral(" ORDER BY JOBID"),
                     {}, cols);
}

int paintPdf(const QString& file, const QueryRows& rows)
{
    const ReportDef def = Tf_loginlog::TR_LOGIN();
    QPdfWriter pdf(file);
    // Prints at 300 dots per inch; main shows the value returned by PaintReport as the page count.
    pdf.setResolution(300);
    return PaintReport(&pdf, def, ReportData::read(def, rows), {HotelName, CurrentFullName, Clock::now()});
}

void screenshots(const QString& dir, const QString& work)
{
    Tf_loginlog w;
    w.resize(1100, 640);
    w.show();
    w.userEdit()->setText(QStringLiteral("user3"));
    w.runQuery();
    // Selecting a row and then processing events lets the grid paint before grab captures it.
    w.setCurrentRow(2);
    QApplication::processEvents();
    w.grab().save(dir + QStringLiteral("/login-log.png"));

    const QString pdf = work + QStringLiteral("/report.pdf");
    paintPdf(pdf, loginRows(QStringLiteral("WHERE JOBID<=60")));
    // With -singlefile, pdftoppm writes only the first page, as login-report.png.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/login-report")});

    const QString page = work + QStringLiteral("/WebReport.htm");
    QString error;
    Export::WriteWebPage(page, false, QStringLiteral("操作员登录日志"),
                         loginRows(QStringLiteral("WHERE JOBID<=25")), {}, &error);
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    // Without chromium, the login-log and report pictures are kept and only the web page picture
    // is skipped.
    if (chromium.isEmpty()) {
        std::fprintf(stderr, "bench_reports: chromium is not installed; no picture of the web page\n");
        return;
    }
    QProcess::execute(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                 QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                                 QStringLiteral("--window-size=1000,700"),
                                 QStringLiteral("--screenshot=") + dir + QStringLiteral("/web-report.png"),
                                 QStringLiteral("file://") + page});
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A CJK font is set so the Chinese captions have glyphs in the windows and pictures.
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    MsgBox::setTestMode(true);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    TMYDATA db;
    MYDATA = &db;
    const QDateTime now(QDate(2026, 3, 10), QTime(18, 0));
    Clock::setNow(now);
    QString error;
    // The steps run in order and stop at the first failure. QUERYLOGINLOGDAYS is set before any
    // window opens, because the check below expects the window's default query to return all
    // Logins rows.
    if (!db.OpenSqlite(home.filePath(QStringLiteral("LockData.db")), false) || !Schema::CreateAll(&db) ||
        !EnsureDefaultRows() || !GenerateLogins(&db, Logins, now, &error) ||
        !db.ExecSql(QStringLiteral("UPDATE SysPara SET QUERYLOGINLOGDAYS=400"))) {
        // The generator's error is printed when there is one; otherwise the database's last
        // provider error is printed.
        std::fprintf(stderr, "bench_reports: cannot build the data: %s\n",
                     qPrintable(error.isEmpty() ? db.LastProviderError() : error));
        return 1;
    }
    HotelName = QStringLiteral("LockDesk 酒店");
    CurrentUserName = QStringLiteral("Admin");
    CurrentFullName = QStringLiteral("系统管理员");

    // Each run builds a new window, so the query that show triggers is timed every time; the
    // repaint forces the grid to paint before the timer is read.
    const qint64 windowMs = median([] {
        QElapsedTimer t;
        t.start();
        Tf_loginlog w;
        w.resize(1280, 1024);
        w.show(); // runs the query with the default days
        QApplication::processEvents();
        w.grid()->viewport()->repaint();
        const qint64 ms = t.elapsed();
        // A wrong row count or status line is only reported on stderr, and the time is still kept.
        if (w.recordCount() != Logins || !w.statusText().contains(QString::number(Logins)))
            std::fprintf(stderr, "login log shows %d rows: %s\n", w.recordCount(),
                         qPrintable(w.statusText()));
        return ms;
    });

    // JOBID>0 selects every login for both exports; the object is built once and reused by all six
    // export runs.
    const QueryRows all = loginRows(QStringLiteral("WHERE JOBID>0"));
    qint64 peakKb = 0;
    // Taken before any export, so the printed growth is the highest sample over all three workbook
    // runs minus this base.
    const qint64 baseKb = residentKb();
    const qint64 xlsxMs = median([&] {
        QElapsedTimer t;
        t.start();
        QString err;
        const auto r = Export::WriteWorkbook(
            home.filePath(QStringLiteral("logins.xlsx")), all,
            {QStringLiteral("操作员登录日志"), CurrentFullName},
            [&](int, int) {
                // The progress callback samples memory on each call and always returns true.
                peakKb = std::max(peakKb, residentKb());
                return true;
            },
            &err);
        if (r != Export::Result::Done)
            std::fprintf(stderr, "workbook export failed: %s\n", qPrintable(err));
        return t.elapsed();
    });
    const qint64 htmlMs = median([&] {
        QElapsedTimer t;
        t.start();
        QString err;
        if (Export::WriteWebPage(home.filePath(QStringLiteral("logins.htm")), false,
                                 QStringLiteral("操作员登录日志"), all, {}, &err) != Export::Result::Done)
            std::fprintf(stderr, "web export failed: %s\n", qPrintable(err));
        return t.elapsed();
    });
    // Holds the page count of the last PDF run.
    int pages = 0;
    const qint64 pdfMs = median([&] {
        QElapsedTimer t;
        t.start();
        pages = paintPdf(home.filePath(QStringLiteral("logins.pdf")),
                         loginRows(QStringLiteral("WHERE JOBID<=2000")));
        return t.elapsed();
    });

    QTextStream out(stdout);
    out << "login_log_100k_ms: " << windowMs << " ms (" << Logins << " logins, first page and status line)\n";
    out << "export_xlsx_100k_ms: " << xlsxMs << " ms (" << Logins << " rows x 7 columns)\n";
    // The growth in kB is divided by 1024 and shown with one decimal: a peak of 350,000 kB over a
    // base of 200,000 kB prints 146.5 MB, and a negative difference prints 0.0.
    out << "export_xlsx_100k_mb: " << QString::number(std::max<qint64>(0, peakKb - baseKb) / 1024.0, 'f', 1)
        << " MB (resident growth while writing)\n";
    out << "export_html_100k_ms: " << htmlMs << " ms (" << Logins << " rows x 7 columns)\n";
    out << "report_pdf_2000_ms: " << pdfMs << " ms (2000 rows, " << pages << " pages)\n";
    // Flushed so the figures are out before the picture steps start any external programs.
    out.flush();

    const int at = QCoreApplication::arguments().indexOf(QStringLiteral("--screenshots"));
    // The flag only counts when a directory follows it; the pictures are made after the timings,
    // on the same data.
    if (at > 0 && at + 1 < argc)
        screenshots(QCoreApplication::arguments().at(at + 1), home.path());
    return 0;
}
