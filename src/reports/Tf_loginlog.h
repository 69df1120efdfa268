#pragma once
#include "forms/TQueryForm.h"

// "登录日志": who used the program, from which workstation and when.
class Tf_loginlog : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_loginlog(QWidget* parent = nullptr);
    ReportDef reportDef() const override { return TR_LOGIN(); }
    // "操作员登录日志": the seven columns and the record count, made by the full name.
    static ReportDef TR_LOGIN();

    QLineEdit* userEdit() const { return ED_USERNAME; }
    TDateRange* dateRange() const { return DT_LOGIN; }

protected:
    void formShow() override;
    void addConditions(QueryConditions& conditions) const override;

private:
    QLineEdit* ED_USERNAME;
    TDateRange* DT_LOGIN;
};
