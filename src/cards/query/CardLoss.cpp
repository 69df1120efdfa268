/*
 * Marks a valid card lost or damaged and, for a loss, flags the cards the locks must relearn.
 * MarkLost and MarkDamaged both go through mark(), which checks the erase right, changes the
 * status inside one transaction, runs the loss follow-up for the card's type, commits and then
 * posts the change.
 */
#include "cards/query/CardLoss.h"

#include "cards/CardNumbers.h"
#include "cards/CardRow.h"
#include "cards/CardVocabulary.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "data/Database.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QCoreApplication>

namespace {
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(CardLoss)
};

// True for remote-control and parameter cards and for every type from Clock to Reference; losing
// one of these gives its type a new card code.
bool isSettingFamily(int t)
{
    return t == CardType::RemoteControl || t == CardType::Parameter ||
           (t >= CardType::Clock && t <= CardType::Reference);
}

// The cards a lost card on the last bed number of its type leaves open to the same locks.
bool markSharingBed(const CardLoss::Card& c)
{
    // A zero limit or a bed number below it needs no follow-up. Example: a guest card on BEDNO 128
    // flags the valid guest cards on 128 that share one of its locks and whose erase number is at
    // most its own; on BEDNO 127 it flags none.
    const int limit = CardLoss::BedNoLimit(c.cardType);
    if (limit == 0 || c.bedNo != limit)
        return true;
    QString sql = QStringLiteral(
        "UPDATE CardInfo SET EDITFLAG=1 WHERE STATUS=1 AND CARDTYPE=? AND BEDNO=? AND ERASENO<=?");
    // By now the lost card is already marked lost in this transaction, so STATUS=1 keeps it out of
    // the flagged set.
    SqlArgs args{c.cardType, limit, c.eraseNo};
    switch (c.cardType) {
    case CardType::Floor:
    case CardType::Cleaning:
        sql += QStringLiteral(" AND CARDNO IN (SELECT CARDNO FROM CardFloor WHERE FLOORID IN "
                              "(SELECT FLOORID FROM CardFloor WHERE CARDNO=?))");
        args << c.cardNo;
        break;
    case CardType::Staff:
    case CardType::Guest:
        sql += QStringLiteral(" AND CARDNO IN (SELECT CARDNO FROM CardLock WHERE LOCKID IN "
                              "(SELECT LOCKID FROM CardLock WHERE CARDNO=?))");
        args << c.cardNo;
        break;
    case CardType::Department:
        sql += QStringLiteral(" AND ZONEID=?");
        args << c.zoneId;
        break;
    // Master and maintenance cards have a limit but no extra condition, so every valid card of the
    // type on that bed number is flagged.
    default:
        break;
    }
    return MYDATA->ExecSql(sql, args);
}

// Sets the card's status when it is still valid; NotValid with the status it has now.
CardLoss::Result setStatus(const CardLoss::Card& c, int status)
{
    CardLoss::Result r;
    // The STATUS=1 guard makes the check and the change one statement, so a card changed meanwhile
    // is left alone. A failed statement keeps the default outcome, Failed.
    if (!MYDATA->ExecSql(
            QStringLiteral("UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE CARDNO=? AND STATUS=1"),
            {status, CurrentFullName, Clock::now(), c.cardNo}))
        return r;
    if (MYDATA->RowsAffected() > 0) {
        r.outcome = CardLoss::Result::Done;
        return r;
    }
    // No row changed: the card is reread to report its current status; a missing or unreadable
    // card leaves the outcome Failed.
    CardRow now;
    if (LoadCardRow(c.cardNo, &now) && now.found) {
        r.outcome = CardLoss::Result::NotValid;
        r.status = now.status;
    }
    return r;
}

CardLoss::Result mark(const CardLoss::Card& c, int status)
{
    CardLoss::Result r;
    // Checked before the transaction opens, so a refusal touches nothing.
    if (!HasCardRight(c.cardType, CardRight::Erase)) {
        r.outcome = CardLoss::Result::NoRight;
        return r;
    }
    Transaction t(MYDATA);
    if (!t.ok())
        return r;
    r = setStatus(c, status);
    if (r.outcome != CardLoss::Result::Done)
        return r; // rolled back
    // Only a loss changes other rows; a damaged card commits its status change alone.
    if (status == CardStatus::Lost) {
        bool ok = true;
        if (c.cardType == CardType::System)
            ok = RaiseSystemCardEraseNumber();
        else if (isSettingFamily(c.cardType))
            ok = NewCardCode(c.cardType) != 0 &&
                 MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET EDITFLAG=1 WHERE STATUS=1 AND "
                                                "(CARDTYPE=? OR CARDTYPE=?)"),
                                 {c.cardType, int(CardType::System)});
        else
            ok = markSharingBed(c);
        if (!ok) {
            r.outcome = CardLoss::Result::Failed;
            return r;
        }
    }
    if (!t.commit()) {
        r.outcome = CardLoss::Result::Failed;
        return r;
    }
    // Reached only after a successful commit, never for a refused or rolled-back change.
    if (c.cardType == CardType::Guest || c.cardType == CardType::Backup)
        PostDataChanged(Msg::GuestCardErased, c.cardNo);
    return r;
}
} // namespace

namespace CardLoss {

int BedNoLimit(int cardType)
{
    switch (cardType) {
    case CardType::Staff:
    case CardType::Guest:
        return 128;
    case CardType::Master:
    case CardType::Floor:
    case CardType::Cleaning:
    case CardType::Maintenance:
    case CardType::Department:
        return 32;
    default:
        return 0;
    }
}

QString LostQuestion(int cardType)
{
    const QString label = CardTypeName(cardType);
    QString q;
    // System and setting-family types put a warning before the question, separated by a blank
    // line; other types get the question alone.
    if (cardType == CardType::System)
        q = Text::tr("遗失系统卡需重新设置所有门锁！");
    else if (isSettingFamily(cardType))
        q = Text::tr("遗失%1需修改系统卡并使用系统卡重新设置所有门锁！").arg(label) + QLatin1Char('\n') +
            Text::tr("其他%1都需要修改！").arg(label);
    const QString ask = Text::tr("是否标记此%1为遗失？").arg(label);
    return q.isEmpty() ? ask : q + QStringLiteral("\n\n") + ask;
}

QString DamagedQuestion(int cardType)
{
    return Text::tr("是否标记此%1为损毁？").arg(CardTypeName(cardType));
}

QString NoRightText(int cardType)
{
    return Text::tr("您没有权限注销%1！").arg(CardTypeName(cardType));
}

Result MarkLost(const Card& card)
{
    return mark(card, CardStatus::Lost);
}

Result MarkDamaged(const Card& card)
{
    return mark(card, CardStatus::Damaged);
}

QString ResultText(const Result& result, int cardType)
{
    // Failed and any outcome not listed fall through to the generic update error text.
    switch (result.outcome) {
    case Result::Done:
        return QString();
    case Result::NoRight:
        return NoRightText(cardType);
    case Result::NotValid:
        return Text::tr("此卡状态是%1！").arg(CardStatusName(result.status));
    case Result::Failed:
        break;
    }
    return UpdateErrorText();
}

} // namespace CardLoss
