#pragma once
#include "property/TRegisterForm.h"

class QComboBox;
class QLabel;
class QPushButton;

// "接口房号": the hotel software's number of every guest room that is not a parent lock,
// edited in the grid; "应用" sets all of them to the last 3..6 characters of the room number.
class Tf_interfaceroom : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_interfaceroom(QWidget* parent = nullptr);
    QComboBox* lengthList() const { return CB_LENGTH; }
    QPushButton* applyButton() const { return B_APPLY; }
    void apply();

protected:
    QString selectSql() const override;
    QString tableName() const override { return QStringLiteral("Room"); }
    QString keyField() const override { return QStringLiteral("LOCKNO"); }
    QString codeField() const override { return QStringLiteral("LOCKNO"); }
    int changeCode() const override { return 0; }
    void loadForEdit(const QSqlRecord&) override {}
    bool saveRow(bool, QString*) override { return false; }
    bool postRow(const QSqlRecord& record, const QString& field, const QVariant& value) override;
    void retranslatePanel() override;

private:
    QLabel* m_before = nullptr;
    QLabel* m_after = nullptr;
    QComboBox* CB_LENGTH = nullptr;
    QPushButton* B_APPLY = nullptr;
};
