// Opens the setting-card window on the parameter card over a generated hotel (5,000 locks on
// 60 floors, 64 passages of which every 8th has 3 doors, 64 lifts) and reports the time to
// the first painted lock list; then the erase card's search "所有开门卡", "正常使用" over
// 200,000 cards of which 150,000 valid, to the first painted results.
#include "BenchHotel.h"
#include "cards/CardVocabulary.h"
#include "cards/staff/EraseTargetModel.h"
#include "cards/staff/Tf_syscard.h"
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
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

namespace {
// Times the setting-card window on the parameter card and the erase card's search, over a
// generated hotel in a temporary SQLite file. main builds and adjusts the data and sets the door,
// lift and park globals and the card rights. median then runs each job five times and keeps the
// middle time, index 2 of the sorted list. The parameter window is built anew on each run, while
// the erase window is built once and searched five times. Mismatched counts are printed to stderr
// and do not stop the timing.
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
    MYDATA = &db;
    BenchHotel hotel;
    hotel.rooms = 5000;
    hotel.floors = 60;
    hotel.passages = 64;
    hotel.lifts = 64;
    hotel.liftFloors = 64;
    hotel.bookings = 0;
    hotel.openingRecords = 0;
    QString error;
    if (!db.OpenSqlite(home.filePath(QStringLiteral("LockData.db")), false) || !Schema::CreateAll(&db) ||
        !db.ExecSql(QStringLiteral("INSERT INTO LockPara (KEYFLAG) VALUES (96)")) ||
        !hotel.generate(&db, &error) ||
        !db.ExecSql(QStringLiteral("UPDATE CommonDoor SET DOORS=3 WHERE DOORID % 8 = 0")) ||
        // 150,000 of the 200,000 cards still valid.
        !db.ExecSql(QStringLiteral("UPDATE CardInfo SET STATUS=1 WHERE CARDNO % 4 <> 0"))) {
        std::fprintf(stderr, "bench_syscard: cannot build the hotel: %s\n",
                     qPrintable(error.isEmpty() ? db.LastProviderError() : error));
        return 1;
    }
    DoorFlag = 1;
    LiftFlag = 2;
    ParkFlag = 1;
    for (int& r : CardRights)
        r = 15;

    const qint64 windowMs = median([] {
        QElapsedTimer t;
        t.start();
        Tf_syscard w(nullptr, CardType::Parameter);
        w.resize(1280, 1024);
        w.show();
        QApplication::processEvents();
        w.lockList()->viewport()->repaint();
        const qint64 ms = t.elapsed();
        // 5000 matches hotel.rooms; any other count is only reported.
        if (w.lockList()->topLevelItemCount() != 5000)
            std::fprintf(stderr, "the window lists %d locks\n", w.lockList()->topLevelItemCount());
        return ms;
    });

    // Built and shown outside the timing, so only the search and its painting are measured.
    Tf_syscard w(nullptr, CardType::Erase);
    w.resize(1280, 1024);
    w.show();
    QApplication::processEvents();
    int found = 0, valid = 0;
    const qint64 searchMs = median([&] {
        // Both combos are reset before the timer starts on each run, so whatever their change
        // triggers stays outside the measured time.
        w.searchType()->setCurrentIndex(0);   // "所有开门卡"
        w.searchStatus()->setCurrentIndex(0); // "正常使用"
        QElapsedTimer t;
        t.start();
        w.search();
        QApplication::processEvents();
        w.eraseResults()->viewport()->repaint();
        // found keeps the row count from the last run.
        found = w.eraseModel()->rowCount();
        return t.elapsed();
    });
    // Counted from the database after the runs, so the label can show it beside found.
    valid = int(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE STATUS=1")).toInt());

    QTextStream out(stdout);
    out << "syscard_window_5000_ms: " << windowMs << " ms (parameter card; " << hotel.describe()
        << "; every 8th passage with 3 doors)\n";
    out << "erase_search_200k_ms: " << searchMs << " ms (" << found << " cards found of " << hotel.cards
        << ", " << valid << " valid; \"所有开门卡\", \"正常使用\")\n";
    return 0;
}
