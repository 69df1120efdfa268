/*
 * Hashes operator passwords into self-describing PBKDF2-HMAC-SHA256 texts and checks typed
 * passwords against them. EncodePassword draws a fresh salt and uses the process-wide iteration
 * count. VerifyPassword takes the count, salt and hash from the stored text itself, so changing
 * the count never breaks older hashes.
 */
#include "data/Password.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <atomic>

namespace {
constexpr int MaxIterations = 10000000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
const QLatin1String Scheme("pbkdf2-sha256");
// Atomic so any thread may read or change it. It is read once per new hash, so one hash never
// mixes counts.
std::atomic<int> g_iterations{DefaultPasswordIterations};

QByteArray derive(const QString& plain, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt, iterations,
                                              HashBytes);
}
} // namespace

int PasswordIterations()
{
    return g_iterations.load();
}

void SetPasswordIterations(int iterations)
{
    // A zero, negative or too large count is ignored silently and never reaches PBKDF2.
    if (iterations >= 1 && iterations <= MaxIterations)
        g_iterations.store(iterations);
}

QString EncodePassword(const QString& text)
{
    const QString plain = text.trimmed();
    if (plain.isEmpty())
        return QString();
    QByteArray salt(SaltBytes, 0);
    // Sixteen salt bytes, filled as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    const int iterations = PasswordIterations();
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(plain, salt, iterations).toHex()));
}

bool VerifyPassword(const QString& plain, const QString& stored)
{
    // An unset password accepts only an empty typed text; typed spaces do not match, as plain is
    // not trimmed here.
    if (stored.isEmpty())
        return plain.isEmpty();
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    // The exact length check lets the loop below index 32 bytes of both arrays.
    if (salt.isEmpty() || expected.size() != HashBytes)
        return false;
    const QByteArray got = derive(plain, salt, iterations);
    // Constant-time comparison.
    unsigned char diff = 0;
    for (int i = 0; i < HashBytes; ++i)
        diff |= static_cast<unsigned char>(got.at(i) ^ expected.at(i));
    return diff == 0;
}
