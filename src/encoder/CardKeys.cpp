/*
 * Derives the keys of an installation from its root (a 32-byte secret or a six-byte key) with HKDF
 * over HMAC-SHA-256, and computes the truncated HMAC codes that seal card records and lock logs.
 * Every derivation uses the same fixed salt and its own info label, and the sector key also mixes
 * in the card's UID. recordMac and logMac zero the bytes where their own code is stored before
 * hashing, so a stored record or log can be checked in place. Random keys and secrets come from
 * the system generator, and stored text is accepted only as hex of an exact length.
 */
#include "encoder/CardKeys.h"

#include "encoder/CardLayout.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {
constexpr auto Sha256 = QCryptographicHash::Sha256;

QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, Sha256);
}

QByteArray salt()
{
    return QByteArrayLiteral("LockDesk card keys v2");
}

QByteArray uidBytes(uint32_t uid)
{
    // as block 0 holds it: first byte first
    QByteArray b(4, '\0');
    // High byte first: UID 0x11223344 gives bytes 11 22 33 44.
    for (int i = 0; i < 4; ++i)
        b[i] = char(uid >> (24 - 8 * i));
    return b;
}
} // namespace

namespace CardKeys {

QByteArray hkdf(const QByteArray& ikm, const QByteArray& salt, const QByteArray& info, int length)
{
    // An empty salt becomes 32 zero bytes, the hash length, before extraction.
    const QByteArray prk = hmac(salt.isEmpty() ? QByteArray(32, '\0') : salt, ikm);
    QByteArray okm, t;
    QMessageAuthenticationCode mac(Sha256, prk);
    // Each round hashes the previous block, the info and a one-byte counter, giving 32 bytes. The
    // counter stops at 255, so at most 8160 bytes come out. Six bytes take one round, cut to 6.
    for (int i = 1; okm.size() < length && i <= 255; ++i) {
        mac.reset();
        mac.addData(t);
        mac.addData(info);
        const char counter = char(i);
        mac.addData(&counter, 1);
        t = mac.result();
        okm += t;
    }
    return okm.left(length);
}

QByteArray sectorKey(const QByteArray& root, uint32_t uid)
{
    return hkdf(root, salt(), QByteArrayLiteral("sector key") + uidBytes(uid), 6);
}

QByteArray lockKey(const QByteArray& root)
{
    return hkdf(root, salt(), QByteArrayLiteral("lock key"), 32);
}

QByteArray recordMac(const QByteArray& lockKey, uint32_t uid, const QByteArray& record)
{
    // The record is padded with zeros or cut to RecordSize. The code bytes and the check byte are
    // zeroed, because CardLayout::seal fills them in only after this code is computed.
    QByteArray r = record.leftJustified(CardLayout::RecordSize, '\0').left(CardLayout::RecordSize);
    for (int o : CardLayout::MacOffsets)
        r[o] = 0;
    r[CardLayout::CheckOffset] = 0;
    QMessageAuthenticationCode mac(Sha256, lockKey);
    mac.addData(QByteArrayLiteral("card record"));
    mac.addData(uidBytes(uid));
    mac.addData(r);
    return mac.result().left(MacSize);
}

QByteArray logKey(const QByteArray& root)
{
    return hkdf(root, salt(), QByteArrayLiteral("lock log key"), 32);
}

QByteArray logMac(const QByteArray& logKey, const QByteArray& info32, const QList<QByteArray>& records)
{
    // Info is forced to 32 bytes, and its last LogMacSize bytes (26..31), where the seal is kept,
    // are zeroed.
    QByteArray info = info32.leftJustified(32, '\0').left(32);
    info.replace(32 - LogMacSize, LogMacSize, QByteArray(LogMacSize, '\0'));
    QMessageAuthenticationCode mac(Sha256, logKey);
    mac.addData(QByteArrayLiteral("lock log"));
    mac.addData(info);
    for (const QByteArray& r : records)
        mac.addData(r.left(8).leftJustified(8, '\0'));
    return mac.result().left(LogMacSize);
}

QByteArray randomInstallationKey()
{
    QByteArray k(6, '\0');
    for (;;) {
        for (char& c : k)
            c = char(QRandomGenerator::system()->bounded(256));
        // Draws again until the key is neither a public key nor all zeros.
        if (!isPublicKey(k) && k != QByteArray(6, '\0'))
            return k;
    }
}

bool isFactoryKey(const QByteArray& key)
{
    return key == QByteArray(6, char(0xFF));
}

bool isPublicKey(const QByteArray& key)
{
    return isFactoryKey(key) || key == QByteArray::fromHex("A0A1A2A3A4A5") ||
           key == QByteArray::fromHex("B0B1B2B3B4B5");
}

QByteArray randomSecret()
{
    quint32 words[SecretSize / 4];
    // 32 / 4 = 8 words fill the secret.
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    return QByteArray(reinterpret_cast<const char*>(words), SecretSize);
}

namespace {
QByteArray hexOfLength(const QString& text, int bytes)
{
    const QString t = text.trimmed();
    // After trimming: 64 digits for a secret, 12 for a key.
    if (t.size() != 2 * bytes)
        return QByteArray();
    for (QChar c : t) {
        const char16_t u = c.unicode();
        // Checked here because QByteArray::fromHex skips invalid characters instead of failing.
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return QByteArray();
    }
    return QByteArray::fromHex(t.toLatin1());
}
} // namespace

QByteArray secretFromText(const QString& text)
{
    return hexOfLength(text, SecretSize);
}

QByteArray rootFromText(const QString& text)
{
    const QByteArray secret = secretFromText(text);
    // A 64-digit secret is tried first, then a 12-digit key; anything else gives empty.
    return secret.isEmpty() ? hexOfLength(text, 6) : secret;
}

} // namespace CardKeys
