#pragma once
#include "data/Database.h"

#include <QSqlQuery>
#include <QString>

// General number services of the shared database: property identifiers, daily serials and
// named counters, and the serialising unit the card numbers use as well.
//
// Several workstations share one database, so every operation that reads a counter and
// writes it back runs as one transaction that serialises the writers of all stations
// (SQLite BEGIN IMMEDIATE; PostgreSQL an exclusive table lock). Called inside a caller's
// transaction it runs in a savepoint and its lock lasts until the caller commits. A failed
// statement rolls the operation back: no counter is left half-raised.

// The statements of the numbering operations.
namespace CounterSql {
inline bool exec(const QString& sql, const SqlArgs& args = {})
{
    return MYDATA->ExecSql(sql, args);
}

// Runs a query and hands each row to `row`; false when the query fails.
template <typename F> bool forEachRow(const QString& sql, const SqlArgs& args, F row)
{
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, sql, args))
        return false;
    while (q.next())
        if (!row(q))
            break;
    q.finish();
    return true;
}

// The first column of the first row as an integer (NULL reads 0); found tells whether
// there was a row.
inline bool firstInt(const QString& sql, const SqlArgs& args, int* value, bool* found = nullptr)
{
    bool any = false;
    int v = 0;
    const bool ok = forEachRow(sql, args, [&](QSqlQuery& q) {
        any = true;
        v = q.value(0).toInt();
        return false;
    });
    if (found)
        *found = any;
    *value = v;
    return ok;
}
} // namespace CounterSql

// One numbering operation: a transaction (a savepoint inside a caller's) that holds the
// write lock of all stations until it ends. SQLite's BEGIN IMMEDIATE already takes the
// database's write lock; PostgreSQL takes an exclusive lock on the guarding table, which
// still lets other stations read.
class CounterUnit
{
public:
    explicit CounterUnit(const char* guardTable)
    {
        if (!MYDATA || !MYDATA->BeginTrans())
            return;
        if (MYDATA->IsPostgres() &&
            !CounterSql::exec(
                QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(QLatin1String(guardTable)))) {
            MYDATA->RollbackTrans();
            return;
        }
        m_open = true;
    }
    ~CounterUnit() { rollback(); }
    bool ok() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return MYDATA->CommitTrans();
    }
    void rollback()
    {
        if (m_open) {
            m_open = false;
            MYDATA->RollbackTrans();
        }
    }
    // Ends the unit by the result: roll back on a failure (-1), else commit; a failed
    // commit is a failure too.
    int finish(int result)
    {
        if (result < 0) {
            rollback();
            return -1;
        }
        return commit() ? result : -1;
    }

private:
    bool m_open = false;
};

// Kinds of NextId and their limits.
namespace IdKind {
enum : int
{
    Floor = 101,
    Department = 102,
    CommonDoor = 103,
    Lift = 104,
    FloorZone = 201,
    MaidZone = 202,
    Shift = 301,
    RoomType = 401,
    Room = 402
};
}
int NextIdLimit(int kind); // 0 for an unknown kind
// The next free identifier of a property table: one above the highest while that is within
// the limit, else the lowest unused; 0 when all are used; -1 on failure or unknown kind.
// It does not reserve the value: the table's unique index refuses a second insert.
int NextId(int kind);

// "yyyyMMdd" and the day's running number of the serial, zero-padded to four digits; the
// empty text on failure. Serial 2 numbers bookings.
QString DailySerial(int serialId);

// The next value of a named counter ("GroupId", "JobId"): the stored value + 1, wrapping
// to 0 at 100000000; a new counter starts at minimum + 1. 0 on failure.
int NamedCounter(const QString& name, int minimum);
