/*
 * Stores lock logs in the database, each store as one transaction. StoreRead and StoreDataCardRead
 * write a lock read: a RecordMain row from the information block, one RecordDetailData row per
 * opening record, and then card holder data copied from CardInfo. StoreCardLog writes a staff
 * card's log into CardRecordMain and CardRecord. Both paths first call makeRoom, which keeps each
 * ring of reads within its limit by deleting the oldest read and renumbering the rest. StoreUnit
 * opens the transaction, on PostgreSQL also locks the guarding table, and rolls back on any exit
 * that is not a commit. Errors are reported once, through StoreUnit::fail.
 */
#include "records/RecordStore.h"

#include "encoder/CardLayout.h"
#include "encoder/CardRecords.h"
#include "common/Clock.h"
#include "common/Feedback.h"
#include "common/Text.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "records/RecordDecode.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcRecordStore, "lockdesk.records")

namespace {
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(RecordStore)
};

using namespace LockRecords;

// One statement with bound values; false leaves the failure in LastProviderError.
bool exec(const QString& sql, const SqlArgs& args = {})
{
    return MYDATA->ExecSql(sql, args);
}

// The first column of the first row (0 for none or NULL); false when the query failed.
bool scalar(const QString& sql, const SqlArgs& args, int* value)
{
    bool ok = false;
    const QVariant v = MYDATA->Scalar(sql, args, &ok);
    *value = v.isNull() ? 0 : v.toInt();
    return ok;
}

// A store: one transaction holding the write lock of all stations on the guarding table.
class StoreUnit
{
public:
    explicit StoreUnit(const char* guardTable)
    {
        // With no database or a failed BEGIN, m_open stays false and the caller reports the
        // failure through fail().
        if (!MYDATA || !MYDATA->BeginTrans())
            return;
        // An exclusive table lock blocks the other stations' writers on PostgreSQL until commit or
        // rollback. On other databases only the transaction itself is opened.
        if (MYDATA->IsPostgres() &&
            !exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(QLatin1String(guardTable)))) {
            MYDATA->RollbackTrans();
            return;
        }
        m_open = true;
    }
    // An early return that never reaches commit() rolls the store back here.
    ~StoreUnit()
    {
        if (m_open)
            MYDATA->RollbackTrans();
    }
    bool ok() const { return m_open; }
    bool commit()
    {
        // Cleared before committing so that a failed commit followed by fail() does not also try
        // to roll back.
        m_open = false;
        return MYDATA->CommitTrans();
    }
    // Rolls back and shows the text; the result of a failed store.
    int fail(const QString& text)
    {
        if (m_open) {
            m_open = false;
            MYDATA->RollbackTrans();
        }
        Feedback::error(text);
        return 0;
    }

private:
    bool m_open = false;
};

// Makes room for one more read in a ring of `limit` reads (0 = no limit) numbered 1..m
// within `where`: drops the oldest, renumbers the rest from 1, and returns the new read's
// number (or -1 with *error). The renumbering goes through negative numbers, so no unique
// index on the number ever sees two rows with the same value, whatever order rows change in.
int makeRoom(const QString& table, const QString& where, const SqlArgs& whereArgs, int limit, QString* error,
             const QStringList& followers = {})
{
    int m = 0;
    if (!scalar(QStringLiteral("SELECT MAX(READNO) FROM %1 WHERE %2").arg(table, where), whereArgs, &m)) {
        *error = QueryErrorText();
        return -1;
    }
    // With limit 5 and m 3 no rows move and the new read is number 4. An empty ring gives m 0 and
    // number 1.
    if (limit == 0 || m < limit)
        return m + 1;
    // With limit 5 and m 5, shift is 1: read 1 is deleted and reads 2..5 become 1..4. If the limit
    // was lowered to 3 while m is 5, shift 3 drops reads 1..3 and leaves two reads.
    const int shift = m - limit + 1;
    QStringList tables{table};
    // Follower tables such as CardRecord share the same READNO and where clause, so their rows are
    // deleted and renumbered with the main rows.
    tables << followers;
    for (const QString& t : tables) {
        SqlArgs args = whereArgs;
        // The where values fill the placeholders first, because the READNO<=? condition comes
        // after the where clause.
        args << shift;
        if (!exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND READNO<=?").arg(t, where), args)) {
            *error = DeleteErrorText();
            return -1;
        }
        // Here shift comes first because its placeholder is in SET, ahead of the where clause.
        args = SqlArgs{shift} + whereArgs;
        // First READNO becomes shift - READNO, so 2..5 turn into -1..-4, all negative and distinct
        // from each other. Negating them then gives 1..4.
        if (!exec(QStringLiteral("UPDATE %1 SET READNO=?-READNO WHERE %2").arg(t, where), args) ||
            !exec(QStringLiteral("UPDATE %1 SET READNO=-READNO WHERE %2").arg(t, where), whereArgs)) {
            *error = UpdateErrorText();
            return -1;
        }
    }
    // After the ring is trimmed the new read always takes the top number, limit.
    return limit;
}

