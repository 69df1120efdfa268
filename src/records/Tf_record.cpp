/*
 * Shows one stored lock read from RecordDetail: a read choice and an opening-time range as
 * filters, a panel of lock fields, and the read's records in RECORDNO order. Before each query,
 * beforeOpen loads the chosen read's lock panel through LockReadQuery, and showPanel writes its
 * texts and marks some fields red. addConditions limits the rows to the same chosen read, so the
 * panel and the rows always describe one read. The read choice is refilled on form show and on
 * OpenRecordForm, which also runs the query.
 */
#include "records/Tf_record.h"

#include "common/FlowLayout.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "records/CardLogQuery.h"
#include "records/RecordColumns.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// T only marks a caption for translation in the Tf_record context. The text is translated later
// through tr, in retranslateFilters.
#define T(text) QT_TRANSLATE_NOOP("Tf_record", text)

namespace {
// The lock panel: object name and caption of each field, in reading order.
const char* const PanelFields[][2] = {
    {"E_KIND", T("类    型")},    {"E_VERSION", T("硬件版本")},    {"E_LOCKNO", T("房号/通道")},
    {"E_VOLTAGE", T("电池电压")}, {"E_CLOCK", T("时    钟")},      {"E_CHARGE", T("剩余电量")},
    {"E_FLOOR", T("楼    层")},   {"E_DEPARTMENT", T("部    门")}, {"E_INFO", T("原始信息")},
    {"E_CARDORD", T("读取方式")},   {"E_SEALED", T("记录验证")},
};
} // namespace

Tf_record::Tf_record(QWidget* parent) : TQueryForm("Tf_record", T("开门记录"), parent)
{
    // The base condition admits every read number from 0 up; addConditions then pins the query to
    // one read.
    setStatement(QStringLiteral("SELECT * FROM RecordDetail"), QStringLiteral("READNO>=0"));
    setDefaultOrder(QStringLiteral("RECORDNO"));
    setSortable(false); // the lock's own order

    lb_read = new QLabel(this);
    CB_READ = new QComboBox(this);
    CB_READ->setObjectName(QStringLiteral("CB_READ"));
    CB_READ->setMinimumContentsLength(24);
    lb_read->setBuddy(CB_READ);
    addFilterPair(lb_read, CB_READ);
    DT_OPEN = addDateRange(T("开门时间从"), false, "CK_OPENTIME");

    // The lock's panel below the filters: fields of one width, in as many columns (three at
    // most) as the window's width holds.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("GroupBox1"));
    auto* flow = new TFlowLayout(panel);
    flow->setContentsMargins(0, 0, 0, 0);
    // The fields are built in PanelFields order, and showPanel fills them by position. Its texts
    // and red lists must therefore keep this same order.
    for (const auto& f : PanelFields) {
        auto* cell = new QWidget(panel);
        auto* cl = new QHBoxLayout(cell);
        cl->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(cell);
        auto* edit = new QLineEdit(cell);
        edit->setObjectName(QLatin1String(f[0]));
        edit->setReadOnly(true);
        // Wide enough for the lock's clock, "yyyy-MM-dd hh:mm:ss".
        const int width = edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12;
        edit->setMinimumWidth(width);
        edit->setMaximumWidth(width);
        label->setBuddy(edit);
        cl->addWidget(label);
        cl->addWidget(edit);
        flow->insertWidget(-1, cell);
        // The label keeps its untranslated caption, so retranslateFilters can translate it again
        // on each language change.
        m_labels.append({label, f[1]});
        m_fields << edit;
    }
    addFilterWidget(panel);

    setColumns({RecordColumn(QStringLiteral("RECORDNO"), T("序号")),
                RecordColumn(QStringLiteral("OPENTIME_STR"), T("时间")),
                RecordColumn(QStringLiteral("FLAG_STR"), T("记录状态")),
                RecordColumn(QStringLiteral("CARDTYPE_STR"), T("卡类型")),
                RecordColumn(QStringLiteral("CARDNO_STR"), T("卡号")),
                RecordColumn(QStringLiteral("HOLDER"), T("姓名")),
                RecordColumn(QStringLiteral("IDNO"), T("证件号码")),
                RecordColumn(QStringLiteral("ISSUER"), T("发行人")),
                RecordColumn(QStringLiteral("ISSUETIME_STR"), T("发行时间")),
                RecordColumn(QStringLiteral("MODIFIER"), T("修改人")),
                RecordColumn(QStringLiteral("MODIFYTIME_STR"), T("修改时间"))});
    retranslateFilters();
}

