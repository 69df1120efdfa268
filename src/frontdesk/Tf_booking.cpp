/*
 * Keeps the room-booking register: a filter bar of arrival date and booker name, a list whose
 * columns come from BookingColumns, and an edit panel for one booking. A query turns the filter
 * into a WHERE clause with arguments, kept in m_where and m_args, which selectSql and
 * loadRoomTexts both use. The reserved room numbers of each booking are cached in m_roomTexts by
 * serial number and fill both the room column and the edit panel. Saving goes through SaveBooking,
 * whose refusal picks the message and the field to focus, and deleting goes through DeleteBooking;
 * both reload the room cache.
 */
#include "frontdesk/Tf_booking.h"

#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "property/Tf_selroom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

namespace {
QString dateText(const QVariant& v)
{
    // Only the date part is shown; the time of day in the stored value is dropped.
    const QDateTime t = SqlToDateTime(v);
    return DateDisplayText(t.date());
}
} // namespace

QList<TRegisterModel::Column> BookingColumns(const std::function<QString(const QString&)>& rooms)
{
    // The serial is trimmed before the lookup, so serials with surrounding spaces still match the
    // cache keys.
    const auto roomsOf = [rooms](const QVariant& sn) { return rooms(sn.toString().trimmed()); };
    // SN appears twice: first as the serial number, then as the rooms column, whose text comes
    // from roomsOf.
    return {{QStringLiteral("SN"), QT_TRANSLATE_NOOP("Tf_booking", "流水号")},
            {QStringLiteral("CUSTNAME"), QT_TRANSLATE_NOOP("Tf_booking", "订房人")},
            {QStringLiteral("TELNO"), QT_TRANSLATE_NOOP("Tf_booking", "联系电话")},
            {QStringLiteral("MOBILE"), QT_TRANSLATE_NOOP("Tf_booking", "移动电话")},
            {QStringLiteral("FIRSTDATE"), QT_TRANSLATE_NOOP("Tf_booking", "到达日期"), dateText},
            {QStringLiteral("LASTDATE"), QT_TRANSLATE_NOOP("Tf_booking", "离店日期"), dateText},
            {QStringLiteral("LASTTIME"), QT_TRANSLATE_NOOP("Tf_booking", "保留期限"),
             [](const QVariant& v) { return HoldTimeText(SqlToDateTime(v)); }},
            {QStringLiteral("GROUPFLAG"), QT_TRANSLATE_NOOP("Tf_booking", "类别"),
             [](const QVariant& v) { return BookingKindText(v.toInt()); }},
            {QStringLiteral("BREAKFAST"), QT_TRANSLATE_NOOP("Tf_booking", "早餐"),
             [](const QVariant& v) { return BreakfastText(v.toInt()); }},
            {QStringLiteral("SN"), QT_TRANSLATE_NOOP("Tf_booking", "房号"), roomsOf},
            {QStringLiteral("REMARKS"), QT_TRANSLATE_NOOP("Tf_booking", "备注")}};
}

