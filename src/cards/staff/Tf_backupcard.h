#pragma once
#include "cards/DeviceJob.h"
#include "cards/guest/TGuestFormBase.h"
#include "cards/staff/BackupCardChange.h"

class QDateEdit;
class QLineEdit;

// "备用卡": issues one backup card per listed room, shows a backup card read on the encoder
// and modifies ("改卡") or cancels ("退卡") it. The room list, its choice, the passage and
// lift-floor lists with their zones and the keys are the guest windows' own.
class Tf_backupcard : public TGuestFormBase
{
    Q_OBJECT
public:
    explicit Tf_backupcard(QWidget* parent = nullptr);

    QLineEdit* holderEdit() const { return ed_holder; }
    QLineEdit* idNoEdit() const { return ed_idno; }
    QDateEdit* endDateEdit() const { return dt_enddate; }
    QComboBox* breakfastChoice() const { return cb_zc_num; }
    QComboBox* parkChoice() const { return cb_park; }
    QPushButton* readButton() const { return B_READ; }
    QPushButton* modifyButton() const { return B_MODIFY; }
    QPushButton* eraseButton() const { return B_ERASE; }
    bool hasCard() const { return m_hasCard; }
    const ReadResult& readCard() const { return m_read; }
    QString statusText() const;
    QString issuerText() const;
    QString modifierText() const;

    // The choices as "发卡" (or, with modify, "改卡") would use them.
    BackupIssueInput input(bool modify) const;
    bool showCard(const ReadResult& card); // false: not a card of this window
    void clearWindow();

    void B_ISSUEClick() override;
    void B_MODIFYClick() override;
    void B_ERASEClick() override;

protected:
    bool event(QEvent* e) override;
    void retranslateUi() override;
    void updateButtons() override;
    QString thirdColumnText(const GuestRoom&) const override { return {}; }

private:
    // Adds the typed room when the list is empty; false when that was refused.
    bool takeTypedRoom();
    // The refusal of the choices, told with the field it concerns focused; false when refused.
    bool checked(const BackupIssueInput& in);
    // Tells what a modify or cancel ended with.
    void tell(const StaffChangeResult& res);

    QLabel* lb_holder;
    QLineEdit* ed_holder;
    QLabel* lb_idno;
    QLineEdit* ed_idno;
    QLabel* lb_enddate;
    QDateEdit* dt_enddate;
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
};
