/*
 * Derives the state each room shows in the room status view from the stored Room.STATUS, type 9
 * cards in status 1 and today's held bookings, and writes changed states back. LoadRoomStates
 * first reads cards and bookings into lookup tables, then passes each filtered room through
 * DeriveRoomState and hands the differences to WriteRoomStates, whose conditional updates skip
 * rows changed since the read. SetRoomState moves one room into or out of maintenance, while
 * LayoutCells, the UserProFile settings functions, RoomMenuFor and RoomViewRefreshCode serve the
 * view's layout, commands and refreshes.
 */
#include "frontdesk/RoomState.h"

#include "data/Database.h"

#include <QHash>
#include <QSet>

// The checks run in priority order, so a stored maintenance state hides bookings and cards, and a
// booking arriving today shows as Booked even while cards still hold the room. DueOut needs the
// latest card end on today's date: today 12:00 gives DueOut, tomorrow gives Occupied.
int DeriveRoomState(int storedState, bool bookedToday, int validGuestCards, const QDateTime& lastCardEnd,
                    const QDate& today)
{
    if (storedState == RoomState::Maintenance)
        return RoomState::Maintenance;
    if (bookedToday)
        return RoomState::Booked;
    if (validGuestCards > 0)
        return lastCardEnd.isValid() && lastCardEnd.date() == today ? RoomState::DueOut : RoomState::Occupied;
    return RoomState::Empty;
}

int RoomStateIcon(int state)
{
    switch (state) {
    case RoomState::Occupied:
        return 1;
    case RoomState::DueOut:
        return 2;
    case RoomState::Maintenance:
        return 3;
    case RoomState::Booked:
        return 4;
    default:
        return 0;
    }
}

// With columns 2 and floors 1,1,2 the cells are (0,0), (1,0) and then (0,1), because the row is
// full or, with floorBreak, because the floor changed. A columns value below 1 is treated as 1, so
// each icon gets its own row.
QList<QPoint> LayoutCells(const QList<int>& floors, int columns, bool floorBreak)
{
    QList<QPoint> out;
    out.reserve(floors.size());
    columns = qMax(1, columns);
    int col = 0, row = 0;
    for (int i = 0; i < floors.size(); ++i) {
        if (i > 0) {
            if ((floorBreak && floors[i] != floors[i - 1]) || col + 1 >= columns) {
                col = 0;
                ++row;
            } else {
                ++col;
            }
        }
        out << QPoint(col, row);
    }
    return out;
}

namespace {
// The roomType value that selects offices instead of a room type.
constexpr int OfficesFilter = 99;
const char* const FormName = "F_ROOMVIEW2";
} // namespace

