/*
 * Declares the passage register window and exposes each panel control for use from outside the
 * class. CommonDoor rows are keyed by DOORID and shown by CODE. Besides the editing hooks, the
 * class overrides openLists, mayInsert and deleteRow.
 */
#pragma once
#include "property/TRegisterForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TTimeRow;

// "通道管理": passages (shared doors), each numbered 1..64; the number is the passage's bit
// in a card's passage map.
class Tf_door : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_door(QWidget* parent = nullptr);

    QComboBox* codeList() const { return CB_CODE; }
    QLineEdit* nameEdit() const { return ED_NAME; }
    QCheckBox* floorBox() const { return CK_FLOOR; }
    QComboBox* floorList() const { return CB_FLOOR; }
    QCheckBox* defaultBox() const { return CK_DEFAULT; }
    QCheckBox* guestDisableBox() const { return CK_GUESTDISABLE; }
    TTimeRow* autoOpenRow() const { return m_autoOpen; }
    TTimeRow* openRow() const { return m_open; }

protected:
    QString selectSql() const override { return QStringLiteral("SELECT * FROM CommonDoor ORDER BY CODE"); }
    QString tableName() const override { return QStringLiteral("CommonDoor"); }
    QString keyField() const override { return QStringLiteral("DOORID"); }
    QString codeField() const override { return QStringLiteral("CODE"); }
    int changeCode() const override;
    void openLists() override;
    bool mayInsert() override;
    void prepareInsert() override;
    void loadForEdit(const QSqlRecord& record) override;
    bool saveRow(bool inserting, QString* code) override;
    bool mayDelete(const QSqlRecord& record) override;
    bool deleteRow(const QSqlRecord& record) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;

private:
    QComboBox* CB_CODE;
    QLineEdit* ED_NAME;
    QCheckBox* CK_FLOOR;
    QComboBox* CB_FLOOR;
    QCheckBox* CK_DEFAULT;
    QCheckBox* CK_GUESTDISABLE;
    TTimeRow* m_autoOpen;
    TTimeRow* m_open;
    QLabel* m_labels[2] = {};
    // Maps FLOORID to floor name; openLists fills it and the grid's floor column reads it.
    QHash<int, QString> m_floorNames;
    // Values of the row being edited; it is empty while inserting.
    QVariantMap m_original;
    // The identifier taken by mayInsert; saveRow uses it as the new key and sets it back to 0 once
    // the row is stored.
    int m_newId = 0;
};
