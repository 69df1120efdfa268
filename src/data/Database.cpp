/*
 * Wraps one Qt SQL connection, either a SQLite file or a PostgreSQL server, behind TMYDATA and the
 * global MYDATA pointer. Statements from ExecSql, OpenQuery and Scalar pass through Run, which
 * expands list arguments into placeholders and binds dates, booleans and byte arrays as text. The
 * named Dataset members hold scrollable queries: attachQueries rebinds them after each open, and
 * Close releases them before the connection is removed. Transactions nest through a depth counter,
 * with a real transaction at the outermost level and savepoints inside it. Transaction rolls back
 * on scope exit unless it was committed.
 */
#include "data/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSysInfo>

// Null until a connection is assigned; a TMYDATA's destructor clears it when it points at that
// object.
TMYDATA* MYDATA = nullptr;

namespace {

// Expands "?" placeholders whose value is a list into "?,?,..." and flattens the values.
// Question marks inside quoted literals are left alone.
QString expandPlaceholders(const QString& sql, const SqlArgs& args, SqlArgs* flat)
{
    QString out;
    out.reserve(sql.size() + 16);
    int argIndex = 0;
    bool inQuote = false;
    for (QChar c : sql) {
        // Each apostrophe flips the quoted state, so a doubled apostrophe inside a literal flips
        // twice and stays quoted.
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            out += c;
            continue;
        }
        if (c != QLatin1Char('?') || inQuote) {
            out += c;
            continue;
        }
        // A placeholder with no matching argument binds a null value.
        const QVariant v = argIndex < args.size() ? args.at(argIndex) : QVariant();
        ++argIndex;
        // With args {5, [1,2,3]}, "A=? AND B IN (?)" becomes "A=? AND B IN (?,?,?)", and flat
        // holds 5,1,2,3.
        if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) {
            const QVariantList list = v.toList();
            if (list.isEmpty()) {
                // An empty list writes NULL and consumes no value, so IN (NULL) matches no row.
                out += QStringLiteral("NULL");
                continue;
            }
            for (int i = 0; i < list.size(); ++i) {
                if (i)
                    out += QLatin1Char(',');
                out += QLatin1Char('?');
                flat->append(list.at(i));
            }
        } else {
            out += QLatin1Char('?');
            flat->append(v);
        }
    }
    return out;
}

// Converts values into forms both drivers store alike: date-times as DateTimeText, dates at
// midnight in the same layout, booleans as 1 or 0, and bytes as Latin-1 text. An invalid date or
// date-time binds as a null string.
QVariant bindable(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(DateTimeText(v.toDateTime())) : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
                                    : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    case QMetaType::QByteArray:
        return QVariant(QString::fromLatin1(v.toByteArray()));
    default:
        return v;
    }
}

QString firstError(const QSqlError& e)
{
    // The database's message is preferred; the driver's is used only when that one is empty.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}

QString damagedText(const QString& file, const QString& problems)
{
    return TMYDATA::tr("数据库文件 %1 已损坏，请从备份恢复：\n%2")
        .arg(QDir::toNativeSeparators(file), problems);
}

QString withProvider(const QString& text)
{
    // The connection's last provider message, when there is one, is appended after a blank line.
    const QString err = MYDATA ? MYDATA->LastProviderError() : QString();
    return err.isEmpty() ? text : text + QStringLiteral("\n\n") + err;
}

} // namespace

QString DateTimeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

namespace {
// "yyyy-MM-dd HH:mm:ss" (or with a 'T'), read by hand: the general parser costs tens of
// microseconds a value, which a list of thousands of rows feels. Anything else is invalid here.
QDateTime parseStamp(const QString& s)
{
    // Only the first 19 characters are read, so trailing fractional seconds or a zone are ignored
    // rather than rejected.
    if (s.size() < 19)
        return {};
    const QChar* c = s.constData();
    auto num = [c](int from, int len, int* out) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            const ushort u = c[i].unicode();
            if (u < '0' || u > '9')
                return false;
            v = v * 10 + (u - '0');
        }
        *out = v;
        return true;
    };
    int y, mo, d, h, mi, sec;
    // Separators are checked at fixed positions 4, 7, 10, 13 and 16 before any digits are parsed.
    if (c[4] != u'-' || c[7] != u'-' || (c[10] != u' ' && c[10] != u'T') || c[13] != u':' || c[16] != u':' ||
        !num(0, 4, &y) || !num(5, 2, &mo) || !num(8, 2, &d) || !num(11, 2, &h) || !num(14, 2, &mi) ||
        !num(17, 2, &sec))
        return {};
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    // Well-formed but impossible values, such as month 13 or hour 24, give an invalid result,
    // which sends SqlToDateTime on to its slower parsers.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}
} // namespace

