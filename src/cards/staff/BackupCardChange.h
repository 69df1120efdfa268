#pragma once
#include "cards/DeviceJob.h"
#include "cards/staff/BackupIssue.h"
#include "cards/staff/StaffCardChange.h"

// Modifying and cancelling a backup card that was read on the encoder, each one transaction
// around the encoder call as for staff cards: every row change is checked, the card is
// written next, and only then is the change committed.

// "改卡": the choices (one room: the card's own) rebuilt into one record and written onto the
// card and into its row, with its passages, lift floors and locks. Posts 0x8903.
StaffChangeResult ModifyBackupCard(const ReadResult& read, BackupIssueInput in,
                                   const CardChangeQuestions& ask);

// "退卡": the row becomes erased (status 3), the valid backup cards of its group follow
// (status 8) when it leads a group, and the card is erased. Posts 0x8902.
StaffChangeResult CancelBackupCard(const ReadResult& read, const CardChangeQuestions& ask);
