/*
 * Hands out numbers from the shared database. NextId looks up a kind's table, column and limit in
 * a fixed list. It tries one above the current maximum, then scans for the lowest gap. DailySerial
 * and NamedCounter each read a stored counter and write it back inside a CounterUnit. The unit
 * must report ok before anything is read, and it is committed only after the write succeeds. Any
 * early return rolls the unit back through its destructor.
 */
#include "data/Counters.h"

#include "common/Clock.h"
#include "common/Text.h"

using namespace CounterSql;
using Unit = CounterUnit;

namespace {

// One numbering target: the IdKind value, the table or derived table to read, the identifier
// column and the highest identifier that may be handed out.
struct IdTable
{
    int kind;
    const char* table;
    const char* column;
    int limit;
};

const IdTable IdTables[] = {
    {IdKind::Floor, "Floor", "FLOORID", 254},
    {IdKind::Department, "Department", "ZONEID", 254},
    {IdKind::CommonDoor, "CommonDoor", "DOORID", 64},
    {IdKind::Lift, "Lift", "LIFTID", 64},
    {IdKind::FloorZone, "FloorZone", "ZONEID", 1000},
    {IdKind::MaidZone, "MaidZone", "ZONEID", 1000},
    {IdKind::Shift, "Shift", "SHIFTID", 16},
    {IdKind::RoomType, "RoomType", "TYPEID", 1000},
    // A lock identifier that valid cards still carry (a meeting room set as a new lock gave
    // it up) is not handed out again: those cards would open the new lock.
    {IdKind::Room,
     "(SELECT LOCKID FROM Room UNION SELECT CardLock.LOCKID FROM CardLock,CardInfo "
     "WHERE CardLock.CARDNO=CardInfo.CARDNO AND CardInfo.STATUS=1) ids",
     "LOCKID", 65534},
};

// Returns nullptr for a kind not in the list, which NextIdLimit turns into 0 and NextId into -1.
const IdTable* idTable(int kind)
{
    for (const IdTable& t : IdTables)
        if (t.kind == kind)
            return &t;
    return nullptr;
}

} // namespace

int NextIdLimit(int kind)
{
    const IdTable* t = idTable(kind);
    return t ? t->limit : 0;
}

int NextId(int kind)
{
    const IdTable* t = idTable(kind);
    if (!t || !MYDATA)
        return -1;
    const QString table = QLatin1String(t->table), column = QLatin1String(t->column);
    int current = 0;
    // MAX over an empty table is NULL, which firstInt reads as 0, so the first identifier handed
    // out is 1.
    if (!firstInt(QStringLiteral("SELECT MAX(%1) AS CURID FROM %2").arg(column, table), {}, &current))
        return -1;
    if (current < t->limit)
        return current + 1;
    // The highest is taken: the lowest gap, read in one ordered pass.
    int expect = 1;
    // The scan stops at the first value that breaks the run 1,2,3,...: with 1,2,4 stored, expect
    // stops at 3, which is returned.
    if (!forEachRow(
            QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1>=1 AND %1<=? ORDER BY %1").arg(column, table),
            {t->limit}, [&](QSqlQuery& q) {
                if (q.value(0).toInt() != expect)
                    return false;
                ++expect;
                return true;
            }))
        return -1;
    // When every value up to the limit is stored, expect ends at limit + 1, and 0 tells the caller
    // nothing is free.
    return expect <= t->limit ? expect : 0;
}

QString DailySerial(int serialId)
{
    // The unit guards table SN; if it could not begin, nothing is read and the empty text is
    // returned.
    Unit unit("SN");
    if (!unit.ok())
        return {};
    const QString today = Clock::now().date().toString(QStringLiteral("yyyyMMdd"));
    bool found = false;
    int last = 0;
    QString date;
    if (!forEachRow(QStringLiteral("SELECT MAXNUMBER,SNDATE FROM SN WHERE SNID=?"), {serialId},
                    [&](QSqlQuery& q) {
                        found = true;
                        last = q.value(0).toInt();
                        date = q.value(1).toString().trimmed();
                        // Returning false stops after the first row, so only one row per serial is
                        // read.
                        return false;
                    }))
        return {};
    int x = 1;
    bool ok;
    if (found) {
        // The number restarts at 1 when the stored date is not today; a stored 7 with today's date
        // gives 8, returned as the date followed by 0008.
        x = date == today ? last + 1 : 1;
        ok = exec(QStringLiteral("UPDATE SN SET MAXNUMBER=?,SNDATE=? WHERE SNID=?"), {x, today, serialId});
    } else {
        ok = exec(QStringLiteral("INSERT INTO SN (SNID,SNDATE,MAXNUMBER) VALUES (?,?,1)"), {serialId, today});
    }
    if (!ok || !unit.commit())
        return {};
    return today + PadLeft(QString::number(x), 4, QStringLiteral("0"));
}

int NamedCounter(const QString& name, int minimum)
{
    Unit unit("MAXNUM");
    if (!unit.ok())
        return 0;
    int value = 0;
    bool found = false;
    if (!firstInt(QStringLiteral("SELECT INTVALUE FROM MAXNUM WHERE VALUENAME=?"), {name}, &value, &found))
        return 0;
    int x;
    if (found) {
        // A stored value of 100000000 or more wraps to 0; a stored 41 becomes 42.
        x = value < 100000000 ? value + 1 : 0;
    } else {
        // A new counter is stored at minimum and then raised by the update below, so with minimum
        // 1000 the first value returned is 1001.
        if (!exec(QStringLiteral("INSERT INTO MAXNUM (VALUENAME,INTVALUE) VALUES (?,?)"), {name, minimum}))
            return 0;
        x = minimum + 1;
    }
    // Any failure returns 0 before commit, and the unit's destructor rolls the insert and update
    // back.
    if (!exec(QStringLiteral("UPDATE MAXNUM SET INTVALUE=? WHERE VALUENAME=?"), {x, name}) || !unit.commit())
        return 0;
    return x;
}
