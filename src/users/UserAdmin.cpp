/*
 * Holds the rules and database work behind user management. Plain helpers decide card-mark
 * toggles, menu and button states, name comparison and field limits. The rest read and write the
 * USERS, UserAccessCard and UserProFile tables through MYDATA, comparing names with UPPER on both
 * sides to match SameUserName's case-insensitive rule. Writes that touch several tables run inside
 * one Transaction and return before commit at the first failure. SaveUser also updates the session
 * values when the edited user is the one logged in.
 */
#include "users/UserAdmin.h"

#include "data/Database.h"
#include "data/Password.h"
#include "users/Login.h"
#include "users/Rights.h"
#include "users/Session.h"

// Clearing a bit removes only that bit. Setting Modify or Erase also sets Read, while clearing
// Read leaves Modify and Erase as they are.
int ToggleCardMark(int mark, int bit)
{
    if (mark & bit)
        return mark & ~bit;
    mark |= bit;
    if (bit == CardRight::Modify || bit == CardRight::Erase)
        mark |= CardRight::Read;
    return mark;
}

// grant and revoke follow the row's mark only when row is in range; otherwise they keep the
// MarkMenu defaults. Example: marks {15, 0} set both grantAll and revokeAll, while {15, 15} sets
// only revokeAll.
MarkMenu MarkMenuState(const QList<int>& marks, int row)
{
    MarkMenu m;
    if (row >= 0 && row < marks.size()) {
        m.grant = marks[row] != 15;
        m.revoke = marks[row] != 0;
    }
    for (int v : marks) {
        m.grantAll = m.grantAll || v != 15;
        m.revokeAll = m.revokeAll || v != 0;
    }
    return m;
}

// Both names are trimmed, so " admin " equals "Admin".
bool SameUserName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
bool IsAdminName(const QString& name)
{
    return SameUserName(name, QStringLiteral("Admin"));
}
bool IsSystemName(const QString& name)
{
    return SameUserName(name, QStringLiteral("system"));
}

// Admin and system rows, and the operator's own row, get neither delete nor password. Properties
// open for every row but Admin's, which only Admin may open. Example: operator "clerk" on the
// Admin row gets no button, and Admin on its own row gets properties only.
UserButtons UserButtonState(const QString& rowName, const QString& currentUser, bool rowSelected)
{
    UserButtons b;
    if (!rowSelected)
        return b;
    const bool builtIn = IsAdminName(rowName) || IsSystemName(rowName);
    const bool self = SameUserName(rowName, currentUser);
    b.setPassword = !self && !builtIn;
    b.remove = !self && !builtIn;
    b.properties = IsAdminName(currentUser) || !IsAdminName(rowName);
    return b;
}

// Trims the record in place even when it then fails. An empty name is reported before any length
// check.
UserSave NormaliseUser(UserRecord* u)
{
    u->userName = u->userName.trimmed();
    u->fullName = u->fullName.trimmed();
    u->description = u->description.trimmed();
    if (u->userName.isEmpty())
        return UserSave::EmptyName;
    if (u->userName.size() > UserLimits::UserName || u->fullName.size() > UserLimits::FullName ||
        u->description.size() > UserLimits::Description)
        return UserSave::TooLong;
    return UserSave::Saved;
}

namespace {
const QString kUserColumns = QStringLiteral("USERNAME,FULLNAME,USERDESC,USERPRIV,LANGID,USERFLAG");
const QString kByName = QStringLiteral("UPPER(USERNAME)=UPPER(?)");

UserRecord recordOf(const Dataset& q)
{
    UserRecord u;
    u.userName = q.str(QStringLiteral("USERNAME")).trimmed();
    u.fullName = q.str(QStringLiteral("FULLNAME")).trimmed();
    u.description = q.str(QStringLiteral("USERDESC")).trimmed();
    u.role = q.toInt(QStringLiteral("USERPRIV"));
    u.langId = q.toInt(QStringLiteral("LANGID"));
    u.flag = q.toInt(QStringLiteral("USERFLAG"));
    return u;
}

bool exec(const QString& sql, const SqlArgs& args)
{
    return MYDATA->ExecSql(sql, args);
}

// Card rights of one user: update the row of the type, or add it when there is none.
bool writeMark(const QString& name, int type, int mark)
{
    if (!exec(QStringLiteral("UPDATE UserAccessCard SET ACCESSMARK=? WHERE ") + kByName +
                  QStringLiteral(" AND CARDTYPE=?"),
              {mark, name, type}))
        return false;
    // A zero count from the UPDATE means the user had no row for this card type, so one is
    // inserted.
    if (MYDATA->RowsAffected() > 0)
        return true;
    return exec(QStringLiteral("INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES (?,?,?)"),
                {name, type, mark});
}
} // namespace

