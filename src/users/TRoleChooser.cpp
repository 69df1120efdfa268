/*
 * A radio group chooses a role number: 1 for the duty manager, 0 for reception, 2 for the
 * administrator, and under "其他" the priv of the custom role current in LB_ROLES. The group ids are
 * these numbers, so role() reads the three fixed roles straight from checkedId. load must run
 * before "其他" can be chosen or setRole can find a custom role, because the radio and list stay
 * disabled until then. A change of the checked radio, or of the list row under "其他", emits
 * roleChanged.
 */
#include "users/TRoleChooser.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

TRoleChooser::TRoleChooser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TRoleChooser"));
    auto radio = [this](const char* name) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    RB_DUTY = radio("RB_DUTY");
    RB_RECEPTION = radio("RB_RECEPTION");
    RB_ADMIN = radio("RB_ADMIN");
    RB_OTHER = radio("RB_OTHER");
    m_group = new QButtonGroup(this);
    m_group->addButton(RB_DUTY, 1);
    m_group->addButton(RB_RECEPTION, 0);
    m_group->addButton(RB_ADMIN, 2);
    m_group->addButton(RB_OTHER, 3);
    LB_ROLES = new QListWidget(this);
    LB_ROLES->setObjectName(QStringLiteral("LB_ROLES"));
    LB_DESC = new QLabel(this);
    LB_DESC->setObjectName(QStringLiteral("LB_DESC"));
    LB_DESC->setWordWrap(true);
    auto* l = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(RB_DUTY), static_cast<QWidget*>(RB_RECEPTION),
                       static_cast<QWidget*>(RB_ADMIN), static_cast<QWidget*>(RB_OTHER),
                       static_cast<QWidget*>(LB_ROLES), static_cast<QWidget*>(LB_DESC)})
        l->addWidget(w);
    // Checked before the connections exist, so the starting choice emits nothing.
    RB_DUTY->setChecked(true);
    // Only the toggle that turns a button on acts, so each switch is handled once. If choosing
    // "其他" finds no current row, row 0 is selected; that emits roleChanged through
    // currentRowChanged before this handler emits it again.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (!on)
            return;
        LB_ROLES->setEnabled(RB_OTHER->isChecked());
        if (RB_OTHER->isChecked() && !LB_ROLES->currentItem() && LB_ROLES->count() > 0)
            LB_ROLES->setCurrentRow(0);
        showDescription();
        emit roleChanged(role());
    });
    connect(LB_ROLES, &QListWidget::currentRowChanged, this, [this] {
        showDescription();
        if (RB_OTHER->isChecked())
            emit roleChanged(role());
    });
    LB_ROLES->setEnabled(false);
    RB_OTHER->setEnabled(false);
    retranslateUi();
}

// The rows follow the order of m_roles, which showDescription relies on when it reads a
// description by row. RB_OTHER is enabled only when there is at least one custom role.
bool TRoleChooser::load()
{
    const bool ok = ReadCustomRoles(&m_roles);
    LB_ROLES->clear();
    for (const CustomRole& r : m_roles) {
        auto* it = new QListWidgetItem(r.name, LB_ROLES);
        it->setData(Qt::UserRole, r.priv);
    }
    RB_OTHER->setEnabled(!m_roles.isEmpty());
    return ok;
}

// Under "其他" with no current row, the result is 0.
int TRoleChooser::role() const
{
    if (!RB_OTHER->isChecked())
        return m_group->checkedId();
    const QListWidgetItem* it = LB_ROLES->currentItem();
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

// 0 to 2 check a fixed radio. Any other number selects the matching custom row before checking
// "其他", so the toggle handler already finds a current row. An unknown number changes nothing.
void TRoleChooser::setRole(int role)
{
    if (role >= 0 && role <= 2) {
        button(role)->setChecked(true);
        return;
    }
    for (int i = 0; i < LB_ROLES->count(); ++i)
        if (LB_ROLES->item(i)->data(Qt::UserRole).toInt() == role) {
            LB_ROLES->setCurrentRow(i);
            RB_OTHER->setChecked(true);
            return;
        }
}

QRadioButton* TRoleChooser::button(int role) const
{
    switch (role) {
    case 0:
        return RB_RECEPTION;
    case 1:
        return RB_DUTY;
    case 2:
        return RB_ADMIN;
    default:
        return RB_OTHER;
    }
}

// The fixed roles show an empty description.
void TRoleChooser::showDescription()
{
    QString text;
    if (RB_OTHER->isChecked()) {
        const int row = LB_ROLES->currentRow();
        if (row >= 0 && row < m_roles.size())
            text = m_roles[row].description;
    }
    LB_DESC->setText(text);
}

void TRoleChooser::retranslateUi()
{
    RB_DUTY->setText(tr("值班经理"));
    RB_RECEPTION->setText(tr("前台接待"));
    RB_ADMIN->setText(tr("管理员"));
    RB_OTHER->setText(tr("其他"));
}

void TRoleChooser::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}
