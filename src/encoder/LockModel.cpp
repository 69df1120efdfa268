/*
 * Simulates a door lock reading Mifare cards. check() is a read-only decision: it reads the card,
 * maps its nibble and enrolled code to a card type, then runs a fixed chain of tests whose first
 * failure gives the refusal reason. presentWithFlag() routes setting cards to applySetting() or to
 * collect() for data cards, and logs every other card as an Attempt. It also raises the per-slot
 * erase numbers in m_seen, tracks latestStart and writes staff records back to the card. Settings,
 * seen numbers, the 2000-entry log and the collected count round-trip through saveState() and
 * loadState().
 */
#include "encoder/CardKeys.h"
#include "encoder/CardRecords.h"
#include "encoder/LockModel.h"

#include <QJsonArray>

using namespace EncoderResult;

namespace {
// Packs the two lowest decimal digits into nibbles: 37 gives 0x37 and 123 gives 0x23, because the
// hundreds are dropped.
uint8_t bcd(int v)
{
    return uint8_t(((v / 10) % 10) << 4 | (v % 10));
}
// Eight steps per hour, one per ten minutes, of which only six are used: 13:47 gives 13*8+4 = 108,
// and the largest value is 23*8+5 = 189.
int timeByte(const QTime& t)
{
    return t.hour() * 8 + t.minute() / 10;
}
// Returns -1 when either nibble is above 9, so 0x3A is rejected while 0x59 gives 59.
int fromBcd(uint8_t v)
{
    return (v >> 4) > 9 || (v & 0x0F) > 9 ? -1 : (v >> 4) * 10 + (v & 0x0F);
}

// The clock a clock or parameter card carries in block A bytes 1..7 (BCD seconds, minutes,
// hours, day, weekday 0 = Sunday, BCD month, BCD year - 2000); invalid when the bytes are
// not a real moment or the weekday does not match the date.
QDateTime clockOf(const QByteArray& a)
{
    int v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = i == 4 ? uint8_t(a[5]) : fromBcd(uint8_t(a[1 + i]));
    const QDate date(2000 + v[6], v[5], v[3]);
    const QTime time(v[2], v[1], v[0]);
    // The year needs its own test because -1 would give 1999, still a valid date. Qt numbers
    // weekdays 1..7 with Sunday as 7, and % 7 turns that Sunday into the card's 0.
    if (v[6] < 0 || !date.isValid() || !time.isValid() || date.dayOfWeek() % 7 != v[4])
        return {};
    return QDateTime(date, time);
}

QString rangeText(uint16_t range)
{
    // The start time byte sits in the low byte and the end in the high byte, so 0x7850 reads 80 to
    // 120, that is 10:00-15:00.
    if (range == 0)
        return QStringLiteral("none");
    const auto t = [](int b) {
        return QStringLiteral("%1:%2")
            .arg(b / 8, 2, 10, QLatin1Char('0'))
            .arg(b % 8 * 10, 2, 10, QLatin1Char('0'));
    };
    return t(range & 0xFF) + QLatin1Char('-') + t(range >> 8);
}

// Card types an erase card by type may name, and the labels of what it refuses.
const QList<int>& typesErasable()
{
    // applySetting uses this only as a membership test. Type 2 stands for remotes, which an erase
    // card forgets rather than stamping with a date.
    static const QList<int> t{4, 5, 6, 10, 8, 9, 2};
    return t;
}

// Is the time byte inside a daily range [start, end); a range past midnight wraps.
bool inRange(int tb, int start, int end)
{
    // Equal bounds mean the whole day. With start 176 (22:00) and end 48 (06:00) the range wraps,
    // so 180 and 10 are inside and 100 is not.
    if (start == end)
        return true;
    return start < end ? (tb >= start && tb < end) : (tb >= start || tb < end);
}

QString seenKey(int f, int z, int s)
{
    // The m_seen key is family, zone and slot; for example, door cards of room lock 12 in slot 3
    // use "9:12:3".
    return QStringLiteral("%1:%2:%3").arg(f).arg(z).arg(s);
}

// These tags are what saveState() writes for a reason and loadState() matches back, so renaming
// one leaves saved attempts with that reason unmatched on the next load.
const char* reasonKey(LockModel::Reason r)
{
    using R = LockModel::Reason;
    switch (r) {
    case R::None:
        return "none";
    case R::Unreadable:
        return "unreadable";
    case R::BlankCard:
        return "blank";
    case R::OtherSystem:
        return "other-system";
    case R::OtherHotel:
        return "other-hotel";
    case R::TypeNotAllowed:
        return "type";
    case R::WrongCardCode:
        return "card-code";
    case R::NotThisLock:
        return "lock";
    case R::NotThisFloor:
        return "floor";
    case R::BeforeStart:
        return "before-start";
    case R::AfterEnd:
        return "after-end";
    case R::OutsideHours:
        return "hours";
    case R::LockDisabled:
        return "disabled";
    case R::Erased:
        return "erased";
    case R::Deadlocked:
        return "deadlocked";
    case R::Stopped:
        return "stopped";
    case R::OlderSystemCard:
        return "older-system-card";
    case R::BadPayload:
        return "payload";
    case R::FloorCardFirst:
        return "floor-card-first";
    case R::BackupNotInUse:
        return "backup-not-in-use";
    case R::ErasedByEraseCard:
        return "erased-by-type";
    case R::ReplacedByNewer:
        return "replaced";
    case R::NotAuthentic:
        return "not-authentic";
    case R::EraseOutOfRange:
        return "erase-out-of-range";
    case R::ReplayedSetting:
        return "replayed";
    }
    // Reached only for a value outside the enum.
    return "none";
}
} // namespace

