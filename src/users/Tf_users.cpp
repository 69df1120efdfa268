/*
 * Lists the operators and carries out adding, deleting, editing and new passwords through their
 * windows and the UserAdmin functions. FormShow reloads the whole list, while a password or
 * properties change repaints just the current row through fillRow. The buttons' enabled state
 * comes from UserButtonState for the selected row and the operator at the keyboard, and each click
 * handler checks that state again before acting. After an add, a delete or a properties save,
 * changed posts RightsSaved.
 */
#include "users/Tf_users.h"

#include "cards/CardVocabulary.h"
#include "common/Dialogs.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "users/Session.h"
#include "users/TF_ADDUSER.h"
#include "users/TF_ChangePassword.h"
#include "users/TF_Password.h"
#include "users/TF_USERINFO.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

Tf_users::Tf_users(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tf_users"));
    setModal(true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumHeight(48);
    // Without a loadable banner, the label is filled with a plain colour instead and keeps its
    // 48-pixel minimum height.
    const QPixmap banner(OemBannerFile());
    if (!banner.isNull())
        Image1->setPixmap(banner);
    else
        Image1->setStyleSheet(QStringLiteral("background-color:#1f4e79;"));

    LV_USERS = new QTreeWidget(this);
    LV_USERS->setObjectName(QStringLiteral("LV_USERS"));
    LV_USERS->setColumnCount(4);
    LV_USERS->setRootIsDecorated(false);
    LV_USERS->setUniformRowHeights(true);
    // Column 3 holds only the lock icon, so it is sized to its content.
    LV_USERS->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    B_ADD = button("B_ADD");
    B_DELETE = button("B_DELETE");
    B_PROPERTIES = button("B_PROPERTIES");
    B_EXIT = button("B_EXIT");
    GB_PASSWORD = new QGroupBox(this);
    GB_PASSWORD->setObjectName(QStringLiteral("GB_PASSWORD"));
    LB_PASSWORDHELP = new QLabel(GB_PASSWORD);
    LB_PASSWORDHELP->setObjectName(QStringLiteral("LB_PASSWORDHELP"));
    LB_PASSWORDHELP->setWordWrap(true);
    B_SETPASSWORD = new QPushButton(GB_PASSWORD);
    B_SETPASSWORD->setObjectName(QStringLiteral("B_SETPASSWORD"));
    auto* pw = new QHBoxLayout(GB_PASSWORD);
    pw->addWidget(LB_PASSWORDHELP, 1);
    pw->addWidget(B_SETPASSWORD, 0, Qt::AlignBottom);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_ADD);
    buttons->addWidget(B_DELETE);
    buttons->addWidget(B_PROPERTIES);
    buttons->addStretch();
    buttons->addWidget(B_EXIT);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Image1);
    l->addWidget(LV_USERS, 1);
    l->addLayout(buttons);
    l->addWidget(GB_PASSWORD);

    connect(B_ADD, &QPushButton::clicked, this, &Tf_users::B_ADDClick);
    connect(B_DELETE, &QPushButton::clicked, this, &Tf_users::B_DELETEClick);
    connect(B_PROPERTIES, &QPushButton::clicked, this, &Tf_users::B_PROPERTIESClick);
    connect(B_SETPASSWORD, &QPushButton::clicked, this, &Tf_users::B_SETPASSWORDClick);
    connect(B_EXIT, &QPushButton::clicked, this, &QDialog::accept);
    connect(LV_USERS, &QTreeWidget::currentItemChanged, this, &Tf_users::selectionChanged);
    // A double-click opens the properties only when the button allows it for this row.
    connect(LV_USERS, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (B_PROPERTIES->isEnabled())
            B_PROPERTIESClick();
    });
    retranslateUi();
    FormShow();
    resize(520, 480);
}

// After a failed read the list shows whatever ListUsers left in m_users. The first row is then
// selected, and the buttons are refreshed for it.
void Tf_users::FormShow()
{
    LV_USERS->clear();
    if (!ListUsers(&m_users))
        MsgBox::error(QueryErrorText(), this);
    for (const UserRecord& u : m_users)
        fillRow(new QTreeWidgetItem(LV_USERS), u);
    if (LV_USERS->topLevelItemCount() > 0)
        LV_USERS->setCurrentItem(LV_USERS->topLevelItem(0));
    selectionChanged();
}

