/*
 * Modifies or cancels a backup card read on the encoder. Each entry point first reloads the card's
 * row and stops unless it is a valid backup card. It then builds the database change as a lambda,
 * which sets stale when its guarded UPDATE finds no row, and hands the lambda to the encoder retry
 * helper. FinishCardChange turns that result, the stale flag and the card number into the outcome.
 */
#include "cards/staff/BackupCardChange.h"

#include "cards/CardErrors.h"
#include "cards/CardVocabulary.h"
#include "cards/guest/GuestCardChange.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "data/Database.h"
#include "users/Session.h"

namespace {
bool exec(const QString& sql, const SqlArgs& args)
{
    return MYDATA->ExecSql(sql, args);
}

// Collects ids from the first slots, up to entries, stopping at the first zero: door ids 5, 7, 0,
// 9 give [5, 7].
QList<int> idsOf(const IssueRecord& r, int entries, int (IssueRecord::*at)(int) const)
{
    QList<int> out;
    for (int i = 0; i < entries && (r.*at)(i) != 0; ++i)
        out << (r.*at)(i);
    return out;
}

// The row as read, refused unless it is a valid backup card.
bool validRow(int cardNo, CardRow* row, StaffChangeResult* res)
{
    // A failed read returns with only the message set.
    if (!LoadCardRow(cardNo, row)) {
        res->message = QueryErrorText();
        return false;
    }
    // A missing row, another card type or any status other than Valid all give NotValid with the
    // card's status text.
    if (!row->found || row->cardType != CardType::Backup || row->status != CardStatus::Valid) {
        res->outcome = StaffChangeResult::NotValid;
        res->message = CardStatusText(cardNo);
        return false;
    }
    return true;
}
} // namespace

StaffChangeResult ModifyBackupCard(const ReadResult& read, BackupIssueInput in,
                                   const CardChangeQuestions& ask)
{
    StaffChangeResult res;
    const int cardNo = read.cardNo;
    CardRow row;
    if (!validRow(cardNo, &row, &res))
        return res;
    // The input is forced into modify mode for this card and keeps the row's start time.
    in.modify = true;
    in.cardNo = cardNo;
    in.start = row.start;
    const BackupBuild b = BuildBackupRecords(in);
    if (!b.ok()) {
        res.outcome = StaffChangeResult::Refused;
        res.message = b.message;
        return res;
    }
    IssueRecord r = b.records.first();
    // The row holds the bed and door-user numbers one above what the record takes, hence the minus
    // one here and in the encoder arguments below.
    r.setBedNo(row.bedNo - 1);
    r.setEraseNo(row.eraseNo);
    r.setDoorUserNo(row.doorBed - 1);
    r.setDoorEraseNo(row.doorEraseNo);

    Encoder::IssueArgs args = r.issueArgs();
    // Only the first three bytes of the key read from the card are passed back to the encoder.
    args.keyData = read.keyData.left(3);
    // Unlock weighs 128 and noFlag 64: both set give 192, and noFlag alone gives 64.
    args.flag = uint32_t(r.unlockFlag()) * 128 + uint32_t(r.noFlag()) * 64;
    // Only the low byte fits: bedNo 300 gives 299 & 0xFF = 43.
    args.bedByte = uint8_t((row.bedNo - 1) & 0xFF);
    args.eraseNo = uint16_t(row.eraseNo);
    args.doorUserNo = uint16_t(row.doorBed - 1);
    args.doorEraseNo = uint16_t(row.doorEraseNo);

    bool stale = false;
    const CardDbChange change = [&] {
        if (!exec(QStringLiteral("UPDATE CardInfo SET HOLDER=?,IDNO=?,MODIFIER=?,MODIFYTIME=?,EDITFLAG=0,"
                                 "NOFLAG=?,UNLOCKFLAG=?,LIFTFLAG=?,PARKFLAG=?,ENDTIME=?,BREAKFAST=? "
                                 "WHERE CARDNO=? AND CARDTYPE=? AND STATUS=1"),
                  {in.holder.trimmed(), in.idNo.trimmed(), CurrentFullName, Clock::now(), r.noFlag(),
                   r.unlockFlag(), r.liftFlag(), r.parkFlag(), r.endTime(), r.breakfast(), cardNo,
                   CardType::Backup}))
            return false;
        // The WHERE needs the same card to be a backup card with STATUS 1. Zero rows means the row
        // changed after the read, which is reported through stale rather than as a database error.
        if (MYDATA->RowsAffected() == 0) {
            stale = true; // erased, lost or replaced since it was read
            return false;
        }
        // The door, lift and lock rows are replaced with the new ids; && stops at the first failed
        // replacement.
        return ReplaceCardRows(QStringLiteral("CardDoor"), QStringLiteral("DOORID"), cardNo,
                               idsOf(r, IssueRecord::DoorSlots, &IssueRecord::doorId)) &&
               ReplaceCardRows(QStringLiteral("CardLift"), QStringLiteral("FLOOR"), cardNo,
                               idsOf(r, IssueRecord::LiftSlots, &IssueRecord::liftFloor)) &&
               ReplaceCardRows(QStringLiteral("CardLock"), QStringLiteral("LOCKID"), cardNo,
                               idsOf(r, IssueRecord::LockSlots, &IssueRecord::lockId));
    };
    return FinishCardChange(ModifyCardWithRetry(args, read.cardId, change, ask), stale, cardNo,
                            Msg::GuestCardModified);
}

StaffChangeResult CancelBackupCard(const ReadResult& read, const CardChangeQuestions& ask)
{
    StaffChangeResult res;
    const int cardNo = read.cardNo;
    CardRow row;
    if (!validRow(cardNo, &row, &res))
        return res;
    bool stale = false;
    const CardDbChange change = [&] {
        // Read once, so the card and its group members share one erase time.
        const QDateTime now = Clock::now();
        if (!exec(QStringLiteral(
                      "UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE CARDNO=? AND STATUS=1"),
                  {CardStatus::Erased, CurrentFullName, now, cardNo}))
            return false;
        if (MYDATA->RowsAffected() == 0) {
            stale = true;
            return false;
        }
        // A card that leads a group takes the group's other valid backup cards with it.
        return row.flag != 1 ||
               exec(QStringLiteral("UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE CARDNO<>? AND "
                                   "CARDTYPE=? AND FLAG=2 AND GROUPNO=? AND STATUS=1"),
                    {CardStatus::CheckedOut, CurrentFullName, now, cardNo, CardType::Backup, row.groupNo});
    };
    // Erasing needs only the read key and card id, not issue arguments.
    return FinishCardChange(EraseCardWithRetry(read.keyData, read.cardId, change, ask), stale, cardNo,
                            Msg::GuestCardErased);
}
