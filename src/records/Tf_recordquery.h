#pragma once
#include "forms/TQueryForm.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;

// "记录查询": the opening records of many reads at once, filtered by read time, opening
// time, read numbers and room numbers. It first shows the newest read.
class Tf_recordquery : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_recordquery(QWidget* parent = nullptr);

    ReportDef reportDef() const override;

    QCheckBox* readTimeCheck() const { return CK_READTIME; }
    QDateTimeEdit* readTimeFrom() const { return DT_READ1; }
    QDateTimeEdit* readTimeTo() const { return DT_READ2; }
    TDateRange* openTimeRange() const { return DT_OPEN; }
    QCheckBox* readRangeCheck() const { return CK_READNO; }
    QComboBox* readFrom() const { return CB_READ1; }
    QComboBox* readTo() const { return CB_READ2; }
    QLineEdit* roomEdit() const { return ED_ROOM; }

protected:
    bool event(QEvent* e) override;
    void formShow() override;
    void addConditions(QueryConditions& c) const override;
    void retranslateFilters() override;

private:
    void refreshEnabled();

    QCheckBox* CK_READTIME;
    QDateTimeEdit* DT_READ1;
    QLabel* lb_readTo;
    QDateTimeEdit* DT_READ2;
    TDateRange* DT_OPEN;
    QCheckBox* CK_READNO;
    QComboBox* CB_READ1;
    QLabel* lb_readNoTo;
    QComboBox* CB_READ2;
    QLineEdit* ED_ROOM;
};
