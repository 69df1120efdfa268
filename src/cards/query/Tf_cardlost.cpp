/*
 * Card query limited to CardInfo rows with STATUS 1, with no status or erase-date filter and no
 * report or export buttons. Its two buttons mark the current card lost or damaged after a rights
 * check and a confirmation. Both buttons are off while a query runs and on whenever the query
 * returned rows. After each marking attempt the query runs again, so the list shows the rows as
 * the database now holds them.
 */
#include "cards/query/Tf_cardlost.h"

#include "cards/query/CardLoss.h"
#include "common/MsgBox.h"
#include "users/Rights.h"

#include <QPushButton>

#define T(text) QT_TRANSLATE_NOOP("Tf_cardlost", text)

Tf_cardlost::Tf_cardlost(QWidget* parent) : TCardListForm("Tf_cardlost", T("卡挂失"), false, false, parent)
{
    setStatement(QStringLiteral("SELECT * FROM CardInfo"), QStringLiteral("STATUS=1"));
    setColumns({cardColumn(QStringLiteral("CARDNO"), T("卡号")),
                cardColumn(QStringLiteral("CARDTYPE_STR"), T("卡类型")),
                cardColumn(QStringLiteral("ROOMS_STR"), T("房号/楼层")),
                cardColumn(QStringLiteral("BEDNO_STR"), T("功能/序号")),
                cardColumn(QStringLiteral("HOLDER"), T("持卡人")),
                cardColumn(QStringLiteral("UNLOCKFLAG_STR"), T("开反锁")),
                cardColumn(QStringLiteral("NOFLAG_STR"), T("常开")),
                cardColumn(QStringLiteral("BREAKFAST_STR"), T("早餐")),
                cardColumn(QStringLiteral("STARTTIME_STR"), T("起始时间")),
                cardColumn(QStringLiteral("ENDTIME_STR"), T("截止时间")),
                cardColumn(QStringLiteral("DOORS_STR"), T("通道")),
                cardColumn(QStringLiteral("LIFT_STR"), T("电梯楼层")),
                cardColumn(QStringLiteral("PARKFLAG_STR"), T("停车场")),
                cardColumn(QStringLiteral("IDNO"), T("证件号码")),
                cardColumn(QStringLiteral("ISSUER"), T("发行人")),
                cardColumn(QStringLiteral("ISSUETIME"), T("发行时间")),
                cardColumn(QStringLiteral("MODIFIER"), T("修改人")),
                cardColumn(QStringLiteral("MODIFYTIME"), T("修改时间"))});
    // No report or export here.
    reportButton()->hide();
    excelButton()->hide();
    webButton()->hide();
    b_lost = addToolButton("b_lost");
    b_damaged = addToolButton("b_damaged");
    // Off until a query returns rows.
    b_lost->setEnabled(false);
    b_damaged->setEnabled(false);
    connect(b_lost, &QPushButton::clicked, this, &Tf_cardlost::b_lostClick);
    connect(b_damaged, &QPushButton::clicked, this, &Tf_cardlost::b_damagedClick);
    retranslateFilters();
}

bool Tf_cardlost::beforeOpen(const QueryConditions& c)
{
    b_lost->setEnabled(false);
    b_damaged->setEnabled(false);
    return TCardListForm::beforeOpen(c);
}

void Tf_cardlost::afterQuery()
{
    // Enabled by row count rather than by the current row; mark returns at once when there is no
    // current record.
    b_lost->setEnabled(recordCount() > 0);
    b_damaged->setEnabled(recordCount() > 0);
}

void Tf_cardlost::b_lostClick()
{
    mark(true);
}

void Tf_cardlost::b_damagedClick()
{
    mark(false);
}

// Copies the fields CardLoss needs from the current row, then marks the card lost when lost is
// true and damaged when it is false.
void Tf_cardlost::mark(bool lost)
{
    const QSqlRecord r = currentRecord();
    if (r.isEmpty())
        return;
    CardLoss::Card card;
    card.cardNo = r.value(QStringLiteral("CARDNO")).toLongLong();
    card.cardType = r.value(QStringLiteral("CARDTYPE")).toInt();
    card.bedNo = r.value(QStringLiteral("BEDNO")).toInt();
    card.eraseNo = r.value(QStringLiteral("ERASENO")).toInt();
    card.zoneId = r.value(QStringLiteral("ZONEID")).toInt();
    // The right is checked before the question, so an operator without it is never asked.
    if (!HasCardRight(card.cardType, CardRight::Erase)) {
        MsgBox::info(CardLoss::NoRightText(card.cardType), this);
        return;
    }
    if (!MsgBox::ask(lost ? CardLoss::LostQuestion(card.cardType) : CardLoss::DamagedQuestion(card.cardType),
                     this))
        return;
    const CardLoss::Result result = lost ? CardLoss::MarkLost(card) : CardLoss::MarkDamaged(card);
    // Failed shows an error, any other outcome except Done shows an information box, and Done
    // stays silent.
    if (result.outcome == CardLoss::Result::Failed)
        MsgBox::error(CardLoss::ResultText(result, card.cardType), this);
    else if (result.outcome != CardLoss::Result::Done)
        MsgBox::info(CardLoss::ResultText(result, card.cardType), this);
    // Runs after every attempt that reached the marking, whatever its outcome.
    runQuery();
}

void Tf_cardlost::retranslateFilters()
{
    TCardListForm::retranslateFilters();
    if (b_lost) {
        b_lost->setText(tr("挂失"));
        b_damaged->setText(tr("损毁"));
    }
}
