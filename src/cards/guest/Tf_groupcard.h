#pragma once
#include "cards/guest/TGuestFormBase.h"
#include "common/Messages.h"

class QDateEdit;
class QLineEdit;
class QTimeEdit;

// "团体发卡": guest cards for a whole group in one run, with the group's check-in and
// check-out written into every card. It only issues; a group card read on the encoder is
// changed or checked out in the guest-card window.
class Tf_groupcard : public TGuestFormBase
{
    Q_OBJECT
public:
    explicit Tf_groupcard(QWidget* parent = nullptr);

    QLineEdit* groupNameEdit() const { return ed_groupname; }
    QDateEdit* startDateEdit() const { return dt_group_startdate; }
    QTimeEdit* startTimeEdit() const { return dt_group_starttime; }
    QDateEdit* endDateEdit() const { return dt_group_enddate; }
    QTimeEdit* endTimeEdit() const { return dt_group_endtime; }
    QString bookingSerial() const { return m_link.serial; }
    QDateTime checkIn() const;
    QDateTime checkOut() const;

    GuestIssueInput input() const;
    void issueRequest(const IssueRequest& request);
    void B_ISSUEClick() override;

protected:
    bool event(QEvent* e) override;
    void retranslateUi() override;
    void updateButtons() override;
    QString thirdColumnText(const GuestRoom& room) const override { return QString::number(room.beds); }

private:
    void dt_group_startdateChange(const QDate& date);

    QLabel* lb_groupname;
    QLineEdit* ed_groupname;
    QLabel* lb_start;
    QDateEdit* dt_group_startdate;
    QTimeEdit* dt_group_starttime;
    QLabel* lb_end;
    QDateEdit* dt_group_enddate;
    QTimeEdit* dt_group_endtime;
};
