/*
 * Edits the command rights of four roles on four pages. The administrator list always shows every
 * command ticked. The duty manager and reception lists come from two stored parameters, and the
 * custom page shows the role selected in LV_ROLES. Ticks on the custom page, and adds, edits and
 * deletes of custom roles, pass through record into m_changes, one entry per role; ticks on the
 * duty and reception pages live only in their lists until apply. B_APPLYClick rebuilds the two
 * parameters from the ticked positions, hands them with m_changes to SaveRoles, and reloads on
 * success. New roles carry negative temporary priv numbers from m_nextTemp until saved.
 */
#include "users/TF_UserPriv.h"

#include "common/Dialogs.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "users/TF_Priv.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data slot holding the RightsItem position, so setRight and checkedPositions find an item by
// its position rather than by its row.
constexpr int kPositionRole = Qt::UserRole;
QString bufferFullText()
{
    // Shown by record when m_changes already holds MaxPendingRoleChanges entries and the role has
    // no entry yet.
    return TF_UserPriv::tr("缓冲已满，请单击“应用”进行提交后再添加。");
}
} // namespace

// Builds the four lists, wires every signal, then loads; a failed load is only reported, and the
// lists are still filled from whatever the reads left in the members.
TF_UserPriv::TF_UserPriv(const QList<RoleCommand>& commands, QWidget* parent)
    : QDialog(parent), m_commands(commands), m_items(RightsItems(commands))
{
    setObjectName(QStringLiteral("TF_UserPriv"));
    setModal(true);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // The order of these names fixes the page indexes used by every method: 0 administrator, 1
    // duty manager, 2 reception, 3 custom.
    const char* names[] = {"LB_ADMIN", "LB_DUTY", "LB_RECEPTION", "LB_CUSTOM"};
    for (const char* n : names) {
        auto* l = new QListWidget(this);
        l->setObjectName(QLatin1String(n));
        m_lists << l;
    }
    // Only the first three lists get tabs of their own; the fourth sits below LV_ROLES in the
    // splitter on the custom tab.
    for (int i = 0; i < 3; ++i)
        Pages->addTab(m_lists[i], QString());

    auto* custom = new QSplitter(Qt::Vertical, Pages);
    LV_ROLES = new QTreeWidget(custom);
    LV_ROLES->setObjectName(QStringLiteral("LV_ROLES"));
    LV_ROLES->setColumnCount(2);
    LV_ROLES->setRootIsDecorated(false);
    // ActionsContextMenu turns the three actions added below into the right-click menu of
    // LV_ROLES.
    LV_ROLES->setContextMenuPolicy(Qt::ActionsContextMenu);
    LV_ROLES->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    custom->addWidget(LV_ROLES);
    custom->addWidget(m_lists[3]);
    Pages->addTab(custom, QString());
    auto action = [this](const char* name) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        LV_ROLES->addAction(a);
        return a;
    };
    N_ADD = action("N_ADD");
    N_EDIT = action("N_EDIT");
    N_DELETE = action("N_DELETE");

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

    // The page is captured by value so itemChanged knows which list fired.
    for (int page = 0; page < 4; ++page)
        connect(m_lists[page], &QListWidget::itemChanged, this, [this, page] { itemChanged(page); });
    connect(LV_ROLES, &QTreeWidget::currentItemChanged, this, &TF_UserPriv::showCustom);
    connect(LV_ROLES, &QTreeWidget::itemDoubleClicked, this, &TF_UserPriv::N_EDITClick);
    connect(N_ADD, &QAction::triggered, this, &TF_UserPriv::N_ADDClick);
    connect(N_EDIT, &QAction::triggered, this, &TF_UserPriv::N_EDITClick);
    connect(N_DELETE, &QAction::triggered, this, &TF_UserPriv::N_DELETEClick);
    connect(B_OK, &QPushButton::clicked, this, &TF_UserPriv::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_APPLY, &QPushButton::clicked, this, &TF_UserPriv::B_APPLYClick);
    retranslateUi();
    if (!load())
        MsgBox::error(QueryErrorText(), this);
    resize(520, 560);
}

