#pragma once
#include <QEvent>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// Window messages between the program's windows, as custom events with fixed numbers.
namespace Msg {
constexpr QEvent::Type QueryCloseChild = QEvent::Type(0x8100); // WM_QUERY_CLOSE_CHILD
constexpr QEvent::Type DataChanged = QEvent::Type(0x8200);     // WM_DATA_CHANGED
constexpr QEvent::Type OpenCardForm = QEvent::Type(0x8400);    // WM_OPEN_CARD_FORM
constexpr QEvent::Type OpenRecordForm = QEvent::Type(0x8401);  // WM_OPEN_RECORD_FORM
constexpr QEvent::Type OpenGuestCard = QEvent::Type(0x8800);   // WM_OPEN_GUEST_CARD
constexpr QEvent::Type OpenGroupCard = QEvent::Type(0x8801);   // WM_OPEN_GROUP_CARD
// lParam of OpenGuestCard / OpenGroupCard that only asks whether the request would be taken
// (result 1) without opening anything.
constexpr qint64 IssueProbe = -1;
constexpr QEvent::Type StaffPageActivated = QEvent::Type(0x8802);
constexpr QEvent::Type SysCardPageActivated = QEvent::Type(0x8803);
constexpr QEvent::Type RoomStatusActivated = QEvent::Type(0x8804);

// Change codes of DataChanged.
enum ChangeCode : int
{
    RoomTypesChanged = 0x0101,
    FloorsChanged = 0x0102,
    FloorZonesChanged = 0x0103,
    MaidZonesChanged = 0x0104,
    PassagesChanged = 0x0105,
    LiftsChanged = 0x0106,
    PassageZonesChanged = 0x0107,
    LiftControllersChanged = 0x0108,
    LiftZonesChanged = 0x0109,
    DepartmentsChanged = 0x010A,
    ShiftsChanged = 0x010B,
    FloorsGenerated = 0x0112,
    RoomsChanged = 0x0201,
    OfficesChanged = 0x0202,
    MeetingRoomsChanged = 0x0203,
    LockHierarchyChanged = 0x0204,
    RoomsGenerated = 0x0210,
    OfficesGenerated = 0x0211,
    MeetingRoomsGenerated = 0x0212,
    ParametersSaved = 0x0301,
    RightsSaved = 0x0302,      // operators or roles saved: the main window applies the rights again
    DatabaseReplaced = 0x0303, // a backup was restored: the program starts again at the login
    StaffCardChanged = 0x800F,
    RoomSetVacant = 0x8020,
    RoomSetMaintenance = 0x8021,
    GuestCardIssued = 0x8901,
    GuestCardErased = 0x8902,
    GuestCardModified = 0x8903,
    OccupancyChanged = 0xF001,
};
} // namespace Msg

// A window message with its two parameters (wParam, lParam). `payload` carries a request
// block where a message hands one over (0x8400, 0x8800, 0x8801).
class WindowMessage : public QEvent
{
public:
    WindowMessage(QEvent::Type type, qint64 wParam = 0, qint64 lParam = 0, const QVariant& payload = {})
        : QEvent(type), wParam(wParam), lParam(lParam), payload(payload)
    {
    }
    qint64 wParam;
    qint64 lParam;
    QVariant payload;
    int result = 1; // answer of a sent message (0x8100: 1 may close, 0 cancel)
};

// The main window registers itself here; windows post their changes to it.
void SetMainWindowObject(QObject* mainWindow);
QObject* MainWindowObject();
// Posts WM_DATA_CHANGED(code, cardNo) to the main window (dropped when none is open).
void PostDataChanged(int code, qint64 cardNo = 0);
// Posts any message to the main window.
void PostToMain(QEvent::Type type, qint64 wParam = 0, qint64 lParam = 0, const QVariant& payload = {});

// True when a change with this code is broadcast to the other stations (server database only):
// guest-card codes (card type 9), occupancy codes (group 0xF000), room set vacant / maintenance.
bool IsStationCode(int code);
// The card type held in bits 8..14 of a card change code (0 for other codes).
int ChangeCardType(int code);