// The register's lock number of a lock: room lock by LOCKID, passage by (BYTEID, BITID)
// with its door, lift by LIFTID. False when the query failed.
struct LockLookup
{
    QString lockNo;
    RegisterEntry entry;
};
bool lookUpLock(int kind, int lockId, int byteId, int bitId, int doorId, LockLookup* out)
{
    // The query runs on the same connection as the store, so it sees rows written inside the open
    // transaction.
    QSqlQuery q(MYDATA->SQLDATA());
    *out = LockLookup();
    switch (kind) {
    case RoomLock:
        if (!MYDATA->Run(q, QStringLiteral("SELECT LOCKNO,FLOOR,DEPARTMENT FROM Room WHERE LOCKID=?"),
                         {lockId}))
            return false;
        if (q.next()) {
            out->lockNo = q.value(0).toString();
            out->entry = {true, q.value(1).toInt(), q.value(2).toInt()};
        }
        return true;
    case Passage:
        if (!MYDATA->Run(
                q, QStringLiteral("SELECT CODE,FLOORID,DOORS FROM CommonDoor WHERE BYTEID=? AND BITID=?"),
                {byteId, bitId}))
            return false;
        if (q.next()) {
            out->lockNo = passageLockNo(q.value(0).toString(), q.value(2).toInt(), doorId);
            out->entry = {true, q.value(1).toInt(), 0};
        }
        return true;
    case Lift:
        // For a lift the register key is the lock's doorId.
        if (!MYDATA->Run(q, QStringLiteral("SELECT CODE FROM Lift WHERE LIFTID=?"), {doorId}))
            return false;
        if (q.next()) {
            out->lockNo = q.value(0).toString();
            out->entry.found = true;
        }
        return true;
    // Parking barriers and unknown kinds are not looked up, and their lock number stays empty.
    default:
        return true;
    }
}

void say(const RecordProgress& p, const QString& text)
{
    if (p.message)
        p.message(text);
}
void count(const RecordProgress& p, int i, int n)
{
    // Every record on small reads; about a hundred steps on large ones.
    if (p.counter && (n <= 200 || i == n || i % (n / 100) == 0))
        p.counter(i, n);
}
} // namespace

