/*
 * Declares the department register window. The base's grid reads Department ordered by CODE, and
 * rows are keyed by ZONEID and shown by CODE. The code and name edits are exposed for use from
 * outside the class.
 */
#pragma once
#include "property/TRegisterForm.h"

class QLabel;
class QLineEdit;

// The department register "部门管理": the departments that offices belong to and that
// department cards open.
class Tf_department : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_department(QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return ED_CODE; }
    QLineEdit* nameEdit() const { return ED_NAME; }

protected:
    QString selectSql() const override { return QStringLiteral("SELECT * FROM Department ORDER BY CODE"); }
    QString tableName() const override { return QStringLiteral("Department"); }
    QString keyField() const override { return QStringLiteral("ZONEID"); }
    QString codeField() const override { return QStringLiteral("CODE"); }
    int changeCode() const override;
    void prepareInsert() override;
    void loadForEdit(const QSqlRecord& record) override;
    bool saveRow(bool inserting, QString* code) override;
    bool mayDelete(const QSqlRecord& record) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;

private:
    QLineEdit* ED_CODE;
    QLineEdit* ED_NAME;
    QLabel* m_labels[2] = {};
    // Values of the row being edited; for a new row it holds only ZONEID, set to 0.
    QVariantMap m_original;
};
