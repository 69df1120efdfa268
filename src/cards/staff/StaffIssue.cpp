/*
 * Turns the operator's choices for a staff-type card into issue records, and loads the lists those
 * choices come from. BuildStaffRecords first runs CheckStaffInput. It then fills one base record
 * with type, code, flags, holder, validity, doors and lifts, and for some kinds the most recently
 * lost master cards. Next it adds the passages and lift floors that follow from the chosen floors,
 * offices or departments, and copies that record wherever department cards need several. Only the
 * first record carries lost master cards. Every query runs on MYDATA, and any failure comes back
 * as QueryErrorText in the build's message.
 */
#include "cards/staff/StaffIssue.h"

#include "cards/CardVocabulary.h"
#include "common/BuildConfig.h"
#include "common/Clock.h"
#include "common/DateStamp.h"
#include "data/CardCodes.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(StaffIssue)
};

// Longest holder and ID number the card row keeps.
constexpr int HolderLength = 20, IdNoLength = 30;
// Lost master cards a floor, cleaning or department card carries at most.
constexpr int LostMasterSlots = 5;

int timeByte(const QTime& t)
{
    // Packs a time into one byte as eight steps per hour plus the tens of minutes: 13:25 gives
    // 13·8 + 2 = 106, and the units of minutes are lost.
    return t.hour() * 8 + t.minute() / 10;
}

