#include "data/Connection.h"

#include "common/Feedback.h"
#include "common/HomeFolder.h"
#include "common/OwnerFiles.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include <unistd.h>

namespace {
ConnectHooks g_hooks;

// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Connection)
};

bool homeHasProgramFiles()
{
    const QDir home(HomeFolder::path());
    for (const char* name :
         {"SQL.ini", "user.ini", "oem.ini", "LockDesk.ini", "BackGround.bmp", "Web", "cards"})
        if (home.exists(QLatin1String(name)))
            return true;
    return false;
}

bool fail(const QString& text)
{
    Feedback::hideWait();
    Feedback::error(text);
    return false;
}

QString connectError(const QString& detail)
{
    QString t = Text::tr("连接数据库失败！");
    if (!detail.isEmpty())
        t += QStringLiteral("\n\n") + detail;
    return t;
}

bool openSqlite()
{
    QString err;
    if (!HomeFolder::ensureExists(&err))
        return fail(connectError(Text::tr("无法建立文件夹 %1").arg(err)));
    const QString file = HomeFolder::file(QStringLiteral("LockData.db"));
    // Two programs starting together on a new home: the second waits here, then finds the
    // database the first one made.
    OwnerFiles::Lock creating(StartLockFile(file));
    if (!creating.locked())
        return fail(connectError(creating.error()));
    if (!QFileInfo::exists(file)) {
        if (homeHasProgramFiles()) {
            Feedback::hideWait();
            const QString q = Text::tr("数据库文件 %1 不存在！\n\n是否建立新的数据库？")
                                  .arg(QDir::toNativeSeparators(file));
            if (g_hooks.confirm && !g_hooks.confirm(q))
                return false;
            Feedback::showWait(Text::tr("正在连接数据库，请稍侯..."));
        }
        if (!CreateSqliteDatabase(file, &err))
            return fail(connectError(err));
    }
    // Opening writes (the journal mode), and a session on a file that cannot take changes
    // would lose every card it issues: say so before anything is done.
    if (!(QFile::permissions(file) & QFileDevice::WriteOwner) ||
        ::access(QFile::encodeName(file).constData(), W_OK) != 0)
        return fail(connectError(
            Text::tr("数据库文件 %1 是只读的：无法保存修改。").arg(QDir::toNativeSeparators(file))));
    if (!MYDATA->OpenSqlite(file, true))
        return fail(ConnectErrorText());
    LocalSettings::RestrictToOwner(file);
    return true;
}

bool openPostgres()
{
    QString server = LocalSettings::Server();
    if (server.isEmpty()) {
        Feedback::hideWait();
        if (!g_hooks.wizard || !g_hooks.wizard())
            return false;
        server = LocalSettings::Server();
        if (server.isEmpty())
            return false;
        Feedback::showWait(Text::tr("正在连接数据库，请稍侯..."));
    }
    if (!MYDATA->OpenPostgres(server, DatabaseName(), LocalSettings::DatabaseUser(),
                              LocalSettings::DatabasePassword()))
        return fail(ConnectErrorText());
    return true;
}
} // namespace

void SetConnectHooks(const ConnectHooks& hooks)
{
    g_hooks = hooks;
}

QString StartLockFile(const QString& file)
{
    return file + QStringLiteral(".lock");
}

bool CreateSqliteDatabase(const QString& file, QString* error)
{
    // A name of its own, so that nobody else's half-built file is ever renamed into place.
    QByteArray name = QFile::encodeName(file + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        if (error)
            *error = QDir::toNativeSeparators(file);
        return false;
    }
    ::close(fd);
    const QString tmp = QFile::decodeName(name);
    bool ok = false;
    {
        TMYDATA db(QStringLiteral("CREATE_DB"));
        TMYDATA* previous = MYDATA;
        MYDATA = &db;
        if (db.OpenSqlite(tmp, false)) {
            ok = Schema::CreateAll(&db) &&
                 db.OpenQuery(db.QPARA, QStringLiteral("SELECT * FROM SysPara")) >= 0 && EnsureDefaultRows();
            if (!ok && error)
                *error = db.LastProviderError();
            db.QPARA.close();
            // Fold the write-ahead log back so the file stands alone before it is renamed.
            db.ExecSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            db.ExecSql(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } else if (error) {
            *error = db.LastProviderError();
        }
        db.Close();
        MYDATA = previous;
    }
    if (ok) {
        LocalSettings::RestrictToOwner(tmp);
        ok = QFile::rename(tmp, file); // never over an existing file
        if (!ok && error)
            *error = QDir::toNativeSeparators(file);
    }
    if (!ok) {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-wal"));
        QFile::remove(tmp + QStringLiteral("-shm"));
        QFile::remove(tmp + QStringLiteral("-journal"));
    }
    return ok;
}

bool ConnectDatabase()
{
    Feedback::showWait(Text::tr("正在连接数据库，请稍侯..."));
    MYDATA->Close();
    QString bad;
    if (!LocalSettings::FilesReadable(&bad))
        return fail(Text::tr("打开文件%1失败！").arg(bad));
    const bool opened = LocalSettings::DatabaseKind() == 2 ? openPostgres() : openSqlite();
    if (!opened)
        return false;
    return PrepareOpenedDatabase();
}

bool PrepareOpenedDatabase()
{
    // Stations starting together on a new database take turns: one fills in the version and
    // the default rows (SysPara with the hotel's identity among them), the others find them.
    TMYDATA* db = MYDATA;
    std::unique_ptr<OwnerFiles::Lock> fileLock;
    constexpr int StartLockClass = 0x4C45; // advisory lock classes: 0x4C44 card writes
    if (db->IsPostgres()) {
        bool ok = false;
        db->Scalar(QStringLiteral("SELECT pg_advisory_lock(?,1)"), {StartLockClass}, &ok);
        if (!ok)
            return fail(ConnectErrorText());
    } else {
        fileLock = std::make_unique<OwnerFiles::Lock>(StartLockFile(db->SQLDATA().databaseName()));
        if (!fileLock->locked())
            return fail(connectError(fileLock->error()));
    }
    bool ok = UpgradeSchema();
    if (ok && db->OpenQuery(db->QPARA, QStringLiteral("SELECT * FROM SysPara")) < 0)
        ok = fail(QueryErrorText());
    ok = ok && EnsureDefaultRows();
    if (db->IsPostgres())
        db->Scalar(QStringLiteral("SELECT pg_advisory_unlock(?,1)"), {StartLockClass});
    return ok;
}
