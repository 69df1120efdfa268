/*
 * Queries for the card-records window. loadPanel reads one CardInfo row into display texts, then
 * adds the zone text for the card's type. readChoices lists a card's stored reads, newest first,
 * as choice texts, and readNoOfChoice gets the read number back out of such a text. All of them
 * share one helper that runs a forward-only query on the application connection.
 */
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
    // Replaces the caller's query with a fresh forward-only one on MYDATA's connection before
    // running it.
    q = QSqlQuery(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    return MYDATA->Run(q, sql, args);
}

// Joins the first column of every row with single spaces, so no rows gives an empty string.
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
    // A card without a CardInfo row still counts as success, with all panel texts left empty.
    if (!q.next())
        return true;
    const int type = q.value(0).toInt();
    const int zone = q.value(4).toInt();
    panel->type = CardTypeName(type);
    panel->cardNo = q.value(1).toString();
    panel->status = CardStatusName(q.value(2).toInt());
    panel->holder = q.value(3).toString().trimmed();
    // The zone card types look up the name in their own table by the card's ZONEID. Any other type
    // leaves zones empty.
    switch (type) {
    case CardType::Floor:
        return names(QStringLiteral("SELECT NAME FROM FloorZone WHERE ZONEID=?"), {zone}, &panel->zones);
    case CardType::Cleaning:
        return names(QStringLiteral("SELECT NAME FROM MaidZone WHERE ZONEID=?"), {zone}, &panel->zones);
    case CardType::Department:
        return names(QStringLiteral("SELECT NAME FROM Department WHERE ZONEID=?"), {zone}, &panel->zones);
    // Staff cards are looked up by card number through CardLock, not by ZONEID, and list room
    // numbers in order.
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
    // The read number is padded to width 2 on the left, so read 7 and read 12 line up in the list.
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
    // Takes the text before the first '-', so " 7 - ..." gives 7, while a choice with nothing
    // numeric before the dash gives 0.
    const int n = choice.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace CardLogQuery
