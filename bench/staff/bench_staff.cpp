// Opens the staff-card window on staff cards over a generated hotel (5,000 locks of which
// 1,000 offices, 60 floors, 64 passages, 64 lift ports, 200 departments) and reports the
// time to the first painted lists; builds the records of 100 department cards of 5 each.
#include "BenchHotel.h"
#include "cards/CardVocabulary.h"
#include "cards/staff/StaffIssue.h"
#include "cards/staff/Tf_managecard.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "users/Rights.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {
// Times the staff-card window and the building of department card records over a generated hotel
// in a temporary SQLite file. main builds the database and sets the globals. median then runs each
// job five times and keeps the middle time, index 2 of the sorted list. The window run builds a
// new window each time and forces its office and door lists to paint before the timer is read. The
// department run passes the first departments from LoadDepartments to BuildStaffRecords. Failed
// checks go to stderr and do not stop the timing.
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
    hotel.rooms = 4000;
    hotel.offices = 1000;
    hotel.floors = 60;
    hotel.passages = 64;
    hotel.liftFloors = 64;
    hotel.departments = 200;
    hotel.cards = 10000;
    hotel.bookings = 0;
    hotel.openingRecords = 0;
    QString error;
    if (!db.OpenSqlite(home.filePath(QStringLiteral("LockData.db")), false) || !Schema::CreateAll(&db) ||
        !db.ExecSql(QStringLiteral("INSERT INTO LockPara (KEYFLAG) VALUES (96)")) ||
        !hotel.generate(&db, &error)) {
        std::fprintf(stderr, "bench_staff: cannot build the hotel: %s\n",
                     qPrintable(error.isEmpty() ? db.LastProviderError() : error));
        return 1;
    }
    DoorFlag = 1;
    LiftFlag = 2;
    // Every entry of CardRights gets the same value; this happens after the data is built and
    // before any window opens.
    for (int& r : CardRights)
        r = 15;

    const qint64 windowMs = median([] {
        QElapsedTimer t;
        t.start();
        Tf_managecard w(nullptr, CardType::Staff);
        w.resize(1280, 1024);
        w.show();
        QApplication::processEvents();
        w.officeList()->viewport()->repaint();
        w.doorList()->viewport()->repaint();
        const qint64 ms = t.elapsed();
        // 1000 matches hotel.offices; a different count is reported, but the time is still kept.
        if (w.officeList()->count() != 1000)
            std::fprintf(stderr, "the window lists %d offices\n", w.officeList()->count());
        return ms;
    });

    QList<StaffDepartment> departments;
    LoadDepartments(&departments);
    StaffIssueInput in;
    in.kind = CardType::Department;
    in.holder = QStringLiteral("部门经理");
    // Validity runs for one year from the current system time.
    in.start = QDateTime::currentDateTime();
    in.end = in.start.addYears(1);
    // Takes at most 100 departments with 5 cards each, so the label counts 500 records when at
    // least 100 were loaded.
    for (int i = 0; i < 100 && i < departments.size(); ++i) {
        departments[i].cards = 5;
        in.departments << departments[i];
    }
    int records = 0;
    const qint64 departmentMs = median([&] {
        QElapsedTimer t;
        t.start();
        const StaffBuild b = BuildStaffRecords(in);
        // records keeps the count from the last run, and that count is printed in the label.
        records = int(b.records.size());
        if (!b.ok())
            std::fprintf(stderr, "department records: %s\n", qPrintable(b.message));
        return t.elapsed();
    });

    QTextStream out(stdout);
    out << "staff_window_5000_ms: " << windowMs << " ms (" << hotel.describe() << ")\n";
    out << "department_records_500_ms: " << departmentMs << " ms (" << records
        << " records, 100 departments x 5 cards; " << hotel.describe() << ")\n";
    return 0;
}
