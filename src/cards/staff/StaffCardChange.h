#pragma once
#include "cards/CardErrors.h"
#include "cards/DeviceJob.h"
#include "cards/staff/StaffIssue.h"

#include <QString>
#include <functional>

class QWidget;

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
StaffChangeResult ModifyStaffCard(const ReadResult& read, StaffIssueInput in, const CardChangeQuestions& ask);

// "退卡": the row becomes erased (status 3) and the card is erased. Posts 0x800F after the commit.
// Setting cards are cancelled the same way.
StaffChangeResult CancelStaffCard(const ReadResult& read, const CardChangeQuestions& ask);

// Shared by the card changes of the staff and setting cards: the result of a change from the
// retry helper's code (posting 0x800F on success), and the replacement of a card's detail
// rows of one table (CardDoor, CardLift, ...) inside the change.
StaffChangeResult FinishCardChange(uint32_t rc, bool stale, int cardNo, int changed = 0x800F);
bool ReplaceCardRows(const QString& table, const QString& column, int cardNo, const QList<int>& values);

// "改卡" and "退卡" of the staff and setting-card windows, asked the one way: the card-type
// right first ("您没有权限修改%1！" / "您没有权限注销%1！"), then the question ("是否修改此%1？" /
// "是否注销此%1？"), then the change; a refusal or failure is shown (a modify's with a beep).
// True when the change was made. right is CardRight::Modify or CardRight::Erase.
bool AskAndChangeCard(QWidget* window, int cardType, int right,
                      const std::function<StaffChangeResult()>& change);
