#pragma once
#include "property/TRegisterForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TTimeRow;

// The lock registers over Room, one per lock kind: guest rooms "客房管理" (kind 1), offices
// "办公室管理" (kind 2, with a department) and meeting rooms "会议室管理" (kind 3, with a
// disabled time and "新锁"). The kind chooses the columns, the panel rows, the defaults,
// the save's steps, the codes and the notifications it handles.
class Tf_room : public TRegisterForm
{
    Q_OBJECT
public:
    explicit Tf_room(QWidget* parent = nullptr) : Tf_room(1, parent) {}
    int kind() const { return m_kind; }

    // Panel controls, for tests.
    QLineEdit* lockNoEdit() const { return ED_LOCKNO; }
    QLineEdit* nameEdit() const { return ED_LOCKNAME; }
    QComboBox* floorList() const { return CB_FLOOR; }
    QComboBox* roomTypeList() const { return CB_ROOMTYPE; }
    QComboBox* departmentList() const { return CB_DEPARTMENT; }
    TTimeRow* autoOpenRow() const { return m_autoOpen; }
    TTimeRow* openRow() const { return m_open; }
    TTimeRow* disableRow() const { return m_disable; }

protected:
    Tf_room(int kind, QWidget* parent);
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
    void newLock() override;
    void dataChanged(int code) override;
    void focusFirstField(bool inserting) override;
    void retranslatePanel() override;

private:
    void loadFloors();
    void loadRoomTypes();
    void loadDepartments();
    void reloadKeepingRow();

    int m_kind;
    QLineEdit* ED_LOCKNO;
    QLineEdit* ED_LOCKNAME;
    QComboBox* CB_FLOOR;
    QComboBox* CB_ROOMTYPE;
    QComboBox* CB_DEPARTMENT;
    TTimeRow* m_autoOpen;
    TTimeRow* m_open;
    TTimeRow* m_disable;
    QLabel* m_labels[4] = {};
    QHash<int, QString> m_floorNames, m_typeNames, m_departmentNames;
    QVariantMap m_original; // the row as it was read, for the optimistic update
    QString m_floorChangedRoom;
};

// "办公室管理": offices, each in a department.
class Tf_office : public Tf_room
{
    Q_OBJECT
public:
    explicit Tf_office(QWidget* parent = nullptr) : Tf_room(2, parent) {}
};

// "会议室管理": meeting rooms, with a disabled time; "新锁" renews the lock identifier.
class Tf_meeting : public Tf_room
{
    Q_OBJECT
public:
    explicit Tf_meeting(QWidget* parent = nullptr) : Tf_room(3, parent) {}
};