// Clears the pending changes and restarts temporary numbering at -1 before reading, so a reload
// after a save starts from the stored state. The reads short-circuit: if EnsureRoleRows fails, the
// others are not tried, and the lists are filled from the members as they stand. B_APPLY is
// disabled because the lists now match the store.
bool TF_UserPriv::load()
{
    m_changes.clear();
    m_nextTemp = -1;
    const bool ok =
        EnsureRoleRows() && ReadRoleParameters(&m_duty, &m_reception) && ReadCustomRoles(&m_roles);
    // admin=true ticks and enables every item, so no parameter is needed for this page.
    fillList(m_lists[0], QString(), true);
    fillList(m_lists[1], m_duty, false);
    fillList(m_lists[2], m_reception, false);
    fillRoles();
    B_APPLY->setEnabled(false);
    return ok;
}

// m_filling stops itemChanged from treating the refill as clicks, since every setCheckState emits
// itemChanged. On every page but the administrator one, adminOnly items are greyed and unticked
// whatever the parameter holds; the other items are ticked when RightAt reports their position on.
void TF_UserPriv::fillList(QListWidget* list, const QString& parameter, bool admin)
{
    m_filling = true;
    list->clear();
    for (const RightsItem& r : m_items) {
        auto* it = new QListWidgetItem(r.caption, list);
        it->setData(kPositionRole, r.position);
        Qt::ItemFlags f = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        if (admin || !r.adminOnly)
            f |= Qt::ItemIsEnabled;
        it->setFlags(f);
        it->setCheckState((admin || (!r.adminOnly && RightAt(parameter, r.position))) ? Qt::Checked
                                                                                      : Qt::Unchecked);
    }
    m_filling = false;
}

// Remembers the current row, rebuilds the tree from m_roles with each role's priv stored on column
// 0, then restores that row clamped to the new count. Example: five roles with row 4 current;
// after a delete leaves four, row 3 becomes current. With no current item the row is 0, so the
// first role is selected. N_ADD is disabled once MaxCustomRoles roles are listed.
void TF_UserPriv::fillRoles()
{
    const int row = LV_ROLES->currentItem() ? LV_ROLES->indexOfTopLevelItem(LV_ROLES->currentItem()) : 0;
    LV_ROLES->clear();
    for (const CustomRole& r : m_roles) {
        auto* it = new QTreeWidgetItem(LV_ROLES, {r.name, r.description});
        it->setData(0, Qt::UserRole, r.priv);
    }
    const int n = LV_ROLES->topLevelItemCount();
    if (n > 0)
        LV_ROLES->setCurrentItem(LV_ROLES->topLevelItem(qBound(0, row, n - 1)));
    N_ADD->setEnabled(m_roles.size() < MaxCustomRoles);
    showCustom();
}

// Finds the role by the priv stored on the current item, not by its row; null when nothing is
// current or no role carries that priv.
CustomRole* TF_UserPriv::selected()
{
    const QTreeWidgetItem* it = LV_ROLES->currentItem();
    if (!it)
        return nullptr;
    const int priv = it->data(0, Qt::UserRole).toInt();
    for (CustomRole& r : m_roles)
        if (r.priv == priv)
            return &r;
    return nullptr;
}

// Also the slot for LV_ROLES current-item changes, so switching roles redraws the ticks; with no
// role selected, the list is emptied of ticks and disabled together with edit and delete.
void TF_UserPriv::showCustom()
{
    const CustomRole* r = selected();
    fillList(m_lists[3], r ? r->parameter : QString(), false);
    m_lists[3]->setEnabled(r != nullptr);
    N_EDIT->setEnabled(r != nullptr);
    N_DELETE->setEnabled(r != nullptr);
}

