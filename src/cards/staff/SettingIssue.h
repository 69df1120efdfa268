#pragma once
#include "cards/CardRow.h"
#include "cards/DeviceJob.h"
#include "cards/IssueRecord.h"
#include "cards/guest/GuestIssue.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Setting cards (system, remote-control, parameter, clock, meeting, erase, stop, data and
// reference cards) as plain rules: the lists they choose from, the checks of the operator's
// choices, the issue records and the CardInfo columns they turn into, and the erase card's
// search for target cards. Nothing here shows a window:
//
//   SettingInput in;
//   in.kind = CardType::Parameter;
//   in.holder = "王工";
//   in.paramTab = ParamTab::Lock;
//   in.locks << lockFromList;
//   SettingBuild b = BuildSettingRecords(in);
//   if (b.ok()) TF_DevExe::Run(parent, b.job(in.quantity));

// The card types of the setting-card window, in the order of the main window's list.
const QList<int>& SettingCardKinds();
bool IsSettingCardKind(int cardType);

// The parameter card's tabs; the value is what the card row keeps in BEDNO.
namespace ParamTab {
enum : int
{
    Lock = 0,
    Passage = 1,
    Parking = 2,
    Lift = 3
};
}

// Remote-control card operations, in the order of the window's choices.
namespace RemoteOp {
enum : int
{
    Add = 0,
    Replace = 1,
    Cancel = 2,
    CancelAll = 3,
    ReadCancellations = 4
};
}

struct ParamLock
{
    int lockId = 0;
    int floorId = 0;
    int department = 0;
    QString lockNo, lockName, floorName;
    // The value the list keeps with the item: FLOOR x 2^24 + DEPARTMENT x 2^16 + LOCKID.
    qint64 key() const { return (qint64(floorId) << 24) | (qint64(department & 0xFF) << 16) | lockId; }
};
struct ParamPassage
{
    int doorId = 0;
    int doorNo = 1; // one item per door of the passage; the card carries only the passage
    QString code, name;
    int key() const { return doorId * 256 + doorNo; }
};
struct ParamLift
{
    int liftId = 0;
    int liftType = 0;
    QString code, name;
};

// The lists, in the order the window shows them; false when the query fails.
bool LoadParamFloors(QStringList* names);
bool LoadParamLocks(const QString& floorName, QList<ParamLock>* out); // floorName empty: every lock
bool LoadParamLockByNumber(const QString& lockNo, QList<ParamLock>* out);
bool LoadParamPassages(QList<ParamPassage>* out);
bool LoadParamLifts(QList<ParamLift>* out);
bool LoadMeetingLiftFloors(QList<AccessItem>* out); // lift floors open to guests, by port

// Parking barrier types, index 0..2.
QStringList ParkingTypeItems();
// The remote-control card's operations, index = RemoteOp.
QStringList RemoteOpItems();
// The reference card's options 1..3 at index 0..2.
QStringList ReferenceOpItems();
// "注销所有总控卡" ... in the order of the erase card's type tab, with their card types.
struct EraseTypeBox
{
    int cardType;
    QString label;
    int bit; // bit of the type mask
};
QList<EraseTypeBox> EraseTypeBoxes();

// ---------------------------------------------------------------- erase card targets

// The search of the erase card's single tab. cardType 0 = "所有开门卡" (every door-opening
// card but maintenance cards, which have no erase number to raise); cardNo is ignored unless
// it is a number; zoneText is matched literally.
struct EraseSearch
{
    int cardType = 0;
    int status = 1;
    QString cardNo;
    QString zoneText;
};
struct EraseTarget
{
    int cardNo = 0;
    int cardType = 0;
    int status = 0;
    int zoneId = 0;
    QString holder;
};
// The card types the search offers besides "所有开门卡" (4..9 without maintenance, 18 and
// backup cards are in "所有开门卡" only) and the statuses it offers.
QList<int> EraseSearchTypes();
QList<int> EraseSearchStatuses();
// Whether the zone/room field applies to the chosen type.
bool EraseSearchHasZone(int cardType);
// The cards, by card number; false when the query fails.
bool SearchEraseTargets(const EraseSearch& s, QList<EraseTarget>* out);
bool LoadEraseTarget(int cardNo, EraseTarget* out, bool* found);
// The zone text of a target row: zone names, or the lock numbers it opens; a master card's
// is its card number in the search list (inSearch) and empty when shown. Looks the small
// tables up once per cache.
class EraseZoneTexts
{
public:
    QString text(const EraseTarget& t, bool inSearch = true);

private:
    QHash<QString, QString> m_names; // "table:zone" -> names
};

