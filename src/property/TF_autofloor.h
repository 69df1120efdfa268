/*
 * Declares the floor-generation wizard on top of TWizardBase. It exposes its four input widgets
 * and the number of floors the last finish inserted.
 */
#pragma once
#include "forms/TWizardBase.h"

class QComboBox;
class QLabel;
class QSpinBox;

// "楼层生成向导": generates the floors of a building.
class TF_autofloor : public TWizardBase
{
    Q_OBJECT
public:
    explicit TF_autofloor(QWidget* parent = nullptr);

    QComboBox* buildingList() const { return CB_BUILDING; }
    QSpinBox* firstSequenceBox() const { return SE_FIRSTSEQ; }
    QSpinBox* firstFloorBox() const { return SE_FIRSTFLOOR; }
    QSpinBox* countBox() const { return SE_COUNT; }
    // Counts only rows whose insert succeeded, not skipped ones; it is reset to 0 each time finish
    // starts inserting.
    int insertedCount() const { return m_inserted; }

protected:
    bool leavePage(int index) override;
    void finish() override;
    void retranslatePages() override;

private:
    QComboBox* CB_BUILDING;
    QSpinBox* SE_FIRSTSEQ;
    QSpinBox* SE_FIRSTFLOOR;
    QSpinBox* SE_COUNT;
    // Null until the constructor fills them, which is the state retranslatePages tests for.
    QLabel* m_labels[4] = {};
    int m_inserted = 0;
};