namespace RecordStore {

int StoreLockRead(const QByteArray& info32, int cardOrder, int* readId, QString* error)
{
    // Lock reads form a single ring across all locks, so the where clause is always true.
    const int readNo = makeRoom(QStringLiteral("RecordMain"), QStringLiteral("1=1"), {}, RecordCards, error);
    if (readNo < 0)
        return 0;
    // READID is one more than the highest ever stored and is never renumbered, unlike READNO.
    // Detail rows refer to READID.
    int maxId = 0;
    if (!scalar(QStringLiteral("SELECT MAX(READID) FROM RecordMain"), {}, &maxId)) {
        *error = QueryErrorText();
        return 0;
    }
    // The read is decoded against the workstation clock now, which decides whether the lock's time
    // is trusted.
    const LockInfo info = decodeInfoBlock(info32, Clock::now());
    LockLookup lock;
    if (!lookUpLock(info.lockKind, info.lockId, info.byteId, info.bitId, info.doorId, &lock)) {
        *error = QueryErrorText();
        return 0;
    }
    *readId = maxId + 1;
    // LOCKTYPE is written as 0 for every read. VALID stores the agreement bits with the register
    // rather than a yes/no value.
    if (!exec(QStringLiteral("INSERT INTO RecordMain (READNO,READID,CARDORD,READTIME,LOCKTYPE,LOCKNO,FLOOR,"
                             "DEPARTMENT,POWER,POWERPERCENT,LOWPOWERFLAG,LOCKKIND,LOCKID,BYTEID,BITID,DOORID,"
                             "LOCKTIME,TIMEVALID,RECORDCOUNT,VERSTR,INFOSTR,VALID) "
                             "VALUES (?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              {readNo,
               *readId,
               cardOrder,
               Clock::now(),
               lock.lockNo,
               info.floor,
               info.department,
               info.power,
               info.powerPercent,
               info.lowPowerFlag,
               info.lockKind,
               info.lockKind == RoomLock ? info.lockId : 0,
               info.byteId,
               info.bitId,
               info.doorId,
               info.lockTime,
               info.timeValid ? 1 : 0,
               qMin(info.recordCount, 32767),
               info.verStr,
               info.infoStr,
               registerAgreement(info, lock.entry)})) {
        *error = UpdateErrorText();
        return 0;
    }
    return readNo;
}

bool StoreOpeningRecords(int readId, const QList<QByteArray>& records, const RecordProgress& progress,
                         QString* error)
{
    QSqlQuery q(MYDATA->SQLDATA());
    if (!MYDATA->Prepare(q,
                         QStringLiteral("INSERT INTO RecordDetailData (READID,RECORDNO,RECORDSTR,FLAG,CARDNO,"
                                        "CARDTYPE,OPENTIME,VALID) VALUES (?,?,?,?,?,?,?,?)"))) {
        *error = UpdateErrorText();
        return false;
    }
    const int n = int(records.size());
    // RECORDNO counts from 1 in list order, so the oldest record is number 1.
    for (int i = 0; i < n; ++i) {
        const OpeningRecord r = decodeOpeningRecord(records.at(i));
        if (!MYDATA->RunPrepared(
                q, {readId, i + 1, r.recordStr, r.flag, r.cardNo, r.cardType, r.openTime, r.valid ? 1 : 0})) {
            *error = UpdateErrorText();
            return false;
        }
        count(progress, i + 1, n);
    }
    return true;
}

bool FillRecordHolders(int readId, const RecordProgress& progress, QString* error)
{
    say(progress, Text::tr("正在更新开门数据..."));
    // One statement: the holders as they are at this moment, and the card type the nibble
    // could not tell (reference, lift and department cards) from the card's row.
    if (!exec(
            QStringLiteral(
                "UPDATE RecordDetailData SET HOLDER=c.HOLDER,IDNO=c.IDNO,ISSUER=c.ISSUER,MODIFIER=c.MODIFIER,"
                "ERASER=c.ERASER,STATUS=c.STATUS,ISSUETIME=c.ISSUETIME,MODIFYTIME=c.MODIFYTIME,"
                "ERASETIME=c.ERASETIME,CARDTYPE=CASE WHEN RecordDetailData.CARDTYPE=10 AND c.CARDTYPE=16 "
                "THEN 16 "
                "WHEN RecordDetailData.CARDTYPE=8 AND c.CARDTYPE IN (17,18) THEN c.CARDTYPE "
                "ELSE RecordDetailData.CARDTYPE END FROM CardInfo c "
                "WHERE c.CARDNO=RecordDetailData.CARDNO AND RecordDetailData.CARDTYPE<>0 "
                "AND RecordDetailData.READID=?"),
            {readId})) {
        *error = UpdateErrorText();
        return false;
    }
    return true;
}

} // namespace RecordStore

QString StoredRecordsText(int records)
{
    return Text::tr("读取的记录已保存，共 %1 条。").arg(records);
}

int StoreRead(const QByteArray& info32, const QList<QByteArray>& records, int cardOrder,
              const RecordProgress& progress, int sealed)
{
    // Everything below runs inside one transaction holding the RecordMain lock, so a failure at
    // any step leaves no partial read.
    StoreUnit unit("RecordMain");
    if (!unit.ok())
        return unit.fail(UpdateErrorText());
    QString error;
    int readId = 0;
    // StoreLockRead returns 0 on failure because a successful ring number is always at least 1.
    const int readNo = RecordStore::StoreLockRead(info32, cardOrder, &readId, &error);
    if (readNo == 0 || !RecordStore::StoreOpeningRecords(readId, records, progress, &error) ||
        !RecordStore::FillRecordHolders(readId, progress, &error))
        return unit.fail(error);
    // A sealed value of -1 skips the update, so reads through the handheld programmer keep SEALED
    // empty.
    if (sealed >= 0 &&
        !exec(QStringLiteral("UPDATE RecordMain SET SEALED=? WHERE READID=?"), {sealed, readId}))
        return unit.fail(UpdateErrorText());
    if (!unit.commit())
        return unit.fail(UpdateErrorText());
    return readNo;
}

