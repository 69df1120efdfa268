#include "records/Tf_keyrecord.h"

#include "cards/CardVocabulary.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QLineEdit* panelField(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

// Column colours in turn: tool-tip background, silver, money green.
QColor columnColour(int column)
{
    switch (column % 3) {
    case 0:
        return QApplication::palette().color(QPalette::ToolTipBase);
    case 1:
        return QColor(0xC0, 0xC0, 0xC0);
    default:
        return QColor(0xC0, 0xDC, 0xC0);
    }
}
} // namespace

const QList<Tf_keyrecord::Column>& Tf_keyrecord::columns()
{
    static const QList<Column> c{{QT_TRANSLATE_NOOP("Tf_keyrecord", "读卡次序"), 70},
                                 {QT_TRANSLATE_NOOP("Tf_keyrecord", "序号"), 50},
                                 {QT_TRANSLATE_NOOP("Tf_keyrecord", "类型"), 80},
                                 {QT_TRANSLATE_NOOP("Tf_keyrecord", "房号/通道"), 90},
                                 {QT_TRANSLATE_NOOP("Tf_keyrecord", "时间"), 150},
                                 {QT_TRANSLATE_NOOP("Tf_keyrecord", "记录状态"), 90},
                                 {QT_TRANSLATE_NOOP("Tf_keyrecord", "原始数据"), 150}};
    return c;
}

Tf_keyrecord::Tf_keyrecord(QWidget* parent)
    : QWidget(parent), b_query(new QPushButton(this)), bexit(new QPushButton(this)),
      lb_type(new QLabel(this)), lb_cardNo(new QLabel(this)), lb_status(new QLabel(this)),
      lb_holder(new QLabel(this)), lb_zones(new QLabel(this)), E_TYPE(panelField(this, "E_TYPE")),
      E_CARDNO(panelField(this, "E_CARDNO")), E_STATUS(panelField(this, "E_STATUS")),
      E_HOLDER(panelField(this, "E_HOLDER")), E_ZONES(panelField(this, "E_ZONES")), lb_read(new QLabel(this)),
      CB_READ(new QComboBox(this)), CK_OPENTIME(new QCheckBox(this)), D_FROM(new QDateEdit(this)),
      lb_to(new QLabel(this)), D_TO(new QDateEdit(this)), DBGrid1(new QTableView(this)),
      m_model(new QStandardItemModel(this)), StatusBar1(new QStatusBar(this))
{
    setObjectName(QStringLiteral("Tf_keyrecord"));
    b_query->setObjectName(QStringLiteral("b_query"));
    bexit->setObjectName(QStringLiteral("bexit"));
    CB_READ->setObjectName(QStringLiteral("CB_READ"));
    CK_OPENTIME->setObjectName(QStringLiteral("CK_OPENTIME"));
    D_FROM->setObjectName(QStringLiteral("D_FROM"));
    D_TO->setObjectName(QStringLiteral("D_TO"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* tools = new QHBoxLayout;
    tools->addWidget(b_query);
    tools->addWidget(bexit);
    tools->addStretch(1);

    auto* panel = new QGridLayout;
    panel->addWidget(lb_type, 0, 0);
    panel->addWidget(E_TYPE, 0, 1);
    panel->addWidget(lb_cardNo, 0, 2);
    panel->addWidget(E_CARDNO, 0, 3);
    panel->addWidget(lb_status, 0, 4);
    panel->addWidget(E_STATUS, 0, 5);
    panel->addWidget(lb_holder, 1, 0);
    panel->addWidget(E_HOLDER, 1, 1);
    panel->addWidget(lb_zones, 1, 2);
    panel->addWidget(E_ZONES, 1, 3, 1, 3);

    for (QDateEdit* d : {D_FROM, D_TO}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(Clock::now().date());
        d->setEnabled(false);
    }
    CB_READ->setMinimumContentsLength(24);
    auto* filter = new QHBoxLayout;
    filter->addWidget(lb_read);
    filter->addWidget(CB_READ);
    filter->addSpacing(16);
    filter->addWidget(CK_OPENTIME);
    filter->addWidget(D_FROM);
    filter->addWidget(lb_to);
    filter->addWidget(D_TO);
    filter->addStretch(1);

    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(false); // the card's order, no sorting
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    m_model->setColumnCount(int(columns().size()));
    for (int i = 0; i < columns().size(); ++i)
        DBGrid1->setColumnWidth(i, columns().at(i).width);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(panel);
    layout->addLayout(filter);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

    connect(b_query, &QPushButton::clicked, this, &Tf_keyrecord::b_queryClick);
    connect(bexit, &QPushButton::clicked, this, &QWidget::close);
    connect(CK_OPENTIME, &QCheckBox::toggled, D_FROM, &QWidget::setEnabled);
    connect(CK_OPENTIME, &QCheckBox::toggled, D_TO, &QWidget::setEnabled);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tf_keyrecord::updateStatus);
    retranslateUi();
    resize(760, 480);
    updateStatus();
}

void Tf_keyrecord::showCard(int cardNo)
{
    m_cardNo = cardNo;
    CardLogQuery::CardPanel p;
    if (!CardLogQuery::loadPanel(cardNo, &p))
        MsgBox::error(QueryErrorText(), this);
    E_TYPE->setText(p.type);
    E_CARDNO->setText(p.cardNo);
    E_STATUS->setText(p.status);
    E_HOLDER->setText(p.holder);
    E_ZONES->setText(p.zones);
    fillReadChoice();
    b_queryClick();
}

void Tf_keyrecord::fillReadChoice()
{
    QStringList entries;
    if (!CardLogQuery::readChoices(m_cardNo, &entries))
        MsgBox::error(QueryErrorText(), this);
    CB_READ->clear();
    CB_READ->addItem(tr("全部"), 0);
    for (const QString& e : entries)
        CB_READ->addItem(e, CardLogQuery::readNoOfChoice(e));
    CB_READ->setCurrentIndex(entries.isEmpty() ? 0 : 1); // the newest read
}

void Tf_keyrecord::b_queryClick()
{
    CardLogQuery::Filter f;
    f.readNo = CB_READ->currentIndex() > 0 ? CardLogQuery::readNoOfChoice(CB_READ->currentText()) : 0;
    f.openTime = CK_OPENTIME->isChecked();
    f.from = D_FROM->date();
    f.to = D_TO->date();
    QList<CardLogQuery::Row> rows;
    m_model->removeRows(0, m_model->rowCount());
    m_queried = CardLogQuery::records(m_cardNo, f, &rows);
    if (!m_queried) {
        MsgBox::error(tr("查询数据失败！") + QLatin1Char('\n') + MYDATA->LastProviderError(), this);
        updateStatus();
        return;
    }
    m_model->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CardLogQuery::Row& row = rows.at(r);
        const QStringList cells{QString::number(row.readNo),
                                QString::number(row.recordNo),
                                row.lockKind,
                                row.lockNo,
                                row.openTime,
                                row.state,
                                row.raw};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QStandardItem(cells.at(c));
            item->setBackground(columnColour(c));
            m_model->setItem(r, c, item);
        }
    }
    if (!rows.isEmpty())
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
    updateStatus();
}

