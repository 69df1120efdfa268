#pragma once
#include "users/Rights.h" // DefaultCardRight: the rights a new operator starts with

#include <QList>
#include <QMap>
#include <QString>

// Operators and their card-type rights: the rules behind the users window, the add-user
// wizard, the user-properties window and the set-password dialog. Reads and writes the
// database, shows nothing. User names compare without regard to case everywhere.

constexpr int FirstRightsCardType = 1;
constexpr int LastRightsCardType = 18;

// Longest texts the windows and the columns take.
namespace UserLimits {
constexpr int UserName = 16;
constexpr int FullName = 16;
constexpr int Description = 64;
constexpr int Password = 15;
} // namespace UserLimits

// Clicking one mark (bit 1 issue, 2 modify, 4 erase, 8 read): toggles it; setting modify or
// erase also sets read.
int ToggleCardMark(int mark, int bit);

// Which entries of the rights menu would change something.
struct MarkMenu
{
    bool grant = false;     // "授权": the row to 15
    bool revoke = false;    // "取消": the row to 0
    bool grantAll = false;  // "全部授权"
    bool revokeAll = false; // "全部取消"
};
MarkMenu MarkMenuState(const QList<int>& marks, int row);

bool SameUserName(const QString& a, const QString& b);
bool IsAdminName(const QString& name);  // "Admin", any case
bool IsSystemName(const QString& name); // "system", any case

// Buttons of the users window for the selected row and the logged-in operator.
struct UserButtons
{
    bool setPassword = false;
    bool remove = false;
    bool properties = false;
};
UserButtons UserButtonState(const QString& rowName, const QString& currentUser, bool rowSelected = true);

// One USERS row as the windows edit it.
struct UserRecord
{
    QString userName;
    QString fullName;
    QString description;
    int role = 0;
    int langId = 0;
    int flag = 0;
};

enum class UserSave
{
    Saved,
    EmptyName,    // "请输入用户名！"
    TooLong,      // a text longer than its column
    Exists,       // system text 2224
    QueryFailed,  // QueryErrorText
    UpdateFailed, // UpdateErrorText
};
// Trims the texts; EmptyName / TooLong when they do not fit.
UserSave NormaliseUser(UserRecord* user);

// Every operator, in name order. False when the read failed.
bool ListUsers(QList<UserRecord>* users);
bool ReadUser(const QString& name, UserRecord* user);
// Marks of the user's UserAccessCard rows by card type (types without a row are absent).
bool ReadUserCardRights(const QString& name, QMap<int, int>* marks);
// 1 when another user has this name (ignoring case, except the one named `except`), 0 when
// not, -1 when the read failed.
int UserNameTaken(const QString& name, const QString& except = QString());

// The wizard's finish: USERS row and one UserAccessCard row per card type of `marks`, in one
// transaction, after removing rights left behind under the same name.
UserSave AddUser(UserRecord user, const QString& password, const QMap<int, int>& marks);
// Removes the user with its card rights and window settings, in one transaction.
bool DeleteUser(const QString& name);
// The properties window's save: the USERS row (renamed rights and settings follow the name),
// then the pending marks by card type (a type without a row gets one). The built-in
// operators keep their name, role and rights.
UserSave SaveUser(const QString& oldName, UserRecord user, const QMap<int, int>& pendingMarks);

// The set-password dialog's checks: empty text when the pair is acceptable.
enum class PasswordPair
{
    Ok,
    Mismatch,  // "您键入的密码不匹配。请在两个文本框内键入该用户的密码。"
    TooShort,  // "密码长度不满足最小长度的需求。"
    BlankOnly, // BlankPasswordText()
};
PasswordPair CheckPasswordPair(const QString& password, const QString& confirm);
// USERFLAG after the dialog: must change sets 0x800000 and clears 0x40; otherwise 0x800000 goes.
int FlagAfterPasswordDialog(int flag, bool mustChange);
// Stores the hash of the trimmed password and the flag. False when the user was not written.
bool SetUserPassword(const QString& name, const QString& password, int flag);
