/*
 * Checks the choices for backup cards and turns them into issue records, one per room.
 * CheckBackupInput looks at the fields in window order and leaves the field of the first refusal
 * in *focus. BuildBackupRecords runs that check first. On modify it then confirms the card still
 * holds exactly the one room asked for. It fills a shared record 0 with type, code, rights,
 * holder, times and the ticked passages and lift floors, and copies it for each room together with
 * that room's lock chain and floor access. Any failed query or room check ends the build with a
 * message and no records, and BackupBuild::job packs the records into a device issue job.
 */
#include "cards/staff/BackupIssue.h"

#include "cards/CardVocabulary.h"
#include "common/Clock.h"
#include "common/DateStamp.h"
#include "data/CardCodes.h"
#include "data/Database.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QCoreApplication>

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(BackupIssue)
};

// Longest holder and ID number the card row keeps.
constexpr int HolderLength = 20, IdNoLength = 30;

// Writes v little-endian into two bytes, and bits above 16 are dropped: 0x1234 gives
// b[offset]=0x34 and b[offset+1]=0x12.
void put16(QByteArray& b, int offset, int v)
{
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}
} // namespace

QDateTime BackupEndTime(const QDate& endDate)
{
    // Every backup card ends at the last second of its end date, so a card for today stays usable
    // until 23:59:59.
    return QDateTime(endDate, QTime(23, 59, 59));
}

QDate DefaultBackupEndDate()
{
    return Clock::now().date().addYears(1);
}

bool BackupBreakfastOffered()
{
    return LocalSettings::DatabaseKind() == 2;
}

QString CheckBackupInput(const BackupIssueInput& in, BackupField* focus)
{
    // Without a focus pointer, the field marks go to this local and are dropped.
    BackupField dummy;
    BackupField& f = focus ? *focus : dummy;
    f = BackupField::Holder;
    // Both texts are trimmed before the length checks, so leading and trailing spaces neither fill
    // a required field nor count toward the limit.
    const QString holder = in.holder.trimmed(), idNo = in.idNo.trimmed();
    if (InputHolderRequired && holder.isEmpty())
        return Text::tr("请输入持卡人！");
    if (holder.size() > HolderLength)
        return Text::tr("持卡人不能超过%1个字符！").arg(HolderLength);
    f = BackupField::IdNo;
    if (InputIdNoRequired && idNo.isEmpty())
        return Text::tr("请输入证件号码！");
    if (idNo.size() > IdNoLength)
        return Text::tr("证件号码不能超过%1个字符！").arg(IdNoLength);
    // No field is marked during the right check, because a missing right is not the fault of any
    // input.
    f = BackupField::None;
    const QString label = CardTypeName(CardType::Backup);
    // A modify needs the Modify right for backup cards and a new issue needs the Issue right, and
    // the refusal names the card type.
    if (in.modify ? !HasCardRight(CardType::Backup, CardRight::Modify)
                  : !HasCardRight(CardType::Backup, CardRight::Issue))
        return in.modify ? Text::tr("您没有权限修改%1！").arg(label)
                         : Text::tr("您没有权限发行%1！").arg(label);
    f = BackupField::Rooms;
    if (in.rooms.isEmpty())
        return Text::tr("请选择发卡参数！");
    // Slot and erase number of a backup card belong to its room.
    if (in.modify && in.rooms.size() > 1)
        return Text::tr("选择的参数太多！");
    f = BackupField::EndDate;
    // Because the end is 23:59:59 of endDate, a date of today is still accepted until that second
    // has passed.
    if (!in.endDate.isValid() || BackupEndTime(in.endDate) <= Clock::now())
        return Text::tr("无效的时间范围！");
    f = BackupField::None;
    return {};
}

DeviceJob BackupBuild::job() const
{
    DeviceJob j;
    j.header = 28;
    j.operation = DeviceOp::Issue;
    j.sameRecord = 0;
    // One card per record and no shared record, so each card of the run gets its own room.
    j.count = int(records.size());
    j.records = records;
    return j;
}

