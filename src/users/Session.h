#pragma once
#include <QString>

// The operator logged in at this station. Valid from a successful login until the
// program ends or the operator logs off.
extern QString CurrentUserName; // USERS.USERNAME as stored (not as typed)
extern QString CurrentFullName; // USERS.FULLNAME
extern int CurrentRole;         // USERS.USERPRIV; 2 = administrator
extern int CurrentUserFlag;     // USERS.USERFLAG
extern int LoginJobId;          // JOBID of this login's USERLOGIN row; 0 when none

// Bits of USERS.USERFLAG.
namespace UserFlag {
constexpr int Disabled = 0x02;
constexpr int LockedOut = 0x10;
constexpr int CannotChangePassword = 0x40;
constexpr int MustChangePassword = 0x800000;
} // namespace UserFlag

// The full name as the card register records the operator (ISSUER, ERASER, MODIFIER): cut to
// those columns' width, so that a longer name from an older database never fails a card write.
QString SessionFullName(const QString& fullName);

// Clears the session globals (log-off).
void ClearSession();
