#include "data/CardCodes.h"

#include "common/BuildConfig.h"
#include "data/Database.h"

#include <QRandomGenerator>
#include <QSet>

namespace {
int reduce(qint64 code)
{
    return Build::EditionCode == 2 ? int(code % 10000) : int(code & 0xFFFF);
}

// Card codes change on several stations (first use of a type, a lost card): each change
// runs as one transaction that holds the writers of the other stations back (SQLite
// BEGIN IMMEDIATE; PostgreSQL an exclusive lock on CardCode), so two stations never both
// insert the first code of a type. Inside a caller's transaction it is a savepoint.
bool beginCodes(TMYDATA* db)
{
    if (!db->BeginTrans())
        return false;
    if (db->IsPostgres() && !db->ExecSql(QStringLiteral("LOCK TABLE CardCode IN EXCLUSIVE MODE"))) {
        db->RollbackTrans();
        return false;
    }
    return true;
}

int endCodes(TMYDATA* db, int code)
{
    if (code == 0) {
        db->RollbackTrans();
        return 0;
    }
    return db->CommitTrans() ? code : 0;
}

int newCodeIn(TMYDATA* db, int cardType)
{
    const int rows =
        db->OpenQuery(db->Q_CardCode, QStringLiteral("SELECT * FROM CardCode WHERE CARDTYPE=?"), {cardType});
    if (rows < 0)
        return 0;
    db->Q_CardCode.close();
    // Card types that share a key nibble (staff, lift and department cards; backup and
    // reference cards) are told apart by their codes: a new code never repeats a sibling's.
    QVariantList siblings;
    for (const QList<int>& group : {QList<int>{8, 17, 18}, QList<int>{10, 16}})
        if (group.contains(cardType))
            for (int t : group)
                if (t != cardType)
                    siblings << t;
    QSet<int> taken;
    if (!siblings.isEmpty()) {
        if (db->OpenQuery(db->Q_CardCode,
                          QStringLiteral("SELECT KEYCODE FROM CardCode WHERE CARDTYPE IN (?)"),
                          {QVariant(siblings)}) < 0)
            return 0;
        for (bool row = !db->Q_CardCode.eof(); row; row = db->Q_CardCode.next())
            taken.insert(reduce(db->Q_CardCode.toLongLong(QStringLiteral("KEYCODE"))));
        db->Q_CardCode.close();
    }
    // A fresh code from the system's secure source; never 0, which marks "no code".
    int code = 0;
    while (code == 0 || taken.contains(code))
        code = reduce(QRandomGenerator::system()->generate());
    const bool ok =
        rows > 0
            ? db->ExecSql(QStringLiteral("UPDATE CardCode SET KEYCODE=? WHERE CARDTYPE=?"), {code, cardType})
            : db->ExecSql(QStringLiteral("INSERT INTO CardCode (CARDTYPE,KEYCODE) VALUES (?,?)"),
                          {cardType, code});
    return ok ? code : 0;
}

int cardCodeIn(TMYDATA* db, int cardType)
{
    const int rows =
        db->OpenQuery(db->Q_CardCode, QStringLiteral("SELECT * FROM CardCode WHERE CARDTYPE=?"), {cardType});
    if (rows < 0)
        return 0;
    if (rows == 0)
        return newCodeIn(db, cardType);
    const int code = reduce(db->Q_CardCode.toLongLong(QStringLiteral("KEYCODE")));
    db->Q_CardCode.close();
    return code == 0 ? newCodeIn(db, cardType) : code;
}
} // namespace

int NewCardCode(int cardType)
{
    TMYDATA* db = MYDATA;
    if (!db || !beginCodes(db))
        return 0;
    return endCodes(db, newCodeIn(db, cardType));
}

int GetCardCode(int cardType)
{
    TMYDATA* db = MYDATA;
    if (!db || !beginCodes(db))
        return 0;
    return endCodes(db, cardCodeIn(db, cardType));
}
