/*
 * Reads and writes USERPRIV role rows and builds their PARAMETER rights texts. RightsItems turns
 * the window's commands into the check list, and RightAt reads a position. BuildRoleParameter
 * merges the checked positions into a stored text, and padded normalises every text that is
 * written to exactly RightsLength characters of '0'/'1'. SaveRoles writes roles 1 and 0 and all
 * pending custom-role changes inside one Transaction.
 */
#include "users/Roles.h"

#include "data/Counters.h"
#include "data/Database.h"

#include <QCoreApplication>

QList<RightsItem> RightsItems(const QList<RoleCommand>& commands)
{
    QList<RightsItem> out;
    QSet<int> seen;
    for (const RoleCommand& c : commands) {
        // Hidden commands, positions of 0 or less, and repeated positions are skipped, so a shared
        // position is listed under the caption of its first visible command.
        if (!c.visible || c.position <= 0 || seen.contains(c.position))
            continue;
        seen.insert(c.position);
        out.append({c.position, c.caption, c.position == RolesPosition || c.position == UsersPosition});
    }
    // Room locking is always appended last, whether or not any command uses it.
    out.append({RoomLockingPosition, QCoreApplication::translate("TF_UserPriv", "客房锁定"), false});
    return out;
}

bool RightAt(const QString& parameter, int position)
{
    // Positions outside 1..size read as no right, so a short stored text behaves as if padded with
    // '0'.
    return position >= 1 && position <= parameter.size() && parameter.at(position - 1) == QLatin1Char('1');
}

namespace {
QString padded(const QString& stored)
{
    // The text is cut to RightsLength, any character other than '1' becomes '0', and the result is
    // padded with '0'. For example, " 1x1 " becomes "101" followed by 252 zeros.
    QString s = stored.trimmed().left(RightsLength);
    for (QChar& c : s)
        if (c != QLatin1Char('1'))
            c = QLatin1Char('0');
    return s.leftJustified(RightsLength, QLatin1Char('0'));
}
// Positions are 1-based and inclusive. The caller must keep from >= 1 and to <= s->size().
void setRange(QString* s, int from, int to)
{
    for (int i = from; i <= to; ++i)
        (*s)[i - 1] = QLatin1Char('1');
}
} // namespace

QString RoleWindowDefaults(int priv)
{
    QString s(RightsLength, QLatin1Char('0'));
    // The duty manager gets positions 20..49 (30 rights). Reception gets 33..35 and 41..49. Any
    // other priv gets all zeros.
    if (priv == 1) {
        setRange(&s, 20, 49);
    } else if (priv == 0) {
        setRange(&s, 33, 35);
        setRange(&s, 41, 49);
    }
    return s;
}

bool EnsureRoleRows()
{
    if (!MYDATA)
        return false;
    // The duty manager is handled before reception, and the loop stops at the first failure. An
    // existing row is never changed.
    for (int priv : {1, 0}) {
        bool ok = false;
        const int n =
            MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM USERPRIV WHERE PRIV=?"), {priv}, &ok).toInt();
        if (!ok)
            return false;
        if (n == 0 && !MYDATA->ExecSql(QStringLiteral("INSERT INTO USERPRIV (PRIV,PARAMETER) VALUES (?,?)"),
                                       {priv, RoleWindowDefaults(priv)}))
            return false;
    }
    return true;
}

QString BuildRoleParameter(const QString& stored, const QList<RoleCommand>& commands,
                           const QSet<int>& checked, int priv)
{
    QString s = padded(stored);
    QSet<int> visible, hidden;
    // Positions outside 1..RightsLength are ignored, which keeps the s[p - 1] writes below in
    // range.
    for (const RoleCommand& c : commands)
        if (c.position > 0 && c.position <= RightsLength)
            (c.visible ? visible : hidden).insert(c.position);
    // Room locking counts as visible, so it is always taken from checked.
    visible.insert(RoomLockingPosition);
    // A position that has both a hidden and a visible command follows the visible one. Only
    // positions whose commands are all hidden are forced to '0'.
    for (int p : hidden)
        if (!visible.contains(p))
            s[p - 1] = QLatin1Char('0');
    for (int p : visible)
        s[p - 1] = checked.contains(p) ? QLatin1Char('1') : QLatin1Char('0');
    // For example, priv 1 with 54 in checked still saves '0' at 54 and 55.
    if (priv != 2) {
        s[RolesPosition - 1] = QLatin1Char('0');
        s[UsersPosition - 1] = QLatin1Char('0');
    }
    return s;
}

