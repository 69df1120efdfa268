#include "data/CardWrites.h"

#include "common/Clock.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSysInfo>

namespace {
// Advisory lock class of card writes ("LD"); the card number is the second key.
constexpr int LockClass = 0x4C44;

CardWrites::StepHook g_hook = nullptr;
QHash<int, int> g_held; // advisory locks this run holds: card number -> holds

// The start time of a process in clock ticks since boot (/proc/<pid>/stat, field 22), or
// the empty text when the process does not exist.
QString processStart(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

bool writerGone(TMYDATA* db, const QString& writer, int cardNo)
{
    if (db->IsPostgres()) {
        // The writer's connection holds the lock while it writes; a connection that has gone
        // has let go of it. Taken here, it is released once the card is resolved.
        bool ok = false;
        const bool got =
            db->Scalar(QStringLiteral("SELECT pg_try_advisory_lock(?,?)"), {LockClass, cardNo}, &ok).toBool();
        if (ok && got)
            ++g_held[cardNo];
        return ok && got;
    }
    // The embedded database serves one machine: a writer is a process here.
    const QStringList parts = writer.split(QLatin1Char(' '));
    if (parts.size() != 3 || parts.at(0) != QSysInfo::machineHostName())
        return true;
    return processStart(parts.at(1).toLongLong()) != parts.at(2);
}
} // namespace

QString CardWrites::WriterTag()
{
    static const QString tag = [] {
        const qint64 pid = QCoreApplication::applicationPid();
        return QStringLiteral("%1 %2 %3")
            .arg(QSysInfo::machineHostName())
            .arg(pid)
            .arg(processStart(pid))
            .left(64);
    }();
    return tag;
}

bool CardWrites::Begin(int cardNo, int operation)
{
    TMYDATA* db = MYDATA;
    if (db->IsPostgres() &&
        !db->Scalar(QStringLiteral("SELECT pg_try_advisory_lock(?,?)"), {LockClass, cardNo}).toBool())
        return false; // another station is writing this very card
    if (db->IsPostgres())
        ++g_held[cardNo];
    const bool ok = db->ExecBatch(
        {{QStringLiteral("DELETE FROM CardWriting WHERE CARDNO=?"), {cardNo}},
         {QStringLiteral("INSERT INTO CardWriting (CARDNO,OPERATION,WRITER,STARTTIME) VALUES (?,?,?,?)"),
          {cardNo, operation, WriterTag(), Clock::now()}}});
    if (!ok)
        Release(cardNo);
    return ok;
}

bool CardWrites::Finish(int cardNo)
{
    return MYDATA->ExecSql(QStringLiteral("DELETE FROM CardWriting WHERE CARDNO=? AND WRITER=?"),
                           {cardNo, WriterTag()});
}

void CardWrites::Release(int cardNo)
{
    TMYDATA* db = MYDATA;
    if (!db->IsPostgres())
        return;
    // Session locks count: let go of every hold on this card.
    for (int n = g_held.take(cardNo); n > 0; --n)
        db->Scalar(QStringLiteral("SELECT pg_advisory_unlock(?,?)"), {LockClass, cardNo});
}

void CardWrites::End(int cardNo)
{
    Finish(cardNo);
    Release(cardNo);
}

bool CardWrites::MarkUnconfirmed(int cardNo)
{
    const bool ok =
        MYDATA->ExecBatch({{QStringLiteral("UPDATE CardInfo SET STATUS=?,ERASETIME=? WHERE CARDNO=?"),
                            {UnconfirmedStatus, Clock::now(), cardNo}},
                           {QStringLiteral("DELETE FROM CardWriting WHERE CARDNO=?"), {cardNo}}});
    Release(cardNo);
    return ok;
}

int CardWrites::ResolveOrphans(int cardNo)
{
    TMYDATA* db = MYDATA;
    if (!db || !db->IsOpen() || db->InTransaction())
        return 0;
    QSqlQuery q(db->SQLDATA());
    const QString where = cardNo > 0 ? QStringLiteral(" WHERE CARDNO=?") : QString();
    SqlArgs args;
    if (cardNo > 0)
        args << cardNo;
    if (!db->Run(q, QStringLiteral("SELECT CARDNO,WRITER FROM CardWriting") + where, args))
        return -1;
    QList<QPair<int, QString>> marks;
    while (q.next())
        marks << qMakePair(q.value(0).toInt(), q.value(1).toString());
    q.finish();
    const QString mine = WriterTag();
    int resolved = 0;
    for (const auto& [no, writer] : marks) {
        if (writer == mine || !writerGone(db, writer, no))
            continue;
        // The card may or may not carry what the register was about to say: neither counts.
        const bool ok = db->ExecBatch(
            {{QStringLiteral("UPDATE CardInfo SET STATUS=?,ERASETIME=? WHERE CARDNO=?"),
              {UnconfirmedStatus, Clock::now(), no}},
             {QStringLiteral("DELETE FROM CardWriting WHERE CARDNO=? AND WRITER=?"), {no, writer}}});
        Release(no);
        if (!ok)
            return -1;
        ++resolved;
    }
    // A row left in the written state without a mark (none should be: both go in together).
    SqlArgs strayArgs{UnconfirmedStatus, Clock::now(), PendingStatus};
    if (cardNo > 0)
        strayArgs << cardNo;
    if (!db->ExecSql(
            QStringLiteral("UPDATE CardInfo SET STATUS=?,ERASETIME=? WHERE STATUS=? AND CARDNO NOT IN "
                           "(SELECT CARDNO FROM CardWriting)") +
                (cardNo > 0 ? QStringLiteral(" AND CARDNO=?") : QString()),
            strayArgs))
        return -1;
    return resolved + db->RowsAffected();
}

void CardWrites::SetStepHook(StepHook hook)
{
    g_hook = hook;
}

void CardWrites::Step(const char* step)
{
    if (g_hook)
        g_hook(step);
}
