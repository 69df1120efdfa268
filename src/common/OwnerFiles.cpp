/*
 * Guards the files that hold keys and card data with raw POSIX calls on locally encoded paths.
 * Reading opens without following links, then checks the type on the open descriptor and reads at
 * most a given number of bytes. Writing goes to a hidden temporary file beside the target, which
 * is renamed over the target. Folders are created owner-only along with missing parents, and
 * existing ones lose group and other rights. Lock holds an exclusive flock for as long as the
 * object lives.
 */
#include "common/OwnerFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// QFile::encodeName gives the bytes the file system expects, which the POSIX calls below need.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Returns false so a caller can fail with one `return setError(...)`; a null error pointer just
// drops the text.
bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Names the kind of a non-regular file for error texts; anything not matched falls to the generic
// wording.
QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device file");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("not a regular file");
}

// write may take fewer bytes than asked, so it loops; EINTR is retried, and 0 or an error returns
// false with errno from write.
bool writeAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
} // namespace

OwnerFiles::Read OwnerFiles::read(const QString& path, qint64 maxBytes, QByteArray* data, QString* error)
{
    // O_NOFOLLOW refuses a link, O_NONBLOCK keeps a FIFO from waiting for a writer.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // A missing file is not an error, so *error stays untouched.
        if (e == ENOENT)
            return Read::Missing;
        struct stat st;
        // With O_NOFOLLOW, ELOOP means the last component is a link, so lstat names what it is.
        if (e == ELOOP && ::lstat(native(path).constData(), &st) == 0)
            setError(error, QStringLiteral("%1 is %2; it is not used").arg(path, kindOf(st.st_mode)));
        else
            setError(error, QStringLiteral("%1 cannot be opened: %2").arg(path, systemError(e)));
        return Read::Failed;
    }
    struct stat st;
    // The type is checked on the opened descriptor, not the path, so the file checked is the file
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, QStringLiteral("%1 is %2; it is not used").arg(path, kindOf(st.st_mode)));
        ::close(fd);
        return Read::Failed;
    }
    QByteArray out;
    // One byte over the reported size lets the loop reach end of file: size 10 with maxBytes 4096
    // gives an 11-byte buffer, 10 bytes read, then a read of 0; with maxBytes 4 only the first 4
    // bytes come back.
    out.resize(int(qMin<qint64>(maxBytes, qMax<qint64>(st.st_size, 0) + 1)));
    qint64 got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, size_t(out.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            setError(error, QStringLiteral("%1 cannot be read: %2").arg(path, systemError(e)));
            return Read::Failed;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    // Drops the unused tail of the buffer.
    out.truncate(int(got));
    if (data)
        *data = out;
    return Read::Ok;
}

bool OwnerFiles::isRealFolder(const QString& path, QString* error, bool* missing)
{
    if (missing)
        *missing = false;
    struct stat st;
    // lstat does not follow a link, so a link to a folder is reported as a symbolic link.
    if (::lstat(native(path).constData(), &st) != 0) {
        // *missing is set only for ENOENT; any other failure also gives "does not exist".
        if (missing)
            *missing = errno == ENOENT;
        return setError(error, QStringLiteral("%1 does not exist").arg(path));
    }
    if (!S_ISDIR(st.st_mode))
        return setError(
            error, QStringLiteral("%1 is %2, not a folder; it is not used").arg(path, kindOf(st.st_mode)));
    return true;
}

bool OwnerFiles::ensureFolder(const QString& path, QString* error)
{
    // An absolute, cleaned path lets the parent walk end at the root, whose parent is itself.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    bool missing = false;
    if (isRealFolder(clean, error, &missing)) {
        restrictToOwner(clean);
        return true;
    }
    // Something other than a folder is there; the reason is already in *error.
    if (!missing)
        return false;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean) {
        struct stat st;
        // A parent that is missing is made the same way; one that exists is the user's.
        if (::stat(native(parent).constData(), &st) != 0 && !ensureFolder(parent, error))
            return false;
    }
    // EEXIST is accepted when the folder appeared meanwhile; the recheck then refuses it if it is
    // a link or not a folder.
    if (::mkdir(native(clean).constData(), 0700) != 0 && errno != EEXIST)
        return setError(error, QStringLiteral("cannot create %1: %2").arg(clean, systemError(errno)));
    return isRealFolder(clean, error);
}

bool OwnerFiles::write(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    // The temporary file sits in the same folder so rename stays on one file system: /h/keys.dat
    // becomes /h/.keys.dat.XXXXXX.
    QByteArray tmpl = native(info.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + info.fileName() +
                             QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC); // created 0600
    if (fd < 0)
        return setError(error, QStringLiteral("cannot write %1: %2").arg(path, systemError(errno)));
    mode_t mode = 0600;
    struct stat st;
    // Only a regular file passes on its owner bits; a link or missing path gives 0600.
    if (::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        mode = st.st_mode & 0700;
    // fsync puts the content on disk before the name switches over.
    bool ok = writeAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // errno is saved here because close may overwrite it.
    const int e = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tmpl.constData(), native(path).constData()) == 0)
        return true;
    // Reports the errno of whichever step failed: rename when all before it worked, else the saved
    // one.
    const int renameError = ok ? errno : e;
    ::unlink(tmpl.constData());
    return setError(error, QStringLiteral("cannot write %1: %2").arg(path, systemError(renameError)));
}

bool OwnerFiles::remove(const QString& path, QString* error)
{
    // unlink removes a link itself, never its target.
    if (::unlink(native(path).constData()) == 0 || errno == ENOENT)
        return true;
    return setError(error, QStringLiteral("cannot remove %1: %2").arg(path, systemError(errno)));
}

bool OwnerFiles::restrictToOwner(const QString& path)
{
    struct stat st;
    // Leaves links, other users' files and entries without group or other bits untouched,
    // returning false.
    if (::lstat(native(path).constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) == 0)
        return false;
    // Keeps the special and owner bits and clears group and other: 0644 becomes 0600, 02775
    // becomes 02700.
    return ::chmod(native(path).constData(), st.st_mode & 07700) == 0;
}

void OwnerFiles::restrictTree(const QString& folder)
{
    if (!isRealFolder(folder))
        return;
    restrictToOwner(folder);
    // Hidden and system entries are included so none keeps group or other rights.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories); // does not descend into linked folders
    while (it.hasNext())
        restrictToOwner(it.next());
}

OwnerFiles::Lock::Lock(const QString& path)
{
    // The file is created 0600 when missing; O_NOFOLLOW refuses a link and O_NONBLOCK keeps a FIFO
    // from stalling the open.
    m_fd = ::open(native(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = QStringLiteral("cannot open the lock file %1: %2").arg(path, systemError(errno));
        return;
    }
    struct stat st;
    int rc = -1;
    // Only a regular file is locked; LOCK_EX waits for another holder, and EINTR retries the wait.
    if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do
            rc = ::flock(m_fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
    }
    if (rc != 0) {
        m_error = QStringLiteral("cannot lock %1").arg(path);
        ::close(m_fd);
        // A descriptor of -1 makes locked() false.
        m_fd = -1;
    }
}

OwnerFiles::Lock::~Lock()
{
    // Closing the descriptor releases the flock.
    if (m_fd >= 0)
        ::close(m_fd);
}
