/*
 * Card query over CardInfo rows whose STATUS is not 99. It has every filter, including status and
 * erase dates, twenty-one columns and a landscape report. A record button posts a request to open
 * the record form at the current card's newest read. The button is disabled when a query starts
 * and is re-evaluated after the query ends and on each change of current row.
 */
#include "cards/query/Tf_cardinfo.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

// Marks text for translation in the Tf_cardinfo context while leaving it a plain untranslated
// string, as the constructor arguments and captions below need.
#define T(text) QT_TRANSLATE_NOOP("Tf_cardinfo", text)

Tf_cardinfo::Tf_cardinfo(QWidget* parent) : TCardListForm("Tf_cardinfo", T("发卡查询"), true, true, parent)
{
    setStatement(QStringLiteral("SELECT * FROM CardInfo"), QStringLiteral("STATUS<>99"));
    setColumns({cardColumn(QStringLiteral("CARDNO"), T("卡号")),
                cardColumn(QStringLiteral("CARDTYPE_STR"), T("卡类型")),
                cardColumn(QStringLiteral("STATUS_STR"), T("卡状态")),
                cardColumn(QStringLiteral("ROOMS_STR"), T("房号/楼层")),
                cardColumn(QStringLiteral("BEDNO_STR"), T("功能/序号")),
                cardColumn(QStringLiteral("UNLOCKFLAG_STR"), T("开反锁")),
                cardColumn(QStringLiteral("NOFLAG_STR"), T("常开")),
                cardColumn(QStringLiteral("BREAKFAST_STR"), T("早餐")),
                cardColumn(QStringLiteral("STARTTIME_STR"), T("起始时间")),
                cardColumn(QStringLiteral("ENDTIME_STR"), T("截止时间")),
                cardColumn(QStringLiteral("DOORS_STR"), T("通道")),
                cardColumn(QStringLiteral("LIFT_STR"), T("电梯楼层")),
                cardColumn(QStringLiteral("PARKFLAG_STR"), T("停车场")),
                cardColumn(QStringLiteral("HOLDER"), T("持卡人")),
                cardColumn(QStringLiteral("IDNO"), T("证件号码")),
                cardColumn(QStringLiteral("ISSUER"), T("发行人")),
                cardColumn(QStringLiteral("ISSUETIME"), T("发行时间")),
                cardColumn(QStringLiteral("MODIFIER"), T("修改人")),
                cardColumn(QStringLiteral("MODIFYTIME"), T("修改时间")),
                cardColumn(QStringLiteral("ERASER"), T("注销人")),
                cardColumn(QStringLiteral("ERASETIME"), T("注销时间"))});
    // Stays disabled until a current row of a card type that carries records is known.
    b_record = addToolButton("b_record");
    b_record->setEnabled(false);
    connect(b_record, &QPushButton::clicked, this, &Tf_cardinfo::b_recordClick);
    // Follows the current row whether it moves by keyboard or by mouse.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tf_cardinfo::refreshRecordButton);
    // Called again because the base constructor's call could not reach this override, which names
    // the record button.
    retranslateFilters();
}

bool Tf_cardinfo::beforeOpen(const QueryConditions& c)
{
    // Disabled while the new query runs, before the base resets the details cache.
    b_record->setEnabled(false);
    return TCardListForm::beforeOpen(c);
}

void Tf_cardinfo::afterQuery()
{
    refreshRecordButton();
}

void Tf_cardinfo::refreshRecordButton()
{
    const QSqlRecord r = currentRecord();
    // Needs an enabled grid, a current row, and a card type for which CarriesRecords holds.
    b_record->setEnabled(grid()->isEnabled() && !r.isEmpty() &&
                         CardQuery::CarriesRecords(r.value(QStringLiteral("CARDTYPE")).toInt()));
}

void Tf_cardinfo::b_recordClick()
{
    const QSqlRecord r = currentRecord();
    if (r.isEmpty())
        return;
    const qint64 cardNo = r.value(QStringLiteral("CARDNO")).toLongLong();
    // Below 0 means the lookup failed, 0 means the card has no read yet, and above 0 is the read
    // to open, which is posted together with the card number.
    const int readNo = CardQuery::NewestCardRead(cardNo);
    if (readNo < 0)
        MsgBox::error(QueryErrorText(), this);
    else if (readNo == 0)
        MsgBox::info(tr("没有开门记录！"), this);
    else
        PostToMain(Msg::OpenRecordForm, readNo, cardNo);
}

ReportDef Tf_cardinfo::reportDef() const
{
    ReportDef d;
    d.title = tr("发卡报表");
    // Twelve of the grid's fields with their report captions; the _STR names are the calculated
    // columns built by cardColumn.
    d.columns = {{QStringLiteral("CARDNO"), tr("卡号")},
                 {QStringLiteral("CARDTYPE_STR"), tr("卡类型")},
                 {QStringLiteral("STATUS_STR"), tr("卡状态")},
                 {QStringLiteral("HOLDER"), tr("使用人")},
                 {QStringLiteral("UNLOCKFLAG_STR"), tr("反锁")},
                 {QStringLiteral("NOFLAG_STR"), tr("常开")},
                 {QStringLiteral("STARTTIME_STR"), tr("起始时间/班次")},
                 {QStringLiteral("ENDTIME_STR"), tr("截止时间")},
                 {QStringLiteral("ROOMS_STR"), tr("房号/区域")},
                 {QStringLiteral("DOORS_STR"), tr("通道")},
                 {QStringLiteral("ISSUER"), tr("发行人")},
                 {QStringLiteral("ISSUETIME"), tr("发行时间")}};
    d.summaryCaption = tr("发卡统计：");
    // Landscape gives the twelve columns room across the page.
    d.orientation = QPageLayout::Landscape;
    return d;
}

void Tf_cardinfo::retranslateFilters()
{
    TCardListForm::retranslateFilters();
    if (b_record)
        b_record->setText(tr("记录"));
}
