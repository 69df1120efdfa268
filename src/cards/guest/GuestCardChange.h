#pragma once
#include "cards/CardErrors.h"
#include "cards/DeviceJob.h"
#include "cards/IssueRecord.h"

#include <QString>

// Changing and checking out a guest card that was read on the encoder. Each is one
// transaction around the encoder call (with ask's retry question): the CardInfo row changes
// only while the card is still valid, and nothing stays changed unless the card was written.
struct GuestChangeResult
{
    enum Outcome
    {
        Done,
        NotValid,      // the row is no longer valid: message names its status
        DbFailed,      // message is the update error text
        EncoderFailed, // the operator gave up after the retry question
    };
    Outcome outcome = DbFailed;
    QString message;
    uint32_t code = 0;
};

// "改卡": writes holder, flags, end time, doors, lifts and locks of record r (built in modify
// mode) to the card row and onto the card. Continue stay keeps the card's holder slot; when
// the rooms change the card takes a slot and erase number for its new rooms as a new card
// would, and with key flag 3 the older cards of that slot become replaced. Posts 0x8903.
GuestChangeResult ModifyGuestCard(const ReadResult& read, const IssueRecord& r, const QString& holder,
                                  const QString& idNo, const CardChangeQuestions& ask);

// "退卡": marks the card checked out (status 3) and erases it. Posts 0x8902.
GuestChangeResult CheckOutGuestCard(const ReadResult& read, const CardChangeQuestions& ask);

// A card that modify and check-out may write: valid, or one whose last write nobody
// confirmed (rewriting or erasing it brings card and register in line again).
bool CardChangeable(int status);

// "此卡状态是%s！" for the card's current status.
QString CardStatusText(int cardNo);
