#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// The keys of our cards, all derived from the installation secret (LockPara.CARDSECRET, 32
// bytes from the system's generator; the "root") with HKDF over HMAC-SHA-256 (RFC 5869).
// The six-byte installation key (LockPara.KEYSTR) is only the sector key of cards of the
// first layout; a hotel from before the secret had its derived keys made from it, and keeps
// that as its previous root until its end.
//
// - the sector key of one card: from the root and the card's UID, truncated to
//   the six bytes of a MIFARE key, so that the keys read off one card open no other card;
// - the lock key: from the root alone; locks and the program use it to compute
//   and check the authentication code of a card record;
// - the authentication code of a card record: HMAC-SHA-256 under the lock key over the UID
//   and the whole record (the code's own bytes and the check byte as zeros), truncated to
//   the five bytes the record keeps for it.
//
// None of these is ever logged or shown.
namespace CardKeys {
constexpr int MacSize = 5;
constexpr int SecretSize = 32;

// HKDF-SHA-256: extract with salt, expand with info to `length` bytes (at most 8160).
QByteArray hkdf(const QByteArray& ikm, const QByteArray& salt, const QByteArray& info, int length);

QByteArray sectorKey(const QByteArray& root, uint32_t uid); // six bytes
QByteArray lockKey(const QByteArray& root);                 // 32 bytes
QByteArray recordMac(const QByteArray& lockKey, uint32_t uid, const QByteArray& record);
// The lock-log key: from the root alone, with a label of its own; locks seal the log they
// hand to a data card with it, the program checks the seal when it stores the read.
QByteArray logKey(const QByteArray& root); // 32 bytes
constexpr int LogMacSize = 6;
// The seal of a lock's log on a data card: HMAC-SHA-256 under the log key over the 32-byte
// information block (the lock, its clock, the count and the running counter; the seal's own
// bytes 26..31 as zeros) and the records in order, truncated to six bytes.
QByteArray logMac(const QByteArray& logKey, const QByteArray& info32, const QList<QByteArray>& records);

// Six random bytes from the system's generator: the key of a new installation.
QByteArray randomInstallationKey();
bool isFactoryKey(const QByteArray& key);
// The factory key and the two preset keys every reader knows (A0A1A2A3A4A5, B0B1B2B3B4B5):
// codes made under them prove nothing.
bool isPublicKey(const QByteArray& key);
// 32 random bytes from the system's generator: a new installation secret.
QByteArray randomSecret();
// A stored secret (64 hex digits, spaces around allowed) as bytes; empty for anything else.
QByteArray secretFromText(const QString& text);
// A stored root: a secret (64 hex digits) or a key (12); empty for anything else.
QByteArray rootFromText(const QString& text);
} // namespace CardKeys
