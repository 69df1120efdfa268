/*
 * Extends the guest test hotel for staff-card tests. setUpStaff adds the department, office,
 * passage and lift-floor rows on top of setUpHotel. staffLock builds lock models that know card
 * types 4 to 18 and can act as a passage, reading the passage's bits from the CommonDoor row that
 * setUpStaff inserts. issueStaff runs built staff records through the device worker and returns
 * the UIDs the operator presented. staffInput supplies a default input that fits within the staff
 * fixtures.
 */
#pragma once
#include "GuestFixture.h"
#include "cards/staff/StaffIssue.h"

// The guest hotel with what staff cards need besides:
//   departments 1 "前厅部" (offices 0203 and 0205 on floor 2) and 2 "客房部" (no rooms)
//   a passage on floor 2 (DOORID 7, byte 0 bit 0x40) and lift floor 2 (port 2, byte 0 bit 0x02)
// and locks that know every card code of the installation.
struct StaffRig : GuestRig
{
    bool setUpStaff(QString* error)
    {
        if (!setUpHotel(error))
            return false;
        DoorFlag = 1;
        LiftFlag = 2;
        // The statements are chained with &&, so the first failure skips the rest and its provider
        // error is reported. In the passage row the BYTEVALUE of 64 equals 1 << 6 for BITID 6. In
        // the lift row, 2 equals 1 << 1 for BITID 1.
        const bool ok =
            MYDATA->ExecSql(
                QStringLiteral("INSERT INTO Department (ZONEID,CODE,NAME) VALUES (1,'001','前厅部'),"
                               "(2,'002','客房部')")) &&
            MYDATA->ExecSql(QStringLiteral("UPDATE Room SET DEPARTMENT=1 WHERE LOCKID=203")) &&
            room(205, "0205", 0, 2, 0, 0, 0, 2) &&
            MYDATA->ExecSql(QStringLiteral("UPDATE Room SET DEPARTMENT=1 WHERE LOCKID=205")) &&
            MYDATA->ExecSql(QStringLiteral(
                "INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID,BYTEID,BITID,BYTEVALUE,DEFAULTFLAG,"
                "GUESTDISABLE) VALUES (7,'07','二楼通道',2,0,6,64,0,1)")) &&
            MYDATA->ExecSql(
                QStringLiteral("INSERT INTO LiftFloor (PORT,FLOOR,BYTEID,BITID,BYTEVALUE,KRKDISABLE,"
                               "DEFAULTFLAG) VALUES (2,2,0,1,2,1,0)"));
        if (!ok)
            *error = MYDATA->LastProviderError();
        return ok;
    }

    // Covers types 4 to 18 only; the backup tests build their own table from 1 to 18.
    QHash<int, uint16_t> allCodes() const
    {
        QHash<int, uint16_t> codes;
        for (int t = 4; t <= 18; ++t)
            codes.insert(t, uint16_t(GetCardCode(t)));
        return codes;
    }
    // A room lock (with its floor and department) or, with door > 0, a passage.
    LockModel staffLock(int lockId, int floorId, int department = 0, int door = 0) const
    {
        LockModel l = lock(lockId, allCodes(), floorId);
        LockConfig c = l.config();
        c.departmentId = uint8_t(department);
        if (door > 0) { // where the register put the passage's bit
            c.kind = LockConfig::Passage;
            // Three separate scalar lookups on the same row; door 7 from setUpStaff yields byte 0,
            // bit 6, value 64.
            c.byteId =
                uint8_t(scalar(QStringLiteral("SELECT BYTEID FROM CommonDoor WHERE DOORID=?"), {door}));
            c.bitId = uint8_t(scalar(QStringLiteral("SELECT BITID FROM CommonDoor WHERE DOORID=?"), {door}));
            c.byteValue =
                uint8_t(scalar(QStringLiteral("SELECT BYTEVALUE FROM CommonDoor WHERE DOORID=?"), {door}));
        }
        l.setConfig(c);
        return l;
    }

    // Returns an empty list when the build fails, in which case the build message is logged, or
    // when the job does not return 1. The default operator queues one blank UID (0) per card in
    // the job, and at least one when job.count is 0. It also turns endless off so the run stops
    // after them. A caller's op replaces this entirely. On success, lastJob keeps the job and the
    // UIDs come from lastOperator->presented.
    QList<uint32_t> issueStaff(const StaffIssueInput& in, const std::function<void(CardOperator&)>& op = {})
    {
        const StaffBuild b = BuildStaffRecords(in);
        if (!b.ok()) {
            qWarning() << "not built:" << b.message;
            return {};
        }
        DeviceJob job = b.job(in.quantity);
        const int cards = qMax(1, job.count);
        const auto blanks = [cards](CardOperator& o) {
            o.endless = false;
            o.queue = QList<uint32_t>(cards, 0);
        };
        if (runJob(job, op ? op : blanks) != 1)
            return {};
        lastJob = job;
        return lastOperator->presented;
    }
    // The read itself does not decide the type; the caller's type overwrites whatever read() put
    // there.
    ReadResult readStaff(uint32_t uid, int type)
    {
        ReadResult r = read(uid);
        r.cardType = type;
        return r;
    }
};

// Valid from 08:00 on now's date to 20:00 on the same date a year later, with a daily band of
// 08:00 to 20:00. Quantity is left at its default.
inline StaffIssueInput staffInput(int kind, const QDateTime& now)
{
    StaffIssueInput in;
    in.kind = kind;
    in.holder = QStringLiteral("李四");
    in.idNo = QStringLiteral("A123");
    in.start = QDateTime(now.date(), QTime(8, 0));
    in.end = QDateTime(now.date().addYears(1), QTime(20, 0));
    in.bandStart = QTime(8, 0);
    in.bandEnd = QTime(20, 0);
    return in;
}
