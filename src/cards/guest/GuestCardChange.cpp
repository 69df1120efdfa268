/*
 * Rewrites and checks out guest cards that were read on the encoder. Each public call builds a
 * callback that updates CardInfo only while the row is still Valid or Unconfirmed. It hands that
 * callback, the encoder data and the retry questions to ModifyCardWithRetry or EraseCardWithRetry.
 * The return code and the flags the callback set then become a GuestChangeResult, and a success
 * posts a data-changed message for the card number. rewriteDetails and sortedLocks keep the
 * CardDoor, CardLift and CardLock rows and the lock comparison in step with the IssueRecord.
 */
#include "cards/guest/GuestCardChange.h"

#include "cards/CardErrors.h"
#include "cards/CardNumbers.h"
#include "cards/CardRow.h"
#include "cards/CardVocabulary.h"
#include "cards/guest/GuestIssue.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "data/Database.h"
#include "users/Session.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    // This uses the GuestIssue context, the same one GuestIssue.cpp declares, so texts shared by
    // both files are translated once.
    Q_DECLARE_TR_FUNCTIONS(GuestIssue)
};

bool exec(const QString& sql, const SqlArgs& args)
{
    // Every statement in this file goes through this wrapper, and false means the statement
    // failed.
    return MYDATA->ExecSql(sql, args);
}

