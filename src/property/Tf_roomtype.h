#pragma once
#include "property/TRegisterForm.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The room-type register "客房类型": the kinds of guest room with their number of beds (the
// default number of guest cards per room) and a unit price.
class Tf_roomtype : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_roomtype(QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return ED_CODE; }
    QLineEdit* nameEdit() const { return ED_NAME; }
    QComboBox* bedsList() const { return CB_BEDS; }
    QLineEdit* priceEdit() const { return ED_PRICE; }

    // The grid text of a unit price: two decimals, empty when none is stored.
    static QString PriceText(const QVariant& price);

protected:
    QString selectSql() const override { return QStringLiteral("SELECT * FROM RoomType ORDER BY CODE"); }
    QString tableName() const override { return QStringLiteral("RoomType"); }
    QString keyField() const override { return QStringLiteral("TYPEID"); }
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
    QComboBox* CB_BEDS;
    QLineEdit* ED_PRICE;
    QLabel* m_labels[4] = {};
    QVariantMap m_original;
};
