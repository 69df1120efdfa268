// Opens the guest-room window and the room chooser over a generated hotel (5,000 rooms on
// 60 floors, 500 of them occupied) and reports the time to the first painted data. With --screenshots DIR it
// also writes pictures of the room window, the lock wizard, the hierarchy window, a zone being
// edited, the lift controller with its port map, the passages and the meeting rooms.
#include "BenchHotel.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "property/TF_LAYER.h"
#include "property/TF_autoroom.h"
#include "property/Tf_door.h"
#include "property/Tf_interfaceroom.h"
#include "property/Tf_liftpara.h"
#include "property/Tf_room.h"
#include "property/Tf_selroom.h"
#include "property/Tf_zone.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace {

// Each run builds and destroys its own window, so every one of the five times includes the
// opening; the result is the third smallest.
template <class F> qint64 median(F run)
{
    QList<qint64> ms;
    for (int i = 0; i < 5; ++i)
        ms << run();
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}

// Processing events before the grab lets the window lay itself out and load its data at 1280 by
// 1024.
void shoot(QWidget* w, const QString& file)
{
    w->resize(1280, 1024);
    w->show();
    QApplication::processEvents();
    w->grab().save(file);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A CJK font family, so that Chinese text such as the hotel name below renders.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    QApplication::setFont(font);
    MsgBox::setTestMode(true);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    TMYDATA db;
    MYDATA = &db;
    BenchHotel hotel;
    hotel.rooms = 5000;
    hotel.floors = 60;
    hotel.cards = 5000; // the newest tenth valid: 500 occupied rooms
    hotel.validShare = 10;
    hotel.bookings = 0;
    hotel.openingRecords = 0;
    hotel.floorZones = 0; // the zone figure brings its own thousand
    hotel.meetingRooms = 20;
    QString error;
    if (!db.OpenSqlite(home.filePath(QStringLiteral("LockData.db")), false) || !Schema::CreateAll(&db) ||
        !hotel.generate(&db, &error)) {
        std::fprintf(stderr, "bench_property: cannot build the hotel: %s\n",
                     qPrintable(error.isEmpty() ? db.LastProviderError() : error));
        return 1;
    }
    HotelName = QStringLiteral("LockDesk 酒店");

    // Timed from construction to the grid's first repaint; a wrong row count is reported on
    // stderr, but the time still counts.
    const qint64 roomMs = median([] {
        QElapsedTimer t;
        t.start();
        Tf_room w;
        w.resize(1280, 1024);
        w.show();
        QApplication::processEvents();
        w.grid()->viewport()->repaint();
        const qint64 ms = t.elapsed();
        if (w.recordCount() != 5000)
            std::fprintf(stderr, "room window shows %d rooms\n", w.recordCount());
        return ms;
    });
    const qint64 chooserMs = median([] {
        QElapsedTimer t;
        t.start();
        Tf_selroom dlg;
        // Starts the chooser with room 0101 already chosen and with occupied rooms left out of the
        // available list.
        dlg.setRooms({QStringLiteral("0101")});
        dlg.setLeaveOutOccupied(true);
        dlg.show();
        QApplication::processEvents();
        dlg.availableList()->viewport()->repaint();
        const qint64 ms = t.elapsed();
        dlg.hide();
        return ms;
    });
    // A thousand floor zones of 1 to 32 floors each on the 60 floors.
    {
        // All zone rows go in one transaction, committed only after both bulk inserts are flushed,
        // because their last partial batches are still held.
        Transaction t(&db);
        BulkInsert zones(&db, QStringLiteral("FloorZone"), {"ZONEID", "CODE", "NAME"});
        BulkInsert members(&db, QStringLiteral("FloorZoneFloor"), {"ZONEID", "FLOORID"});
        bool ok = true;
        for (int z = 1; z <= 1000 && ok; ++z) {
            // Codes are four zero-padded digits: zone 7 gets code 0007.
            ok = zones.add(
                {z, QStringLiteral("%1").arg(z, 4, 10, QLatin1Char('0')), QStringLiteral("区域%1").arg(z)});
            // Zone z gets z % 32 + 1 floors starting after floor z and wrapping within 1..60: zone
            // 31 has 32 floors and zone 32 has one. The second floor of zone 59 is (59 + 1) % 60 +
            // 1 = 1. The floors of a zone are distinct, since at most 32 are taken from 60.
            for (int f = 0; f < z % 32 + 1 && ok; ++f)
                ok = members.add({z, (z + f) % 60 + 1});
        }
        // A failed add ends both loops; any failure exits with 1 before the commit.
        if (!ok || !zones.flush() || !members.flush() || !t.commit()) {
            std::fprintf(stderr, "bench_property: cannot add the zones: %s\n",
                         qPrintable(db.LastProviderError()));
            return 1;
        }
    }
    // Expects exactly the 1,000 zones just added, since floorZones = 0 kept the generator from
    // adding its own.
    const qint64 zoneMs = median([] {
        QElapsedTimer t;
        t.start();
        Tf_zone w;
        w.resize(1280, 1024);
        w.show();
        QApplication::processEvents();
        w.grid()->viewport()->repaint();
        const qint64 ms = t.elapsed();
        if (w.recordCount() != 1000)
            std::fprintf(stderr, "zone window shows %d zones\n", w.recordCount());
        return ms;
    });
    const qint64 interfaceMs = median([] {
        QElapsedTimer t;
        t.start();
        Tf_interfaceroom w;
        w.resize(1280, 1024);
        w.show();
        QApplication::processEvents();
        // This figure includes one apply after the window opens.
        w.apply();
        w.grid()->viewport()->repaint();
        return t.elapsed();
    });

    QTextStream out(stdout);
    out << "room_window_5000_ms: " << roomMs << " ms (" << hotel.describe() << ")\n";
    out << "room_chooser_5000_ms: " << chooserMs << " ms (" << hotel.describe() << ")\n";
    out << "zone_window_1000_ms: " << zoneMs << " ms (1000 floor zones of 1..32 floors on 60 floors)\n";
    out << "interface_rooms_5000_ms: " << interfaceMs << " ms (opening plus one apply; " << hotel.describe()
        << ")\n";
    out.flush();

    const int at = QCoreApplication::arguments().indexOf(QStringLiteral("--screenshots"));
    // Pictures are taken only after every figure is printed, so the suite changes below do not
    // affect the timings.
    if (at > 0 && at + 1 < argc) {
        const QString dir = QCoreApplication::arguments().at(at + 1);
        // A few suites for the hierarchy picture.
        db.ExecSql(QStringLiteral("UPDATE Room SET PARENT=1 WHERE LOCKID IN (3,4)"));
        db.ExecSql(QStringLiteral("UPDATE Room SET PARENT=3 WHERE LOCKID=5"));
        Tf_room room;
        shoot(&room, dir + QStringLiteral("/room-window.png"));
        Tf_room editing;
        editing.resize(1280, 1024);
        editing.show();
        // Edit mode is entered before shoot, which resizes and shows the window again and then
        // grabs it.
        editing.editButton()->click();
        shoot(&editing, dir + QStringLiteral("/room-window-edit.png"));
        // Three wizard steps, with floor entry 59 and rooms 85 to 99; the wizard is grabbed at its
        // own 800 by 560 size rather than through shoot.
        TF_autoroom wizard(1);
        wizard.goNext();
        wizard.floorList()->setCurrentIndex(59);
        wizard.goNext();
        wizard.fromEdit()->setText(QStringLiteral("85"));
        wizard.toEdit()->setText(QStringLiteral("99"));
        wizard.goNext();
        wizard.resize(800, 560);
        wizard.show();
        QApplication::processEvents();
        wizard.grab().save(dir + QStringLiteral("/room-wizard.png"));
        TF_LAYER layer;
        layer.show();
        // Collapses the tree, then opens the first top item, its first three children, and the
        // item shown just below its first child.
        layer.tree()->collapseAll();
        layer.tree()->topLevelItem(0)->setExpanded(true);
        for (int i = 0; i < 3; ++i)
            layer.tree()->topLevelItem(0)->child(i)->setExpanded(true);
        layer.tree()->itemBelow(layer.tree()->topLevelItem(0)->child(0))->setExpanded(true);
        shoot(&layer, dir + QStringLiteral("/lock-hierarchy.png"));
        Tf_zone zone;
        zone.resize(1280, 1024);
        zone.show();
        zone.editButton()->click();
        shoot(&zone, dir + QStringLiteral("/zone-edit.png"));
        Tf_liftpara lifts;
        lifts.resize(1280, 1024);
        lifts.show();
        // Picks port-count entry 2 and applies it before the picture.
        lifts.portCountList()->setCurrentIndex(2);
        lifts.apply();
        shoot(&lifts, dir + QStringLiteral("/lift-controller.png"));
        Tf_door doors;
        shoot(&doors, dir + QStringLiteral("/passages.png"));
        Tf_meeting meetings;
        shoot(&meetings, dir + QStringLiteral("/meeting-rooms.png"));
    }
    return 0;
}
