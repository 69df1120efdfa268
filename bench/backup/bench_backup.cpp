// Opens the backup-card window over a generated hotel (5,000 rooms on 60 floors, 64 passages,
// 64 lift floors) and reports the time to the first painted window; then builds the issue
// records for 200 rooms, each under a chain of two or three parent locks, with their floors'
// passages and lift floors.
#include "BenchHotel.h"
#include "cards/staff/BackupIssue.h"
#include "cards/staff/Tf_backupcard.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "users/Rights.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {
// Runs the timing five times, sorts the results and returns the one at index 2, the middle of the
// five; each call to run must return its own elapsed milliseconds.
template <class F> qint64 median(F run)
{
    QList<qint64> ms;
    for (int i = 0; i < 5; ++i)
        ms << run();
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    MsgBox::setTestMode(true);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    TMYDATA db;
    // The window and the Dataset below reach the database through the global MYDATA, so it must
    // point at db before any of them is built.
    MYDATA = &db;
    BenchHotel hotel;
    hotel.rooms = 5000;
    hotel.floors = 60;
    hotel.passages = 64;
    hotel.liftFloors = 64;
    hotel.bookings = 0;
    hotel.openingRecords = 0;
    QString error;
    // The chain stops at its first failure; the generator's own message is reported when it set
    // one, otherwise the database's last error. The two updates clear GUESTDISABLE and KRKDISABLE
    // on every passage and lift floor, undoing the every-fifth and every-tenth flags the generator
    // sets.
    if (!db.OpenSqlite(home.filePath(QStringLiteral("LockData.db")), false) || !Schema::CreateAll(&db) ||
        !db.ExecSql(QStringLiteral("INSERT INTO LockPara (KEYFLAG) VALUES (96)")) ||
        !hotel.generate(&db, &error) || !db.ExecSql(QStringLiteral("UPDATE CommonDoor SET GUESTDISABLE=0")) ||
        !db.ExecSql(QStringLiteral("UPDATE LiftFloor SET KRKDISABLE=0"))) {
        std::fprintf(stderr, "bench_backup: cannot build the hotel: %s\n",
                     qPrintable(error.isEmpty() ? db.LastProviderError() : error));
        return 1;
    }
    // The last ten issuable rooms become parent locks: five chains of two, each above 40 of
    // the 200 rooms.
    QList<int> ids;
    QStringList numbers;
    // Issuable guest rooms that are no room's parent, in LOCKID order; open returns the row count,
    // so the do/while runs only when at least one row came back.
    Dataset q(MYDATA, QStringLiteral("q_benchrooms"));
    if (q.open(
            QStringLiteral("SELECT LOCKID,LOCKNO FROM Room WHERE LOCKKIND=1 AND STATUS<>4 AND LOCKFLAG=0 AND "
                           "LOCKID NOT IN (SELECT PARENT FROM Room) ORDER BY LOCKID")) > 0)
        do {
            ids << q.toInt(QStringLiteral("LOCKID"));
            numbers << q.str(QStringLiteral("LOCKNO"));
        } while (q.next());
    q.close();
    if (ids.size() < 400) {
        std::fprintf(stderr, "bench_backup: %d rooms generated\n", int(ids.size()));
        return 1;
    }
    // top indexes the first of the last ten rooms: ids[top]..ids[top+4] are the lower locks,
    // ids[top+5]..ids[top+9] the upper ones, so lock top+c hangs under top+5+c.
    const int top = int(ids.size()) - 10;
    for (int c = 0; c < 5; ++c)
        db.ExecSql(QStringLiteral("UPDATE Room SET PARENT=? WHERE LOCKID=?"),
                   {ids[top + 5 + c], ids[top + c]});
    QStringList rooms;
    for (int i = 0; i < 200; ++i) {
        // The modulo keeps every picked index below top, so no picked room is itself one of the
        // ten parent locks; for example i=3 gives index 51.
        const int room = i * 17 % top;
        // The room's parent becomes the lower lock of chain i%5. The chain grows by one where the
        // upper lock already had a PARENT from the generator, because the query above excluded
        // only rooms that are parents.
        db.ExecSql(QStringLiteral("UPDATE Room SET PARENT=? WHERE LOCKID=?"), {ids[top + i % 5], ids[room]});
        rooms << numbers[room];
    }
    DoorFlag = 1;
    LiftFlag = 2;
    ParkFlag = 1;
    InputHolderRequired = false;
    InputIdNoRequired = false;
    for (int& r : CardRights)
        r = 15;

    int offered = 0;
    // Each run builds a fresh window and destroys it when the lambda returns. The timing covers
    // construction, show, one pass of the event loop and a forced repaint. The room count is read
    // after the elapsed time is taken, so it adds nothing to the figure.
    const qint64 windowMs = median([&] {
        QElapsedTimer t;
        t.start();
        Tf_backupcard w;
        w.resize(1280, 1024);
        w.show();
        QApplication::processEvents();
        w.repaint();
        const qint64 ms = t.elapsed();
        offered = w.roomChoice()->count();
        return ms;
    });

    BackupIssueInput in;
    in.holder = QStringLiteral("前台备用");
    in.rooms = rooms;
    in.endDate = DefaultBackupEndDate();
    int records = 0, locks = 0;
    // Only BuildBackupRecords is timed; counting the records and their locks happens after the
    // elapsed time is read.
    const qint64 recordsMs = median([&] {
        QElapsedTimer t;
        t.start();
        const BackupBuild b = BuildBackupRecords(in);
        const qint64 ms = t.elapsed();
        if (!b.ok())
            std::fprintf(stderr, "not built: %s\n", qPrintable(b.message));
        records = int(b.records.size());
        locks = 0;
        // A record's lock entries are counted slot by slot up to LockSlots, stopping at the first
        // zero LOCKID, so a zero marks the end of the used slots.
        for (const IssueRecord& r : b.records)
            for (int i = 0; i < IssueRecord::LockSlots && r.lockId(i) != 0; ++i)
                ++locks;
        return ms;
    });

    QTextStream out(stdout);
    out << "backup_window_5000_ms: " << windowMs << " ms (" << offered << " rooms offered; "
        << hotel.describe() << ")\n";
    out << "backup_records_200_ms: " << recordsMs << " ms (" << records << " records with " << locks
        << " lock entries: each room under a chain of two or three parent locks)\n";
    return 0;
}
