/*
 * Shows the properties of one operator on three tabs (general fields and flag checkboxes, role,
 * card rights), read with ReadUser and ReadUserCardRights and written with SaveUser. Any user edit
 * enables Apply, while m_loading keeps programmatic changes from load and retranslateUi from doing
 * so. Rights changes from the grid collect in m_pending by card type, go to SaveUser with Apply,
 * and are cleared afterwards; the record is then reloaded under its possibly new name. OK saves
 * only when Apply is enabled and closes only when that save worked.
 */
#include "users/TF_USERINFO.h"

#include "common/MsgBox.h"
#include "common/SystemErrorText.h"
#include "data/Database.h"
#include "users/Session.h"
#include "users/TCardRightsGrid.h"
#include "users/TF_ADDUSER.h"
#include "users/TRoleChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Pending rights changes: at most one per card type.
constexpr int kPendingBuffer = 256;
// The order matches m_labels; QT_TRANSLATE_NOOP only marks the texts, and tr() in retranslateUi
// translates them under the same TF_USERINFO context.
const char* const kLabels[] = {
    QT_TRANSLATE_NOOP("TF_USERINFO", "用户名(&U):"), QT_TRANSLATE_NOOP("TF_USERINFO", "全名(&F):"),
    QT_TRANSLATE_NOOP("TF_USERINFO", "描述(&D):"), QT_TRANSLATE_NOOP("TF_USERINFO", "语言(&L):")};
} // namespace