QLineEdit* Tf_record::panelField(const char* name) const
{
    return findChild<QLineEdit*>(QLatin1String(name));
}

void Tf_record::formShow()
{
    // Showing the form only refills the choice; the query itself is left to the base form.
    fillReadChoice();
}

void Tf_record::fillReadChoice()
{
    QStringList entries;
    if (!LockReadQuery::readChoices(&entries))
        MsgBox::error(QueryErrorText(), this);
    CB_READ->clear();
    CB_READ->addItems(entries);
    // The first entry is selected when there are any. With none, nothing is selected and
    // chosenRead parses an empty text.
    CB_READ->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

int Tf_record::chosenRead() const
{
    return CardLogQuery::readNoOfChoice(CB_READ->currentText());
}

void Tf_record::addConditions(QueryConditions& c) const
{
    // A read condition is always added, so exactly one read's rows are queried.
    c.add(QStringLiteral("READNO=?"), {chosenRead()});
    DT_OPEN->apply(c, QStringLiteral("OPENTIME"));
}

bool Tf_record::beforeOpen(const QueryConditions& c)
{
    Q_UNUSED(c)
    const bool ok = LockReadQuery::loadLockPanel(chosenRead(), &m_panel);
    showPanel();
    if (!ok)
        MsgBox::error(QueryErrorText(), this);
    return ok;
}

void Tf_record::showPanel()
{
    const LockReadQuery::LockPanel& p = m_panel;
    const QStringList texts{p.kind,   p.version, p.lockNo,     p.voltage, p.clock,
                            p.charge, p.floor,   p.department, p.info,    p.cardOrder, p.sealed};
    // One flag per field, in the same order as texts. powerRed colours both the voltage field
    // (index 3) and the charge field (index 5).
    const QList<bool> red{false,
                          false,
                          false,
                          p.powerRed,
                          p.clockRed,
                          p.powerRed,
                          p.floorRed && p.found,
                          p.departmentRed && p.found,
                          false,
                          false,
                          p.sealedRed};
    for (int i = 0; i < m_fields.size(); ++i) {
        m_fields.at(i)->setText(texts.value(i));
        QPalette pal = m_fields.at(i)->palette();
        // A field is red only when the read was found. The non-red colour is the form's own text
        // colour, which undoes a red left from an earlier read.
        pal.setColor(QPalette::Text, red.value(i) && p.found ? Qt::red : palette().color(QPalette::Text));
        m_fields.at(i)->setPalette(pal);
        // The "red" property mirrors the colour, so the state can be read from the widget itself.
        m_fields.at(i)->setProperty("red", red.value(i) && p.found);
    }
}

bool Tf_record::event(QEvent* e)
{
    // lParam is ignored here: the choice is refilled with the newest read selected, and the query
    // runs at once.
    if (e->type() == Msg::OpenRecordForm) {
        fillReadChoice();
        runQuery();
        return true;
    }
    if (e->type() == Msg::DataChanged)
        return true; // the floor and department names are read at every query
    return TQueryForm::event(e);
}

ReportDef Tf_record::reportDef() const
{
    ReportDef d;
    d.title = tr("开门记录报表");
    // The lock number comes from the panel that the last beforeOpen loaded.
    d.extraLines = {tr("房号/通道：%1").arg(m_panel.lockNo)};
    d.columns = {
        {QStringLiteral("RECORDNO"), tr("开门顺序")},     {QStringLiteral("CARDTYPE_STR"), tr("卡类型")},
        {QStringLiteral("OPENTIME_STR"), tr("开门时间")}, {QStringLiteral("HOLDER"), tr("持卡人")},
        {QStringLiteral("ISSUER"), tr("发行人")},         {QStringLiteral("FLAG_STR"), tr("状态")}};
    d.summaryCaption = tr("记录统计：");
    d.fullName = true;
    return d;
}

QString Tf_record::exportTitle() const
{
    return tr("开门记录报表（%1）").arg(m_panel.lockNo);
}

void Tf_record::retranslateFilters()
{
    lb_read->setText(tr("卡次"));
    int width = 0;
    // tr uses the Tf_record context, which matches the one the T macro marked the captions in.
    for (const auto& l : m_labels) {
        l.first->setText(tr(l.second));
        width = qMax(width, l.first->sizeHint().width());
    }
    // One label width: the panel's fields line up in columns.
    for (const auto& l : m_labels)
        l.first->setFixedWidth(width);
    // The fields and their colours are rewritten from m_panel after the labels change.
    showPanel();
}
