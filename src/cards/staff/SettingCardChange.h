#pragma once
#include "cards/DeviceJob.h"
#include "cards/staff/SettingIssue.h"
#include "cards/staff/StaffCardChange.h"

// "改卡" of a setting card that was read on the encoder: the choices (one record) rebuilt and
// written onto the card and into its row, in one transaction around the encoder call. The
// row changes only while the card is still valid; a meeting card's lift floors are replaced;
// an erase card's target is marked erased by an erase card (status 9, or ZXSTATUS 9 when it
// was no longer valid) before the card is written. Posts 0x800F after the commit.
// "退卡" is CancelStaffCard.
StaffChangeResult ModifySettingCard(const ReadResult& read, SettingInput in, const CardChangeQuestions& ask);