QString LockModel::reasonText(Reason r)
{
    // Reason::None gives an empty string.
    switch (r) {
    case Reason::None:
        return QString();
    case Reason::Unreadable:
        return QStringLiteral("card cannot be read");
    case Reason::BlankCard:
        return QStringLiteral("blank card");
    case Reason::OtherSystem:
        return QStringLiteral("card of another installation");
    case Reason::OtherHotel:
        return QStringLiteral("card of another hotel");
    case Reason::TypeNotAllowed:
        return QStringLiteral("card type not allowed at this lock");
    case Reason::WrongCardCode:
        return QStringLiteral("wrong card code");
    case Reason::NotThisLock:
        return QStringLiteral("not for this lock");
    case Reason::NotThisFloor:
        return QStringLiteral("not for this floor");
    case Reason::BeforeStart:
        return QStringLiteral("not valid yet (before start)");
    case Reason::AfterEnd:
        return QStringLiteral("expired (after end)");
    case Reason::OutsideHours:
        return QStringLiteral("outside the card's daily hours");
    case Reason::LockDisabled:
        return QStringLiteral("lock disabled at this time");
    case Reason::Erased:
        return QStringLiteral("erased: a newer card of this holder slot was used here");
    case Reason::Deadlocked:
        return QStringLiteral("deadlocked from inside");
    case Reason::Stopped:
        return QStringLiteral("lock stopped");
    case Reason::OlderSystemCard:
        return QStringLiteral("older system card");
    case Reason::BadPayload:
        return QStringLiteral("setting card payload not valid");
    case Reason::FloorCardFirst:
        return QStringLiteral("open the lock with a floor card of its floor first");
    case Reason::BackupNotInUse:
        return QStringLiteral("backup cards not taken in by a reference card");
    case Reason::ErasedByEraseCard:
        return QStringLiteral("erased: cards of this type from earlier days are refused");
    case Reason::ReplacedByNewer:
        return QStringLiteral("replaced by a newer card");
    case Reason::NotAuthentic:
        return QStringLiteral("card not authentic");
    case Reason::EraseOutOfRange:
        return QStringLiteral("erase number beyond any the register has issued");
    case Reason::ReplayedSetting:
        return QStringLiteral("replayed setting card");
    }
    return QString();
}

uint16_t LockModel::eraseCeiling(const QDate& lockDay)
{
    // The ceiling is the date stamp EraseHeadroomDays past the lock's date, so an erase number
    // further ahead than that is refused by check() and clamped by remember().
    const QDate last = lockDay.addDays(EraseHeadroomDays);
    // a stamp holds 7 bits of year: past 2127 there is no higher one
    if (!last.isValid() || last.year() - 2000 >= 128)
        return 0xFFFF;
    return CardLayout::dateStamp(last);
}

LockModel::LockModel(const LockConfig& cfg) : m_cfg(cfg) {}

// Changes no state. content is written only after readCard succeeds. The tests run in a fixed
// order and the first failure wins, so a stopped lock reports Stopped even for an expired card.
LockModel::Decision LockModel::check(const MifareCard& card, const QDateTime& at, CardContent* content) const
{
    Decision d;
    CardContent c;
    // Read results other than those listed, such as read errors, all become Unreadable.
    switch (CardLayout::readCard(card, m_cfg.card, &c)) {
    case Success:
        break;
    case BlankCard:
        d.reason = Reason::BlankCard;
        return d;
    case OtherSystem:
        d.reason = Reason::OtherSystem;
        return d;
    case OtherHotel:
    case OtherHotelBlank:
        d.reason = Reason::OtherHotel;
        return d;
    case NotAuthentic:
        d.reason = Reason::NotAuthentic;
        return d;
    default:
        d.reason = Reason::Unreadable;
        return d;
    }
    *content = c;
    // A card that reads without a verified code is refused only when authenticatedOnly() holds.
    if (!c.authentic && authenticatedOnly()) {
        d.reason = Reason::NotAuthentic;
        return d;
    }
    const int nibble = c.nibble();
    // Only nibbles 4..10 are door cards; a setting nibble reaching here is refused.
    if (nibble < 4 || nibble > 10) {
        d.reason = Reason::TypeNotAllowed;
        return d;
    }
    // The nibble alone is not the type. Nibble 8 may also be 17 or 18, and nibble 10 may also be
    // 16, told apart by which enrolled code equals cardCode; no match gives 0.
    const int type = cardTypeOf(nibble, c.cardCode);
    if (type == 0) {
        d.reason = Reason::WrongCardCode;
        return d;
    }
    d.cardType = type;

    // Is the card meant for this lock, and which erase counter guards it here.
    if (m_cfg.kind == LockConfig::Passage) {
        // byteId indexes the eight bytes of block C. A byteId of 8 or more yields no bits, and so
        // does a byteValue of 0, which refuses every card.
        const uint8_t bits = m_cfg.byteId < 8 ? uint8_t(c.blockC[m_cfg.byteId]) : 0;
        if (m_cfg.byteValue == 0 || (bits & m_cfg.byteValue) == 0) {
            d.reason = Reason::NotThisLock;
            return d;
        }
        // At a passage, master cards keep their own counter per slot; every other card is guarded
        // by family 100, its door user slot.
        if (nibble == 4)
            d.family = 4, d.zone = 1, d.slot = c.slot();
        else
            d.family = 100, d.zone = 1, d.slot = c.doorSlot();
    } else {
        switch (type) {
        case 4:
            d.family = 4, d.zone = 1, d.slot = c.slot();
            break;
        case 5:
        case 6:
            if (!c.floorIds().contains(m_cfg.floorId)) {
                d.reason = Reason::NotThisFloor;
                return d;
            }
            d.family = nibble, d.zone = m_cfg.floorId, d.slot = c.slot();
            break;
        case 7:
            break; // maintenance cards open every lock and carry no erase number
        case 17:   // lift cards open lifts and passages only
            d.reason = Reason::NotThisLock;
            return d;
        case 18: // block B byte 0 is the department, never a lock id
            if (m_cfg.departmentId == 0 || uint8_t(c.blockB[0]) != m_cfg.departmentId) {
                d.reason = Reason::NotThisLock;
                return d;
            }
            d.family = 100, d.zone = 1, d.slot = c.doorSlot();
            break;
        case 16: // reference cards program the lock, they open nothing
            d.reason = Reason::TypeNotAllowed;
            return d;
        default: // 8 staff, 9 guest, 10 backup
            if (!c.lockIds().contains(m_cfg.lockId)) {
                d.reason = Reason::NotThisLock;
                return d;
            }
            // Staff, guest and backup cards share family 9 for this lock id, so a newer card of
            // any of them in a slot shuts out older cards of the others in that slot.
            d.family = 9, d.zone = m_cfg.lockId, d.slot = c.slot();
            break;
        }
    }

    // A stopped lock still opens type 4 cards, and only those.
    if (m_set.stopped && type != 4) {
        d.reason = Reason::Stopped;
        return d;
    }
    if (type == 10 && !m_set.backupInUse) {
        d.reason = Reason::BackupNotInUse;
        return d;
    }
    // erasedBefore maps a type to the date stamp of the erase card's day, and backupFrom holds the
    // same kind of stamp from reference card 3; an erase number below the stamp means the card is
    // from an earlier day.
    if ((m_set.erasedBefore.contains(type) && c.eraseNo < m_set.erasedBefore.value(type)) ||
        (type == 10 && c.eraseNo < m_set.backupFrom)) {
        d.reason = Reason::ErasedByEraseCard;
        return d;
    }
    // A backup card prepared before the card that last opened the room has had its day.
    if (type == 10 && m_set.latestStart.isValid() && c.start.isValid() && c.start < m_set.latestStart) {
        d.reason = Reason::ReplacedByNewer;
        return d;
    }
    // An invalid start or end leaves that side of the window open.
    if (c.start.isValid() && at < c.start) {
        d.reason = Reason::BeforeStart;
        return d;
    }
    if (c.end.isValid() && at > c.end) {
        d.reason = Reason::AfterEnd;
        return d;
    }
    // Staff-type cards carry daily hours: block A bytes 2 (start) and 3 (end), time bytes.
    const int startByte = uint8_t(c.blockA[2]), endByte = uint8_t(c.blockA[3]);
    // An end byte of 0 means the card has no daily hours. With bytes 64 and 144, a staff card
    // opens from 08:00 until just before 18:00.
    if (CardLayout::isStaffType(nibble) && endByte != 0 &&
        !inRange(timeByte(at.time()), startByte, endByte)) {
        d.reason = Reason::OutsideHours;
        return d;
    }
    // disableTime packs start low and end high like the ranges in rangeText; nibble 4 cards ignore
    // it, and a value of 0 switches it off.
    if (nibble != 4 && m_cfg.disableTime != 0 &&
        inRange(timeByte(at.time()), m_cfg.disableTime & 0xFF, m_cfg.disableTime >> 8)) {
        d.reason = Reason::LockDisabled;
        return d;
    }
    // Family 100 (passage and department users) is counted by doorEraseNo, every other family by
    // eraseNo.
    const uint16_t eraseNo = d.family == 100 ? c.doorEraseNo : c.eraseNo;
    // Maintenance cards at a room lock never set d.family, so they skip both erase tests. A
    // missing key reads as 0 and lets any number pass.
    if (d.family != 0 && eraseNo < highestErase(d.family, d.zone, d.slot)) {
        d.reason = Reason::Erased;
        return d;
    }
    // A number above the ceiling is more than EraseHeadroomDays ahead of the lock's date and is
    // not believed.
    if (d.family != 0 && eraseNo > eraseCeiling(at.date())) {
        d.reason = Reason::EraseOutOfRange;
        return d;
    }
    // Bolted from inside: only a card allowed to unlock a deadlock (flag bit 7) opens.
    if (m_deadlocked && m_cfg.kind == LockConfig::RoomLock && (c.flag & 0x80) == 0) {
        d.reason = Reason::Deadlocked;
        return d;
    }
    d.open = true;
    return d;
}

