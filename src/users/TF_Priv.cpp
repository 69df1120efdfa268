/*
 * Edits the name and description of one role: setRole preloads both fields, and after an Accepted
 * exec the caller reads roleName and description. The only check on OK is that the name is not
 * blank once trimmed. Field lengths come from RoleLimits.
 */
#include "users/TF_Priv.h"

#include "common/MsgBox.h"
#include "users/Roles.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Priv::TF_Priv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Priv"));
    setModal(true);
    ED_NAME = new QLineEdit(this);
    ED_NAME->setObjectName(QStringLiteral("ED_NAME"));
    ED_NAME->setMaxLength(RoleLimits::Name);
    ED_DESC = new QLineEdit(this);
    ED_DESC->setObjectName(QStringLiteral("ED_DESC"));
    ED_DESC->setMaxLength(RoleLimits::Description);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    B_OK = new QPushButton(this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    auto* form = new QFormLayout;
    form->addRow(Label1, ED_NAME);
    form->addRow(Label2, ED_DESC);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(buttons);
    connect(B_OK, &QPushButton::clicked, this, &TF_Priv::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    retranslateUi();
}

void TF_Priv::setRole(const QString& name, const QString& description)
{
    ED_NAME->setText(name);
    ED_DESC->setText(description);
}

QString TF_Priv::roleName() const
{
    return ED_NAME->text().trimmed();
}

// Both values are trimmed; a blank description falls back to the name, so name "Front desk" with
// an empty description returns "Front desk" twice.
QString TF_Priv::description() const
{
    const QString d = ED_DESC->text().trimmed();
    return d.isEmpty() ? roleName() : d;
}

void TF_Priv::B_OKClick()
{
    // Because roleName trims, a name made only of spaces is rejected as well.
    if (roleName().isEmpty()) {
        MsgBox::info(tr("请输入角色名称！"), this);
        ED_NAME->setFocus();
        return;
    }
    accept();
}

void TF_Priv::retranslateUi()
{
    setWindowTitle(tr("角色"));
    Label1->setText(tr("角色名称："));
    Label2->setText(tr("角色说明："));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
}

void TF_Priv::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}