Tf_booking::Tf_booking(QWidget* parent)
    : TRegisterForm("Tf_booking", QT_TRANSLATE_NOOP("Tf_booking", "客房预订"), 0, parent)
{
    setObjectName(QStringLiteral("Tf_booking"));
    B_QUERY = new QPushButton(this);
    B_QUERY->setObjectName(QStringLiteral("B_QUERY"));
    addTitleButton(B_QUERY);
    connect(B_QUERY, &QPushButton::clicked, this, &Tf_booking::B_QUERYClick);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    CK_DATE = new QCheckBox(bar);
    CK_DATE->setObjectName(QStringLiteral("CK_DATE"));
    // The arrival-date filter starts checked and set to today; unchecking it disables the date
    // edit.
    CK_DATE->setChecked(true);
    DT_DATE = new QDateEdit(Clock::now().date(), bar);
    DT_DATE->setObjectName(QStringLiteral("DT_DATE"));
    DT_DATE->setCalendarPopup(true);
    DT_DATE->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    LB_FILTERNAME = new QLabel(bar);
    ED_FILTERNAME = new QLineEdit(bar);
    ED_FILTERNAME->setObjectName(QStringLiteral("ED_FILTERNAME"));
    ED_FILTERNAME->setMaxLength(30);
    auto* bl = new QHBoxLayout(bar);
    bl->addWidget(CK_DATE);
    bl->addWidget(DT_DATE);
    bl->addSpacing(16);
    bl->addWidget(LB_FILTERNAME);
    bl->addWidget(ED_FILTERNAME);
    bl->addStretch();
    setFilterBar(bar);
    connect(CK_DATE, &QCheckBox::toggled, DT_DATE, &QWidget::setEnabled);
    // Pressing Enter in the name filter runs the same query as the button.
    connect(ED_FILTERNAME, &QLineEdit::returnPressed, this, &Tf_booking::B_QUERYClick);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    auto line = [panel](const char* name, int max) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        return e;
    };
    ED_CUSTNAME = line("ED_CUSTNAME", 30);
    ED_TELNO = line("ED_TELNO", 20);
    ED_MOBILE = line("ED_MOBILE", 20);
    auto date = [panel](const char* name) {
        auto* d = new QDateEdit(panel);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    DT_FIRST = date("DT_FIRST");
    DT_LAST = date("DT_LAST");
    TM_HOLD = new QTimeEdit(QTime(18, 0), panel);
    TM_HOLD->setObjectName(QStringLiteral("TM_HOLD"));
    TM_HOLD->setDisplayFormat(QStringLiteral("HH:mm"));
    CB_REMARKS = new QComboBox(panel);
    CB_REMARKS->setObjectName(QStringLiteral("CB_REMARKS"));
    CB_REMARKS->setEditable(true);
    CB_REMARKS->setInsertPolicy(QComboBox::NoInsert);
    CB_REMARKS->lineEdit()->setMaxLength(50);
    RB_SINGLE = new QRadioButton(panel);
    RB_SINGLE->setObjectName(QStringLiteral("RB_SINGLE"));
    RB_GROUP = new QRadioButton(panel);
    RB_GROUP->setObjectName(QStringLiteral("RB_GROUP"));
    RB_SINGLE->setChecked(true);
    CB_BREAKFAST = new QComboBox(panel);
    CB_BREAKFAST->setObjectName(QStringLiteral("CB_BREAKFAST"));
    // Breakfast entries 0 to 5 carry their count as both data and index; saveRow takes the index.
    for (int i = 0; i <= 5; ++i)
        CB_BREAKFAST->addItem(QString(), i);
    ED_ROOMS = new QPlainTextEdit(panel);
    ED_ROOMS->setObjectName(QStringLiteral("ED_ROOMS"));
    ED_ROOMS->setTabChangesFocus(true);
    ED_ROOMS->setMaximumHeight(80);
    B_SELROOM = new QPushButton(panel);
    B_SELROOM->setObjectName(QStringLiteral("B_SELROOM"));
    connect(B_SELROOM, &QPushButton::clicked, this, &Tf_booking::B_SELROOMClick);

    for (auto& l : m_labels)
        l = new QLabel(panel);
    auto* form = new QFormLayout(panel);
    form->addRow(m_labels[0], ED_CUSTNAME);
    form->addRow(m_labels[1], ED_TELNO);
    form->addRow(m_labels[2], ED_MOBILE);
    form->addRow(m_labels[3], DT_FIRST);
    form->addRow(m_labels[4], DT_LAST);
    form->addRow(m_labels[5], TM_HOLD);
    form->addRow(m_labels[6], CB_REMARKS);
    auto* kind = new QHBoxLayout;
    kind->addWidget(RB_SINGLE);
    kind->addWidget(RB_GROUP);
    kind->addStretch();
    form->addRow(m_labels[7], kind);
    form->addRow(m_labels[8], CB_BREAKFAST);
    auto* rooms = new QHBoxLayout;
    rooms->addWidget(ED_ROOMS, 1);
    rooms->addWidget(B_SELROOM, 0, Qt::AlignTop);
    form->addRow(m_labels[9], rooms);
    // The rooms row holds a layout, so its label is tied to the room edit by hand.
    m_labels[9]->setBuddy(ED_ROOMS);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ED_CUSTNAME, ED_TELNO, ED_MOBILE, DT_FIRST, DT_LAST, TM_HOLD,
                                         CB_REMARKS, RB_SINGLE, RB_GROUP, CB_BREAKFAST, ED_ROOMS, B_SELROOM})
        bindControl(w, 1);

    // The callback reads m_roomTexts whenever the column's text is produced, so it shows what
    // loadRoomTexts last cached.
    setColumns(BookingColumns([this](const QString& sn) { return m_roomTexts.value(sn); }));
    setEditPanel(panel);
    retranslatePanel();
}