bool ReadRoleParameters(QString* duty, QString* reception)
{
    if (!MYDATA ||
        MYDATA->OpenTmp(QStringLiteral("SELECT PRIV,PARAMETER FROM USERPRIV WHERE PRIV IN (0,1)")) < 0)
        return false;
    duty->clear();
    reception->clear();
    // A role with no row keeps an empty text. Every row whose PRIV is not 1 can only be PRIV 0
    // because of the WHERE clause.
    if (MYDATA->QTMP.recordCount() > 0) {
        do {
            const QString p = MYDATA->QTMP.str(QStringLiteral("PARAMETER")).trimmed();
            (MYDATA->QTMP.toInt(QStringLiteral("PRIV")) == 1 ? *duty : *reception) = p;
        } while (MYDATA->QTMP.next());
    }
    return true;
}

bool ReadCustomRoles(QList<CustomRole>* roles)
{
    roles->clear();
    if (!MYDATA)
        return false;
    const int n = MYDATA->OpenTmp(
        QStringLiteral("SELECT PRIV,GROUPNAME,GROUPDESC,PARAMETER FROM USERPRIV WHERE PRIV>2 ORDER BY PRIV"));
    // Zero rows is a success that leaves roles empty.
    if (n < 0)
        return false;
    if (n > 0) {
        do {
            const Dataset& q = MYDATA->QTMP;
            roles->append({q.toInt(QStringLiteral("PRIV")), q.str(QStringLiteral("GROUPNAME")).trimmed(),
                           q.str(QStringLiteral("GROUPDESC")).trimmed(),
                           q.str(QStringLiteral("PARAMETER")).trimmed()});
        } while (MYDATA->QTMP.next());
    }
    return true;
}

int RoleUserCount(int priv)
{
    bool ok = false;
    const int n =
        MYDATA ? MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE USERPRIV=?"), {priv}, &ok)
                     .toInt()
               : 0;
    // With no database, ok stays false, so the result is -1 just as for a failed query.
    return ok ? n : -1;
}

RoleSave SaveRoles(const QString& duty, const QString& reception, const QList<RoleChange>& changes,
                   QList<int>* created)
{
    if (created)
        created->clear();
    if (!MYDATA)
        return RoleSave::Failed;
    // Every return before t.commit() leaves the transaction uncommitted, and created stays
    // cleared.
    Transaction t;
    if (!t.ok())
        return RoleSave::Failed;
    const QString update = QStringLiteral("UPDATE USERPRIV SET PARAMETER=? WHERE PRIV=?");
    if (!MYDATA->ExecSql(update, {duty, 1}) || !MYDATA->ExecSql(update, {reception, 0}))
        return RoleSave::Failed;
    QList<int> made;
    for (const RoleChange& c : changes) {
        const CustomRole& r = c.role;
        bool ok = false;
        switch (c.kind) {
        case RoleChange::New: {
            // A number of 2 or less from the counter fails the save instead of overwriting a
            // built-in role.
            const int priv = NamedCounter(QStringLiteral("GroupId"), FirstCustomRole);
            ok = priv > 2 && MYDATA->ExecSql(QStringLiteral("INSERT INTO USERPRIV (PRIV,GROUPNAME,GROUPDESC,"
                                                            "PARAMETER) VALUES (?,?,?,?)"),
                                             {priv, r.name, r.description, padded(r.parameter)});
            made << priv;
            break;
        }
        case RoleChange::Changed:
            ok = MYDATA->ExecSql(
                     QStringLiteral("UPDATE USERPRIV SET GROUPNAME=?,GROUPDESC=?,PARAMETER=? WHERE PRIV=?"),
                     {r.name, r.description, padded(r.parameter), r.priv}) &&
                 MYDATA->RowsAffected() == 1;
            break;
        case RoleChange::Deleted: {
            // Another station may have given the role to a user since the window opened.
            const int users = RoleUserCount(r.priv);
            // A count of -1 falls through with ok false and gives Failed. Only a positive count
            // gives InUse.
            if (users > 0)
                return RoleSave::InUse;
            ok = users == 0 &&
                 MYDATA->ExecSql(QStringLiteral("DELETE FROM USERPRIV WHERE PRIV=? AND PRIV>2"), {r.priv});
            break;
        }
        }
        if (!ok)
            return RoleSave::Failed;
    }
    if (!t.commit())
        return RoleSave::Failed;
    if (created)
        *created = made;
    return RoleSave::Saved;
}

bool NormaliseRole(CustomRole* role)
{
    role->name = role->name.trimmed();
    role->description = role->description.trimmed();
    if (role->description.isEmpty())
        role->description = role->name;
    // For example, name "  Night " with an empty description becomes "Night"/"Night". The name
    // then passes when it has 1 to 16 characters and the description 32 or fewer.
    return !role->name.isEmpty() && role->name.size() <= RoleLimits::Name &&
           role->description.size() <= RoleLimits::Description;
}
