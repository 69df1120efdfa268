#pragma once
#include <QString>

// Operator passwords are stored as salted PBKDF2-HMAC-SHA256 hashes:
//   "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
// They are verified, never deciphered. An empty stored text means "no password yet".
QString EncodePassword(const QString& plain);
bool VerifyPassword(const QString& plain, const QString& stored);
