/*
 * A modal four-page wizard that adds a user: name and language, password, role, then card rights.
 * B_NEXTClick checks the current page before moving on. Leaving the role page fills the rights
 * grid with DefaultCardRight for the chosen role. Next on the last page runs finish, which passes
 * everything to AddUser and reports each UserSave result. refreshButtons keeps Back, Next and the
 * Next caption in step with the page and the user-name field.
 */
#include "users/TF_ADDUSER.h"

#include "cards/CardVocabulary.h"
#include "common/MsgBox.h"
#include "common/SystemErrorText.h"
#include "data/Database.h"
#include "users/Login.h"
#include "users/Session.h"
#include "users/TCardRightsGrid.h"
#include "users/TRoleChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The order matches m_labels: indices 0 to 3 sit on the basic page, and 4 and 5 on the password
// page.
const char* const kLabels[] = {
    QT_TRANSLATE_NOOP("TF_ADDUSER", "用户名(&U):"), QT_TRANSLATE_NOOP("TF_ADDUSER", "全名(&F):"),
    QT_TRANSLATE_NOOP("TF_ADDUSER", "描述(&D):"),   QT_TRANSLATE_NOOP("TF_ADDUSER", "语言(&L):"),
    QT_TRANSLATE_NOOP("TF_ADDUSER", "密码(&P):"),   QT_TRANSLATE_NOOP("TF_ADDUSER", "确认密码(&C):")};

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, bool secret = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

void FillLanguages(QComboBox* box)
{
    // The selected code is kept across the refill so that retranslation keeps the choice. When the
    // code is missing, findData returns -1 and qMax falls back to the first item, language 0.
    const int lang = box->currentData().toInt();
    box->clear();
    box->addItem(LanguageName(0), 0);
    for (const CodeLabel& c : LanguageItems())
        box->addItem(c.label, c.code);
    box->setCurrentIndex(qMax(0, box->findData(lang)));
}

TF_ADDUSER::TF_ADDUSER(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_ADDUSER"));
    setModal(true);
    m_pages = new QStackedWidget(this);
    // Six labels, indexed in the same order as kLabels.
    for (int i = 0; i < 6; ++i)
        m_labels << new QLabel(this);

    auto* basic = new QWidget(m_pages);
    auto* f1 = new QFormLayout(basic);
    ED_USERNAME = lineEdit(basic, "ED_USERNAME", UserLimits::UserName);
    ED_FULLNAME = lineEdit(basic, "ED_FULLNAME", 15);
    ED_DESC = lineEdit(basic, "ED_DESC", UserLimits::Description);
    CB_LANG = new QComboBox(basic);
    CB_LANG->setObjectName(QStringLiteral("CB_LANG"));
    f1->addRow(m_labels[0], ED_USERNAME);
    f1->addRow(m_labels[1], ED_FULLNAME);
    f1->addRow(m_labels[2], ED_DESC);
    f1->addRow(m_labels[3], CB_LANG);
    m_pages->addWidget(basic);

    auto* pw = new QWidget(m_pages);
    auto* f2 = new QFormLayout(pw);
    ED_PASSWORD = lineEdit(pw, "ED_PASSWORD", UserLimits::Password, true);
    ED_CONFIRM = lineEdit(pw, "ED_CONFIRM", UserLimits::Password, true);
    CB_MUSTCHANGE = new QCheckBox(pw);
    CB_MUSTCHANGE->setObjectName(QStringLiteral("CB_MUSTCHANGE"));
    f2->addRow(m_labels[4], ED_PASSWORD);
    f2->addRow(m_labels[5], ED_CONFIRM);
    f2->addRow(CB_MUSTCHANGE);
    m_pages->addWidget(pw);

    Roles = new TRoleChooser(m_pages);
    // The role list is loaded before the page is shown, and B_NEXTClick later reads Roles->role().
    Roles->load();
    m_pages->addWidget(Roles);

    auto* rights = new QWidget(m_pages);
    auto* l4 = new QVBoxLayout(rights);
    LB_RIGHTS = new QLabel(rights);
    Rights = new TCardRightsGrid(rights);
    l4->addWidget(LB_RIGHTS);
    l4->addWidget(Rights);
    m_pages->addWidget(rights);

    B_BACK = new QPushButton(this);
    B_BACK->setObjectName(QStringLiteral("B_BACK"));
    B_NEXT = new QPushButton(this);
    B_NEXT->setObjectName(QStringLiteral("B_NEXT"));
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_BACK);
    buttons->addWidget(B_NEXT);
    buttons->addWidget(B_CANCEL);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_pages);
    l->addLayout(buttons);

    connect(B_BACK, &QPushButton::clicked, this, &TF_ADDUSER::B_BACKClick);
    connect(B_NEXT, &QPushButton::clicked, this, &TF_ADDUSER::B_NEXTClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    connect(ED_USERNAME, &QLineEdit::textChanged, this, &TF_ADDUSER::refreshButtons);
    retranslateUi();
    // Runs after retranslateUi, so the first refreshButtons call sees the page index and sets the
    // texts.
    showPage(0);
    resize(460, 420);
}

