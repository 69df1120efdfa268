/*
 * Runs the login, change-password and card-reset checks on the USERS, CardInfo and SysPara tables,
 * and keeps the USERLOGIN record of each session. LoginChecker::check looks the user up, verifies
 * the password, counts failures toward lockout and, once all checks pass, calls EnterSession to
 * fill the session globals. ChangePassword and ResetPasswordWithCard reuse LookUpUser and the same
 * flag bits. StartLoginRecord writes CurrentUserName and CurrentFullName, so it needs EnterSession
 * first, and it sets LoginJobId, which EndLoginRecord needs to stamp the logout time.
 */
#include "users/Login.h"

#include "common/Clock.h"
#include "data/Counters.h"
#include "data/Database.h"
#include "data/Password.h"
#include "users/Session.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {
// Reads one SysPara column; a failed query gives 0, which callers treat as the setting being off.
int sysParaValue(const char* column)
{
    bool ok = false;
    const QVariant v =
        MYDATA->Scalar(QStringLiteral("SELECT %1 FROM SysPara").arg(QLatin1String(column)), {}, &ok);
    return ok ? v.toInt() : 0;
}
} // namespace

Lookup LookUpUser(const QString& name, UserRow* row)
{
    TMYDATA* db = MYDATA;
    // OpenTmp gives the row count, negative on failure. QTMP is closed on both the empty and the
    // found path, so the shared dataset is free for the next caller.
    const int rows = db->OpenTmp(QStringLiteral("SELECT * FROM USERS WHERE USERNAME=?"), {name.trimmed()});
    if (rows < 0)
        return Lookup::QueryFailed;
    if (rows == 0) {
        db->QTMP.close();
        return Lookup::NotFound;
    }
    const Dataset& q = db->QTMP;
    row->userName = q.str(QStringLiteral("USERNAME"));
    row->fullName = q.str(QStringLiteral("FULLNAME"));
    // Trimmed so stored padding does not count; an empty result means no password is set.
    row->storedPassword = q.str(QStringLiteral("PASSWORD")).trimmed();
    row->priv = q.toInt(QStringLiteral("USERPRIV"));
    row->flag = q.toInt(QStringLiteral("USERFLAG"));
    db->QTMP.close();
    return Lookup::Found;
}

bool WriteUserFlag(const QString& userName, int flag)
{
    return MYDATA->ExecSql(QStringLiteral("UPDATE USERS SET USERFLAG=? WHERE USERNAME=?"), {flag, userName});
}

int UserLockoutLimit()
{
    return sysParaValue("USERLOCKOUT");
}
int MinimumPasswordLength()
{
    return sysParaValue("PASSWORDLENGTH");
}

