#pragma once
#include <QString>

// Operator passwords are stored as salted PBKDF2-HMAC-SHA256 hashes:
//   "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"
// They are verified, never deciphered. An empty stored text means "no password yet".
// The plain text is trimmed before hashing; a text that trims to nothing stores as "".
QString EncodePassword(const QString& plain);
// Compares the password as typed (not trimmed) with the stored text.
bool VerifyPassword(const QString& plain, const QString& stored);

// The work factor of new hashes. Each stored text carries its own count, so a hash verifies
// whatever the count is now. The program always hashes with the default; test fixtures lower it
// (a round of PBKDF2 costs the same in every test, and the default takes most of a second),
// and one test checks the default itself.
constexpr int DefaultPasswordIterations = 60000;
int PasswordIterations();
// Sets the count of new hashes (1 to 10,000,000; anything else keeps the count as it is).
void SetPasswordIterations(int iterations);