// A negative count means the query failed. When rows came back, QTMP already stands on the first
// one, hence do/while. Rows whose trimmed name is empty are skipped.
bool ListUsers(QList<UserRecord>* users)
{
    users->clear();
    if (!MYDATA)
        return false;
    const int n = MYDATA->OpenTmp(QStringLiteral("SELECT ") + kUserColumns +
                                  QStringLiteral(" FROM USERS WHERE USERNAME IS NOT NULL ORDER BY USERNAME"));
    if (n < 0)
        return false;
    if (n > 0) {
        do {
            const UserRecord u = recordOf(MYDATA->QTMP);
            if (!u.userName.isEmpty())
                users->append(u);
        } while (MYDATA->QTMP.next());
    }
    return true;
}

// No matching row and a failed query both give false and leave *user unchanged.
bool ReadUser(const QString& name, UserRecord* user)
{
    if (!MYDATA || MYDATA->OpenTmp(QStringLiteral("SELECT ") + kUserColumns +
                                       QStringLiteral(" FROM USERS WHERE ") + kByName,
                                   {name.trimmed()}) <= 0)
        return false;
    *user = recordOf(MYDATA->QTMP);
    return true;
}

// If two rows carry the same CARDTYPE, the one read last wins, because insert replaces.
bool ReadUserCardRights(const QString& name, QMap<int, int>* marks)
{
    marks->clear();
    if (!MYDATA)
        return false;
    const int n = MYDATA->OpenTmp(
        QStringLiteral("SELECT CARDTYPE,ACCESSMARK FROM UserAccessCard WHERE ") + kByName, {name.trimmed()});
    if (n < 0)
        return false;
    if (n > 0) {
        do {
            marks->insert(MYDATA->QTMP.toInt(QStringLiteral("CARDTYPE")),
                          MYDATA->QTMP.toInt(QStringLiteral("ACCESSMARK")));
        } while (MYDATA->QTMP.next());
    }
    return true;
}

// Returns 1 when the name is taken, 0 when free and -1 on a failed query. except lets a rename
// ignore the user's own row: renaming "bob" to "BOB" finds only bob's row, which is excluded, so
// the result is 0.
int UserNameTaken(const QString& name, const QString& except)
{
    if (!MYDATA)
        return -1;
    bool ok = false;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM USERS WHERE ") + kByName;
    SqlArgs args{name.trimmed()};
    if (!except.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND UPPER(USERNAME)<>UPPER(?)");
        args << except.trimmed();
    }
    const int n = MYDATA->Scalar(sql, args, &ok).toInt();
    return ok ? (n > 0 ? 1 : 0) : -1;
}

// The fields are normalised and the name checked before the transaction opens, so Exists and the
// field errors write nothing.
UserSave AddUser(UserRecord user, const QString& password, const QMap<int, int>& marks)
{
    const UserSave fields = NormaliseUser(&user);
    if (fields != UserSave::Saved)
        return fields;
    const int taken = UserNameTaken(user.userName);
    if (taken < 0)
        return UserSave::QueryFailed;
    if (taken > 0)
        return UserSave::Exists;
    Transaction t;
    if (!t.ok())
        return UserSave::UpdateFailed;
    // Rights or settings left behind under this name must not pass to the new operator.
    if (!exec(QStringLiteral("DELETE FROM UserAccessCard WHERE ") + kByName, {user.userName}) ||
        !exec(QStringLiteral("DELETE FROM UserProFile WHERE ") + kByName, {user.userName}) ||
        !exec(QStringLiteral("INSERT INTO USERS (") + kUserColumns + QStringLiteral(",") +
                  MYDATA->Quote(QStringLiteral("PASSWORD")) + QStringLiteral(") VALUES (?,?,?,?,?,?,?)"),
              {user.userName, user.fullName, user.description, user.role, user.langId, user.flag,
               EncodePassword(password)}))
        return UserSave::UpdateFailed;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        if (!exec(QStringLiteral("INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES (?,?,?)"),
                  {user.userName, it.key(), it.value()}))
            return UserSave::UpdateFailed;
    return t.commit() ? UserSave::Saved : UserSave::UpdateFailed;
}

bool DeleteUser(const QString& name)
{
    const QString n = name.trimmed();
    if (!MYDATA || n.isEmpty())
        return false;
    Transaction t;
    // RowsAffected below 1 turns an unknown name into a failure before the rights and settings
    // rows are touched.
    if (!t.ok() || !exec(QStringLiteral("DELETE FROM USERS WHERE ") + kByName, {n}) ||
        MYDATA->RowsAffected() < 1 ||
        !exec(QStringLiteral("DELETE FROM UserAccessCard WHERE ") + kByName, {n}) ||
        !exec(QStringLiteral("DELETE FROM UserProFile WHERE ") + kByName, {n}))
        return false;
    return t.commit();
}