int StoreDataCardRead(const QByteArray& info32, const QList<QByteArray>& records, int cardOrder,
                      const RecordProgress& progress, const std::function<bool(const QString&)>& confirm,
                      bool* refused)
{
    if (refused)
        *refused = false;
    CardConfig keys;
    keys.secret = CardSecret;
    keys.previousRoot = PreviousCardRoot;
    // Verification uses the installation secret together with the previous root key. A verified
    // read is stored at once with SEALED 1 and is not logged.
    const CardRecords::LogSeal seal = CardRecords::checkLogSeal(info32, records, keys.logKeys());
    if (seal == CardRecords::LogSeal::Verified)
        return StoreRead(info32, records, cardOrder, progress, 1);
    const QString why =
        seal == CardRecords::LogSeal::Unsealed
            ? Text::tr("数据卡上的开门记录没有门锁的验证码（旧版门锁或旧版数据卡写的，或被改动过）。")
            : Text::tr("数据卡上的开门记录验证码不符：记录被改动过，或不是本系统的门锁写的。");
    // Without a confirm callback the answer counts as no, so an unsealed or mismatched read is
    // refused.
    const bool yes = confirm && confirm(why + QLatin1Char('\n') + Text::tr("仍要保存为未验证的记录吗？"));
    // Decoded only to name the lock in the log line.
    const LockInfo info = decodeInfoBlock(info32, Clock::now());
    qCInfo(lcRecordStore, "data card read of lock kind %d id %d, %d records, %s: %s", info.lockKind,
           info.lockId, int(records.size()),
           seal == CardRecords::LogSeal::Unsealed ? "no lock-log seal" : "lock-log seal does not match",
           yes ? "stored unverified on the operator's word" : "not stored (operator declined)");
    if (!yes) {
        if (refused)
            *refused = true;
        // A refusal returns 0 like an error, but without an error text; *refused tells the two
        // apart.
        return 0;
    }
    return StoreRead(info32, records, cardOrder, progress, 0);
}

int StoreCardLog(int cardNo, const QList<QByteArray>& records, const RecordProgress& progress)
{
    StoreUnit unit("CardRecordMain");
    if (!unit.ok())
        return unit.fail(UpdateErrorText());
    QString error;
    const QString where = QStringLiteral("CARDNO=?");
    // Each card number has its own ring. Its CardRecord rows follow the CardRecordMain
    // renumbering.
    const int readNo = makeRoom(QStringLiteral("CardRecordMain"), where, {cardNo}, KeyRecords, &error,
                                {QStringLiteral("CardRecord")});
    if (readNo < 0)
        return unit.fail(error);
    // Records left behind by an earlier card of this number (purged cards free their number).
    if (!exec(QStringLiteral("DELETE FROM CardRecord WHERE CARDNO=? AND READNO>=?"), {cardNo, readNo}))
        return unit.fail(DeleteErrorText());
    if (!exec(QStringLiteral("INSERT INTO CardRecordMain (CARDNO,READNO,READTIME) VALUES (?,?,?)"),
              {cardNo, readNo, Clock::now()}))
        return unit.fail(UpdateErrorText());

    QSqlQuery q(MYDATA->SQLDATA());
    if (!MYDATA->Prepare(
            q, QStringLiteral("INSERT INTO CardRecord (CARDNO,READNO,RECORDNO,RECORDSTR,LOCKKIND,LOCKID,"
                              "BYTEID,BITID,DOORID,FLAG,OPENTIME,VALID,LOCKNO) "
                              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)")))
        return unit.fail(UpdateErrorText());
    // Keyed by kind, lockId and door, and lockId already covers both byteId and bitId, so two
    // passages with different bytes get different keys.
    QHash<QString, QString> lockNos; // the few locks a card opened, looked up once each
    const int n = int(records.size());
    for (int i = 0; i < n; ++i) {
        const CardHeldRecord r = decodeCardHeldRecord(records.at(i));
        QString lockNo;
        // Lift and parking records are stored without a lock number.
        if (r.lockKind == RoomLock || r.lockKind == Passage) {
            const QString key = QStringLiteral("%1:%2:%3").arg(r.lockKind).arg(r.lockId).arg(r.doorId);
            auto it = lockNos.constFind(key);
            if (it == lockNos.cend()) {
                LockLookup lock;
                if (!lookUpLock(r.lockKind, r.lockId, r.byteId, r.bitId, r.doorId, &lock))
                    return unit.fail(QueryErrorText());
                // A lock not found in the register is cached as an empty number, so it is not
                // queried again.
                it = lockNos.insert(key, lock.lockNo);
            }
            lockNo = *it;
        }
        // RECORDNO follows the order in which the records were read.
        if (!MYDATA->RunPrepared(q, {cardNo, readNo, i + 1, r.recordStr, r.lockKind, r.lockId, r.byteId,
                                     r.bitId, r.doorId, r.flag, r.openTime, r.valid ? 1 : 0, lockNo}))
            return unit.fail(UpdateErrorText());
        count(progress, i + 1, n);
    }
    if (!unit.commit())
        return unit.fail(UpdateErrorText());
    return readNo;
}
