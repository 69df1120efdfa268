/*
 * Builds the records for issuing guest cards and answers the room, door, lift and zone lookups the
 * guest card windows need. BuildGuestRecords checks the input with CheckGuestInput and fills a
 * shared first record with times, rights flags and the chosen doors and lifts. It turns each room
 * into its lock chain through RoomLockChain, asking first about guests already there, and copies
 * the record per card, or once for a family. AddLockFloorAccess then adds the common doors and
 * lift floors of those locks' floors. Room lists share RoomSelect, which leaves out locks that are
 * parents of others.
 */
#include "cards/guest/GuestIssue.h"

#include "cards/CardVocabulary.h"
#include "common/BuildConfig.h"
#include "common/Clock.h"
#include "common/DateStamp.h"
#include "common/Messages.h"
#include "common/Text.h"
#include "data/CardCodes.h"
#include "data/CardWrites.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QCoreApplication>
#include <QSet>

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    // This uses the same GuestIssue context as GuestCardChange.cpp, so both files' texts form one
    // translation group.
    Q_DECLARE_TR_FUNCTIONS(GuestIssue)
};

// The columns every room list row needs, with the room type joined. Offices and meeting
// rooms have no room type; the outer join finds them so that they are refused by name.
const char* const RoomSelect = "SELECT Room.LOCKID,Room.LOCKNO,Room.LOCKFLAG,Room.STATUS,Room.LOCKKIND,"
                               "RoomType.NAME AS TYPENAME,RoomType.BEDS,RoomType.RoomPrice AS ROOMPRICE "
                               "FROM Room LEFT JOIN RoomType ON Room.ROOMTYPE=RoomType.TYPEID "
                               "WHERE Room.LOCKID NOT IN (SELECT PARENT FROM Room) ";

// Reads the current row of a RoomSelect query. inHouse costs one more count query per room.
GuestRoom roomOf(const Dataset& q)
{
    GuestRoom r;
    r.lockNo = q.str(QStringLiteral("LOCKNO"));
    r.lockId = q.toInt(QStringLiteral("LOCKID"));
    r.typeName = q.str(QStringLiteral("TYPENAME"));
    r.beds = q.toInt(QStringLiteral("BEDS"));
    r.price = q.toDouble(QStringLiteral("ROOMPRICE"));
    r.inHouse = ValidGuestCardsOfLock(r.lockId);
    return r;
}

void put16(QByteArray& b, int offset, int v)
{
    // The low byte comes first: 0x1234 at offset 4 puts 0x34 at 4 and 0x12 at 5.
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

// Whether the room has a valid guest card other than exceptCardNo; -1 when the query fails.
int hasGuest(const QString& lockNo, int exceptCardNo)
{
    CardWrites::ResolveOrphans(); // a write that died half-way does not make a guest
    // The room is matched by number on leaf locks only, counting type 9 cards in status 1. The
    // card being changed is left out, so modifying a card does not count its own room as occupied.
    return MYDATA->OpenTmp(
        QStringLiteral(
            "SELECT Room.LOCKID FROM Room,CardInfo,CardLock WHERE Room.LOCKID=CardLock.LOCKID "
            "AND CardInfo.CARDNO=CardLock.CARDNO AND Room.LOCKID NOT IN (SELECT PARENT FROM Room) "
            "AND CardInfo.CARDTYPE=9 AND CardInfo.STATUS=1 AND CardInfo.CARDNO<>? AND Room.LOCKNO=?"),
        {exceptCardNo, lockNo});
}

} // namespace

// ---------------------------------------------------------------- rooms

