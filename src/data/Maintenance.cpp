/*
 * Backs up, compacts, checks and restores the program's SQLite database file, and reports which
 * database the program is connected to. Every file it writes first gets a unique hidden temporary
 * name beside its target, is checked through a private FileConnection, and only then is renamed
 * into place. Compaction and restore close the program's own connection and take the live file
 * through takeExclusive, so that no other program holds it. They then hand the checked copy to
 * swapIn, which renames the files and calls the caller's Reconnect, putting the old file back when
 * that fails. Backup, compaction and restore set g_running through a Running guard for their whole
 * call, and MaintenanceRunning reports that flag.
 */
#include "data/Maintenance.h"

#include "common/HomeFolder.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Maintenance)
};

// Set and cleared only by Running; MaintenanceRunning reads it.
bool g_running = false;

// Marks maintenance as running for its scope.
struct Running
{
    Running() { g_running = true; }
    ~Running() { g_running = false; }
};

// The absolute path of the file the program's connection names: the file that backup refuses to
// overwrite and that compaction and restore replace.
QString liveFile(TMYDATA* db)
{
    return QFileInfo(db->SQLDATA().databaseName()).absoluteFilePath();
}

// A temporary name beside `file` that no other file has.
QString tempBeside(const QString& file, const QString& tag)
{
    // Example: file /data/LockData.db with tag old gives /data/.LockData-old-<first 12 hex digits
    // of a new UUID>.tmp. The leading dot hides it on Unix-like systems, and the UUID part keeps
    // two calls apart.
    const QFileInfo fi(file);
    return fi.absolutePath() + QStringLiteral("/.") + fi.completeBaseName() + QLatin1Char('-') + tag +
           QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".tmp");
}

