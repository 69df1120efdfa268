#pragma once
#include <QString>

// Operator passwords are stored as salted PBKDF2-HMAC-SHA256 hashes:
//   "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
// They are verified, never deciphered. An empty stored text means "no password yet".
// The plain text is trimmed before hashing; a text that trims to nothing stores as "".
QString EncodePassword(const QString& plain);
// Compares the password as typed (not trimmed) with the stored text.
bool VerifyPassword(const QString& plain, const QString& stored);
