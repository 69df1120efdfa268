#include "cards/CardNumbers.h"

#include "cards/CardVocabulary.h"
#include "common/BuildConfig.h"
#include "common/Text.h"
#include "data/Counters.h"
#include "data/Database.h"

#include <QSet>
#include <QSqlQuery>

namespace {

using namespace CounterSql;
using Unit = CounterUnit;

// Every card-numbering operation guards itself with the same table, so card numbers,
// holder slots and erase counters are handed out one operation at a time.
const char* const NumberingGuard = "MaxCard";

// ---------------------------------------------------------------- helpers

QVariant ids(const QList<int>& list)
{
    QVariantList v;
    v.reserve(list.size());
    for (int i : list)
        v << i;
    return v;
}

// The locks card n opens, in row order; false on failure.
bool lockList(int cardNo, QList<int>* locks)
{
    locks->clear();
    return forEachRow(QStringLiteral("SELECT LOCKID FROM CardLock WHERE CARDNO=?"), {cardNo},
                      [&](QSqlQuery& q) {
                          locks->append(q.value(0).toInt());
                          return true;
                      });
}

// A pool's state: the numbers valid cards hold, and the numbers of lost cards in row order.
struct PoolUse
{
    QSet<int> valid;
    QList<int> lost;
    // A lost card's number that no valid card holds, else the lowest free number in 1..size;
    // 0 when the pool is full.
    int pick(int size) const
    {
        for (int b : lost)
            if (b > 0 && b <= size && !valid.contains(b))
                return b;
        for (int b = 1; b <= size; ++b)
            if (!valid.contains(b))
                return b;
        return 0;
    }
};

// The statuses whose cards hold a slot: valid and being written (taken), lost and
// unconfirmed (given again with a raised erase number, which shuts the old card out).
const char* const SlotStatuses = "1,4,20,21";
bool slotTaken(int status)
{
    return status == CardStatus::Valid || status == CardStatus::Pending;
}

// Reads (number, status) rows of the cards that hold a slot into a pool.
bool readPool(const QString& sql, const SqlArgs& args, PoolUse* pool)
{
    return forEachRow(sql, args, [&](QSqlQuery& q) {
        const int b = q.value(0).toInt();
        if (slotTaken(q.value(1).toInt()))
            pool->valid.insert(b);
        else
            pool->lost.append(b);
        return true;
    });
}

// ---------------------------------------------------------------- card numbers

int newCardNumberIn(int limit, bool* purgeFailed)
{
    int last = 0;
    bool found = false;
    if (!firstInt(QStringLiteral("SELECT CARDNO FROM MaxCard"), {}, &last, &found))
        return -1;
    if (!found) {
        if (!exec(QStringLiteral("INSERT INTO MaxCard (CARDNO,DOORUSERID) VALUES (0,0)")))
            return -1;
        last = 0;
    }
    if (last < limit) {
        const int n = last + 1;
        return exec(QStringLiteral("UPDATE MaxCard SET CARDNO=?"), {n}) ? n : -1;
    }
    // Numbers freed by the housekeeping, oldest first.
    int n = 0;
    if (!firstInt(QStringLiteral("SELECT CARDNO FROM DeleteCard WHERE CARDNO<=? AND DELETEDATE IN "
                                 "(SELECT MIN(DELETEDATE) FROM DeleteCard) ORDER BY CARDNO"),
                  {limit}, &n))
        return -1;
    if (n > 0)
        return exec(QStringLiteral("DELETE FROM DeleteCard WHERE CARDNO=?"), {n}) ? n : -1;
    // The oldest erased card gives up its number (its detail rows go with it); not a card
    // being written, nor one whose write nobody confirmed (it may still carry the number).
    if (!firstInt(
            QStringLiteral("SELECT CARDNO FROM CardInfo WHERE CARDNO<=? AND STATUS NOT IN (1,20,21) AND "
                           "ERASETIME IN (SELECT MIN(ERASETIME) FROM CardInfo WHERE STATUS NOT IN (1,20,21)) "
                           "ORDER BY CARDNO"),
            {limit}, &n)) {
        *purgeFailed = true;
        return 0;
    }
    if (n <= 0)
        return 0;
    return exec(QStringLiteral("DELETE FROM CardInfo WHERE CARDNO=?"), {n}) ? n : -1;
}

// ---------------------------------------------------------------- erase counters

// Families 1, 4 and 100: one counter per (family, zone, slot). -1 on failure.
int singleCounterIn(int family, int zone, int slot)
{
    const int stamp = TodayDateStamp();
    int v = 0;
    bool found = false;
    if (!firstInt(QStringLiteral("SELECT ERASENO FROM EraseNo WHERE CARDTYPE=? AND ZONEID=? AND USERID=?"),
                  {family, zone, slot}, &v, &found))
        return -1;
    if (!found) {
        if (!exec(QStringLiteral("INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) VALUES (?,?,?,?)"),
                  {family, zone, slot, stamp}))
            return -1;
        v = stamp;
    }
    if (v >= stamp)
        return v;
    if (!exec(QStringLiteral("UPDATE EraseNo SET ERASENO=? WHERE CARDTYPE=? AND ZONEID=? AND USERID=?"),
              {stamp, family, zone, slot}))
        return -1;
    return stamp;
}

// Families 5 and 6: the counters of every floor of the card, brought level. -1 on failure.
int floorCounterIn(int cardType, int cardNo, int slot)
{
    const int stamp = TodayDateStamp();
    const QString floors = QStringLiteral("(SELECT FLOORID FROM CardFloor WHERE CARDNO=?)");
    if (!exec(QStringLiteral(
                  "INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) "
                  "SELECT CAST(? AS INTEGER),FLOORID,CAST(? AS INTEGER),CAST(? AS INTEGER) FROM Floor "
                  "WHERE FLOORID IN %1 AND NOT EXISTS (SELECT 1 FROM EraseNo e WHERE e.CARDTYPE=? "
                  "AND e.ZONEID=Floor.FLOORID AND e.USERID=?)")
                  .arg(floors),
              {cardType, slot, stamp, cardNo, cardType, slot}))
        return -1;
    int v = 0;
    if (!firstInt(
            QStringLiteral("SELECT MAX(ERASENO) FROM EraseNo WHERE CARDTYPE=? AND USERID=? AND ZONEID IN %1")
                .arg(floors),
            {cardType, slot, cardNo}, &v))
        return -1;
    v = qMax(v, stamp);
    if (!exec(QStringLiteral("UPDATE EraseNo SET ERASENO=? WHERE CARDTYPE=? AND USERID=? AND ZONEID IN %1")
                  .arg(floors),
              {v, cardType, slot, cardNo}))
        return -1;
    return v;
}

// Family 9: the counters of every room lock of the card, brought level. A copy (key flag 2)
// keeps the current number so it matches the cards already in the room. -1 on failure or
// when the card has no locks.
int lockCounterIn(int cardNo, int slot)
{
    int keyFlag = 0;
    bool found = false;
    if (!firstInt(QStringLiteral("SELECT KEYFLAG FROM CardInfo WHERE CARDNO=?"), {cardNo}, &keyFlag,
                  &found) ||
        !found)
        return -1;
    QList<int> locks;
    if (!lockList(cardNo, &locks) || locks.isEmpty())
        return -1;
    const int stamp = TodayDateStamp();
    if (!exec(QStringLiteral(
                  "INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) "
                  "SELECT 9,LOCKID,CAST(? AS INTEGER),CAST(? AS INTEGER) FROM Room WHERE LOCKID IN (?) "
                  "AND NOT EXISTS (SELECT 1 FROM EraseNo e WHERE e.CARDTYPE=9 AND e.ZONEID=Room.LOCKID "
                  "AND e.USERID=?)"),
              {slot, stamp, ids(locks), slot}))
        return -1;
    int v = 0;
    if (!firstInt(QStringLiteral(
                      "SELECT MAX(ERASENO) FROM EraseNo WHERE CARDTYPE=9 AND USERID=? AND ZONEID IN (?)"),
                  {slot, ids(locks)}, &v))
        return -1;
    if (keyFlag != 2)
        v = qMax(v, stamp);
    if (!exec(QStringLiteral("UPDATE EraseNo SET ERASENO=? WHERE CARDTYPE=9 AND USERID=? AND ZONEID IN (?)"),
              {v, slot, ids(locks)}))
        return -1;
    return v;
}

bool isSingleFamily(int cardType)
{
    switch (cardType) {
    case CardType::RemoteControl:
    case CardType::Maintenance:
    case CardType::Lift:
    case CardType::Floor:
    case CardType::Cleaning:
    case CardType::Staff:
    case CardType::Guest:
    case CardType::Backup:
        return false;
    }
    return true;
}

// -1 on failure, whatever the family.
int eraseNumberIn(int cardType, int cardNo, int bedNo)
{
    switch (cardType) {
    case CardType::RemoteControl:
    case CardType::Maintenance:
    case CardType::Lift:
        return 0;
    case CardType::Master:
        return singleCounterIn(CardType::Master, 1, bedNo);
    case CardType::Floor:
    case CardType::Cleaning:
        return floorCounterIn(cardType, cardNo, bedNo);
    case CardType::Staff:
    case CardType::Guest:
    case CardType::Backup:
        return lockCounterIn(cardNo, bedNo);
    }
    return singleCounterIn(CardType::DoorUser, 1, bedNo);
}

// ---------------------------------------------------------------- bed numbers

const int BedPool = 128;
const int BackupPool = 8;
const int DoorUserPool = 8192;

int masterBedIn()
{
    PoolUse pool;
    if (!readPool(QStringLiteral("SELECT BEDNO,STATUS FROM CardInfo WHERE CARDTYPE=4 AND STATUS IN (%1) "
                                 "ORDER BY CARDNO")
                      .arg(QLatin1String(SlotStatuses)),
                  {}, &pool))
        return -1;
    const int b = pool.pick(BedPool);
    if (b <= 0)
        return 0;
    if (!exec(QStringLiteral("UPDATE EraseNo SET ERASENO=ERASENO+1 WHERE CARDTYPE=4 AND USERID=?"), {b}))
        return -1;
    return b;
}

// Floor and cleaning cards: the pool is shared by the cards of the type that cover one of
// the card's floors.
int floorBedIn(int cardType, int cardNo)
{
    PoolUse pool;
    if (!readPool(QStringLiteral("SELECT BEDNO,STATUS FROM CardInfo WHERE CARDTYPE=? AND STATUS IN (%1) AND "
                                 "CARDNO IN (SELECT CARDNO FROM CardFloor WHERE FLOORID IN "
                                 "(SELECT FLOORID FROM CardFloor WHERE CARDNO=?)) ORDER BY CARDNO")
                      .arg(QLatin1String(SlotStatuses)),
                  {cardType, cardNo}, &pool))
        return -1;
    const int b = pool.pick(BedPool);
    if (b <= 0)
        return 0;
    if (!exec(
            QStringLiteral("UPDATE EraseNo SET ERASENO=ERASENO+1 WHERE CARDTYPE=? AND USERID=? AND ZONEID IN "
                           "(SELECT FLOORID FROM CardFloor WHERE CARDNO=?)"),
            {cardType, b, cardNo}))
        return -1;
    return b;
}

// The cards (of the type condition) that open one of the given locks, read from the lock
// side so the lookup walks the lock index rather than the card table.
QString cardsOfLocks(const QString& typeCondition)
{
    return QStringLiteral("SELECT ci.BEDNO,ci.STATUS FROM CardLock cl CROSS JOIN CardInfo ci "
                          "WHERE ci.CARDNO=cl.CARDNO AND cl.LOCKID IN (?) AND %1 AND ci.STATUS IN (%2) "
                          "ORDER BY ci.CARDNO")
        .arg(typeCondition, QLatin1String(SlotStatuses));
}

// Staff cards, and guest cards of a new slot: the pool is shared by every card except
// backup cards that opens one of the same locks.
int bedByLocksIn(int cardNo)
{
    QList<int> locks;
    if (!lockList(cardNo, &locks) || locks.isEmpty())
        return -1;
    PoolUse pool;
    if (!readPool(cardsOfLocks(QStringLiteral("ci.CARDTYPE<>10")), {ids(locks)}, &pool))
        return -1;
    const int b = pool.pick(BedPool);
    if (b <= 0)
        return 0;
    if (!exec(QStringLiteral(
                  "UPDATE EraseNo SET ERASENO=ERASENO+1 WHERE CARDTYPE=9 AND USERID=? AND ZONEID IN (?)"),
              {b, ids(locks)}))
        return -1;
    return b;
}

// Another valid card of the type, with a bed number, in one of the card's own rooms
// (shared outer doors not counted). found is false when there is none.
bool roomMateIn(int cardType, int cardNo, int* bed, int* doorBed, bool* found)
{
    *found = false;
    return forEachRow(
        QStringLiteral("SELECT ci.BEDNO,ci.DOORBED FROM CardLock cl CROSS JOIN CardInfo ci "
                       "WHERE ci.CARDNO=cl.CARDNO AND cl.LOCKID IN (SELECT LOCKID FROM CardLock m "
                       "WHERE m.CARDNO=? AND NOT EXISTS (SELECT 1 FROM Room r WHERE r.PARENT=m.LOCKID)) "
                       "AND ci.CARDNO<>? AND ci.CARDTYPE=? AND ci.BEDNO<>0 AND ci.STATUS=1 "
                       "ORDER BY ci.CARDNO LIMIT 1"),
        {cardNo, cardNo, cardType}, [&](QSqlQuery& q) {
            *found = true;
            *bed = q.value(0).toInt();
            *doorBed = q.value(1).toInt();
            return false;
        });
}

bool raiseRoomCounters(int cardNo)
{
    return exec(QStringLiteral("UPDATE EraseNo SET ERASENO=ERASENO+1 WHERE CARDTYPE=9 AND ZONEID IN "
                               "(SELECT LOCKID FROM CardLock WHERE CARDNO=?)"),
                {cardNo});
}

// Guest cards: a card for a room that has valid guest cards shares their slot; a new card
// (key flag 3) first lifts the counters of every slot of the room so the older cards stop
// opening, a copy (2) keeps them.
int guestBedIn(int cardNo, int keyFlag)
{
    if (keyFlag == 1)
        return bedByLocksIn(cardNo);
    if (keyFlag == 3 && !raiseRoomCounters(cardNo))
        return -1;
    int bed = 0, doorBed = 0;
    bool found = false;
    if (!roomMateIn(CardType::Guest, cardNo, &bed, &doorBed, &found))
        return -1;
    if (!found)
        return bedByLocksIn(cardNo);
    if (keyFlag == 3 &&
        !exec(QStringLiteral("UPDATE EraseNo SET ERASENO=ERASENO+1 WHERE CARDTYPE=100 AND USERID=?"),
              {doorBed}))
        return -1;
    return bed;
}

// Backup cards (always new cards): pool 1..8 per set of locks.
int backupBedIn(int cardNo, int keyFlag)
{
    if (keyFlag != 3)
        return -1;
    if (!raiseRoomCounters(cardNo))
        return -1;
    int bed = 0, doorBed = 0;
    bool found = false;
    if (!roomMateIn(CardType::Backup, cardNo, &bed, &doorBed, &found))
        return -1;
    if (found)
        return bed;
    QList<int> locks;
    if (!lockList(cardNo, &locks) || locks.isEmpty())
        return -1;
    PoolUse pool;
    if (!readPool(cardsOfLocks(QStringLiteral("ci.CARDTYPE=10")), {ids(locks)}, &pool))
        return -1;
    const int b = pool.pick(BackupPool);
    if (b <= 0)
        return 0;
    if (!exec(QStringLiteral(
                  "UPDATE EraseNo SET ERASENO=ERASENO+1 WHERE CARDTYPE=9 AND USERID=? AND ZONEID IN (?)"),
              {b, ids(locks)}))
        return -1;
    return b;
}

bool raiseDoorUser(int m)
{
    return exec(QStringLiteral("UPDATE EraseNo SET ERASENO=ERASENO+1 WHERE CARDTYPE=100 AND USERID=?"), {m});
}

// Door-user numbers: system-wide 1..8192, kept in DOORBED of the cards of types 4..10.
int doorUserIn()
{
    const QString d = QStringLiteral("CARDTYPE>=4 AND CARDTYPE<=10");
    QSet<int> valid;
    QList<int> lost;
    if (!forEachRow(
            QStringLiteral("SELECT DOORBED,STATUS FROM CardInfo WHERE %1 AND STATUS IN (%2) ORDER BY CARDNO")
                .arg(d, QLatin1String(SlotStatuses)),
            {}, [&](QSqlQuery& q) {
                if (slotTaken(q.value(1).toInt()))
                    valid.insert(q.value(0).toInt());
                else
                    lost.append(q.value(0).toInt());
                return true;
            }))
        return -1;
    for (int m : lost) {
        if (m > 0 && !valid.contains(m))
            return raiseDoorUser(m) ? m : -1;
    }
    int last = 0;
    bool found = false;
    if (!firstInt(QStringLiteral("SELECT DOORUSERID FROM MaxCard"), {}, &last, &found))
        return -1;
    if (!found) {
        if (!exec(QStringLiteral("INSERT INTO MaxCard (CARDNO,DOORUSERID) VALUES (0,0)")))
            return -1;
        last = 0;
    }
    if (last < DoorUserPool) {
        const int m = last + 1;
        return exec(QStringLiteral("UPDATE MaxCard SET DOORUSERID=?"), {m}) ? m : -1;
    }
    // All numbers handed out once: a freed number, else one only erased cards hold.
    int m = 0;
    if (!forEachRow(QStringLiteral("SELECT DOORUSERID FROM DeleteUser ORDER BY DOORUSERID"), {},
                    [&](QSqlQuery& q) {
                        const int v = q.value(0).toInt();
                        if (v > 0 && !valid.contains(v)) {
                            m = v;
                            return false;
                        }
                        return true;
                    }))
        return -1;
    if (m == 0 &&
        !forEachRow(
            QStringLiteral("SELECT DOORBED FROM CardInfo WHERE %1 AND STATUS NOT IN (1,20) ORDER BY CARDNO")
                .arg(d),
            {}, [&](QSqlQuery& q) {
                const int v = q.value(0).toInt();
                if (v > 0 && !valid.contains(v)) {
                    m = v;
                    return false;
                }
                return true;
            }))
        return -1;
    if (m == 0)
        return 0;
    if (!raiseDoorUser(m) || !exec(QStringLiteral("DELETE FROM DeleteUser WHERE DOORUSERID=?"), {m}))
        return -1;
    return m;
}

int bedNumberIn(int cardType, int cardNo, int keyFlag)
{
    switch (cardType) {
    case CardType::Master:
        return masterBedIn();
    case CardType::Floor:
    case CardType::Cleaning:
        return floorBedIn(cardType, cardNo);
    case CardType::RemoteControl:
    case CardType::Maintenance:
    case CardType::Lift:
        return 0;
    case CardType::Staff:
        return bedByLocksIn(cardNo);
    case CardType::Guest:
        return guestBedIn(cardNo, keyFlag);
    case CardType::Backup:
        return backupBedIn(cardNo, keyFlag);
    }
    return doorUserIn();
}

} // namespace

