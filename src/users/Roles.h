#pragma once
#include <QList>
#include <QSet>
#include <QString>

// Roles and their command rights (USERPRIV): role 2 the administrator, 1 the duty manager,
// 0 reception, 100 and above the hotel's own roles. PARAMETER holds "0"/"1" per command
// position (counted from 1); a shorter stored text reads "0" past its end.

constexpr int RightsLength = 255;
constexpr int RoomLockingPosition = 200; // "客房锁定"
constexpr int RolesPosition = 54;        // "角色管理"
constexpr int UsersPosition = 55;        // "用户管理"
constexpr int MaxCustomRoles = 8;
constexpr int MaxPendingRoleChanges = 64;
constexpr int FirstCustomRole = 100;

namespace RoleLimits {
constexpr int Name = 16;
constexpr int Description = 32;
} // namespace RoleLimits

// One command of the main window as the role window sees it.
struct RoleCommand
{
    int position = 0;
    QString caption;
    bool visible = true;
};

// The rights list: positions of visible commands in their order, each position once (under
// its first caption), then "客房锁定".
struct RightsItem
{
    int position = 0;
    QString caption;
    bool adminOnly = false; // "角色管理" and "用户管理"
};
QList<RightsItem> RightsItems(const QList<RoleCommand>& commands);

bool RightAt(const QString& parameter, int position);
// Rights a missing duty-manager (1) or reception (0) row starts with.
QString RoleWindowDefaults(int priv);
// Inserts the rows of roles 1 and 0 when missing. False when that failed.
bool EnsureRoleRows();
// The PARAMETER saved for a role: the stored text with the positions of the listed commands
// set from `checked`; positions whose commands are all hidden become "0"; other positions keep
// what was stored. Every role but the administrator gets "0" at 54 and 55.
QString BuildRoleParameter(const QString& stored, const QList<RoleCommand>& commands,
                           const QSet<int>& checked, int priv);

struct CustomRole
{
    int priv = 0; // below 0 while only pending
    QString name;
    QString description;
    QString parameter;
};
bool ReadRoleParameters(QString* duty, QString* reception);
bool ReadCustomRoles(QList<CustomRole>* roles);
// Users with this role; -1 when the count failed.
int RoleUserCount(int priv);

// A pending change of the role window.
struct RoleChange
{
    enum Kind
    {
        New,
        Changed,
        Deleted
    } kind = New;
    CustomRole role;
};

enum class RoleSave
{
    Saved,
    InUse,  // "此角色已经被使用，不能删除！" (a deleted role got a user meanwhile)
    Failed, // UpdateErrorText
};
// Writes roles 1 and 0 and the pending changes in one transaction. New roles take their
// number from the "GroupId" counter (the first is 101); `created` receives them in order.
RoleSave SaveRoles(const QString& duty, const QString& reception, const QList<RoleChange>& changes,
                   QList<int>* created = nullptr);

// Trims name and description; an empty description takes the name. False when the name is
// empty or a text is too long.
bool NormaliseRole(CustomRole* role);
