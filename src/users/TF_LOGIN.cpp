/*
 * Runs the start-up login. B_OKClick passes name and password to the LoginChecker member and turns
 * its outcome into a message, a forced password change through TF_ChangePassword, or acceptance
 * after StartLoginRecord. The "忘记密码" button looks up the named user and then loops reading a card
 * from the encoder until ResetPasswordWithCard clears the password or the operator stops retrying.
 * The language links work through hooks installed by SetLanguageHooks, held in file-level
 * std::function objects shared by every instance. The constructor runs FormShow before
 * retranslateUi so the hotel name is known when the greeting text is set.
 */
#include "users/TF_LOGIN.h"

#include "cards/CardErrors.h"
#include "cards/CardVocabulary.h"
#include "common/BuildConfig.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "common/SystemErrorText.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "encoder/Encoder.h"
#include "users/TF_ChangePassword.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both hooks are empty until SetLanguageHooks is called, and stay shared by every login window
// created afterwards.
std::function<int()> g_currentLanguage;
std::function<bool(int)> g_chooseLanguage;

int currentLanguage()
{
    // With no current-language hook the answer is Chinese, so the language links stay visible.
    return g_currentLanguage ? g_currentLanguage() : TF_LOGIN::Chinese;
}

QString link(const QString& text)
{
    // The escaped text is wrapped in an anchor with a dummy href so QLabel draws it as a link and
    // emits linkActivated on a click; the slots ignore the href.
    return QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped());
}
} // namespace

void TF_LOGIN::SetLanguageHooks(std::function<int()> current, std::function<bool(int)> choose)
{
    g_currentLanguage = std::move(current);
    g_chooseLanguage = std::move(choose);
}

