/*
 * Keeps simulated MIFARE cards as files under a home directory. Each card is home/cards/<UID>.mfd,
 * named by eight upper-case hex digits. A single home/reader file holds the UID of the card lying
 * on the reader, or nothing. load checks a file's size and its block-0 UID against its name. save,
 * putOnReader and takeOffReader all go through writeAtomically, so a failed write leaves the
 * earlier file as it was.
 */
#include "cards/encoder/CardStore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

// Making the home path absolute keeps every derived path independent of later changes to the
// working directory.
CardStore::CardStore(const QString& home) : m_home(QDir(home).absolutePath()) {}

QString CardStore::cardsDir() const
{
    return m_home + QStringLiteral("/cards");
}

QString CardStore::cardPath(uint32_t uid) const
{
    return cardsDir() + QLatin1Char('/') + uidText(uid) + ".mfd";
}

bool CardStore::parseUid(const QString& text, uint32_t* uid)
{
    // After trimming, the text must be exactly eight hex digits in either case; the uid pointer
    // may be null when only the check is wanted.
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
    // The UID is zero-padded to eight upper-case digits, for example 0xAB gives 000000AB, which
    // matches the names parseUid and list accept.
    return QStringLiteral("%1").arg(uid, 8, 16, QLatin1Char('0')).toUpper();
}

bool CardStore::exists(uint32_t uid) const
{
    return QFile::exists(cardPath(uid));
}

CardStore::Load CardStore::load(uint32_t uid, MifareCard* card, QString* error) const
{
    QFile f(cardPath(uid));
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("card %1 does not exist").arg(uidText(uid));
        // A missing file is reported as Missing; every other failure below is reported as Corrupt.
        return Missing;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("card %1 cannot be opened: %2").arg(uidText(uid), f.errorString());
        return Corrupt;
    }
    // Reading one byte more than Size lets an oversized file show up as a wrong byte count instead
    // of being cut silently.
    const QByteArray data = f.read(MifareCard::Size + 1);
    const MifareCard c = MifareCard::fromImage(data);
    if (c.isNull()) {
        if (error)
            *error = QStringLiteral("card %1 is damaged: %2 bytes instead of %3")
                         .arg(uidText(uid))
                         .arg(data.size())
                         .arg(MifareCard::Size);
        return Corrupt;
    }
    // A file whose block 0 holds a UID other than its name is refused, so a renamed or copied
    // image cannot pass as another card.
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
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or failed commit leaves the old content.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool CardStore::save(const MifareCard& card, QString* error) const
{
    if (card.isNull()) {
        if (error)
            *error = QStringLiteral("no card image to save");
        return false;
    }
    // The cards directory is created on demand before the first save.
    if (!QDir().mkpath(cardsDir())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(cardsDir());
        return false;
    }
    return writeAtomically(cardPath(card.uid()), card.image(), error);
}

QList<uint32_t> CardStore::list() const
{
    QList<uint32_t> out;
    const QStringList names = QDir(cardsDir()).entryList({QStringLiteral("*.mfd")}, QDir::Files, QDir::Name);
    for (const QString& n : names) {
        uint32_t uid = 0;
        // Only names of exactly twelve characters, eight hex digits plus .mfd, count; any other
        // .mfd file is skipped.
        if (n.size() == 12 && parseUid(n.left(8), &uid))
            out << uid;
    }
    // The result is sorted by numeric UID rather than by the directory order of the names.
    std::sort(out.begin(), out.end());
    return out;
}

bool CardStore::createBlank(uint32_t* uid, QString* error) const
{
    // The uid pointer must not be null: it carries the requested UID in and the UID used out, and
    // 0 asks for a random one.
    uint32_t u = *uid;
    if (u == 0) {
        // Random UIDs are drawn again until one is non-zero and not yet on disk.
        do {
            u = QRandomGenerator::global()->generate();
        } while (u == 0 || exists(u));
    } else if (exists(u)) {
        if (error)
            *error = QStringLiteral("card %1 exists already").arg(uidText(u));
        return false;
    }
    // *uid is updated only after the blank image has been saved.
    if (!save(MifareCard::blank(u), error))
        return false;
    *uid = u;
    return true;
}

CardStore::Reader CardStore::reader(uint32_t* uid, QString* error) const
{
    QFile f(m_home + QStringLiteral("/reader"));
    // A missing reader file and a blank one both mean no card is present, not an error.
    if (!f.exists())
        return NoCard;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("reader file cannot be read: %1").arg(f.errorString());
        return BadReaderFile;
    }
    // At most 64 bytes are read, and they are read as Latin-1 and trimmed, so a trailing newline
    // is accepted.
    const QString text = QString::fromLatin1(f.read(64)).trimmed();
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
    // Only a card that already has an image file can be put on the reader.
    if (!exists(uid)) {
        if (error)
            *error = QStringLiteral("card %1 does not exist").arg(uidText(uid));
        return false;
    }
    if (!QDir().mkpath(m_home)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(m_home);
        return false;
    }
    return writeAtomically(m_home + QStringLiteral("/reader"), uidText(uid).toLatin1() + '\n', error);
}

bool CardStore::takeOffReader(QString* error) const
{
    const QString p = m_home + QStringLiteral("/reader");
    if (!QFile::exists(p))
        return true;
    // Removing the card empties the reader file rather than deleting it; an absent file already
    // counts as success.
    return writeAtomically(p, QByteArray(), error);
}
