#pragma once
#include <QString>

// Texts of the operating-system error codes the program shows (2221 user name not found,
// 86 wrong password, 13 invalid data, ...), in the wording operators know from their
// desktop. An unknown code gives a generic text naming the code.
namespace SystemError {
constexpr int InvalidData = 13;             // ERROR_INVALID_DATA
constexpr int AccessDenied = 5;             // ERROR_ACCESS_DENIED
constexpr int InvalidPassword = 86;         // ERROR_INVALID_PASSWORD
constexpr int UserNotFound = 2221;          // NERR_UserNotFound
constexpr int UserExists = 2224;            // NERR_UserExists
constexpr quint32 NoSmartCard = 0x8010000C; // SCARD_E_NO_SMARTCARD
constexpr quint32 RemovedCard = 0x80100069; // SCARD_W_REMOVED_CARD
} // namespace SystemError

QString SystemErrorText(quint32 code);