// The role number is stored on column 2 so retranslateUi can rename the role without rereading.
// The flag bits go on column 0, and the disabled and locked booleans under UserRole + 1 on columns
// 0 and 3.
void Tf_users::fillRow(QTreeWidgetItem* it, const UserRecord& u)
{
    it->setText(0, u.userName);
    it->setText(1, u.fullName);
    it->setText(2, RoleName(u.role));
    it->setData(2, Qt::UserRole, u.role);
    // A disabled account shows a stop mark; a locked one a lock in the last column.
    const QStyle* st = style();
    it->setIcon(0, st->standardIcon((u.flag & UserFlag::Disabled) ? QStyle::SP_DialogNoButton
                                                                  : QStyle::SP_DialogYesButton));
    it->setData(0, Qt::UserRole + 1, bool(u.flag & UserFlag::Disabled));
    it->setIcon(3, (u.flag & UserFlag::LockedOut) ? st->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
    it->setData(3, Qt::UserRole + 1, bool(u.flag & UserFlag::LockedOut));
    it->setToolTip(3, (u.flag & UserFlag::LockedOut) ? tr("帐户已锁定") : QString());
    it->setToolTip(0, (u.flag & UserFlag::Disabled) ? tr("帐户已停用") : QString());
    it->setData(0, Qt::UserRole, u.flag);
}

QString Tf_users::selectedUser() const
{
    const QTreeWidgetItem* it = LV_USERS->currentItem();
    return it ? it->text(0) : QString();
}

// Compares with SameUserName, so surrounding blanks and letter case are ignored, and the first
// match wins.
bool Tf_users::selectUser(const QString& name)
{
    for (int i = 0; i < LV_USERS->topLevelItemCount(); ++i)
        if (SameUserName(LV_USERS->topLevelItem(i)->text(0), name)) {
            LV_USERS->setCurrentItem(LV_USERS->topLevelItem(i));
            return true;
        }
    return false;
}

// For the operator's own row, setPassword is off, so the help points to the main window's
// change-password command instead of this button.
void Tf_users::selectionChanged()
{
    const QString name = selectedUser();
    const UserButtons b = UserButtonState(name, CurrentUserName, !name.isEmpty());
    B_SETPASSWORD->setEnabled(b.setPassword);
    B_DELETE->setEnabled(b.remove);
    B_PROPERTIES->setEnabled(b.properties);
    if (name.isEmpty()) {
        GB_PASSWORD->setTitle(tr("密码"));
        LB_PASSWORDHELP->clear();
    } else {
        GB_PASSWORD->setTitle(tr("%1 的密码").arg(name));
        LB_PASSWORDHELP->setText(SameUserName(name, CurrentUserName)
                                     ? tr("要更改您的密码，请返回主界面，单击“系统”菜单并选择“更改密码”。")
                                     : tr("要更改 %1 的密码，请单击“设置密码”。").arg(name));
    }
}

void Tf_users::changed()
{
    // The main window applies the operator's rights and names again.
    PostDataChanged(Msg::RightsSaved);
}

// The list is reloaded and the new user's row selected by the name the wizard saved.
void Tf_users::B_ADDClick()
{
    TF_ADDUSER wizard(this);
    if (Dialogs::run(&wizard) != QDialog::Accepted)
        return;
    FormShow();
    selectUser(wizard.user().userName);
    changed();
}

// The row index is taken before the reload, because FormShow selects row 0. The selection returns
// to the same position, or to the last row when the deleted one was last. Example: deleting row 3
// of four leaves three rows, and qMin(3, 2) selects row 2.
void Tf_users::B_DELETEClick()
{
    const QString name = selectedUser();
    if (!UserButtonState(name, CurrentUserName, !name.isEmpty()).remove)
        return;
    if (!MsgBox::ask(tr("是否删除用户 %1 ？").arg(name), this))
        return;
    const int row = LV_USERS->indexOfTopLevelItem(LV_USERS->currentItem());
    if (!DeleteUser(name)) {
        MsgBox::error(DeleteErrorText(), this);
        return;
    }
    FormShow();
    const int n = LV_USERS->topLevelItemCount();
    if (n > 0)
        LV_USERS->setCurrentItem(LV_USERS->topLevelItem(qMin(row, n - 1)));
    changed();
}

// The stored row is read again so the password dialog starts from the stored flag. Only the
// current row is repainted with the new flag, and changed is not posted.
void Tf_users::B_SETPASSWORDClick()
{
    const QString name = selectedUser();
    if (!UserButtonState(name, CurrentUserName, !name.isEmpty()).setPassword)
        return;
    UserRecord u;
    if (!ReadUser(name, &u)) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    TF_Password dialog(u.flag, this);
    if (Dialogs::run(&dialog) != QDialog::Accepted)
        return;
    if (!SetUserPassword(u.userName, dialog.password(), dialog.userFlag())) {
        MsgBox::error(UpdateErrorText(), this);
        return;
    }
    u.flag = dialog.userFlag();
    fillRow(LV_USERS->currentItem(), u);
}

// TF_USERINFO reports its own read errors, so a failed load just returns. The dialog's result is
// ignored: saved() decides, since "应用(&A)" can save before the window is closed. selectionChanged
// then updates the password box for a renamed user.
void Tf_users::B_PROPERTIESClick()
{
    const QString name = selectedUser();
    if (!UserButtonState(name, CurrentUserName, !name.isEmpty()).properties)
        return;
    TF_USERINFO info(name, this);
    if (!info.loaded())
        return;
    Dialogs::run(&info);
    if (!info.saved())
        return;
    fillRow(LV_USERS->currentItem(), info.user());
    selectionChanged();
    changed();
}

// Role names are rebuilt from the numbers stored on column 2; the lock column has no header text.
void Tf_users::retranslateUi()
{
    setWindowTitle(tr("用户管理"));
    LV_USERS->setHeaderLabels({tr("用户名"), tr("全名"), tr("角色"), QString()});
    B_ADD->setText(tr("添加(&A)"));
    B_DELETE->setText(tr("删除(&D)"));
    B_PROPERTIES->setText(tr("属性(&P)"));
    B_EXIT->setText(tr("退出(&X)"));
    B_SETPASSWORD->setText(tr("设置密码"));
    for (int i = 0; i < LV_USERS->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = LV_USERS->topLevelItem(i);
        it->setText(2, RoleName(it->data(2, Qt::UserRole).toInt()));
    }
    selectionChanged();
}

void Tf_users::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}
