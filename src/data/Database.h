#pragma once
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

class TMYDATA;

enum class Backend { SQLite = 1, PostgreSQL = 2 };

// Values reach SQL only as bound parameters: each "?" in the text takes the next value.
// A QVariantList value expands its "?" into one placeholder per element, so
//   OpenTmp("SELECT * FROM Room WHERE LOCKID IN (?)", {QVariant(ids)})
// works for any number of ids (none at all matches nothing). QDateTime and QDate values
// are bound in the one date-time text form both back ends compare correctly.
using SqlArgs = QVariantList;

// A shared query of the data module. After a successful open() it stands on the first
// row (when there is one), as the program's datasets always have:
//   if (q.open(sql, args) > 0) do { ... q.str("NAME") ... } while (q.next());
class Dataset
{
public:
    Dataset(TMYDATA* owner, const QString& name);

    // Closes, then runs sql (when not blank; blank reopens the current text) and returns
    // the number of rows, or -1 on any error. Never throws, never shows anything.
    int open(const QString& sql, const SqlArgs& args = {});
    void close();
    bool isOpen() const { return m_open; }
    int recordCount() const { return m_count; }
    bool eof() const;           // not on a row
    bool next();
    bool first();
    bool seek(int row);

    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    bool isNull(const QString& column) const;
    int toInt(const QString& column, int fallback = 0) const;
    qlonglong toLongLong(const QString& column) const;
    double toDouble(const QString& column) const;
    QString str(const QString& column) const;         // text, trimmed of nothing
    QDateTime dateTime(const QString& column) const;  // invalid when empty
    QSqlRecord record() const;
    QStringList columnNames() const;

    QString name() const { return m_name; }
    QString sql() const { return m_sql; }
    QSqlQuery& query() { return m_query; }

private:
    TMYDATA* m_owner;
    QString m_name;
    QString m_sql;
    SqlArgs m_args;
    QSqlQuery m_query;
    bool m_open = false;
    int m_count = 0;
    // The columns of the statement last run, looked up once: the query's own record() copies
    // every value of the row on each call.
    mutable QSqlRecord m_columns;
    mutable QString m_columnsOf;
    friend class TMYDATA;
};

// The data module: one connection to the application database and the shared queries.
class TMYDATA : public QObject
{
    Q_OBJECT
public:
    explicit TMYDATA(const QString& connectionName = QStringLiteral("SQLDATA"), QObject* parent = nullptr);
    ~TMYDATA() override;

    // --- connection ---
    // SQLite: location is the database file. PostgreSQL: location is "host[:port]".
    bool OpenSqlite(const QString& file, bool mustExist = true);
    bool OpenPostgres(const QString& server, const QString& database, const QString& user, const QString& password);
    void Close();
    bool IsOpen() const;
    // How long an embedded-database statement waits for another station's write (ms).
    void SetBusyTimeout(int ms) { m_busyTimeout = ms; }
    Backend backend() const { return m_backend; }
    bool IsPostgres() const { return m_backend == Backend::PostgreSQL; }
    QSqlDatabase& SQLDATA() { return m_db; }
    QString connectionName() const { return m_name; }

    // --- wrappers: never throw, never show a message ---
    int OpenQuery(Dataset& dataset, const QString& sql, const SqlArgs& args = {});
    int OpenTmp(const QString& sql, const SqlArgs& args = {});
    bool ExecSql(const QString& sql, const SqlArgs& args = {});
    bool ExecAutoSql(const QString& sql, const SqlArgs& args = {});
    int RowsAffected() const { return m_rowsAffected; } // of the last ExecSql / ExecAutoSql
    // Runs a statement and returns the first column of its first row (null when none or failed).
    QVariant Scalar(const QString& sql, const SqlArgs& args = {}, bool* ok = nullptr);

    // --- transactions ---
    // Begin opens a write transaction (SQLite BEGIN IMMEDIATE, so writers queue instead of
    // failing half-way); inside a transaction it sets a savepoint instead.
    bool BeginTrans();
    bool CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_depth > 0; }
    int TransactionDepth() const { return m_depth; }
    // Begin; run each statement, stopping at the first failure; commit or roll back.
    bool ExecBatch(const QList<QPair<QString, SqlArgs>>& statements);

    // --- errors of the last failed call (the provider's first error description) ---
    QString LastProviderError() const { return m_lastError; }
    void ClearError() { m_lastError.clear(); }

    // --- identifiers and dialect ---
    QString Quote(const QString& identifier) const; // [PASSWORD] -> "PASSWORD" / "password"
    QString ComputerName() const;                   // this station's name (HostPort key with PostgreSQL)

    // Shared queries. QPARA holds the SysPara row; QTMP is the scratch query.
    Dataset QPARA;
    Dataset QTMP;
    Dataset QEXEC;
    Dataset q_version;
    Dataset q_lockpara;
    Dataset q_autoerase;
    Dataset q_autoexec;
    // Dedicated datasets of card numbering and the card worker, so they never disturb QTMP.
    Dataset Q_MaxNum, Q_SN, Q_CardCode, Q_Parent, Q_MaxCard, Q_DelCard, Q_Thread, Q_RoomStatus, Q_GetBed,
        q_cardflag, Q_EraseNo;

    // Prepares and runs sql on the given query with the values bound; false on any error.
    bool Run(QSqlQuery& query, const QString& sql, const SqlArgs& args);
    // A statement run for many rows: prepared once, then run with each row's values (one
    // "?" per value, no lists). False on any error.
    bool Prepare(QSqlQuery& query, const QString& sql);
    bool RunPrepared(QSqlQuery& query, const SqlArgs& args);

private:
    void noteError(const QSqlError& e);
    void attachQueries();

    QString m_name;
    QSqlDatabase m_db;
    Backend m_backend = Backend::SQLite;
    QString m_lastError;
    int m_depth = 0;
    int m_rowsAffected = 0;
    int m_busyTimeout = 10000;
    friend class Dataset;
};

extern TMYDATA* MYDATA;

// Error texts shown after a failed database step; each appends an empty line and the
// provider's first error when there is one.
QString ConnectErrorText();
QString QueryErrorText();
QString UpdateErrorText();
QString DeleteErrorText();
QString ProcessErrorText();

// Converts a value read from the database into a date-time (text form or native).
QDateTime SqlToDateTime(const QVariant& v);
// The text form bound for date-times: "yyyy-MM-dd HH:mm:ss".
QString DateTimeText(const QDateTime& t);

// Keeps a transaction open for its scope; rolls back unless commit() succeeded.
class Transaction
{
public:
    explicit Transaction(TMYDATA* db = MYDATA);
    ~Transaction();
    bool ok() const { return m_ok; }
    bool commit();
    void rollback();

private:
    TMYDATA* m_db;
    bool m_ok = false;
    bool m_done = false;
};
