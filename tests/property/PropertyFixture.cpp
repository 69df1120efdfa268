/*
 * Inserts property rows straight into the test database through MYDATA, with each statement
 * wrapped in QVERIFY so that a failed insert fails the running test. Floors, room types,
 * departments and rooms take their identifiers from the caller. room also reuses the lock number
 * as both name and PMSNO, writes LOCKCARD as 1000, and writes 0 to the time and flag columns.
 * parentOf and count read single values back so the tests can assert on them.
 */
#include "PropertyFixture.h"

#include "data/Database.h"

#include <QtTest>

namespace Fixture {
void floor(int id, const QString& code, const QString& name, int sequence)
{
    QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (?,?,?,?)"),
                            {id, code, name, sequence}));
}

void roomType(int id, const QString& code, const QString& name)
{
    QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO RoomType (TYPEID,CODE,NAME,BEDS) VALUES (?,?,?,1)"),
                            {id, code, name}));
}

void department(int id, const QString& code, const QString& name)
{
    QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Department (ZONEID,CODE,NAME) VALUES (?,?,?)"),
                            {id, code, name}));
}

void room(int lockId, const QString& lockNo, int floor, int roomType, int kind, int parent, int department,
          int status, int lockFlag)
{
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral(
            "INSERT INTO Room (LOCKID,LOCKNO,LOCKNAME,PARENT,ROOMTYPE,LOCKCARD,FLOOR,DEPARTMENT,STATUS,"
            "LOCKFLAG,AUTOOPENTIME,OPENTIME,DISABLETIME,FIREFLAG,DETECTFLAG,LOCKKIND,PMSNO) "
            "VALUES (?,?,?,?,?,1000,?,?,?,?,0,0,0,0,0,?,?)"),
        {lockId, lockNo, lockNo, parent, roomType, floor, department, status, lockFlag, kind, lockNo}));
}

void card(int cardNo, int cardType, int status, int lockId)
{
    // QVERIFY returns from this helper on failure, so if the CardInfo insert fails, the CardLock
    // link below is never written.
    QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS) VALUES (?,?,?)"),
                            {cardNo, cardType, status}));
    QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (?,?)"),
                            {cardNo, lockId}));
}

int parentOf(const QString& lockNo)
{
    return MYDATA->Scalar(QStringLiteral("SELECT PARENT FROM Room WHERE LOCKNO=?"), {lockNo}).toInt();
}

int count(const QString& sql)
{
    return MYDATA->Scalar(sql).toInt();
}
} // namespace Fixture
