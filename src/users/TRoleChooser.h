#pragma once
#include "users/Roles.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QListWidget;
class QRadioButton;

// Role choice of the add-user wizard and the user-properties window: "值班经理",
// "前台接待", "管理员" and "其他" with the list of the hotel's own roles (the radio is off
// while there are none); the chosen role's description shows below.
class TRoleChooser : public QWidget
{
    Q_OBJECT
public:
    explicit TRoleChooser(QWidget* parent = nullptr);
    // Reads the custom roles; false (and an empty list) when the read failed.
    bool load();
    int role() const;
    void setRole(int role);
    QRadioButton* button(int role) const; // 0, 1, 2; any other number: "其他"
    QListWidget* customList() const { return LB_ROLES; }

signals:
    void roleChanged(int role);

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslateUi();
    void showDescription();

    QRadioButton* RB_DUTY;
    QRadioButton* RB_RECEPTION;
    QRadioButton* RB_ADMIN;
    QRadioButton* RB_OTHER;
    QButtonGroup* m_group;
    QListWidget* LB_ROLES;
    QLabel* LB_DESC;
    QList<CustomRole> m_roles;
};
