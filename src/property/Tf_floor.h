/*
 * Declares the floor register form, a TRegisterForm that lists the Floor table ordered by CODE and
 * keyed on FLOORID, with a code field, a name field and a floor list as its edit controls. The
 * base form drives it through the overridden hooks for preparing an insert, loading a record,
 * saving, checking and performing a delete, generating, reacting to data changes and placing
 * focus.
 */
#pragma once
#include "property/TRegisterForm.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The floor register "楼层管理".
class Tf_floor : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_floor(QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return ED_CODE; }
    QLineEdit* nameEdit() const { return ED_NAME; }
    QComboBox* sequenceList() const { return CB_FLOOR; }

protected:
    QString selectSql() const override { return QStringLiteral("SELECT * FROM Floor ORDER BY CODE"); }
    QString tableName() const override { return QStringLiteral("Floor"); }
    QString keyField() const override { return QStringLiteral("FLOORID"); }
    QString codeField() const override { return QStringLiteral("CODE"); }
    int changeCode() const override;
    void prepareInsert() override;
    void loadForEdit(const QSqlRecord& record) override;
    bool saveRow(bool inserting, QString* code) override;
    bool mayDelete(const QSqlRecord& record) override;
    bool deleteRow(const QSqlRecord& record) override;
    void generate() override;
    void dataChanged(int code) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;

private:
    QLineEdit* ED_CODE;
    QLineEdit* ED_NAME;
    QComboBox* CB_FLOOR;
    // Zero-initialised, so each label pointer reads as null until it is created.
    QLabel* m_labels[3] = {};
    QVariantMap m_original;
};
