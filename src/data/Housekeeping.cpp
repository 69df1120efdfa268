#include "data/Housekeeping.h"

#include "common/Clock.h"
#include "common/Feedback.h"
#include "data/Database.h"
#include "data/Dialect.h"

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
                db->ExecSql(QStringLiteral("INSERT INTO DELETECARD (CARDNO,DELETEDATE) SELECT CARDNO,%1 FROM CardInfo "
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
