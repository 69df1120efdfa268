#pragma once
#include "cards/DeviceJob.h"
#include "cards/staff/StaffIssue.h"

#include <QString>

// Modifying and cancelling a staff-type card that was read on the encoder. Each is one
// transaction around the encoder call (with its retry question): every row change is
// checked, the card is written next, and only then is the change committed. A row that is
// no longer valid is left alone and the card untouched.
struct StaffChangeResult
{
    enum Outcome
    {
        Done,
        Refused,       // the choices were refused: message says why
        NotValid,      // the row is no longer valid: message names its status
        DbFailed,      // message is the query or update error text
        EncoderFailed, // the operator gave up after the retry question
    };
    Outcome outcome = DbFailed;
    QString message;
    uint32_t code = 0;
};

// "改卡": the choices (modify = true, cardNo of the read card) rebuilt into one record and
// written onto the card and into its row. Posts 0x800F after the commit.
StaffChangeResult ModifyStaffCard(const ReadResult& read, StaffIssueInput in);

// "退卡": the row becomes erased (status 3) and the card is erased. Posts 0x800F after the commit.
// Setting cards are cancelled the same way.
StaffChangeResult CancelStaffCard(const ReadResult& read);

// Shared by the card changes of the staff and setting cards: the result of a change from the
// retry helper's code (posting 0x800F on success), and the replacement of a card's detail
// rows of one table (CardDoor, CardLift, ...) inside the change.
StaffChangeResult FinishCardChange(uint32_t rc, bool stale, int cardNo, int changed = 0x800F);
bool ReplaceCardRows(const QString& table, const QString& column, int cardNo, const QList<int>& values);
