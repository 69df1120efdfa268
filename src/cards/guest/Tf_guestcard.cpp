#include "cards/guest/Tf_guestcard.h"

#include "cards/CardErrors.h"
#include "cards/CardVocabulary.h"
#include "cards/guest/GuestCardChange.h"
#include "common/BuildConfig.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>

// Builds the single-guest card window on the shared base; it issues new cards and also shows a
// card read from the encoder. Issuing collects the common input with holder, id number, family and
// first-card choices and departure, checks it, confirms any linked booking, runs the issue and
// marks the booking arrived. An OpenCardForm message loads the card's database row into the fields
// and drops any booking link; modify and check-out then act on that read result. clearWindow
// resets both the card state and the link. The days spinner and the end date follow each other,
// counted from today.
Tf_guestcard::Tf_guestcard(QWidget* parent) : TGuestFormBase("lv_krk_room", parent)
{
    setObjectName(QStringLiteral("Tf_guestcard"));
    auto* fields = new QWidget;
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    lb_holder = new QLabel;
    ed_holder = new QLineEdit;
    ed_holder->setObjectName(QStringLiteral("ed_holder"));
    ed_holder->setMaxLength(20);
    lb_idno = new QLabel;
    ed_idno = new QLineEdit;
    ed_idno->setObjectName(QStringLiteral("ed_idno"));
    ed_idno->setMaxLength(30);
    lb_days = new QLabel;
    sp_krk_days = new QSpinBox;
    sp_krk_days->setObjectName(QStringLiteral("sp_krk_days"));
    sp_krk_days->setRange(0, 999);
    lb_enddate = new QLabel;
    dt_krk_enddate = new QDateEdit;
    dt_krk_enddate->setObjectName(QStringLiteral("dt_krk_enddate"));
    dt_krk_enddate->setCalendarPopup(true);
    dt_krk_enddate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dt_krk_endtime = new QTimeEdit;
    dt_krk_endtime->setObjectName(QStringLiteral("dt_krk_endtime"));
    dt_krk_endtime->setDisplayFormat(QStringLiteral("HH:mm"));
    rg_krk_first = new QGroupBox;
    rg_krk_first->setObjectName(QStringLiteral("rg_krk_first"));
    rb_new = new QRadioButton;
    rb_copy = new QRadioButton;
    m_first = new QButtonGroup(this);
    // The button ids are the first-key flag values: input() sends 2 for the copy choice and 3
    // otherwise, and showCard ticks the copy choice for a stored flag of 2.
    m_first->addButton(rb_new, 3);
    m_first->addButton(rb_copy, 2);
    rb_new->setChecked(true);
    auto* firstBox = new QHBoxLayout(rg_krk_first);
    firstBox->addWidget(rb_new);
    firstBox->addWidget(rb_copy);
    ck_family = new QCheckBox;
    ck_family->setObjectName(QStringLiteral("ck_family"));
    ck_child = new QCheckBox;
    ck_child->setObjectName(QStringLiteral("ck_child"));
    lb_cardno = new QLabel;
    ed_cardno = new QLabel;
    lb_issue = new QLabel;
    ed_issue = new QLabel;
    lb_modify = new QLabel;
    ed_modify = new QLabel;
    lb_status = new QLabel;
    ed_status = new QLabel;
    // Read-only fields for the shown card, framed to look like inputs.
    for (QLabel* l : {ed_cardno, ed_issue, ed_modify, ed_status})
        l->setFrameShape(QFrame::StyledPanel);

    grid->addWidget(lb_holder, 0, 0);
    grid->addWidget(ed_holder, 0, 1);
    grid->addWidget(lb_idno, 0, 2);
    grid->addWidget(ed_idno, 0, 3, 1, 2);
    grid->addWidget(lb_days, 1, 0);
    grid->addWidget(sp_krk_days, 1, 1);
    grid->addWidget(lb_enddate, 1, 2);
    grid->addWidget(dt_krk_enddate, 1, 3);
    grid->addWidget(dt_krk_endtime, 1, 4);
    grid->addWidget(rg_krk_first, 2, 0, 1, 2);
    grid->addWidget(ck_family, 2, 2);
    grid->addWidget(ck_child, 2, 3);
    grid->addWidget(lb_cardno, 3, 0);
    grid->addWidget(ed_cardno, 3, 1);
    grid->addWidget(lb_status, 3, 2);
    grid->addWidget(ed_status, 3, 3, 1, 2);
    grid->addWidget(lb_issue, 4, 0);
    grid->addWidget(ed_issue, 4, 1);
    grid->addWidget(lb_modify, 4, 2);
    grid->addWidget(ed_modify, 4, 3, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // With modify buttons, so updateButtons can enable B_MODIFY and B_ERASE here.
    finishLayout(fields, true);

    connect(sp_krk_days, QOverload<int>::of(&QSpinBox::valueChanged), this, &Tf_guestcard::sp_krk_daysChange);
    connect(dt_krk_enddate, &QDateEdit::dateChanged, this, &Tf_guestcard::dt_krk_enddateChange);
    connect(ck_family, &QCheckBox::toggled, this, &Tf_guestcard::ck_familyClick);

    retranslateUi();
    // Opening: options off, lists filled, count rules applied, stay from the parameters.
    ck_family->setChecked(false);
    // When disabled, the family option also stays unticked in showCard, which checks isEnabled.
    ck_family->setEnabled(Build::EditionCode != 2);
    ck_child->setEnabled(Build::EditionCode != 2);
    // Refreshed again in dataChanged when the parameters are saved.
    rb_copy->setEnabled(DoubleKeyFlag);
    fillAll();
    dt_krk_endtime->setTime(CheckOutTime.isValid() ? CheckOutTime.time() : QTime(12, 0));
    sp_krk_days->setValue(DefaultDays);
    // Called directly because setValue emits nothing when the value does not change (0 for a
    // DefaultDays of 0); this way the end date is always today plus DefaultDays.
    sp_krk_daysChange(DefaultDays);
    updateButtons();
}

void Tf_guestcard::retranslateUi()
{
    setWindowTitle(tr("宾客卡"));
    m_rooms->headerItem()->setText(ColThird, tr("类型"));
    retranslateBase();
    lb_holder->setText(tr("持卡人"));
    lb_idno->setText(tr("证件号码"));
    lb_days->setText(tr("天数"));
    lb_enddate->setText(tr("离店时间"));
    rg_krk_first->setTitle(tr("首卡"));
    rb_new->setText(tr("新卡"));
    rb_copy->setText(tr("复制原卡"));
    ck_family->setText(tr("一卡多房"));
    ck_child->setText(tr("子女房不发卡"));
    lb_cardno->setText(tr("卡    号"));
    lb_issue->setText(tr("发    行"));
    lb_modify->setText(tr("修    改"));
    lb_status->setText(tr("卡 状 态"));
    // The status text is rebuilt in the new language only while a card is shown.
    if (m_hasCard)
        ed_status->setText(CardStatusName(m_cardStatus));
}

void Tf_guestcard::updateButtons()
{
    // Without a card the mode counts as plain; issue and erase need a plain read, while modify
    // needs a card whose status allows a change, whatever the mode.
    const int mode = m_hasCard ? m_read.mode : ReadMode::Plain;
    B_ISSUE->setEnabled(HasCardRight(CardType::Guest, CardRight::Issue) && mode == ReadMode::Plain);
    B_MODIFY->setEnabled(HasCardRight(CardType::Guest, CardRight::Modify) && m_hasCard &&
                         CardChangeable(m_cardStatus));
    B_ERASE->setEnabled(HasCardRight(CardType::Guest, CardRight::Erase) && m_hasCard &&
                        mode == ReadMode::Plain);
}

bool Tf_guestcard::familyTicked() const
{
    return ck_family->isChecked();
}

QDateTime Tf_guestcard::departure() const
{
    // Seconds are dropped, as in the group window.
    return QDateTime(dt_krk_enddate->date(),
                     QTime(dt_krk_endtime->time().hour(), dt_krk_endtime->time().minute()));
}

void Tf_guestcard::dataChanged(int code)
{
    // The base refills its lists first; then the copy choice follows the saved DoubleKeyFlag.
    TGuestFormBase::dataChanged(code);
    if (code == Msg::ParametersSaved)
        rb_copy->setEnabled(DoubleKeyFlag);
}

void Tf_guestcard::sp_krk_daysChange(int days)
{
    // The date is today plus the days; the blocker keeps the date handler from writing the days
    // back.
    const QDate date = Clock::now().date().addDays(days);
    if (dt_krk_enddate->date() != date) {
        QSignalBlocker block(dt_krk_enddate);
        dt_krk_enddate->setDate(date);
    }
}

void Tf_guestcard::dt_krk_enddateChange(const QDate& date)
{
    // Days before today clamp to 0: picking yesterday shows 0 while the date stays yesterday. The
    // blocker stops the spinner handler from resetting the date.
    const int days = int(qMax<qint64>(0, Clock::now().date().daysTo(date)));
    QSignalBlocker block(sp_krk_days);
    sp_krk_days->setValue(days);
}

void Tf_guestcard::ck_familyClick(bool)
{
    // Ticking the family option changes the count rules for the room list.
    applyCountRules();
}

GuestIssueInput Tf_guestcard::input(bool modify) const
{
    GuestIssueInput in;
    collectCommon(&in);
    in.modify = modify;
    in.holder = ed_holder->text();
    in.idNo = ed_idno->text();
    in.family = ck_family->isChecked();
    in.firstKeyFlag = m_first->checkedId() == 2 ? 2 : 3;
    in.end = departure();
    if (modify) {
        // Only for a change: the start comes from the card row loaded in showCard and the read
        // card's number goes in as exceptCardNo; a new issue leaves both at their defaults.
        in.start = m_cardStart;
        in.exceptCardNo = m_read.cardNo;
    }
    return in;
}

bool Tf_guestcard::takeTypedRoom()
{
    // A typed room number is used only when the list is empty; false means addRoomByNumber has
    // already told the operator why.
    if (m_rooms->topLevelItemCount() == 0 && !cb_krk_room->currentText().trimmed().isEmpty())
        return addRoomByNumber(cb_krk_room->currentText());
    return true;
}

void Tf_guestcard::B_ISSUEClick()
{
    if (!takeTypedRoom())
        return;
    // CheckGuestInput names the field at fault; a field other than these three leaves the focus
    // where it was.
    InputField focus = InputField::None;
    const GuestIssueInput in = input(false);
    const QString refusal = CheckGuestInput(in, &focus);
    if (!refusal.isEmpty()) {
        MsgBox::info(refusal, this);
        if (focus == InputField::Holder)
            ed_holder->setFocus();
        else if (focus == InputField::IdNo)
            ed_idno->setFocus();
        else if (focus == InputField::EndDate)
            dt_krk_enddate->setFocus();
        return;
    }
    const QString booking = bookingFor(in.holder);
    if (!bookingStillOpen(booking))
        return;
    const int done = runIssue(in);
    if (done <= 0)
        return; // nothing issued (stopped, cancelled or failed): the window and its booking stay
    MarkBookingArrived(booking, done);
    // clearWindow also drops the booking link.
    clearWindow();
}

void Tf_guestcard::B_MODIFYClick()
{
    // The enabled state is checked again so that a direct call still honours rights and card
    // status.
    if (!m_hasCard || !B_MODIFY->isEnabled())
        return;
    if (!takeTypedRoom())
        return;
    const GuestIssueInput in = input(true);
    const QString refusal = CheckGuestInput(in);
    if (!refusal.isEmpty()) {
        MsgBox::info(refusal, this);
        return;
    }
    if (!MsgBox::ask(tr("是否修改此%1？").arg(CardTypeName(CardType::Guest)), this))
        return;
    // The callback asks about each occupied room; a refusal clears the room list.
    const GuestBuild b = BuildGuestRecords(
        in, [this](const QString& room) { return MsgBox::ask(ExistingGuestText(room), this); });
    if (b.outcome == GuestBuild::Declined) {
        clearRooms();
        return;
    }
    if (b.outcome != GuestBuild::Built) {
        MsgBox::info(b.message, this);
        return;
    }
    // More than one record would mean several cards, while a change rewrites only the read one.
    if (b.records.size() != 1) {
        // One card is changed: its rooms go onto it together, or not at all.
        MsgBox::info(tr("改卡只能写一张卡：多间客房请勾选“一卡多房”！"), this);
        return;
    }
    const GuestChangeResult res =
        ModifyGuestCard(m_read, b.records.first(), ed_holder->text(), ed_idno->text(), WindowCardQuestions());
    switch (res.outcome) {
    case GuestChangeResult::Done: {
        // The card is shown again from its database row, as a plain read, so the buttons are
        // worked out anew.
        ReadResult again = m_read;
        again.mode = ReadMode::Plain;
        showCard(again);
        ShowCardError(this, 0);
        break;
    }
    case GuestChangeResult::NotValid:
        MsgBox::info(res.message, this);
        break;
    case GuestChangeResult::DbFailed:
        MsgBox::error(res.message, this);
        break;
    case GuestChangeResult::EncoderFailed:
        break; // the retry question has told the operator
    }
}

void Tf_guestcard::B_ERASEClick()
{
    if (!m_hasCard)
        return;
    const QString label = CardTypeName(CardType::Guest);
    // Rights are checked here with a message, since this runs without looking at the button's
    // enabled state.
    if (!HasCardRight(CardType::Guest, CardRight::Erase)) {
        MsgBox::info(tr("您没有权限注销%1！").arg(label), this);
        return;
    }
    if (!MsgBox::ask(tr("是否注销此%1？").arg(label), this))
        return;
    const GuestChangeResult res = CheckOutGuestCard(m_read, WindowCardQuestions());
    switch (res.outcome) {
    case GuestChangeResult::Done:
        ShowCardError(this, 0);
        // Only a completed check-out clears the window; failures leave the card shown.
        clearWindow();
        break;
    case GuestChangeResult::NotValid:
        MsgBox::info(res.message, this);
        break;
    case GuestChangeResult::DbFailed:
        MsgBox::error(res.message, this);
        break;
    case GuestChangeResult::EncoderFailed:
        break;
    }
}

void Tf_guestcard::clearWindow()
{
    ed_holder->clear();
    ed_idno->clear();
    clearRooms();
    // The card state, its start and the booking link all go, so updateButtons sees a window with
    // no card.
    m_hasCard = false;
    m_read = ReadResult();
    m_cardStatus = 0;
    m_cardStart = QDateTime();
    unlinkBooking();
    for (QLabel* l : {ed_cardno, ed_issue, ed_modify, ed_status})
        l->clear();
    updateButtons();
}

void Tf_guestcard::showCard(const ReadResult& card)
{
    // Unlinked first, so even a failed load leaves no booking behind.
    unlinkBooking(); // the window shows a card now, not the booking
    m_read = card;
    CardRow row;
    // On a query failure or a missing row, the earlier fields stay and m_hasCard is unchanged,
    // though m_read already holds the new card.
    if (!LoadCardRow(card.cardNo, &row, CardRow::WithLists)) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    if (!row.found)
        return;
    m_hasCard = true;
    m_cardStatus = row.status;
    m_cardStart = row.start;
    ed_cardno->setText(QString::number(card.cardNo));
    m_rooms->clear();
    QList<GuestRoom> rooms;
    // A failed room query is reported, but the rest of the card is still shown with no rooms
    // listed.
    if (!LoadCardRooms(card.cardNo, &rooms))
        MsgBox::error(QueryErrorText(), this);
    // Each room of a shown card is listed with a count of 1.
    for (const GuestRoom& r : rooms)
        addRoomRow(r, 1);
    tickDoors(row.doorIds, true);
    tickLifts(row.liftFloors, true);
    ed_holder->setText(row.holder);
    ed_idno->setText(row.idNo);
    (row.keyFlag == 2 ? rb_copy : rb_new)->setChecked(true);
    ed_issue->setText(ByWhomText(row.issuer, row.issueTime));
    ed_modify->setText(ByWhomText(row.modifier, row.modifyTime));
    ed_status->setText(CardStatusName(row.status));
    // The stored parking value is clamped into the list: 7 with three entries gives index 2, and a
    // negative value gives 0.
    cb_park->setCurrentIndex(qBound(0, row.park, cb_park->count() - 1));
    // Without a valid end the earlier end stays; setting the date also updates the days through
    // its handler.
    if (row.end.isValid()) {
        dt_krk_endtime->setTime(row.end.time());
        dt_krk_enddate->setDate(row.end.date());
    }
    m_breakfast = row.breakfast;
    if (cb_zc_num->isEnabled())
        cb_zc_num->setCurrentIndex(cb_zc_num->findData(row.breakfast));
    // A card for several rooms is a family card: a change keeps all its rooms on one card.
    ck_family->setChecked(rooms.size() > 1 && ck_family->isEnabled());
    updateButtons();
}

void Tf_guestcard::issueRequest(const IssueRequest& request)
{
    // Any shown card and earlier link go first, so the request starts from an empty window.
    clearWindow();
    linkBooking(request);
    if (!m_link.serial.isEmpty()) {
        ed_holder->setText(request.guestName);
        m_link.guest = ed_holder->text().trimmed(); // as the field holds it
        if (request.departure.isValid()) {
            dt_krk_endtime->setTime(request.departure.time());
            dt_krk_enddate->setDate(request.departure.date());
        }
        m_breakfast = request.breakfast;
    } else {
        m_breakfast = 1;
    }
    if (cb_zc_num->isEnabled())
        cb_zc_num->setCurrentIndex(cb_zc_num->findData(m_breakfast));
    // Requests always start with the family option unticked.
    ck_family->setChecked(false);
    QStringList numbers;
    for (const GuestRoomRequest& e : request.rooms)
        numbers << e.lockNo.trimmed();
    QList<GuestRoom> rooms;
    if (!LoadIssuableRooms(numbers, &rooms)) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    for (const GuestRoomRequest& e : request.rooms)
        for (const GuestRoom& r : rooms)
            if (r.lockNo.compare(e.lockNo.trimmed(), Qt::CaseInsensitive) == 0 &&
                !listedRoomNumbers().contains(r.lockNo)) {
                // Same count rule as the group window: 1 without either flag, else the requested
                // count or the room's beds.
                const bool free = AddKeyFlag || DoubleKeyFlag;
                addRoomRow(r, !free ? 1 : e.cards > 0 ? e.cards : r.beds);
            }
    updateButtons();
}

bool Tf_guestcard::event(QEvent* e)
{
    switch (int(e->type())) {
    // A read card is shown; a request from reception or the room view goes to issueRequest.
    case Msg::OpenCardForm: {
        auto* m = static_cast<WindowMessage*>(e);
        showCard(m->payload.value<ReadResult>());
        m->result = 1;
        return true;
    }
    case Msg::OpenGuestCard: {
        auto* m = static_cast<WindowMessage*>(e);
        issueRequest(m->payload.value<IssueRequest>());
        m->result = 1;
        return true;
    }
    default:
        return TGuestFormBase::event(e);
    }
}