// ---------------------------------------------------------------- public operations

int CardNumberLimit(int cardType)
{
    if (Build::EditionCode != 2)
        return 0xDFFFF;
    return cardType > 9 ? 9999 : 99999;
}

int NewCardNumber(int cardType)
{
    Unit unit(NumberingGuard);
    if (!unit.ok())
        return -1;
    bool purgeFailed = false;
    const int n = newCardNumberIn(CardNumberLimit(cardType), &purgeFailed);
    if (purgeFailed) {
        // A failed purge query reads like an empty pool: 0, and nothing changed.
        unit.rollback();
        return 0;
    }
    return unit.finish(n);
}

int GetBedNumber(int cardType, int cardNo, int keyFlag, int zone)
{
    Q_UNUSED(zone) // only the server-side procedures of other installations took it
    Unit unit(NumberingGuard);
    if (!unit.ok())
        return -1;
    return unit.finish(bedNumberIn(cardType, cardNo, keyFlag));
}

int GetEraseNumber(int cardType, int cardNo, int zone, int bedNo)
{
    Q_UNUSED(zone)
    const int failure = isSingleFamily(cardType) ? 0 : -1;
    Unit unit(NumberingGuard);
    if (!unit.ok())
        return failure;
    const int v = eraseNumberIn(cardType, cardNo, bedNo);
    if (v < 0) {
        unit.rollback();
        return failure;
    }
    return unit.commit() ? v : failure;
}

