// The query windows over the embedded database of a generated big hotel (5,000 rooms,
// 200,000 cards, 1,000,000 opening records in 5,000 reads). Each figure is the time from
// "查询" (or the title click) until the first page of the grid has every cell's text,
// calculated columns included; the median of three runs.
//   card_query_200k_ms         "发卡查询", "卡状态" unticked
//   card_loss_200k_ms          "卡挂失", no filter
//   lock_query_5000_ms         "门锁查询", no filter
//   open_records_1m_ms         "开门记录" on the newest read
//   record_query_1m_ms         "记录查询", no filter, default order (the status line's total included)
//   record_query_1m_total_ms   the same until the status line shows the total
//   record_query_1m_sorted_ms  the same sorted by "姓名"
// With --screenshots DIR it writes the pictures of the README instead, from a small hotel:
// the open records with their lock panel, the record query, the card query, the card loss
// window, the lock query and a page of the card report (PDF to PNG by pdftoppm).
#include "BenchHotel.h"
#include "cards/query/Tf_cardinfo.h"
#include "cards/query/Tf_cardlost.h"
#include "common/Clock.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "forms/ReportPreview.h"
#include "records/Tf_record.h"
#include "records/Tf_recordquery.h"
#include "reports/Tf_lockinfo.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {
QTextStream out(stdout);
constexpr int PageRows = 40;

// Every cell of the first page, as the grid paints it.
bool firstPage(TQueryForm& w)
{
    if (!w.isOpen())
        return false;
    QAbstractItemModel* m = w.grid()->model();
    for (int r = 0; r < std::min(PageRows, m->rowCount()); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            m->index(r, c).data();
    return true;
}

qint64 medianMs(int runs, const std::function<bool()>& f)
{
    QList<qint64> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!f())
            return -1;
        ms << t.elapsed();
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

void picture(TQueryForm& w, const QString& file)
{
    w.resize(1280, 560);
    w.show();
    w.setCurrentRow(1);
    QApplication::processEvents();
    w.grab().save(file);
}

void screenshots(const QString& dir, const QString& work)
{
    {
        Tf_record w;
        w.show();
        w.fillReadChoice();
        w.queryButton()->click();
        picture(w, dir + QStringLiteral("/open-records.png"));
    }
    {
        Tf_recordquery w;
        w.show();
        w.queryButton()->click();
        picture(w, dir + QStringLiteral("/record-query.png"));
    }
    {
        Tf_cardinfo w;
        w.show();
        w.statusCheck()->setChecked(false);
        w.roomEdit()->setText(QStringLiteral("0101"));
        w.queryButton()->click();
        picture(w, dir + QStringLiteral("/card-query.png"));
        const QString pdf = work + QStringLiteral("/cards.pdf");
        ReportPreview::setTestOutput(pdf);
        w.roomEdit()->clear();
        w.queryButton()->click();
        w.reportButton()->click();
        ReportPreview::setTestOutput({});
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                           dir + QStringLiteral("/card-report")});
    }
    {
        Tf_cardlost w;
        w.show();
        w.queryButton()->click();
        picture(w, dir + QStringLiteral("/card-loss.png"));
    }
    {
        Tf_lockinfo w;
        w.show();
        w.queryButton()->click();
        picture(w, dir + QStringLiteral("/lock-query.png"));
    }
}

void print(const char* name, qint64 ms, const QString& what)
{
    out << name << ": " << ms << " ms  (" << what << ", SQLite)" << Qt::endl;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    const QDateTime now(QDate(2026, 5, 2), QTime(10, 0));
    Clock::setNow(now);
    MsgBox::setTestMode(true);
    for (int& r : CardRights)
        r = CardRight::Issue | CardRight::Modify | CardRight::Erase | CardRight::Read;

    const int shots = QCoreApplication::arguments().indexOf(QStringLiteral("--screenshots"));
    TMYDATA db(QStringLiteral("queries"));
    MYDATA = &db;
    BenchHotel hotel;
    hotel.rooms = 5000;
    hotel.bookings = 0;
    hotel.now = now;
    if (shots > 0) {
        hotel.rooms = 60;
        hotel.floors = 3;
        hotel.cards = 2000;
        hotel.validShare = 2;
        hotel.openingRecords = 600;
        hotel.recordsPerRead = 30;
    }
    QString error;
    if (!db.OpenSqlite(home.filePath(QStringLiteral("queries.db")), false) || !Schema::CreateAll(&db) ||
        !hotel.generate(&db, &error)) {
        out << "bench_queries: cannot build the hotel: " << error << db.LastProviderError() << Qt::endl;
        return 1;
    }
    const QString size = hotel.describe();
    if (shots > 0) {
        HotelName = QStringLiteral("海景大酒店");
        CurrentUserName = QStringLiteral("Admin");
        CurrentFullName = QStringLiteral("值班经理");
        screenshots(QCoreApplication::arguments().value(shots + 1), home.path());
        MYDATA = nullptr;
        return 0;
    }

    {
        Tf_cardinfo w;
        w.resize(1400, 900);
        w.show();
        w.statusCheck()->setChecked(false);
        print("card_query_200k_ms",
              medianMs(3,
                       [&] {
                           w.queryButton()->click();
                           return firstPage(w);
                       }),
              size);
    }
    {
        Tf_cardlost w;
        w.resize(1400, 900);
        w.show();
        print("card_loss_200k_ms",
              medianMs(3,
                       [&] {
                           w.queryButton()->click();
                           return firstPage(w);
                       }),
              size);
    }
    {
        Tf_lockinfo w;
        w.resize(1400, 900);
        w.show();
        print("lock_query_5000_ms",
              medianMs(3,
                       [&] {
                           w.queryButton()->click();
                           return firstPage(w);
                       }),
              size);
    }
    {
        Tf_record w;
        w.resize(1400, 900);
        w.show();
        print("open_records_1m_ms",
              medianMs(3,
                       [&] {
                           w.fillReadChoice();
                           w.queryButton()->click();
                           return firstPage(w) && w.recordCount() == hotel.recordsPerRead;
                       }),
              size);
    }
    {
        Tf_recordquery w;
        w.resize(1400, 900);
        w.show();
        w.readTimeCheck()->setChecked(false);
        print("record_query_1m_ms",
              medianMs(3,
                       [&] {
                           w.queryButton()->click();
                           return firstPage(w) && w.recordCount() == hotel.openingRecords;
                       }),
              size);
        const QString total = QStringLiteral("/%1").arg(hotel.openingRecords);
        print("record_query_1m_total_ms",
              medianMs(3,
                       [&] {
                           QElapsedTimer limit;
                           limit.start();
                           w.queryButton()->click();
                           while (w.isOpen() && !w.statusText().endsWith(total) && limit.elapsed() < 60000)
                               QCoreApplication::processEvents();
                           return w.statusText().endsWith(total);
                       }),
              size);
        int holder = -1;
        for (int i = 0; i < w.columns().size(); ++i)
            if (w.columns().at(i).field == QLatin1String("HOLDER"))
                holder = i;
        print("record_query_1m_sorted_ms",
              medianMs(3,
                       [&] {
                           w.clickTitle(holder); // ascending, then descending, then unsorted again
                           if (w.sortMode() == 0)
                               w.clickTitle(holder);
                           return firstPage(w);
                       }),
              size);
    }
    MYDATA = nullptr;
    return 0;
}