BackupBuild BuildBackupRecords(const BackupIssueInput& in)
{
    BackupBuild b;
    // The same check the window runs, so a caller that skipped it still gets the refusal here.
    b.message = CheckBackupInput(in);
    if (!b.message.isEmpty())
        return b;
    if (in.modify) {
        QList<GuestRoom> had;
        if (!LoadCardRooms(in.cardNo, &had)) {
            b.message = QueryErrorText();
            return b;
        }
        // The check already allows only one room on modify, and that room must be the lock number
        // the card row holds now, so a modify can never move a card to another room.
        if (had.size() != 1 || had.first().lockNo != in.rooms.first()) {
            b.message = Text::tr("修改卡不能更改房号！");
            return b;
        }
    }
    const CardRightRow right = GetCardRight(CardType::Backup);
    // The parking index is clamped to 0..3 whatever the window sent.
    const int u = right.unlockFlag, p = qBound(0, in.park, 3);
    const int code = GetCardCode(CardType::Backup);
    // A card code of 0 is taken as a failed lookup.
    if (code == 0) {
        b.message = QueryErrorText();
        return b;
    }
    const QDateTime now = Clock::now();
    // On modify the card keeps its recorded start when one is given, while a new issue starts now.
    const QDateTime start = in.modify && in.start.isValid() ? in.start : now;
    const QDateTime end = BackupEndTime(in.endDate);
    if (end < now) {
        b.message = Text::tr("有效期限不能小于当前日期！");
        return b;
    }

    // Record 0: what every card of the run shares.
    IssueRecord r0;
    r0.setCardType(CardType::Backup);
    r0.setCardCode(uint16_t(code));
    r0.setUnlockFlag(u);
    r0.setNoFlag(right.noFlag);
    r0.setParkFlag(p);
    // The right's lift flag goes into the high nibble with the low nibble all set: a lift flag of
    // 1 gives 31.
    r0.setLiftFlag(right.liftFlag * 16 + 15);
    r0.setBreakfast(qBound(0, in.breakfast, 5));
    r0.setHolder(in.holder.trimmed());
    r0.setIdNo(in.idNo.trimmed());
    r0.setStartTime(start);
    r0.setEndTime(end);
    r0.setGroupNo(0);
    r0.setFlag(0);
    r0.setKeyFlagFirst(3);
    QByteArray a = r0.blockA();
    // The unlock flag takes bit 7 and the parking index bits 5..6: unlock 1 with park 2 gives 128
    // + 64 = 192.
    a[0] = char(u * 128 + p * 32);
    // Hour times 8 plus tens of minutes: the fixed end of 23:59 gives 23*8 + 5 = 189.
    a[3] = char(end.time().hour() * 8 + end.time().minute() / 10);
    put16(a, 4, DateStamp(end.date()));
    r0.setBlockA(a);
    // Each ticked passage sets its bit in the door bytes and adds its access entry. The lift
    // floors below do the same with the lift bytes.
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
    // Records gather in a local list and reach b only after every room passed, so a failure midway
    // leaves b.records empty.
    for (const QString& lockNo : in.rooms) {
        // The room may have changed since it was listed: the adding rules once more.
        const RoomCheck check = LookUpGuestRoom(lockNo, nullptr);
        if (check != RoomCheck::Ok) {
            b.message = RoomCheckText(check, lockNo);
            return b;
        }
        QList<int> locks;
        // A failed query and a missing room give different messages. The missing room reuses the
        // text of the room check.
        switch (RoomLockChain(lockNo, &locks)) {
        case LockChain::Ok:
            break;
        case LockChain::QueryFailed:
            b.message = QueryErrorText();
            return b;
        case LockChain::NoRoom:
            b.message = RoomCheckText(RoomCheck::NotFound, lockNo);
            return b;
        }
        // A chain longer than the record's lock slots cannot be written, so the whole build stops.
        if (locks.size() > IssueRecord::LockSlots) {
            b.message = TooManyLocksText();
            return b;
        }
        // Each room starts from a fresh copy of record 0, so room text and locks of one room never
        // leak into the next.
        IssueRecord r = r0;
        r.setRoomText(lockNo);
        PutLockList(r, locks);
        // Adds passage and lift access for the floors of the listed locks. A failed query stops
        // the build.
        if (!AddLockFloorAccess(r)) {
            b.message = QueryErrorText();
            return b;
        }
        records << r;
    }
    b.records = records;
    return b;
}