int SystemCardEraseNumber()
{
    Unit unit(NumberingGuard);
    if (!unit.ok())
        return 0;
    const int v = singleCounterIn(CardType::System, 1, 1);
    if (v < 0) {
        unit.rollback();
        return 0;
    }
    return unit.commit() ? v : 0;
}

bool RaiseSystemCardEraseNumber()
{
    Unit unit(NumberingGuard);
    if (!unit.ok())
        return false;
    if (!exec(QStringLiteral(
            "UPDATE EraseNo SET ERASENO=ERASENO+1 WHERE CARDTYPE=1 AND ZONEID=1 AND USERID=1")))
        return false;
    return unit.commit();
}

HolderSlot ClaimHolderSlot(int cardType, int cardNo, int keyFlag, int zone, int doorUserNo, int doorEraseNo,
                           int presetBed, int presetErase)
{
    Q_UNUSED(zone)
    HolderSlot slot;
    slot.bed = -1;
    Unit unit(NumberingGuard);
    if (!unit.ok())
        return slot;
    // The lock counter reads the key flag from the row, so it is written first.
    if (!exec(QStringLiteral("UPDATE CardInfo SET KEYFLAG=? WHERE CARDNO=?"), {keyFlag, cardNo}))
        return slot;
    if (cardType == CardType::Maintenance || cardType == CardType::Lift) {
        slot.bed = presetBed;
        slot.erase = presetErase;
    } else {
        slot.bed = bedNumberIn(cardType, cardNo, keyFlag);
        if (slot.bed <= 0)
            return slot; // nothing claimed, nothing raised
        slot.erase = eraseNumberIn(cardType, cardNo, slot.bed);
        if (slot.erase < 0)
            return HolderSlot{-1, 0};
    }
    if (!exec(QStringLiteral("UPDATE CardInfo SET BEDNO=?,ERASENO=?,DOORBED=?,DOORERASENO=? WHERE CARDNO=?"),
              {slot.bed, slot.erase, doorUserNo, doorEraseNo, cardNo}) ||
        !unit.commit())
        return HolderSlot{-1, 0};
    return slot;
}

int ValidCardCount(int cardType)
{
    if (!MYDATA)
        return -1;
    bool ok = false;
    const QVariant v =
        MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) AS CARDS FROM CardInfo WHERE CARDTYPE=? AND STATUS=1"),
                       {cardType}, &ok);
    return ok ? v.toInt() : -1;
}

int ValidSystemCardCount()
{
    return ValidCardCount(CardType::System);
}