QDateTime SqlToDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // The parsers are tried in order: the fast fixed layout, then ISO text, then the first ten
    // characters as a date at the start of that day.
    QDateTime t = parseStamp(s);
    if (!t.isValid())
        t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            t = d.startOfDay();
    }
    return t;
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(TMYDATA* owner, const QString& name) : m_owner(owner), m_name(name) {}

int Dataset::open(const QString& sql, const SqlArgs& args) { return m_owner->OpenQuery(*this, sql, args); }

void Dataset::close()
{
    // finish releases the result set before clear drops the statement; the dataset then reads as
    // empty until it is reopened.
    m_query.finish();
    m_query.clear();
    m_open = false;
    m_count = 0;
}

// A dataset positioned before the first row or after the last counts as at end, so value returns
// null there.
bool Dataset::eof() const { return !m_open || !m_query.isValid(); }
bool Dataset::next() { return m_open && m_query.next(); }
bool Dataset::first() { return m_open && m_query.first(); }
bool Dataset::seek(int row) { return m_open && m_query.seek(row); }

QVariant Dataset::value(const QString& column) const
{
    if (eof())
        return {};
    // The column record is cached and refreshed only when the query text changes, so repeated
    // lookups by name do not rebuild it.
    if (m_columnsOf != m_query.lastQuery() || m_columns.isEmpty()) {
        m_columns = m_query.record();
        m_columnsOf = m_query.lastQuery();
    }
    const int i = m_columns.indexOf(column);
    // An unknown column name yields a null value rather than failing.
    return i < 0 ? QVariant() : m_query.value(i);
}

QVariant Dataset::value(int index) const { return eof() ? QVariant() : m_query.value(index); }
bool Dataset::isNull(const QString& column) const { return value(column).isNull(); }

int Dataset::toInt(const QString& column, int fallback) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return fallback;
    bool ok = false;
    const int i = v.toInt(&ok);
    // Text that is not an integer is read as a double and truncated, so "3.7" gives 3; a null
    // value gives fallback.
    return ok ? i : int(v.toDouble());
}

qlonglong Dataset::toLongLong(const QString& column) const { return value(column).toLongLong(); }
double Dataset::toDouble(const QString& column) const { return value(column).toDouble(); }
QString Dataset::str(const QString& column) const { return value(column).toString(); }
QDateTime Dataset::dateTime(const QString& column) const { return SqlToDateTime(value(column)); }
QSqlRecord Dataset::record() const { return m_query.record(); }

