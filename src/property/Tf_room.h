#pragma once
#include "property/TRegisterForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TTimeRow;

// The guest-room register "客房管理": rows of Room with LOCKKIND 1.
class Tf_room : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_room(QWidget* parent = nullptr);

    // Panel controls, for tests.
    QLineEdit* lockNoEdit() const { return ED_LOCKNO; }
    QLineEdit* nameEdit() const { return ED_LOCKNAME; }
    QComboBox* floorList() const { return CB_FLOOR; }
    QComboBox* roomTypeList() const { return CB_ROOMTYPE; }
    TTimeRow* autoOpenRow() const { return m_autoOpen; }
    TTimeRow* openRow() const { return m_open; }

protected:
    QString selectSql() const override;
    QString tableName() const override { return QStringLiteral("Room"); }
    QString keyField() const override { return QStringLiteral("LOCKID"); }
    QString codeField() const override { return QStringLiteral("LOCKNO"); }
    int changeCode() const override;
    void openLists() override;
    void prepareInsert() override;
    void loadForEdit(const QSqlRecord& record) override;
    bool saveRow(bool inserting, QString* code) override;
    void afterSave() override;
    bool mayDelete(const QSqlRecord& record) override;
    bool deleteRow(const QSqlRecord& record) override;
    void generate() override;
    void dataChanged(int code) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;

private:
    void loadFloors();
    void loadRoomTypes();

    QLineEdit* ED_LOCKNO;
    QLineEdit* ED_LOCKNAME;
    QComboBox* CB_FLOOR;
    QComboBox* CB_ROOMTYPE;
    TTimeRow* m_autoOpen;
    TTimeRow* m_open;
    TTimeRow* m_disable;
    QLabel* m_labels[4] = {};
    QHash<int, QString> m_floorNames, m_typeNames;
    QVariantMap m_original; // the row as it was read, for the optimistic update
    QString m_floorChangedRoom;
};
