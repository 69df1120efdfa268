/*
 * Reads a card's CardInfo row into a CardRow and, when asked, its door, lift-floor and floor ids
 * from their own tables. LoadCardRow fills the row fields by column name, then runs intColumn once
 * per list table. CardDoorIds and CardLiftFloors reuse the same queries on their own.
 */
#include "cards/CardRow.h"

#include "data/Database.h"

namespace {
// Collects the first column of every row the query returns for the card. It is false only when the
// query fails to open; out is cleared first, so a failure leaves it empty.
bool intColumn(const QString& sql, int cardNo, QList<int>* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_cardcolumn"));
    if (q.open(sql, {cardNo}) < 0)
        return false;
    // Starts from whether the result has a first row, then steps on while next() finds one, so an
    // empty result adds nothing.
    for (bool row = !q.eof(); row; row = q.next())
        *out << q.value(0).toInt();
    return true;
}

const char DoorSql[] = "SELECT DOORID FROM CardDoor WHERE CARDNO=?";
const char LiftSql[] = "SELECT FLOOR FROM CardLift WHERE CARDNO=?";
const char FloorSql[] = "SELECT FLOORID FROM CardFloor WHERE CARDNO=?";
} // namespace

bool LoadCardRow(int cardNo, CardRow* out, CardRow::Lists lists)
{
    *out = CardRow();
    Dataset q(MYDATA, QStringLiteral("q_cardrow"));
    const int rows = q.open(QStringLiteral("SELECT * FROM CardInfo WHERE CARDNO=?"), {cardNo});
    if (rows < 0)
        return false;
    // No row is not a failure: the result is true with found left false and every field at its
    // default.
    if (rows == 0)
        return true;
    out->found = true;
    out->cardNo = cardNo;
    out->cardType = q.toInt(QStringLiteral("CARDTYPE"));
    out->status = q.toInt(QStringLiteral("STATUS"));
    out->keyFlag = q.toInt(QStringLiteral("KEYFLAG"));
    out->park = q.toInt(QStringLiteral("PARKFLAG"));
    out->breakfast = q.toInt(QStringLiteral("BREAKFAST"));
    out->flag = q.toInt(QStringLiteral("FLAG"));
    out->groupNo = q.toInt(QStringLiteral("GROUPNO"));
    out->zoneId = q.toInt(QStringLiteral("ZONEID"));
    out->bedNo = q.toInt(QStringLiteral("BEDNO"));
    out->eraseNo = q.toInt(QStringLiteral("ERASENO"));
    out->doorBed = q.toInt(QStringLiteral("DOORBED"));
    out->doorEraseNo = q.toInt(QStringLiteral("DOORERASENO"));
    out->editFlag = q.toInt(QStringLiteral("EDITFLAG"));
    out->clockFlag = q.toInt(QStringLiteral("CLOCKFLAG"));
    out->linkCard = q.toInt(QStringLiteral("LINKCARD"));
    out->holder = q.str(QStringLiteral("HOLDER")).trimmed();
    out->idNo = q.str(QStringLiteral("IDNO")).trimmed();
    out->issuer = q.str(QStringLiteral("ISSUER")).trimmed();
    out->modifier = q.str(QStringLiteral("MODIFIER")).trimmed();
    out->lockNo = q.str(QStringLiteral("LOCKNO")).trimmed();
    out->issueTime = q.dateTime(QStringLiteral("ISSUETIME"));
    out->modifyTime = q.dateTime(QStringLiteral("MODIFYTIME"));
    out->start = q.dateTime(QStringLiteral("STARTTIME"));
    out->end = q.dateTime(QStringLiteral("ENDTIME"));
    q.close();
    if (lists == CardRow::RowOnly)
        return true;
    // Stops at the first list query that fails, leaving the later lists empty.
    return intColumn(QLatin1String(DoorSql), cardNo, &out->doorIds) &&
           intColumn(QLatin1String(LiftSql), cardNo, &out->liftFloors) &&
           intColumn(QLatin1String(FloorSql), cardNo, &out->floorIds);
}

QList<int> CardDoorIds(int cardNo)
{
    // A failed query and a card with no doors both give an empty list.
    QList<int> out;
    intColumn(QLatin1String(DoorSql), cardNo, &out);
    return out;
}

QList<int> CardLiftFloors(int cardNo)
{
    QList<int> out;
    intColumn(QLatin1String(LiftSql), cardNo, &out);
    return out;
}
