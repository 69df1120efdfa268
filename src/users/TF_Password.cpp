/*
 * Collects a new password, its confirmation and the must-change choice for another operator.
 * B_OKClick only validates the pair through CheckPasswordPair and accepts; nothing is written
 * here. After an Accepted exec the caller reads password() and userFlag(). Texts are set at
 * construction and again on each language change.
 */
#include "users/TF_Password.h"

#include "common/MsgBox.h"
#include "users/Login.h"
#include "users/Session.h"
#include "users/UserAdmin.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The whole incoming flag is kept in m_flag so userFlag can rebuild it with only the must-change
// choice applied; the checkbox starts from that bit.
TF_Password::TF_Password(int userFlag, QWidget* parent) : QDialog(parent), m_flag(userFlag)
{
    setObjectName(QStringLiteral("TF_Password"));
    setModal(true);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(UserLimits::Password);
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    ED_PASSWORD = edit("ED_PASSWORD");
    ED_CONFIRM = edit("ED_CONFIRM");
    CB_MUSTCHANGE = new QCheckBox(this);
    CB_MUSTCHANGE->setObjectName(QStringLiteral("CB_MUSTCHANGE"));
    CB_MUSTCHANGE->setChecked(userFlag & UserFlag::MustChangePassword);
    B_OK = new QPushButton(this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    // As the default button, OK also answers Enter in either password field.
    B_OK->setDefault(true);
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    auto* form = new QFormLayout;
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    form->addRow(Label1, ED_PASSWORD);
    form->addRow(Label2, ED_CONFIRM);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(CB_MUSTCHANGE);
    l->addLayout(buttons);
    connect(B_OK, &QPushButton::clicked, this, &TF_Password::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    retranslateUi();
}

void TF_Password::retranslateUi()
{
    setWindowTitle(tr("设置密码"));
    Label1->setText(tr("密码(&P):"));
    Label2->setText(tr("确认密码(&C):"));
    CB_MUSTCHANGE->setText(tr("用户下次登录时必须更改密码"));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
}

void TF_Password::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

// The returned password is trimmed, while CheckPasswordPair was given the untrimmed text of both
// fields.
QString TF_Password::password() const
{
    return ED_PASSWORD->text().trimmed();
}

int TF_Password::userFlag() const
{
    // How the checkbox combines with the other bits of the original flag is decided by
    // FlagAfterPasswordDialog.
    return FlagAfterPasswordDialog(m_flag, CB_MUSTCHANGE->isChecked());
}

// Each rejected pair is shown as an error and sends focus back to the first password field; only
// Ok closes the dialog.
void TF_Password::B_OKClick()
{
    switch (CheckPasswordPair(ED_PASSWORD->text(), ED_CONFIRM->text())) {
    case PasswordPair::Mismatch:
        MsgBox::error(tr("您键入的密码不匹配。请在两个文本框内键入该用户的密码。"), this);
        ED_PASSWORD->setFocus();
        return;
    case PasswordPair::BlankOnly:
        MsgBox::error(BlankPasswordText(), this);
        ED_PASSWORD->setFocus();
        return;
    case PasswordPair::TooShort:
        MsgBox::error(tr("密码长度不满足最小长度的需求。"), this);
        ED_PASSWORD->setFocus();
        return;
    case PasswordPair::Ok:
        accept();
        return;
    }
}