void removeFileSet(const QString& file)
{
    // SQLite may leave a write-ahead log, a shared-memory index or a rollback journal beside a
    // database, so all four names are removed. A name that does not exist simply fails to remove.
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

// A private connection to a database file for checks and copies; closed and removed with its scope.
class FileConnection
{
public:
    // Each instance registers its own uniquely named Qt connection, so several can be open at once
    // and none disturbs the program's main connection.
    explicit FileConnection(const QString& file, bool readOnly = false)
        : m_name(QStringLiteral("ld_maint_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // A busy timeout of zero makes a locked file fail at once instead of waiting, which is how
        // takeExclusive learns that another program holds the file.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        // Checking isFile first keeps SQLite from creating a new empty database when the path does
        // not exist; a missing file is simply not ok.
        m_ok = QFileInfo(file).isFile() && db.open();
        if (!m_ok)
            m_error = db.lastError().text();
    }
    ~FileConnection()
    {
        {
            // The handle lives in an inner block so that it is released before removeDatabase,
            // which Qt expects when a connection is removed.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    // Runs a statement; the first column of every row in `rows`.
    bool exec(const QString& sql, const QVariantList& args = {}, QStringList* rows = nullptr)
    {
        // Arguments bind in order to the ? placeholders, and a failure keeps the driver's text for
        // error(). Rows are read only when rows is given, and they are appended to what it already
        // holds.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (const QVariant& a : args)
            q.addBindValue(a);
        if (!q.exec()) {
            m_error = q.lastError().text();
            return false;
        }
        while (rows && q.next())
            rows->append(q.value(0).toString());
        return true;
    }
    // The engine's integrity check: "ok" or the problems it lists.
    QStringList integrity(bool quick)
    {
        QStringList rows;
        // quick_check skips some of the index checks that integrity_check makes. Backups use the
        // quick check; compaction and restore use the full one.
        if (!exec(quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check"), {},
                  &rows))
            return {m_error};
        return rows == QStringList{QStringLiteral("ok")} ? QStringList() : rows;
    }

private:
    QString m_name;
    bool m_ok = false;
    QString m_error;
};

// Our own checks on an open connection: version, SysPara, "Admin".
QStringList ownChecks(const std::function<bool(const QString&, QStringList*)>& query, int* version,
                      qint64* hotelId)
{
    // query runs a statement and fills rows with first-column texts, so the same checks work on
    // the main connection and on a FileConnection. version must point to an int; hotelId may be
    // null.
    QStringList problems;
    QStringList rows;
    // Exactly one Version row is required. Example: DBVER 99 is rejected as below 100, while a
    // value above Schema::CurrentVersion asks for a newer program.
    if (!query(QStringLiteral("SELECT DBVER FROM Version"), &rows) || rows.size() != 1) {
        problems << Text::tr("版本记录不正确！");
    } else {
        *version = rows.first().toInt();
        if (*version > Schema::CurrentVersion)
            problems << Text::tr("数据库版本 %1 比本程序新，请先升级程序！").arg(*version);
        else if (*version < 100)
            problems << Text::tr("版本记录不正确！");
    }
    rows.clear();
    if (!query(QStringLiteral("SELECT HOTELID FROM SysPara"), &rows) || rows.size() != 1)
        problems << Text::tr("系统参数记录不正确！");
    else if (hotelId)
        *hotelId = rows.first().toLongLong();
    rows.clear();
    // The name is matched case-insensitively, so admin or ADMIN also pass.
    if (!query(QStringLiteral("SELECT USERNAME FROM USERS WHERE UPPER(USERNAME)='ADMIN'"), &rows) ||
        rows.isEmpty())
        problems << Text::tr("缺少用户 Admin！");
    return problems;
}

// Swaps `replacement` into the place of `live` and reconnects; on failure the old file goes
// back. `keep`: where the old file stays afterwards (empty: removed).
MaintResult swapIn(TMYDATA* db, const QString& live, const QString& replacement, const QString& keep,
                   const Reconnect& reconnect)
{
    MaintResult r;
    const QString old = tempBeside(live, QStringLiteral("old"));
    // The main connection is closed before any rename, so that no handle of this program holds the
    // file.
    db->Close();
    // Only the main file remains: the exclusive step checkpointed and removed the log.
    QFile::remove(live + QStringLiteral("-wal"));
    QFile::remove(live + QStringLiteral("-shm"));
    // If the live file cannot be moved aside, nothing has changed yet: the replacement is dropped
    // and the program reconnects to the untouched live file.
    if (!QFile::rename(live, old)) {
        r.error = Text::tr("无法替换数据库文件！");
        QFile::remove(replacement);
        reconnect();
        return r;
    }
    // From here on the live name may hold the new file. If the rename or the reconnect fails,
    // whatever sits at the live name is removed with its sidecars, along with a replacement left
    // behind by a failed rename. The old file is then renamed back and the program reconnects to
    // it.
    if (!QFile::rename(replacement, live) || !reconnect()) {
        db->Close();
        removeFileSet(live);
        QFile::remove(replacement);
        QFile::rename(old, live);
        r.error = Text::tr("无法打开新的数据库文件，已恢复原数据库！");
        reconnect();
        return r;
    }
    // With no keep path the old file is deleted; otherwise it is moved to keep and reported in
    // file.
    if (keep.isEmpty()) {
        QFile::remove(old);
    } else {
        QFile::rename(old, keep);
        r.file = keep;
    }
    r.ok = true;
    return r;
}

// Takes the live file for this program alone: leaves the shared log mode (refused while any
// other connection has the file open) and holds the exclusive lock until the connection
// closes. Our own connection must be closed first.
bool takeExclusive(FileConnection& c, QString* error)
{
    QStringList mode;
    if (!c.ok() || !c.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) ||
        !c.exec(QStringLiteral("PRAGMA journal_mode=DELETE"), {}, &mode) ||
        mode.value(0).compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0 ||
        !c.exec(QStringLiteral("BEGIN EXCLUSIVE")) || !c.exec(QStringLiteral("COMMIT"))) {
        *error = Text::tr("数据库正被其它程序使用，请关闭其它程序后再试！");
        return false;
    }
    return true;
}
} // namespace

bool MaintenanceRunning()
{
    return g_running;
}

QString SizeText(qint64 bytes)
{
    // Rounds to two decimals, prints two decimals, then strips trailing zeros and a bare point.
    // Examples: 1536 bytes is 1.5 K, printed as 1.50 and shown as 1.5K; 1048576 bytes is above
    // 0xFFFFF, giving 1.00 M, shown as 1M; 1023 bytes stays 1023B.
    auto shortest = [](double v) {
        const double rounded = qRound64(v * 100.0) / 100.0;
        return QString::number(rounded, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    };
    if (bytes < 1024)
        return QString::number(bytes) + QLatin1Char('B');
    if (bytes > 0xFFFFF)
        return shortest(double(bytes) / (1024.0 * 1024.0)) + QLatin1Char('M');
    return shortest(double(bytes) / 1024.0) + QLatin1Char('K');
}

bool ListDatabases(TMYDATA* db, QList<DatabaseEntry>* entries)
{
    entries->clear();
    if (!db || !db->IsOpen())
        return false;
    DatabaseEntry e;
    // On PostgreSQL the entry describes the current database: its oid, name and size as the server
    // reports them, and host:port, with 5432 when the connection sets no port.
    if (db->IsPostgres()) {
        bool ok = false;
        const QSqlDatabase& s = db->SQLDATA();
        if (db->OpenTmp(QStringLiteral("SELECT oid,datname,pg_database_size(oid) AS SIZE FROM pg_database "
                                       "WHERE datname=current_database()")) <= 0)
            return false;
        e.id = db->QTMP.toLongLong(QStringLiteral("oid"));
        e.name = db->QTMP.str(QStringLiteral("datname"));
        e.size = db->QTMP.toLongLong(QStringLiteral("SIZE"));
        e.location = s.hostName() + QLatin1Char(':') + QString::number(s.port() > 0 ? s.port() : 5432);
        Q_UNUSED(ok);
    } else {
        // For SQLite the id is 0, the location is the folder with a trailing native separator, and
        // the size is -1 when the file is missing.
        const QFileInfo fi(liveFile(db));
        e.id = 0;
        e.name = fi.fileName();
        e.location = QDir::toNativeSeparators(fi.absolutePath() + QLatin1Char('/'));
        e.size = fi.exists() ? fi.size() : -1;
    }
    entries->append(e);
    return true;
}

QString BackupFolder()
{
    const QString path = HomeFolder::file(QStringLiteral("backup"));
    QDir d(path);
    // An existing folder is used as it is; in either case its permissions are then set to owner
    // read, write and enter only.
    if (!d.exists() && !QDir().mkpath(path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString BackupFileName(const QDateTime& at, const QString& suffix)
{
    return QStringLiteral("LockData-%1.%2").arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss")), suffix);
}

MaintResult BackupSqlite(TMYDATA* db, const QString& target)
{
    MaintResult r;
    Running running;
    if (!db || !db->IsOpen() || db->IsPostgres()) {
        r.error = Text::tr("数据库未打开！");
        return r;
    }
    const QString dest = QFileInfo(target).absoluteFilePath();
    // Compared as absolute paths, so a relative target that names the live file is refused too.
    if (dest == liveFile(db)) {
        r.error = Text::tr("不能覆盖正在使用的数据库！");
        return r;
    }
    // The copy is written under a name no one takes for a backup, then checked.
    const QString part = tempBeside(dest, QStringLiteral("part"));
    // VACUUM INTO runs on the program's own connection and writes a consistent snapshot while
    // others keep writing. The unique temporary name keeps it clear of any existing file.
    if (!db->ExecSql(QStringLiteral("VACUUM INTO ?"), {part})) {
        r.error = db->LastProviderError();
        removeFileSet(part);
        return r;
    }
    QStringList problems;
    {
        FileConnection c(part, true);
        problems = c.ok() ? c.integrity(true) : QStringList{c.error()};
    }
    if (!problems.isEmpty()) {
        r.error = problems.join(QLatin1Char('\n'));
        removeFileSet(part);
        return r;
    }
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    // QFile::rename does not overwrite, so an older file at dest is removed first; if the rename
    // then fails, that older file is already gone.
    QFile::remove(dest);
    if (!QFile::rename(part, dest)) {
        r.error = Text::tr("无法写入文件 %1！").arg(dest);
        removeFileSet(part);
        return r;
    }
    r.ok = true;
    r.file = dest;
    return r;
}

MaintResult CompactSqlite(TMYDATA* db, const Reconnect& reconnect)
{
    MaintResult r;
    Running running;
    if (!db || !db->IsOpen() || db->IsPostgres()) {
        r.error = Text::tr("数据库未打开！");
        return r;
    }
    const QString live = liveFile(db);
    const QString temp = tempBeside(live, QStringLiteral("compact"));
    db->Close();
    {
        // Opened read-write after our own connection was closed, since takeExclusive changes the
        // journal mode.
        FileConnection c(live);
        // On refusal the file is set back to WAL, so other programs keep the shared mode. On
        // success the exclusive lock is held while VACUUM INTO writes the compacted copy, and it
        // is released when the block closes the connection.
        if (!takeExclusive(c, &r.error)) {
            // Back to the shared log mode for everyone.
            c.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        } else if (!c.exec(QStringLiteral("VACUUM INTO ?"), {temp})) {
            r.error = c.error();
        }
    }
    if (r.error.isEmpty()) {
        FileConnection check(temp, true);
        const QStringList problems = check.ok() ? check.integrity(false) : QStringList{check.error()};
        if (!problems.isEmpty())
            r.error = problems.join(QLatin1Char('\n'));
    }
    // Any failure leaves the live file as it was: the copy and its sidecars are removed and the
    // program reconnects.
    if (!r.error.isEmpty()) {
        removeFileSet(temp);
        reconnect();
        return r;
    }
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner);
    return swapIn(db, live, temp, QString(), reconnect);
}

QStringList CheckDatabase(TMYDATA* db)
{
    QStringList problems;
    if (!db || !db->IsOpen())
        return {Text::tr("数据库未打开！")};
    // Adapts OpenTmp to the query that ownChecks expects. A negative count is a failure and zero
    // leaves rows empty; otherwise every row from the current one on is appended, trimmed.
    auto query = [db](const QString& sql, QStringList* rows) {
        const int n = db->OpenTmp(sql);
        if (n < 0)
            return false;
        if (n > 0)
            do
                rows->append(db->QTMP.value(0).toString().trimmed());
            while (db->QTMP.next());
        return true;
    };
    if (!db->IsPostgres()) {
        QStringList rows;
        if (!query(QStringLiteral("PRAGMA integrity_check"), &rows))
            problems << db->LastProviderError();
        else if (rows != QStringList{QStringLiteral("ok")})
            problems << rows;
        rows.clear();
        // foreign_key_check returns one row per violating row, and the first columns, the table
        // names, are joined into one message.
        if (!query(QStringLiteral("PRAGMA foreign_key_check"), &rows))
            problems << db->LastProviderError();
        else if (!rows.isEmpty())
            problems << Text::tr("外键不一致：%1").arg(rows.join(QStringLiteral(", ")));
    }
    int version = 0;
    problems << ownChecks(query, &version, nullptr);
    // Closes the shared QTMP dataset that the lambda filled.
    db->QTMP.close();
    return problems;
}

RestoreCandidate PrepareRestore(TMYDATA* db, const QString& source)
{
    RestoreCandidate c;
    if (!db || !db->IsOpen() || db->IsPostgres()) {
        c.error = Text::tr("数据库未打开！");
        return c;
    }
    const QString live = liveFile(db);
    const QFileInfo src(source);
    if (!src.isFile()) {
        c.error = Text::tr("文件 %1 不存在！").arg(source);
        return c;
    }
    // Canonical paths resolve links and relative parts, so the live file reached under another
    // name is still refused.
    if (src.canonicalFilePath() == QFileInfo(live).canonicalFilePath()) {
        c.error = Text::tr("不能从正在使用的数据库恢复！");
        return c;
    }
    // Read as a database (a file that is none fails here), into a copy of our own.
    c.copy = tempBeside(live, QStringLiteral("restore"));
    {
        // Reading through VACUUM INTO leaves the chosen source untouched and puts a fresh copy
        // beside the live file, where swapIn later renames it.
        FileConnection in(src.absoluteFilePath(), true);
        if (!in.ok() || !in.exec(QStringLiteral("VACUUM INTO ?"), {c.copy})) {
            c.error = Text::tr("文件 %1 不是本系统的数据库备份！").arg(source) + QStringLiteral("\n\n") +
                      in.error();
            // The cleared copy path tells RestoreSqlite that there is nothing to restore.
            DiscardRestore(c);
            c.copy.clear();
            return c;
        }
    }
    FileConnection check(c.copy, true);
    // The full check runs first; only a sound copy has its tables and rows examined.
    QStringList problems = check.integrity(false);
    if (problems.isEmpty()) {
        QStringList tables;
        check.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"), {}, &tables);
        // Table names are compared case-insensitively, and each missing table adds its own
        // message.
        for (const char* t : {"Version", "SysPara", "USERS", "USERPRIV", "CardInfo", "Room"})
            if (!tables.contains(QLatin1String(t), Qt::CaseInsensitive))
                problems << Text::tr("缺少数据表 %1！").arg(QLatin1String(t));
    }
    // ownChecks runs on the copy and fills the candidate's version and hotelId for the caller.
    if (problems.isEmpty())
        problems =
            ownChecks([&check](const QString& sql, QStringList* rows) { return check.exec(sql, {}, rows); },
                      &c.version, &c.hotelId);
    if (!problems.isEmpty()) {
        c.error = Text::tr("文件 %1 不是本系统的数据库备份！").arg(source) + QStringLiteral("\n\n") +
                  problems.join(QLatin1Char('\n'));
        DiscardRestore(c);
        c.copy.clear();
    }
    return c;
}

void DiscardRestore(const RestoreCandidate& candidate)
{
    if (!candidate.copy.isEmpty())
        removeFileSet(candidate.copy);
}

MaintResult RestoreSqlite(TMYDATA* db, const RestoreCandidate& candidate, const Reconnect& reconnect)
{
    MaintResult r;
    Running running;
    // A candidate that failed preparation passes its own error on; a missing copy or a closed
    // database is reported as the database not being open.
    if (!candidate.error.isEmpty() || candidate.copy.isEmpty() || !db || !db->IsOpen()) {
        r.error = candidate.error.isEmpty() ? Text::tr("数据库未打开！") : candidate.error;
        return r;
    }
    // The backup folder is made before the live file is touched, so a failure here changes nothing
    // except discarding the copy.
    const QString folder = BackupFolder();
    if (folder.isEmpty()) {
        DiscardRestore(candidate);
        r.error = Text::tr("无法建立文件夹 %1").arg(HomeFolder::file(QStringLiteral("backup")));
        return r;
    }
    const QString live = liveFile(db);
    db->Close();
    {
        // Taking the exclusive lock shows that no other program has the file, and leaves it in
        // DELETE mode with the log folded in. The block then closes the connection before swapIn
        // renames the file. On refusal, WAL mode is restored.
        FileConnection c(live);
        if (!takeExclusive(c, &r.error))
            c.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    if (!r.error.isEmpty()) {
        DiscardRestore(candidate);
        reconnect();
        return r;
    }
    // The current file is kept in the backup folder under a timestamped name and passed to swapIn
    // as keep.
    const QString keep = folder + QStringLiteral("/LockData-before-restore-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".db");
    QFile::setPermissions(candidate.copy, QFile::ReadOwner | QFile::WriteOwner);
    return swapIn(db, live, candidate.copy, keep, reconnect);
}
