/*
 * Helpers that seed and inspect the card tables through the global MYDATA connection, which must
 * already point at an open database. addCard, link and addRoom write the rows a test needs. marked
 * and statusOf read back what the code under test changed. MainRecorder keeps the user-range
 * events posted to it, so a test can compare them after sending posted events.
 */
#pragma once
#include "TestDb.h"
#include "common/Messages.h"
#include "data/Database.h"

#include <QDateTime>
#include <QEvent>
#include <QVariantList>

// A small register of cards for the card query and card loss tests.
namespace CardQueryFixture {

// Records what the windows post to the main window.
class MainRecorder : public QObject
{
public:
    // One entry per user-range event, in arrival order: the event type, then the message's wParam
    // and lParam.
    QList<std::tuple<int, qint64, qint64>> messages;
    bool event(QEvent* e) override
    {
        // Events below QEvent::User get normal handling; anything else is cast to WindowMessage,
        // so only that kind may reach here.
        if (e->type() < QEvent::User)
            return QObject::event(e);
        auto* m = static_cast<WindowMessage*>(e);
        messages << std::make_tuple(int(e->type()), m->wParam, m->lParam);
        return true;
    }
};

// Fields after the type default to a valid card (status 1) with no bed, erase number, zone or lock
// number, so brace lists may stop early.
struct CardRow
{
    int cardNo;
    int type;
    int bed = 0;
    int erase = 0;
    int status = 1;
    int zone = 0;
    QString lockNo = {};
};

// Holder, issuer and times are fixed, so time-based columns are predictable; EDITFLAG starts at 0.
inline bool addCard(const CardRow& c)
{
    return MYDATA->ExecSql(
        QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,BEDNO,ERASENO,STATUS,ZONEID,LOCKNO,EDITFLAG,"
                       "HOLDER,ISSUER,ISSUETIME,STARTTIME,ENDTIME,UNLOCKFLAG,NOFLAG,BREAKFAST,CLOCKFLAG,"
                       "PARKFLAG) VALUES (?,?,?,?,?,?,?,0,?,?,?,?,?,0,0,0,0,0)"),
        {c.cardNo, c.type, c.bed, c.erase, c.status, c.zone, c.lockNo,
         QStringLiteral("持卡人%1").arg(c.cardNo), QStringLiteral("发卡员"),
         QDateTime(QDate(2026, 4, 1), QTime(8, 0)), QDateTime(QDate(2026, 4, 1), QTime(12, 0)),
         QDateTime(QDate(2026, 4, 3), QTime(12, 0))});
}

// Stops at the first failed insert and returns false; an empty id list inserts nothing and returns
// true.
inline bool link(const char* table, const char* column, int cardNo, const QList<int>& ids)
{
    for (int id : ids)
        if (!MYDATA->ExecSql(QStringLiteral("INSERT INTO %1 (CARDNO,%2) VALUES (?,?)")
                                 .arg(QLatin1String(table), QLatin1String(column)),
                             {cardNo, id}))
            return false;
    return true;
}

inline bool addRoom(int lockId, const QString& lockNo)
{
    return MYDATA->ExecSql(
        QStringLiteral("INSERT INTO Room (LOCKID,LOCKNO,LOCKNAME,PARENT,FLOOR) VALUES (?,?,?,0,1)"),
        {lockId, lockNo, lockNo});
}

// The cards whose EDITFLAG is 1, in number order.
inline QList<int> marked()
{
    QList<int> out;
    // A query that fails to run yields an empty list, the same as no marked cards.
    QSqlQuery q(MYDATA->SQLDATA());
    if (MYDATA->Run(q, QStringLiteral("SELECT CARDNO FROM CardInfo WHERE EDITFLAG=1 ORDER BY CARDNO"), {}))
        while (q.next())
            out << q.value(0).toInt();
    return out;
}

inline int statusOf(int cardNo)
{
    // An unknown card gives a null value, which toInt turns into 0.
    return MYDATA->Scalar(QStringLiteral("SELECT STATUS FROM CardInfo WHERE CARDNO=?"), {cardNo}).toInt();
}

} // namespace CardQueryFixture
