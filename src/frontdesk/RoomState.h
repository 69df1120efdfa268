#pragma once
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>

// Room states as the STATUS column of Room holds them.
namespace RoomState {
constexpr int Empty = 0;
constexpr int Occupied = 1;
constexpr int Maintenance = 4;
constexpr int DueOut = 16;
constexpr int Booked = 32;
constexpr int All = 99; // state filter: every state
} // namespace RoomState

// The state a room shows: maintenance stays; else booked when a normal booking arrives
// today; else occupied (due out when the last valid guest card ends today) while valid guest
// cards hold it; else empty.
int DeriveRoomState(int storedState, bool bookedToday, int validGuestCards, const QDateTime& lastCardEnd,
                    const QDate& today);
// Picture of a state: 0 empty, 1 occupied, 2 due out, 3 maintenance, 4 booked (others 0).
int RoomStateIcon(int state);

// Grid cells (column, row) of icons walked in order: a new row when the current one holds
// `columns` icons, or, with floorBreak, when the floor changes.
QList<QPoint> LayoutCells(const QList<int>& floors, int columns, bool floorBreak);

// One icon of the room status view.
struct RoomViewRow
{
    int lockId = 0;
    QString lockNo;
    QString name;
    int floor = 0;
    int kind = 1; // 1 guest room, 2 office
    int state = 0;
};

struct RoomViewFilter
{
    int roomType = 0; // 0 all guest rooms, 99 offices, else a TYPEID
    int floorId = 0;  // 0 all floors
    int sort = 0;     // 0 by room number, 1 by floor then room number
};

struct RoomViewLoad
{
    bool ok = false;
    QList<RoomViewRow> rows; // every room of the filter with its derived state
    int updates = 0;         // rows whose stored state was rewritten
};

// Reads rooms, valid guest cards and today's bookings, derives each room's state and writes
// the changed ones back in one transaction. A write never replaces a state that changed in
// the database since it was read, nor a maintenance state.
RoomViewLoad LoadRoomStates(const RoomViewFilter& filter, const QDateTime& now);
// Writes derived states back, in one transaction: each only where the row still holds the
// state that was read, and never over maintenance. Returns the rows written.
struct RoomStateChange
{
    int lockId, from, to;
};
int WriteRoomStates(const QList<RoomStateChange>& changes);
// The rows shown under a state filter (99 all).
QList<RoomViewRow> FilterByState(const QList<RoomViewRow>& rows, int state);

// Putting a room out of or into service from the view.
enum class SetStateResult
{
    Done,
    Missing,  // no such room
    Occupied, // a valid guest card holds it: no maintenance
    Unchanged,
    Failed
};
// New state 4 only while no valid guest card holds the room; new state 0 only from 4.
SetStateResult SetRoomState(const QString& lockNo, int newState, int* lockId);

// Layout settings of the view per user.
struct RoomViewSettings
{
    int columns = 15;
    bool floorBreak = false;
    int sort = 0;
};
RoomViewSettings LoadRoomViewSettings(const QString& user);
bool SaveRoomViewLayout(const QString& user, int columns, bool floorBreak);
bool SaveRoomViewSort(const QString& user, int sort);

// Whether a station code (datagram or notification) asks the view to refresh.
bool RoomViewRefreshCode(int code, quint32 param);

// Which commands the view's shortcut menu offers for an icon.
struct RoomMenu
{
    bool issue = false, groupIssue = false, setEmpty = false, setMaintenance = false, continueStay = false,
         changeRoom = false;
};
// mayIssue: the operator may issue guest cards; mayGroup: also group cards.
RoomMenu RoomMenuFor(int state, int kind, bool mayIssue, bool mayGroup);
