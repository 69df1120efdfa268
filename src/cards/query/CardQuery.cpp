/*
 * Builds the filter conditions, cached per-card detail lists and calculated column texts for a
 * card list over CardInfo. A window calls Details::reset with its query condition and
 * loadDepartments, then load for the rows it shows or loadAll before reading every row; the text
 * functions take the CardInfo record and the card's Detail, which comes back empty for a card with
 * no detail rows.
 */
#include "cards/query/CardQuery.h"

#include "common/DisplayText.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(CardQuery)
};

// A missing field or a NULL value gives 0.
int intOf(const QSqlRecord& r, const char* field)
{
    return r.value(QLatin1String(field)).toInt();
}
qint64 cardOf(const QSqlRecord& r)
{
    return r.value(QStringLiteral("CARDNO")).toLongLong();
}
QString joined(const QStringList& values)
{
    return values.join(QLatin1Char(' ')).trimmed();
}
bool isOneOf(int t, std::initializer_list<int> types)
{
    for (int x : types)
        if (x == t)
            return true;
    return false;
}
// Types whose register row carries door-opening rights (master to backup, department).
bool opensDoors(int t)
{
    return (t >= CardType::Master && t <= CardType::Backup) || t == CardType::Department;
}

// Reads (CARDNO, value) rows in card order into the given list of each card.
bool readPairs(const QString& sql, const SqlArgs& args, QHash<qint64, CardQuery::Detail>& out,
               QStringList CardQuery::Detail::*list)
{
    // operator[] creates a card's Detail on its first row, so only cards with rows get an entry;
    // the member pointer picks which list receives the trimmed values, in the statement's order.
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, sql, args))
        return false;
    while (q.next())
        (out[q.value(0).toLongLong()].*list) << q.value(1).toString().trimmed();
    return true;
}
} // namespace

namespace CardQuery {

CodeLabels CardTypeChoices(bool withAll)
{
    CodeLabels list;
    if (withAll)
        list << CodeLabel{0, QString()};
    // Types 1 to 15 in number order with Backup left out; withAll puts code 0 with an empty label
    // first.
    for (int t = 1; t <= 15; ++t)
        if (t != CardType::Backup)
            list << CodeLabel{t, CardTypeName(t)};
    return list;
}

CodeLabels CardStatusChoices(bool withAll)
{
    CodeLabels list;
    if (withAll)
        list << CodeLabel{0, QString()};
    for (int s = 1; s <= 9; ++s)
        list << CodeLabel{s, CardStatusName(s)};
    return list;
}

void addStatusCondition(QueryConditions& c, int status)
{
    // Example: AllErased adds STATUS<>1 with no value; status 4 adds STATUS=? bound to 4.
    if (status == CardStatus::AllErased)
        c.add(QStringLiteral("STATUS<>1"));
    else
        c.add(QStringLiteral("STATUS=?"), {status});
}

void addRoomCondition(QueryConditions& c, const QString& room)
{
    // The room text is bound twice, once for each placeholder.
    c.add(QStringLiteral("(CARDNO IN (SELECT CardLock.CARDNO FROM CardLock,Room WHERE "
                         "CardLock.LOCKID=Room.LOCKID AND Room.LOCKNO=?) OR LOCKNO=?)"),
          {room, room});
}

// ---- details ----

void Details::reset(const QString& where, const SqlArgs& args)
{
    // Department names are kept; only the per-card state of the earlier run is dropped.
    m_where = where;
    m_args = args;
    m_details.clear();
    m_loaded.clear();
    m_complete = false;
}

bool Details::loadDepartments()
{
    // Cleared first so a department removed since the last run no longer resolves.
    m_departments.clear();
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, QStringLiteral("SELECT ZONEID,NAME FROM Department"), {}))
        return false;
    while (q.next())
        m_departments.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return true;
}

bool Details::read(const QString& restriction, const SqlArgs& args)
{
    // Rows collect in a local hash and are merged only when all four statements succeed, so a
    // failure leaves m_details as it was; a merge replaces an earlier entry of the same card.
    QHash<qint64, Detail> found;
    const bool ok =
        readPairs(QStringLiteral("SELECT CardLock.CARDNO,Room.LOCKNO FROM Room,CardLock WHERE "
                                 "CardLock.LOCKID=Room.LOCKID AND CardLock.CARDNO %1 "
                                 "ORDER BY CardLock.CARDNO,Room.LOCKNO")
                      .arg(restriction),
                  args, found, &Detail::rooms) &&
        readPairs(QStringLiteral("SELECT CardDoor.CARDNO,CommonDoor.CODE FROM CommonDoor,CardDoor WHERE "
                                 "CardDoor.DOORID=CommonDoor.DOORID AND CardDoor.CARDNO %1 "
                                 "ORDER BY CardDoor.CARDNO,CommonDoor.CODE")
                      .arg(restriction),
                  args, found, &Detail::doors) &&
        readPairs(
            QStringLiteral("SELECT CARDNO,FLOORID FROM CardFloor WHERE CARDNO %1 ORDER BY CARDNO,FLOORID")
                .arg(restriction),
            args, found, &Detail::floors) &&
        readPairs(QStringLiteral("SELECT CARDNO,FLOOR FROM CardLift WHERE CARDNO %1 ORDER BY CARDNO,FLOOR")
                      .arg(restriction),
                  args, found, &Detail::lifts);
    if (!ok)
        return false;
    for (auto it = found.begin(); it != found.end(); ++it)
        m_details.insert(it.key(), it.value());
    return true;
}

