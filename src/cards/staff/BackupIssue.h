#pragma once
#include "cards/DeviceJob.h"
#include "cards/IssueRecord.h"
#include "cards/guest/GuestIssue.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Backup cards as plain rules: guest-type cards prepared for given rooms in advance, one card
// per room, that locks take only after a reference card switched them to backup cards.
// Nothing here shows a window:
//
//   BackupIssueInput in;
//   in.holder = "前台备用";
//   in.rooms << "0101" << "0102";
//   in.endDate = DefaultBackupEndDate();
//   BackupBuild b = BuildBackupRecords(in);
//   if (b.ok()) TF_DevExe::Run(parent, b.job());

struct BackupIssueInput
{
    bool modify = false;
    int cardNo = 0; // modify: the card read
    QString holder, idNo;
    QStringList rooms; // room numbers (LOCKNO) in list order; one card each
    int park = 0;      // parking right index 0..3
    int breakfast = 0; // 0..5
    QDate endDate;     // the cards end at 23:59:59 of it
    QDateTime start;   // modify: the card's start; an issue starts now
    QList<AccessItem> doors;
    QList<AccessItem> lifts;
};

// The end of a backup card on endDate, and the date the window proposes (a year ahead).
QDateTime BackupEndTime(const QDate& endDate);
QDate DefaultBackupEndDate();
// The breakfast choice: offered on the server database only, where a card gets 1 unless told.
bool BackupBreakfastOffered();

enum class BackupField
{
    None,
    Holder,
    IdNo,
    Rooms,
    EndDate
};
// The first refusal of the choices, or the empty text: holder and ID number (required when
// the parameters say so, never longer than the columns), the card right, at least one room
// (one on modify), an end that lies ahead.
QString CheckBackupInput(const BackupIssueInput& in, BackupField* focus = nullptr);

struct BackupBuild
{
    QString message; // why nothing was built (shown by the caller)
    QList<IssueRecord> records;
    bool ok() const { return message.isEmpty() && !records.isEmpty(); }
    // The issuing job: one card per record.
    DeviceJob job() const;
};
// One record per room in list order: the common fields, the ticked passages and lift floors,
// and for each room its number, its lock with the parent chain and the passages and lift
// floors of their floors. Every room is checked again as when it was added; the first that
// no longer qualifies stops the build with its message.
BackupBuild BuildBackupRecords(const BackupIssueInput& in);
