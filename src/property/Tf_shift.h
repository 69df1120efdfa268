/*
 * Declares the shift register form. Its overrides give TRegisterForm the Shift table, the SHIFTID
 * key, the CODE code column and a select ordered by code, plus the insert, edit, save and delete
 * hooks that the .cpp implements. Accessors expose the code and name edits and each weekday row.
 * Private state holds the weekday rows, the original record of the row being edited and the
 * identifier reserved for a pending insert.
 */
#pragma once
#include "property/TRegisterForm.h"

class QLabel;
class QLineEdit;
class TTimeRow;

// "班次管理": weekly time tables, one time range per weekday, that staff cards are bound to.
class Tf_shift : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_shift(QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return ED_CODE; }
    QLineEdit* nameEdit() const { return ED_NAME; }
    TTimeRow* dayRow(int day) const { return m_days[day]; } // 0 Sunday .. 6 Saturday
    // The day columns, Sunday first.
    static const char* const DayColumns[7];

protected:
    QString selectSql() const override { return QStringLiteral("SELECT * FROM Shift ORDER BY CODE"); }
    QString tableName() const override { return QStringLiteral("Shift"); }
    QString keyField() const override { return QStringLiteral("SHIFTID"); }
    QString codeField() const override { return QStringLiteral("CODE"); }
    int changeCode() const override;
    bool mayInsert() override;
    void prepareInsert() override;
    void loadForEdit(const QSqlRecord& record) override;
    bool saveRow(bool inserting, QString* code) override;
    bool mayDelete(const QSqlRecord& record) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;

private:
    QLineEdit* ED_CODE;
    QLineEdit* ED_NAME;
    // One row per weekday, indexed like DayColumns.
    TTimeRow* m_days[7];
    // Stays null until the constructor creates the labels; retranslatePanel checks for that.
    QLabel* m_labels[2] = {};
    // Empty while inserting; otherwise the loaded record's values, including SHIFTID.
    QVariantMap m_original;
    // The identifier reserved for the next insert; 0 when none is reserved.
    int m_newId = 0;
};
