#pragma once
#include "cards/guest/CardFormBase.h"
#include "cards/CardVocabulary.h"
#include "cards/DeviceJob.h"
#include "cards/staff/SettingIssue.h"

#include <QSet>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QTreeView;
class QTreeWidget;
class EraseTargetModel;

// "设置卡": issues, shows, modifies and cancels the cards that program locks: system,
// remote-control, parameter, clock, meeting, erase, stop, data and reference cards. The main
// window says which kind (on opening and in WM 0x8803); a card read on the encoder arrives as
// WM_OPEN_CARD_FORM and switches the window to its kind.
class Tf_syscard : public CardFormBase
{
    Q_OBJECT
public:
    // kind: the main window's setting-card kind (a parameter card when it is none).
    explicit Tf_syscard(QWidget* parent = nullptr, int kind = CardType::Parameter);

    int kind() const { return m_kind; }
    // The kind's panel, title, tabs, dates and the quantity rules.
    void applyKind(int kind);
    // A card read on the encoder (the read window's result).
    void showCard(const ReadResult& card);
    // The choices as the logic unit takes them (ticked items of the active tab).
    SettingInput collect(bool modify) const;
    // Runs the erase card's search ("查询").
    void search();

    QLineEdit* holderEdit() const { return ED_HOLDER; }
    QLineEdit* idNoEdit() const { return ED_IDNO; }
    QComboBox* quantity() const { return cb_card_num; }
    QWidget* kindPanel() const;
    QCheckBox* clearBox() const { return ck_clear; }
    QComboBox* remoteNumber() const { return cb_remote_no; }
    QComboBox* remoteOperation() const { return cb_remote_op; }
    QCheckBox* clockBox() const { return ck_setclock; }
    QDateEdit* clockDate() const { return dt_clockdate; }
    QTimeEdit* clockTime() const { return dt_clocktime; }
    QTabWidget* paramTabs() const { return pc_param; }
    QCheckBox* floorFilter() const { return ck_floor; }
    QComboBox* floorChoice() const { return cb_floor; }
    QTreeWidget* lockList() const { return tv_lock; }
    QTreeWidget* passageList() const { return tv_door; }
    QTreeWidget* liftList() const { return tv_lift; }
    QSpinBox* parkSignal() const { return sp_park; }
    QComboBox* parkType() const { return cb_parktype; }
    QCheckBox* systemTimeBox() const { return ck_systime; }
    QDateEdit* cardClockDate() const { return dt_setdate; }
    QTimeEdit* cardClockTime() const { return dt_settime; }
    QListWidget* meetingLifts() const { return cl_lift; }
    QListWidget* meetingLiftZones() const { return cl_liftzone; }
    QGroupBox* meetingLiftPanel() const { return pn_lift; }
    QComboBox* liftMode() const { return cb_liftmode; }
    QDateEdit* meetingStartDate() const { return dt_mstartdate; }
    QTimeEdit* meetingStartTime() const { return dt_mstarttime; }
    QDateEdit* meetingEndDate() const { return dt_menddate; }
    QTimeEdit* meetingEndTime() const { return dt_mendtime; }
    QTabWidget* eraseTabs() const { return pc_erase; }
    QComboBox* searchType() const { return cb_stype; }
    QComboBox* searchStatus() const { return cb_sstatus; }
    QLineEdit* searchCardNo() const { return ED_SCARDNO; }
    QLineEdit* searchZone() const { return ED_SZONE; }
    QPushButton* searchButton() const { return B_SEARCH; }
    QTreeView* eraseResults() const { return tv_result; }
    EraseTargetModel* eraseModel() const { return m_targets; }
    QList<QCheckBox*> eraseTypeBoxes() const { return m_typeBoxes; }
    QComboBox* dataNumber() const { return cb_datano; }
    QList<QRadioButton*> referenceOptions() const { return m_refOptions; }
    QPushButton* issueButton() const { return B_ISSUE; }
    QPushButton* modifyButton() const { return B_MODIFY; }
    QPushButton* eraseButton() const { return B_ERASE; }
    const ReadResult& readCard() const { return m_read; }

protected:
    bool event(QEvent* e) override;
    void retranslateUi() override;
    void dataChanged(int code) override;
    void B_ISSUEClick() override;
    void B_MODIFYClick() override;
    void B_ERASEClick() override;

private:
    void buildPanels();
    void updateButtons();
    void applyQuantityRules();
    void fillFloorChoice();
    void fillLocks();
    void fillPassages();
    void fillLifts();
    void fillParking();
    void fillMeetingLifts();
    void fillLiftZones();
    void listMenuRequested(QWidget* list, const QPoint& pos);
    void clearInputs();
    void clearReadCard();
    void applyClockOption();
    QTreeWidget* activeParamList() const;

    int m_kind = CardType::Parameter;
    ReadResult m_read;
    CardRow m_row;
    QSet<qint64> m_lockTicks; // lock keys ticked, kept across reloads and floor filters
    bool m_locksFromCard = false;

    QLabel* m_title;
    QLabel *lb_cardno, *lb_holder, *lb_idno, *lb_issuer, *lb_modifier, *lb_status, *lb_card_num;
    QLineEdit *ED_CARDNO, *ED_HOLDER, *ED_IDNO, *ED_ISSUER, *ED_MODIFIER, *ED_STATUS;
    QComboBox* cb_card_num;
    QGroupBox* pn_kind;
    QStackedWidget* m_pages;
    // system card
    QCheckBox* ck_clear;
    QLabel* lb_clear;
    // remote-control card
    QLabel *lb_remote_no, *lb_remote_op;
    QComboBox *cb_remote_no, *cb_remote_op;
    // parameter card
    QCheckBox* ck_setclock;
    QDateEdit* dt_clockdate;
    QTimeEdit* dt_clocktime;
    QTabWidget* pc_param;
    QWidget *ts_lock, *ts_door, *ts_lift, *ts_park;
    QCheckBox* ck_floor;
    QComboBox* cb_floor;
    QTreeWidget *tv_lock, *tv_door, *tv_lift;
    QLabel *lb_park, *lb_parkunit, *lb_parktype;
    QSpinBox* sp_park;
    QComboBox* cb_parktype;
    // clock card
    QLabel* lb_settime;
    QDateEdit* dt_setdate;
    QTimeEdit* dt_settime;
    QCheckBox* ck_systime;
    // meeting card
    QLabel *lb_meeting, *lb_liftmode, *lb_mstart, *lb_mend;
    QGroupBox* pn_lift;
    QListWidget *cl_lift, *cl_liftzone;
    QList<QPushButton*> m_choiceButtons;
    QComboBox* cb_liftmode;
    QDateEdit *dt_mstartdate, *dt_menddate;
    QTimeEdit *dt_mstarttime, *dt_mendtime;
    // erase card
    QTabWidget* pc_erase;
    QWidget *ts_single, *ts_bytype;
    QLabel *lb_stype, *lb_sstatus, *lb_scardno, *lb_szone;
    QComboBox *cb_stype, *cb_sstatus;
    QLineEdit *ED_SCARDNO, *ED_SZONE;
    QPushButton* B_SEARCH;
    QTreeView* tv_result;
    EraseTargetModel* m_targets;
    QList<QCheckBox*> m_typeBoxes;
    // stop, data and reference cards
    QLabel *lb_stop, *lb_datano;
    QComboBox* cb_datano;
    QList<QRadioButton*> m_refOptions;
    QButtonGroup* m_refGroup;

    QPushButton *B_ISSUE, *B_READ, *B_MODIFY, *B_ERASE, *B_EXIT;
};