QStringList Dataset::columnNames() const
{
    QStringList names;
    const QSqlRecord r = m_query.record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

// ---------------------------------------------------------------- TMYDATA

TMYDATA::TMYDATA(const QString& connectionName, QObject* parent)
    : QObject(parent), QPARA(this, QStringLiteral("QPARA")), QTMP(this, QStringLiteral("QTMP")),
      QEXEC(this, QStringLiteral("QEXEC")), q_version(this, QStringLiteral("q_version")),
      q_lockpara(this, QStringLiteral("q_lockpara")), q_autoerase(this, QStringLiteral("q_autoerase")),
      q_autoexec(this, QStringLiteral("q_autoexec")), Q_MaxNum(this, QStringLiteral("Q_MaxNum")),
      Q_SN(this, QStringLiteral("Q_SN")), Q_CardCode(this, QStringLiteral("Q_CardCode")),
      Q_Parent(this, QStringLiteral("Q_Parent")), Q_MaxCard(this, QStringLiteral("Q_MaxCard")),
      Q_DelCard(this, QStringLiteral("Q_DelCard")), Q_Thread(this, QStringLiteral("Q_Thread")),
      Q_RoomStatus(this, QStringLiteral("Q_RoomStatus")), Q_GetBed(this, QStringLiteral("Q_GetBed")),
      q_cardflag(this, QStringLiteral("q_cardflag")), Q_EraseNo(this, QStringLiteral("Q_EraseNo")),
      m_name(connectionName)
{
}

TMYDATA::~TMYDATA()
{
    Close();
    // The global is cleared only when it points at this object, so destroying a temporary
    // connection leaves another active one in place.
    if (MYDATA == this)
        MYDATA = nullptr;
}

// Binds each dataset's query afresh to the opened connection and resets it to closed with no rows;
// both open methods call this once the connection is up.
void TMYDATA::attachQueries()
{
    for (Dataset* d : {&QPARA, &QTMP, &QEXEC, &q_version, &q_lockpara, &q_autoerase, &q_autoexec, &Q_MaxNum, &Q_SN,
                       &Q_CardCode, &Q_Parent, &Q_MaxCard, &Q_DelCard, &Q_Thread, &Q_RoomStatus, &Q_GetBed,
                       &q_cardflag, &Q_EraseNo}) {
        d->m_query = QSqlQuery(m_db);
        d->m_open = false;
        d->m_count = 0;
    }
}

bool TMYDATA::OpenSqlite(const QString& file, bool mustExist)
{
    Close();
    m_lastError.clear();
    m_backend = Backend::SQLite;
    // With mustExist set, a missing file fails at once, before the driver opens or creates
    // anything.
    if (mustExist && !QFileInfo(file).isFile()) {
        m_lastError = tr("数据库文件 %1 不存在").arg(file);
        return false;
    }
    // A log or journal left beside the file means the last session did not end cleanly.
    const bool unclean = QFileInfo::exists(file + QStringLiteral("-wal")) ||
                         QFileInfo::exists(file + QStringLiteral("-journal"));
    // The leftover files were looked for before opening, because this session switches to WAL
    // below and will create its own -wal file.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(file);
    // The busy timeout makes a statement wait up to that many milliseconds for another
    // connection's lock instead of failing at once.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeout));
    if (!m_db.open()) {
        noteError(m_db.lastError());
        Close();
        return false;
    }
    attachQueries();
    // Reading the catalogue proves the file is a database, and ours (or a new, empty one we
    // are about to fill), before anything is written to it.
    QSqlQuery q(m_db);
    // SUM counts only the tables named Version and SysPara, so ours is 2 for this program's
    // database; on an empty catalogue SUM is NULL and reads as 0.
    if (!q.exec(QStringLiteral("SELECT COUNT(*), SUM(type='table' AND name IN ('Version','SysPara')) "
                               "FROM sqlite_master")) ||
        !q.next()) {
        noteError(q.lastError());
        if (q.lastError().nativeErrorCode() == QLatin1String("11")) // SQLITE_CORRUPT
            m_lastError = damagedText(file, m_lastError);
        q.clear();
        Close();
        return false;
    }
    const int objects = q.value(0).toInt(), ours = q.value(1).toInt();
    q.finish();
    // An empty file (objects 0, ours 0) is accepted only when mustExist is false; any other file
    // lacking both tables is refused before anything is written to it.
    if (ours != 2 && (mustExist || objects != 0)) {
        q.clear();
        Close();
        m_lastError = tr("%1 不是本程序的数据库。").arg(QDir::toNativeSeparators(file));
        return false;
    }
    // After an unclean end, damaged pages are found now rather than half-way through a card.
    if (unclean) {
        QStringList problems;
        if (!q.exec(QStringLiteral("PRAGMA quick_check(5)")))
            problems << firstError(q.lastError());
        while (q.next())
            problems << q.value(0).toString();
        q.finish();
        if (problems != QStringList{QStringLiteral("ok")}) {
            q.clear();
            Close();
            m_lastError = damagedText(file, problems.join(QLatin1Char('\n')));
            return false;
        }
    }
    q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        noteError(q.lastError());
        q.clear();
        Close();
        return false;
    }
    q.finish();
    return true;
}

