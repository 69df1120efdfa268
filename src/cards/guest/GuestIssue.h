#pragma once
#include "cards/CardRow.h"
#include "cards/DeviceJob.h"
#include "cards/IssueRecord.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>

// Guest and group cards as plain rules: which rooms may get cards, what the operator's
// choices must satisfy, and the issue records they turn into. Nothing here shows a window,
// so a front-office interface or a test can issue guest cards without the guest window:
//
//   GuestIssueInput in;
//   in.holder = "张三";
//   in.end = departure;
//   in.rooms << GuestRoomRequest{"0101", 2};
//   if (CheckGuestInput(in).isEmpty()) {
//       GuestBuild b = BuildGuestRecords(in, [](const QString&) { return true; });
//       if (b.outcome == GuestBuild::Built) { DeviceJob job = b.job(); TF_DevExe::Run(parent, job); }
//   }

// A room as the guest and group windows list it.
struct GuestRoom
{
    QString lockNo;
    int lockId = 0;
    QString typeName;
    int beds = 0;
    double price = 0;
    int inHouse = 0; // valid guest cards that open the room
    int cards = 1;   // cards to issue for it
};

// Why a typed room cannot be listed.
enum class RoomCheck
{
    Ok,
    QueryFailed,
    NotFound,
    Locked,
    Maintenance,
    Office,
    MeetingRoom
};
// Looks up a room by number for the room list (parent locks are not rooms of their own).
RoomCheck LookUpGuestRoom(const QString& lockNo, GuestRoom* out);
// The refusal text of a check ("客房 %s 不存在！" …; the query error text for QueryFailed).
QString RoomCheckText(RoomCheck check, const QString& lockNo);
// The room number as typed, padded on the left with "0" to at least four characters.
QString GuestRoomNumber(const QString& typed);
// A room's lock followed by its parent chain. The hierarchy window never builds a cycle;
// the chain stops at a lock already in it, so a damaged register cannot hang a window.
enum class LockChain
{
    Ok,
    QueryFailed,
    NoRoom
};
LockChain RoomLockChain(const QString& lockNo, QList<int>* out);
// The lock list into a record's lock entries and block B (at most 8 locks).
void PutLockList(IssueRecord& r, const QList<int>& locks);
// Adds the passages and lift floors open to guests on the floors of the record's locks;
// false when a query fails.
bool AddLockFloorAccess(IssueRecord& r);
// Adds a passage (door) or lift floor to the record's lists unless it is there; false when
// the 64 entries are full.
bool AddAccessEntry(IssueRecord& r, bool door, int value);
// The refusal of a room whose chain of locks does not fit onto one card.
QString TooManyLocksText();
// Valid guest cards that open the lock; 0 when the count fails.
int ValidGuestCardsOfLock(int lockId);
// The cards a room gets by default: the count chosen (1..5), or its beds when the choice is
// "by beds" (0).
int DefaultCardsForRoom(int defaultCount, int beds);
// Room numbers offered in the room choice: guest rooms, not locked, not under maintenance,
// not parent locks. False when the query fails.
bool GuestRoomChoices(QStringList* out);
// The issuable guest rooms among lockNos (guest rooms, not locked, not parent locks; with
// withoutMaintenance not under maintenance either), in the order of the database, with type
// name, beds, price and valid cards. False when a query fails.
bool LoadIssuableRooms(const QStringList& lockNos, QList<GuestRoom>* out, bool withoutMaintenance = false);

