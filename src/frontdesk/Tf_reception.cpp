/*
 * Reception window that lists bookings awaiting arrival and issues guest or group cards for the
 * selected one. B_QUERYClick turns the filter bar into a BookingFilter, and BookingWhere makes one
 * WHERE text with args. That text drives the count, the room texts and the rows, and the grid
 * shows them with the shared booking columns. B_ISSUEClick reads the booking again, checks
 * permission, asks for the card count and sends the request to the main window. After a
 * DataChanged message or a stale read, requery reloads the list and keeps the selection by SN.
 */
#include "frontdesk/Tf_reception.h"

#include "cards/CardVocabulary.h"
#include "cards/guest/GuestIssue.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/WindowParts.h"
#include "data/Parameters.h"
#include "frontdesk/Tf_booking.h"
#include "frontdesk/Tf_issues.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

Tf_reception::Tf_reception(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tf_reception"));
    // The window deletes itself on close; closeEvent clears the model first.
    setAttribute(Qt::WA_DeleteOnClose);
    LB_TITLE = NewWindowTitle(this);
    auto button = [this](const char* name) { return NewToolButton(this, name); };
    B_QUERY = button("B_QUERY");
    B_ISSUE = button("B_ISSUE");
    B_EXIT = button("B_EXIT");
    // Issuing stays disabled until a query returns at least one booking.
    B_ISSUE->setEnabled(false);
    auto* top = new QHBoxLayout;
    top->addWidget(LB_TITLE);
    top->addStretch();
    top->addWidget(B_QUERY);
    top->addWidget(B_ISSUE);
    top->addWidget(B_EXIT);

    CK_DATE = new QCheckBox(this);
    CK_DATE->setObjectName(QStringLiteral("CK_DATE"));
    CK_DATE->setChecked(true);
    DT_DATE = new QDateEdit(Clock::now().date(), this);
    DT_DATE->setObjectName(QStringLiteral("DT_DATE"));
    DT_DATE->setCalendarPopup(true);
    DT_DATE->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    LB_NAME = new QLabel(this);
    ED_NAME = new QLineEdit(this);
    ED_NAME->setObjectName(QStringLiteral("ED_NAME"));
    ED_NAME->setMaxLength(30);
    CK_EXPIRED = new QCheckBox(this);
    CK_EXPIRED->setObjectName(QStringLiteral("CK_EXPIRED"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(CK_DATE);
    bar->addWidget(DT_DATE);
    bar->addSpacing(16);
    bar->addWidget(LB_NAME);
    bar->addWidget(ED_NAME);
    bar->addSpacing(16);
    bar->addWidget(CK_EXPIRED);
    bar->addStretch();

    m_model = new TRegisterModel("Tf_booking", this);
    // The lambda reads m_roomTexts when a cell is drawn, so it always shows the texts loaded by
    // the latest B_QUERYClick.
    m_model->setColumns(BookingColumns([this](const QString& sn) { return m_roomTexts.value(sn); }));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    SetUpRecordGrid(m_grid, m_model, 110);
    m_status = new QLabel(this);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(bar);
    v->addWidget(m_grid, 1);
    v->addWidget(m_status);

    connect(B_QUERY, &QPushButton::clicked, this, &Tf_reception::B_QUERYClick);
    connect(B_ISSUE, &QPushButton::clicked, this, &Tf_reception::B_ISSUEClick);
    connect(B_EXIT, &QPushButton::clicked, this, &QWidget::close);
    connect(CK_DATE, &QCheckBox::toggled, DT_DATE, &QWidget::setEnabled);
    connect(ED_NAME, &QLineEdit::returnPressed, this, &Tf_reception::B_QUERYClick);
    // The status line follows the grid's current row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { refreshStatus(); });
    retranslateUi();
    refreshStatus();
}

Tf_reception::~Tf_reception() = default;

void Tf_reception::retranslateUi()
{
    setWindowTitle(tr("预订接待"));
    LB_TITLE->setText(tr("预订接待"));
    B_QUERY->setText(tr("查询"));
    B_ISSUE->setText(tr("发卡"));
    B_EXIT->setText(tr("退出"));
    CK_DATE->setText(tr("到达日期"));
    DT_DATE->setAccessibleName(CK_DATE->text());
    LB_NAME->setText(tr("订房人"));
    CK_EXPIRED->setText(tr("含过期预订"));
    // The captions come from the model's columns in the Tf_booking context; this signal makes the
    // view fetch the new translations.
    m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
}

void Tf_reception::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

QString Tf_reception::statusText() const
{
    return m_status->text();
}

void Tf_reception::refreshStatus()
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    // Position is 1-based. With no current row it shows 0 of m_count.
    m_status->setText(DataSetStateText(DataSetState::Browse, row + 1, m_count));
}

void Tf_reception::requery()
{
    if (!m_queried)
        return; // the list is first read by "查询"
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    // Remembers the current booking's SN, because reloading resets the selection.
    const QString sn = row >= 0 ? m_model->value(row, QStringLiteral("SN")).toString() : QString();
    B_QUERYClick();
    // Linear search over the new rows. If the SN is gone (arrived or deleted), the selection stays
    // where B_QUERYClick left it: row 0, or none when the list is empty.
    for (int i = 0; i < m_count && !sn.isEmpty(); ++i)
        if (m_model->value(i, QStringLiteral("SN")).toString() == sn) {
            m_grid->setCurrentIndex(m_model->index(i, 0));
            break;
        }
}

void Tf_reception::B_QUERYClick()
{
    // Disabled first, so a failed query leaves issuing off.
    B_ISSUE->setEnabled(false);
    BookingFilter f;
    f.byArrival = CK_DATE->isChecked();
    f.arrival = DT_DATE->date();
    f.includeExpired = CK_EXPIRED->isChecked();
    f.name = ED_NAME->text().trimmed();
    SqlArgs args;
    // One WHERE text and one set of args are reused for the count, the room texts and the rows, so
    // all three see the same bookings.
    const QString where = BookingWhere(f, Clock::now(), &args);
    QSqlQuery q(MYDATA->SQLDATA());
    bool ok = false;
    // The total comes from a separate COUNT(*) and is stored in m_count, which the status line,
    // requery's search and the issue button use.
    const QVariant n = MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM Booking") + where, args, &ok);
    // If any of the three reads fails, the error is shown and the model, m_count and m_queried
    // keep their previous values.
    if (!ok || !BookingRoomTexts(where, args, &m_roomTexts) ||
        !MYDATA->Run(
            q, QStringLiteral("SELECT * FROM Booking") + where + QStringLiteral(" ORDER BY FIRSTDATE,SN"),
            args)) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    m_model->setQuery(std::move(q));
    m_model->refreshFields();
    m_queried = true;
    m_count = n.toInt();
    if (m_count > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    B_ISSUE->setEnabled(m_count > 0);
    refreshStatus();
}

void Tf_reception::B_ISSUEClick()
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    if (row < 0)
        return;
    const QString sn = m_model->value(row, QStringLiteral("SN")).toString().trimmed();
    IssueRequest probe;
    bool group = false;
    // Read again: another station may have issued the cards meanwhile.
    switch (ReadBookingForIssue(sn, 1, CheckOutTime.time(), &probe, &group)) {
    case BookingIssueRead::Failed:
        MsgBox::error(QueryErrorText(), this);
        return;
    case BookingIssueRead::Missing:
        // Deleted at another station meanwhile.
        MsgBox::info(tr("预订 %1 已不存在！").arg(sn), this);
        requery();
        return;
    case BookingIssueRead::Arrived:
        MsgBox::info(BookingRefusalText(BookingRefusal::Arrived, QString()), this);
        requery();
        return;
    case BookingIssueRead::Ok:
        break;
    }
    // A booking without rooms is refused without reloading the list.
    if (probe.rooms.isEmpty()) {
        MsgBox::info(BookingRefusalText(BookingRefusal::NoRooms, QString()), this);
        return;
    }
    if (!IssueAllowed(group, this))
        return;
    int count = 1;
    // Cancel stops here. A count of 0 is passed on as it is, meaning one card per bed.
    if (!Tf_issues::Ask(&count, this))
        return;
    // Every room of the booking gets the same count.
    for (GuestRoomRequest& e : probe.rooms)
        e.cards = count;
    // wParam carries the number of rooms, and the whole request rides along as the variant. With
    // no main window, nothing is sent.
    WindowMessage m(group ? Msg::OpenGroupCard : Msg::OpenGuestCard, probe.rooms.size(), 0,
                    QVariant::fromValue(probe));
    if (QObject* main = MainWindowObject())
        QCoreApplication::sendEvent(main, &m);
}

bool Tf_reception::event(QEvent* e)
{
    if (e->type() == Msg::QueryCloseChild) {
        // Answers the main window's close query with 1, so this window never holds up closing.
        static_cast<WindowMessage*>(e)->result = 1;
        return true;
    }
    if (e->type() == Msg::DataChanged) {
        // A booking marked arrived (here or at another station) leaves the list of arrivals.
        if ((static_cast<WindowMessage*>(e)->wParam & 0xFF00) == 0xF000)
            requery();
        // DataChanged is consumed whether or not it causes a reload.
        return true;
    }
    return QWidget::event(e);
}

void Tf_reception::keyPressEvent(QKeyEvent* e)
{
    // Enter moves focus everywhere except the name box, where returnPressed runs the query
    // instead.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != ED_NAME) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Tf_reception::closeEvent(QCloseEvent* e)
{
    // Empties the model before the widget is closed and deleted.
    m_model->clear();
    QWidget::closeEvent(e);
}