void Tf_booking::retranslatePanel()
{
    // Does nothing until the constructor has created the labels.
    if (!m_labels[0])
        return;
    B_QUERY->setText(tr("查询"));
    CK_DATE->setText(tr("到达日期"));
    // The date edit has no label of its own, so it takes the checkbox text as its accessible name.
    DT_DATE->setAccessibleName(CK_DATE->text());
    LB_FILTERNAME->setText(tr("订房人"));
    const char* const texts[10] = {QT_TR_NOOP("订 房 人"), QT_TR_NOOP("联系电话"), QT_TR_NOOP("移动电话"),
                                   QT_TR_NOOP("到店日期"), QT_TR_NOOP("离店日期"), QT_TR_NOOP("保留期限"),
                                   QT_TR_NOOP("备    注"), QT_TR_NOOP("类    别"), QT_TR_NOOP("早    餐"),
                                   QT_TR_NOOP("保留房号")};
    for (int i = 0; i < 10; ++i)
        m_labels[i]->setText(tr(texts[i]));
    RB_SINGLE->setText(tr("散客"));
    RB_GROUP->setText(tr("团体"));
    CB_BREAKFAST->setItemText(0, tr("无"));
    for (int i = 1; i <= 5; ++i)
        CB_BREAKFAST->setItemText(i, QString::number(i));
    B_SELROOM->setText(tr("选择客房"));
}

int Tf_booking::changeCode() const
{
    return Msg::OccupancyChanged;
}

void Tf_booking::buttonsRefreshed(bool editing)
{
    // B_QUERY is checked for null because it exists only once the constructor has created it.
    if (B_QUERY)
        B_QUERY->setEnabled(!editing);
}

BookingFilter Tf_booking::currentFilter() const
{
    BookingFilter f;
    f.byArrival = CK_DATE->isChecked();
    f.arrival = DT_DATE->date();
    f.name = ED_FILTERNAME->text().trimmed();
    return f;
}

QString Tf_booking::selectSql() const
{
    // Until the first query nothing is selected, so the list opens empty.
    if (!m_queried)
        return QStringLiteral("SELECT * FROM Booking WHERE 0=1");
    return QStringLiteral("SELECT * FROM Booking") + m_where + QStringLiteral(" ORDER BY FIRSTDATE,SN");
}

void Tf_booking::loadRoomTexts()
{
    // A failed read clears the cache, which leaves the room column and the edit panel blank rather
    // than stale.
    if (m_queried && !BookingRoomTexts(m_where, m_args, &m_roomTexts))
        m_roomTexts.clear();
}

void Tf_booking::B_QUERYClick()
{
    // Ignored while a row is being edited, so the filter cannot change under an open edit.
    if (isEditing())
        return;
    SqlArgs args;
    m_where = BookingWhere(currentFilter(), Clock::now(), &args);
    m_args = args;
    m_queried = true;
    // Room texts are loaded before reload, so the room column is filled from the first draw.
    loadRoomTexts();
    reload();
}

