#pragma once
#include "users/UserAdmin.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "用户管理": the operators with their role, the disabled and locked marks, and the buttons
// to add, delete, edit and give a new password.
class Tf_users : public QDialog
{
    Q_OBJECT
public:
    explicit Tf_users(QWidget* parent = nullptr);
    // Selects the row of this user (ignoring case); false when there is none.
    bool selectUser(const QString& name);
    QString selectedUser() const;

    void B_ADDClick();
    void B_DELETEClick();
    void B_PROPERTIESClick();
    void B_SETPASSWORDClick();

    QTreeWidget* LV_USERS;
    QPushButton* B_ADD;
    QPushButton* B_DELETE;
    QPushButton* B_PROPERTIES;
    QPushButton* B_EXIT;
    QGroupBox* GB_PASSWORD;
    QLabel* LB_PASSWORDHELP;
    QPushButton* B_SETPASSWORD;

protected:
    void changeEvent(QEvent* e) override;

private:
    void FormShow();
    void fillRow(QTreeWidgetItem* it, const UserRecord& u);
    void selectionChanged();
    void retranslateUi();
    void changed();

    QLabel* Image1;
    QList<UserRecord> m_users;
};