bool AddAccessEntry(IssueRecord& r, bool door, int value)
{
    // Scans all 64 slots. A value already present counts as added, otherwise it takes the first
    // empty slot, and false comes only when all 64 are full without it. Example: with doors 4, 9,
    // 0, value 9 changes nothing and value 6 goes into the third slot. A value of 0 matches the
    // first empty slot and writes nothing.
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

LockChain RoomLockChain(const QString& lockNo, QList<int>* out)
{
    Dataset q(MYDATA, QStringLiteral("q_guestlock"));
    // Only the first row found for the number is followed. out is appended to, not cleared, so a
    // caller can gather several rooms' chains in one list.
    int rows = q.open(QStringLiteral("SELECT LOCKID,PARENT FROM Room WHERE LOCKNO=?"), {lockNo});
    if (rows < 0)
        return LockChain::QueryFailed;
    if (rows == 0)
        return LockChain::NoRoom;
    QSet<int> seen;
    int lockId = q.toInt(QStringLiteral("LOCKID"));
    int parent = q.toInt(QStringLiteral("PARENT"));
    // Example: room lock 12 with parent 5, whose own parent is 0, yields 12 then 5, room first.
    out->append(lockId);
    seen.insert(lockId);
    // The hierarchy window never builds a cycle; the guard keeps a damaged table from looping.
    while (parent != 0 && !seen.contains(parent)) {
        rows = q.open(QStringLiteral("SELECT LOCKID,PARENT FROM Room WHERE LOCKID=?"), {parent});
        if (rows < 0)
            return LockChain::QueryFailed;
        if (rows == 0)
            break;
        lockId = q.toInt(QStringLiteral("LOCKID"));
        parent = q.toInt(QStringLiteral("PARENT"));
        out->append(lockId);
        seen.insert(lockId);
    }
    return LockChain::Ok;
}

bool AddLockFloorAccess(IssueRecord& r)
{
    // Locks are taken from every non-zero slot. When there are none, nothing is added and no query
    // runs.
    QVariantList locks;
    for (int i = 0; i < IssueRecord::LockSlots; ++i)
        if (r.lockId(i) != 0)
            locks << r.lockId(i);
    if (locks.isEmpty())
        return true;
    Dataset q(MYDATA, QStringLiteral("q_guestaccess"));
    // Each door on the floors of the card's locks that is not guest-disabled sets its byte bit and
    // is listed. AddAccessEntry's result is not checked, so a door past the 64 slots still sets
    // its bit.
    if (q.open(QStringLiteral(
                   "SELECT DOORID,BYTEID,BYTEVALUE FROM CommonDoor WHERE GUESTDISABLE=0 AND FLOORID IN "
                   "(SELECT FLOOR FROM Room WHERE LOCKID IN (?))"),
               {QVariant(locks)}) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next()) {
        r.setDoorBit(q.toInt(QStringLiteral("BYTEID")), uint8_t(q.toInt(QStringLiteral("BYTEVALUE"))));
        AddAccessEntry(r, true, q.toInt(QStringLiteral("DOORID")));
    }
    // Lift floors follow the same pattern: Room joins Floor on FLOORID, Floor.FLOOR picks the
    // LiftFloor rows, and rows with KRKDISABLE set are skipped.
    if (q.open(
            QStringLiteral("SELECT LiftFloor.FLOOR,LiftFloor.BYTEID,LiftFloor.BYTEVALUE FROM LiftFloor WHERE "
                           "KRKDISABLE=0 AND FLOOR IN (SELECT Floor.FLOOR FROM Room,Floor WHERE "
                           "Room.FLOOR=Floor.FLOORID AND Room.LOCKID IN (?))"),
            {QVariant(locks)}) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next()) {
        r.setLiftBit(q.toInt(QStringLiteral("BYTEID")), uint8_t(q.toInt(QStringLiteral("BYTEVALUE"))));
        AddAccessEntry(r, false, q.toInt(QStringLiteral("FLOOR")));
    }
    return true;
}

void PutLockList(IssueRecord& r, const QList<int>& locks)
{
    // Locks past LockSlots are dropped here, so callers first compare the chain's size with
    // LockSlots and report TooManyLocksText. Each id is also copied, cut to 16 bits, into block B.
    for (int i = 0; i < locks.size() && i < IssueRecord::LockSlots; ++i) {
        r.setLockId(i, locks[i]);
        r.setBlockBLock(i, uint16_t(locks[i]));
    }
}

QString TooManyLocksText()
{
    return Text::tr("所选客房连同上级门锁超过%1把，一张卡无法写入！").arg(Build::MaxRoomsPerCard);
}

QString GuestRoomNumber(const QString& typed)
{
    // Typed room numbers go through PadLeft with width 4.
    return PadLeft(typed, 4);
}

int ValidGuestCardsOfLock(int lockId)
{
    // Orphans are resolved first, as in hasGuest.
    CardWrites::ResolveOrphans();
    bool ok = false;
    const QVariant v =
        MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) AS KEYCOUNT FROM CardInfo WHERE STATUS=1 AND "
                                      "CARDTYPE=9 AND CARDNO IN (SELECT CARDNO FROM CardLock WHERE "
                                      "LOCKID=?)"),
                       {lockId}, &ok);
    // A failed query reads as 0, the same as a room with no cards.
    return ok ? v.toInt() : 0;
}

