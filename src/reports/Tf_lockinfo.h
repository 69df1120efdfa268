#pragma once
#include "forms/TQueryForm.h"

class QCheckBox;
class QComboBox;

// "门锁查询": the register of locks (guest rooms, offices, meeting rooms) with their
// settings, filtered by lock kind, floor, room type and department (by id: names repeat).
// The grid stays empty until "查询".
class Tf_lockinfo : public TQueryForm
{
    Q_OBJECT
public:
    explicit Tf_lockinfo(QWidget* parent = nullptr);

    ReportDef reportDef() const override;
    // The check box and the choice of a filter: 0 kind, 1 floor, 2 room type, 3 department.
    QCheckBox* filterCheck(int i) const { return m_checks.value(i); }
    QComboBox* filterChoice(int i) const { return m_choices.value(i); }
    // Reads the floor, room-type and department choices again, keeping the chosen entries.
    void reloadChoices();

protected:
    bool event(QEvent* e) override;
    void formShow() override;
    void addConditions(QueryConditions& c) const override;
    void retranslateFilters() override;

private:
    QList<QCheckBox*> m_checks;
    QList<QComboBox*> m_choices;
};

// A time-range column ("08:00 - 18:00") of field, named field + "_STR", sorting by the
// stored value (the lock and passage queries).
QueryColumn TimeRangeColumn(const char* field, const char* caption);
