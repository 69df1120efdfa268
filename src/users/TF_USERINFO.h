#pragma once
#include "users/UserAdmin.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TCardRightsGrid;
class TRoleChooser;

// "%s 属性": the properties of one operator on the pages "常规", "角色" and "权限".
// Rights changes wait until "确定" or "应用(&A)" writes everything in one transaction.
class TF_USERINFO : public QDialog
{
    Q_OBJECT
public:
    // False from loaded() when the user could not be read (the window told the operator).
    TF_USERINFO(const QString& userName, QWidget* parent = nullptr);
    bool loaded() const { return m_loaded; }
    // The row as saved last (for the users list).
    UserRecord user() const { return m_user; }
    bool saved() const { return m_saved; }
    int pendingCount() const { return int(m_pending.size()); }

    bool B_APPLYClick(); // false: nothing saved, the window stays
    void B_OKClick();

    QTabWidget* Pages;
    QLineEdit* ED_USERNAME;
    QLineEdit* ED_FULLNAME;
    QLineEdit* ED_DESC;
    QComboBox* CB_LANG;
    QCheckBox* CB_MUSTCHANGE;
    QCheckBox* CB_CANNOTCHANGE;
    QCheckBox* CB_DISABLED;
    QCheckBox* CB_LOCKED;
    TRoleChooser* Roles;
    TCardRightsGrid* Rights;
    QPushButton* B_OK;
    QPushButton* B_CANCEL;
    QPushButton* B_APPLY;

protected:
    void changeEvent(QEvent* e) override;

private:
    void load(const QString& userName);
    void markChanged(int cardType, int mark, int previous);
    void checksChanged();
    void retranslateUi();

    QList<QLabel*> m_labels;
    UserRecord m_user;
    QMap<int, int> m_pending;
    bool m_loaded = false;
    bool m_saved = false;
    bool m_loading = false;
};