int TF_ADDUSER::page() const
{
    return m_pages->currentIndex();
}

void TF_ADDUSER::showPage(int index)
{
    m_pages->setCurrentIndex(index);
    refreshButtons();
    if (index == 0)
        ED_USERNAME->setFocus();
    else if (index == 1)
        ED_PASSWORD->setFocus();
}

void TF_ADDUSER::refreshButtons()
{
    const int p = page();
    B_BACK->setEnabled(p > 0);
    // On the first page, Next stays disabled until the user name holds non-blank text. Every later
    // page allows Next.
    B_NEXT->setEnabled(p != 0 || !ED_USERNAME->text().trimmed().isEmpty());
    // Only the last page, index 3, reads 完成, which matches the default branch that calls finish.
    B_NEXT->setText(p == m_pages->count() - 1 ? tr("完成") : tr("下一步(&N) >"));
}

void TF_ADDUSER::B_BACKClick()
{
    if (page() > 0)
        showPage(page() - 1);
}

void TF_ADDUSER::B_NEXTClick()
{
    switch (page()) {
    case 0:
        if (ED_USERNAME->text().trimmed().isEmpty())
            return;
        break;
    case 1:
        // The checks run in a fixed order: mismatch, then blank-only, then too short. Any other
        // result lets the page pass.
        if (CheckPasswordPair(ED_PASSWORD->text(), ED_CONFIRM->text()) == PasswordPair::Mismatch) {
            MsgBox::error(tr("您键入的密码不匹配。请在两个文本框内键入该用户的密码。"), this);
            ED_PASSWORD->setFocus();
            return;
        }
        if (CheckPasswordPair(ED_PASSWORD->text(), ED_CONFIRM->text()) == PasswordPair::BlankOnly) {
            MsgBox::error(BlankPasswordText(), this);
            ED_PASSWORD->setFocus();
            return;
        }
        if (CheckPasswordPair(ED_PASSWORD->text(), ED_CONFIRM->text()) == PasswordPair::TooShort) {
            MsgBox::error(tr("密码长度不满足最小长度的需求。"), this);
            ED_PASSWORD->setFocus();
            return;
        }
        break;
    case 2: {
        // The rights page starts from the chosen role's defaults.
        QMap<int, int> marks;
        // Every type gets a value, so all rows become present. Going back to the role page and
        // forward again replaces any marks edited on the rights page.
        for (int type = FirstRightsCardType; type <= LastRightsCardType; ++type)
            marks.insert(type, DefaultCardRight(Roles->role(), type));
        Rights->setMarks(marks);
        break;
    }
    // Only the last page reaches this branch, and it never advances the page.
    default:
        finish();
        return;
    }
    showPage(page() + 1);
}

void TF_ADDUSER::finish()
{
    UserRecord u;
    u.userName = ED_USERNAME->text();
    u.fullName = ED_FULLNAME->text();
    u.description = ED_DESC->text();
    u.role = Roles->role();
    u.langId = CB_LANG->currentData().toInt();
    // Only the must-change bit can be set here. All other flag bits start at 0.
    u.flag = CB_MUSTCHANGE->isChecked() ? UserFlag::MustChangePassword : 0;
    switch (AddUser(u, ED_PASSWORD->text(), Rights->marks())) {
    case UserSave::Saved:
        // m_user holds the record after NormaliseUser, not the raw field text.
        NormaliseUser(&u);
        m_user = u;
        accept();
        return;
    case UserSave::EmptyName:
        MsgBox::info(tr("请输入用户名！"), this);
        // Name errors return to the first page. The other failures keep the wizard on the rights
        // page.
        showPage(0);
        return;
    case UserSave::TooLong:
        MsgBox::info(tr("用户名或其它文字太长！"), this);
        showPage(0);
        return;
    case UserSave::Exists:
        MsgBox::error(SystemErrorText(SystemError::UserExists), this);
        return;
    case UserSave::QueryFailed:
        MsgBox::error(QueryErrorText(), this);
        return;
    case UserSave::UpdateFailed:
        MsgBox::error(UpdateErrorText(), this);
        return;
    }
}

void TF_ADDUSER::retranslateUi()
{
    setWindowTitle(tr("添加用户"));
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(tr(kLabels[i]));
    // Refills the language names in the new language while keeping the selected code.
    FillLanguages(CB_LANG);
    CB_MUSTCHANGE->setText(tr("用户下次登录时必须更改密码"));
    LB_RIGHTS->setText(tr("想授予该用户何种级别的发卡权限？"));
    B_BACK->setText(tr("< 上一步(&B)"));
    B_CANCEL->setText(tr("取消"));
    // Updates the Next caption, which depends on the current page.
    refreshButtons();
}

void TF_ADDUSER::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void TF_ADDUSER::keyPressEvent(QKeyEvent* e)
{
    // Enter in a field moves on to the next control.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        qobject_cast<QLineEdit*>(focusWidget())) {
        // Enter in a line edit moves focus on instead of reaching the dialog's own key handling.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
