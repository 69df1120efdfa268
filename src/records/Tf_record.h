#pragma once
#include "forms/TQueryForm.h"
#include "records/LockReadQuery.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "开门记录": one stored lock read at a time, the lock's panel above its records in their
// order. WM_OPEN_RECORD_FORM (after a data card was stored) shows the newest read.
class Tf_record : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_record(QWidget* parent = nullptr);

    ReportDef reportDef() const override;
    QString exportTitle() const override;

    QComboBox* readChoice() const { return CB_READ; }
    TDateRange* openTimeRange() const { return DT_OPEN; }
    const LockReadQuery::LockPanel& panel() const { return m_panel; }
    // The panel field of a caption's object name ("E_LOCKNO", ...), and whether it is red.
    QLineEdit* panelField(const char* name) const;
    // Refills the read choice with the newest read chosen.
    void fillReadChoice();

protected:
    bool event(QEvent* e) override;
    void formShow() override;
    void addConditions(QueryConditions& c) const override;
    bool beforeOpen(const QueryConditions& c) override;
    void retranslateFilters() override;

private:
    int chosenRead() const;
    void showPanel();

    QLabel* lb_read;
    QComboBox* CB_READ;
    TDateRange* DT_OPEN;
    QList<QPair<QLabel*, const char*>> m_labels;
    QList<QLineEdit*> m_fields;
    LockReadQuery::LockPanel m_panel;
};
