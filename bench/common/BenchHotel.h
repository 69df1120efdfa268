#pragma once
#include <QDateTime>
#include <QString>

class TMYDATA;

// The sizes of a generated hotel. The defaults are the big hotel every benchmark quotes
// unless it says otherwise; a benchmark changes only the sizes it is about and prints
// describe() with its figures.
struct BenchHotel
{
    int floors = 30;      // Floor rows 1..floors (sequence numbers 1..64 repeat above 64)
    int rooms = 3000;     // guest rooms (LOCKKIND 1), spread evenly over the floors
    int offices = 0;      // offices (LOCKKIND 2), after the guest rooms, round-robin over departments
    int meetingRooms = 0; // meeting rooms (LOCKKIND 3)
    int roomTypes = 4;
    int departments = 10;         // at most 254
    int passages = 32;            // CommonDoor rows 1..64; every 4th belongs to a floor
    int lifts = 4;                // Lift rows
    int liftFloors = 0;           // controller ports 1..64 (LiftFloor rows); 0 = min(floors, 64)
    int floorZones = 10;          // floor and cleaning zones of 3 floors each
    int passageZones = 4;         // passage zones of 8 passages each
    int liftZones = 4;            // lift zones of 8 floors each
    int cards = 200000;           // CardInfo rows, mostly guest cards with one CardLock row each
    int validShare = 10;          // one card in validShare is still valid; the rest checked out or erased
    int bookings = 10000;         // Booking rows with one or two BookingItem rows
    int openingRecords = 1000000; // opening records (RecordDetail)
    int recordsPerRead = 200;     // RecordDetail rows per RecordMain (one read of one lock)
    QDateTime now;                // "now" of the data; invalid = the current time

    QString describe() const; // "3000 rooms, 30 floors, ..." for the benchmark's output

    // Fills an empty database whose tables exist (Schema::CreateAll) in one transaction with
    // batched bound inserts. False with the provider's error in *error when anything fails.
    bool generate(TMYDATA* db, QString* error = nullptr) const;
};

// USERLOGIN rows for the login log: `count` logins of 20 operators from 8 workstations,
// one every 5 minutes back from `now` (invalid = the current time), each closed an hour
// later. Job numbers 1..count. False with the provider's error in *error.
bool GenerateLogins(TMYDATA* db, int count, const QDateTime& now = {}, QString* error = nullptr);

// Rows inserted in batches of many rows per statement, every value bound. The statement is
// prepared once per batch size; date-times go in the database's date-time text form.
class BulkInsert
{
public:
    BulkInsert(TMYDATA* db, const QString& table, const QStringList& columns, int rowsPerStatement = 0);
    ~BulkInsert();
    bool add(const QVariantList& row); // flushes when the batch is full
    bool flush();
    QString error() const { return m_error; }

private:
    bool run(int rows);
    struct Private;
    Private* d;
    QString m_error;
};