void Tf_booking::prepareInsert()
{
    m_editing.clear();
    const QDate today = Clock::now().date();
    ED_CUSTNAME->clear();
    ED_TELNO->clear();
    ED_MOBILE->clear();
    // A new booking defaults to arriving tomorrow and leaving the day after, held until 18:00, as
    // a single booking with no breakfast.
    DT_FIRST->setDate(today.addDays(1));
    DT_LAST->setDate(today.addDays(2));
    TM_HOLD->setTime(QTime(18, 0));
    CB_REMARKS->setCurrentIndex(-1);
    CB_REMARKS->setEditText(QString());
    RB_SINGLE->setChecked(true);
    CB_BREAKFAST->setCurrentIndex(0);
    ED_ROOMS->clear();
}

void Tf_booking::loadForEdit(const QSqlRecord& r)
{
    m_editing = r.value(QStringLiteral("SN")).toString().trimmed();
    ED_CUSTNAME->setText(r.value(QStringLiteral("CUSTNAME")).toString().trimmed());
    ED_TELNO->setText(r.value(QStringLiteral("TELNO")).toString().trimmed());
    ED_MOBILE->setText(r.value(QStringLiteral("MOBILE")).toString().trimmed());
    DT_FIRST->setDate(SqlToDateTime(r.value(QStringLiteral("FIRSTDATE"))).date());
    DT_LAST->setDate(SqlToDateTime(r.value(QStringLiteral("LASTDATE"))).date());
    const QTime hold = SqlToDateTime(r.value(QStringLiteral("LASTTIME"))).time();
    // Seconds are dropped so the hold time matches the HH:mm editor.
    TM_HOLD->setTime(QTime(hold.hour(), hold.minute()));
    CB_REMARKS->setEditText(r.value(QStringLiteral("REMARKS")).toString().trimmed());
    (r.value(QStringLiteral("GROUPFLAG")).toInt() == 1 ? RB_GROUP : RB_SINGLE)->setChecked(true);
    // Clamped to the six entries: a stored 7 shows as 5, and a negative value shows as none.
    CB_BREAKFAST->setCurrentIndex(qBound(0, r.value(QStringLiteral("BREAKFAST")).toInt(), 5));
    ED_ROOMS->setPlainText(m_roomTexts.value(m_editing));
}

void Tf_booking::focusFirstField(bool)
{
    ED_CUSTNAME->setFocus();
}

QWidget* Tf_booking::focusFor(BookingRefusal r) const
{
    switch (r) {
    case BookingRefusal::NoName:
        return ED_CUSTNAME;
    case BookingRefusal::PastArrival:
        return DT_FIRST;
    case BookingRefusal::BadRange:
        return DT_LAST;
    case BookingRefusal::NoRooms:
    case BookingRefusal::RoomMissing:
    case BookingRefusal::RoomLocked:
    case BookingRefusal::RoomOffice:
    case BookingRefusal::RoomMeeting:
    case BookingRefusal::Overlap:
    case BookingRefusal::GuestInRoom:
        return ED_ROOMS;
    default:
        return nullptr;
    }
}

