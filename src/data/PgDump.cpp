/*
 * Backs up, inspects and restores the server database by running pg_dump and pg_restore as child
 * processes. Each public call begins with FindPgTools, which finds both tools on PATH and compares
 * their major version with the server's; when either is unusable the call stops with that
 * explanation. runTool is the only way a tool is started: it passes the password and a connect
 * timeout through the environment, keeps the event loop running and can kill the tool on cancel.
 * An archive's contents are judged from pg_restore's listing and COPY text, parsed by dumpedTables
 * and firstRow.
 */
#include "data/PgDump.h"

#include "data/Database.h"
#include "data/LocalSettings.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Maintenance)
};

// ok holds only for a normal exit with code 0. out holds all of stdout; err holds the trimmed
// stderr or the reason the tool failed to start.
struct Run
{
    bool ok = false;
    bool cancelled = false;
    QByteArray out;
    QString err;
};

// Runs a tool with the connection's password in its environment; polls `cancelled` and keeps
// the program's windows painted while it runs.
Run runTool(TMYDATA* db, const QString& program, const QStringList& args,
            const std::function<bool()>& cancelled = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password of the open connection, so the tool logs in as the same role without a prompt.
    env.insert(QStringLiteral("PGPASSWORD"), db->SQLDATA().password());
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    // Keeps the tool's messages in the untranslated locale, so err reads the same on every system.
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    Run r;
    if (cancelled && cancelled()) { // stopped before this step began
        r.cancelled = true;
        return r;
    }
    p.start(program, args);
    // A tool that has not started within ten seconds gives ok false, with Qt's reason in err.
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString();
        return r;
    }
    // Waits in 100 ms slices so that events and the cancel check run between them. The state check
    // leaves the loop once the process has ended.
    while (!p.waitForFinished(100)) {
        if (p.state() == QProcess::NotRunning)
            break;
        // With a way to stop, the operator's click on it must come through (the window that
        // offers it keeps the others from input); without one, no input is taken meanwhile.
        QCoreApplication::processEvents(cancelled ? QEventLoop::AllEvents
                                                  : QEventLoop::ExcludeUserInputEvents);
        if (cancelled && cancelled()) {
            // The killed tool gets up to five seconds to end; a cancelled run keeps out and err
            // empty.
            p.kill();
            p.waitForFinished(5000);
            r.cancelled = true;
            return r;
        }
    }
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

QStringList connectionArgs(TMYDATA* db)
{
    const QSqlDatabase d = db->SQLDATA();
    // A port of 0 or less means the connection set none, so PostgreSQL's default 5432 is passed.
    return {QStringLiteral("-h"), d.hostName(),
            QStringLiteral("-p"), QString::number(d.port() > 0 ? d.port() : 5432),
            QStringLiteral("-U"), d.userName(),
            QStringLiteral("-d"), d.databaseName()};
}

int majorOf(const QString& versionText)
{
    // Takes the digits before the first dot of the --version text; text without them gives 0.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+)\\.")).match(versionText);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The commands the administrator can run by hand, with this connection filled in.
QString handCommands(TMYDATA* db)
{
    const QString c = connectionArgs(db).join(QLatin1Char(' '));
    return QStringLiteral(
               "pg_dump -Fc %1 -f LockData.dump\npg_restore --clean --if-exists --single-transaction "
               "--no-owner %1 LockData.dump")
        .arg(c);
}

// The tables of a dump listed by pg_restore -l, lower case.
QStringList dumpedTables(const QByteArray& listing)
{
    QStringList tables;
    // A listing line holds "TABLE DATA <schema> <table> <owner>"; the group takes the table, so
    // "TABLE DATA public SysPara lockuser" gives "syspara".
    static const QRegularExpression row(QStringLiteral("TABLE DATA \\S+ (\\S+) "));
    for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            tables << m.captured(1).toLower();
    }
    return tables;
}