int LockModel::cardTypeOf(const QHash<int, uint16_t>& codes, int nibble, uint16_t cardCode)
{
    // The candidates are tried in order, so the plain nibble wins when two types share a code.
    // Nibble 10 bearing the code enrolled for 16 yields 16, a reference card.
    QList<int> types{nibble};
    if (nibble == 8)
        types << 17 << 18;
    else if (nibble == 10)
        types << 16;
    for (int t : types)
        if (codes.contains(t) && codes.value(t) == cardCode)
            return t;
    return 0;
}

void LockModel::setDeadlock(bool on, const QDateTime& at)
{
    // Only a real change is logged, as an event with three zero key bytes.
    if (m_deadlocked == on)
        return;
    m_deadlocked = on;
    Attempt a;
    a.at = at;
    a.keyData = QByteArray(3, '\0');
    a.event = on ? DeadlockOn : DeadlockOff;
    append(a);
}

LockModel::Decision LockModel::decide(const MifareCard& card, const QDateTime& at) const
{
    CardContent c;
    // A preview: neither the log nor the erase memory changes, and the content read is discarded.
    return check(card, lockTime(at), &c);
}

void LockModel::append(const Attempt& a)
{
    m_log << a;
    // The oldest entries are dropped past 2000. m_collected counts logged entries already handed
    // to a data card, so it drops with each dropped logged entry and stays on the same boundary.
    while (m_log.size() > 2000) {
        if (m_log.first().logged() && m_collected > 0)
            --m_collected;
        m_log.removeFirst();
    }
}

LockModel::Decision LockModel::present(MifareCard* card, const QDateTime& at)
{
    // Every opening through this path records flag 0.
    return presentWithFlag(card, at, [](const CardContent&, const Decision&) { return 0; });
}

LockModel::Decision LockModel::presentTwice(MifareCard* card, const QDateTime& at, bool* toggled)
{
    *toggled = false;
    // The second presentation is tried only if the first opened, and both are logged and both
    // raise erase numbers. A card with flag bit 6 then toggles normally-open, recording 0x41 when
    // it turns on and 0x01 when it turns off.
    const Decision first = present(card, at);
    if (!first.open)
        return first;
    return presentWithFlag(card, at, [this, toggled](const CardContent& c, const Decision& d) {
        if (!d.open || !(c.flag & 0x40))
            return 0;
        m_normallyOpen = !m_normallyOpen;
        *toggled = true;
        return m_normallyOpen ? 0x41 : 0x01;
    });
}

void LockModel::logEvent(int kind, int remote, const QDateTime& at)
{
    Attempt a;
    a.at = at;
    a.keyData = QByteArray(3, '\0');
    // For kind 160 the low four bits of remote go into key byte 0, and only the low byte of kind
    // is stored as the event.
    if (kind == 160)
        a.keyData[0] = char(remote & 0x0F);
    a.event = kind & 0xFF;
    append(a);
}

