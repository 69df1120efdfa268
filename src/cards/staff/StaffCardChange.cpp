/*
 * Changes a staff card that has already been issued, on the card and in the database at once.
 * ModifyStaffCard rebuilds the card's records from the operator's choices. CancelStaffCard marks
 * the card erased. Each one passes a database-change lambda to a retrying encoder call. The lambda
 * sets a local stale flag when the CardInfo row is no longer valid, and FinishCardChange reads
 * that flag to choose the outcome. ReplaceCardRows rewrites one link table for a card.
 */
#include "cards/staff/StaffCardChange.h"

#include "cards/CardErrors.h"
#include "cards/CardNumbers.h"
#include "cards/CardVocabulary.h"
#include "cards/guest/GuestCardChange.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "data/Database.h"
#include "users/Session.h"

#include <QCoreApplication>

namespace {
bool exec(const QString& sql, const SqlArgs& args)
{
    return MYDATA->ExecSql(sql, args);
}

// Collects the ids of one slot group of the record: kind 0 is doors, 1 is lift floors, 2 is
// floors, and any other value is locks. Reading stops at the first zero slot.
QList<int> listOf(const IssueRecord& r, int kind)
{
    QList<int> out;
    switch (kind) {
    case 0:
        for (int i = 0; i < IssueRecord::DoorSlots && r.doorId(i) != 0; ++i)
            out << r.doorId(i);
        break;
    case 1:
        for (int i = 0; i < IssueRecord::LiftSlots && r.liftFloor(i) != 0; ++i)
            out << r.liftFloor(i);
        break;
    case 2:
        for (int i = 0; i < IssueRecord::FloorSlots && r.floorId(i) != 0; ++i)
            out << r.floorId(i);
        break;
    default:
        for (int i = 0; i < IssueRecord::LockSlots && r.lockId(i) != 0; ++i)
            out << r.lockId(i);
        break;
    }
    return out;
}

} // namespace

// Deletes all of the card's rows in the table, then inserts one row per value, so an empty list
// leaves the card with no rows. It returns false at the first failed statement.
bool ReplaceCardRows(const QString& table, const QString& column, int cardNo, const QList<int>& values)
{
    // Table and column names come from the callers, never from input.
    if (!exec(QStringLiteral("DELETE FROM %1 WHERE CARDNO=?").arg(table), {cardNo}))
        return false;
    for (int v : values)
        if (!exec(QStringLiteral("INSERT INTO %1 (CARDNO,%2) VALUES (?,?)").arg(table, column), {cardNo, v}))
            return false;
    return true;
}

// Code 0 means Done and posts the data change. A nonzero code with stale set reports the card's
// current status. UpdateFailed is a database failure. Any other code is an encoder failure with no
// message.
StaffChangeResult FinishCardChange(uint32_t rc, bool stale, int cardNo, int changed)
{
    StaffChangeResult res;
    res.code = rc;
    if (rc == 0) {
        res.outcome = StaffChangeResult::Done;
        PostDataChanged(changed, cardNo);
    } else if (stale) {
        res.outcome = StaffChangeResult::NotValid;
        res.message = CardStatusText(cardNo);
    } else if (rc == DevResult::UpdateFailed) {
        res.outcome = StaffChangeResult::DbFailed;
        res.message = UpdateErrorText();
    } else {
        res.outcome = StaffChangeResult::EncoderFailed;
    }
    return res;
}