// oldName finds the stored row. For Admin and system, the name and role are forced back to the
// stored ones, and no pending mark is written.
UserSave SaveUser(const QString& oldName, UserRecord user, const QMap<int, int>& pendingMarks)
{
    const QString old = oldName.trimmed();
    UserRecord stored;
    if (!ReadUser(old, &stored))
        return UserSave::QueryFailed;
    const bool builtIn = IsAdminName(old) || IsSystemName(old);
    if (builtIn) {
        user.userName = stored.userName;
        user.role = stored.role;
    }
    // A lock can only be lifted; Admin and the operator at the keyboard stay enabled.
    if (!(stored.flag & UserFlag::LockedOut))
        user.flag &= ~UserFlag::LockedOut;
    if (IsAdminName(old) || SameUserName(old, CurrentUserName))
        user.flag = (user.flag & ~UserFlag::Disabled) | (stored.flag & UserFlag::Disabled);
    // When both are set, MustChangePassword is dropped.
    if (user.flag & UserFlag::CannotChangePassword)
        user.flag &= ~UserFlag::MustChangePassword;
    const UserSave fields = NormaliseUser(&user);
    if (fields != UserSave::Saved)
        return fields;
    // The comparison is case-sensitive, so a change of letter case alone is a rename;
    // UserNameTaken excludes the stored name so the user's own row does not count.
    const bool renamed = user.userName != stored.userName;
    if (renamed) {
        const int taken = UserNameTaken(user.userName, stored.userName);
        if (taken < 0)
            return UserSave::QueryFailed;
        if (taken > 0)
            return UserSave::Exists;
    }
    Transaction t;
    if (!t.ok())
        return UserSave::UpdateFailed;
    // Any row count other than exactly one aborts the save.
    if (!exec(
            QStringLiteral("UPDATE USERS SET USERNAME=?,FULLNAME=?,USERDESC=?,USERPRIV=?,USERFLAG=?,LANGID=? "
                           "WHERE ") +
                kByName,
            {user.userName, user.fullName, user.description, user.role, user.flag, user.langId, old}) ||
        MYDATA->RowsAffected() != 1)
        return UserSave::UpdateFailed;
    // The rights and window settings follow the new name before any mark is written.
    if (renamed &&
        (!exec(QStringLiteral("UPDATE UserAccessCard SET USERNAME=? WHERE ") + kByName,
               {user.userName, old}) ||
         !exec(QStringLiteral("UPDATE UserProFile SET USERNAME=? WHERE ") + kByName, {user.userName, old})))
        return UserSave::UpdateFailed;
    // A card type outside FirstRightsCardType to LastRightsCardType aborts the whole save instead
    // of skipping that mark.
    if (!builtIn)
        for (auto it = pendingMarks.cbegin(); it != pendingMarks.cend(); ++it)
            if (it.key() < FirstRightsCardType || it.key() > LastRightsCardType ||
                !writeMark(user.userName, it.key(), it.value()))
                return UserSave::UpdateFailed;
    if (!t.commit())
        return UserSave::UpdateFailed;
    // The session values change only after the commit, and only when the old name is the logged-in
    // operator's.
    if (SameUserName(old, CurrentUserName)) {
        CurrentUserName = user.userName;
        CurrentFullName = SessionFullName(user.fullName);
        CurrentRole = user.role;
        CurrentUserFlag = user.flag;
    }
    return UserSave::Saved;
}

// Checks run in order: mismatch, then blank-only, then length on the trimmed text; a minimum of 0
// turns the length check off. Example: with minimum 6, "  abc  " trims to 3 characters and gives
// TooShort.
PasswordPair CheckPasswordPair(const QString& password, const QString& confirm)
{
    if (password != confirm)
        return PasswordPair::Mismatch;
    if (IsBlankOnly(password))
        return PasswordPair::BlankOnly;
    const int minimum = MinimumPasswordLength();
    if (minimum > 0 && password.trimmed().size() < minimum)
        return PasswordPair::TooShort;
    return PasswordPair::Ok;
}

// Example: with mustChange set, CannotChangePassword is cleared and MustChangePassword set;
// without it, only MustChangePassword is cleared.
int FlagAfterPasswordDialog(int flag, bool mustChange)
{
    if (mustChange)
        return (flag & ~UserFlag::CannotChangePassword) | UserFlag::MustChangePassword;
    return flag & ~UserFlag::MustChangePassword;
}

// The flag and the encoded password are written in one statement, and the result is true only when
// exactly one row changed, so an unknown name fails.
bool SetUserPassword(const QString& name, const QString& password, int flag)
{
    if (!MYDATA)
        return false;
    return exec(QStringLiteral("UPDATE USERS SET USERFLAG=?,") + MYDATA->Quote(QStringLiteral("PASSWORD")) +
                    QStringLiteral("=? WHERE ") + kByName,
                {flag, EncodePassword(password), name.trimmed()}) &&
           MYDATA->RowsAffected() == 1;
}