void put16(QByteArray& b, int offset, int v)
{
    // Little-endian: 0x1234 stores 0x34 at offset and 0x12 after it, and bits above 16 are
    // dropped.
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

// Appends an id to the door or lift list unless it is there; false when all 64 are taken.
bool addEntry(IssueRecord& r, bool door, int value)
{
    // A slot holding 0 counts as free, so ids fill from slot 0 upward without gaps, and an id
    // already present is left alone with true returned.
    for (int i = 0; i < 64; ++i) {
        const int have = door ? r.doorId(i) : r.liftFloor(i);
        if (have == value)
            return true;
        if (have == 0) {
            door ? r.setDoorId(i, value) : r.setLiftFloor(i, value);
            return true;
        }
    }
    return false;
}

// Passages and lift floors that come with the card's floors: sqlDoors selects CommonDoor
// rows, sqlLifts LiftFloor rows, both with the same values bound. False when a query fails.
bool addAccessOf(IssueRecord& r, const QString& sqlDoors, const QString& sqlLifts, const SqlArgs& args,
                 bool lifts)
{
    // One dataset serves both queries, so reopening it for the lifts replaces the door rows.
    // addEntry's result is not checked here, so a row's bit is set even when its id finds no free
    // slot.
    Dataset q(MYDATA, QStringLiteral("q_staffaccess"));
    if (q.open(sqlDoors, args) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next()) {
        r.setDoorBit(q.toInt(QStringLiteral("BYTEID")), uint8_t(q.toInt(QStringLiteral("BYTEVALUE"))));
        addEntry(r, true, q.toInt(QStringLiteral("DOORID")));
    }
    // Without lifts the sqlLifts text is never run, which is why the floor-card caller passes an
    // empty one.
    if (!lifts)
        return true;
    if (q.open(sqlLifts, args) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next()) {
        r.setLiftBit(q.toInt(QStringLiteral("BYTEID")), uint8_t(q.toInt(QStringLiteral("BYTEVALUE"))));
        addEntry(r, false, q.toInt(QStringLiteral("FLOOR")));
    }
    return true;
}

// The number of records the choices make: department cards one per card of each department
// (one per department on modify), every other kind one.
int recordCount(const StaffIssueInput& in)
{
    // Example: not modifying, departments asking 0, 3 and 7 cards give 1 + 3 + 5 = 9 records,
    // since each count is clamped to 1..5.
    if (in.kind != CardType::Department)
        return 1;
    if (in.modify)
        return int(in.departments.size());
    int n = 0;
    for (const StaffDepartment& d : in.departments)
        n += qBound(1, d.cards, 5);
    return n;
}

bool hasLostMasterList(int kind, const Dataset& lockPara)
{
    // Each kind reads its own LockPara column, and any nonzero value turns the list on; kinds not
    // named here never carry it.
    switch (kind) {
    case CardType::Department:
        return lockPara.toInt(QStringLiteral("BMKZXZKK")) != 0;
    case CardType::Floor:
        return lockPara.toInt(QStringLiteral("LCKZXZKK")) != 0;
    case CardType::Cleaning:
        return lockPara.toInt(QStringLiteral("QJKZXZKK")) != 0;
    }
    return false;
}

// Block A bytes 8, 9 and 16.. with the most recently lost master cards. -1 on failure.
int putLostMasters(IssueRecord& r)
{
    Dataset q(MYDATA, QStringLiteral("q_lostmasters"));
    // Newest erasures come first, so when more than five masters are lost only the five most
    // recent reach the card.
    if (q.open(QStringLiteral("SELECT * FROM CardInfo WHERE CARDTYPE=? AND STATUS=? ORDER BY ERASETIME DESC"),
               {CardType::Master, CardStatus::Lost}) < 0)
        return -1;
    QByteArray a = r.blockA();
    int n = 0;
    for (bool row = !q.eof(); row && n < LostMasterSlots; row = q.next(), ++n) {
        // Each slot is 8 bytes from byte 16: a marker 4, the low byte of BEDNO−1, then ERASENO+1,
        // DOORBED−1 and DOORERASENO+1 as 16-bit little-endian values.
        const int at = 16 + 8 * n;
        a[at] = char(4);
        a[at + 1] = char((q.toInt(QStringLiteral("BEDNO")) - 1) & 0xFF);
        put16(a, at + 2, q.toInt(QStringLiteral("ERASENO")) + 1);
        put16(a, at + 4, q.toInt(QStringLiteral("DOORBED")) - 1);
        put16(a, at + 6, q.toInt(QStringLiteral("DOORERASENO")) + 1);
    }
    // n counts only the slots written, so an empty result gives a count of 0 and a cleared
    // high-bed flag.
    a[8] = char(n);
    a[9] = char(n > 1 ? n / 2 : 0); // ⌈(n − 1) / 2⌉
    r.setBlockA(a);
    r.setHighBed(n > 0);
    // The count is also written into the record's own bytes at OffHighBed, outside block A.
    put16(r.bytes(), IssueRecord::OffHighBed, n);
    return n;
}

// A copy of record 0 for another card of the run: everything but the lost master cards.
IssueRecord withoutLostMasters(IssueRecord r)
{
    // r is taken by value, so record 0 keeps its list; only the copy has bytes 8, 9 and the five
    // 8-byte slots (16..55) zeroed.
    QByteArray a = r.blockA();
    a[8] = a[9] = 0;
    for (int i = 16; i < 16 + 8 * LostMasterSlots; ++i)
        a[i] = 0;
    r.setBlockA(a);
    r.setHighBed(false);
    return r;
}
} // namespace

const QList<int>& StaffCardKinds()
{
    // A function-local static, built on the first call and shared by every caller.
    static const QList<int> kinds{CardType::Master,      CardType::Floor, CardType::Cleaning,
                                  CardType::Maintenance, CardType::Staff, CardType::Lift,
                                  CardType::Department};
    return kinds;
}

bool IsStaffCardKind(int cardType)
{
    return StaffCardKinds().contains(cardType);
}

int FirstListedStaffKind()
{
    // A failed load is treated like an empty list, so a failing Floor query falls through to the
    // offices.
    QList<StaffFloor> floors;
    if (LoadStaffFloors(&floors) && !floors.isEmpty())
        return CardType::Floor;
    QList<StaffOffice> offices;
    if (LoadOffices(&offices) && !offices.isEmpty())
        return CardType::Staff;
    QList<StaffDepartment> departments;
    if (LoadDepartments(&departments) && !departments.isEmpty())
        return CardType::Department;
    return CardType::Floor; // its empty list says where floors come from
}

// ---------------------------------------------------------------- lists

bool LoadStaffDoors(QList<AccessItem>* out)
{
    return LoadDoorList(out, false);
}

