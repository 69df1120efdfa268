/*
 * Builds the group-card window on the shared guest-form base by adding a group name and check-in
 * and check-out date and time fields. The issue button collects the common input plus these
 * fields, checks it, confirms that any linked booking is still open, issues, and then marks the
 * booking arrived. An OpenGroupCard window message links its booking, fills the name, times and
 * breakfast, and lists the requested rooms that can still be issued. Start and end are cut to
 * whole minutes before they go into the input.
 */
#include "cards/guest/Tf_groupcard.h"

#include "cards/CardVocabulary.h"
#include "common/Clock.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {
// Drops seconds and milliseconds, so 14:05:37 becomes 14:05:00; checkIn and checkOut both go
// through here.
QDateTime minutes(const QDate& d, const QTime& t)
{
    return QDateTime(d, QTime(t.hour(), t.minute()));
}
} // namespace

Tf_groupcard::Tf_groupcard(QWidget* parent) : TGuestFormBase("lv_group_room", parent)
{
    setObjectName(QStringLiteral("Tf_groupcard"));
    auto* fields = new QWidget;
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    lb_groupname = new QLabel;
    ed_groupname = new QLineEdit;
    ed_groupname->setObjectName(QStringLiteral("ed_groupname"));
    ed_groupname->setMaxLength(20);
    lb_start = new QLabel;
    dt_group_startdate = new QDateEdit;
    dt_group_startdate->setObjectName(QStringLiteral("dt_group_startdate"));
    dt_group_starttime = new QTimeEdit;
    dt_group_starttime->setObjectName(QStringLiteral("dt_group_starttime"));
    lb_end = new QLabel;
    dt_group_enddate = new QDateEdit;
    dt_group_enddate->setObjectName(QStringLiteral("dt_group_enddate"));
    dt_group_endtime = new QTimeEdit;
    dt_group_endtime->setObjectName(QStringLiteral("dt_group_endtime"));
    for (QDateEdit* d : {dt_group_startdate, dt_group_enddate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    for (QTimeEdit* t : {dt_group_starttime, dt_group_endtime})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    grid->addWidget(lb_groupname, 0, 0);
    grid->addWidget(ed_groupname, 0, 1, 1, 3);
    grid->addWidget(lb_start, 1, 0);
    grid->addWidget(dt_group_startdate, 1, 1);
    grid->addWidget(dt_group_starttime, 1, 2);
    grid->addWidget(lb_end, 2, 0);
    grid->addWidget(dt_group_enddate, 2, 1);
    grid->addWidget(dt_group_endtime, 2, 2);
    grid->setColumnStretch(3, 1);
    // Passed false for the modify buttons; updateButtons in this window touches only B_ISSUE.
    finishLayout(fields, false);

    // Only the start date is watched: moving the end date never moves the start.
    connect(dt_group_startdate, &QDateEdit::dateChanged, this, &Tf_groupcard::dt_group_startdateChange);

    retranslateUi();
    fillAll();
    const QDate today = Clock::now().date();
    // Falls back to noon without a valid configured check-out time; both times take it, so the
    // default stay is one night, today to tomorrow at that time.
    const QTime out = CheckOutTime.isValid() ? CheckOutTime.time() : QTime(12, 0);
    // The end date is set before the start date, so the start-change handler finds the end already
    // later and leaves it alone.
    dt_group_enddate->setDate(today.addDays(1));
    dt_group_startdate->setDate(today);
    dt_group_starttime->setTime(out);
    dt_group_endtime->setTime(out);
    updateButtons();
}

void Tf_groupcard::retranslateUi()
{
    setWindowTitle(tr("团体发卡"));
    // This window's third column shows beds, matching thirdColumnText.
    m_rooms->headerItem()->setText(ColThird, tr("床位"));
    retranslateBase();
    lb_groupname->setText(tr("团体名称"));
    lb_start->setText(tr("入住时间"));
    lb_end->setText(tr("离店时间"));
}

void Tf_groupcard::updateButtons()
{
    // No card is ever read here, so only the issue right matters.
    B_ISSUE->setEnabled(HasCardRight(CardType::Guest, CardRight::Issue));
}

QDateTime Tf_groupcard::checkIn() const
{
    return minutes(dt_group_startdate->date(), dt_group_starttime->time());
}

QDateTime Tf_groupcard::checkOut() const
{
    return minutes(dt_group_enddate->date(), dt_group_endtime->time());
}

void Tf_groupcard::dt_group_startdateChange(const QDate& date)
{
    // Keeps the end after the start: picking day D while the end is D or earlier moves the end to
    // D+1; an end already later stays put.
    if (date >= dt_group_enddate->date())
        dt_group_enddate->setDate(date.addDays(1));
}

GuestIssueInput Tf_groupcard::input() const
{
    GuestIssueInput in;
    collectCommon(&in);
    in.group = true;
    in.holder = ed_groupname->text();
    in.start = checkIn();
    in.end = checkOut();
    // The same value the guest window uses for its new-card choice.
    in.firstKeyFlag = 3;
    return in;
}

void Tf_groupcard::B_ISSUEClick()
{
    // Only when nothing is listed does a typed room number count; if it cannot be listed,
    // addRoomByNumber has already told the operator and nothing is issued.
    if (m_rooms->topLevelItemCount() == 0 && !cb_krk_room->currentText().trimmed().isEmpty() &&
        !addRoomByNumber(cb_krk_room->currentText()))
        return;
    const GuestIssueInput in = input();
    const QString refusal = CheckGuestInput(in);
    if (!refusal.isEmpty()) {
        MsgBox::info(refusal, this);
        return;
    }
    // Empty unless the window still holds the linked guest and one of its rooms; bookingStillOpen
    // passes an empty serial.
    const QString booking = bookingFor(in.holder);
    if (!bookingStillOpen(booking))
        return;
    const int done = runIssue(in);
    if (done <= 0)
        return; // nothing issued: the window and its booking stay
    // Only after cards were issued: the booking is marked with the count, unlinked, and the name
    // and rooms cleared; the dates stay for the next group.
    MarkBookingArrived(booking, done);
    unlinkBooking();
    ed_groupname->clear();
    clearRooms();
}

void Tf_groupcard::issueRequest(const IssueRequest& request)
{
    linkBooking(request);
    if (!m_link.serial.isEmpty()) {
        ed_groupname->setText(request.guestName);
        // Stored as the field holds it (trimmed, at most 20 characters), so the later comparison
        // in bookingFor matches what the operator sees.
        m_link.guest = ed_groupname->text().trimmed(); // as the field holds it
        if (request.arrival.isValid()) {
            // End before start again, so setting the start never trips the handler; without a
            // valid departure, the stay is one night from arrival.
            dt_group_enddate->setDate(request.arrival.date().addDays(1));
            dt_group_startdate->setDate(request.arrival.date());
            dt_group_starttime->setTime(request.arrival.time());
        }
        if (request.departure.isValid()) {
            dt_group_enddate->setDate(request.departure.date());
            dt_group_endtime->setTime(request.departure.time());
        }
        m_breakfast = request.breakfast;
    } else {
        // Without a booking the fields are left as they were and breakfast falls back to 1.
        m_breakfast = 1;
    }
    if (cb_zc_num->isEnabled())
        cb_zc_num->setCurrentIndex(cb_zc_num->findData(m_breakfast));
    QStringList numbers;
    for (const GuestRoomRequest& e : request.rooms)
        numbers << e.lockNo.trimmed();
    QList<GuestRoom> rooms;
    // On a failed query the room list is left untouched.
    if (!LoadIssuableRooms(numbers, &rooms)) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    // Rooms are added in request order; requested numbers missing from the loaded rooms are
    // skipped silently, and a room already listed is not added twice.
    m_rooms->clear();
    // Card count: without either flag every room gets 1; otherwise the request's count if
    // positive, else the room's beds, e.g. free, count 0, 3 beds gives 3.
    const bool free = AddKeyFlag || DoubleKeyFlag;
    for (const GuestRoomRequest& e : request.rooms)
        for (const GuestRoom& r : rooms)
            if (r.lockNo.compare(e.lockNo.trimmed(), Qt::CaseInsensitive) == 0 &&
                !listedRoomNumbers().contains(r.lockNo))
                addRoomRow(r, !free ? 1 : e.cards > 0 ? e.cards : r.beds);
}

bool Tf_groupcard::event(QEvent* e)
{
    if (int(e->type()) == Msg::OpenGroupCard) {
        auto* m = static_cast<WindowMessage*>(e);
        issueRequest(m->payload.value<IssueRequest>());
        // A result of 1 tells the sender the message was taken.
        m->result = 1;
        return true;
    }
    return TGuestFormBase::event(e);
}