LoginCheck LoginChecker::check(const QString& nameField, const QString& password)
{
    LoginCheck r;
    const QString name = nameField.trimmed();
    if (name.isEmpty()) {
        r.outcome = LoginOutcome::EmptyName;
        return r;
    }
    // The count carries over only while the same name is retried: "bob" then "BOB" keeps it, "bob"
    // then "ann" starts again at 0.
    if (name.compare(m_lastName, Qt::CaseInsensitive) != 0)
        m_wrong = 0;
    m_lastName = name;

    switch (LookUpUser(name, &r.user)) {
    case Lookup::QueryFailed:
        r.outcome = LoginOutcome::QueryFailed;
        return r;
    case Lookup::NotFound:
        r.outcome = LoginOutcome::UserNotFound;
        return r;
    case Lookup::Found:
        break;
    }
    // Set as soon as the user is found, even when a later check fails.
    CurrentRole = r.user.priv;
    CurrentUserFlag = r.user.flag;

    // The password is checked before the disabled and locked bits, so a wrong password on such an
    // account still counts toward lockout and reports as wrong.
    if (!VerifyPassword(password, r.user.storedPassword)) {
        ++m_wrong;
        const int limit = UserLockoutLimit();
        // The administrator account is never locked out, so the installation can always be reached.
        const bool exempt = r.user.userName.compare(QLatin1String("Admin"), Qt::CaseInsensitive) == 0;
        // With a limit of 3 the third wrong try locks the account. m_wrong keeps growing, so each
        // later wrong try writes the flag again.
        if (limit > 0 && !exempt && m_wrong >= limit) {
            CurrentUserFlag |= UserFlag::LockedOut;
            WriteUserFlag(r.user.userName,
                          CurrentUserFlag); // a failed write still reports the wrong password
            r.lockedNow = true;
        }
        r.outcome = LoginOutcome::WrongPassword;
        return r;
    }
    if (r.user.flag & UserFlag::Disabled) {
        r.outcome = LoginOutcome::Disabled;
        return r;
    }
    if (r.user.flag & UserFlag::LockedOut) {
        r.outcome = LoginOutcome::Locked;
        return r;
    }
    // Reached only when every earlier check has passed.
    EnterSession(r.user);
    // No password yet (new account or reset with a system card): one must be chosen now.
    const bool mustChange = (r.user.flag & UserFlag::MustChangePassword) || r.user.storedPassword.isEmpty();
    r.outcome = mustChange ? LoginOutcome::MustChange : LoginOutcome::Accepted;
    return r;
}

void EnterSession(const UserRow& user)
{
    CurrentUserName = user.userName;
    CurrentFullName = SessionFullName(user.fullName);
    CurrentRole = user.priv;
    CurrentUserFlag = user.flag;
}

bool ClearMustChangeFlag()
{
    // When the bit is already clear, nothing is written.
    if (!(CurrentUserFlag & UserFlag::MustChangePassword))
        return true;
    const int flag = CurrentUserFlag & ~UserFlag::MustChangePassword;
    if (!WriteUserFlag(CurrentUserName, flag))
        return false;
    // The global changes only after the write succeeds, so a failed write leaves the bit set for
    // another try.
    CurrentUserFlag = flag;
    return true;
}

// ---------------------------------------------------------------- login log

QString OperatingSystemUser()
{
    // The first non-empty variable wins; with none set the result is empty.
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(var).trimmed();
        if (!v.isEmpty())
            return v.left(32);
    }
    return QString();
}

QString StationName()
{
    return QSysInfo::machineHostName().left(16);
}

void StartLoginRecord()
{
    // A counter of 0 leaves LoginJobId at 0, so no row is written and EndLoginRecord later does
    // nothing.
    LoginJobId = NamedCounter(QStringLiteral("JobId"), 0);
    if (LoginJobId == 0)
        return;
    TMYDATA* db = MYDATA;
    // On PostgreSQL the computer name comes from the database object, up to 64 characters;
    // otherwise it is the local host name, up to 16.
    const QString host = db->IsPostgres() ? db->ComputerName().left(64) : StationName();
    if (!db->ExecSql(
            QStringLiteral("INSERT INTO USERLOGIN (JOBID,USERNAME,FULLNAME,HOSTNAME,WINUSER,INTIME) "
                           "VALUES (?,?,?,?,?,?)"),
            {LoginJobId, CurrentUserName, CurrentFullName, host, OperatingSystemUser(), Clock::now()}))
        qWarning("login record: %s", qPrintable(db->LastProviderError()));
}

void EndLoginRecord()
{
    if (LoginJobId > 0 && MYDATA)
        MYDATA->ExecSql(QStringLiteral("UPDATE USERLOGIN SET OUTTIME=? WHERE JOBID=?"),
                        {Clock::now(), LoginJobId});
    // Cleared even when no update ran, so a second call stamps nothing.
    LoginJobId = 0;
}

// ---------------------------------------------------------------- change password

QString BlankPasswordText()
{
    return QCoreApplication::translate("Login", "密码不能只由空格组成。");
}

bool IsBlankOnly(const QString& password)
{
    // "" is not blank-only, "   " is.
    return !password.isEmpty() && password.trimmed().isEmpty();
}

