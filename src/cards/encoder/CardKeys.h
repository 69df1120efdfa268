#pragma once
#include <QByteArray>
#include <cstdint>

// The keys of our cards, all derived from the installation key (LockPara.KEYSTR, six bytes)
// with HKDF over HMAC-SHA-256 (RFC 5869):
//
// - the sector key of one card: from the installation key and the card's UID, truncated to
//   the six bytes of a MIFARE key, so that the keys read off one card open no other card;
// - the lock key: from the installation key alone; locks and the program use it to compute
//   and check the authentication code of a card record;
// - the authentication code of a card record: HMAC-SHA-256 under the lock key over the UID
//   and the whole record (the code's own bytes and the check byte as zeros), truncated to
//   the five bytes the record keeps for it.
//
// None of these is ever logged or shown.
namespace CardKeys {
constexpr int MacSize = 5;

// HKDF-SHA-256: extract with salt, expand with info to `length` bytes (at most 8160).
QByteArray hkdf(const QByteArray& ikm, const QByteArray& salt, const QByteArray& info, int length);

QByteArray sectorKey(const QByteArray& installationKey, uint32_t uid); // six bytes
QByteArray lockKey(const QByteArray& installationKey);                 // 32 bytes
QByteArray recordMac(const QByteArray& lockKey, uint32_t uid, const QByteArray& record);

// Six random bytes from the system's generator: the key of a new installation.
QByteArray randomInstallationKey();
bool isFactoryKey(const QByteArray& key);
} // namespace CardKeys
