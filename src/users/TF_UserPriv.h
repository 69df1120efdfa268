#pragma once
#include "users/Roles.h"

#include <QDialog>

class QAction;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// "角色管理": the command rights of the administrator (always all), the duty manager,
// reception and the hotel's own roles. Every change waits until "确定" or "应用(&A)"
// writes them in one transaction.
class TF_UserPriv : public QDialog
{
    Q_OBJECT
public:
    // The main window's commands in menu order, with their visibility now.
    TF_UserPriv(const QList<RoleCommand>& commands, QWidget* parent = nullptr);

    // The list of a page: 0 administrator, 1 duty manager, 2 reception, 3 the selected custom role.
    QListWidget* rightsList(int page) const { return m_lists[page]; }
    // Ticks or clears the item of a position on a page (as a click does).
    void setRight(int page, int position, bool on);
    int pendingCount() const { return int(m_changes.size()); }
    bool selectRole(const QString& name);

    void N_ADDClick();
    void N_EDITClick();
    void N_DELETEClick();
    bool B_APPLYClick(); // false: nothing saved
    void B_OKClick();

    QTabWidget* Pages;
    QTreeWidget* LV_ROLES;
    QAction* N_ADD;
    QAction* N_EDIT;
    QAction* N_DELETE;
    QPushButton* B_OK;
    QPushButton* B_CANCEL;
    QPushButton* B_APPLY;

protected:
    void changeEvent(QEvent* e) override;

private:
    bool load();
    void fillList(QListWidget* list, const QString& parameter, bool admin);
    void itemChanged(int page);
    void showCustom();
    void fillRoles();
    CustomRole* selected();
    // Records a change of a custom role; false (and nothing recorded) when the buffer is full.
    bool record(RoleChange::Kind kind, const CustomRole& role);
    void retranslateUi();

    QList<RoleCommand> m_commands;
    QList<RightsItem> m_items;
    QList<QListWidget*> m_lists;
    QString m_duty, m_reception;
    QList<CustomRole> m_roles;
    QList<RoleChange> m_changes;
    int m_nextTemp = -1;
    bool m_filling = false;
};
