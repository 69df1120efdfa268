/*
 * Shows one card's stored log records from CardRecord, newest read first. Above the rows are a
 * read-only panel of the card's details, a choice of the card's reads and an opening-time range.
 * showCard records the card number, loads the panel through CardLogQuery, refills the read choice
 * and runs the query. addConditions limits the rows to that card, to the chosen read unless the
 * first "all" entry is chosen, and to the time range. OpenRecordForm with a nonzero lParam
 * switches the form to that card.
 */
#include "records/Tf_keyrecord.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "records/RecordTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>

namespace {
// Reads a named field of the row as an int; a missing or null field gives 0.
int intOf(const QSqlRecord& r, const char* field)
{
    return r.value(QLatin1String(field)).toInt();
}
} // namespace

Tf_keyrecord::Tf_keyrecord(QWidget* parent)
    : TQueryForm("Tf_keyrecord", QT_TRANSLATE_NOOP("Tf_keyrecord", "卡上记录"), parent)
{
    // The base condition keeps rows with a positive read number; addConditions adds the card, read
    // and time limits.
    setStatement(QStringLiteral("SELECT * FROM CardRecord"), QStringLiteral("READNO>0"));
    setDefaultOrder(QStringLiteral("READNO DESC,RECORDNO"));
    setSortable(false); // the card's own order

    // The card panel.
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each panel field is a read-only line edit with an object name, so panelText can find it by
    // that name.
    auto field = [panel](const char* name) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    lb_type = new QLabel(panel);
    lb_cardNo = new QLabel(panel);
    lb_status = new QLabel(panel);
    lb_holder = new QLabel(panel);
    lb_zones = new QLabel(panel);
    E_TYPE = field("E_TYPE");
    E_CARDNO = field("E_CARDNO");
    E_STATUS = field("E_STATUS");
    E_HOLDER = field("E_HOLDER");
    E_ZONES = field("E_ZONES");
    const QList<QPair<QLabel*, QLineEdit*>> pairs{{lb_type, E_TYPE},
                                                  {lb_cardNo, E_CARDNO},
                                                  {lb_status, E_STATUS},
                                                  {lb_holder, E_HOLDER},
                                                  {lb_zones, E_ZONES}};
    // Three label/field pairs go on each grid row, the label at column (i%3)*2 and the field
    // beside it. For example, i=4 gives row 1, label column 2, and a field in column 3 that spans
    // three columns to the end.
    for (int i = 0; i < pairs.size(); ++i) {
        pairs.at(i).first->setBuddy(pairs.at(i).second);
        grid->addWidget(pairs.at(i).first, i / 3, (i % 3) * 2);
        grid->addWidget(pairs.at(i).second, i / 3, (i % 3) * 2 + 1, 1, i == 4 ? 3 : 1);
    }
    addFilterWidget(panel);

    auto* reads = new QWidget(this);
    auto* row = new QGridLayout(reads);
    row->setContentsMargins(0, 0, 0, 0);
    lb_read = new QLabel(reads);
    CB_READ = new QComboBox(reads);
    CB_READ->setObjectName(QStringLiteral("CB_READ"));
    CB_READ->setMinimumContentsLength(24);
    lb_read->setBuddy(CB_READ);
    row->addWidget(lb_read, 0, 0);
    row->addWidget(CB_READ, 0, 1);
    addFilterWidget(reads);
    DT_OPEN = addDateRange(QT_TRANSLATE_NOOP("Tf_keyrecord", "开门时间从"), false, "CK_OPENTIME");

    setColumns(
        {QueryColumn::stored(QStringLiteral("READNO"), QT_TRANSLATE_NOOP("Tf_keyrecord", "读卡次序")),
         QueryColumn::stored(QStringLiteral("RECORDNO"), QT_TRANSLATE_NOOP("Tf_keyrecord", "序号")),
         QueryColumn::calculated(QStringLiteral("LOCKKIND_STR"), QT_TRANSLATE_NOOP("Tf_keyrecord", "类型"),
                                 [](const QSqlRecord& r) {
                                     // The type text depends on both the lock kind and the door id
                                     // of the row.
                                     return RecordTexts::lockKindText(intOf(r, "LOCKKIND"),
                                                                      intOf(r, "DOORID"));
                                 }),
         QueryColumn::stored(QStringLiteral("LOCKNO"), QT_TRANSLATE_NOOP("Tf_keyrecord", "房号/通道")),
         QueryColumn::calculated(
             QStringLiteral("OPENTIME_STR"), QT_TRANSLATE_NOOP("Tf_keyrecord", "时间"),
             [](const QSqlRecord& r) {
                 // The time text is built from the stored OPENTIME together with the row's VALID
                 // flag.
                 return RecordTexts::openTimeText(SqlToDateTime(r.value(QStringLiteral("OPENTIME"))),
                                                  intOf(r, "VALID") != 0);
             },
             QString(), QStringLiteral("OPENTIME")),
         QueryColumn::calculated(
             QStringLiteral("FLAG_STR"), QT_TRANSLATE_NOOP("Tf_keyrecord", "记录状态"),
             [](const QSqlRecord& r) { return RecordTexts::cardHeldFlagText(intOf(r, "FLAG")); }),
         QueryColumn::stored(QStringLiteral("RECORDSTR"), QT_TRANSLATE_NOOP("Tf_keyrecord", "原始数据"))});
    // This runs after every label and the combo exist, because retranslateFilters writes to all of
    // them.
    retranslateFilters();
}

