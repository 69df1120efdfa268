#pragma once
#include "encoder/MifareCard.h"

#include <QList>
#include <QString>

// The virtual cards of a home folder: <home>/cards/<UID>.mfd (raw 4096-byte dumps, UID as
// 8 upper-case hex digits) and <home>/reader, which names the card on the reader (empty or
// absent: none). A UID only ever becomes a file name after it was parsed as 8 hex digits.
// Images are written to a new file and renamed over the old one, so a card is never left
// half-written. Card images carry the sector keys: files and folder are owner-only, and a
// link or FIFO in place of a card, the reader file or cards/ is refused, never followed.
class CardStore
{
public:
    enum Load
    {
        Loaded,
        Missing,
        Corrupt
    };
    enum Reader
    {
        NoCard,
        CardPresent,
        BadReaderFile
    };

    explicit CardStore(const QString& home);

    QString home() const { return m_home; }
    QString cardsDir() const;
    QString cardPath(uint32_t uid) const;

    // Exactly 8 hex digits (surrounding white space allowed); upper or lower case.
    static bool parseUid(const QString& text, uint32_t* uid);
    static QString uidText(uint32_t uid);

    bool exists(uint32_t uid) const;
    Load load(uint32_t uid, MifareCard* card, QString* error = nullptr) const;
    bool save(const MifareCard& card, QString* error = nullptr) const;
    QList<uint32_t> list() const; // sorted by UID

    // A new blank card; uid 0 picks an unused random UID. Refuses an existing UID.
    bool createBlank(uint32_t* uid, QString* error = nullptr) const;

    Reader reader(uint32_t* uid, QString* error = nullptr) const;
    bool putOnReader(uint32_t uid, QString* error = nullptr) const;
    bool takeOffReader(QString* error = nullptr) const;

private:
    QString m_home;
    bool cardsFolder(QString* error = nullptr) const; // missing, or a real folder
    bool writeAtomically(const QString& path, const QByteArray& data, QString* error) const;
};