// The first row of a table in a dump, by column name (lower case), from pg_restore's COPY text.
QHash<QString, QString> firstRow(TMYDATA* db, const QString& restore, const QString& archive,
                                 const QString& table)
{
    QHash<QString, QString> row;
    // -a -t table -f - prints only that table's data as SQL on stdout, touching no database.
    const Run r = runTool(db, restore,
                          {QStringLiteral("-a"), QStringLiteral("-t"), table, QStringLiteral("-f"),
                           QStringLiteral("-"), archive});
    if (!r.ok)
        return row;
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    // The COPY header names the columns in order; the line after it holds the first row's values,
    // separated by tabs.
    static const QRegularExpression copy(QStringLiteral("^COPY \\S+ \\(([^)]*)\\) FROM stdin;$"));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QRegularExpressionMatch m = copy.match(lines[i]);
        if (!m.hasMatch())
            continue;
        const QStringList columns = m.captured(1).split(QStringLiteral(", "));
        const QStringList values = lines[i + 1].split(QLatin1Char('\t'));
        // A terminator right after the header means the table is empty, so the hash stays empty.
        if (lines[i + 1] == QLatin1String("\\."))
            return row;
        for (int c = 0; c < columns.size() && c < values.size(); ++c)
            row.insert(QString(columns[c]).remove(QLatin1Char('"')).toLower(), values[c]);
        return row;
    }
    return row;
}
} // namespace

PgTools FindPgTools(TMYDATA* db)
{
    PgTools t;
    bool ok = false;
    // server_version_num divided by 10000 leaves the major number, e.g. 123456 gives 12. When the
    // query fails, ok stays false and only the tools' presence and start are checked.
    const int server = db->Scalar(QStringLiteral("SHOW server_version_num"), {}, &ok).toInt() / 10000;
    QStringList problems;
    for (const QString& name : {QStringLiteral("pg_dump"), QStringLiteral("pg_restore")}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty()) {
            problems << Text::tr("找不到 %1。").arg(name);
            continue;
        }
        const Run v = runTool(db, path, {QStringLiteral("--version")});
        const int major = majorOf(QString::fromUtf8(v.out));
        if (!v.ok || (ok && major < server)) {
            problems << Text::tr("%1 的版本 %2 比服务器的版本 %3 旧。").arg(name).arg(major).arg(server);
            continue;
        }
        (name == QLatin1String("pg_dump") ? t.dump : t.restore) = path;
    }
    if (!problems.isEmpty())
        t.why = problems.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                Text::tr("请安装 postgresql-client（与服务器同一版本或更新），或由数据库管理员执行：") +
                QStringLiteral("\n\n") + handCommands(db);
    return t;
}

MaintResult BackupPostgres(TMYDATA* db, const QString& target, const std::function<bool()>& cancelled)
{
    MaintResult res;
    const PgTools tools = FindPgTools(db);
    if (!tools.why.isEmpty()) {
        res.error = tools.why;
        return res;
    }
    // pg_dump writes to target.part, so a failed or cancelled run never leaves a half-written file
    // under the chosen name.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    // The file is owner-only before the first byte of data goes in.
    {
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly)) {
            res.error = f.errorString();
            return res;
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const Run dump = runTool(
        db, tools.dump, QStringList{QStringLiteral("-Fc"), QStringLiteral("-f"), part} + connectionArgs(db),
        cancelled);
    if (!dump.ok) {
        QFile::remove(part);
        res.error = dump.cancelled ? Text::tr("备份已取消。") : dump.err;
        return res;
    }
    // Listing the new archive back proves that pg_restore can read it and that it holds the
    // Version and SysPara data.
    const Run list = runTool(db, tools.restore, {QStringLiteral("-l"), part});
    const QStringList tables = dumpedTables(list.out);
    if (!list.ok || !tables.contains(QLatin1String("version")) ||
        !tables.contains(QLatin1String("syspara"))) {
        QFile::remove(part);
        res.error = list.ok ? Text::tr("备份文件不完整！") : list.err;
        return res;
    }
    // QFile::rename does not replace an existing file, so an older backup of the same name is
    // removed first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        res.error = Text::tr("无法写入 %1").arg(target);
        return res;
    }
    res.ok = true;
    res.file = target;
    return res;
}

