#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// What the card-records window ("卡上记录") shows of one card: its panel and its reads. Results are false
// after a failed query (QueryErrorText tells why).
namespace CardLogQuery {

struct CardPanel
{
    QString type, cardNo, status, holder, zones; // empty when the card has no CardInfo row
    QString holderOrNumber() const { return holder.isEmpty() ? cardNo : holder; }
};
// The zone text by card type: a floor, cleaning or department card the names of its zone, a
// staff card the room numbers of its rooms, joined by spaces; nothing for other types.
bool loadPanel(int cardNo, CardPanel* panel);

// "NN - read time", newest read first.
bool readChoices(int cardNo, QStringList* entries);
QString readChoiceText(int readNo, const QDateTime& readTime);
// The read number of a choice: its text before "-", 0 when that is not a number.
int readNoOfChoice(const QString& choice);

} // namespace CardLogQuery