bool Details::load(const QList<qint64>& cardNos)
{
    if (m_complete)
        return true;
    QVariantList wanted;
    for (qint64 n : cardNos)
        if (!m_loaded.contains(n)) {
            wanted << n;
            m_loaded.insert(n);
        }
    if (wanted.isEmpty())
        return true;
    // All wanted numbers go as one list value for the single placeholder.
    return read(QStringLiteral("IN (?)"), {QVariant(wanted)});
}

bool Details::loadAll()
{
    if (m_complete)
        return true;
    // Cleared because the full read replaces every entry; m_loaded is left alone, since isLoaded
    // answers true once m_complete is set.
    m_details.clear();
    // m_where is spliced into the subquery as given to reset.
    if (!read(QStringLiteral("IN (SELECT CARDNO FROM CardInfo %1)").arg(m_where), m_args))
        return false;
    m_complete = true;
    return true;
}

// ---- texts ----

QString roomsText(const QSqlRecord& r, const Details& d)
{
    switch (intOf(r, "CARDTYPE")) {
    case CardType::Parameter:
        // Parameter cards keep their room text in their own LOCKNO column, not in CardLock.
        return r.value(QStringLiteral("LOCKNO")).toString().trimmed();
    case CardType::Floor:
    case CardType::Cleaning:
        return joined(d.detail(cardOf(r)).floors);
    case CardType::Department:
        return d.departmentName(intOf(r, "ZONEID"));
    case CardType::Staff:
    case CardType::Guest:
    case CardType::Backup:
        return joined(d.detail(cardOf(r)).rooms);
    default:
        return QString();
    }
}

QString unlockText(const QSqlRecord& r)
{
    return opensDoors(intOf(r, "CARDTYPE")) ? YesNoText(intOf(r, "UNLOCKFLAG") != 0) : QString();
}

QString noFlagText(const QSqlRecord& r)
{
    return opensDoors(intOf(r, "CARDTYPE")) ? YesNoText(intOf(r, "NOFLAG") != 0) : QString();
}

QString breakfastText(const QSqlRecord& r)
{
    if (intOf(r, "CARDTYPE") != CardType::Guest)
        return QString();
    const int n = intOf(r, "BREAKFAST");
    // Example: BREAKFAST 2 shows "2"; 0 shows the translated "无".
    return n != 0 ? QString::number(n) : Text::tr("无");
}

QString startTimeText(const QSqlRecord& r)
{
    const int t = intOf(r, "CARDTYPE");
    // Parameter cards show a start time only when CLOCKFLAG is 1; the types outside these checks
    // get an empty cell.
    const bool shown = (t >= CardType::Master && t <= CardType::Clock) || t == CardType::Lift ||
                       t == CardType::Department || (t == CardType::Parameter && intOf(r, "CLOCKFLAG") == 1);
    return shown ? DateTimeDisplayText(SqlToDateTime(r.value(QStringLiteral("STARTTIME")))) : QString();
}

QString endTimeText(const QSqlRecord& r)
{
    return DateTimeDisplayText(SqlToDateTime(r.value(QStringLiteral("ENDTIME"))));
}

QString doorsText(const QSqlRecord& r, const Details& d)
{
    const int t = intOf(r, "CARDTYPE");
    // Only the listed type numbers show passages; any other type gets an empty text even when it
    // has CardDoor rows.
    return isOneOf(t, {5, 6, 8, 9, 10, 17, 18}) ? joined(d.detail(cardOf(r)).doors) : QString();
}

QString liftText(const QSqlRecord& r, const Details& d)
{
    const int t = intOf(r, "CARDTYPE");
    return isOneOf(t, {5, 6, 7, 8, 9, 10, 12, 18}) ? joined(d.detail(cardOf(r)).lifts) : QString();
}

bool CarriesRecords(int cardType)
{
    return isOneOf(cardType, {4, 5, 6, 8, 18});
}

int NewestCardRead(qint64 cardNo)
{
    bool ok = false;
    // MAX over no rows gives NULL, which toInt turns into 0; ok false marks a failed query.
    const QVariant v = MYDATA->Scalar(QStringLiteral("SELECT MAX(READNO) FROM CardRecordMain WHERE CARDNO=?"),
                                      {cardNo}, &ok);
    return ok ? v.toInt() : -1;
}

} // namespace CardQuery
