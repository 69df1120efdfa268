#pragma once
#include "cards/CardVocabulary.h"
#include "forms/QueryConditions.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>

// The card list of "发卡查询" and "卡挂失": choice lists, filter conditions, what each card
// opens (rooms, floors, passages, lift floors, department) and the texts of the calculated
// columns. No widgets: the windows only configure it.
namespace CardQuery {

// Card types offered in the type filter: 1..9 and 11..15 (with withAll an empty entry first).
CodeLabels CardTypeChoices(bool withAll = false);
// Statuses 1..9 ("所有注销", 2, lists every card that is not valid).
CodeLabels CardStatusChoices(bool withAll = false);

// The status filter: "所有注销" (2) is every status but 1, any other the status itself.
void addStatusCondition(QueryConditions& c, int status);
// The room filter: cards carrying the lock of the room, or whose own LOCKNO (parameter
// cards) is that text. Matched literally.
void addRoomCondition(QueryConditions& c, const QString& room);

// What a card opens, from its detail rows, in the rows' order.
struct Detail
{
    QStringList rooms;  // room numbers of the locks it carries
    QStringList doors;  // passage codes
    QStringList floors; // floor identifiers
    QStringList lifts;  // lift floors
};

// The details of the cards of one query run, read in pieces: load() fetches the rows of
// the given cards (those not read yet) with one statement per detail table, loadAll() the
// rows of every card of the query at once (reports and exports read every row anyway).
// Department names are read at every run, so renamed departments show at once.
class Details
{
public:
    // A new run: forgets every card. restriction is the query's condition text
    // ("WHERE ...") with its values, for loadAll().
    void reset(const QString& where, const SqlArgs& args);
    bool loadDepartments();
    bool load(const QList<qint64>& cardNos);
    bool loadAll();
    bool isLoaded(qint64 cardNo) const { return m_complete || m_loaded.contains(cardNo); }
    bool isComplete() const { return m_complete; }
    Detail detail(qint64 cardNo) const { return m_details.value(cardNo); }
    QString departmentName(int zoneId) const { return m_departments.value(zoneId); }

private:
    bool read(const QString& restriction, const SqlArgs& args);
    QString m_where;
    SqlArgs m_args;
    QHash<qint64, Detail> m_details;
    QSet<qint64> m_loaded;
    QHash<int, QString> m_departments;
    bool m_complete = false;
};

// Texts of the calculated columns from a CardInfo row (and the card's details).
QString roomsText(const QSqlRecord& r, const Details& d);
QString unlockText(const QSqlRecord& r); // UNLOCKFLAG_STR
QString noFlagText(const QSqlRecord& r); // NOFLAG_STR
QString breakfastText(const QSqlRecord& r);
QString startTimeText(const QSqlRecord& r);
QString endTimeText(const QSqlRecord& r);
QString doorsText(const QSqlRecord& r, const Details& d);
QString liftText(const QSqlRecord& r, const Details& d);

// "记录" is offered for the cards that carry a log of their openings (master, floor,
// cleaning, staff and department cards).
bool CarriesRecords(int cardType);
// The newest read of the card's log: > 0; 0 when there is none; -1 when the query failed.
int NewestCardRead(qint64 cardNo);

} // namespace CardQuery