// The card's door, lift and lock rows become the record's entries.
bool rewriteDetails(int cardNo, const IssueRecord& r)
{
    // The old rows are removed first so that a record with fewer entries leaves none behind. Any
    // failed statement stops the rewrite with false.
    if (!exec(QStringLiteral("DELETE FROM CardDoor WHERE CARDNO=?"), {cardNo}) ||
        !exec(QStringLiteral("DELETE FROM CardLift WHERE CARDNO=?"), {cardNo}) ||
        !exec(QStringLiteral("DELETE FROM CardLock WHERE CARDNO=?"), {cardNo}))
        return false;
    // Each list stops at its first zero slot: doors 5, 7, 0, 9 write rows for 5 and 7 only.
    for (int i = 0; i < IssueRecord::DoorSlots && r.doorId(i) != 0; ++i)
        if (!exec(QStringLiteral("INSERT INTO CardDoor (CARDNO,DOORID) VALUES (?,?)"), {cardNo, r.doorId(i)}))
            return false;
    for (int i = 0; i < IssueRecord::LiftSlots && r.liftFloor(i) != 0; ++i)
        if (!exec(QStringLiteral("INSERT INTO CardLift (CARDNO,FLOOR) VALUES (?,?)"),
                  {cardNo, r.liftFloor(i)}))
            return false;
    for (int i = 0; i < IssueRecord::LockSlots && r.lockId(i) != 0; ++i)
        if (!exec(QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (?,?)"), {cardNo, r.lockId(i)}))
            return false;
    return true;
}

// Unlike rewriteDetails, this takes every non-zero slot and sorts the result, so it can be
// compared with the card's sorted CardLockIds.
QList<int> sortedLocks(const IssueRecord& r)
{
    QList<int> out;
    for (int i = 0; i < IssueRecord::LockSlots; ++i)
        if (r.lockId(i) != 0)
            out << r.lockId(i);
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

// Any other status is refused by both modify and check-out.
bool CardChangeable(int status)
{
    return status == CardStatus::Valid || status == CardStatus::Unconfirmed;
}

QString CardStatusText(int cardNo)
{
    CardRow row;
    // The load result is not checked, so the text names whatever status the row holds afterwards.
    LoadCardRow(cardNo, &row);
    return Text::tr("此卡状态是%1！").arg(CardStatusName(row.status));
}

GuestChangeResult ModifyGuestCard(const ReadResult& read, const IssueRecord& r, const QString& holder,
                                  const QString& idNo, const CardChangeQuestions& ask)
{
    GuestChangeResult res;
    const int cardNo = read.cardNo;
    CardRow row;
    // A failed load leaves the outcome at its default, DbFailed, with the query error text.
    if (!LoadCardRow(cardNo, &row)) {
        res.message = QueryErrorText();
        return res;
    }
    if (!row.found || !CardChangeable(row.status)) {
        res.outcome = GuestChangeResult::NotValid;
        res.message = CardStatusText(cardNo);
        return res;
    }
    const int bed = row.bedNo;
    const int erase = row.eraseNo;
    const int doorBed = row.doorBed;
    const int doorErase = row.doorEraseNo;
    QList<int> before = CardLockIds(cardNo);
    std::sort(before.begin(), before.end());
    // Example: locks 12 and 5 on the card and 5 and 12 in the record compare equal once sorted, so
    // the card keeps its slot. Adding lock 14 makes moved true.
    const bool moved = before != sortedLocks(r);
    const int keyFlag = r.keyFlagFirst();

    // Continue stay keeps the slot; a change of room takes one below, inside the transaction,
    // and the encoder call reads args after that.
    Encoder::IssueArgs args = r.issueArgs();
    args.keyData = read.keyData.left(3);
    // Example: unlock flag 1 and no flag 1 give 128 + 64 = 192.
    args.flag = uint32_t(r.unlockFlag()) * 128 + uint32_t(r.noFlag()) * 64;
    // The stored bed number is 1-based and the card byte 0-based, so bed 3 becomes 2.
    args.bedByte = uint8_t((bed - 1) & 0xFF);
    args.eraseNo = uint16_t(erase);
    args.doorUserNo = uint16_t(doorBed - 1);
    args.doorEraseNo = uint16_t(doorErase);

    bool stale = false, noSlot = false;
    const CardDbChange change = [&] {
        if (!exec(
                QStringLiteral(
                    "UPDATE CardInfo SET HOLDER=?,IDNO=?,MODIFIER=?,MODIFYTIME=?,EDITFLAG=0,KEYFLAG=?,"
                    "NOFLAG=?,UNLOCKFLAG=?,LIFTFLAG=?,PARKFLAG=?,ENDTIME=?,STATUS=?,CARDID=?,ERASETIME=NULL "
                    "WHERE CARDNO=? AND STATUS IN (?,?)"),
                {holder.trimmed(), idNo.trimmed(), CurrentFullName, Clock::now(), keyFlag, r.noFlag(),
                 r.unlockFlag(), r.liftFlag(), r.parkFlag(), r.endTime(), CardStatus::Valid,
                 CardIdColumnValue(read.cardId), cardNo, CardStatus::Valid, CardStatus::Unconfirmed}))
            return false;
        // The WHERE clause already required a valid or unconfirmed status, so no affected row
        // means the row changed after the card was read.
        if (MYDATA->RowsAffected() == 0) {
            stale = true; // erased, lost or replaced since it was read
            return false;
        }
        if (!rewriteDetails(cardNo, r))
            return false;
        if (moved) {
            // Only a change of rooms asks for a slot. The card's key flag, door bed and door erase
            // numbers go with the request.
            const HolderSlot slot = ClaimHolderSlot(CardType::Guest, cardNo, keyFlag, 0, doorBed, doorErase);
            if (slot.bed <= 0) {
                noSlot = true;
                return false;
            }
            // Example: slot bed 3 becomes byte 2, keeping only the low seven bits.
            args.bedByte = uint8_t((slot.bed - 1) & 0x7F);
            args.eraseNo = uint16_t(slot.erase);
            // With key flag 3, other type 9 cards in status 1 that hold the new bed on any of this
            // card's leaf locks become Replaced, with the operator and time recorded as eraser.
            if (keyFlag == 3 &&
                !exec(QStringLiteral(
                          "UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE CARDTYPE=9 AND BEDNO=? "
                          "AND STATUS=1 AND CARDNO<>? AND CARDNO IN (SELECT CARDNO FROM CardLock WHERE "
                          "LOCKID IN (SELECT LOCKID FROM CardLock WHERE CARDNO=? AND LOCKID NOT IN "
                          "(SELECT PARENT FROM Room)))"),
                      {CardStatus::Replaced, CurrentFullName, Clock::now(), slot.bed, cardNo, cardNo}))
                return false;
        }
        return true;
    };
    // stale and noSlot are set only by change, captured by reference. They tell which failure led
    // to a non-zero code.
    const uint32_t rc = ModifyCardWithRetry(args, read.cardId, change, ask);
    res.code = rc;
    if (rc == 0) {
        res.outcome = GuestChangeResult::Done;
        PostDataChanged(Msg::GuestCardModified, cardNo);
    } else if (stale) {
        res.outcome = GuestChangeResult::NotValid;
        res.message = CardStatusText(cardNo);
    } else if (noSlot) {
        res.outcome = GuestChangeResult::DbFailed;
        res.message = ProcessErrorText();
    } else if (rc == DevResult::UpdateFailed) {
        res.outcome = GuestChangeResult::DbFailed;
        res.message = UpdateErrorText();
    } else {
        res.outcome = GuestChangeResult::EncoderFailed;
    }
    return res;
}

GuestChangeResult CheckOutGuestCard(const ReadResult& read, const CardChangeQuestions& ask)
{
    GuestChangeResult res;
    const int cardNo = read.cardNo;
    bool stale = false;
    const CardDbChange change = [&] {
        if (!exec(QStringLiteral(
                      "UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE CARDNO=? AND STATUS IN (?,?)"),
                  {CardStatus::Erased, CurrentFullName, Clock::now(), cardNo, CardStatus::Valid,
                   CardStatus::Unconfirmed}))
            return false;
        // No affected row means the card left the valid and unconfirmed states after it was read.
        // Stale is then reported ahead of the code.
        stale = MYDATA->RowsAffected() == 0;
        return !stale;
    };
    // The erase passes the whole key data read from the card, while modify passes only its first
    // three bytes.
    const uint32_t rc = EraseCardWithRetry(read.keyData, read.cardId, change, ask);
    res.code = rc;
    if (rc == 0) {
        res.outcome = GuestChangeResult::Done;
        // Only a completed erase posts the change message.
        PostDataChanged(Msg::GuestCardErased, cardNo);
    } else if (stale) {
        res.outcome = GuestChangeResult::NotValid;
        res.message = CardStatusText(cardNo);
    } else if (rc == DevResult::UpdateFailed) {
        res.outcome = GuestChangeResult::DbFailed;
        res.message = UpdateErrorText();
    } else {
        res.outcome = GuestChangeResult::EncoderFailed;
    }
    return res;
}