// ---------------------------------------------------------------- issue and modify

struct SettingInput
{
    int kind = 0;
    bool modify = false;
    int cardNo = 0; // modify: the card read
    QString holder, idNo;
    int quantity = 1; // 1..5, 0 = until the operator stops
    // system card
    bool clearAll = true;
    // remote-control card
    int remoteNo = 0;
    int remoteOp = RemoteOp::Add;
    // parameter card
    bool setClock = false;
    QDateTime clock; // the chosen date and time
    int paramTab = ParamTab::Lock;
    QList<ParamLock> locks;       // ticked, in list order
    QList<ParamPassage> passages; // ticked items
    QList<ParamLift> lifts;       // ticked
    int parkSignal = 1;           // 1..20 half seconds
    int parkType = 0;             // 0..2
    // clock card
    bool systemTime = true;
    QDateTime clockTime;
    // meeting card
    QList<AccessItem> liftFloors; // ticked
    int liftMode = 0;             // 0 any time, 1 validity, 2 daily band
    QDateTime meetingStart, meetingEnd;
    // erase card
    bool eraseByType = false;
    QList<int> targets;    // single tab: ticked card numbers, in list order
    QList<int> eraseTypes; // type tab: ticked card types
    // data card
    int dataNo = 1;
    // reference card
    int referenceOp = 1;
};

// How many records the choices make: ticked items of the lock, passage and lift tabs and of
// the erase card's single tab; 1 otherwise.
int SettingRecordCount(const SettingInput& in);
// Whether the quantity may be chosen, and the quantity it is set to otherwise (0 =
// "连续发卡" for the lists of the parameter card and the erase targets, else 1).
bool SettingQuantityEnabled(const SettingInput& in);
int SettingForcedQuantity(const SettingInput& in);

enum class SettingField
{
    None,
    Holder,
    IdNo,
    Choices,
    EndDate
};
// The first refusal of the choices, or the empty text: holder and ID number, the card right,
// a second valid system card, nothing ticked, more than one card on modify, at most 64
// erase targets.
QString CheckSettingInput(const SettingInput& in, SettingField* focus = nullptr);

struct SettingBuild
{
    QString message;          // why nothing was built (shown by the caller)
    bool information = false; // a missing lock, passage, lift or target: an information box
    QList<IssueRecord> records;
    // The CardInfo columns the kind sets on modify, in order (fixed names, bound values).
    QList<QPair<QString, QVariant>> columns;
    bool ok() const { return message.isEmpty() && !records.isEmpty(); }
    // The issuing job by the quantity rules.
    DeviceJob job(int quantity) const;
};
SettingBuild BuildSettingRecords(const SettingInput& in);

// A setting card's row as the window shows it.

// What a read card's row means for the window's choices (the reverse of the columns).
void SettingInputFromRow(const CardRow& row, SettingInput* in);
// The clock a clock card carries: block A bytes 1..7 of the card record, which the read
// key data holds at 49..55. Invalid when the bytes are not a moment.
QDateTime ClockOfKeyData(const QByteArray& keyData128);

// The card's clock bytes: flag, then BCD seconds, minutes, hours, day, weekday (0 = Sunday),
// BCD month, BCD year - 2000.
QByteArray ClockBytes(const QDateTime& t);