void Tf_keyrecord::updateStatus()
{
    if (!m_queried) {
        StatusBar1->showMessage(DataSetStateText(DataSetState::Inactive, 0, 0));
        return;
    }
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() + 1 : 0;
    StatusBar1->showMessage(DataSetStateText(DataSetState::Browse, row, m_model->rowCount()));
}

bool Tf_keyrecord::event(QEvent* e)
{
    switch (int(e->type())) {
    case Msg::OpenRecordForm: {
        auto* m = static_cast<WindowMessage*>(e);
        if (m->lParam != 0)
            showCard(int(m->lParam));
        return true;
    }
    case Msg::QueryCloseChild:
        static_cast<WindowMessage*>(e)->result = 1;
        return true;
    case Msg::DataChanged:
        return true; // nothing here depends on the register
    default:
        return QWidget::event(e);
    }
}

void Tf_keyrecord::retranslateUi()
{
    setWindowTitle(tr("卡上记录"));
    b_query->setText(tr("查询"));
    bexit->setText(tr("退出"));
    lb_type->setText(tr("卡    型"));
    lb_cardNo->setText(tr("卡    号"));
    lb_status->setText(tr("卡 状 态"));
    lb_holder->setText(tr("持 卡 人"));
    lb_zones->setText(tr("房号/区域"));
    lb_read->setText(tr("卡次"));
    CK_OPENTIME->setText(tr("开门时间从"));
    lb_to->setText(tr("到"));
    if (CB_READ->count() > 0)
        CB_READ->setItemText(0, tr("全部"));
    QStringList captions;
    for (const Column& c : columns())
        captions << tr(c.caption);
    m_model->setHorizontalHeaderLabels(captions);
}

void Tf_keyrecord::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}