RoomViewLoad LoadRoomStates(const RoomViewFilter& filter, const QDateTime& now)
{
    RoomViewLoad out;
    const QDate today = now.date();
    // Valid guest cards per lock: how many, and the latest end.
    Dataset cards(MYDATA, QStringLiteral("q_roomview_cards"));
    // Rooms that are the PARENT of another Room row are left out, and only cards of type 9 in
    // status 1 are counted, grouped per lock with their latest ENDTIME.
    const int nCards = cards.open(
        QStringLiteral("SELECT Room.LOCKID,COUNT(*) AS KEYCOUNT,MAX(ENDTIME) AS LASTTIME "
                       "FROM Room,CardInfo,CardLock WHERE Room.LOCKID=CardLock.LOCKID AND "
                       "CardInfo.CARDNO=CardLock.CARDNO AND Room.LOCKID NOT IN (SELECT PARENT FROM "
                       "Room) AND CARDTYPE=9 AND CardInfo.STATUS=1 GROUP BY Room.LOCKID"));
    // A failed query returns with ok false and no rows, and nothing is written back.
    if (nCards < 0)
        return out;
    QHash<int, QPair<int, QDateTime>> held;
    if (nCards > 0)
        do
            held.insert(cards.toInt(QStringLiteral("LOCKID")), {cards.toInt(QStringLiteral("KEYCOUNT")),
                                                                cards.dateTime(QStringLiteral("LASTTIME"))});
        while (cards.next());
    cards.close();

    // Rooms of normal bookings that arrive today and are still held.
    Dataset bookings(MYDATA, QStringLiteral("q_roomview_bookings"));
    // A booking counts only while STATUS is 1, its LASTTIME is still ahead and its FIRSTDATE falls
    // within today.
    const int nBookings = bookings.open(
        QStringLiteral("SELECT DISTINCT BookingItem.LOCKNO FROM Booking,BookingItem WHERE "
                       "Booking.SN=BookingItem.SN AND Booking.STATUS=1 AND Booking.LASTTIME>? AND "
                       "Booking.FIRSTDATE>=? AND Booking.FIRSTDATE<?"),
        {now, QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0))});
    if (nBookings < 0)
        return out;
    QSet<QString> booked;
    // Numbers are trimmed and upper-cased to match the upper-cased lock numbers compared below, so
    // letter case does not hide a booking.
    if (nBookings > 0)
        do
            booked.insert(bookings.str(QStringLiteral("LOCKNO")).trimmed().toUpper());
        while (bookings.next());
    bookings.close();

    QString sql;
    SqlArgs args;
    // Offices come from Room alone with LOCKKIND 2, without the type join or the PARENT exclusion;
    // guest rooms need LOCKKIND 1 and may be narrowed to one type.
    if (filter.roomType == OfficesFilter) {
        sql =
            QStringLiteral("SELECT LOCKID,LOCKNO,LOCKNAME,FLOOR,LOCKKIND,STATUS FROM Room WHERE LOCKKIND=2");
    } else {
        sql = QStringLiteral(
            "SELECT Room.LOCKID,LOCKNO,LOCKNAME,FLOOR,LOCKKIND,STATUS FROM Room,RoomType WHERE "
            "ROOMTYPE=RoomType.TYPEID AND LOCKKIND=1 AND Room.LOCKID NOT IN (SELECT PARENT "
            "FROM Room)");
        if (filter.roomType != 0) {
            sql += QStringLiteral(" AND ROOMTYPE=?");
            args << filter.roomType;
        }
    }
    // Both base queries already contain a WHERE, so the floor condition is appended with AND and
    // its value after the type value.
    if (filter.floorId != 0) {
        sql += QStringLiteral(" AND Room.FLOOR=?");
        args << filter.floorId;
    }
    sql += filter.sort == 1 ? QStringLiteral(" ORDER BY FLOOR,LOCKNO") : QStringLiteral(" ORDER BY LOCKNO");
    Dataset rooms(MYDATA, QStringLiteral("q_roomview_rooms"));
    const int nRooms = rooms.open(sql, args);
    if (nRooms < 0)
        return out;
    QList<RoomStateChange> changes;
    out.rows.reserve(nRooms);
    if (nRooms > 0)
        do {
            RoomViewRow r;
            r.lockId = rooms.toInt(QStringLiteral("LOCKID"));
            r.lockNo = rooms.str(QStringLiteral("LOCKNO")).trimmed();
            r.name = rooms.str(QStringLiteral("LOCKNAME")).trimmed();
            r.floor = rooms.toInt(QStringLiteral("FLOOR"));
            r.kind = rooms.toInt(QStringLiteral("LOCKKIND")) == 2 ? 2 : 1;
            const int stored = rooms.toInt(QStringLiteral("STATUS"));
            const auto h = held.constFind(r.lockId);
            r.state =
                DeriveRoomState(stored, booked.contains(r.lockNo.toUpper()), h == held.cend() ? 0 : h->first,
                                h == held.cend() ? QDateTime() : h->second, today);
            // Only rooms whose derived state differs from the stored one are queued, with the
            // stored value the write must still find.
            if (r.state != stored)
                changes << RoomStateChange{r.lockId, stored, r.state};
            out.rows << r;
        } while (rooms.next());
    rooms.close();

    out.updates = WriteRoomStates(changes);
    out.ok = true;
    return out;
}

int WriteRoomStates(const QList<RoomStateChange>& changes)
{
    if (changes.isEmpty())
        return 0;
    Transaction t(MYDATA);
    bool ok = t.ok();
    int written = 0;
    for (const RoomStateChange& c : changes) {
        // The loop stops at the first failing statement; one failure or a failed commit makes the
        // call return 0.
        if (!ok)
            break;
        // Only over the state that was read, and never over maintenance.
        ok = MYDATA->ExecSql(
            QStringLiteral("UPDATE Room SET STATUS=? WHERE LOCKID=? AND STATUS=? AND STATUS<>4"),
            {c.to, c.lockId, c.from});
        // A row changed by another station since the read matches nothing and adds 0: with three
        // changes and one such row, 2 is returned.
        written += ok ? MYDATA->RowsAffected() : 0;
    }
    return ok && t.commit() ? written : 0;
}

QList<RoomViewRow> FilterByState(const QList<RoomViewRow>& rows, int state)
{
    // Exact match only: filtering on Occupied (1) leaves out DueOut (16) rooms.
    if (state == RoomState::All)
        return rows;
    QList<RoomViewRow> out;
    for (const RoomViewRow& r : rows)
        if (r.state == state)
            out << r;
    return out;
}

