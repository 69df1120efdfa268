#pragma once
#include "frontdesk/Booking.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TRegisterModel;

// "预订接待": finds the bookings of the guests who arrive and hands each to the guest-card
// window (or the group-card window for a group) with a card count for its rooms.
class Tf_reception : public QWidget
{
    Q_OBJECT
public:
    explicit Tf_reception(QWidget* parent = nullptr);
    ~Tf_reception() override;

    void B_QUERYClick();
    void B_ISSUEClick();
    QPushButton* issueButton() const { return B_ISSUE; }
    QCheckBox* arrivalFilter() const { return CK_DATE; }
    QDateEdit* arrivalDate() const { return DT_DATE; }
    QLineEdit* nameFilter() const { return ED_NAME; }
    QCheckBox* expiredFilter() const { return CK_EXPIRED; }
    QTableView* grid() const { return m_grid; }
    TRegisterModel* model() const { return m_model; }
    int rowCount() const { return m_count; }
    QString statusText() const;

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void retranslateUi();
    void refreshStatus();
    void requery(); // reads the list again, keeping the chosen booking

    QLabel* LB_TITLE;
    QPushButton* B_QUERY;
    QPushButton* B_ISSUE;
    QPushButton* B_EXIT;
    QCheckBox* CK_DATE;
    QDateEdit* DT_DATE;
    QLabel* LB_NAME;
    QLineEdit* ED_NAME;
    QCheckBox* CK_EXPIRED;
    QTableView* m_grid;
    TRegisterModel* m_model;
    QLabel* m_status;
    int m_count = 0;
    bool m_queried = false;
    QHash<QString, QString> m_roomTexts;
};