bool TMYDATA::OpenPostgres(const QString& server, const QString& database, const QString& user,
                           const QString& password)
{
    Close();
    m_lastError.clear();
    m_backend = Backend::PostgreSQL;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    QString host = server.trimmed();
    int port = 5432;
    // A port follows the last colon: "server:5433" gives host server and port 5433. Without a
    // colon, or with one only at the start, the port stays 5432.
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        port = host.mid(colon + 1).toInt();
        host = host.left(colon);
    }
    m_db.setHostName(host);
    m_db.setPort(port);
    m_db.setDatabaseName(database);
    m_db.setUserName(user);
    m_db.setPassword(password);
    // connect_timeout is handed to the PostgreSQL client library in seconds, so an unreachable
    // server fails after about ten seconds.
    m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!m_db.open()) {
        noteError(m_db.lastError());
        Close();
        return false;
    }
    attachQueries();
    QSqlQuery q(m_db);
    // Server notices below warning level are not sent to the client; the result is not checked.
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    return true;
}

void TMYDATA::Close()
{
    // Every dataset's query is replaced by an unbound one, so no query still refers to the
    // connection when it is removed below.
    for (Dataset* d : {&QPARA, &QTMP, &QEXEC, &q_version, &q_lockpara, &q_autoerase, &q_autoexec, &Q_MaxNum, &Q_SN,
                       &Q_CardCode, &Q_Parent, &Q_MaxCard, &Q_DelCard, &Q_Thread, &Q_RoomStatus, &Q_GetBed,
                       &q_cardflag, &Q_EraseNo}) {
        d->close();
        d->m_query = QSqlQuery();
    }
    // The transaction depth is reset along with the connection, since any open transaction ends
    // with it.
    m_depth = 0;
    if (m_db.isValid()) {
        m_db.close();
        // The handle is released before removeDatabase, which expects no QSqlDatabase copy of the
        // connection to still be in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool TMYDATA::IsOpen() const { return m_db.isValid() && m_db.isOpen(); }

void TMYDATA::noteError(const QSqlError& e)
{
    // An empty error text leaves the previous message in place.
    const QString t = firstError(e);
    if (!t.isEmpty())
        m_lastError = t;
}

bool TMYDATA::Run(QSqlQuery& query, const QString& sql, const SqlArgs& args)
{
    if (!IsOpen()) {
        m_lastError = tr("数据库未连接");
        return false;
    }
    SqlArgs flat;
    const QString text = expandPlaceholders(sql, args, &flat);
    // Without values, the text is executed directly and prepare is skipped.
    if (flat.isEmpty()) {
        if (!query.exec(text)) {
            noteError(query.lastError());
            return false;
        }
        // Success clears the last error text.
        m_lastError.clear();
        return true;
    }
    if (!query.prepare(text)) {
        noteError(query.lastError());
        return false;
    }
    // Values bind by position, in the order expandPlaceholders flattened them.
    for (int i = 0; i < flat.size(); ++i)
        query.bindValue(i, bindable(flat.at(i)));
    if (!query.exec()) {
        noteError(query.lastError());
        return false;
    }
    m_lastError.clear();
    return true;
}

bool TMYDATA::Prepare(QSqlQuery& query, const QString& sql)
{
    if (!IsOpen()) {
        m_lastError = tr("数据库未连接");
        return false;
    }
    // The query is replaced by a new one on this connection, so whatever it held before is
    // dropped.
    query = QSqlQuery(m_db);
    if (!query.prepare(sql)) {
        noteError(query.lastError());
        return false;
    }
    return true;
}

bool TMYDATA::RunPrepared(QSqlQuery& query, const SqlArgs& args)
{
    // Arguments bind by position as given; list values are not expanded here, so the prepared text
    // needs one placeholder per value.
    for (int i = 0; i < args.size(); ++i)
        query.bindValue(i, bindable(args.at(i)));
    if (!query.exec()) {
        noteError(query.lastError());
        return false;
    }
    // Unlike Run, this records the affected row count for RowsAffected.
    m_rowsAffected = query.numRowsAffected();
    return true;
}

int TMYDATA::OpenQuery(Dataset& dataset, const QString& sql, const SqlArgs& args)
{
    dataset.close();
    if (!IsOpen())
        return -1;
    // An empty sql reopens the dataset with its stored text and arguments; if none were ever
    // stored, the call returns -1.
    if (!sql.trimmed().isEmpty()) {
        dataset.m_sql = sql;
        dataset.m_args = args;
    }
    if (dataset.m_sql.trimmed().isEmpty())
        return -1;
    dataset.m_query = QSqlQuery(m_db);
    // The query is made scrollable so that last, first and seek work on the result.
    dataset.m_query.setForwardOnly(false);
    if (!Run(dataset.m_query, dataset.m_sql, dataset.m_args)) {
        dataset.m_query.clear();
        return -1;
    }
    int count = 0;
    // Statements that are not SELECTs open with a count of 0.
    if (dataset.m_query.isSelect()) {
        // Drivers that report a result size give the count directly. Otherwise the query moves to
        // the last row and at() + 1 is the count, so 10 rows end at index 9.
        if (m_db.driver()->hasFeature(QSqlDriver::QuerySize) && dataset.m_query.size() >= 0) {
            count = dataset.m_query.size();
        } else if (dataset.m_query.last()) {
            count = dataset.m_query.at() + 1;
        }
        // The dataset is left on the first row when there are rows, so value reads it without a
        // call to next.
        if (count > 0)
            dataset.m_query.first();
    }
    dataset.m_open = true;
    dataset.m_count = count;
    return count;
}

int TMYDATA::OpenTmp(const QString& sql, const SqlArgs& args) { return OpenQuery(QTMP, sql, args); }

bool TMYDATA::ExecSql(const QString& sql, const SqlArgs& args)
{
    m_rowsAffected = 0;
    // Empty text succeeds with no rows affected and leaves QEXEC untouched.
    if (sql.trimmed().isEmpty())
        return true;
    // QEXEC is reused, so any ExecSql closes a result a caller had open on it.
    QEXEC.close();
    QEXEC.m_query = QSqlQuery(m_db);
    QEXEC.m_sql = sql.trimmed();
    if (!Run(QEXEC.m_query, QEXEC.m_sql, args))
        return false;
    // Rows affected are read before finish releases the statement.
    m_rowsAffected = QEXEC.m_query.numRowsAffected();
    QEXEC.m_query.finish();
    return true;
}

bool TMYDATA::ExecAutoSql(const QString& sql, const SqlArgs& args)
{
    m_rowsAffected = 0;
    if (sql.trimmed().isEmpty())
        return true;
    // Uses q_autoexec rather than QEXEC, so it does not close a result held in QEXEC, and it does
    // not keep the statement text.
    q_autoexec.close();
    q_autoexec.m_query = QSqlQuery(m_db);
    if (!Run(q_autoexec.m_query, sql.trimmed(), args))
        return false;
    m_rowsAffected = q_autoexec.m_query.numRowsAffected();
    q_autoexec.m_query.finish();
    return true;
}

QVariant TMYDATA::Scalar(const QString& sql, const SqlArgs& args, bool* ok)
{
    QSqlQuery q(m_db);
    const bool ran = Run(q, sql, args);
    if (ok)
        *ok = ran;
    // A null value comes back both on failure and when there is no row; ok tells the two apart.
    if (!ran || !q.next())
        return {};
    return q.value(0);
}

bool TMYDATA::BeginTrans()
{
    if (!IsOpen())
        return false;
    QSqlQuery q(m_db);
    bool ok;
    // At depth 0 a real transaction begins, and SQLite's BEGIN IMMEDIATE takes the write lock now
    // rather than at the first write. Deeper levels open savepoint ld_sp<depth>, so the second
    // BeginTrans opens ld_sp1.
    if (m_depth == 0)
        ok = q.exec(m_backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        ok = q.exec(QStringLiteral("SAVEPOINT ld_sp%1").arg(m_depth));
    if (!ok) {
        noteError(q.lastError());
        return false;
    }
    ++m_depth;
    return true;
}

bool TMYDATA::CommitTrans()
{
    if (m_depth <= 0)
        return false;
    QSqlQuery q(m_db);
    bool ok;
    // Depth 1 commits; deeper levels release the savepoint opened one level down, so at depth 2
    // ld_sp1 is released.
    if (m_depth == 1)
        ok = q.exec(QStringLiteral("COMMIT"));
    else
        ok = q.exec(QStringLiteral("RELEASE SAVEPOINT ld_sp%1").arg(m_depth - 1));
    if (!ok) {
        noteError(q.lastError());
        // A failed commit or release rolls this level back, so the depth still drops by one.
        RollbackTrans();
        return false;
    }
    --m_depth;
    return true;
}

void TMYDATA::RollbackTrans()
{
    if (m_depth <= 0)
        return;
    QSqlQuery q(m_db);
    if (m_depth == 1) {
        // ROLLBACK TO leaves the savepoint open, so it is released afterwards. Errors from these
        // statements are not reported, and the depth drops regardless.
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ld_sp%1").arg(m_depth - 1));
        q.exec(QStringLiteral("RELEASE SAVEPOINT ld_sp%1").arg(m_depth - 1));
    }
    --m_depth;
}

// All statements run in one transaction, or in a savepoint when the caller already holds one. The
// first failure rolls that back, and the failing statement's error stays for the caller to read.
bool TMYDATA::ExecBatch(const QList<QPair<QString, SqlArgs>>& statements)
{
    if (!BeginTrans())
        return false;
    for (const auto& s : statements) {
        if (!ExecSql(s.first, s.second)) {
            const QString err = m_lastError;
            RollbackTrans();
            m_lastError = err;
            return false;
        }
    }
    return CommitTrans();
}

QString TMYDATA::Quote(const QString& identifier) const
{
    QString id = identifier;
    // A name in square brackets loses them first.
    if (id.startsWith(QLatin1Char('[')) && id.endsWith(QLatin1Char(']')))
        id = id.mid(1, id.size() - 2);
    // PostgreSQL folds unquoted names to lower case, so a quoted name is lowered to match:
    // [CardNo] becomes "cardno" there and "CardNo" on SQLite.
    if (m_backend == Backend::PostgreSQL)
        return QLatin1Char('"') + id.toLower() + QLatin1Char('"');
    return QLatin1Char('"') + id + QLatin1Char('"');
}

QString TMYDATA::ComputerName() const
{
    QString n = QSysInfo::machineHostName();
    // An empty host name reads as Local, and the result is cut to 64 characters.
    if (n.isEmpty())
        n = QStringLiteral("Local");
    return n.left(64);
}

// ---------------------------------------------------------------- error texts

QString ConnectErrorText() { return withProvider(QObject::tr("连接数据库失败！")); }
QString QueryErrorText() { return withProvider(QObject::tr("查询数据失败！")); }
QString UpdateErrorText() { return withProvider(QObject::tr("更新数据失败！")); }
QString DeleteErrorText() { return withProvider(QObject::tr("删除数据失败！")); }
QString ProcessErrorText() { return withProvider(QObject::tr("处理失败！")); }

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(TMYDATA* db) : m_db(db) { m_ok = m_db && m_db->BeginTrans(); }

// A transaction that began and was neither committed nor rolled back is rolled back when the
// object goes out of scope.
Transaction::~Transaction()
{
    if (m_ok && !m_done)
        m_db->RollbackTrans();
}

bool Transaction::commit()
{
    // Commits at most once; if the begin failed, commit returns false.
    if (!m_ok || m_done)
        return false;
    m_done = true;
    return m_db->CommitTrans();
}

void Transaction::rollback()
{
    // Marked done first, so the destructor does not roll back a second time.
    if (m_ok && !m_done) {
        m_done = true;
        m_db->RollbackTrans();
    }
}
