#include "data/Housekeeping.h"
#include "data/Maintenance.h"

#include "common/Clock.h"
#include "common/Feedback.h"
#include "data/CardWrites.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Parameters.h"
#include "data/Schema.h"

bool PurgeOldData()
{
    TMYDATA* db = MYDATA;
    if (db->OpenQuery(db->QPARA, QStringLiteral("SELECT * FROM SysPara")) < 0) {
        Feedback::error(QueryErrorText());
        return false;
    }
    const QDateTime now = Clock::now();
    const int cardDays = db->QPARA.toInt(QStringLiteral("CARDDAYS"));
    const int loginDays = db->QPARA.toInt(QStringLiteral("LOGINLOGDAYS"));
    if (cardDays != 0) {
        const QDateTime cut = now.addDays(-cardDays);
        // Both statements stand or fall together: a number is freed only when its card went.
        if (db->BeginTrans()) {
            const bool ok =
                db->ExecSql(QStringLiteral(
                                "INSERT INTO DELETECARD (CARDNO,DELETEDATE) SELECT CARDNO,%1 FROM CardInfo "
                                "WHERE STATUS<>1 AND ERASETIME<?")
                                .arg(SqlNow()),
                            {cut}) &&
                db->ExecSql(QStringLiteral("DELETE FROM CardInfo WHERE STATUS<>1 AND ERASETIME<?"), {cut});
            if (ok)
                db->CommitTrans();
            else
                db->RollbackTrans();
        }
    }
    if (loginDays != 0)
        db->ExecSql(QStringLiteral("DELETE FROM USERLOGIN WHERE INTIME<?"), {now.addDays(-loginDays)});
    return true;
}

namespace {
QDateTime g_deferredSlot; // start of the half hour whose run is still due
}

void ResetAutoEraseSchedule()
{
    g_deferredSlot = QDateTime();
}

QList<qint64> AutoEraseExpiredGuestCards(const QString& eraserFullName, QString* failure)
{
    QList<qint64> erased;
    TMYDATA* db = MYDATA;
    // While maintenance replaces the database file the run waits for a later tick.
    if (!AutoEraseEnabled || !db || !db->IsOpen() || MaintenanceRunning())
        return erased;
    QDateTime t = Clock::now();
    t.setTime(QTime(t.time().hour(), t.time().minute()));
    const int minute = t.time().minute();
    const QDateTime slot(t.date(), QTime(t.time().hour(), minute < 30 ? 0 : 30));
    const bool due = minute == 0 || minute == 30 || g_deferredSlot == slot;
    if (!due)
        return erased;
    // Inside another window's card transaction our writes would share its fate, and the
    // 0x8902 messages would already be out when it rolled back: try again at a later tick.
    if (db->InTransaction()) {
        g_deferredSlot = slot;
        return erased;
    }
    g_deferredSlot = QDateTime();
    CardWrites::ResolveOrphans(); // a write that died half-way is not a card to erase

    const QString now = SqlNow();
    Dataset& q = db->q_autoerase;
    if (db->OpenQuery(
            q, QStringLiteral("SELECT COUNT(*) AS GuestCount FROM CardInfo WHERE CARDTYPE=9 AND STATUS=1 "
                              "AND ENDTIME<=%1")
                   .arg(now)) <= 0 ||
        q.toInt(QStringLiteral("GuestCount")) == 0) {
        // Cards a failed earlier run left at the marker are taken up when there is work again.
        return erased;
    }
    const auto failed = [&] {
        if (failure)
            *failure = db->LastProviderError();
        qWarning("automatic erase failed: %s", qPrintable(db->LastProviderError()));
        return erased;
    };
    Transaction tr(db);
    if (!tr.ok())
        return failed();
    QSqlQuery& exec = db->q_autoexec.query();
    if (!db->Run(exec,
                 QStringLiteral("UPDATE CardInfo SET STATUS=99 WHERE CARDTYPE=9 AND STATUS=1 AND ENDTIME<=%1")
                     .arg(now),
                 {}))
        return failed();
    if (db->OpenQuery(q, QStringLiteral("SELECT CARDNO FROM CardInfo WHERE CARDTYPE=9 AND STATUS=99")) <= 0)
        return failed();
    QList<qint64> cards;
    do {
        cards << q.toLongLong(QStringLiteral("CARDNO"));
    } while (q.next());
    q.close();
    if (!db->Run(exec,
                 QStringLiteral(
                     "UPDATE CardInfo SET STATUS=6,ERASER=?,ERASETIME=? WHERE STATUS=99 AND CARDTYPE=9"),
                 {Schema::FitText(eraserFullName, Schema::TextWidth("CardInfo", "ERASER")), t}))
        return failed();
    if (!tr.commit())
        return failed();
    erased = cards;
    return erased;
}