TF_LOGIN::TF_LOGIN(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_LOGIN"));
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // FormShow scales the banner picture to this label's height.
    Image1->setFixedHeight(72);
    Image1->setStyleSheet(QStringLiteral("background-color:#1f4e79;"));
    LbWelcome = new QLabel(this);
    LbWelcome->setObjectName(QStringLiteral("LbWelcome"));
    LbWelcome->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    ED_USERNAME = new QLineEdit(this);
    ED_USERNAME->setObjectName(QStringLiteral("ED_USERNAME"));
    ED_USERNAME->setMaxLength(16);
    ED_PASSWORD = new QLineEdit(this);
    ED_PASSWORD->setObjectName(QStringLiteral("ED_PASSWORD"));
    ED_PASSWORD->setMaxLength(16);
    ED_PASSWORD->setEchoMode(QLineEdit::Password);

    B_OK = new QPushButton(this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    b_Card = new QPushButton(this);
    b_Card->setObjectName(QStringLiteral("b_Card"));
    Lang_CHS = new QLabel(this);
    Lang_CHS->setObjectName(QStringLiteral("Lang_CHS"));
    Lang_ENU = new QLabel(this);
    Lang_ENU->setObjectName(QStringLiteral("Lang_ENU"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ED_USERNAME, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ED_PASSWORD, 1, 1);
    grid->setContentsMargins(40, 0, 40, 0);
    auto* languages = new QHBoxLayout;
    languages->addStretch();
    languages->addWidget(Lang_CHS);
    languages->addWidget(Lang_ENU);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(b_Card);
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 8);
    main->addWidget(Image1);
    main->addWidget(LbWelcome);
    main->addLayout(grid);
    main->addStretch();
    main->addLayout(languages);
    main->addLayout(buttons);
    // The casts give the initializer list a single element type so both row layouts get the same
    // side margins.
    for (QLayout* l : {static_cast<QLayout*>(languages), static_cast<QLayout*>(buttons)})
        l->setContentsMargins(12, 0, 12, 0);

    connect(B_OK, &QPushButton::clicked, this, &TF_LOGIN::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &TF_LOGIN::reject);
    connect(b_Card, &QPushButton::clicked, this, &TF_LOGIN::b_CardClick);
    connect(Lang_CHS, &QLabel::linkActivated, this, &TF_LOGIN::Lang_CHSClick);
    connect(Lang_ENU, &QLabel::linkActivated, this, &TF_LOGIN::Lang_ENUClick);

    // FormShow must run before retranslateUi: it fills m_hotelName, which the welcome text reads.
    FormShow();
    retranslateUi();
    applyLanguageVisibility();
    ED_USERNAME->setFocus();
}

// If the SysPara query fails, the error is shown and m_hotelName stays empty, so the window keeps
// the plain band and shows no greeting.
void TF_LOGIN::FormShow()
{
    // With branding from oem.ini the window greets with the hotel's name and shows the
    // brand's banner.
    if (Build::OemMode != 2 || !QFileInfo::exists(HomeFolder::file(QStringLiteral("oem.ini"))))
        return;
    if (MYDATA->OpenTmp(QStringLiteral("SELECT * FROM SysPara")) < 0) {
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    // HOTELNAME is read from the row the query is positioned on, and QTMP is closed right away so
    // the shared query is free again.
    m_hotelName = MYDATA->QTMP.str(QStringLiteral("HOTELNAME")).trimmed();
    MYDATA->QTMP.close();
    const QPixmap banner(OemBannerFile());
    if (!banner.isNull()) {
        // The stylesheet color is cleared so the picture replaces the plain band instead of
        // sitting on it.
        Image1->setStyleSheet(QString());
        Image1->setPixmap(banner.scaledToHeight(Image1->height(), Qt::SmoothTransformation));
    }
}

void TF_LOGIN::retranslateUi()
{
    setWindowTitle(tr("用户登录"));
    // With no hotel name the welcome label is left empty rather than showing the sentence without
    // a name.
    LbWelcome->setText(m_hotelName.isEmpty() ? QString() : tr("欢迎进入%1门锁软件系统！").arg(m_hotelName));
    Label1->setText(tr("用户名:"));
    Label2->setText(tr("密  码:"));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
    b_Card->setText(tr("忘记密码"));
    Lang_CHS->setText(link(tr("中文(Chinese)")));
    Lang_ENU->setText(link(tr("英文(English)")));
}

void TF_LOGIN::applyLanguageVisibility()
{
    // The links show only while Chinese is current; the window is 290 pixels high with them and
    // 259 without, leaving 31 pixels for the link row.
    const bool chinese = currentLanguage() == Chinese;
    Lang_CHS->setVisible(chinese);
    Lang_ENU->setVisible(chinese);
    setFixedSize(400, chinese ? 290 : 259);
}

// The hook's true/false result is not checked: the signal is emitted even without a hook or after
// a failed switch. Visibility is then recomputed from the current-language hook, so a switch to
// English hides both links. Texts are redone by changeEvent when a LanguageChange event arrives.
void TF_LOGIN::chooseLanguage(int code)
{
    if (g_chooseLanguage)
        g_chooseLanguage(code);
    emit languageChosen(code);
    applyLanguageVisibility();
    setFocus();
}

void TF_LOGIN::Lang_CHSClick()
{
    chooseLanguage(Chinese);
}
void TF_LOGIN::Lang_ENUClick()
{
    chooseLanguage(English);
}

void TF_LOGIN::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void TF_LOGIN::keyPressEvent(QKeyEvent* e)
{
    // Enter in a field moves on to the next control.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        qobject_cast<QLineEdit*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Every failure outcome returns and leaves the dialog open; the name and password go to the
// checker exactly as typed.
void TF_LOGIN::B_OKClick()
{
    const LoginCheck r = m_checker.check(ED_USERNAME->text(), ED_PASSWORD->text());
    switch (r.outcome) {
    case LoginOutcome::EmptyName:
        MsgBox::info(tr("请输入用户名！"), this);
        ED_USERNAME->setFocus();
        return;
    case LoginOutcome::QueryFailed:
        MsgBox::error(QueryErrorText(), this);
        return;
    case LoginOutcome::UserNotFound:
        MsgBox::error(SystemErrorText(SystemError::UserNotFound), this);
        ED_USERNAME->setFocus();
        return;
    case LoginOutcome::WrongPassword:
        MsgBox::error(tr("密码错误，请重新输入！"), this);
        ED_PASSWORD->setFocus();
        // The wrong password is selected so the next keystrokes replace it.
        ED_PASSWORD->selectAll();
        return;
    case LoginOutcome::Disabled:
        MsgBox::warn(tr("您的帐户已被停用，请向系统管理员咨询！"), this);
        ED_USERNAME->setFocus();
        return;
    case LoginOutcome::Locked:
        MsgBox::warn(tr("您的帐户已锁定，请与系统管理员联系！"), this);
        ED_USERNAME->setFocus();
        return;
    // The change dialog gets the user name found by the checker, not the typed text. Cancelling it
    // leaves the login window open, and the must-change flag has to be cleared successfully before
    // the login goes ahead. The braces give the local dialog its own scope inside the case.
    case LoginOutcome::MustChange: {
        MsgBox::info(tr("您必须在第一次登录时更改密码。"), this);
        TF_ChangePassword change(this, r.user.userName);
        if (change.exec() != QDialog::Accepted)
            return;
        if (!ClearMustChangeFlag()) {
            MsgBox::error(UpdateErrorText(), this);
            return;
        }
        break;
    }
    case LoginOutcome::Accepted:
        break;
    }
    // Reached only after Accepted or a completed forced change; the login record is started before
    // the dialog closes.
    StartLoginRecord();
    accept();
}

// The typed name is trimmed here, unlike in B_OKClick. The result is true only for Found, with
// *user filled by LookUpUser; the final return covers any value outside the switch.
bool TF_LOGIN::lookUpForReset(UserRow* user)
{
    const QString name = ED_USERNAME->text().trimmed();
    if (name.isEmpty()) {
        MsgBox::info(tr("请输入用户名！"), this);
        ED_USERNAME->setFocus();
        return false;
    }
    switch (LookUpUser(name, user)) {
    case Lookup::QueryFailed:
        MsgBox::error(QueryErrorText(), this);
        return false;
    case Lookup::NotFound:
        MsgBox::error(SystemErrorText(SystemError::UserNotFound), this);
        ED_USERNAME->setFocus();
        return false;
    case Lookup::Found:
        return true;
    }
    return false;
}

// Each pass reads a fresh card into a zeroed 128-byte buffer and hands the reader's raw return
// code, the key data and the card number to ResetPasswordWithCard, which decides the outcome. Card
// problems (read error, wrong card kind, no card detail, invalid status) offer a retry, while
// database failures and success end the loop.
void TF_LOGIN::b_CardClick()
{
    UserRow user;
    if (!lookUpForReset(&user))
        return;
    for (;;) {
        QByteArray keyData(128, '\0');
        uint32_t cardId = 0;
        const uint32_t rc = TheEncoder().ReadKey(QString::number(ReaderPort), &keyData, &cardId);
        const CardResetResult r = ResetPasswordWithCard(user, rc, keyData, cardId);
        QString retryText;
        switch (r.outcome) {
        case CardReset::ReadError:
            retryText = CardErrorText(r.code);
            break;
        case CardReset::NotSystemCard:
            retryText = tr("此卡不是%1！").arg(CardTypeName(1));
            break;
        case CardReset::NoDetail:
            retryText = tr("此卡详细信息不存在！");
            break;
        case CardReset::NotValid:
            retryText = tr("此卡状态是%1！").arg(CardStatusName(r.status));
            break;
        case CardReset::QueryFailed:
            MsgBox::error(QueryErrorText(), this);
            return;
        case CardReset::UpdateFailed:
            MsgBox::error(UpdateErrorText(), this);
            return;
        case CardReset::Cleared:
            MsgBox::info(tr("用户%1的密码已清除！").arg(user.userName), this);
            return;
        }
        // Declining the retry ends the loop without changing anything.
        if (!MsgBox::retry(retryText, this))
            return;
    }
}
