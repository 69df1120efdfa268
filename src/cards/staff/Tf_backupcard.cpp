/*
 * Window for issuing, modifying and cancelling backup cards, built on TGuestFormBase's room, door,
 * lift, park and breakfast choices plus its own holder, ID number and end-date fields. A card read
 * on the encoder (by F6 or an OpenCardForm message) reaches showCard, which loads its register row
 * and sets m_read, m_hasCard and m_cardStatus. updateButtons uses those values to enable modify
 * and cancel. Issue and modify collect a BackupIssueInput through input(), check it, and hand it
 * to BuildBackupRecords or ModifyBackupCard, while tell shows a change's result. clearWindow
 * forgets the read card, so the next action starts without one.
 */
#include "cards/staff/Tf_backupcard.h"

#include "cards/CardErrors.h"
#include "cards/CardVocabulary.h"
#include "cards/TF_DevExe.h"
#include "common/DisplayText.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

Tf_backupcard::Tf_backupcard(QWidget* parent) : TGuestFormBase("lv_backup_room", parent)
{
    setObjectName(QStringLiteral("Tf_backupcard"));
    m_roomCounts = false; // one card per room
    m_skipMaintenance = true;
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
    lb_enddate = new QLabel;
    dt_enddate = new QDateEdit;
    dt_enddate->setObjectName(QStringLiteral("dt_enddate"));
    dt_enddate->setCalendarPopup(true);
    dt_enddate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    lb_cardno = new QLabel;
    ed_cardno = new QLabel;
    lb_issue = new QLabel;
    ed_issue = new QLabel;
    lb_modify = new QLabel;
    ed_modify = new QLabel;
    lb_status = new QLabel;
    ed_status = new QLabel;
    for (QLabel* l : {ed_cardno, ed_issue, ed_modify, ed_status})
        l->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(lb_holder, 0, 0);
    grid->addWidget(ed_holder, 0, 1);
    grid->addWidget(lb_idno, 0, 2);
    grid->addWidget(ed_idno, 0, 3);
    grid->addWidget(lb_enddate, 1, 0);
    grid->addWidget(dt_enddate, 1, 1);
    grid->addWidget(lb_cardno, 2, 0);
    grid->addWidget(ed_cardno, 2, 1);
    grid->addWidget(lb_status, 2, 2);
    grid->addWidget(ed_status, 2, 3);
    grid->addWidget(lb_issue, 3, 0);
    grid->addWidget(ed_issue, 3, 1);
    grid->addWidget(lb_modify, 3, 2);
    grid->addWidget(ed_modify, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    finishLayout(fields, true, true);
    // Rooms show number and type; every room gets one card.
    for (int c = ColThird; c <= ColPrice; ++c)
        m_rooms->setColumnHidden(c, true);
    lb_card_num->hide();
    cb_card_num->hide();
    B_READ->hide(); // F6 still reads

    // Texts come first, then the base lists, then the default end date; updateButtons runs last so
    // the buttons start with no card shown.
    retranslateUi();
    fillAll();
    dt_enddate->setDate(DefaultBackupEndDate());
    updateButtons();
}

void Tf_backupcard::retranslateUi()
{
    setWindowTitle(tr("备用卡"));
    retranslateBase();
    lb_holder->setText(tr("持卡人"));
    lb_idno->setText(tr("证件号码"));
    lb_enddate->setText(tr("有效期限"));
    lb_cardno->setText(tr("卡    号"));
    lb_issue->setText(tr("发    行"));
    lb_modify->setText(tr("修    改"));
    lb_status->setText(tr("卡 状 态"));
    // The status is rebuilt from m_cardStatus rather than kept as text, so a language change
    // retranslates it; with no card the label stays empty.
    if (m_hasCard)
        ed_status->setText(CardStatusName(m_cardStatus));
}

QString Tf_backupcard::statusText() const
{
    return ed_status->text();
}

void Tf_backupcard::updateButtons()
{
    B_ISSUE->setEnabled(HasCardRight(CardType::Backup, CardRight::Issue));
    // Modify and cancel need the right, a shown card and a Valid status, while issuing needs only
    // the right.
    B_MODIFY->setEnabled(HasCardRight(CardType::Backup, CardRight::Modify) && m_hasCard &&
                         m_cardStatus == CardStatus::Valid);
    // A lost, damaged or cancelled card stays so: the register never turns it valid again.
    B_ERASE->setEnabled(HasCardRight(CardType::Backup, CardRight::Erase) && m_hasCard &&
                        m_cardStatus == CardStatus::Valid);
}

QString Tf_backupcard::issuerText() const
{
    return ed_issue->text();
}

QString Tf_backupcard::modifierText() const
{
    return ed_modify->text();
}

BackupIssueInput Tf_backupcard::input(bool modify) const
{
    BackupIssueInput in;
    GuestIssueInput common;
    collectCommon(&common);
    // Only each room's lock number is passed on; the base's per-room counts are not.
    for (const GuestRoomRequest& r : common.rooms)
        in.rooms << r.lockNo;
    in.park = common.park;
    // Without the choice a new card has none; a modified one keeps what the card has.
    in.breakfast = modify || BackupBreakfastOffered() ? common.breakfast : 0;
    in.doors = common.doors;
    in.lifts = common.lifts;
    in.modify = modify;
    // A new card carries card number 0, and a modify targets the card last shown.
    in.cardNo = modify ? m_read.cardNo : 0;
    in.holder = ed_holder->text();
    in.idNo = ed_idno->text();
    in.endDate = dt_enddate->date();
    return in;
}

bool Tf_backupcard::takeTypedRoom()
{
    // Text typed in the room box counts only while the room list is empty, and a room that can't
    // be added stops the click.
    if (m_rooms->topLevelItemCount() == 0 && !cb_krk_room->currentText().trimmed().isEmpty())
        return addRoomByNumber(cb_krk_room->currentText());
    return true;
}

bool Tf_backupcard::checked(const BackupIssueInput& in)
{
    BackupField focus = BackupField::None;
    const QString refusal = CheckBackupInput(in, &focus);
    if (refusal.isEmpty())
        return true;
    // The refusal is shown first, then focus moves to the field CheckBackupInput named; None
    // leaves the focus where it is.
    MsgBox::info(refusal, this);
    if (focus == BackupField::Holder)
        ed_holder->setFocus();
    else if (focus == BackupField::IdNo)
        ed_idno->setFocus();
    else if (focus == BackupField::Rooms)
        cb_krk_room->setFocus();
    else if (focus == BackupField::EndDate)
        dt_enddate->setFocus();
    return false;
}

void Tf_backupcard::B_ISSUEClick()
{
    // Nothing happens while the button is disabled, or when a typed room can't be added.
    if (!B_ISSUE->isEnabled() || !takeTypedRoom())
        return;
    const BackupIssueInput in = input(false);
    if (!checked(in))
        return;
    const BackupBuild b = BuildBackupRecords(in);
    if (!b.ok()) {
        MsgBox::info(b.message, this);
        return;
    }
    DeviceJob job = b.job();
    TF_DevExe::Run(this, job);
    // The next run starts afresh: holder, ID number and rooms go, the read card is forgotten.
    clearWindow();
}

void Tf_backupcard::tell(const StaffChangeResult& res)
{
    switch (res.outcome) {
    case StaffChangeResult::Done:
        // Done is reported as code 0 through the shared card-error display.
        ShowCardError(this, 0);
        break;
    case StaffChangeResult::Refused:
    case StaffChangeResult::NotValid:
        MsgBox::info(res.message, this);
        break;
    case StaffChangeResult::DbFailed:
        MsgBox::error(res.message, this);
        break;
    case StaffChangeResult::EncoderFailed:
        break; // the retry question has told the operator
    }
}

void Tf_backupcard::B_MODIFYClick()
{
    if (!m_hasCard || !B_MODIFY->isEnabled() || !takeTypedRoom())
        return;
    const BackupIssueInput in = input(true);
    if (!checked(in))
        return;
    if (!MsgBox::ask(tr("是否修改此%1？").arg(CardTypeName(CardType::Backup)), this))
        return;
    const StaffChangeResult res = ModifyBackupCard(m_read, in, WindowCardQuestions());
    // On success the row is reloaded, so issuer, modifier and status show the new values before
    // the result message.
    if (res.outcome == StaffChangeResult::Done)
        showCard(m_read);
    tell(res);
}

void Tf_backupcard::B_ERASEClick()
{
    if (!m_hasCard)
        return;
    const QString label = CardTypeName(CardType::Backup);
    // The right is checked here again, with its own message, independent of the button's state.
    if (!HasCardRight(CardType::Backup, CardRight::Erase)) {
        MsgBox::info(tr("您没有权限注销%1！").arg(label), this);
        return;
    }
    if (!MsgBox::ask(tr("是否注销此%1？").arg(label), this))
        return;
    const StaffChangeResult res = CancelBackupCard(m_read, WindowCardQuestions());
    tell(res);
    // Only a completed cancel clears the window, and park is reset here because clearWindow leaves
    // it alone.
    if (res.outcome == StaffChangeResult::Done) {
        clearWindow();
        cb_park->setCurrentIndex(0);
    }
}

void Tf_backupcard::clearWindow()
{
    ed_holder->clear();
    ed_idno->clear();
    clearRooms();
    m_hasCard = false;
    // Resetting m_read and m_hasCard disables modify and cancel through updateButtons below.
    m_read = ReadResult();
    m_cardStatus = 0;
    m_breakfast = 0; // a read card's count is not the next card's
    // The breakfast choice is reset only while its combo is enabled.
    if (cb_zc_num->isEnabled())
        cb_zc_num->setCurrentIndex(0);
    for (QLabel* l : {ed_cardno, ed_issue, ed_modify, ed_status})
        l->clear();
    updateButtons();
}

bool Tf_backupcard::showCard(const ReadResult& card)
{
    // Only backup cards belong here; anything else is left alone before any lookup.
    if (card.cardType != CardType::Backup || card.cardNo == 0)
        return false;
    CardRow row;
    QList<GuestRoom> rooms;
    // WithLists also loads the row's door ids and lift floors. A failed query is reported and true
    // is still returned, since the card is a backup card even though nothing is shown.
    if (!LoadCardRow(card.cardNo, &row, CardRow::WithLists) || !LoadCardRooms(card.cardNo, &rooms)) {
        MsgBox::error(QueryErrorText(), this);
        return true;
    }
    // A missing row, or one of another type, leaves the window as it was.
    if (!row.found || row.cardType != CardType::Backup)
        return true;
    m_read = card;
    m_hasCard = true;
    m_cardStatus = row.status;
    ed_cardno->setText(QString::number(card.cardNo));
    // The rooms are replaced, one card each, and doors and lifts are ticked from the row's lists.
    m_rooms->clear();
    for (const GuestRoom& r : rooms)
        addRoomRow(r, 1);
    tickDoors(row.doorIds, true);
    tickLifts(row.liftFloors, true);
    ed_holder->setText(row.holder);
    ed_idno->setText(row.idNo);
    ed_issue->setText(ByWhomText(row.issuer, row.issueTime));
    ed_modify->setText(ByWhomText(row.modifier, row.modifyTime));
    ed_status->setText(CardStatusName(row.status));
    // Park is clamped to the combo's range, so a stored value past the end selects the last entry.
    cb_park->setCurrentIndex(qBound(0, row.park, cb_park->count() - 1));
    if (row.end.isValid())
        dt_enddate->setDate(row.end.date());
    // m_breakfast keeps the stored count even when the combo is disabled.
    m_breakfast = row.breakfast;
    // On the server database 1..5 pick their entry and anything else "0".
    if (cb_zc_num->isEnabled())
        cb_zc_num->setCurrentIndex(
            cb_zc_num->findData(row.breakfast >= 1 && row.breakfast <= 5 ? row.breakfast : 0));
    updateButtons();
    return true;
}

bool Tf_backupcard::event(QEvent* e)
{
    if (int(e->type()) == Msg::OpenCardForm) {
        auto* m = static_cast<WindowMessage*>(e);
        ReadResult card = m->payload.value<ReadResult>();
        // A payload without a card type takes it from wParam.
        if (card.cardType == 0)
            card.cardType = int(m->wParam);
        // A result of 1 means showCard took the card; every other event goes to the base class.
        m->result = showCard(card) ? 1 : 0;
        return true;
    }
    return TGuestFormBase::event(e);
}