int DefaultCardsForRoom(int defaultCount, int beds)
{
    // Zero means one card per bed: (0, 2 beds) gives 2, and (1, 2 beds) gives 1.
    return defaultCount == 0 ? beds : defaultCount;
}

RoomCheck LookUpGuestRoom(const QString& lockNo, GuestRoom* out)
{
    Dataset q(MYDATA, QStringLiteral("q_guestroom"));
    const int rows = q.open(QLatin1String(RoomSelect) + QStringLiteral("AND Room.LOCKNO=?"), {lockNo});
    if (rows < 0)
        return RoomCheck::QueryFailed;
    if (rows == 0)
        return RoomCheck::NotFound;
    // The checks run in this order and the first failure wins, so a locked room under maintenance
    // reports Locked. Because RoomSelect skips parent locks, a parent's number reports NotFound.
    if (q.toInt(QStringLiteral("LOCKFLAG")) != 0)
        return RoomCheck::Locked;
    if (q.toInt(QStringLiteral("STATUS")) == 4)
        return RoomCheck::Maintenance;
    if (q.toInt(QStringLiteral("LOCKKIND")) == 2)
        return RoomCheck::Office;
    if (q.toInt(QStringLiteral("LOCKKIND")) == 3)
        return RoomCheck::MeetingRoom;
    // out may be null when only the check is wanted.
    if (out)
        *out = roomOf(q);
    return RoomCheck::Ok;
}

QString RoomCheckText(RoomCheck check, const QString& lockNo)
{
    switch (check) {
    case RoomCheck::Ok:
        // Ok has no text, so an empty result means nothing to report.
        return {};
    case RoomCheck::QueryFailed:
        return QueryErrorText();
    case RoomCheck::NotFound:
        return Text::tr("客房 %1 不存在！").arg(lockNo);
    case RoomCheck::Locked:
        return Text::tr("客房 %1 已锁定！").arg(lockNo);
    case RoomCheck::Maintenance:
        return Text::tr("客房 %1 是维修状态！").arg(lockNo);
    case RoomCheck::Office:
        return Text::tr("房间 %1 是办公室！").arg(lockNo);
    case RoomCheck::MeetingRoom:
        return Text::tr("房间 %1 是会议室！").arg(lockNo);
    }
    return {};
}