void Tf_keyrecord::showCard(int cardNo)
{
    m_cardNo = cardNo;
    // A failed load shows the error but does not stop the method. The fields, read choice and
    // query then go on with whatever m_panel holds.
    if (!CardLogQuery::loadPanel(cardNo, &m_panel))
        MsgBox::error(QueryErrorText(), this);
    E_TYPE->setText(m_panel.type);
    E_CARDNO->setText(m_panel.cardNo);
    E_STATUS->setText(m_panel.status);
    E_HOLDER->setText(m_panel.holder);
    E_ZONES->setText(m_panel.zones);
    fillReadChoice();
    // The query runs after the read choice is refilled, because addConditions reads the chosen
    // read from CB_READ.
    runQuery();
}

QString Tf_keyrecord::panelText(const char* name) const
{
    // An unknown object name gives an empty string, not a null dereference.
    auto* e = findChild<QLineEdit*>(QLatin1String(name));
    return e ? e->text() : QString();
}

void Tf_keyrecord::fillReadChoice()
{
    QStringList entries;
    if (!CardLogQuery::readChoices(m_cardNo, &entries))
        MsgBox::error(QueryErrorText(), this);
    CB_READ->clear();
    // Entry 0 is the "all reads" choice; at index 0, addConditions adds no read condition.
    CB_READ->addItem(tr("全部"));
    CB_READ->addItems(entries);
    // With no reads, index 0 is the only entry, so the query shows all of the card's rows.
    CB_READ->setCurrentIndex(entries.isEmpty() ? 0 : 1); // the newest read
}

void Tf_keyrecord::addConditions(QueryConditions& c) const
{
    // The card condition is always added, so before any showCard the query looks for card 0.
    c.add(QStringLiteral("CARDNO=?"), {m_cardNo});
    if (CB_READ->currentIndex() > 0)
        c.add(QStringLiteral("READNO=?"), {CardLogQuery::readNoOfChoice(CB_READ->currentText())});
    DT_OPEN->apply(c, QStringLiteral("OPENTIME"));
}

ReportDef Tf_keyrecord::reportDef() const
{
    ReportDef d;
    d.title = tr("开门记录报表");
    // If the panel found no card number text, the bare number is shown; otherwise the holder's
    // name or number is.
    d.extraLines = {m_panel.cardNo.isEmpty() ? QString::number(m_cardNo) : m_panel.holderOrNumber()};
    d.columns = {
        {QStringLiteral("RECORDNO"), tr("开门顺序")},     {QStringLiteral("LOCKNO"), tr("房号/通道")},
        {QStringLiteral("LOCKKIND_STR"), tr("类型")},     {QStringLiteral("FLAG_STR"), tr("状态")},
        {QStringLiteral("OPENTIME_STR"), tr("开门时间")}, {QStringLiteral("READNO"), tr("读卡次序")}};
    d.summaryCaption = tr("记录统计：");
    d.fullName = true;
    return d;
}

QString Tf_keyrecord::exportTitle() const
{
    // value(0) gives an empty string if reportDef ever has no extra line.
    return tr("开门记录报表（%1）").arg(reportDef().extraLines.value(0));
}

bool Tf_keyrecord::event(QEvent* e)
{
    // A zero lParam (after a data card) is still consumed, but the shown card is left as it is.
    if (e->type() == Msg::OpenRecordForm) {
        auto* m = static_cast<WindowMessage*>(e);
        if (m->lParam != 0)
            showCard(int(m->lParam));
        return true;
    }
    if (e->type() == Msg::DataChanged)
        return true; // nothing here depends on the register
    return TQueryForm::event(e);
}

void Tf_keyrecord::retranslateFilters()
{
    lb_type->setText(tr("卡    型"));
    lb_cardNo->setText(tr("卡    号"));
    lb_status->setText(tr("卡 状 态"));
    lb_holder->setText(tr("持 卡 人"));
    lb_zones->setText(tr("房号/区域"));
    lb_read->setText(tr("卡次"));
    // The count check matters only before the combo has been filled, when it has no entry 0 to
    // rename.
    if (CB_READ->count() > 0)
        CB_READ->setItemText(0, tr("全部"));
}