PasswordChange ChangePassword(const QString& userName, const QString& oldPassword, const QString& newPassword,
                              const QString& confirm)
{
    // The checks run in order: confirmation, blanks, length, then the database. The first failure
    // is returned.
    if (newPassword != confirm)
        return PasswordChange::Mismatch;
    if (IsBlankOnly(newPassword))
        return PasswordChange::BlankOnly;
    const int minimum = MinimumPasswordLength();
    // Measured after trimming: with a minimum of 6, "  abc  " counts 3 and is too short.
    if (minimum > 0 && newPassword.trimmed().length() < minimum)
        return PasswordChange::TooShort;
    UserRow row;
    switch (LookUpUser(userName, &row)) {
    case Lookup::QueryFailed:
        return PasswordChange::QueryFailed;
    case Lookup::NotFound:
        return PasswordChange::UserNotFound;
    case Lookup::Found:
        break;
    }
    if (!VerifyPassword(oldPassword, row.storedPassword))
        return PasswordChange::WrongOldPassword;
    // The update uses the user name as stored, taken from the look-up.
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE USERS SET PASSWORD=? WHERE USERNAME=?"),
                         {EncodePassword(newPassword), row.userName}))
        return PasswordChange::UpdateFailed;
    return PasswordChange::Changed;
}

// ---------------------------------------------------------------- reset with a system card

CardResetResult ResetPasswordWithCard(const UserRow& user, uint32_t readResult, const QByteArray& keyData,
                                      uint32_t cardId)
{
    CardResetResult r;
    // Any nonzero encoder result ends the check before the key data is read.
    if (readResult != 0) {
        r.outcome = CardReset::ReadError;
        r.code = readResult;
        return r;
    }
    // Gives 0 for any byte past the end of keyData.
    const auto byte = [&keyData](int i) { return i < keyData.size() ? quint8(keyData.at(i)) : quint8(0); };
    // At least three bytes are needed, and the high four bits of the first must equal 1.
    if (keyData.size() < 3 || (byte(0) >> 4) != 1) {
        r.outcome = CardReset::NotSystemCard;
        return r;
    }
    // The card number takes the low four bits of byte 0 and all of bytes 1 and 2: bytes 0x12,
    // 0x34, 0x56 give 0x23456, which is 144470.
    const int cardNo = ((byte(0) & 0x0F) << 16) | (byte(1) << 8) | byte(2);
    TMYDATA* db = MYDATA;
    const int rows = db->OpenTmp(QStringLiteral("SELECT * FROM CardInfo WHERE CARDNO=?"), {cardNo});
    if (rows < 0) {
        r.outcome = CardReset::QueryFailed;
        return r;
    }
    const Dataset& q = db->QTMP;
    // A stored CARDID of 0 matches any presented card; otherwise the two identifiers must be
    // equal.
    const quint32 storedId = rows > 0 ? quint32(q.toLongLong(QStringLiteral("CARDID"))) : 0;
    if (rows == 0 || q.toInt(QStringLiteral("CARDTYPE")) != 1 || (storedId != 0 && storedId != cardId)) {
        db->QTMP.close();
        r.outcome = CardReset::NoDetail;
        return r;
    }
    r.status = q.toInt(QStringLiteral("STATUS"));
    db->QTMP.close();
    // Only status 1 clears the password; the status is returned for the message.
    if (r.status != 1) {
        r.outcome = CardReset::NotValid;
        return r;
    }
    // The flag is built from the user passed in, not read again.
    const bool ok = db->ExecSql(QStringLiteral("UPDATE USERS SET PASSWORD='',USERFLAG=? WHERE USERNAME=?"),
                                {user.flag | UserFlag::MustChangePassword, user.userName});
    // An update that matched no row counts as failed.
    r.outcome = ok && db->RowsAffected() > 0 ? CardReset::Cleared : CardReset::UpdateFailed;
    return r;
}