bool GuestRoomChoices(QStringList* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_guestchoice"));
    // Only LOCKKIND 1 leaf rooms that are neither locked nor in status 4 are offered, sorted by
    // number.
    if (q.open(QStringLiteral(
            "SELECT LOCKNO FROM Room WHERE LOCKKIND=1 AND LOCKFLAG=0 AND STATUS<>4 AND LOCKID NOT "
            "IN (SELECT PARENT FROM Room) ORDER BY LOCKNO")) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append(q.str(QStringLiteral("LOCKNO")));
    return true;
}

bool LoadIssuableRooms(const QStringList& lockNos, QList<GuestRoom>* out, bool withoutMaintenance)
{
    out->clear();
    QVariantList numbers;
    for (const QString& n : lockNos)
        numbers << n;
    Dataset q(MYDATA, QStringLiteral("q_guestrooms"));
    // Numbers without a matching issuable row are simply missing from out, and the order is the
    // database's. withoutMaintenance adds the status filter on top of the kind and lock-flag
    // filters.
    if (q.open(QLatin1String(RoomSelect) +
                   (withoutMaintenance ? QStringLiteral("AND Room.STATUS<>4 ") : QString()) +
                   QStringLiteral("AND Room.LOCKKIND=1 AND Room.LOCKFLAG=0 AND Room.LOCKNO IN (?)"),
               {QVariant(numbers)}) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append(roomOf(q));
    return true;
}

// ---------------------------------------------------------------- doors and lifts

bool LoadDoorList(QList<AccessItem>* out, bool guestOnly)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_doorlist"));
    // guestOnly drops doors with GUESTDISABLE set. Both lists are ordered by CODE.
    if (q.open(guestOnly ? QStringLiteral("SELECT * FROM CommonDoor WHERE GUESTDISABLE=0 ORDER BY CODE")
                         : QStringLiteral("SELECT * FROM CommonDoor ORDER BY CODE")) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append({q.toInt(QStringLiteral("DOORID")), q.toInt(QStringLiteral("BYTEID")),
                     q.toInt(QStringLiteral("BYTEVALUE")), q.toInt(QStringLiteral("DEFAULTFLAG")) != 0,
                     q.str(QStringLiteral("NAME"))});
    return true;
}

bool LoadLiftFloorList(QList<AccessItem>* out, bool guestOnly)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_liftlist"));
    Dataset names(MYDATA, QStringLiteral("q_liftlistnames"));
    // Lift rows with floor 0 are never listed, and guestOnly also drops rows with KRKDISABLE set.
    if (q.open(guestOnly
                   ? QStringLiteral("SELECT * FROM LiftFloor WHERE FLOOR<>0 AND KRKDISABLE=0 ORDER BY PORT")
                   : QStringLiteral("SELECT * FROM LiftFloor WHERE FLOOR<>0 ORDER BY PORT")) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next()) {
        const int floor = q.toInt(QStringLiteral("FLOOR"));
        // One names query runs per lift floor, reusing the same dataset, and any failure stops the
        // whole load.
        if (names.open(QStringLiteral("SELECT NAME FROM Floor WHERE FLOOR=? ORDER BY CODE"), {floor}) < 0)
            return false;
        QStringList text;
        for (bool n = !names.eof(); n; n = names.next())
            text << names.str(QStringLiteral("NAME")).trimmed();
        if (text.isEmpty())
            continue; // a lift floor without floors of the register is nothing to offer
        // The floor names are joined with slashes, so "1F" and "M" give "1F/M".
        out->append({floor, q.toInt(QStringLiteral("BYTEID")), q.toInt(QStringLiteral("BYTEVALUE")),
                     q.toInt(QStringLiteral("DEFAULTFLAG")) != 0, text.join(QLatin1Char('/'))});
    }
    return true;
}

bool LoadGuestDoors(QList<AccessItem>* out)
{
    return LoadDoorList(out, true);
}

bool LoadGuestLiftFloors(QList<AccessItem>* out)
{
    return LoadLiftFloorList(out, true);
}

static bool loadZones(const QString& table, QList<ZoneItem>* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_guestzones"));
    // The table name comes from the two callers below, never from input.
    if (q.open(QStringLiteral("SELECT CODE,NAME FROM %1 ORDER BY CODE").arg(table)) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append({q.str(QStringLiteral("CODE")), q.str(QStringLiteral("NAME"))});
    return true;
}

bool LoadDoorZones(QList<ZoneItem>* out)
{
    return loadZones(QStringLiteral("CommonDoorZone"), out);
}

bool LoadLiftZones(QList<ZoneItem>* out)
{
    return loadZones(QStringLiteral("LiftZone"), out);
}

bool DoorZoneMembers(const QString& zoneCode, QList<int>* doorIds)
{
    // The zone's members replace the list's contents. An unknown code yields an empty list and
    // true.
    doorIds->clear();
    Dataset q(MYDATA, QStringLiteral("q_guestzonemembers"));
    if (q.open(QStringLiteral("SELECT DOORID FROM CommonDoorZoneDoor WHERE CODE=?"), {zoneCode}) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        doorIds->append(q.toInt(QStringLiteral("DOORID")));
    return true;
}

bool LiftZoneMembers(const QString& zoneCode, QList<int>* floors)
{
    floors->clear();
    Dataset q(MYDATA, QStringLiteral("q_guestzonemembers"));
    if (q.open(QStringLiteral("SELECT FLOOR FROM LiftZoneFloor WHERE CODE=?"), {zoneCode}) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        floors->append(q.toInt(QStringLiteral("FLOOR")));
    return true;
}

// ---------------------------------------------------------------- checks and records

QString CheckGuestInput(const GuestIssueInput& in, InputField* focus)
{
    // Callers that do not need the field pass null, and the writes land in a local instead. The
    // focus is set before each group of checks, so a message always arrives with the field it
    // concerns.
    InputField dummy;
    InputField& f = focus ? *focus : dummy;
    f = InputField::None;
    const QString label = CardTypeName(CardType::Guest);
    // Holder and ID number are required only outside group issue, and only when the matching
    // setting asks for them.
    if (!in.group) {
        if (InputHolderRequired && in.holder.trimmed().isEmpty()) {
            f = InputField::Holder;
            return Text::tr("请输入持卡人！");
        }
        if (InputIdNoRequired && in.idNo.trimmed().isEmpty()) {
            f = InputField::IdNo;
            return Text::tr("请输入证件号码！");
        }
    }
    // in.modify selects the right checked: modify for a change, issue for a new card.
    if (in.modify ? !HasCardRight(CardType::Guest, CardRight::Modify)
                  : !HasCardRight(CardType::Guest, CardRight::Issue))
        return in.modify ? Text::tr("您没有权限修改%1！").arg(label)
                         : Text::tr("您没有权限发行%1！").arg(label);
    f = InputField::Rooms;
    if (in.rooms.isEmpty())
        return Text::tr("请选择发卡参数！");
    // A family card needs at least 2 and at most GuestRooms rooms. Other runs need at least one
    // card in total, with negative counts read as 0, so counts 2, -1 and 0 give 2.
    if (in.family && !in.group) {
        if (in.rooms.size() < 2)
            return Text::tr("家庭发卡至少选择2间客房！");
        if (in.rooms.size() > GuestRooms)
            return Text::tr("选择的参数太多！");
    } else {
        int n = 0;
        for (const GuestRoomRequest& r : in.rooms)
            n += qMax(0, r.cards);
        if (n == 0)
            return Text::tr("请选择发卡参数！");
    }
    // Example: an end one hour from now passes for a single card. A group also needs a valid start
    // before that end.
    f = InputField::EndDate;
    const QDateTime now = Clock::now();
    // A group's check-out must follow its check-in and, like any card, lie ahead.
    if (!in.end.isValid() || in.end <= now || (in.group && (!in.start.isValid() || in.start >= in.end)))
        return Text::tr("无效的时间范围！");
    f = InputField::None;
    return {};
}

QString ExistingGuestText(const QString& lockNo)
{
    return Text::tr("%1房间已有在住客人卡, 是否继续发卡 ?").arg(lockNo);
}

DeviceJob GuestBuild::job() const
{
    DeviceJob j;
    j.header = 28;
    j.operation = DeviceOp::Issue;
    // One job carries every built record, and its count is the number of records.
    j.count = records.size();
    j.sameRecord = 0;
    j.records = records;
    return j;
}

GuestBuild BuildGuestRecords(const GuestIssueInput& in, const ExistingGuestQuestion& ask)
{
    GuestBuild b;
    b.message = CheckGuestInput(in);
    if (!b.message.isEmpty())
        return b;
    const QDateTime now = Clock::now();
    const CardRightRow right = GetCardRight(CardType::Guest);
    // liftByte puts the right's lift flag in the high nibble and sets all four low bits, so lift
    // flag 1 gives 31.
    const int u = right.unlockFlag, f = right.noFlag, liftByte = right.liftFlag * 16 + 15, p = in.park;
    const bool family = in.family && !in.group;

    // A card code of 0 is taken as a failed lookup.
    const int code = GetCardCode(CardType::Guest);
    if (code == 0) {
        b.message = QueryErrorText();
        return b;
    }
    // Only group and modify runs may start at in.start. Every other run starts now.
    const QDateTime start = (in.group || in.modify) && in.start.isValid() ? in.start : now;
    const QDateTime end = in.end;
    // For a group the end must not precede the start; otherwise it must not precede now.
    if (in.group ? end < start : end < now) {
        b.message = Text::tr("有效期限不能小于当前日期！");
        return b;
    }

    // Record 0: what every card of the run shares.
    IssueRecord r0;
    r0.setCardType(CardType::Guest);
    r0.setCardCode(uint16_t(code));
    r0.setUnlockFlag(u);
    r0.setNoFlag(f);
    r0.setParkFlag(p);
    r0.setLiftFlag(liftByte);
    r0.setBreakfast(in.breakfast);
    r0.setHolder(in.holder.trimmed());
    if (!in.group)
        r0.setIdNo(in.idNo.trimmed());
    r0.setStartTime(start);
    r0.setEndTime(end);
    QByteArray a = r0.blockA();
    // Byte 0 holds the unlock flag times 128 and the park flag times 32, plus the start hour for a
    // group. Unlock 1, park 1 and 14:00 give 174.
    a[0] = char(u * 128 + p * 32 + (in.group ? start.time().hour() % 32 : 0));
    // Only a group card carries its start date, as a 16-bit stamp in bytes 1 and 2.
    if (in.group)
        put16(a, 1, DateStamp(start.date()));
    // Byte 3 packs the end time as hour times 8 plus tens of minutes, so 12:30 gives 99. The end
    // date follows in bytes 4 and 5.
    a[3] = char(end.time().hour() * 8 + end.time().minute() / 10);
    put16(a, 4, DateStamp(end.date()));
    r0.setBlockA(a);
    // Chosen doors and lifts set their bits and entries on record 0, so every card of the run
    // inherits them.
    for (const AccessItem& d : in.doors) {
        r0.setDoorBit(d.byteId, uint8_t(d.byteValue));
        AddAccessEntry(r0, true, d.id);
    }
    for (const AccessItem& l : in.lifts) {
        r0.setLiftBit(l.byteId, uint8_t(l.byteValue));
        AddAccessEntry(r0, false, l.id);
    }

    // Records join the result only when all of them were built.
    QList<IssueRecord> records;
    // A room: its lock chain, after the existing-guest question. False stops the build.
    QSet<QString> asked;
    // Each room number is asked about once per build, even if it is listed twice, but its lock
    // chain is appended on every call.
    auto chainOf = [&](const QString& lockNo, QList<int>* locks) {
        if (!asked.contains(lockNo)) {
            asked.insert(lockNo);
            // The card being modified is excluded, so its own room is not counted.
            const int guests = hasGuest(lockNo, in.exceptCardNo);
            if (guests < 0) {
                b.message = QueryErrorText();
                return false;
            }
            // Without an ask callback, an occupied room stops the build as Declined with no
            // message.
            if (guests > 0 && !(ask && ask(lockNo))) {
                b.outcome = GuestBuild::Declined;
                return false;
            }
        }
        switch (RoomLockChain(lockNo, locks)) {
        case LockChain::Ok:
            return true;
        case LockChain::QueryFailed:
            b.message = QueryErrorText();
            return false;
        case LockChain::NoRoom:
            // Removed from the register since it was listed: nothing is issued.
            b.message = RoomCheckText(RoomCheck::NotFound, lockNo);
            return false;
        }
        // This is reached only for a value outside the enum and counts as failure.
        return false;
    };

    if (family) {
        // A family card holds every room on one record. More than MaxRoomsPerCard rooms is refused
        // before any query.
        if (in.rooms.size() > Build::MaxRoomsPerCard) {
            b.message = Text::tr("选择的参数太多！");
            return b;
        }
        IssueRecord r = r0;
        r.setKeyFlagFirst(in.firstKeyFlag);
        r.setKeyFlagNext(2);
        // One list gathers all the rooms' chains, so a parent lock appears once for each room that
        // reaches it.
        QList<int> locks;
        for (const GuestRoomRequest& room : in.rooms)
            if (!chainOf(room.lockNo, &locks))
                return b;
        // The check runs before PutLockList, which would otherwise drop the extra locks.
        if (locks.size() > IssueRecord::LockSlots) {
            b.message = TooManyLocksText();
            return b;
        }
        PutLockList(r, locks);
        records << r;
    } else {
        // Rooms with no cards are skipped before any question or query.
        for (const GuestRoomRequest& room : in.rooms) {
            if (room.cards <= 0)
                continue;
            QList<int> locks;
            if (!chainOf(room.lockNo, &locks))
                return b;
            if (locks.size() > IssueRecord::LockSlots) {
                b.message = TooManyLocksText();
                return b;
            }
            for (int c = 0; c < room.cards; ++c) {
                IssueRecord r = r0;
                // Example: three cards for a room with first key flag 1 get flags 1, 2, 2. In a
                // group, the first card gets 3.
                r.setKeyFlagFirst(c == 0 ? (in.group ? 3 : in.firstKeyFlag) : 2);
                r.setKeyFlagNext(2);
                r.setRoomText(room.lockNo);
                PutLockList(r, locks);
                records << r;
            }
        }
    }
    // Floor access is added only after all records exist, with two queries per record.
    for (IssueRecord& r : records) {
        if (!AddLockFloorAccess(r)) {
            b.message = QueryErrorText();
            return b;
        }
    }
    // The records are handed out only here, so no early return gives out a partial list.
    b.outcome = GuestBuild::Built;
    b.records = records;
    return b;
}

bool MarkBookingArrived(const QString& bookingSerial, int cardsIssued)
{
    // Nothing happens for a blank serial or when no card was issued.
    if (bookingSerial.trimmed().isEmpty() || cardsIssued <= 0)
        return false;
    // Only a booking in status 1 moves to 2. If no row changed, the result is false and no message
    // is posted.
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE Booking SET STATUS=2 WHERE SN=? AND STATUS=1"),
                         {bookingSerial.trimmed()}) ||
        MYDATA->RowsAffected() == 0)
        return false;
    PostDataChanged(Msg::OccupancyChanged, 0);
    return true;
}

QList<int> CardLockIds(int cardNo)
{
    QList<int> out;
    Dataset q(MYDATA, QStringLiteral("q_guestcardlocks"));
    // A failed query and an empty result both give an empty list. The do-while reads the row that
    // is already current after open before moving on.
    if (q.open(QStringLiteral("SELECT LOCKID FROM CardLock WHERE CARDNO=?"), {cardNo}) > 0)
        do
            out << q.toInt(QStringLiteral("LOCKID"));
        while (q.next());
    return out;
}

bool LoadCardRooms(int cardNo, QList<GuestRoom>* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_cardrooms"));
    // RoomSelect leaves out the parent locks on the card, so only its rooms are listed, ordered by
    // number.
    if (q.open(QLatin1String(RoomSelect) +
                   QStringLiteral("AND Room.LOCKID IN (SELECT LOCKID FROM CardLock WHERE "
                                  "CARDNO=?) ORDER BY Room.LOCKNO"),
               {cardNo}) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append(roomOf(q));
    return true;
}
