#pragma once
#include <QByteArray>
#include <QString>

// Files of the home folder that hold keys or card data (card images, the reader file, lock
// memories, fault files): readable and writable by their owner only, whoever created them.
// Reading never follows a symbolic link and never blocks on a FIFO or device file; writing
// replaces the file atomically (a new file renamed over the old one, or over a link, never
// through it). Error texts are English, for logs and tools.
namespace OwnerFiles {

enum class Read
{
    Ok,
    Missing,
    Failed // a link, FIFO, device or folder, or unreadable; *error says which
};

// At most maxBytes of a regular file.
Read read(const QString& path, qint64 maxBytes, QByteArray* data, QString* error = nullptr);

// A folder for such files, created owner-only with its missing parents. An existing one
// must be a real folder (not a link to one elsewhere) and loses group and other rights.
bool ensureFolder(const QString& path, QString* error = nullptr);
// False (with a reason) when the path is a link, not a folder, or missing (*missing set).
bool isRealFolder(const QString& path, QString* error = nullptr, bool* missing = nullptr);

// Writes the whole file atomically. A new file is owner-only (0600); a file that existed
// keeps its owner's rights and loses group and other rights, so nothing gains a right.
bool write(const QString& path, const QByteArray& data, QString* error = nullptr);
// Removes a regular file or a link (never what a link points to). Missing is fine.
bool remove(const QString& path, QString* error = nullptr);

// Removes group and other rights from a file or folder this user owns (never adds any,
// never follows a link). Returns true when it had any to remove.
bool restrictToOwner(const QString& path);
// restrictToOwner on the folder and every entry under it (links are left alone).
void restrictTree(const QString& folder);

// An exclusive lock on path (an owner-only lock file, created when missing), held while the
// object lives; other processes taking the same lock wait. Unlocked on destruction or exit.
class Lock
{
public:
    explicit Lock(const QString& path);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool locked() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace OwnerFiles
