#pragma once
#include "forms/TQueryForm.h"

#include <QHash>

class QCheckBox;
class QComboBox;

// "预订查询": bookings of every state by arrival day, state and name, with the report
// "客户预订报表" and the exports.
class Tf_qbooking : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_qbooking(QWidget* parent = nullptr);
    ReportDef reportDef() const override { return TR_Booking(); }
    // "客户预订报表": the eight booking columns and the record count, made by the full name.
    static ReportDef TR_Booking();

    TDateRange* dateRange() const { return DT_DATE; }
    QCheckBox* stateCheck() const { return CK_STATE; }
    QComboBox* stateList() const { return CB_STATE; }
    QLineEdit* nameEdit() const { return ED_NAME; }

protected:
    void addConditions(QueryConditions& conditions) const override;
    bool beforeOpen(const QueryConditions& conditions) override;
    void retranslateFilters() override;

private:
    TDateRange* DT_DATE;
    QCheckBox* CK_STATE;
    QComboBox* CB_STATE;
    QLineEdit* ED_NAME;
    QHash<QString, QString> m_roomTexts; // booking number -> "0101,0102"
};
