#pragma once
#include "cards/DeviceJob.h"
#include "cards/IssueRecord.h"
#include "cards/guest/GuestIssue.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Staff-type cards (master, floor, cleaning, maintenance, staff, lift and department cards)
// as plain rules: the lists a staff card chooses from, the checks of the operator's choices
// and the issue records they turn into. Nothing here shows a window:
//
//   StaffIssueInput in;
//   in.kind = CardType::Floor;
//   in.holder = "李四";
//   in.floors << StaffFloor{3, 3};
//   in.start = StaffCardStart(Clock::now());
//   in.end = StaffCardEnd(QDate::currentDate().addYears(1));
//   StaffBuild b = BuildStaffRecords(in);
//   if (b.ok()) TF_DevExe::Run(parent, b.job(in.quantity));

// The card types of the staff-card window, in the order of the main window's list.
const QList<int>& StaffCardKinds();
bool IsStaffCardKind(int cardType);
// The kind the window opens on: the first one whose own list (floors, offices, departments)
// has entries; the floor card while none has.
int FirstListedStaffKind();

struct StaffFloor
{
    int floorId = 0; // Floor.FLOORID (its low byte goes onto the card)
    int floor = 0;   // Floor.FLOOR, the sequence number lift floors serve
    QString code, name;
};
struct StaffOffice
{
    int lockId = 0;
    QString lockNo, lockName, floorName;
};
struct StaffDepartment
{
    int zoneId = 0;
    QString code, name;
    int cards = 1; // cards to issue for it, 1..5
};

// The lists, each in the order the window shows it; false when the query fails.
bool LoadStaffDoors(QList<AccessItem>* out);      // every passage
bool LoadStaffLiftFloors(QList<AccessItem>* out); // every port serving a floor of the register
bool LoadStaffFloors(QList<StaffFloor>* out);
bool LoadOffices(QList<StaffOffice>* out);
bool LoadDepartments(QList<StaffDepartment>* out);

// A staff-type card is valid from the minute it is issued to the end of its last day; the
// daily hours of cleaning and maintenance cards are a band of their own.
QDateTime StaffCardStart(const QDateTime& issued);
QDateTime StaffCardEnd(const QDate& lastDay);

// The operator's choices, as the window collects them. Only the ticked entries are given.
struct StaffIssueInput
{
    int kind = 0;
    bool modify = false;
    int cardNo = 0;     // modify: the card read
    int cardZoneId = 0; // modify: its ZONEID (department cards must keep it)
    QString holder, idNo;
    int quantity = 1;         // 1..5, 0 = until the operator stops ("连续发卡")
    int park = 0;             // parking right index 0..3
    QDateTime start, end;     // validity
    QTime bandStart, bandEnd; // daily hours of cleaning and maintenance cards
    QList<AccessItem> doors;
    QList<AccessItem> lifts;
    QList<StaffFloor> floors;           // floor and cleaning cards
    QList<StaffOffice> offices;         // staff cards
    QList<StaffDepartment> departments; // department cards
};

// The first refusal of the choices, or the empty text: holder and ID number (required when
// the parameters say so, never longer than the columns), the card right, the choices of the
// kind and their limits, the validity.
enum class StaffField
{
    None,
    Holder,
    IdNo,
    Choices,
    EndDate
};
QString CheckStaffInput(const StaffIssueInput& in, StaffField* focus = nullptr);

struct StaffBuild
{
    QString message; // why nothing was built (shown by the caller)
    QList<IssueRecord> records;
    bool lostMasters = false; // record 0 carries lost master cards
    bool ok() const { return message.isEmpty() && !records.isEmpty(); }
    // The issuing job: kinds that write every card from record 0 take the quantity (0 =
    // continuous), department cards one card per record.
    DeviceJob job(int quantity) const;
};
StaffBuild BuildStaffRecords(const StaffIssueInput& in);

// The offices a staff card opens (its CardLock rooms with their floors). False on failure.
bool LoadCardOffices(int cardNo, QList<StaffOffice>* out);
