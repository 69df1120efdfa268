#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The checks behind the login window, the change-password window and the password reset
// with a system card. They read and write the database and the session globals but show
// nothing: the windows turn the outcomes into messages.

// One USERS row as the login needs it.
struct UserRow
{
    QString userName; // as stored: "admin" typed finds "Admin"
    QString fullName;
    QString storedPassword;
    int priv = 0;
    int flag = 0;
};

enum class Lookup
{
    Found,
    NotFound,
    QueryFailed
};
// Case-insensitive look-up of the trimmed name.
Lookup LookUpUser(const QString& name, UserRow* row);

// Writes USERS.USERFLAG of the stored user name.
bool WriteUserFlag(const QString& userName, int flag);

// SysPara.USERLOCKOUT and SysPara.PASSWORDLENGTH (0 when unset or unreadable).
int UserLockoutLimit();
int MinimumPasswordLength();

enum class LoginOutcome
{
    EmptyName,     // "请输入用户名！"
    QueryFailed,   // QueryErrorText
    UserNotFound,  // system text 2221
    WrongPassword, // "密码错误，请重新输入！" (lockedNow tells whether the account was just locked)
    Disabled,      // "您的帐户已被停用，请向系统管理员咨询！"
    Locked,        // "您的帐户已锁定，请与系统管理员联系！"
    MustChange,    // password accepted, but a new one must be chosen first
    Accepted,      // password accepted
};

struct LoginCheck
{
    LoginOutcome outcome = LoginOutcome::EmptyName;
    UserRow user;
    bool lockedNow = false;
};

// The login checks of one login window. Wrong passwords are counted per typed name: a
// name that differs (ignoring case) from the previous attempt's restarts the count. With
// SysPara.USERLOCKOUT > 0 the account is locked when the count reaches it, except for
// "Admin" in any case.
class LoginChecker
{
public:
    // Runs the checks in their order: name, look-up, password, disabled, locked, forced
    // change. Sets CurrentRole and CurrentUserFlag once the user is found.
    LoginCheck check(const QString& nameField, const QString& password);
    int wrongCount() const { return m_wrong; }

private:
    QString m_lastName;
    int m_wrong = 0;
};

// Takes the user into the session globals (name and full name as stored).
void EnterSession(const UserRow& user);
// After a forced change: clears the must-change bit in CurrentUserFlag and writes it back.
bool ClearMustChangeFlag();

// Writes this session's USERLOGIN row (JOBID from the "JobId" counter, names, computer,
// operating-system user, INTIME); nothing when the counter gives 0. A failed insert does not stop
// the login.
void StartLoginRecord();
// Stamps OUTTIME of the session's row and sets LoginJobId to 0.
void EndLoginRecord();
QString OperatingSystemUser(); // at most 32 characters
QString StationName();         // at most 16 characters

enum class PasswordChange
{
    Mismatch,         // "您键入的密码不匹配。请在两个文本框内键入该用户的密码。"
    TooShort,         // "密码长度不满足最小长度的需求。"
    BlankOnly,        // BlankPasswordText()
    QueryFailed,      // QueryErrorText
    UserNotFound,     // system text 2221
    WrongOldPassword, // system text 86
    UpdateFailed,     // UpdateErrorText
    Changed,
};
// The checks and the update of the change-password window. The minimum length is
// measured on the trimmed new password, which is what gets stored.
// "密码不能只由空格组成。": a password of blanks only would store as no password at all.
QString BlankPasswordText();
// True when the text has characters but every one is a blank.
bool IsBlankOnly(const QString& password);
PasswordChange ChangePassword(const QString& userName, const QString& oldPassword, const QString& newPassword,
                              const QString& confirm);

// Password reset with a system card: what one presented card leads to.
enum class CardReset
{
    ReadError,     // the encoder's result is not 0 (code holds it)
    NotSystemCard, // "此卡不是%s！" with the system-card label
    QueryFailed,   // QueryErrorText; the loop ends
    NoDetail,      // "此卡详细信息不存在！"
    NotValid,      // "此卡状态是%s！" (status holds the card's status)
    UpdateFailed,  // UpdateErrorText; the loop ends
    Cleared,       // "用户%s的密码已清除！"
};
struct CardResetResult
{
    CardReset outcome = CardReset::ReadError;
    uint32_t code = 0;
    int status = 0;
};
// Checks the card read (encoder result, key data, card identifier) and, for a valid
// system card, clears the user's password and sets the must-change bit.
CardResetResult ResetPasswordWithCard(const UserRow& user, uint32_t readResult, const QByteArray& keyData,
                                      uint32_t cardId);