LockModel::Decision
LockModel::presentWithFlag(MifareCard* card, const QDateTime& presented,
                           const std::function<int(const CardContent&, const Decision&)>& flagOf)
{
    const QDateTime at = lockTime(presented);
    CardContent c;
    // A setting card must pass what a door card passes to be read at all; one without a
    // code at a lock that wants codes is refused below like any other.
    if (CardLayout::readCard(*card, m_cfg.card, &c) == Success && (c.authentic || !authenticatedOnly())) {
        const int n = c.nibble();
        // Nibble 1 is type 1 without a code lookup, since the system card brings the codes, its
        // own included.
        const int type = n == 1 ? 1 : cardTypeOf(n, c.cardCode);
        if ((n >= 1 && n <= 3) || (n >= 11 && n <= 15) || type == 16) {
            // A data card takes the log: d.set reports whether collect() wrote it. The record
            // count is read back from the card whatever collect() returned.
            if (n == CardLayout::DataCardNibble && type == 15) {
                Decision d;
                d.cardType = 15;
                const uint32_t rc = collect(card, presented);
                d.set = rc == Success;
                d.reason = d.set                ? Reason::None
                           : rc == NotAuthentic ? Reason::NotAuthentic
                                                : Reason::Unreadable;
                QList<QByteArray> records;
                CardRecords::readDataCard(CardRecords::imageReader(*card), m_cfg.card.section1, nullptr,
                                          &records);
                d.what = QStringLiteral("%1 records handed to the data card").arg(records.size());
                return d;
            }
            return applySetting(card, c, type, presented);
        }
    }
    // From here the card is treated as a door card and logged whether it opens or not.
    const Decision d = check(*card, at, &c);
    // Only authentic start times move newestSeen, which staleClock() uses against clock cards
    // older than what the lock has read.
    if (c.authentic && c.start.isValid())
        noteSeen(c.start);
    // The meeting card needs a floor card to have opened this room lock just before. Any other
    // card presented in between, or any setting card, clears this.
    m_floorCardLast = d.open && d.cardType == 5 && m_cfg.kind == LockConfig::RoomLock;
    Attempt a;
    a.at = at;
    a.keyData = c.keyData;
    a.open = d.open;
    a.reason = d.reason;
    a.flag = flagOf(c, d);
    append(a);
    if (!d.open)
        return d;
    // A card that opens a bolted room lock also logs a separate DeadlockOff event after its own
    // opening.
    if (m_deadlocked && m_cfg.kind == LockConfig::RoomLock) {
        m_deadlocked = false; // the card withdrew the bolt
        Attempt off = a;
        off.open = false; // an event, not a second opening
        off.event = DeadlockOff;
        off.flag = 0;
        append(off);
    }
    // Raises this slot's remembered erase number, so older cards of the same slot are refused as
    // Erased from now on.
    if (d.family != 0)
        remember(d.family, d.zone, d.slot, d.family == 100 ? c.doorEraseNo : c.eraseNo, at.date());
    // While backups are in use, the newest start among guest and backup cards that opened is kept,
    // and check() then refuses backup cards prepared before it.
    if ((d.cardType == 9 || d.cardType == 10) && m_set.backupInUse && c.start.isValid() &&
        (!m_set.latestStart.isValid() || c.start > m_set.latestStart))
        m_set.latestStart = c.start;
    // A floor, cleaning or department card may carry lost master cards: their slots get
    // the erase number above the lost card's, so the lost card no longer opens.
    const int lost = qMin<int>(uint8_t(c.blockA[8]), 5);
    for (int i = 0; i < lost; ++i) {
        const QByteArray e = c.blockA.mid(16 + 8 * i, 8);
        if (uint8_t(e[0]) != 4)
            continue;
        remember(4, 1, (uint8_t(e[1]) & 0x7F) + 1, CardLayout::u16(e, 2), at.date());
        remember(100, 1, CardLayout::u16(e, 4) + 1, CardLayout::u16(e, 6), at.date());
    }
    // Only staff-type cards get a record of this lock written back to them.
    if (CardLayout::isStaffType(c.nibble()))
        CardRecords::appendStaffRecord(card,
                                       cardHeldRecord(at, a.flag)); // a card without a ring is left alone
    return d;
}

