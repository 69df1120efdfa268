#pragma once
#include "data/CardCodes.h" // GetCardCode / NewCardCode belong to this vocabulary too
#include "data/CardWrites.h"

#include <QList>
#include <QString>

// The numeric codes every card window, the device worker and the records speak in, with
// their display labels. Labels are translatable (the Chinese text is the source); windows
// fill combo boxes from the *Items() lists and keep the code as item data, so nothing ever
// decodes a label that may be shown in another language.

namespace CardType {
enum : int
{
    System = 1,
    RemoteControl = 2,
    Parameter = 3,
    Master = 4,
    Floor = 5,
    Cleaning = 6,
    Maintenance = 7,
    Staff = 8,
    Guest = 9,
    Backup = 10,
    Clock = 11,
    Meeting = 12,
    Erase = 13,
    Stop = 14,
    Data = 15,
    Reference = 16,
    Lift = 17,
    Department = 18,
    DoorUser = 100 // pseudo type of the door-user erase counters
};
}

namespace CardStatus {
enum : int
{
    Valid = 1,
    AllErased = 2,
    Erased = 3,
    Lost = 4,
    Damaged = 5,
    AutoErased = 6,
    Replaced = 7,
    CheckedOut = 8,
    ByEraseCard = 9,
    Pending = CardWrites::PendingStatus,        // 20: a new card's row until the card is written
    Unconfirmed = CardWrites::UnconfirmedStatus // 21: a write whose outcome nobody saw
};
}

namespace DeviceOp {
enum : int
{
    Issue = 1,
    Modify = 2,
    Erase = 3,
    Read = 4,
    ReadRecords = 6
};
}

struct CodeLabel
{
    int code;
    QString label;
};
using CodeLabels = QList<CodeLabel>;

// Code to label gives the empty text for an unknown code; label to code gives 0 for an
// unknown label (exact text: the label as shown now, or its Chinese source).
QString CardTypeName(int cardType);
int CardTypeFromName(const QString& label);
CodeLabels CardTypeItems(); // 1..18

QString CardStatusName(int status);
int CardStatusFromName(const QString& label);
CodeLabels CardStatusItems(); // 1..9, 20, 21

// Caption of the device progress window: "发行%s" / "修改%s" / "注销%s" with the type label,
// "读卡", "读记录"; empty for anything else.
QString OperationTitle(int operation, int cardType);
QString YesNoText(bool flag);

QString LanguageName(int langId); // 2052, 1033, anything else "默认设置"
int LanguageFromName(const QString& label);
CodeLabels LanguageItems();

// Fixed labels for roles 0..2; any other number is a custom role named in USERPRIV
// (empty text when there is no such row or the query fails).
QString RoleName(int role);

QString ReaderModelName(int model);
int ReaderModelFromName(const QString& label);
CodeLabels ReaderModelItems();

QString DoorModeName(int mode);
int DoorModeFromName(const QString& label);
CodeLabels DoorModeItems();

QString LiftKindName(int kind);
int LiftKindFromName(const QString& label);
CodeLabels LiftKindItems();

QString RecordKindName(int code); // event records 128..138, 160
CodeLabels RecordKindItems();

QString ParkStateName(int state);
CodeLabels ParkStateItems();

QString RoomKindName(int kind);
int RoomKindFromName(const QString& label);
CodeLabels RoomKindItems();

// Status-bar text of a grid window. recordNo is the current record number (1-based).
enum class DataSetState
{
    Inactive,
    Browse,
    Edit,
    Insert,
    Other
};
QString DataSetStateText(DataSetState state, int recordNo, int recordCount);

// How CardInfo.BEDNO reads in card lists: the holder slot for most types, the sub-function
// of a setting card.
QString BedNoText(int cardType, int bedNo);

// The 4-bit type written into the card's key data (never 0: 0 marks a blank card).
// Reference cards are written as backup cards (10); lift and department cards as staff
// cards (8), so the database row of the card number tells them apart.
int KeyTypeNibble(int cardType);
// Whether a card whose key data carries `nibble` can be the row of type `dbCardType`.
bool CardTypeMatches(int dbCardType, int nibble);

// The extra powers of a card type (CardRight row). Backup and lift cards use the guest
// card's row. ok is false when the query failed; the presets (unlock 1 for master cards,
// else 0) stay then.
struct CardRightRow
{
    bool ok = false;
    int unlockFlag = 0;
    int noFlag = 0;
    int liftFlag = 0;
};
CardRightRow GetCardRight(int cardType);
