/*
 * Rewrites a setting card that was read on the encoder, together with its CardInfo row. The card
 * row must exist and be valid. The choices are then rebuilt as a single modify record, whose
 * encoder arguments take the first three key bytes of the read card. The database change is a
 * closure that ModifyCardWithRetry runs with those arguments. It updates the row only while it is
 * still in status 1, replaces a meeting card's lift floors, and marks an erase card's target, and
 * any failed statement makes it return false.
 */
#include "cards/staff/SettingCardChange.h"

#include "cards/CardErrors.h"
#include "cards/CardVocabulary.h"
#include "cards/guest/GuestCardChange.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "users/Session.h"

StaffChangeResult ModifySettingCard(const ReadResult& read, SettingInput in, const CardChangeQuestions& ask)
{
    StaffChangeResult res;
    const int cardNo = read.cardNo;
    CardRow row;
    if (!LoadCardRow(cardNo, &row)) {
        res.message = QueryErrorText();
        return res;
    }
    if (!row.found || row.status != CardStatus::Valid) {
        res.outcome = StaffChangeResult::NotValid;
        res.message = CardStatusText(cardNo);
        return res;
    }
    // in is a copy, so forcing modify and the card number here leaves the caller's choices
    // untouched. The modify flag limits the build to one record.
    in.modify = true;
    in.cardNo = cardNo;
    const SettingBuild b = BuildSettingRecords(in);
    if (!b.ok()) {
        res.outcome = StaffChangeResult::Refused;
        res.message = b.message;
        return res;
    }
    const IssueRecord& r = b.records.first();
    Encoder::IssueArgs args = r.issueArgs();
    // The new data is written with the read card's first three key bytes.
    args.keyData = read.keyData.left(3);
    args.flag = 0;

    // Column names come from the record builder's fixed list, values are bound.
    QString sql = QStringLiteral("UPDATE CardInfo SET HOLDER=?,IDNO=?,MODIFIER=?,MODIFYTIME=?,EDITFLAG=0");
    SqlArgs values{in.holder.trimmed(), in.idNo.trimmed(), CurrentFullName, Clock::now()};
    for (const auto& c : b.columns) {
        sql += QLatin1Char(',') + c.first + QStringLiteral("=?");
        values << c.second;
    }
    // The STATUS=1 condition makes the update miss a row that has left that status since the read,
    // which the next check reports as stale.
    sql += QStringLiteral(" WHERE CARDNO=? AND STATUS=1");
    values << cardNo;

    bool stale = false;
    const CardDbChange change = [&] {
        if (!MYDATA->ExecSql(sql, values))
            return false;
        if (MYDATA->RowsAffected() == 0) {
            stale = true; // erased, lost or replaced since it was read
            return false;
        }
        if (in.kind == CardType::Meeting) {
            QList<int> floors;
            // Lift floors are taken from the slots in order up to the first empty one, so a floor
            // after a 0 slot is not stored.
            for (int i = 0; i < IssueRecord::LiftSlots && r.liftFloor(i) != 0; ++i)
                floors << r.liftFloor(i);
            if (!ReplaceCardRows(QStringLiteral("CardLift"), QStringLiteral("FLOOR"), cardNo, floors))
                return false;
        }
        // Only an erase card aimed at one card has a target. An erase card by type has bed number
        // 0.
        if (in.kind == CardType::Erase && r.bedNo() != 0) {
            // The target: erased by this card while valid, else marked as also shut out.
            const int target = r.linkCard();
            if (!MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE "
                                                "CARDNO=? AND STATUS=1"),
                                 {CardStatus::ByEraseCard, CurrentFullName, Clock::now(), target}))
                return false;
            // When no row was still valid, the target is only flagged in ZXSTATUS and its STATUS
            // stays as it was.
            if (MYDATA->RowsAffected() == 0 &&
                !MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET ZXSTATUS=? WHERE CARDNO=?"),
                                 {CardStatus::ByEraseCard, target}))
                return false;
        }
        return true;
    };
    // stale tells FinishCardChange that the row no longer matched, as opposed to a failed query.
    return FinishCardChange(ModifyCardWithRetry(args, read.cardId, change, ask), stale, cardNo);
}