LockModel::Decision LockModel::applySetting(MifareCard* card, const CardContent& c, int type,
                                            const QDateTime& presented)
{
    // Every outcome is logged, because refuse() and done() each append one Attempt. done() also
    // stores the card's sequence number, so that card or an older one of the same sequence is
    // refused later.
    Q_UNUSED(card);
    const QDateTime at = lockTime(presented);
    // floorCardLast is consumed here: any setting card, applied or refused, clears it.
    const bool floorCardLast = m_floorCardLast;
    m_floorCardLast = false;
    Decision d;
    d.cardType = type;
    Attempt a;
    a.at = at;
    a.keyData = c.keyData;
    // Only a verified code vouches for the number: a card without one counts as 0.
    const QString seqKey = sequenceKey(type, c);
    const uint32_t seq = c.authentic ? CardLayout::settingSequence(c) : 0;
    const auto refuse = [&](Reason r) {
        d.reason = a.reason = r;
        append(a);
        return d;
    };
    const auto done = [&](const QString& what, bool record = false, int flag = 0) {
        if (!seqKey.isEmpty() && seq > 0)
            m_set.sequences.insert(seqKey, seq);
        d.set = true;
        d.what = a.what = what;
        a.record = record;
        a.flag = flag;
        append(a);
        return d;
    };
    const bool room = m_cfg.kind == LockConfig::RoomLock;
    const QByteArray& A = c.blockA;
    const QByteArray& B = c.blockB;
    const uint16_t stamp = CardLayout::dateStamp(at.date());
    const QString stampText = at.date().toString(QStringLiteral("yyyy-MM-dd"));

    // Without an enrolment match the card has no type, and it is refused before the replay check.
    if (type == 0)
        return refuse(Reason::WrongCardCode);
    // A setting card not newer than the last one of its sequence this lock applied: the same
    // card held again, or an older one.
    if (!seqKey.isEmpty() && m_set.sequences.contains(seqKey) && seq <= m_set.sequences.value(seqKey))
        return refuse(Reason::ReplayedSetting);

    switch (type) {
    case 1: { // system card: enrols the lock
        // Block B holds the codes for types 2..17 as two-byte values at offsets 0..30, with type
        // 18 at offset 32. Any zero code refuses the whole card.
        QHash<int, uint16_t> codes{{1, c.cardCode}};
        for (int t = 2; t <= 17; ++t)
            codes.insert(t, CardLayout::u16(B, 2 * (t - 2)));
        codes.insert(18, CardLayout::u16(B, 32));
        for (uint16_t code : codes)
            if (code == 0)
                return refuse(Reason::BadPayload);
        // Once enrolled, a system card re-enrols only with an erase number at least the current
        // one; an equal one is accepted.
        if (m_set.enrolled && c.eraseNo < m_set.systemEraseNo)
            return refuse(Reason::OlderSystemCard);
        // A bedByte low nibble of 1 asks for the memory to be cleared.
        const bool clear = (c.bedByte & 0x0F) == 1;
        if (clear) { // everything the lock holds, but its clock and what it has seen
            const Settings kept = m_set;
            m_set = Settings();
            m_set.clockOffset = kept.clockOffset;
            m_set.sawAuthenticSystem = kept.sawAuthenticSystem;
            m_set.newestSeen = kept.newestSeen;
            // The sequences survive the clear, so setting cards already applied are still refused
            // as replays after a reset.
            m_set.sequences = kept.sequences;
            m_seen.clear();
            m_log.clear();
            m_collected = 0;
            m_deadlocked = false;
            m_normallyOpen = false;
        }
        m_set.enrolled = true;
        // Block A byte 7, bit 0, makes the lock take authenticated cards only.
        m_set.authenticatedOnly = (uint8_t(A[7]) & 0x01) != 0;
        m_set.sawAuthenticSystem = m_set.sawAuthenticSystem || c.authentic;
        m_set.systemEraseNo = c.eraseNo;
        m_set.system = A.left(7);
        m_codes = codes;
        return done(
            QStringLiteral("%1enrolled: card codes of types 1-18, system erase number %2%3")
                .arg(clear ? QStringLiteral("memory cleared; ") : QString())
                .arg(c.eraseNo)
                .arg(m_set.authenticatedOnly ? QStringLiteral(", authenticated cards only") : QString()));
    }
    case 11: { // clock card
        // Block A byte 0 must be 1. The offset is stored as the seconds from the presented time to
        // the card's clock, and the logged attempt carries the new clock time.
        const QDateTime t = clockOf(A);
        if (uint8_t(A[0]) != 1 || !t.isValid())
            return refuse(Reason::BadPayload);
        // Refused when staleClock() judges the card's clock stale against the lock's present time;
        // see staleClock() for the rule.
        if (staleClock(t, at))
            return refuse(Reason::ReplayedSetting);
        m_set.clockOffset = presented.secsTo(t);
        noteSeen(t);
        a.at = t;
        return done(QStringLiteral("clock set to %1").arg(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }
    case 3: { // parameter card: one lock, passage, lift or parking barrier, maybe a clock
        // bedByte picks the table. 0 is a room lock named by its lock id in block B bytes 2..3,
        // and 1 is a passage named by byteId and bitId in B bytes 4 and 5. Tables 2 and 3 pass the
        // range check but never match this lock.
        const int tab = c.bedByte;
        const QDateTime t = clockOf(A);
        if (tab > 3 || (uint8_t(A[0]) == 1 && !t.isValid()))
            return refuse(Reason::BadPayload);
        const bool mine = room ? tab == 0 && CardLayout::u16(B, 2) == m_cfg.lockId
                               : tab == 1 && uint8_t(B[4]) == m_cfg.byteId && uint8_t(B[5]) == m_cfg.bitId;
        if (!mine)
            return refuse(Reason::NotThisLock);
        if (uint8_t(A[0]) == 1 && staleClock(t, at))
            return refuse(Reason::ReplayedSetting);
        // The ranges come from B bytes 8..9 and 10..11. Fire detection, B byte 16, is taken only
        // at passages.
        m_set.openTime = CardLayout::u16(B, 8);
        m_set.autoOpenTime = CardLayout::u16(B, 10);
        if (!room)
            m_set.detectFire = uint8_t(B[16]);
        QString what = QStringLiteral("open time %1, auto-open time %2")
                           .arg(rangeText(m_set.openTime), rangeText(m_set.autoOpenTime));
        // Block A byte 0 set to 1 means the card also carries a clock, validated above.
        if (uint8_t(A[0]) == 1) {
            m_set.clockOffset = presented.secsTo(t);
            noteSeen(t);
            a.at = t;
            what +=
                QStringLiteral("; clock set to %1").arg(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        }
        return done(what);
    }
    case 12: // meeting card: normally open after a floor card of this floor, off again
        if (!room)
            return refuse(Reason::NotThisLock);
        // Turning the meeting off needs no floor card. On and off are both logged as records, with
        // flag 1 for on and 0 for off.
        if (m_set.meeting) {
            m_set.meeting = m_normallyOpen = false;
            return done(QStringLiteral("meeting over: normally open off"), true, 0);
        }
        if (!floorCardLast)
            return refuse(Reason::FloorCardFirst);
        m_set.meeting = m_normallyOpen = true;
        return done(QStringLiteral("meeting: normally open on"), true, 1);
    case 14: // stop card
        // Each stop card toggles, so a second one sets the lock running again.
        m_set.stopped = !m_set.stopped;
        return done(m_set.stopped ? QStringLiteral("lock stopped: only master cards open")
                                  : QStringLiteral("lock running again"),
                    true, m_set.stopped ? 1 : 0);
    case 16: // reference card
        // bedByte 1 takes backup cards in and 2 refuses them. 3 takes them in and raises
        // backupFrom to today's stamp, never lowering it; other values are bad payloads.
        switch (c.bedByte) {
        case 1:
            m_set.backupInUse = true;
            m_set.latestStart = QDateTime(); // cards prepared long ago work from now on
            return done(QStringLiteral("backup cards taken in"));
        case 2:
            m_set.backupInUse = false;
            return done(QStringLiteral("backup cards refused"));
        case 3:
            m_set.backupInUse = true;
            m_set.latestStart = QDateTime();
            m_set.backupFrom = qMax(m_set.backupFrom, stamp);
            return done(
                QStringLiteral("backup cards taken in; those issued before %1 refused").arg(stampText));
        }
        return refuse(Reason::BadPayload);
    case 2: { // remote-control card: number + (operation + 1) x 16
        // bedByte 0x15 is operation 0 (add) on remote 5, and 0x5n is operation 4, a read that
        // changes nothing. A remote's value counts replacements, so replacing an unknown remote
        // starts it at 0.
        const int op = (c.bedByte >> 4) - 1, no = c.bedByte & 0x0F;
        switch (op) {
        case 0:
            if (!m_set.remotes.contains(no))
                m_set.remotes.insert(no, 0);
            return done(QStringLiteral("remote %1 added").arg(no));
        case 1:
            m_set.remotes.insert(no, m_set.remotes.value(no, -1) + 1);
            return done(QStringLiteral("remote %1 replaced").arg(no));
        case 2:
            m_set.remotes.remove(no);
            return done(QStringLiteral("remote %1 cancelled").arg(no));
        case 3:
            m_set.remotes.clear();
            return done(QStringLiteral("all remotes cancelled"));
        case 4:
            return done(QStringLiteral("remote cancellations read; nothing changed"));
        }
        return refuse(Reason::BadPayload);
    }
    case 13: { // erase card
        const int target = c.bedByte;
        // Up to seven types are read from block A, stopping at the first zero. An unknown or
        // repeated type, or none at all, refuses the card.
        if (target == 0) { // by type: block A lists the types
            QList<int> types;
            for (int i = 0; i < 7 && uint8_t(A[i]) != 0; ++i)
                types << uint8_t(A[i]);
            for (int t : types)
                if (!typesErasable().contains(t) || types.count(t) > 1)
                    return refuse(Reason::BadPayload);
            if (types.isEmpty())
                return refuse(Reason::BadPayload);
            QStringList names;
            for (int t : types) {
                if (t == 2) {
                    m_set.remotes.clear();
                    continue;
                }
                // qMax keeps the stamp from going back if an older erase card is applied after a
                // newer one.
                m_set.erasedBefore.insert(t, qMax(m_set.erasedBefore.value(t), stamp));
                names << QString::number(t);
            }
            QString what = names.isEmpty() ? QString()
                                           : QStringLiteral("cards of types %1 issued before %2 refused")
                                                 .arg(names.join(QStringLiteral(", ")), stampText);
            if (types.contains(2))
                what += QString(what.isEmpty() ? "" : "; ") + QStringLiteral("remotes forgotten");
            return done(what);
        }
        // One card: block A 0..7 shaped like a lost master entry, block B its floors or locks.
        if (uint8_t(A[0]) != target)
            return refuse(Reason::BadPayload);
        // The slots follow the lost master entry layout: the low 7 bits of byte 1 and the u16 at
        // 4, each plus one, with erase numbers at 2 and 6.
        const int slot = (uint8_t(A[1]) & 0x7F) + 1, doorSlot = CardLayout::u16(A, 4) + 1;
        const uint16_t erase = CardLayout::u16(A, 2), doorErase = CardLayout::u16(A, 6);
        QList<int> floors;
        for (uint8_t f : c.floorIds())
            floors << f;
        bool applies = false;
        switch (target) {
        case 4:
            remember(4, 1, slot, erase, at.date());
            remember(100, 1, doorSlot, doorErase, at.date());
            applies = true;
            break;
        case 5:
        case 6:
        case 8:
        case 9:
        case 10:
        case 18:
            if (!room) { // passages guard every card but master cards by its door user
                remember(100, 1, doorSlot, doorErase, at.date());
                applies = true;
            } else if (target == 5 || target == 6) {
                // At a room lock, floor and cleaning cards are shut out only when block B lists
                // this floor, and under this floor's zone.
                if ((applies = floors.contains(m_cfg.floorId)))
                    remember(target, m_cfg.floorId, slot, erase, at.date());
            } else if (target == 18) {
                if ((applies = m_cfg.departmentId != 0 && uint8_t(B[0]) == m_cfg.departmentId))
                    remember(100, 1, doorSlot, doorErase, at.date());
            } else if ((applies = c.lockIds().contains(m_cfg.lockId))) {
                remember(9, m_cfg.lockId, slot, erase, at.date());
            }
            break;
        default:
            return refuse(Reason::BadPayload);
        }
        // Nothing was remembered, so the card is logged as a refusal and its sequence is not
        // stored.
        if (!applies)
            return refuse(Reason::NotThisLock);
        // The door slot and door erase number are reported for department cards, and for every
        // non-master card at a passage.
        return done(QStringLiteral("card of type %1 in slot %2 shut out (erase numbers below %3 refused)")
                        .arg(target)
                        .arg(target == 18 || (!room && target != 4) ? doorSlot : slot)
                        .arg(target == 18 || (!room && target != 4) ? doorErase : erase));
    }
    }
    // Setting types with no case above end here, still logged.
    return refuse(Reason::TypeNotAllowed);
}

QString LockModel::sequenceKey(int type, const CardContent& c)
{
    // An empty key turns the replay check off for that kind.
    if (!CardLayout::isNumberedSetting(type))
        return QString();
    // A single-card erase card gets a key per target type, slot and door slot, such as
    // "13:9:3:12", so erasing one card does not block erasing another. Every other numbered kind
    // shares one key per type.
    if (type != 13 || c.bedByte == 0)
        return QString::number(type);
    return QStringLiteral("13:%1:%2:%3")
        .arg(uint8_t(c.blockA[0]))
        .arg(uint8_t(c.blockA[1]) & 0x7F)
        .arg(CardLayout::u16(c.blockA, 4));
}

void LockModel::remember(int family, int zone, int slot, uint16_t eraseNo, const QDate& lockDay)
{
    // Clamping first means a card with a far-future number cannot fix the slot above every later
    // card. The stored value is only ever raised.
    eraseNo = qMin(eraseNo, eraseCeiling(lockDay));
    const QString k = seenKey(family, zone, slot);
    if (eraseNo > m_seen.value(k))
        m_seen[k] = eraseNo;
}

uint16_t LockModel::highestErase(int family, int zone, int slot) const
{
    // An unknown key gives 0, which every erase number passes.
    return m_seen.value(seenKey(family, zone, slot));
}

void LockModel::setBattery(int tenthsOfVolt, int percent)
{
    m_batteryTenths = tenthsOfVolt;
    m_batteryPercent = percent;
}

QByteArray LockModel::infoBlock(const QDateTime& now, int recordCount) const
{
    // This is the 32-byte block for the data card. It holds the lock clock in BCD as on a clock
    // card (bytes 0..6), the lock kind at 7, ids at 8..12, battery at 13..14, a fixed 0xA5 at 15,
    // the record count at 16..17 and version bytes at 24..25.
    QByteArray b(32, '\0');
    b[0] = char(bcd(now.time().second()));
    b[1] = char(bcd(now.time().minute()));
    b[2] = char(bcd(now.time().hour()));
    b[3] = char(bcd(now.date().day()));
    b[4] = char(now.date().dayOfWeek() % 7);
    b[5] = char(bcd(now.date().month()));
    b[6] = char(bcd(now.date().year() - 2000));
    b[7] = char(m_cfg.kind);
    b[9] = char(m_cfg.floorId);
    if (m_cfg.kind == LockConfig::Passage) {
        b[10] = char(m_cfg.byteId);
        b[11] = char(m_cfg.bitId);
        b[12] = char(m_cfg.doorNo);
    } else {
        b[8] = char(m_cfg.departmentId);
        CardLayout::put16(&b, 10, m_cfg.lockId);
    }
    // The low 7 bits hold tenths of a volt, and bit 7 is set below 4.8 V, so 45 gives 0xAD.
    b[13] = char((m_batteryTenths & 0x7F) | (m_batteryTenths < 48 ? 0x80 : 0));
    b[14] = char(m_batteryPercent);
    b[15] = char(0xA5);
    CardLayout::put16(&b, 16, uint16_t(recordCount));
    b[24] = 0; // firmware 1.0
    b[25] = 1;
    return b;
}

QByteArray LockModel::openingRecord(const Attempt& a)
{
    // The record is 8 bytes: the first three key bytes padded with zeros, the BCD minute then
    // hour, the date stamp at 5..6, and at 7 the event code, or the flag for card events.
    QByteArray r(8, '\0');
    r.replace(0, 3, a.keyData.left(3).leftJustified(3, '\0'));
    r[3] = char(bcd(a.at.time().minute()));
    r[4] = char(bcd(a.at.time().hour()));
    CardLayout::put16(&r, 5, CardLayout::dateStamp(a.at.date()));
    r[7] = char(a.event != CardEvent ? a.event : a.flag);
    return r;
}

QByteArray LockModel::cardHeldRecord(const QDateTime& at, int flag) const
{
    QByteArray r(8, '\0');
    // At a passage, byte 0 carries 1 in the high nibble and the door number in the low one. A room
    // lock puts its id at bytes 1..2.
    if (m_cfg.kind == LockConfig::Passage) {
        r[0] = char((1 << 4) | (m_cfg.doorNo & 0x0F));
        r[1] = char(m_cfg.byteId);
        r[2] = char(m_cfg.bitId);
    } else {
        CardLayout::put16(&r, 1, m_cfg.lockId);
    }
    r[3] = char(bcd(at.time().minute()));
    r[4] = char(bcd(at.time().hour()));
    CardLayout::put16(&r, 5, CardLayout::dateStamp(at.date()));
    r[7] = char(flag);
    return r;
}

// A clock that would take the lock back by more than the tolerance is stale unless it is
// newer than every moment the lock has seen: a clock card held again days later, or one
// made before cards the lock has since read, cannot make an expired card open again. A lock
// whose clock ran ahead is set right by a clock card newer than anything it has seen.
bool LockModel::staleClock(const QDateTime& t, const QDateTime& lockNow) const
{
    // Until an authentic time has been seen no clock is stale, and neither is a clock within
    // ClockToleranceSecs of the lock's time.
    return t.secsTo(lockNow) > ClockToleranceSecs && m_set.newestSeen.isValid() && t <= m_set.newestSeen;
}

void LockModel::noteSeen(const QDateTime& t)
{
    // Keeps the latest moment only; earlier ones are ignored.
    if (!m_set.newestSeen.isValid() || t > m_set.newestSeen)
        m_set.newestSeen = t;
}

uint32_t LockModel::collect(MifareCard* card, const QDateTime& now)
{
    CardContent c;
    const uint32_t rc = CardLayout::readCard(*card, m_cfg.card, &c);
    if (rc != Success)
        return rc;
    // The data card's code as the lock goes by it (its system card's once enrolled), and a
    // record that verifies: a forged data card takes no log and marks nothing collected.
    if (c.nibble() != CardLayout::DataCardNibble || cardTypeOf(c.nibble(), c.cardCode) != 15)
        return CardRecords::NoRecords + 1; // "not a data card"
    if (!c.authentic)
        return NotAuthentic;
    // A bedByte high nibble of 1 asks for the whole log; otherwise only the entries not yet
    // collected go out.
    const Handover h = handOver(now, (c.bedByte >> 4) == 1);
    // The log goes out sealed with the lock-log key, under the next value of the lock's
    // running counter: the program can tell a log from this lock from one written elsewhere.
    if (!CardRecords::writeDataCard(card, m_cfg.card.section1, h.info, h.records,
                                    CardKeys::logKey(m_cfg.card.root()), m_logCounter + 1))
        return WriteFailed;
    // The counter advances and entries are marked collected only after a successful write, so a
    // failed write can be retried under the same counter.
    ++m_logCounter;
    markCollected(h);
    return Success;
}

LockModel::Handover LockModel::handOver(const QDateTime& now, bool all) const
{
    Handover h;
    // Only logged attempts count. Unless all is set, the first m_collected of them are skipped,
    // and the info block carries the number actually handed over.
    for (const Attempt& a : m_log) {
        if (!a.logged())
            continue;
        if (all || h.entries >= m_collected)
            h.records << openingRecord(a);
        ++h.entries;
    }
    h.info = infoBlock(lockTime(now), int(h.records.size()));
    return h;
}

QJsonObject LockModel::saveState() const
{
    // Times are written without a zone in one text format. The 32-bit counter and the sequence
    // numbers are written as doubles because they may exceed an int.
    QJsonObject seen;
    for (auto it = m_seen.begin(); it != m_seen.end(); ++it)
        seen.insert(it.key(), int(it.value()));
    QJsonArray log;
    for (const Attempt& a : m_log)
        log.append(QJsonObject{{"at", a.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                               {"key", QString::fromLatin1(a.keyData.toHex().toUpper())},
                               {"open", a.open},
                               {"event", a.event},
                               {"flag", a.flag},
                               {"record", a.record},
                               {"what", a.what},
                               {"reason", QString::fromLatin1(reasonKey(a.reason))}});
    QJsonObject codes, erased, remotes, sequences;
    for (auto it = m_set.sequences.begin(); it != m_set.sequences.end(); ++it)
        sequences.insert(it.key(), double(it.value()));
    for (auto it = m_codes.begin(); it != m_codes.end(); ++it)
        codes.insert(QString::number(it.key()), int(it.value()));
    for (auto it = m_set.erasedBefore.begin(); it != m_set.erasedBefore.end(); ++it)
        erased.insert(QString::number(it.key()), int(it.value()));
    for (auto it = m_set.remotes.begin(); it != m_set.remotes.end(); ++it)
        remotes.insert(QString::number(it.key()), it.value());
    const QJsonObject settings{
        {"enrolled", m_set.enrolled},
        {"codes", codes},
        {"systemEraseNo", int(m_set.systemEraseNo)},
        {"system", QString::fromLatin1(m_set.system.toHex())},
        {"clockOffset", double(m_set.clockOffset)},
        {"stopped", m_set.stopped},
        {"meeting", m_set.meeting},
        {"backupInUse", m_set.backupInUse},
        {"backupFrom", int(m_set.backupFrom)},
        {"latestStart", m_set.latestStart.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"erasedBefore", erased},
        {"remotes", remotes},
        {"openTime", int(m_set.openTime)},
        {"autoOpenTime", int(m_set.autoOpenTime)},
        {"detectFire", m_set.detectFire},
        {"authenticatedOnly", m_set.authenticatedOnly},
        {"sawAuthenticSystem", m_set.sawAuthenticSystem},
        {"newestSeen", m_set.newestSeen.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"sequences", sequences},
        {"floorCardLast", m_floorCardLast}};
    return QJsonObject{{"settings", settings},
                       {"seen", seen},
                       {"log", log},
                       {"collected", m_collected},
                       {"logCounter", double(m_logCounter)},
                       {"deadlocked", m_deadlocked},
                       {"normallyOpen", m_normallyOpen},
                       {"battery", m_batteryTenths},
                       {"batteryPercent", m_batteryPercent}};
}

void LockModel::loadState(const QJsonObject& o)
{
    // Every field is replaced, with missing ones taking defaults. Attempts whose time does not
    // parse are dropped, so collected is bounded by the log actually kept.
    m_seen.clear();
    m_log.clear();
    const QJsonObject seen = o.value("seen").toObject();
    for (auto it = seen.begin(); it != seen.end(); ++it)
        m_seen.insert(it.key(), uint16_t(it.value().toInt()));
    for (const QJsonValue& v : o.value("log").toArray()) {
        const QJsonObject e = v.toObject();
        Attempt a;
        a.at = QDateTime::fromString(e.value("at").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The key data is forced to exactly three bytes, zero-padded or cut.
        a.keyData = QByteArray::fromHex(e.value("key").toString().toLatin1()).leftJustified(3, '\0').left(3);
        a.open = e.value("open").toBool();
        a.event = e.value("event").toInt();
        a.flag = e.value("flag").toInt() & 0xFF;
        a.record = e.value("record").toBool();
        a.what = e.value("what").toString();
        // The reason is matched by its tag; an unknown tag leaves the attempt's default.
        for (int r = int(Reason::None); r <= int(Reason::ReplayedSetting); ++r)
            if (e.value("reason").toString() == QLatin1String(reasonKey(Reason(r))))
                a.reason = Reason(r);
        if (a.at.isValid())
            m_log << a;
    }
    m_collected = qBound(0, o.value("collected").toInt(), int(m_log.size()));
    // Negative or oversized counters are clamped rather than wrapped.
    m_logCounter = uint32_t(qBound(0.0, o.value("logCounter").toDouble(), double(UINT32_MAX)));
    const QJsonObject set = o.value("settings").toObject();
    m_set = Settings();
    m_codes.clear();
    const QJsonObject codes = set.value("codes").toObject();
    for (auto it = codes.begin(); it != codes.end(); ++it)
        m_codes.insert(it.key().toInt(), uint16_t(it.value().toInt()));
    // An enrolment without every code is no enrolment: the lock goes back to the register's.
    m_set.enrolled = set.value("enrolled").toBool() && m_codes.size() == 18;
    m_set.systemEraseNo = uint16_t(set.value("systemEraseNo").toInt());
    m_set.system =
        QByteArray::fromHex(set.value("system").toString().toLatin1()).leftJustified(7, '\0').left(7);
    m_set.clockOffset = qint64(set.value("clockOffset").toDouble());
    m_set.stopped = set.value("stopped").toBool();
    m_set.meeting = set.value("meeting").toBool();
    m_set.backupInUse = set.value("backupInUse").toBool();
    m_set.backupFrom = uint16_t(set.value("backupFrom").toInt());
    m_set.latestStart =
        QDateTime::fromString(set.value("latestStart").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QJsonObject erased = set.value("erasedBefore").toObject();
    for (auto it = erased.begin(); it != erased.end(); ++it)
        m_set.erasedBefore.insert(it.key().toInt(), uint16_t(it.value().toInt()));
    const QJsonObject remotes = set.value("remotes").toObject();
    for (auto it = remotes.begin(); it != remotes.end(); ++it)
        m_set.remotes.insert(it.key().toInt(), it.value().toInt());
    m_set.openTime = uint16_t(set.value("openTime").toInt());
    m_set.autoOpenTime = uint16_t(set.value("autoOpenTime").toInt());
    m_set.detectFire = set.value("detectFire").toInt();
    m_set.authenticatedOnly = set.value("authenticatedOnly").toBool();
    m_set.sawAuthenticSystem = set.value("sawAuthenticSystem").toBool();
    m_set.newestSeen =
        QDateTime::fromString(set.value("newestSeen").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A state saved before setting cards were numbered has none: every kind starts at 0.
    const QJsonObject sequences = set.value("sequences").toObject();
    for (auto it = sequences.begin(); it != sequences.end(); ++it) {
        const double v = it.value().toDouble();
        // Zero, negative or oversized numbers are dropped, leaving that kind without a sequence.
        if (v > 0 && v <= double(UINT32_MAX))
            m_set.sequences.insert(it.key(), uint32_t(v));
    }
    m_floorCardLast = set.value("floorCardLast").toBool();
    m_deadlocked = o.value("deadlocked").toBool();
    m_normallyOpen = o.value("normallyOpen").toBool();
    // A state without battery values loads as 6.0 V and 100%.
    m_batteryTenths = o.value("battery").toInt(60);
    m_batteryPercent = o.value("batteryPercent").toInt(100);
}
