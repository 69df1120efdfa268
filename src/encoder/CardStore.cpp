/*
 * Stores virtual MIFARE card images as files under a home folder, keyed by 32-bit UID. A reader
 * file there names the card currently on the reader. All file access goes through OwnerFiles, each
 * read with a size limit. load accepts an image only if its size is right and its block 0 UID
 * matches the file name. Writes to cards/ and to the reader file share one path, writeAtomically,
 * which prepares the target folder first.
 */
#include "encoder/CardStore.h"
#include "common/OwnerFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

// The home is made absolute so that writeAtomically can compare a file's folder with m_home as
// strings.
CardStore::CardStore(const QString& home) : m_home(QDir(home).absolutePath()) {}

QString CardStore::cardsDir() const
{
    return m_home + QStringLiteral("/cards");
}

QString CardStore::cardPath(uint32_t uid) const
{
    // uidText always gives 8 upper-case hex digits, so each UID has exactly one file name.
    return cardsDir() + QLatin1Char('/') + uidText(uid) + ".mfd";
}

bool CardStore::parseUid(const QString& text, uint32_t* uid)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    if (uid)
        *uid = t.toUInt(nullptr, 16);
    return true;
}

QString CardStore::uidText(uint32_t uid)
{
    return QStringLiteral("%1").arg(uid, 8, 16, QLatin1Char('0')).toUpper();
}

bool CardStore::exists(uint32_t uid) const
{
    QFileInfo f(cardPath(uid));
    // A link counts as existing even when its target is missing, so createBlank and putOnReader
    // never treat such a name as free.
    return f.exists() || f.isSymLink();
}

bool CardStore::cardsFolder(QString* error) const
{
    bool missing = false;
    // A cards folder that does not exist yet counts as acceptable: there are simply no cards.
    return OwnerFiles::isRealFolder(cardsDir(), error, &missing) || missing;
}

CardStore::Load CardStore::load(uint32_t uid, MifareCard* card, QString* error) const
{
    QByteArray data;
    QString why;
    if (!cardsFolder(&why)) {
        if (error)
            *error = QStringLiteral("card %1 cannot be opened: %2").arg(uidText(uid), why);
        return Corrupt;
    }
    // The limit is one byte above an image size, so a longer file cannot pass as an exact image.
    switch (OwnerFiles::read(cardPath(uid), MifareCard::Size + 1, &data, &why)) {
    case OwnerFiles::Read::Missing:
        if (error)
            *error = QStringLiteral("card %1 does not exist").arg(uidText(uid));
        return Missing;
    case OwnerFiles::Read::Failed:
        if (error)
            *error = QStringLiteral("card %1 cannot be opened: %2").arg(uidText(uid), why);
        return Corrupt;
    case OwnerFiles::Read::Ok:
        break;
    }
    const MifareCard c = MifareCard::fromImage(data);
    if (c.isNull()) {
        if (error)
            *error = QStringLiteral("card %1 is damaged: %2 bytes instead of %3")
                         .arg(uidText(uid))
                         .arg(data.size())
                         .arg(MifareCard::Size);
        return Corrupt;
    }
    // This catches a file renamed or copied under another card's UID.
    if (c.uid() != uid) {
        if (error)
            *error = QStringLiteral("card %1 is damaged: its block 0 holds UID %2")
                         .arg(uidText(uid), uidText(c.uid()));
        return Corrupt;
    }
    if (card)
        *card = c;
    return Loaded;
}

bool CardStore::writeAtomically(const QString& path, const QByteArray& data, QString* error) const
{
    // The home itself may be a link the user made; what lies under it may not.
    const QString folder = QFileInfo(path).absolutePath();
    // Only the home itself is restricted in place. Any other folder, such as cards/, goes through
    // ensureFolder.
    if (folder == m_home && QFileInfo(m_home).isDir())
        OwnerFiles::restrictToOwner(m_home);
    else if (!OwnerFiles::ensureFolder(folder, error))
        return false;
    return OwnerFiles::write(path, data, error);
}

bool CardStore::save(const MifareCard& card, QString* error) const
{
    if (card.isNull()) {
        if (error)
            *error = QStringLiteral("no card image to save");
        return false;
    }
    return writeAtomically(cardPath(card.uid()), card.image(), error);
}

QList<uint32_t> CardStore::list() const
{
    QList<uint32_t> out;
    if (!cardsFolder())
        return out;
    const QStringList names = QDir(cardsDir()).entryList({QStringLiteral("*.mfd")}, QDir::Files, QDir::Name);
    for (const QString& n : names) {
        uint32_t uid = 0;
        // 12 characters means 8 hex digits plus ".mfd". Other names are ignored.
        if (n.size() == 12 && parseUid(n.left(8), &uid))
            out << uid;
    }
    // Names may mix upper and lower case, so the order by name need not be numeric. The result is
    // sorted again by value.
    std::sort(out.begin(), out.end());
    return out;
}

bool CardStore::createBlank(uint32_t* uid, QString* error) const
{
    // uid must not be null. A value of 0 asks for a random UID.
    uint32_t u = *uid;
    if (u == 0) {
        // Zero is excluded, since it means "pick one", and so is any UID already used, even by a
        // link.
        do {
            u = QRandomGenerator::global()->generate();
        } while (u == 0 || exists(u));
    } else if (exists(u)) {
        if (error)
            *error = QStringLiteral("card %1 exists already").arg(uidText(u));
        return false;
    }
    if (!save(MifareCard::blank(u), error))
        return false;
    *uid = u;
    return true;
}

CardStore::Reader CardStore::reader(uint32_t* uid, QString* error) const
{
    QByteArray data;
    QString why;
    // The reader file only needs to hold one UID, so 64 bytes are plenty.
    switch (OwnerFiles::read(m_home + QStringLiteral("/reader"), 64, &data, &why)) {
    case OwnerFiles::Read::Missing:
        return NoCard;
    case OwnerFiles::Read::Failed:
        if (error)
            *error = QStringLiteral("reader file cannot be read: %1").arg(why);
        return BadReaderFile;
    case OwnerFiles::Read::Ok:
        break;
    }
    const QString text = QString::fromLatin1(data).trimmed();
    // An empty file means no card, which is what takeOffReader leaves behind.
    if (text.isEmpty())
        return NoCard;
    uint32_t u = 0;
    if (!parseUid(text, &u)) {
        if (error)
            *error = QStringLiteral("reader file does not hold a UID of 8 hex digits");
        return BadReaderFile;
    }
    if (uid)
        *uid = u;
    return CardPresent;
}

bool CardStore::putOnReader(uint32_t uid, QString* error) const
{
    if (!exists(uid)) {
        if (error)
            *error = QStringLiteral("card %1 does not exist").arg(uidText(uid));
        return false;
    }
    // The trailing newline is dropped again by the trim in reader().
    return writeAtomically(m_home + QStringLiteral("/reader"), uidText(uid).toLatin1() + '\n', error);
}

bool CardStore::takeOffReader(QString* error) const
{
    const QString p = m_home + QStringLiteral("/reader");
    const QFileInfo f(p);
    // No reader file already means no card is on the reader.
    if (!f.exists() && !f.isSymLink())
        return true;
    // The file is emptied rather than removed. reader() reports an empty file as NoCard.
    return writeAtomically(p, QByteArray(), error);
}
