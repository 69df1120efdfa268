#pragma once
#include "DeviceFixture.h"
#include "cards/guest/GuestIssue.h"
#include "data/CardCodes.h"

// A small hotel on top of the device rig:
//   floor 1 (FLOOR 1): 0101 (lock 101), 0102 (lock 102, inside the suite door "0100", lock 150)
//   floor 3 (FLOOR 3): 0301 (two beds), 0302 (three beds)
//   floor 2: 0201 locked, 0202 under maintenance, 0203 an office, 0204 a meeting room
//   a guest door on floor 1 (DOORID 5, byte 0 bit 0x04) and a ticked-by-default lobby door (6, byte 1 0x01)
//   lift floor 3 on byte 0 bit 0x08
struct GuestRig : DeviceRig
{
    bool setUpHotel(QString* error)
    {
        if (!setUp(error))
            return false;
        GuestRooms = 14;
        InputHolderRequired = false;
        InputIdNoRequired = false;
        bool ok =
            MYDATA->ExecSql(QStringLiteral("INSERT INTO RoomType (TYPEID,CODE,NAME,BEDS,RoomPrice) VALUES "
                                           "(1,'01','标准间',2,288),(2,'02','三人间',3,388)")) &&
            MYDATA->ExecSql(QStringLiteral("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES "
                                           "(1,'01','一楼',1),(2,'02','二楼',2),(3,'03','三楼',3)")) &&
            room(150, "0100", 0, 1, 1) && room(101, "0101", 0, 1, 1) && room(102, "0102", 150, 1, 1) &&
            room(301, "0301", 0, 3, 1) && room(302, "0302", 0, 3, 2) && room(201, "0201", 0, 2, 1, 1) &&
            room(202, "0202", 0, 2, 1, 0, 4) && room(203, "0203", 0, 2, 0, 0, 0, 2) &&
            room(204, "0204", 0, 2, 0, 0, 0, 3) &&
            MYDATA->ExecSql(QStringLiteral(
                "INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID,BYTEID,BITID,BYTEVALUE,DEFAULTFLAG,"
                "GUESTDISABLE) VALUES (5,'05','一楼通道',1,0,2,4,0,0),(6,'06','大堂门',0,1,0,1,1,0)")) &&
            MYDATA->ExecSql(
                QStringLiteral("INSERT INTO LiftFloor (PORT,FLOOR,BYTEID,BITID,BYTEVALUE,KRKDISABLE,"
                               "DEFAULTFLAG) VALUES (3,3,0,3,8,0,0)"));
        if (!ok)
            *error = MYDATA->LastProviderError();
        return ok;
    }
    bool room(int lockId, const char* lockNo, int parent, int floor, int type, int lockFlag = 0,
              int status = 0, int kind = 1)
    {
        return MYDATA->ExecSql(
            QStringLiteral("INSERT INTO Room (LOCKID,LOCKNO,LOCKNAME,PARENT,FLOOR,ROOMTYPE,STATUS,"
                           "LOCKFLAG,LOCKKIND,DEPARTMENT) VALUES (?,?,?,?,?,?,?,?,?,0)"),
            {lockId, QString::fromLatin1(lockNo), QString::fromLatin1(lockNo), parent, floor, type, status,
             lockFlag, kind});
    }

    // The guest card's lock, accepting this installation's guest card code.
    LockModel guestLock(int lockId, int floorId = 1) const
    {
        return lock(lockId, {{9, uint16_t(GetCardCode(CardType::Guest))}}, floorId);
    }
    bool opens(int lockId, uint32_t uid, const QDateTime& at)
    {
        LockModel l = guestLock(lockId);
        if (!locks.contains(lockId))
            locks.insert(lockId, l.saveState());
        l.loadState(locks.value(lockId));
        const bool open = present(l, uid, at).open;
        locks.insert(lockId, l.saveState());
        return open;
    }
    QHash<int, QJsonObject> locks; // what each lock has seen

    // Builds and issues; the uids of the written cards, in record order.
    QList<uint32_t> issue(const GuestIssueInput& in, bool answer = true)
    {
        const GuestBuild b = BuildGuestRecords(in, [answer](const QString&) { return answer; });
        if (b.outcome != GuestBuild::Built) {
            qWarning() << "not built:" << b.message;
            return {};
        }
        DeviceJob job = b.job();
        if (runJob(job) != 1)
            return {};
        QList<uint32_t> uids;
        for (const IssueRecord& r : job.records)
            uids << r.cardId();
        lastJob = job;
        return uids;
    }
    DeviceJob lastJob;

    // The card as the read window hands it over.
    ReadResult read(uint32_t uid)
    {
        ReadResult rr;
        enc->putCard(uid);
        QByteArray key;
        uint32_t id = 0;
        if (enc->ReadKey(DevicePortText(), &key, &id) != 0)
            return rr;
        rr.keyData = key;
        rr.cardId = id;
        rr.cardNo = (uint8_t(key[0]) & 0x0F) << 16 | uint8_t(key[1]) << 8 | uint8_t(key[2]);
        rr.cardType = CardType::Guest;
        return rr;
    }
    int cardNoOf(uint32_t uid) const
    {
        // CARDID holds the identifier's 32 bits as a signed integer.
        return scalar(QStringLiteral("SELECT CARDNO FROM CardInfo WHERE CARDID=?"), {qint32(uid)});
    }
};

inline GuestIssueInput guestInput(const QList<GuestRoomRequest>& rooms, const QDateTime& end)
{
    GuestIssueInput in;
    in.holder = QStringLiteral("张三");
    in.idNo = QStringLiteral("110101199001011234");
    in.rooms = rooms;
    in.end = end;
    in.breakfast = 2;
    return in;
}
