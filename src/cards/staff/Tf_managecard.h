#pragma once
#include "cards/guest/CardFormBase.h"
#include "cards/CardVocabulary.h"
#include "cards/DeviceJob.h"
#include "cards/staff/StaffIssue.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QTreeWidget;

// "职员卡": issues, shows, modifies and cancels master, floor, cleaning, maintenance, staff,
// lift and department cards. The main window says which kind (on opening and in WM 0x8802); a card read
// on the encoder arrives as WM_OPEN_CARD_FORM and switches the window to its kind.
class Tf_managecard : public CardFormBase
{
    Q_OBJECT
public:
    // kind: the main window's staff-card kind (a staff card when it is none).
    explicit Tf_managecard(QWidget* parent = nullptr, int kind = CardType::Staff);

    int kind() const { return m_kind; }
    // The kind's panel, title, quantity back to 1, buttons (as on WM_STAFF_KIND_CHANGED).
    void applyKind(int kind);
    // A card read on the encoder (the read window's result).
    void showCard(const ReadResult& card);

    QLineEdit* holderEdit() const { return ED_HOLDER; }
    QLineEdit* idNoEdit() const { return ED_IDNO; }
    QComboBox* quantity() const { return cb_card_num; }
    QComboBox* park() const { return cb_park; }
    QDateEdit* endDate() const { return dt_enddate; }
    QTimeEdit* startTime() const { return dt_starttime; }
    QTimeEdit* endTime() const { return dt_endtime; }
    QTimeEdit* maintenanceStart() const { return dt_wxstart; }
    QTimeEdit* maintenanceEnd() const { return dt_wxend; }
    QListWidget* doorList() const { return cl_door; }
    QListWidget* doorZoneList() const { return cl_doorzone; }
    QListWidget* liftList() const { return cl_lift; }
    QListWidget* liftZoneList() const { return cl_liftzone; }
    QListWidget* floorList() const { return cl_floor; }
    QListWidget* cleaningFloorList() const { return cl_cleanfloor; }
    QListWidget* officeList() const { return cl_office; }
    QTreeWidget* departmentList() const { return tv_department; }
    QLabel* officeNote() const { return lb_officenote; }
    QLabel* floorNote() const { return lb_floornote; }
    QGroupBox* doorPanel() const { return pn_door; }
    QGroupBox* liftPanel() const { return pn_lift; }
    QWidget* kindPanel() const;
    QPushButton* issueButton() const { return B_ISSUE; }
    QPushButton* readButton() const { return B_READ; }
    QPushButton* modifyButton() const { return B_MODIFY; }
    QPushButton* eraseButton() const { return B_ERASE; }
    const ReadResult& readCard() const { return m_read; }
    // The choices as the logic unit takes them (ticked entries of the visible lists).
    StaffIssueInput collect(bool modify) const;

protected:
    bool event(QEvent* e) override;
    void retranslateUi() override;
    void dataChanged(int code) override;
    void B_ISSUEClick() override;
    void B_MODIFYClick() override;
    void B_ERASEClick() override;

private:
    QString kindPanelTitle() const;
    void updateButtons();
    void fillAll();
    void fillPark();
    void fillDoors();
    void fillDoorZones();
    void fillLifts();
    void fillLiftZones();
    void fillFloors();
    void fillOffices();
    void fillDepartments();
    void updateEmptyNotes();
    void listMenuRequested(QWidget* list, const QPoint& pos);
    void clearInputs();
    void clearReadCard();

    int m_kind = 8;
    ReadResult m_read;
    CardRow m_row;                  // the read card's row
    bool m_officesFromCard = false; // the office list shows the read card's offices only

    QLabel* m_title;
    QLabel *lb_cardno, *lb_holder, *lb_idno, *lb_issuer, *lb_modifier, *lb_status, *lb_card_num, *lb_park,
        *lb_enddate, *lb_band, *lb_wxband;
    QLineEdit *ED_CARDNO, *ED_HOLDER, *ED_IDNO, *ED_ISSUER, *ED_MODIFIER, *ED_STATUS;
    QComboBox *cb_card_num, *cb_park;
    QDateEdit* dt_enddate;
    QTimeEdit *dt_starttime, *dt_endtime, *dt_wxstart, *dt_wxend;
    QStackedWidget* m_pages;
    QWidget *pg_empty, *pg_floor, *pg_clean, *pg_wx, *pg_office, *pg_department;
    QListWidget *cl_floor, *cl_cleanfloor, *cl_office;
    QTreeWidget* tv_department;
    QLabel *lb_floornote, *lb_cleannote, *lb_officenote, *lb_departmentnote;
    QGroupBox *pn_door, *pn_lift, *pn_kind;
    QListWidget *cl_door, *cl_doorzone, *cl_lift, *cl_liftzone;
    QList<QPushButton*> m_choiceButtons; // 全部选取, 反向选取, 全部取消, 默认授权 for doors, then lifts
    QPushButton *B_ISSUE, *B_READ, *B_MODIFY, *B_ERASE, *B_EXIT;
};