// in is taken by value, so setting modify, cardNo and cardZoneId below never reaches the caller.
StaffChangeResult ModifyStaffCard(const ReadResult& read, StaffIssueInput in, const CardChangeQuestions& ask)
{
    StaffChangeResult res;
    const int cardNo = read.cardNo;
    CardRow row;
    if (!LoadCardRow(cardNo, &row)) {
        res.message = QueryErrorText();
        return res;
    }
    // A missing row or a row that is not valid refuses the change before anything is written.
    if (!row.found || row.status != CardStatus::Valid) {
        res.outcome = StaffChangeResult::NotValid;
        res.message = CardStatusText(cardNo);
        return res;
    }
    in.modify = true;
    in.cardNo = cardNo;
    in.cardZoneId = row.zoneId;
    const StaffBuild b = BuildStaffRecords(in);
    if (!b.ok()) {
        res.outcome = StaffChangeResult::Refused;
        res.message = b.message;
        return res;
    }
    const IssueRecord& r = b.records.first();
    const int kind = in.kind;
    const bool lift = kind == CardType::Lift;

    Encoder::IssueArgs args = r.issueArgs();
    args.keyData = read.keyData.left(3);
    // The unlock flag is bit 7 and the no flag is bit 6; for example, unlock 1 and no 1 give 192.
    args.flag = uint32_t(r.unlockFlag()) * 128 + uint32_t(r.noFlag()) * 64;
    // The low seven bits hold bedNo minus one, and the top bit marks lost masters; for example,
    // bedNo 3 with lost masters gives 0x82. Lift cards carry 0 here and in eraseNo.
    args.bedByte = lift ? 0 : uint8_t(((row.bedNo - 1) & 0x7F) | (b.lostMasters ? 0x80 : 0));
    args.eraseNo = lift ? 0 : uint16_t(row.eraseNo);
    args.doorUserNo = uint16_t(row.doorBed - 1);
    args.doorEraseNo = uint16_t(row.doorEraseNo);

    bool stale = false;
    const CardDbChange change = [&] {
        // A card edited elsewhere since it was issued gets fresh erase numbers, on the card
        // and in its row alike.
        int erase = row.eraseNo, doorErase = row.doorEraseNo;
        if (row.editFlag != 0) {
            if (!lift) {
                erase = GetEraseNumber(kind, cardNo, row.zoneId, row.bedNo);
                // A negative erase number aborts the change before the row is updated.
                if (erase < 0)
                    return false;
                args.eraseNo = uint16_t(erase);
            }
            doorErase = GetEraseNumber(CardType::DoorUser, cardNo, 0, row.doorBed);
            if (doorErase < 0)
                return false;
            args.doorEraseNo = uint16_t(doorErase);
        }
        // STATUS=1 makes the update miss any card whose status changed after LoadCardRow.
        if (!exec(QStringLiteral(
                      "UPDATE CardInfo SET HOLDER=?,IDNO=?,MODIFIER=?,MODIFYTIME=?,EDITFLAG=0,NOFLAG=?,"
                      "UNLOCKFLAG=?,LIFTFLAG=?,PARKFLAG=?,STARTTIME=?,ENDTIME=?,ERASENO=?,DOORERASENO=? "
                      "WHERE CARDNO=? AND STATUS=1"),
                  {in.holder.trimmed(), in.idNo.trimmed(), CurrentFullName, Clock::now(), r.noFlag(),
                   r.unlockFlag(), r.liftFlag(), r.parkFlag(), r.startTime(), r.endTime(), erase, doorErase,
                   cardNo}))
            return false;
        if (MYDATA->RowsAffected() == 0) {
            stale = true; // erased, lost or replaced since it was read
            return false;
        }
        // Shift rows are removed and are not inserted again here.
        if (!exec(QStringLiteral("DELETE FROM CardShift WHERE CARDNO=?"), {cardNo}))
            return false;
        // Master cards keep their door and lift rows. Floor and cleaning cards also rewrite
        // floors, and staff cards also rewrite locks.
        if (kind != CardType::Master &&
            (!ReplaceCardRows(QStringLiteral("CardDoor"), QStringLiteral("DOORID"), cardNo, listOf(r, 0)) ||
             !ReplaceCardRows(QStringLiteral("CardLift"), QStringLiteral("FLOOR"), cardNo, listOf(r, 1))))
            return false;
        if ((kind == CardType::Floor || kind == CardType::Cleaning) &&
            !ReplaceCardRows(QStringLiteral("CardFloor"), QStringLiteral("FLOORID"), cardNo, listOf(r, 2)))
            return false;
        if (kind == CardType::Staff &&
            !ReplaceCardRows(QStringLiteral("CardLock"), QStringLiteral("LOCKID"), cardNo, listOf(r, 3)))
            return false;
        return true;
    };
    // stale is read only after the retrying call returns, so it reflects the lambda's last run.
    return FinishCardChange(ModifyCardWithRetry(args, read.cardId, change, ask), stale, cardNo);
}

StaffChangeResult CancelStaffCard(const ReadResult& read, const CardChangeQuestions& ask)
{
    const int cardNo = read.cardNo;
    bool stale = false;
    const CardDbChange change = [&] {
        if (!exec(QStringLiteral(
                      "UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE CARDNO=? AND STATUS=1"),
                  {CardStatus::Erased, CurrentFullName, Clock::now(), cardNo}))
            return false;
        // No affected row means the card was no longer valid, so the outcome reports its status
        // instead of an encoder failure.
        stale = MYDATA->RowsAffected() == 0;
        return !stale;
    };
    return FinishCardChange(EraseCardWithRetry(read.keyData, read.cardId, change, ask), stale, cardNo);
}