// Matches the name column exactly, and the first match wins.
bool TF_UserPriv::selectRole(const QString& name)
{
    for (int i = 0; i < LV_ROLES->topLevelItemCount(); ++i)
        if (LV_ROLES->topLevelItem(i)->text(0) == name) {
            LV_ROLES->setCurrentItem(LV_ROLES->topLevelItem(i));
            return true;
        }
    return false;
}

// Disabled items are skipped, because a click could not reach them either; an out-of-range page
// gives a null list from value, and nothing happens. The check change emits itemChanged, so it is
// recorded as a click would be.
void TF_UserPriv::setRight(int page, int position, bool on)
{
    QListWidget* l = m_lists.value(page);
    for (int i = 0; l && i < l->count(); ++i)
        if (l->item(i)->data(kPositionRole).toInt() == position && (l->item(i)->flags() & Qt::ItemIsEnabled))
            l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

namespace {
QSet<int> checkedPositions(const QListWidget* l)
{
    QSet<int> out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            out.insert(l->item(i)->data(kPositionRole).toInt());
    return out;
}
} // namespace

// Page 0 cannot change: any untick is undone by refilling the list all ticked. Page 3 turns the
// ticks into a new parameter for the selected role and records it; if the buffer is full, the list
// is redrawn from the role's unchanged parameter, which undoes the click. Pages 1 and 2 only
// enable B_APPLY, because their parameters are built at apply time.
void TF_UserPriv::itemChanged(int page)
{
    if (m_filling)
        return;
    if (page == 0) {
        // The administrator has every command.
        fillList(m_lists[0], QString(), true);
        return;
    }
    if (page == 3) {
        CustomRole* r = selected();
        if (!r)
            return;
        // The copy reaches m_roles only after record has accepted it.
        CustomRole changed = *r;
        changed.parameter =
            BuildRoleParameter(r->parameter, m_commands, checkedPositions(m_lists[3]), r->priv);
        if (!record(RoleChange::Changed, changed)) {
            showCustom();
            return;
        }
        *r = changed;
    }
    B_APPLY->setEnabled(true);
}

// Example: New for priv -2 followed by Changed for -2 leaves one New entry with the new data, and
// a later Deleted for -2 drops the entry, so that role never reaches SaveRoles. For a stored role,
// Changed then Deleted leaves one Deleted entry. Updating an existing entry never hits the limit;
// only a role without an entry can be refused.
bool TF_UserPriv::record(RoleChange::Kind kind, const CustomRole& role)
{
    // One pending entry per role: a change to a pending new role stays "new"; deleting
    // a pending new role forgets it.
    for (int i = 0; i < m_changes.size(); ++i) {
        RoleChange& c = m_changes[i];
        if (c.role.priv != role.priv)
            continue;
        if (kind == RoleChange::Deleted && c.kind == RoleChange::New) {
            m_changes.removeAt(i);
            return true;
        }
        if (kind == RoleChange::Deleted)
            c.kind = RoleChange::Deleted;
        c.role = role;
        return true;
    }
    if (m_changes.size() >= MaxPendingRoleChanges) {
        MsgBox::info(bufferFullText(), this);
        return false;
    }
    m_changes.append({kind, role});
    return true;
}

// The new role gets the next negative priv (-1, then -2, and so on), so it cannot clash with
// stored roles or other pending ones. It starts with RightsLength zeros, and nothing is added when
// NormaliseRole or record refuses it. Appended last, it is selected as the last row.
void TF_UserPriv::N_ADDClick()
{
    if (m_roles.size() >= MaxCustomRoles)
        return;
    TF_Priv dialog(this);
    if (Dialogs::run(&dialog) != QDialog::Accepted)
        return;
    CustomRole r;
    r.priv = m_nextTemp--;
    r.name = dialog.roleName();
    r.description = dialog.description();
    r.parameter = QString(RightsLength, QLatin1Char('0'));
    if (!NormaliseRole(&r) || !record(RoleChange::New, r))
        return;
    m_roles.append(r);
    fillRoles();
    LV_ROLES->setCurrentItem(LV_ROLES->topLevelItem(LV_ROLES->topLevelItemCount() - 1));
    B_APPLY->setEnabled(true);
}

// Only the name and description change; the parameter is kept, and m_roles is updated only after
// normalising and recording succeed.
void TF_UserPriv::N_EDITClick()
{
    CustomRole* r = selected();
    if (!r)
        return;
    TF_Priv dialog(this);
    dialog.setRole(r->name, r->description);
    if (Dialogs::run(&dialog) != QDialog::Accepted)
        return;
    CustomRole changed = *r;
    changed.name = dialog.roleName();
    changed.description = dialog.description();
    if (!NormaliseRole(&changed) || !record(RoleChange::Changed, changed))
        return;
    *r = changed;
    fillRoles();
    B_APPLY->setEnabled(true);
}

// Only stored roles (positive priv) are checked for users; a pending new role is dropped through
// record. A negative count from RoleUserCount means the query failed.
void TF_UserPriv::N_DELETEClick()
{
    CustomRole* r = selected();
    if (!r)
        return;
    if (r->priv > 0) {
        const int users = RoleUserCount(r->priv);
        if (users < 0) {
            MsgBox::error(QueryErrorText(), this);
            return;
        }
        if (users > 0) {
            MsgBox::info(tr("此角色已经被使用，不能删除！"), this);
            return;
        }
    }
    // A copy is kept because r points into m_roles, which removeIf changes.
    const CustomRole gone = *r;
    if (!record(RoleChange::Deleted, gone))
        return;
    m_roles.removeIf([&gone](const CustomRole& x) { return x.priv == gone.priv; });
    fillRoles();
    B_APPLY->setEnabled(true);
}

// The last BuildRoleParameter argument is the priv of the page's role: 1 for the duty manager and
// 0 for reception, the same numbers TRoleChooser uses. On InUse or Failed nothing is reloaded, so
// m_changes and the ticks stay as the operator left them.
bool TF_UserPriv::B_APPLYClick()
{
    const QString duty = BuildRoleParameter(m_duty, m_commands, checkedPositions(m_lists[1]), 1);
    const QString reception = BuildRoleParameter(m_reception, m_commands, checkedPositions(m_lists[2]), 0);
    switch (SaveRoles(duty, reception, m_changes)) {
    case RoleSave::Saved:
        break;
    case RoleSave::InUse:
        MsgBox::info(tr("此角色已经被使用，不能删除！"), this);
        return false;
    case RoleSave::Failed:
        MsgBox::error(UpdateErrorText(), this);
        return false;
    }
    // Reloading replaces temporary negative privs with the stored ones and empties m_changes.
    load();
    // The operator's own role may have changed: the main window applies it at once.
    PostDataChanged(Msg::RightsSaved);
    return true;
}

// With B_APPLY disabled nothing is pending, so the dialog closes without saving; otherwise it
// closes only after a successful save.
void TF_UserPriv::B_OKClick()
{
    if (!B_APPLY->isEnabled() || B_APPLYClick())
        accept();
}

void TF_UserPriv::retranslateUi()
{
    setWindowTitle(tr("角色管理"));
    Pages->setTabText(0, tr("管理员"));
    Pages->setTabText(1, tr("值班经理"));
    Pages->setTabText(2, tr("前台接待"));
    Pages->setTabText(3, tr("自定义"));
    LV_ROLES->setHeaderLabels({tr("角色名称"), tr("说明")});
    N_ADD->setText(tr("添加"));
    N_EDIT->setText(tr("编辑"));
    N_DELETE->setText(tr("删除"));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
    B_APPLY->setText(tr("应用(&A)"));
}

// A language change relabels the tabs, columns, actions and buttons.
void TF_UserPriv::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}
