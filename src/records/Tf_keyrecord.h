#pragma once
#include "records/CardLogQuery.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QTableView;

// "卡上记录": the records a master, floor, cleaning, maintenance, staff, lift or department card
// carried, as stored from its log. The main window opens it (or brings it forward) with
// WM_OPEN_RECORD_FORM whose lParam is the card number; the window then shows that card's
// newest read. The rows keep the order of the card (newest read first); titles do not sort.
class Tf_keyrecord : public QWidget
{
    Q_OBJECT
public:
    explicit Tf_keyrecord(QWidget* parent = nullptr);

    int cardNo() const { return m_cardNo; }
    // Takes the card: refills the panel and the read choice, then queries.
    void showCard(int cardNo);

    // The grid's columns: caption and width.
    struct Column
    {
        const char* caption;
        int width;
    };
    static const QList<Column>& columns();

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void b_queryClick();
    void fillReadChoice();
    void updateStatus();
    void retranslateUi();

    QPushButton* b_query;
    QPushButton* bexit;
    QLabel* lb_type;
    QLabel* lb_cardNo;
    QLabel* lb_status;
    QLabel* lb_holder;
    QLabel* lb_zones;
    QLineEdit* E_TYPE;
    QLineEdit* E_CARDNO;
    QLineEdit* E_STATUS;
    QLineEdit* E_HOLDER;
    QLineEdit* E_ZONES;
    QLabel* lb_read;
    QComboBox* CB_READ;
    QCheckBox* CK_OPENTIME;
    QDateEdit* D_FROM;
    QLabel* lb_to;
    QDateEdit* D_TO;
    QTableView* DBGrid1;
    QStandardItemModel* m_model;
    QStatusBar* StatusBar1;
    int m_cardNo = 0;
    bool m_queried = false;
};
