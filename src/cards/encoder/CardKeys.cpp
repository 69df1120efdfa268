/*
 * Implements the card key derivation on top of HMAC-SHA-256. A private hmac helper, a fixed salt
 * and a first-byte-first UID encoding feed hkdf, which sectorKey and lockKey call with different
 * info labels and lengths. recordMac authenticates a normalised record under the lock key, and
 * randomInstallationKey draws new installation keys.
 */
#include "cards/encoder/CardKeys.h"

#include "cards/encoder/CardLayout.h"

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
    // The encoding is most significant byte first, for example uid 0x12345678 becomes the bytes 12
    // 34 56 78.
    for (int i = 0; i < 4; ++i)
        b[i] = char(uid >> (24 - 8 * i));
    return b;
}
} // namespace

namespace CardKeys {

QByteArray hkdf(const QByteArray& ikm, const QByteArray& salt, const QByteArray& info, int length)
{
    // Extract step: an empty salt is replaced by 32 zero bytes, the SHA-256 output length.
    const QByteArray prk = hmac(salt.isEmpty() ? QByteArray(32, '\0') : salt, ikm);
    QByteArray okm, t;
    QMessageAuthenticationCode mac(Sha256, prk);
    // Expand step: each block is HMAC(prk, previous block + info + counter), and the counter runs
    // from 1 to at most 255. With 32-byte blocks that caps the output at 8160 bytes; a length of 6
    // needs one block, cut to 6 bytes.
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

QByteArray sectorKey(const QByteArray& installationKey, uint32_t uid)
{
    return hkdf(installationKey, salt(), QByteArrayLiteral("sector key") + uidBytes(uid), 6);
}

QByteArray lockKey(const QByteArray& installationKey)
{
    return hkdf(installationKey, salt(), QByteArrayLiteral("lock key"), 32);
}

QByteArray recordMac(const QByteArray& lockKey, uint32_t uid, const QByteArray& record)
{
    // The record is padded with zeros or cut to exactly RecordSize. The MAC bytes and the check
    // byte are then zeroed, so the code does not cover itself and reading it back does not change
    // the result.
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

QByteArray randomInstallationKey()
{
    QByteArray k(6, '\0');
    for (;;) {
        for (char& c : k)
            c = char(QRandomGenerator::system()->bounded(256));
        // The loop draws again while the key equals the factory key of six 0xFF bytes or is all
        // zero bytes.
        if (!isFactoryKey(k) && k != QByteArray(6, '\0'))
            return k;
    }
}

bool isFactoryKey(const QByteArray& key)
{
    return key == QByteArray(6, char(0xFF));
}

} // namespace CardKeys