bool Tf_booking::saveRow(bool inserting, QString* code)
{
    BookingInput in;
    in.sn = inserting ? QString() : m_editing;
    in.custName = ED_CUSTNAME->text();
    // The booker name goes in as typed, while phone numbers and remarks are trimmed; remarks are
    // also cut to 50 characters, the editor's limit.
    in.telNo = ED_TELNO->text().trimmed();
    in.mobile = ED_MOBILE->text().trimmed();
    in.remarks = CB_REMARKS->currentText().trimmed().left(50);
    in.arrival = DT_FIRST->date();
    in.departure = DT_LAST->date();
    in.holdTime = QTime(TM_HOLD->time().hour(), TM_HOLD->time().minute());
    in.group = RB_GROUP->isChecked();
    in.breakfast = CB_BREAKFAST->currentIndex();
    in.roomText = ED_ROOMS->toPlainText();
    const BookingSaveResult r = SaveBooking(in, Clock::now());
    switch (r.refusal) {
    case BookingRefusal::None:
        break;
    case BookingRefusal::StoreFailed:
        // The store refused the booking: its edits are dropped, the window browses again.
        MsgBox::error(BookingRefusalText(r.refusal, r.room), this);
        abandonEdit();
        return false;
    case BookingRefusal::QueryFailed:
    // A failed read or a missing room shows an error but keeps the edit open. Focus goes to the
    // rooms field for a missing room and nowhere for a failed query.
    case BookingRefusal::RoomMissing:
        MsgBox::error(BookingRefusalText(r.refusal, r.room), this);
        if (QWidget* w = focusFor(r.refusal))
            w->setFocus();
        return false;
    default:
        // Every other refusal goes through refuse with the field that focusFor picks, which may be
        // none.
        return refuse(BookingRefusalText(r.refusal, r.room), focusFor(r.refusal));
    }
    // A new remark is added once to the combo's list for later reuse.
    if (!in.remarks.isEmpty() && CB_REMARKS->findText(in.remarks) < 0)
        CB_REMARKS->addItem(in.remarks);
    // The saved booking stays in view even when the filter would not select it.
    if (!m_queried) {
        // Before any query, the view is narrowed to just the saved booking.
        m_queried = true;
        m_where = QStringLiteral(" WHERE SN=?");
        m_args = {r.sn};
    } else if (!m_args.contains(r.sn)) {
        // mid(7) drops the leading " WHERE ", so after an earlier save " WHERE SN=?" becomes "
        // WHERE (SN=?) OR SN=?", with the new serial appended to the arguments.
        m_where = QStringLiteral(" WHERE (") + m_where.mid(7) + QStringLiteral(") OR SN=?");
        m_args << r.sn;
    }
    loadRoomTexts();
    *code = r.sn;
    return true;
}

bool Tf_booking::deleteRow(const QSqlRecord& record)
{
    const BookingRefusal r = DeleteBooking(record.value(QStringLiteral("SN")).toString().trimmed());
    // The room cache is reloaded before the result is looked at, whether the deletion succeeded or
    // was refused.
    loadRoomTexts();
    if (r == BookingRefusal::None)
        return true;
    // The Arrived refusal is shown as information with its own text; every other failure shows the
    // general deletion error.
    if (r == BookingRefusal::Arrived)
        MsgBox::info(BookingRefusalText(r, QString()), this);
    else
        MsgBox::error(DeleteErrorText(), this);
    return false;
}

void Tf_booking::B_SELROOMClick()
{
    QStringList rooms = SplitRoomText(ED_ROOMS->toPlainText());
    // The chooser starts from the rooms already in the field, split by SplitRoomText; cancelling
    // leaves the field as it was.
    if (!Tf_selroom::Choose(&rooms, false, this))
        return;
    // Read back the chosen rooms as the register holds them, in its order.
    Dataset q(MYDATA, QStringLiteral("q_booking_selroom"));
    // Only rooms with LOCKKIND 1 and LOCKFLAG 0 that are no room's PARENT are kept, sorted by lock
    // number, so chosen rooms that fail these tests drop out of the field.
    const int n =
        q.open(QStringLiteral("SELECT LOCKNO FROM Room WHERE LOCKKIND=1 AND LOCKFLAG=0 AND LOCKID NOT IN "
                              "(SELECT PARENT FROM Room) AND LOCKNO IN (?) ORDER BY LOCKNO"),
               {QVariant(QVariantList(rooms.cbegin(), rooms.cend()))});
    if (n < 0) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    QStringList out;
    // With no rooms left, the field is emptied.
    if (n > 0)
        do
            out << q.str(QStringLiteral("LOCKNO")).trimmed();
        while (q.next());
    // The rooms are joined with commas, as in 101,102,205.
    ED_ROOMS->setPlainText(out.join(QLatin1Char(',')));
}
