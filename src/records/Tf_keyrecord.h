#pragma once
#include "forms/TQueryForm.h"
#include "records/CardLogQuery.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "卡上记录": the records a master, floor, cleaning, maintenance, staff, lift or department card
// carried, as stored from its log. The main window opens it (or brings it forward) with
// WM_OPEN_RECORD_FORM whose lParam is the card number; the window then shows that card's
// newest read. The rows keep the card's order (newest read first); titles do not sort.
class Tf_keyrecord : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_keyrecord(QWidget* parent = nullptr);

    int cardNo() const { return m_cardNo; }
    // Takes the card: refills the panel and the read choice, then queries.
    void showCard(int cardNo);
    ReportDef reportDef() const override;
    QString exportTitle() const override;

    QComboBox* readChoice() const { return CB_READ; }
    TDateRange* openTimeRange() const { return DT_OPEN; }
    QString panelText(const char* field) const;

protected:
    bool event(QEvent* e) override;
    void addConditions(QueryConditions& conditions) const override;
    void retranslateFilters() override;

private:
    void fillReadChoice();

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
    TDateRange* DT_OPEN;
    CardLogQuery::CardPanel m_panel;
    int m_cardNo = 0;
};
