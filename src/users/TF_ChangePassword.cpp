/*
 * Shows the password-change dialog and hands the four field values to ChangePassword, which
 * decides the outcome. Each failure outcome shows its message and keeps the dialog open, moving
 * focus to the field to correct where one applies; only a Changed outcome accepts. OemBannerFile
 * also lives here and is reused by the login window for its banner. All texts are set in
 * retranslateUi, which runs once at construction and again on every language change.
 */
#include "users/TF_ChangePassword.h"

#include "common/BuildConfig.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "common/SystemErrorText.h"
#include "data/Database.h"
#include "users/Login.h"
#include "users/Session.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

// Returns an empty string at each failed step (build mode other than 2, no oem.ini, blank
// Logo/Image value, picture file missing), so callers can build a QPixmap from the result and just
// test isNull.
QString OemBannerFile()
{
    if (Build::OemMode != 2)
        return QString();
    const QString ini = HomeFolder::file(QStringLiteral("oem.ini"));
    if (!QFileInfo::exists(ini))
        return QString();
    const QString image =
        QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Logo/Image")).toString().trimmed();
    if (image.isEmpty())
        return QString();
    // absoluteFilePath keeps an absolute Image value as it is and joins a relative one such as
    // logo.png onto the home folder path.
    const QString path = QDir(HomeFolder::path()).absoluteFilePath(image);
    return QFileInfo::exists(path) ? path : QString();
}

TF_ChangePassword::TF_ChangePassword(QWidget* parent, const QString& userName) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_ChangePassword"));
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumHeight(48);
    // An empty path gives a null pixmap, so the plain background color stands in whenever no
    // banner is found.
    const QPixmap banner(OemBannerFile());
    if (!banner.isNull())
        Image1->setPixmap(banner);
    else
        Image1->setStyleSheet(QStringLiteral("background-color:#1f4e79;"));

    // Every field takes at most 16 characters; only the three password fields hide what is typed.
    auto edit = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(16);
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    ED_USERNAME = edit("ED_USERNAME", false);
    // The name cannot be edited: the dialog always changes the password of one fixed user.
    ED_USERNAME->setReadOnly(true);
    // An empty userName falls back to CurrentUserName, the operator of the current session.
    ED_USERNAME->setText(userName.isEmpty() ? CurrentUserName : userName);
    ED_OLDPASSWORD = edit("ED_OLDPASSWORD", true);
    ED_NEWPASSWORD = edit("ED_NEWPASSWORD", true);
    ED_CONFIRMPASSWORD = edit("ED_CONFIRMPASSWORD", true);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);

    B_OK = new QPushButton(this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ED_USERNAME, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ED_OLDPASSWORD, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(ED_NEWPASSWORD, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(ED_CONFIRMPASSWORD, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Image1);
    main->addLayout(grid);
    main->addLayout(buttons);

    connect(B_OK, &QPushButton::clicked, this, &TF_ChangePassword::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &TF_ChangePassword::reject);
    retranslateUi();
    // Focus starts at the old password because the name field is read-only.
    ED_OLDPASSWORD->setFocus();
}

void TF_ChangePassword::retranslateUi()
{
    setWindowTitle(tr("更改密码"));
    Label1->setText(tr("用户名:"));
    Label2->setText(tr("旧密码:"));
    Label3->setText(tr("新密码:"));
    Label4->setText(tr("确认新密码:"));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
}

void TF_ChangePassword::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void TF_ChangePassword::keyPressEvent(QKeyEvent* e)
{
    // Enter in a field moves on to the next control.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        qobject_cast<QLineEdit*>(focusWidget())) {
        focusNextChild();
        return;
    }
    // Other keys, and Enter while focus is not in a line edit, get QDialog's usual handling.
    QDialog::keyPressEvent(e);
}

// All checking and the database write happen inside ChangePassword; this switch only maps its
// outcome to a message and a focus. Input problems (Mismatch, BlankOnly, TooShort) are shown as
// information and return to the new password, while lookup and database failures are shown as
// errors.
void TF_ChangePassword::B_OKClick()
{
    switch (ChangePassword(ED_USERNAME->text(), ED_OLDPASSWORD->text(), ED_NEWPASSWORD->text(),
                           ED_CONFIRMPASSWORD->text())) {
    case PasswordChange::Mismatch:
        MsgBox::info(tr("您键入的密码不匹配。请在两个文本框内键入该用户的密码。"), this);
        ED_NEWPASSWORD->setFocus();
        return;
    case PasswordChange::BlankOnly:
        MsgBox::info(BlankPasswordText(), this);
        ED_NEWPASSWORD->setFocus();
        return;
    case PasswordChange::TooShort:
        MsgBox::info(tr("密码长度不满足最小长度的需求。"), this);
        ED_NEWPASSWORD->setFocus();
        return;
    case PasswordChange::QueryFailed:
        MsgBox::error(QueryErrorText(), this);
        return;
    case PasswordChange::UserNotFound:
        MsgBox::error(SystemErrorText(SystemError::UserNotFound), this);
        return;
    case PasswordChange::WrongOldPassword:
        MsgBox::error(SystemErrorText(SystemError::InvalidPassword), this);
        ED_OLDPASSWORD->setFocus();
        return;
    case PasswordChange::UpdateFailed:
        MsgBox::error(UpdateErrorText(), this);
        return;
    // Only this outcome closes the dialog as Accepted, which is what TF_LOGIN tests after exec()
    // during a forced change.
    case PasswordChange::Changed:
        accept();
        return;
    }
}