PgArchive InspectPgArchive(TMYDATA* db, const QString& archive)
{
    PgArchive a;
    const PgTools tools = FindPgTools(db);
    if (!tools.why.isEmpty()) {
        a.error = tools.why;
        return a;
    }
    // An unreadable archive and one without the two tables get the same "not a backup of this
    // program" message.
    const Run list = runTool(db, tools.restore, {QStringLiteral("-l"), archive});
    const QStringList tables = dumpedTables(list.out);
    if (!list.ok || !tables.contains(QLatin1String("version")) ||
        !tables.contains(QLatin1String("syspara"))) {
        a.error = Text::tr("%1 不是本程序的数据库备份！").arg(QFileInfo(archive).fileName());
        return a;
    }
    a.version = firstRow(db, tools.restore, archive, QStringLiteral("version"))
                    .value(QStringLiteral("dbver"))
                    .toInt();
    a.hotelId = firstRow(db, tools.restore, archive, QStringLiteral("syspara"))
                    .value(QStringLiteral("hotelid"))
                    .toLongLong();
    // Both values must be positive. A dump from a schema newer than CurrentVersion is refused, not
    // restored.
    if (a.version <= 0 || a.hotelId <= 0)
        a.error = Text::tr("%1 不是本程序的数据库备份！").arg(QFileInfo(archive).fileName());
    else if (a.version > Schema::CurrentVersion)
        a.error = Text::tr("数据库版本 %1 比本程序新，请先升级程序！").arg(a.version);
    return a;
}

MaintResult RestorePostgres(TMYDATA* db, const QString& archive)
{
    MaintResult res;
    const PgTools tools = FindPgTools(db);
    if (!tools.why.isEmpty()) {
        res.error = tools.why;
        return res;
    }
    bool ok = false;
    // Counts sessions on this database other than this one. The restore drops and recreates tables
    // that those sessions could hold open.
    const int others = db->Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE "
                                                 "datname=current_database() AND pid<>pg_backend_pid()"),
                                  {}, &ok)
                           .toInt();
    if (!ok) {
        res.error = QueryErrorText();
        return res;
    }
    if (others > 0) {
        res.error = Text::tr("还有 %1 个连接正在使用数据库，请先关闭其它工作站的程序。").arg(others);
        return res;
    }
    // Extensions belong to the server's administrator: they stay as they are.
    const Run list = runTool(db, tools.restore, {QStringLiteral("-l"), archive});
    if (!list.ok) {
        res.error = list.err;
        return res;
    }
    QStringList keep;
    // Every listed entry except extensions is kept; passed with -L, the list makes pg_restore
    // restore only those entries.
    for (const QString& line : QString::fromUtf8(list.out).split(QLatin1Char('\n')))
        if (!line.contains(QLatin1String(" EXTENSION ")))
            keep << line;
    QTemporaryFile listFile(QDir::tempPath() + QStringLiteral("/lockdesk-restore-XXXXXX.list"));
    if (!listFile.open() || listFile.write(keep.join(QLatin1Char('\n')).toUtf8()) < 0 || !listFile.flush()) {
        res.error = listFile.errorString();
        return res;
    }
    // --clean --if-exists drops each object before recreating it, --single-transaction with
    // --exit-on-error undoes everything at the first error, and --no-owner leaves the objects to
    // the connection's role. The temporary list file lives until this function returns.
    const Run r =
        runTool(db, tools.restore,
                QStringList{QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                            QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                            QStringLiteral("--no-owner"), QStringLiteral("-L"), listFile.fileName()} +
                    connectionArgs(db) + QStringList{archive});
    if (!r.ok) {
        res.error = r.err;
        return res;
    }
    res.ok = true;
    res.file = archive;
    return res;
}
