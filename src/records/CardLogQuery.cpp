#include "records/CardLogQuery.h"

#include "cards/CardVocabulary.h"
#include "common/Text.h"
#include "data/Database.h"
#include "records/RecordTexts.h"

#include <QSqlQuery>

namespace CardLogQuery {

namespace {
bool run(QSqlQuery& q, const QString& sql, const SqlArgs& args)
{
    q = QSqlQuery(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    return MYDATA->Run(q, sql, args);
}

bool names(const QString& sql, const SqlArgs& args, QString* out)
{
    QSqlQuery q;
    if (!run(q, sql, args))
        return false;
    QStringList list;
    while (q.next())
        list << q.value(0).toString().trimmed();
    *out = list.join(QLatin1Char(' '));
    return true;
}
} // namespace

bool loadPanel(int cardNo, CardPanel* panel)
{
    *panel = CardPanel();
    QSqlQuery q;
    if (!run(q, QStringLiteral("SELECT CARDTYPE,CARDNO,STATUS,HOLDER,ZONEID FROM CardInfo WHERE CARDNO=?"),
             {cardNo}))
        return false;
    if (!q.next())
        return true;
    const int type = q.value(0).toInt();
    const int zone = q.value(4).toInt();
    panel->type = CardTypeName(type);
    panel->cardNo = q.value(1).toString();
    panel->status = CardStatusName(q.value(2).toInt());
    panel->holder = q.value(3).toString().trimmed();
    switch (type) {
    case CardType::Floor:
        return names(QStringLiteral("SELECT NAME FROM FloorZone WHERE ZONEID=?"), {zone}, &panel->zones);
    case CardType::Cleaning:
        return names(QStringLiteral("SELECT NAME FROM MaidZone WHERE ZONEID=?"), {zone}, &panel->zones);
    case CardType::Department:
        return names(QStringLiteral("SELECT NAME FROM Department WHERE ZONEID=?"), {zone}, &panel->zones);
    case CardType::Staff:
        return names(QStringLiteral("SELECT Room.LOCKNO FROM CardLock,Room WHERE CardLock.LOCKID=Room.LOCKID "
                                    "AND CardLock.CARDNO=? ORDER BY Room.LOCKNO"),
                     {cardNo}, &panel->zones);
    default:
        return true;
    }
}

QString readChoiceText(int readNo, const QDateTime& readTime)
{
    return PadLeft(QString::number(readNo), 2) + QStringLiteral(" - ") + RecordTexts::dateTimeText(readTime);
}

bool readChoices(int cardNo, QStringList* entries)
{
    entries->clear();
    QSqlQuery q;
    if (!run(q,
             QStringLiteral("SELECT READNO,READTIME FROM CardRecordMain WHERE CARDNO=? ORDER BY READNO DESC"),
             {cardNo}))
        return false;
    while (q.next())
        *entries << readChoiceText(q.value(0).toInt(), SqlToDateTime(q.value(1)));
    return true;
}

int readNoOfChoice(const QString& choice)
{
    bool ok = false;
    const int n = choice.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool records(int cardNo, const Filter& filter, QList<Row>* rows)
{
    rows->clear();
    QString sql =
        QStringLiteral("SELECT READNO,RECORDNO,LOCKKIND,DOORID,LOCKNO,OPENTIME,VALID,FLAG,RECORDSTR FROM "
                       "CardRecord WHERE CARDNO=?");
    SqlArgs args{cardNo};
    if (filter.readNo != 0) {
        sql += QStringLiteral(" AND READNO=?");
        args << filter.readNo;
    }
    if (filter.openTime) {
        sql += QStringLiteral(" AND OPENTIME BETWEEN ? AND ?");
        args << QDateTime(filter.from, QTime(0, 0, 0)) << QDateTime(filter.to, QTime(23, 59, 59));
    }
    sql += QStringLiteral(" ORDER BY READNO DESC,RECORDNO");
    QSqlQuery q;
    if (!run(q, sql, args))
        return false;
    while (q.next()) {
        Row r;
        r.readNo = q.value(0).toInt();
        r.recordNo = q.value(1).toInt();
        r.lockKind = RecordTexts::lockKindText(q.value(2).toInt(), q.value(3).toInt());
        r.lockNo = q.value(4).toString();
        r.openTime = RecordTexts::openTimeText(SqlToDateTime(q.value(5)), q.value(6).toInt() != 0);
        r.state = RecordTexts::cardHeldFlagText(q.value(7).toInt());
        r.raw = q.value(8).toString();
        *rows << r;
    }
    return true;
}

} // namespace CardLogQuery
