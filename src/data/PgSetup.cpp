/*
 * Prepares a PostgreSQL server for the program from an administrator connection. It checks whether
 * the database exists, creates or refreshes the login role, creates the database and runs the
 * GO-separated creation script. RunInitScript needs an admin connection opened by ConnectAdmin and
 * the answer of DatabaseExists. The script runs over a second connection as the program's own
 * role, so that role owns the tables.
 */
#include "data/PgSetup.h"

#include "data/Database.h"
#include "data/LocalSettings.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(PgSetup)
};
// Double-quotes an identifier and doubles any quote inside it: a"b becomes "a""b". The name's case
// is kept as given.
QString ident(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}
bool isGo(const QString& line)
{
    // A GO line may use any case and have surrounding spaces, but nothing else.
    return line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0;
}
QString withDetail(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail;
}
} // namespace

QString PgSetup::QuoteLiteral(const QString& text)
{
    // Doubles single quotes inside the text: it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

int PgSetup::CountGoLines(const QString& script)
{
    int n = 0;
    for (const QString& line : script.split(QLatin1Char('\n')))
        if (isGo(line))
            ++n;
    return n;
}

bool PgSetup::ConnectAdmin(TMYDATA& conn, const Admin& admin)
{
    // Uses the maintenance database "postgres", because the program's database may not exist yet.
    return conn.OpenPostgres(admin.server, QStringLiteral("postgres"), admin.user, admin.password);
}

int PgSetup::DatabaseExists(TMYDATA& conn, const QString& database)
{
    return conn.OpenTmp(QStringLiteral("SELECT datname FROM pg_database WHERE datname=?"), {database}) < 0
               ? -1
               : (conn.QTMP.recordCount() > 0 ? 1 : 0);
}

bool PgSetup::EnsureLoginRole(TMYDATA& conn)
{
    const QString user = LocalSettings::DatabaseUser();
    // Written in as a literal, because CREATE ROLE and ALTER ROLE take no bound parameters.
    const QString password = QuoteLiteral(LocalSettings::DatabasePassword());
    const int rows = conn.OpenTmp(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname=?"), {user});
    if (rows < 0)
        return false;
    if (rows == 0 &&
        !conn.ExecSql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(ident(user), password)))
        return false;
    // Runs for a new role and for an existing one alike, so the role always ends with LOGIN and
    // the password from the settings.
    return conn.ExecSql(QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2").arg(ident(user), password));
}

bool PgSetup::RunInitScript(TMYDATA& adminConn, const Admin& admin, const QString& database, bool exists,
                            bool recreate, const QString& script,
                            const std::function<void(int, int)>& progress, QString* error)
{
    const int total = CountGoLines(script);
    // A script without GO lines returns false and leaves error untouched.
    if (total == 0)
        return false;
    bool created = false;
    if (exists && recreate) {
        if (!adminConn.ExecSql(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(ident(database)))) {
            *error = withDetail(Text::tr("处理失败！"), adminConn.LastProviderError());
            return false;
        }
        exists = false;
    }
    if (!exists) {
        // template0 lets the new database take UTF8 whatever encoding the default template has.
        if (!adminConn.ExecSql(
                QStringLiteral("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0")
                    .arg(ident(database), ident(LocalSettings::DatabaseUser())))) {
            *error = withDetail(Text::tr("建立数据库失败!"), adminConn.LastProviderError());
            return false;
        }
        created = true;
    }

    bool ok = true;
    {
        // The tables belong to the program's own role, so it is the one that creates them.
        TMYDATA target(QStringLiteral("PGSETUP_TARGET"));
        if (!target.OpenPostgres(admin.server, database, LocalSettings::DatabaseUser(),
                                 LocalSettings::DatabasePassword())) {
            *error = withDetail(Text::tr("连接数据库失败！"), target.LastProviderError());
            ok = false;
        } else {
            int done = 0;
            QStringList batch;
            for (const QString& raw : script.split(QLatin1Char('\n'))) {
                // Carriage returns are dropped, so scripts with CRLF line ends still match GO.
                const QString line = QString(raw).remove(QLatin1Char('\r'));
                if (line.startsWith(QLatin1String("/*")))
                    continue;
                if (!isGo(line)) {
                    batch << line;
                    continue;
                }
                ++done;
                // Progress is reported before the batch runs, so done counts batches started.
                if (progress)
                    progress(done, total);
                if (!target.ExecSql(batch.join(QLatin1Char('\n')))) {
                    *error = withDetail(Text::tr("处理失败！"), target.LastProviderError());
                    ok = false;
                    break;
                }
                batch.clear();
                QCoreApplication::processEvents();
            }
            target.Close();
        }
    }
    // Only a database this call created is dropped; one that already existed keeps whatever the
    // failed script left.
    if (!ok && created)
        adminConn.ExecSql(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(ident(database)));
    return ok;
}
