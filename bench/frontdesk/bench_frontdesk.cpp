// The room status view and the booking window over the big generated hotel (3,000 rooms,
// 200,000 cards, 10,000 bookings): a refresh with nothing changed, to repainted icons; the
// rows it rewrites; the refreshes 100 datagrams within a second cause; the booking query of
// every booking to its first painted rows.
#include "BenchHotel.h"
#include "common/Clock.h"
#include "common/Datagram.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "frontdesk/RoomState.h"
#include "frontdesk/StationRefresh.h"
#include "frontdesk/TF_ROOMVIEW2.h"
#include "frontdesk/Tf_booking.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>

namespace {
template <class F> qint64 median(F run)
{
    QList<qint64> ms;
    for (int i = 0; i < 5; ++i)
        ms << run();
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

int freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    MsgBox::setTestMode(true);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    TMYDATA db;
    MYDATA = &db;
    BenchHotel hotel;
    hotel.openingRecords = 0;
    QString error;
    if (!db.OpenSqlite(home.filePath(QStringLiteral("LockData.db")), false) || !Schema::CreateAll(&db) ||
        !hotel.generate(&db, &error)) {
        std::fprintf(stderr, "bench_frontdesk: cannot build the hotel: %s\n",
                     qPrintable(error.isEmpty() ? db.LastProviderError() : error));
        return 1;
    }
    std::printf("# %s\n", qPrintable(hotel.describe()));
    NetPort = freePort();

    TF_ROOMVIEW2 view;
    view.resize(1280, 1024);
    view.show();
    QApplication::processEvents(); // the first refresh writes the derived states
    const qint64 refreshMs = median([&] {
        QElapsedTimer t;
        t.start();
        view.Refresh();
        view.list()->viewport()->repaint();
        return t.elapsed();
    });
    std::printf("roomview_refresh_3000_ms: %lld ms\n", refreshMs);
    // Where the time goes: the load and its derived states alone, then the refresh without the paint.
    const qint64 loadMs = median([&] {
        QElapsedTimer t;
        t.start();
        LoadRoomStates(RoomViewFilter{}, Clock::now());
        return t.elapsed();
    });
    std::printf("roomview_load_3000_ms: %lld ms\n", loadMs);
    const qint64 unpaintedMs = median([&] {
        QElapsedTimer t;
        t.start();
        view.Refresh();
        return t.elapsed();
    });
    std::printf("roomview_refresh_unpainted_3000_ms: %lld ms\n", unpaintedMs);
    std::printf("roomview_refresh_updates: %d rows\n", view.lastUpdates());

    // 100 datagrams of different cards within one second, then the quiet second after.
    view.coalescer()->endInterval();
    const int before = view.refreshCount();
    StationSender sender;
    sender.configure(NetPort, QHostAddress::LocalHost);
    QElapsedTimer burst;
    burst.start();
    for (int i = 1; i <= 100; ++i) {
        sender.send(0x8901, quint32(i));
        QApplication::processEvents();
        while (burst.elapsed() < i * 9)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    while (burst.elapsed() < 2500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("roomview_burst_refreshes: %d refreshes\n", view.refreshCount() - before);
    view.close();

    Tf_booking bookings;
    bookings.resize(1280, 1024);
    bookings.show();
    QApplication::processEvents();
    bookings.arrivalFilter()->setChecked(false);
    const qint64 queryMs = median([&] {
        QElapsedTimer t;
        t.start();
        bookings.B_QUERYClick();
        bookings.grid()->viewport()->repaint();
        return t.elapsed();
    });
    std::printf("booking_query_10000_ms: %lld ms (%d bookings)\n", queryMs, bookings.recordCount());
    return 0;
}