SetStateResult SetRoomState(const QString& lockNo, int newState, int* lockId)
{
    bool ok = false;
    const QVariant id =
        MYDATA->Scalar(QStringLiteral("SELECT LOCKID FROM Room WHERE LOCKNO=?"), {lockNo}, &ok);
    if (!ok)
        return SetStateResult::Failed;
    // A null LOCKID is taken as no such room; lockId is written before any update, whatever the
    // later result.
    if (id.isNull())
        return SetStateResult::Missing;
    *lockId = id.toInt();
    bool done;
    if (newState == RoomState::Maintenance) {
        // One statement decides: no valid guest card may hold the room at that moment.
        done = MYDATA->ExecSql(
            QStringLiteral(
                "UPDATE Room SET STATUS=4 WHERE LOCKID=? AND STATUS<>4 AND NOT EXISTS (SELECT 1 FROM "
                "CardLock,CardInfo WHERE CardLock.LOCKID=Room.LOCKID AND "
                "CardInfo.CARDNO=CardLock.CARDNO AND CARDTYPE=9 AND CardInfo.STATUS=1)"),
            {*lockId});
        if (!done)
            return SetStateResult::Failed;
        // Zero rows means the room was already in maintenance or a card blocked it; rereading
        // STATUS tells which, with any state other than 4 reported as Occupied.
        if (MYDATA->RowsAffected() > 0)
            return SetStateResult::Done;
        const QVariant state =
            MYDATA->Scalar(QStringLiteral("SELECT STATUS FROM Room WHERE LOCKID=?"), {*lockId}, &ok);
        if (!ok)
            return SetStateResult::Failed;
        return state.toInt() == RoomState::Maintenance ? SetStateResult::Unchanged : SetStateResult::Occupied;
    }
    // Any other new state is applied only to a room currently in maintenance; a room not in 4
    // gives Unchanged.
    done = MYDATA->ExecSql(QStringLiteral("UPDATE Room SET STATUS=? WHERE LOCKID=? AND STATUS=4"),
                           {newState, *lockId});
    if (!done)
        return SetStateResult::Failed;
    return MYDATA->RowsAffected() > 0 ? SetStateResult::Done : SetStateResult::Unchanged;
}

RoomViewSettings LoadRoomViewSettings(const QString& user)
{
    RoomViewSettings s;
    Dataset q(MYDATA, QStringLiteral("q_roomview_profile"));
    // Only items 12, 13 and 20 are used; a columns value outside 1 to 100, a failed query or no
    // rows leave the defaults.
    if (q.open(QStringLiteral("SELECT ITEM,INTVALUE FROM UserProFile WHERE USERNAME=? AND FORMNAME=? AND "
                              "ITEM<=20"),
               {user, QString::fromLatin1(FormName)}) > 0)
        do {
            const int v = q.toInt(QStringLiteral("INTVALUE"));
            switch (q.toInt(QStringLiteral("ITEM"))) {
            case 12:
                if (v >= 1 && v <= 100)
                    s.columns = v;
                break;
            case 13:
                s.floorBreak = v == 1;
                break;
            case 20:
                s.sort = v == 1 ? 1 : 0;
                break;
            default:
                break;
            }
        } while (q.next());
    return s;
}

bool SaveRoomViewLayout(const QString& user, int columns, bool floorBreak)
{
    const QString form = QString::fromLatin1(FormName);
    const QString ins =
        QStringLiteral("INSERT INTO UserProFile (USERNAME,FORMNAME,ITEM,INTVALUE) VALUES (?,?,?,?)");
    // Items 10 to 14 of this user and form are cleared before 12 and 13 are inserted again, so
    // repeated saves keep one row of each.
    return MYDATA->ExecBatch(
        {{QStringLiteral("DELETE FROM UserProFile WHERE USERNAME=? AND FORMNAME=? AND ITEM>=10 AND ITEM<=14"),
          {user, form}},
         {ins, {user, form, 12, columns}},
         {ins, {user, form, 13, floorBreak ? 1 : 0}}});
}

bool SaveRoomViewSort(const QString& user, int sort)
{
    const QString form = QString::fromLatin1(FormName);
    return MYDATA->ExecBatch(
        {{QStringLiteral("DELETE FROM UserProFile WHERE USERNAME=? AND FORMNAME=? AND ITEM>=20"),
          {user, form}},
         {QStringLiteral("INSERT INTO UserProFile (USERNAME,FORMNAME,ITEM,INTVALUE) VALUES (?,?,20,?)"),
          {user, form, sort}}});
}

bool RoomViewRefreshCode(int code, quint32 param)
{
    // Three codes ask for a refresh only with a nonzero param, three always, and any other code
    // never.
    switch (code) {
    case 0x8901:
    case 0x8902:
    case 0x8903:
        return param != 0;
    case 0x8020:
    case 0x8021:
    case 0xF001:
        return true;
    default:
        return false;
    }
}

RoomMenu RoomMenuFor(int state, int kind, bool mayIssue, bool mayGroup)
{
    RoomMenu m;
    const bool guestRoom = kind != 2;
    // Issuing needs permission, a guest room and a state other than maintenance; group issue also
    // needs mayGroup.
    m.issue = mayIssue && state != RoomState::Maintenance && guestRoom;
    m.groupIssue = m.issue && mayGroup;
    m.setEmpty = state == RoomState::Maintenance;
    // Only an empty room may go to maintenance and only a maintenance room back to empty, so
    // occupied, due-out and booked rooms offer neither; continuing a stay and changing rooms need
    // Occupied itself, not DueOut.
    m.setMaintenance = state == RoomState::Empty;
    m.continueStay = m.changeRoom = state == RoomState::Occupied && guestRoom;
    return m;
}
