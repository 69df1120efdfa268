#pragma once
#include "forms/TQueryForm.h"

#include <QHash>

// "早餐统计": the breakfasts of each day.
class Tf_zctj : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_zctj(QWidget* parent = nullptr);
    ReportDef reportDef() const override { return TR_ZCTJ(); }
    // "早餐统计报表": day and count, the total under the count; made by the user name.
    static ReportDef TR_ZCTJ();
    TDateRange* dateRange() const { return DT_DATE; }

protected:
    void addConditions(QueryConditions& conditions) const override;

private:
    TDateRange* DT_DATE;
};

// "早餐查询": each breakfast entry with its card, holder, rooms and validity. A breakfast
// whose card is gone is still listed with empty card columns.
class Tf_zccx : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_zccx(QWidget* parent = nullptr);
    ReportDef reportDef() const override { return TR_ZCCX(); }
    // "早餐记录报表": card, rooms, holder, validity, day and counts, with both totals.
    static ReportDef TR_ZCCX();
    TDateRange* dateRange() const { return DT_DATE; }

    // The calculated texts of a row.
    QString roomsText(const QSqlRecord& row) const;
    static QString breakfastText(const QSqlRecord& row);

protected:
    void addConditions(QueryConditions& conditions) const override;
    // The room numbers of the listed cards, read once per run.
    bool beforeOpen(const QueryConditions& conditions) override;

private:
    TDateRange* DT_DATE;
    QHash<qint64, QString> m_rooms; // card number -> lock numbers in lock-number order
};
