#pragma once
#include "cards/TDeviceDialog.h"

class QLabel;
class QProgressBar;
class QPushButton;

// "读数据卡": reads the log on a data card, or the log a staff-type card carries, and stores
// it as one read (all or nothing). The log of a staff-type card is cleared only once it is
// stored. When storing succeeded it says so with the number of records, posts WM_OPEN_RECORD_FORM to the main
// window (wParam = the new READNO, lParam = 0 after a data card, else the card number) and closes with 1;
// otherwise it closes with 2 and posts nothing.
class TF_ReadQueryCard : public TDeviceDialog
{
    Q_OBJECT
public:
    explicit TF_ReadQueryCard(QWidget* parent = nullptr);

    int readNo() const { return m_readNo; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void DeviceTerminate() override;

private:
    void FormShow();
    void retranslateUi();
    // Runs on the main thread while the worker waits, before a staff card's log is cleared.
    bool storeRecords(const RecordReadResult& r);

    QLabel* lb_message;
    QLabel* lb_cards;
    QProgressBar* ProBar;
    QPushButton* B_Cancel;
    bool m_shown = false;
    int m_readNo = 0;
    int m_cardNo = 0; // 0 after a data card
    int m_stored = 0; // records of the stored read
};