// A door or lift floor the guest may be given: DOORID, or the FLOOR number of a lift floor.
struct AccessItem
{
    int id = 0;
    int byteId = 0;
    int byteValue = 0;
    bool byDefault = false;
    QString text;
};
struct ZoneItem
{
    QString code;
    QString name;
};
// Passages by code and lift floors (ports serving floors of the register) by port; the
// guest lists leave out those barred for guests.
bool LoadDoorList(QList<AccessItem>* out, bool guestOnly);
bool LoadLiftFloorList(QList<AccessItem>* out, bool guestOnly);
bool LoadGuestDoors(QList<AccessItem>* out);      // CommonDoor without GUESTDISABLE, by code
bool LoadGuestLiftFloors(QList<AccessItem>* out); // LiftFloor rows of real floors, by port
bool LoadDoorZones(QList<ZoneItem>* out);
bool LoadLiftZones(QList<ZoneItem>* out);
bool DoorZoneMembers(const QString& zoneCode, QList<int>* doorIds);
bool LiftZoneMembers(const QString& zoneCode, QList<int>* floors);

// The operator's choices, as the windows collect them.
// A room and how many cards it gets: from the booking or the room view to the issued card,
// the room is this one value (Room.LOCKNO, at most 7 characters).
struct GuestRoomRequest
{
    QString lockNo;
    int cards = 1;
};

// Issue request of WM_OPEN_GUEST_CARD / WM_OPEN_GROUP_CARD: the booking fields (empty when
// the request does not come from a booking) and one entry per room. Travels as the payload
// of the message; wParam holds rooms.size().
struct IssueRequest
{
    QString bookingSerial; // Booking.SN, at most 15 characters
    QString guestName;     // Booking.CUSTNAME, at most 31 characters
    QDateTime arrival;
    QDateTime departure;
    int breakfast = 0;
    QList<GuestRoomRequest> rooms;
};
struct GuestIssueInput
{
    bool modify = false; // the records of "改卡" (no issue right needed, modify right instead)
    bool group = false;  // group card: holder is the group name, start and end are typed
    QString holder;      // holder, or the group name
    QString idNo;
    QList<GuestRoomRequest> rooms;
    bool family = false;  // "一卡多房": one card for all rooms
    int firstKeyFlag = 3; // 3 "新卡", 2 "复制原卡"
    int park = 0;         // parking state index
    int breakfast = 0;
    QDateTime start;         // group: check-in; modify: the card's start; else now
    QDateTime end;           // departure / check-out
    QList<AccessItem> doors; // ticked doors
    QList<AccessItem> lifts; // ticked lift floors
    int exceptCardNo = 0;    // modify: the card itself is no "existing guest"
};

// The first refusal of the choices, or the empty text when they may be issued. Checks the
// holder and document number when required, the card right (issue, or modify), that there
// are rooms and cards, the "一卡多房" limits and the departure time.
enum class InputField
{
    None,
    Holder,
    IdNo,
    Rooms,
    EndDate
};
QString CheckGuestInput(const GuestIssueInput& in, InputField* focus = nullptr);

// Asked when a room already has a valid guest card; false stops the build.
using ExistingGuestQuestion = std::function<bool(const QString& lockNo)>;
QString ExistingGuestText(const QString& lockNo);

struct GuestBuild
{
    enum Outcome
    {
        Built,
        Refused,  // message says why (shown by the caller)
        Declined, // the operator answered no to the existing-guest question
    };
    Outcome outcome = Refused;
    QString message;
    QList<IssueRecord> records;
    // The issuing job of the records: header 28, operation 1, one card per record.
    DeviceJob job() const;
};
// Builds one issue record per card (one for "一卡多房"): card code, flags, validity, block A
// time and date bytes, lock lists with parent chains, doors and lift floors chosen and those
// of the rooms' floors. Runs the checks of CheckGuestInput first.
GuestBuild BuildGuestRecords(const GuestIssueInput& in, const ExistingGuestQuestion& ask);

// After an issue for a booking: the booking is marked arrived and the occupancy change posted,
// only when at least one card was issued and the booking was still open.
bool MarkBookingArrived(const QString& bookingSerial, int cardsIssued);

// The lock identifiers of a card (CardLock), in row order.
QList<int> CardLockIds(int cardNo);

// The rooms a card opens (parent locks left out), with their list columns. False on failure.
bool LoadCardRooms(int cardNo, QList<GuestRoom>* out);

Q_DECLARE_METATYPE(IssueRequest)
