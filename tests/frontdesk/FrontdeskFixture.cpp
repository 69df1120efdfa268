/*
 * Implements the front-desk fixtures on the shared MYDATA connection. Each helper wraps its
 * statement in QVERIFY, so a failed statement records a test failure and returns from the helper.
 * clear empties the tables, hotel adds the floors and room type, and room, guestCard and booking
 * insert rows with most columns fixed, so each test states only what it varies.
 */
#include "FrontdeskFixture.h"

#include "data/Database.h"

#include <QtTest>

namespace Desk {
void clear()
{
    // The table names are fixed literals, so they are put into the statement text directly; the
    // other helpers bind their values as parameters.
    for (const char* t :
         {"Booking", "BookingItem", "CardLock", "CardInfo", "Room", "RoomType", "Floor", "UserProFile", "SN"})
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
}

void hotel()
{
    QVERIFY(
        MYDATA->ExecSql(QStringLiteral("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (1,'01','一楼',1),"
                                       "(2,'02','二楼',2)")));
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO RoomType (TYPEID,CODE,NAME,BEDS) VALUES (1,'01','标准间',2)")));
}

void room(int lockId, const QString& lockNo, int floor, int status, int kind, int parent, int lockFlag)
{
    // The lock number doubles as the lock name and the PMS number. Only kind 1 gets room type 1,
    // and LOCKCARD is always 1000.
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral(
            "INSERT INTO Room (LOCKID,LOCKNO,LOCKNAME,PARENT,ROOMTYPE,LOCKCARD,FLOOR,DEPARTMENT,STATUS,"
            "LOCKFLAG,AUTOOPENTIME,OPENTIME,DISABLETIME,FIREFLAG,DETECTFLAG,LOCKKIND,PMSNO) "
            "VALUES (?,?,?,?,?,1000,?,0,?,?,0,0,0,0,0,?,?)"),
        {lockId, lockNo, lockNo, parent, kind == 1 ? 1 : 0, floor, status, lockFlag, kind, lockNo}));
}

void guestCard(int cardNo, int lockId, const QDateTime& end, int status)
{
    // Card type 9; the card starts three days before its end.
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,STARTTIME,ENDTIME) VALUES (?,9,?,?,?)"),
        {cardNo, status, end.addDays(-3), end}));
    QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (?,?)"),
                            {cardNo, lockId}));
}

void booking(const QString& sn, const QDate& arrival, const QDate& departure, const QStringList& rooms,
             int status, int group, const QString& name)
{
    // MAINROOM is the smallest room number, so {"0102", "0101"} gives "0101". The BookingItem rows
    // keep the order given.
    QStringList sorted = rooms;
    sorted.sort();
    // The booking time is five days before arrival at 09:00. The stay runs from midnight of the
    // arrival day to midnight of the departure day, holds until 18:00 on arrival, and breakfast is
    // always 2.
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO Booking (SN,MAINROOM,BOOKINGTIME,FIRSTDATE,LASTDATE,LASTTIME,CUSTNAME,"
                       "GROUPFLAG,BREAKFAST,STATUS) VALUES (?,?,?,?,?,?,?,?,2,?)"),
        {sn, sorted.value(0), QDateTime(arrival.addDays(-5), QTime(9, 0)), QDateTime(arrival, QTime(0, 0)),
         QDateTime(departure, QTime(0, 0)), QDateTime(arrival, QTime(18, 0)), name, group, status}));
    for (const QString& r : rooms)
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO BookingItem (SN,LOCKNO) VALUES (?,?)"), {sn, r}));
}

int scalar(const QString& sql)
{
    // A query that finds no row yields an invalid value, which converts to 0.
    return MYDATA->Scalar(sql).toInt();
}

int roomState(const QString& lockNo)
{
    // A missing room also gives 0, the same as an empty room.
    return MYDATA->Scalar(QStringLiteral("SELECT STATUS FROM Room WHERE LOCKNO=?"), {lockNo}).toInt();
}
} // namespace Desk
