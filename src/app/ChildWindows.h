#pragma once
#include <QList>
#include <QMap>
#include <QPointer>

class QObject;

// The kinds of working windows the main window opens, at most one of each at a time.
// Modal dialogs have kinds too, so that every command is one entry of the dispatch table.
enum class WindowKind : int
{
    None = 0,
    // property register
    Floors,
    Zones,
    RoomTypes,
    Departments,
    Rooms,
    Offices,
    MeetingRooms,
    Shifts,
    LockHierarchy,
    Passages,
    PassageZones,
    Lifts,
    LiftControllers,
    LiftZones,
    InterfaceRooms,
    // front desk
    RoomStatus,
    Bookings,
    BookingArrivals,
    BookingQuery,
    // cards
    SysCards,
    StaffCards,
    GuestCards,
    GroupCards,
    BackupCards,
    CardLoss,
    CardQuery,
    ReadCard,
    ReadCardContinue,
    ReadCardChange,
    DataCard,
    // records and reports
    LoginLog,
    LockQuery,
    PassageQuery,
    OpenRecords,
    RecordQuery,
    CardRecords,
    BreakfastQuery,
    BreakfastStats,
    // system
    SysParams,
    FuncParams,
    CardParams,
    Pda,
    DbMaintenance,
    Roles,
    Users,
    ChangePassword,
};

// The open windows that a WM_DATA_CHANGED with this code is relayed to. A kind listed in
// several matching rows of the relay table appears once per row. Codes below 0x0100 give none.
QList<WindowKind> RelayTargets(int code);

// The open working windows by kind: the main window keeps it, relays go through it.
class ChildRegistry
{
public:
    void add(WindowKind kind, QObject* window);
    void remove(QObject* window);
    QObject* find(WindowKind kind) const;
    WindowKind kindOf(const QObject* window) const;
    int count() const;
    // Posts WM_DATA_CHANGED(code, param) to the open windows listed for code; returns the
    // number of messages posted.
    int relayDataChanged(int code, qint64 param) const;

private:
    QMap<WindowKind, QPointer<QObject>> m_windows;
};
