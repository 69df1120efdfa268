/*
 * Declares the lock-generation wizard on top of TWizardBase. Its kind argument picks which radio
 * button starts checked, and a parent-only constructor delegates with kind 1. Accessors expose the
 * inputs and the number of locks the last finish inserted.
 */
#pragma once
#include "forms/TWizardBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// "门锁生成向导": generates guest-room, office or meeting-room locks (kind 1, 2, 3) for a
// floor over a range of room numbers.
class TF_autoroom : public TWizardBase
{
    Q_OBJECT
public:
    explicit TF_autoroom(int kind = 1, QWidget* parent = nullptr);
    explicit TF_autoroom(QWidget* parent) : TF_autoroom(1, parent) {}

    int kind() const;
    QComboBox* floorList() const { return CB_FLOOR; }
    QComboBox* roomTypeList() const { return CB_ROOMTYPE; }
    QLineEdit* fromEdit() const { return ED_FROM; }
    QLineEdit* toEdit() const { return ED_TO; }
    QSpinBox* stepBox() const { return SE_STEP; }
    // Counts only successful inserts; finish resets it to 0 before inserting.
    int insertedCount() const { return m_inserted; }

protected:
    bool leavePage(int index) override;
    void finish() override;
    void retranslatePages() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void kindChanged();
    void loadLists();
    bool buildList();
    void postGenerated();

    QRadioButton* RB_ROOM;
    QRadioButton* RB_OFFICE;
    QRadioButton* RB_MEETING;
    QComboBox* CB_FLOOR;
    QComboBox* CB_ROOMTYPE;
    QComboBox* CB_DEPARTMENT;
    QLineEdit* ED_FROM;
    QLineEdit* ED_TO;
    QSpinBox* SE_STEP;
    // All six slots start null; retranslatePages checks the first one before setting any text.
    QLabel* m_labels[6] = {};
    int m_inserted = 0;
};
