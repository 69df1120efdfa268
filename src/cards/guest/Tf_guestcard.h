#pragma once
#include "cards/DeviceJob.h"
#include "cards/guest/TGuestFormBase.h"
#include "common/Messages.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

// "宾客卡": issues guest cards for one or more rooms, shows a guest card read on the encoder
// and changes ("改卡": continue stay, change room, doors, lifts) or checks it out ("退卡").
class Tf_guestcard : public TGuestFormBase
{
    Q_OBJECT
public:
    explicit Tf_guestcard(QWidget* parent = nullptr);

    QLineEdit* holderEdit() const { return ed_holder; }
    QLineEdit* idNoEdit() const { return ed_idno; }
    QSpinBox* daysBox() const { return sp_krk_days; }
    QDateEdit* endDateEdit() const { return dt_krk_enddate; }
    QTimeEdit* endTimeEdit() const { return dt_krk_endtime; }
    QCheckBox* familyBox() const { return ck_family; }
    QRadioButton* copyChoice() const { return rb_copy; }
    QPushButton* modifyButton() const { return B_MODIFY; }
    QPushButton* eraseButton() const { return B_ERASE; }
    bool hasCard() const { return m_hasCard; }
    const ReadResult& readCard() const { return m_read; }
    QString bookingSerial() const { return m_link.serial; }
    QDateTime departure() const;

    // The choices as the issue would use them (modify: for the read card).
    GuestIssueInput input(bool modify) const;
    void showCard(const ReadResult& card);
    void issueRequest(const IssueRequest& request);
    void clearWindow();

    void B_ISSUEClick() override;
    void B_MODIFYClick() override;
    void B_ERASEClick() override;

protected:
    bool event(QEvent* e) override;
    void retranslateUi() override;
    void updateButtons() override;
    bool familyTicked() const override;
    void dataChanged(int code) override;
    QString thirdColumnText(const GuestRoom&) const override { return {}; }

private:
    void sp_krk_daysChange(int days);
    void dt_krk_enddateChange(const QDate& date);
    void ck_familyClick(bool on);
    // Adds the typed room when the list is empty; false when that was refused.
    bool takeTypedRoom();

    QLabel* lb_holder;
    QLineEdit* ed_holder;
    QLabel* lb_idno;
    QLineEdit* ed_idno;
    QLabel* lb_days;
    QSpinBox* sp_krk_days;
    QLabel* lb_enddate;
    QDateEdit* dt_krk_enddate;
    QTimeEdit* dt_krk_endtime;
    QGroupBox* rg_krk_first;
    QRadioButton* rb_new;
    QRadioButton* rb_copy;
    QButtonGroup* m_first;
    QCheckBox* ck_family;
    QCheckBox* ck_child;
    QLabel* lb_cardno;
    QLabel* ed_cardno;
    QLabel* lb_issue;
    QLabel* ed_issue;
    QLabel* lb_modify;
    QLabel* ed_modify;
    QLabel* lb_status;
    QLabel* ed_status;

    ReadResult m_read;
    bool m_hasCard = false;
    int m_cardStatus = 0;
    QDateTime m_cardStart;
};