TF_USERINFO::TF_USERINFO(const QString& userName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_USERINFO"));
    setModal(true);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // One label per kLabels entry, since retranslateUi indexes kLabels by label position.
    for (int i = 0; i < 4; ++i)
        m_labels << new QLabel(this);

    auto* general = new QWidget(Pages);
    auto* f = new QFormLayout(general);
    auto edit = [general](const char* name, int max) {
        auto* e = new QLineEdit(general);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        return e;
    };
    ED_USERNAME = edit("ED_USERNAME", UserLimits::UserName);
    ED_FULLNAME = edit("ED_FULLNAME", UserLimits::FullName);
    ED_DESC = edit("ED_DESC", UserLimits::Description);
    CB_LANG = new QComboBox(general);
    CB_LANG->setObjectName(QStringLiteral("CB_LANG"));
    auto check = [general](const char* name) {
        auto* c = new QCheckBox(general);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    CB_MUSTCHANGE = check("CB_MUSTCHANGE");
    CB_CANNOTCHANGE = check("CB_CANNOTCHANGE");
    CB_DISABLED = check("CB_DISABLED");
    CB_LOCKED = check("CB_LOCKED");
    f->addRow(m_labels[0], ED_USERNAME);
    f->addRow(m_labels[1], ED_FULLNAME);
    f->addRow(m_labels[2], ED_DESC);
    f->addRow(m_labels[3], CB_LANG);
    for (QCheckBox* c : {CB_MUSTCHANGE, CB_CANNOTCHANGE, CB_DISABLED, CB_LOCKED})
        f->addRow(c);
    Pages->addTab(general, QString());
    Roles = new TRoleChooser(Pages);
    Pages->addTab(Roles, QString());
    Rights = new TCardRightsGrid(Pages);
    Pages->addTab(Rights, QString());

    B_OK = new QPushButton(this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    B_APPLY = new QPushButton(this);
    B_APPLY->setObjectName(QStringLiteral("B_APPLY"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    buttons->addWidget(B_APPLY);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Pages);
    l->addLayout(buttons);

    connect(B_OK, &QPushButton::clicked, this, &TF_USERINFO::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_APPLY, &QPushButton::clicked, this, &TF_USERINFO::B_APPLYClick);
    connect(Rights, &TCardRightsGrid::markChanged, this, &TF_USERINFO::markChanged);
    // Setting the combo and checkboxes in code also fires their signals, so the m_loading test
    // keeps load from enabling Apply.
    auto changed = [this] {
        if (!m_loading)
            B_APPLY->setEnabled(true);
    };
    for (QLineEdit* e : {ED_USERNAME, ED_FULLNAME, ED_DESC})
        connect(e, &QLineEdit::textEdited, this, changed);
    connect(CB_LANG, &QComboBox::currentIndexChanged, this, changed);
    connect(Roles, &TRoleChooser::roleChanged, this, changed);
    for (QCheckBox* c : {CB_MUSTCHANGE, CB_CANNOTCHANGE, CB_DISABLED, CB_LOCKED})
        connect(c, &QCheckBox::toggled, this, [this, changed] {
            checksChanged();
            changed();
        });
    // retranslateUi fills CB_LANG through FillLanguages, which must happen before load selects the
    // user's language in it.
    retranslateUi();
    load(userName);
    resize(460, 460);
}

void TF_USERINFO::load(const QString& userName)
{
    m_loading = true;
    Roles->load();
    QMap<int, int> marks;
    // On a read failure m_loaded keeps its earlier value, so B_APPLYClick stays inert when no user
    // was ever loaded.
    if (!ReadUser(userName, &m_user) || !ReadUserCardRights(m_user.userName, &marks)) {
        MsgBox::error(QueryErrorText(), this);
        m_loading = false;
        return;
    }
    m_loaded = true;
    const bool admin = IsAdminName(m_user.userName);
    // Admin and system accounts are built in: their name, role and rights cannot be changed here.
    const bool builtIn = admin || IsSystemName(m_user.userName);
    ED_USERNAME->setText(m_user.userName);
    ED_USERNAME->setReadOnly(builtIn);
    ED_FULLNAME->setText(m_user.fullName);
    ED_DESC->setText(m_user.description);
    // findData gives -1 when the stored LANGID is not offered, and qMax turns that into the first
    // entry.
    CB_LANG->setCurrentIndex(qMax(0, CB_LANG->findData(m_user.langId)));
    CB_MUSTCHANGE->setChecked(m_user.flag & UserFlag::MustChangePassword);
    CB_CANNOTCHANGE->setChecked(m_user.flag & UserFlag::CannotChangePassword);
    CB_DISABLED->setChecked(m_user.flag & UserFlag::Disabled);
    CB_LOCKED->setChecked(m_user.flag & UserFlag::LockedOut);
    // The disabled box is closed for the administrator and for the operator's own account.
    CB_DISABLED->setEnabled(!admin && !SameUserName(m_user.userName, CurrentUserName));
    Roles->setRole(m_user.role);
    Roles->setEnabled(!builtIn);
    Rights->setMarks(marks);
    Rights->setReadOnly(builtIn);
    Rights->setEnabled(!builtIn);
    // Applies the lock and cannot-change rules to the values just loaded.
    checksChanged();
    setWindowTitle(tr("%1 属性").arg(m_user.userName));
    B_APPLY->setEnabled(false);
    m_loading = false;
}

void TF_USERINFO::checksChanged()
{
    // A lock can only be lifted; "cannot change" rules out "must change".
    CB_LOCKED->setEnabled(CB_LOCKED->isChecked());
    // Ticking "cannot change" clears and greys out "must change"; unticking it enables the box
    // again without restoring the tick.
    if (CB_CANNOTCHANGE->isChecked())
        CB_MUSTCHANGE->setChecked(false);
    CB_MUSTCHANGE->setEnabled(!CB_CANNOTCHANGE->isChecked());
}

// Once 256 card types are pending, a change for a new type is refused and that cell of the grid is
// put back to its previous mark. Signals are blocked during the revert so setMarks does not call
// markChanged again. A type already pending can always be updated.
void TF_USERINFO::markChanged(int cardType, int mark, int previous)
{
    if (!m_pending.contains(cardType) && m_pending.size() >= kPendingBuffer) {
        MsgBox::info(tr("缓冲已满，请单击“应用”进行提交后再添加。"), this);
        QMap<int, int> marks = Rights->marks();
        marks[cardType] = previous;
        Rights->blockSignals(true);
        Rights->setMarks(marks);
        Rights->blockSignals(false);
        return;
    }
    // Only the latest mark per card type is kept.
    m_pending[cardType] = mark;
    if (!m_loading)
        B_APPLY->setEnabled(true);
}

bool TF_USERINFO::B_APPLYClick()
{
    if (!m_loaded)
        return false;
    // Starting from a copy of m_user carries over fields the form does not show; the four flag
    // bits are cleared and rebuilt from the checkboxes, and all other bits are kept.
    UserRecord u = m_user;
    u.userName = ED_USERNAME->text();
    u.fullName = ED_FULLNAME->text();
    u.description = ED_DESC->text();
    u.langId = CB_LANG->currentData().toInt();
    u.role = Roles->role();
    u.flag = m_user.flag & ~(UserFlag::MustChangePassword | UserFlag::CannotChangePassword |
                             UserFlag::Disabled | UserFlag::LockedOut);
    if (CB_MUSTCHANGE->isChecked())
        u.flag |= UserFlag::MustChangePassword;
    if (CB_CANNOTCHANGE->isChecked())
        u.flag |= UserFlag::CannotChangePassword;
    if (CB_DISABLED->isChecked())
        u.flag |= UserFlag::Disabled;
    if (CB_LOCKED->isChecked())
        u.flag |= UserFlag::LockedOut;
    // SaveUser finds the record by the name it was loaded under and does the checks for empty, too
    // long and duplicate names itself.
    switch (SaveUser(m_user.userName, u, m_pending)) {
    case UserSave::Saved:
        break;
    case UserSave::EmptyName:
        MsgBox::info(tr("请输入用户名！"), this);
        Pages->setCurrentIndex(0);
        ED_USERNAME->setFocus();
        return false;
    case UserSave::TooLong:
        MsgBox::info(tr("用户名或其它文字太长！"), this);
        Pages->setCurrentIndex(0);
        return false;
    case UserSave::Exists:
        MsgBox::error(SystemErrorText(SystemError::UserExists), this);
        Pages->setCurrentIndex(0);
        ED_USERNAME->setFocus();
        return false;
    case UserSave::QueryFailed:
        MsgBox::error(QueryErrorText(), this);
        return false;
    case UserSave::UpdateFailed:
        MsgBox::error(UpdateErrorText(), this);
        return false;
    }
    m_saved = true;
    // Pending rights are cleared only after a successful save, then the record is read back under
    // the trimmed new name.
    m_pending.clear();
    load(u.userName.trimmed());
    return true;
}

void TF_USERINFO::B_OKClick()
{
    // A disabled Apply means nothing has changed since the last load, so OK closes at once;
    // otherwise it closes only if the save succeeded.
    if (!B_APPLY->isEnabled() || B_APPLYClick())
        accept();
}

void TF_USERINFO::retranslateUi()
{
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(tr(kLabels[i]));
    // FillLanguages changes the combo's index, so m_loading is raised around it to keep Apply
    // unchanged, then restored to its outer value.
    const bool loading = m_loading;
    m_loading = true;
    FillLanguages(CB_LANG);
    m_loading = loading;
    CB_MUSTCHANGE->setText(tr("用户下次登录时必须更改密码"));
    CB_CANNOTCHANGE->setText(tr("用户不能更改密码"));
    CB_DISABLED->setText(tr("帐户已停用"));
    CB_LOCKED->setText(tr("帐户已锁定"));
    Pages->setTabText(0, tr("常规"));
    Pages->setTabText(1, tr("角色"));
    Pages->setTabText(2, tr("权限"));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
    B_APPLY->setText(tr("应用(&A)"));
    // The title needs a loaded user name, so it is left alone until a load has succeeded.
    if (m_loaded)
        setWindowTitle(tr("%1 属性").arg(m_user.userName));
}

void TF_USERINFO::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}