bool LoadStaffLiftFloors(QList<AccessItem>* out)
{
    return LoadLiftFloorList(out, false);
}

bool LoadStaffFloors(QList<StaffFloor>* out)
{
    // Cleared first, so a failed query leaves the list empty rather than holding stale entries.
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_stafffloors"));
    if (q.open(QStringLiteral("SELECT * FROM Floor ORDER BY CODE")) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append({q.toInt(QStringLiteral("FLOORID")), q.toInt(QStringLiteral("FLOOR")),
                     q.str(QStringLiteral("CODE")).trimmed(), q.str(QStringLiteral("NAME")).trimmed()});
    return true;
}

bool LoadOffices(QList<StaffOffice>* out)
{
    // The LEFT JOIN keeps rooms without a matching floor, giving them an empty floor name; only
    // rooms of LOCKKIND 2 are listed.
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_offices"));
    if (q.open(
            QStringLiteral("SELECT Room.LOCKID,Room.LOCKNO,Room.LOCKNAME,Floor.NAME AS FLOORNAME FROM Room "
                           "LEFT JOIN Floor ON Room.FLOOR=Floor.FLOORID WHERE Room.LOCKKIND=2 ORDER BY "
                           "Room.LOCKNO")) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append({q.toInt(QStringLiteral("LOCKID")), q.str(QStringLiteral("LOCKNO")).trimmed(),
                     q.str(QStringLiteral("LOCKNAME")).trimmed(),
                     q.str(QStringLiteral("FLOORNAME")).trimmed()});
    return true;
}

bool LoadDepartments(QList<StaffDepartment>* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_departments"));
    if (q.open(QStringLiteral("SELECT ZONEID,CODE,NAME FROM Department ORDER BY CODE")) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append({q.toInt(QStringLiteral("ZONEID")), q.str(QStringLiteral("CODE")).trimmed(),
                     q.str(QStringLiteral("NAME")).trimmed(), 1});
    return true;
}

// ---------------------------------------------------------------- checks and records

QString CheckStaffInput(const StaffIssueInput& in, StaffField* focus)
{
    // Callers may pass no focus, and the dummy absorbs the writes. f is set before each group of
    // checks, so on a refusal it names the field that refusal belongs to.
    StaffField dummy;
    StaffField& f = focus ? *focus : dummy;
    f = StaffField::Holder;
    // Lengths are measured on the trimmed text in QString characters, so a 20-character name with
    // surrounding spaces passes.
    const QString holder = in.holder.trimmed(), idNo = in.idNo.trimmed();
    if (InputHolderRequired && holder.isEmpty())
        return Text::tr("请输入持卡人！");
    if (holder.size() > HolderLength)
        return Text::tr("持卡人不能超过%1个字符！").arg(HolderLength);
    f = StaffField::IdNo;
    if (InputIdNoRequired && idNo.isEmpty())
        return Text::tr("请输入证件号码！");
    if (idNo.size() > IdNoLength)
        return Text::tr("证件号码不能超过%1个字符！").arg(IdNoLength);
    f = StaffField::None;
    const QString label = CardTypeName(in.kind);
    if (!IsStaffCardKind(in.kind))
        return Text::tr("请选择发卡参数！");
    // The kind is checked before the right, so an unknown kind is refused as a missing choice
    // rather than as a missing right.
    if (in.modify ? !HasCardRight(in.kind, CardRight::Modify) : !HasCardRight(in.kind, CardRight::Issue))
        return in.modify ? Text::tr("您没有权限修改%1！").arg(label)
                         : Text::tr("您没有权限发行%1！").arg(label);
    f = StaffField::Choices;
    const int n = recordCount(in);
    switch (in.kind) {
    case CardType::Department:
        if (n == 0)
            return Text::tr("请选择发卡参数！");
        break;
    case CardType::Floor:
    case CardType::Cleaning:
        if (in.floors.isEmpty())
            return Text::tr("请选择发卡参数！");
        if (in.floors.size() > Build::MaxFloorsPerCard)
            return Text::tr("选择的参数太多！");
        break;
    case CardType::Staff:
        if (in.offices.isEmpty())
            return Text::tr("请选择发卡参数！");
        if (in.offices.size() > Build::MaxRoomsPerCard)
            return Text::tr("选择的参数太多！");
        break;
    }
    // Only department cards can reach n ≥ 2, so a modify with two ticked departments is refused,
    // while every other kind counts 1.
    if (in.modify && n >= 2)
        return Text::tr("选择的参数太多！");
    f = StaffField::EndDate;
    // A card whose end has passed would be refused by every lock.
    if (!in.start.isValid() || !in.end.isValid() || in.end < in.start || in.end <= Clock::now())
        return Text::tr("有效期限不能小于当前日期！");
    f = StaffField::None;
    return {};
}

QDateTime StaffCardStart(const QDateTime& issued)
{
    const QTime t = issued.time();
    // Seconds and milliseconds are dropped: a card issued at 14:07:45.3 starts at 14:07:00.
    return QDateTime(issued.date(), QTime(t.hour(), t.minute()));
}

QDateTime StaffCardEnd(const QDate& lastDay)
{
    // The last second of lastDay, so the whole of that day counts.
    return QDateTime(lastDay, QTime(23, 59, 59));
}

DeviceJob StaffBuild::job(int quantity) const
{
    DeviceJob j;
    j.header = 28;
    j.operation = DeviceOp::Issue;
    j.records = records;
    const int kind = records.isEmpty() ? 0 : records.first().cardType();
    // A job with no records reads kind 0 and is treated as one repeated record.
    j.sameRecord = kind != CardType::Department ? 1 : 0;
    // Repeated-record jobs write quantity cards from record 0, with negatives clamped to 0;
    // department jobs write each record once, so three records give count 3.
    j.count = j.sameRecord ? qMax(0, quantity) : int(records.size());
    return j;
}

StaffBuild BuildStaffRecords(const StaffIssueInput& in)
{
    StaffBuild b;
    // Every choice is checked before any query, so a refusal costs no database work.
    b.message = CheckStaffInput(in);
    if (!b.message.isEmpty())
        return b;
    const int kind = in.kind;
    const bool master = kind == CardType::Master;
    const CardRightRow right = GetCardRight(kind);
    // Park is clamped to 0..3, so p·32 in block A byte 0 is at most 96.
    const int u = right.unlockFlag, nf = right.noFlag, p = qBound(0, in.park, 3);
    const int code = GetCardCode(kind);
    // A code of 0 is taken as a failed lookup and reported with the last query error.
    if (code == 0) {
        b.message = QueryErrorText();
        return b;
    }
    Dataset lockPara(MYDATA, QStringLiteral("q_stafflockpara"));
    if (lockPara.open(QStringLiteral("SELECT * FROM LockPara")) < 0) {
        b.message = QueryErrorText();
        return b;
    }

    IssueRecord r0;
    r0.setCardType(kind);
    r0.setCardCode(uint16_t(code));
    r0.setUnlockFlag(u);
    r0.setNoFlag(nf);
    r0.setParkFlag(p);
    // The card right's lift flag goes in the high nibble with the low nibble all ones, so liftFlag
    // 2 gives 47.
    r0.setLiftFlag(right.liftFlag * 16 + 15);
    r0.setHolder(in.holder.trimmed());
    r0.setIdNo(in.idNo.trimmed());
    if (hasLostMasterList(kind, lockPara)) {
        const int lost = putLostMasters(r0);
        if (lost < 0) {
            b.message = QueryErrorText();
            return b;
        }
        b.lostMasters = lost > 0;
    }
    // LockPara is needed only for the lost-master flag, so it is closed before the longer work
    // below.
    lockPara.close();

    // Lift floors: one byte for single-channel lifts, else the ticked floors.
    const bool liftList = !master && LiftFlag != 1;
    // Master cards get neither the single byte nor a lift list.
    if (!master && LiftFlag == 1)
        r0.bytes()[IssueRecord::OffBlockC + 8] = char(1);
    if (liftList)
        for (const AccessItem& l : in.lifts) {
            r0.setLiftBit(l.byteId, uint8_t(l.byteValue));
            addEntry(r0, false, l.id);
        }

    // Validity; only cleaning and maintenance cards keep daily hours.
    r0.setStartTime(in.start);
    r0.setEndTime(in.end);
    QByteArray a = r0.blockA();
    // Example: unlock flag 1 and park 2 give 128 + 64 = 192.
    a[0] = char(u * 128 + p * 32);
    a[1] = 0;
    // Every other kind gets 0 in both band bytes.
    const bool band = kind == CardType::Cleaning || kind == CardType::Maintenance;
    a[2] = char(band ? timeByte(in.bandStart) : 0);
    a[3] = char(band ? timeByte(in.bandEnd) : 0);
    put16(a, 4, DateStamp(in.end.date()));
    r0.setBlockA(a);

    // A master card opens everything: the first 32 bytes of block C are set to 0xFF and no door
    // list is built, so in.doors is not used for it.
    if (master) {
        QByteArray c = r0.blockC();
        for (int i = 0; i < 32; ++i)
            c[i] = char(0xFF);
        r0.setBlockC(c);
    } else {
        for (const AccessItem& d : in.doors) {
            r0.setDoorBit(d.byteId, uint8_t(d.byteValue));
            addEntry(r0, true, d.id);
        }
    }

    QList<IssueRecord> records;
    switch (kind) {
    case CardType::Floor:
    case CardType::Cleaning: {
        QVariantList floorIds, floors;
        for (int i = 0; i < in.floors.size(); ++i) {
            // Only the low byte of each FLOORID fits on the card; CheckStaffInput has already
            // capped the count at Build::MaxFloorsPerCard.
            r0.setFloorId(i, in.floors[i].floorId & 0xFF);
            floorIds << in.floors[i].floorId;
            floors << in.floors[i].floor;
        }
        // The lift query is not run here, because lift floors for these kinds are matched
        // separately below by sequence number.
        if (!addAccessOf(r0, QStringLiteral("SELECT * FROM CommonDoor WHERE FLOORID IN (?)"), QString(),
                         {QVariant(floorIds)}, false)) {
            b.message = QueryErrorText();
            return b;
        }
        // Lift floors are matched by the floors' sequence numbers, not their FLOORIDs.
        if (liftList) {
            Dataset q(MYDATA, QStringLiteral("q_stafflifts"));
            if (q.open(QStringLiteral("SELECT * FROM LiftFloor WHERE FLOOR IN (?)"), {QVariant(floors)}) <
                0) {
                b.message = QueryErrorText();
                return b;
            }
            for (bool row = !q.eof(); row; row = q.next()) {
                r0.setLiftBit(q.toInt(QStringLiteral("BYTEID")),
                              uint8_t(q.toInt(QStringLiteral("BYTEVALUE"))));
                addEntry(r0, false, q.toInt(QStringLiteral("FLOOR")));
            }
        }
        records << r0;
        break;
    }
    case CardType::Staff: {
        if (in.modify) {
            // The comparison ignores order: locks {12, 7} on the row and {7, 12} ticked match
            // after sorting, while adding or dropping a room refuses the modify.
            QList<int> had = CardLockIds(in.cardNo), ticked;
            for (const StaffOffice& o : in.offices)
                ticked << o.lockId;
            std::sort(had.begin(), had.end());
            std::sort(ticked.begin(), ticked.end());
            if (had != ticked) {
                b.message = Text::tr("修改卡不能更改房号！");
                return b;
            }
        }
        QVariantList locks;
        for (int i = 0; i < in.offices.size(); ++i) {
            // Each office fills slot i both in block B and in the lock id list.
            r0.setBlockBLock(i, uint16_t(in.offices[i].lockId));
            r0.setLockId(i, in.offices[i].lockId);
            locks << in.offices[i].lockId;
        }
        if (!addAccessOf(
                r0,
                QStringLiteral("SELECT * FROM CommonDoor WHERE FLOORID IN (SELECT FLOOR FROM Room WHERE "
                               "LOCKID IN (?))"),
                QStringLiteral("SELECT * FROM LiftFloor WHERE FLOOR IN (SELECT Floor.FLOOR FROM Room,Floor "
                               "WHERE Room.FLOOR=Floor.FLOORID AND LOCKID IN (?))"),
                {QVariant(locks)}, liftList)) {
            b.message = QueryErrorText();
            return b;
        }
        records << r0;
        break;
    }
    case CardType::Department: {
        // The floors of every ticked department in one pass over the rooms.
        QVariantList ids;
        for (const StaffDepartment& d : in.departments)
            ids << d.zoneId;
        QHash<int, QVariantList> floorsOf;
        Dataset q(MYDATA, QStringLiteral("q_departmentfloors"));
        // One query covers all ticked departments. floorsOf maps each department to its distinct
        // floors, and a department without rooms gets an empty list.
        if (q.open(QStringLiteral("SELECT DISTINCT DEPARTMENT,FLOOR FROM Room WHERE DEPARTMENT IN (?)"),
                   {QVariant(ids)}) < 0) {
            b.message = QueryErrorText();
            return b;
        }
        for (bool row = !q.eof(); row; row = q.next())
            floorsOf[q.toInt(QStringLiteral("DEPARTMENT"))] << q.toInt(QStringLiteral("FLOOR"));
        q.close();
        for (const StaffDepartment& d : in.departments) {
            // On modify, every ticked department must be the card's own zone.
            if (in.modify && d.zoneId != in.cardZoneId) {
                b.message = Text::tr("修改卡不能更改区域！");
                return b;
            }
            // The first department's record keeps record 0's lost master cards, and each later
            // department starts from a stripped copy.
            IssueRecord r = records.isEmpty() ? r0 : withoutLostMasters(r0);
            r.setRoomText(d.code);
            r.setZoneId(d.zoneId);
            // The zone's low byte goes into floor slot 0.
            r.setFloorId(0, d.zoneId & 0xFF);
            if (!addAccessOf(
                    r, QStringLiteral("SELECT * FROM CommonDoor WHERE FLOORID IN (?)"),
                    QStringLiteral("SELECT * FROM LiftFloor WHERE FLOOR IN (SELECT Floor.FLOOR FROM Floor "
                                   "WHERE FLOORID IN (?))"),
                    {QVariant(floorsOf.value(d.zoneId))}, liftList)) {
                b.message = QueryErrorText();
                return b;
            }
            // Example: departments asking 2 and 1 cards give three records, and only the first
            // carries lost master cards. On modify each department gives one record.
            const int copies = in.modify ? 1 : qBound(1, d.cards, 5);
            for (int c = 0; c < copies; ++c)
                records << (records.isEmpty() ? r : withoutLostMasters(r));
        }
        break;
    }
    default: // master, maintenance and lift cards choose nothing beyond the common fields
        records << r0;
        break;
    }
    b.records = records;
    return b;
}

// ---------------------------------------------------------------- a card's row

bool LoadCardOffices(int cardNo, QList<StaffOffice>* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_cardoffices"));
    // Only rooms linked to cardNo in CardLock are listed; the LEFT JOIN keeps rooms with no floor,
    // giving them an empty floor name.
    if (q.open(QStringLiteral(
                   "SELECT Room.LOCKID,Room.LOCKNO,Room.LOCKNAME,Floor.NAME AS FLOORNAME FROM CardLock,"
                   "Room LEFT JOIN Floor ON Room.FLOOR=Floor.FLOORID WHERE CardLock.LOCKID=Room.LOCKID "
                   "AND CardLock.CARDNO=? ORDER BY Room.LOCKNO"),
               {cardNo}) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append({q.toInt(QStringLiteral("LOCKID")), q.str(QStringLiteral("LOCKNO")).trimmed(),
                     q.str(QStringLiteral("LOCKNAME")).trimmed(),
                     q.str(QStringLiteral("FLOORNAME")).trimmed()});
    return true;
}
