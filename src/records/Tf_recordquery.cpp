/*
 * Queries opening records across many reads by joining each RecordMain read to its
 * RecordDetailData rows on READID. The filters are a read-time window and a read-number range,
 * each switched on by its own check box, plus an opening-time range and a room list. addConditions
 * adds the two switched filters only when they are checked, and always passes the opening range
 * and the room text on. formShow fills both read combos, sets the time window around the newest
 * read and turns on only the time filter. refreshEnabled keeps each pair of edits enabled with its
 * box.
 */
#include "records/Tf_recordquery.h"

#include "common/Clock.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "records/CardLogQuery.h"
#include "records/LockReadQuery.h"
#include "records/RecordColumns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#define T(text) QT_TRANSLATE_NOOP("Tf_recordquery", text)

Tf_recordquery::Tf_recordquery(QWidget* parent) : TQueryForm("Tf_recordquery", T("记录查询"), parent)
{
    // The records with their read's lock; READID ties them, the read's number is shown.
    setStatement(
        QStringLiteral("SELECT RecordMain.LOCKNO AS LOCKNO,RecordMain.LOCKKIND AS LOCKKIND,"
                       "RecordMain.DOORID AS DOORID,RecordMain.READTIME AS READTIME,"
                       "RecordMain.READNO AS READNO,RecordMain.SEALED AS SEALED,d.RECORDNO AS RECORDNO,d.RECORDSTR AS RECORDSTR,"
                       "d.FLAG AS FLAG,d.CARDNO AS CARDNO,d.CARDTYPE AS CARDTYPE,d.OPENTIME AS OPENTIME,"
                       "d.VALID AS VALID,d.STATUS AS STATUS,d.HOLDER AS HOLDER,d.IDNO AS IDNO,"
                       "d.ISSUER AS ISSUER,d.ISSUETIME AS ISSUETIME,d.MODIFIER AS MODIFIER,"
                       "d.MODIFYTIME AS MODIFYTIME FROM RecordMain JOIN RecordDetailData d ON "
                       "RecordMain.READID=d.READID"),
        // A plain condition: the embedded database then walks the default order through the
        // reads' LOCKNO index and a sorted column through its own index.
        QStringLiteral("RecordMain.READNO>=0"));
    // Rows group by lock first, then by read time within a lock, then by the record's own number.
    setDefaultOrder(QStringLiteral("LOCKNO,READTIME,RECORDNO"));

    auto* times = new QWidget(this);
    auto* tl = new QHBoxLayout(times);
    tl->setContentsMargins(0, 0, 0, 0);
    CK_READTIME = new QCheckBox(times);
    CK_READTIME->setObjectName(QStringLiteral("CK_READTIME"));
    DT_READ1 = new QDateTimeEdit(times);
    DT_READ1->setObjectName(QStringLiteral("DT_READ1"));
    lb_readTo = new QLabel(times);
    DT_READ2 = new QDateTimeEdit(times);
    DT_READ2->setObjectName(QStringLiteral("DT_READ2"));
    // Both edits show seconds and offer a calendar popup.
    for (QDateTimeEdit* e : {DT_READ1, DT_READ2}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    tl->addWidget(CK_READTIME);
    tl->addWidget(DT_READ1);
    tl->addWidget(lb_readTo);
    tl->addWidget(DT_READ2);
    addFilterWidget(times);

    DT_OPEN = addDateRange(T("开门时间从"), false, "CK_OPENTIME");

    auto* reads = new QWidget(this);
    auto* rl = new QHBoxLayout(reads);
    rl->setContentsMargins(0, 0, 0, 0);
    CK_READNO = new QCheckBox(reads);
    CK_READNO->setObjectName(QStringLiteral("CK_READNO"));
    CB_READ1 = new QComboBox(reads);
    CB_READ1->setObjectName(QStringLiteral("CB_READ1"));
    lb_readNoTo = new QLabel(reads);
    CB_READ2 = new QComboBox(reads);
    CB_READ2->setObjectName(QStringLiteral("CB_READ2"));
    rl->addWidget(CK_READNO);
    rl->addWidget(CB_READ1);
    rl->addWidget(lb_readNoTo);
    rl->addWidget(CB_READ2);
    addFilterWidget(reads);

    ED_ROOM = addTextFilter(T("房  号"), "ED_ROOM");
    ED_ROOM->setMaximumWidth(240);

    // Each toggle re-runs refreshEnabled, so the edits follow their check box.
    connect(CK_READTIME, &QCheckBox::toggled, this, &Tf_recordquery::refreshEnabled);
    connect(CK_READNO, &QCheckBox::toggled, this, &Tf_recordquery::refreshEnabled);

    setColumns({RecordColumn(QStringLiteral("LOCKKIND_STR"), T("类型")),
                RecordColumn(QStringLiteral("LOCKNO"), T("房号")),
                RecordColumn(QStringLiteral("OPENTIME_STR"), T("时间")),
                RecordColumn(QStringLiteral("FLAG_STR"), T("记录状态")),
                RecordColumn(QStringLiteral("CARDTYPE_STR"), T("卡类型")),
                RecordColumn(QStringLiteral("CARDNO_STR"), T("卡号")),
                RecordColumn(QStringLiteral("HOLDER"), T("姓名")),
                RecordColumn(QStringLiteral("IDNO"), T("证件号码")),
                RecordColumn(QStringLiteral("ISSUER"), T("发行人")),
                RecordColumn(QStringLiteral("ISSUETIME_STR"), T("发行时间")),
                RecordColumn(QStringLiteral("MODIFIER"), T("修改人")),
                RecordColumn(QStringLiteral("MODIFYTIME_STR"), T("修改时间")),
                RecordColumn(QStringLiteral("SEALED_STR"), T("记录验证"))});
    retranslateFilters();
}

void Tf_recordquery::formShow()
{
    QStringList entries;
    // Both lookups run before any message, and one error box covers either failure. It also covers
    // newestReadTime reporting that nothing was found.
    bool ok = LockReadQuery::readChoices(&entries);
    bool found = false;
    QDateTime newest = LockReadQuery::newestReadTime(&found);
    if (!ok || !found)
        MsgBox::error(QueryErrorText(), this);
    // Both combos get the same list with the first entry selected, or nothing selected when the
    // list is empty.
    for (QComboBox* c : {CB_READ1, CB_READ2}) {
        c->clear();
        c->addItems(entries);
        c->setCurrentIndex(entries.isEmpty() ? -1 : 0);
    }
    // Around the newest read, from whole date-times: a read just after midnight keeps
    // the minutes before it.
    if (!newest.isValid())
        newest = Clock::now();
    // The window runs from 120 s before to 60 s after the newest read. For example, a read at
    // 10:00:00 gives 09:58:00 to 10:01:00.
    DT_READ1->setDateTime(newest.addSecs(-120));
    DT_READ2->setDateTime(newest.addSecs(60));
    CK_READTIME->setChecked(true);
    CK_READNO->setChecked(false);
    // setChecked emits toggled only when the state changes, so refreshEnabled is called directly
    // to make sure the edits match.
    refreshEnabled();
}

void Tf_recordquery::refreshEnabled()
{
    DT_READ1->setEnabled(CK_READTIME->isChecked());
    DT_READ2->setEnabled(CK_READTIME->isChecked());
    CB_READ1->setEnabled(CK_READNO->isChecked());
    CB_READ2->setEnabled(CK_READNO->isChecked());
}

void Tf_recordquery::addConditions(QueryConditions& c) const
{
    // The columns are named with their table prefix, because both joined tables carry fields of
    // the same names.
    if (CK_READTIME->isChecked())
        LockReadQuery::addTimeRange(c, QStringLiteral("RecordMain.READTIME"), DT_READ1->dateTime(),
                                    DT_READ2->dateTime());
    DT_OPEN->apply(c, QStringLiteral("d.OPENTIME"));
    if (CK_READNO->isChecked())
        LockReadQuery::addReadRange(c, QStringLiteral("RecordMain.READNO"),
                                    CardLogQuery::readNoOfChoice(CB_READ1->currentText()),
                                    CardLogQuery::readNoOfChoice(CB_READ2->currentText()));
    // The room text is always passed; addRoomList decides what an empty text adds.
    LockReadQuery::addRoomList(c, QStringLiteral("RecordMain.LOCKNO"), ED_ROOM->text());
}

bool Tf_recordquery::event(QEvent* e)
{
    // Both messages are consumed, so neither reaches the base form.
    if (e->type() == Msg::DataChanged || e->type() == Msg::OpenRecordForm)
        return true; // answered without action
    return TQueryForm::event(e);
}

ReportDef Tf_recordquery::reportDef() const
{
    ReportDef d;
    // This report carries no extra lines, unlike the single-read forms.
    d.title = tr("开门记录查询报表");
    d.columns = {
        {QStringLiteral("LOCKKIND_STR"), tr("类型")},     {QStringLiteral("LOCKNO"), tr("房号")},
        {QStringLiteral("OPENTIME_STR"), tr("开门时间")}, {QStringLiteral("CARDTYPE_STR"), tr("卡类型")},
        {QStringLiteral("CARDNO_STR"), tr("卡号")},       {QStringLiteral("HOLDER"), tr("持卡人")},
        {QStringLiteral("ISSUER"), tr("发行人")},         {QStringLiteral("FLAG_STR"), tr("状态")}};
    d.summaryCaption = tr("记录统计：");
    d.fullName = true;
    return d;
}

void Tf_recordquery::retranslateFilters()
{
    CK_READTIME->setText(tr("读取时间从"));
    lb_readTo->setText(tr("到"));
    CK_READNO->setText(tr("卡次从"));
    lb_readNoTo->setText(tr("到"));
    // The from-fields are named by the check box before them, the to-fields by "到".
    DT_READ1->setAccessibleName(CK_READTIME->text());
    // For example, the to-field of the read time is named with the check box text, a space, and
    // the "到" label.
    DT_READ2->setAccessibleName(CK_READTIME->text() + QLatin1Char(' ') + lb_readTo->text());
    CB_READ1->setAccessibleName(CK_READNO->text());
    CB_READ2->setAccessibleName(CK_READNO->text() + QLatin1Char(' ') + lb_readNoTo->text());
}
