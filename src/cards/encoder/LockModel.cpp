/*
 * Simulates one lock. check runs a card through a fixed series of tests and returns a Decision.
 * present and its variants apply that decision: they log an Attempt, raise the highest erase
 * numbers seen per family, zone and slot, clear a deadlock and append a record to staff cards.
 * collect copies logged attempts onto a data card, with m_collected counting the logged entries a
 * data card has already taken, so later collections return only newer ones. The log keeps at most
 * 2000 entries, and saveState and loadState carry the whole state through JSON.
 */
#include "cards/encoder/LockModel.h"
#include "cards/encoder/CardRecords.h"

#include <QJsonArray>

using namespace EncoderResult;

namespace {
uint8_t bcd(int v)
{
    // Only the last two decimal digits are packed, tens in the high nibble; for example 37 gives
    // 0x37 and year 2024 minus 2000 gives 0x24.
    return uint8_t(((v / 10) % 10) << 4 | (v % 10));
}
int timeByte(const QTime& t)
{
    // Eight steps per hour, one per ten minutes; for example 13:45 gives 13*8+4 = 108. Minutes
    // only reach 5, so codes 6 and 7 of each hour never occur.
    return t.hour() * 8 + t.minute() / 10;
}

// Is the time byte inside a daily range [start, end); a range past midnight wraps.
bool inRange(int tb, int start, int end)
{
    // Equal bounds count as always inside. In a wrapping range such as start 176 (22:00) and end
    // 48 (06:00), 01:00 (8) is inside and 12:00 (96) is not.
    if (start == end)
        return true;
    return start < end ? (tb >= start && tb < end) : (tb >= start || tb < end);
}

QString seenKey(int f, int z, int s)
{
    // The key joins family, zone and slot with colons, for example 9:301:2, and keys both m_seen
    // and the saved seen object.
    return QStringLiteral("%1:%2:%3").arg(f).arg(z).arg(s);
}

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
    }
    // Fallback after the switch, returning the same key as Reason::None.
    return "none";
}
} // namespace

QString LockModel::reasonText(Reason r)
{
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
    }
    return QString();
}

LockModel::LockModel(const LockConfig& cfg) : m_cfg(cfg) {}

// The tests run in this order and the first failure decides: readable card, type nibble 4 to 10,
// card code, target lock, start and end, daily hours, lock-disable time, erase number, deadlock.
LockModel::Decision LockModel::check(const MifareCard& card, const QDateTime& at, CardContent* content) const
{
    Decision d;
    CardContent c;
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
    default:
        d.reason = Reason::Unreadable;
        return d;
    }
    *content = c;
    const int nibble = c.nibble();
    if (nibble < 4 || nibble > 10) {
        d.reason = Reason::TypeNotAllowed;
        return d;
    }
    // A card whose code matches no allowed type for its nibble gets type 0 and is refused as a
    // wrong card code.
    const int type = cardTypeOf(nibble, c.cardCode);
    if (type == 0) {
        d.reason = Reason::WrongCardCode;
        return d;
    }
    d.cardType = type;

    // Is the card meant for this lock, and which erase counter guards it here.
    if (m_cfg.kind == LockConfig::Passage) {
        // A passage lock tests its own bit mask against the byte of block C that byteId selects; a
        // byteId of 8 or more, or a zero mask, never matches.
        const uint8_t bits = m_cfg.byteId < 8 ? uint8_t(c.blockC[m_cfg.byteId]) : 0;
        if (m_cfg.byteValue == 0 || (bits & m_cfg.byteValue) == 0) {
            d.reason = Reason::NotThisLock;
            return d;
        }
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
            // Type 7 leaves family at 0, which later skips both the erase test and remember.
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
        default: // 8 staff, 9 guest, 10 backup, 16 reference
            if (!c.lockIds().contains(m_cfg.lockId)) {
                d.reason = Reason::NotThisLock;
                return d;
            }
            d.family = 9, d.zone = m_cfg.lockId, d.slot = c.slot();
            break;
        }
    }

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
    if (CardLayout::isStaffType(nibble) && endByte != 0 &&
        !inRange(timeByte(at.time()), startByte, endByte)) {
        d.reason = Reason::OutsideHours;
        return d;
    }
    // The disable time holds the start time byte in its low byte and the end in its high byte;
    // cards of nibble 4 ignore it.
    if (nibble != 4 && m_cfg.disableTime != 0 &&
        inRange(timeByte(at.time()), m_cfg.disableTime & 0xFF, m_cfg.disableTime >> 8)) {
        d.reason = Reason::LockDisabled;
        return d;
    }
    // Door-slot family 100 is guarded by doorEraseNo and every other family by eraseNo. An equal
    // number still opens, so only an older card of the slot is refused.
    const uint16_t eraseNo = d.family == 100 ? c.doorEraseNo : c.eraseNo;
    if (d.family != 0 && eraseNo < highestErase(d.family, d.zone, d.slot)) {
        d.reason = Reason::Erased;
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
    // Nibble 8 may also stand for types 17 and 18, and nibble 10 for type 16. The first candidate
    // whose configured code equals the card's code wins, so the nibble's own type is tried first.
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
    // Setting the state it already has logs nothing.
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
    return check(card, at, &c);
}

void LockModel::append(const Attempt& a)
{
    m_log << a;
    // When a logged entry falls off the front of the log, m_collected shrinks with it, so it keeps
    // counting collected entries among those still held.
    while (m_log.size() > 2000) {
        if (m_log.first().logged() && m_collected > 0)
            --m_collected;
        m_log.removeFirst();
    }
}

LockModel::Decision LockModel::present(MifareCard* card, const QDateTime& at)
{
    return presentWithFlag(card, at, [](const CardContent&, const Decision&) { return 0; });
}

LockModel::Decision LockModel::presentTwice(MifareCard* card, const QDateTime& at, bool* toggled)
{
    *toggled = false;
    // The first presentation is logged like any other; only if it opens is the card presented a
    // second time.
    const Decision first = present(card, at);
    if (!first.open)
        return first;
    return presentWithFlag(card, at, [this, toggled](const CardContent& c, const Decision& d) {
        // Only a card that opens and has flag bit 0x40 toggles normally-open mode. The second
        // attempt is logged with 0x41 when the mode is now on and 0x01 when it is off, and with 0
        // otherwise.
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
    // For event 160 the low nibble of remote goes into the first key byte; only the low byte of
    // kind is kept as the event.
    if (kind == 160)
        a.keyData[0] = char(remote & 0x0F);
    a.event = kind & 0xFF;
    append(a);
}

LockModel::Decision
LockModel::presentWithFlag(MifareCard* card, const QDateTime& at,
                           const std::function<int(const CardContent&, const Decision&)>& flagOf)
{
    CardContent c;
    const Decision d = check(*card, at, &c);
    Attempt a;
    a.at = at;
    // Every presentation is logged, refused ones too, with the reason check gave.
    a.keyData = c.keyData;
    a.open = d.open;
    a.reason = d.reason;
    a.flag = flagOf(c, d);
    append(a);
    if (!d.open)
        return d;
    if (m_deadlocked && m_cfg.kind == LockConfig::RoomLock) {
        m_deadlocked = false; // the card withdrew the bolt
        // The deadlock release is logged as a separate event entry copied from the opening, with
        // open and flag cleared.
        Attempt off = a;
        off.open = false; // an event, not a second opening
        off.event = DeadlockOff;
        off.flag = 0;
        append(off);
    }
    if (d.family != 0)
        remember(d.family, d.zone, d.slot, d.family == 100 ? c.doorEraseNo : c.eraseNo);
    // A floor, cleaning or department card may carry lost master cards: their slots get
    // the erase number above the lost card's, so the lost card no longer opens.
    const int lost = qMin<int>(uint8_t(c.blockA[8]), 5);
    for (int i = 0; i < lost; ++i) {
        const QByteArray e = c.blockA.mid(16 + 8 * i, 8);
        if (uint8_t(e[0]) != 4)
            continue;
        remember(4, 1, (uint8_t(e[1]) & 0x7F) + 1, CardLayout::u16(e, 2));
        remember(100, 1, CardLayout::u16(e, 4) + 1, CardLayout::u16(e, 6));
    }
    if (CardLayout::isStaffType(c.nibble()))
        CardRecords::appendStaffRecord(card,
                                       cardHeldRecord(at, a.flag)); // a card without a ring is left alone
    return d;
}

void LockModel::remember(int family, int zone, int slot, uint16_t eraseNo)
{
    const QString k = seenKey(family, zone, slot);
    // Erase numbers only ever rise; a lower or equal number leaves the stored one as it is.
    if (eraseNo > m_seen.value(k))
        m_seen[k] = eraseNo;
}

uint16_t LockModel::highestErase(int family, int zone, int slot) const
{
    // A slot never seen returns 0, so any erase number passes it.
    return m_seen.value(seenKey(family, zone, slot));
}

void LockModel::setBattery(int tenthsOfVolt, int percent)
{
    m_batteryTenths = tenthsOfVolt;
    m_batteryPercent = percent;
}

QByteArray LockModel::infoBlock(const QDateTime& now, int recordCount) const
{
    QByteArray b(32, '\0');
    b[0] = char(bcd(now.time().second()));
    b[1] = char(bcd(now.time().minute()));
    b[2] = char(bcd(now.time().hour()));
    b[3] = char(bcd(now.date().day()));
    // Qt numbers Sunday 7, so the modulo stores Sunday as 0 and Monday to Saturday as 1 to 6.
    b[4] = char(now.date().dayOfWeek() % 7);
    b[5] = char(bcd(now.date().month()));
    b[6] = char(bcd(now.date().year() - 2000));
    b[7] = char(m_cfg.kind);
    b[9] = char(m_cfg.floorId);
    // Passage locks fill bytes 10 to 12 with byte id, bit id and door number. Other locks put the
    // department in byte 8 and the 16-bit lock id at byte 10.
    if (m_cfg.kind == LockConfig::Passage) {
        b[10] = char(m_cfg.byteId);
        b[11] = char(m_cfg.bitId);
        b[12] = char(m_cfg.doorNo);
    } else {
        b[8] = char(m_cfg.departmentId);
        CardLayout::put16(&b, 10, m_cfg.lockId);
    }
    // The low 7 bits hold the voltage in tenths, and bit 7 is set below 48, for example 45 gives
    // 0xAD.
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
    QByteArray r(8, '\0');
    r.replace(0, 3, a.keyData.left(3).leftJustified(3, '\0'));
    r[3] = char(bcd(a.at.time().minute()));
    r[4] = char(bcd(a.at.time().hour()));
    CardLayout::put16(&r, 5, CardLayout::dateStamp(a.at.date()));
    // Byte 7 holds the event code for event entries and the attempt's flag for card openings.
    r[7] = char(a.event != CardEvent ? a.event : a.flag);
    return r;
}

QByteArray LockModel::cardHeldRecord(const QDateTime& at, int flag) const
{
    QByteArray r(8, '\0');
    if (m_cfg.kind == LockConfig::Passage) {
        // A passage record starts with 1 in the high nibble and the door number in the low nibble,
        // followed by the byte and bit ids. A room record leaves byte 0 zero and puts the lock id
        // at bytes 1 and 2.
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

uint32_t LockModel::collect(MifareCard* card, const QDateTime& now)
{
    CardContent c;
    const uint32_t rc = CardLayout::readCard(*card, m_cfg.card, &c);
    // Any read failure is returned as the read's own code.
    if (rc != Success)
        return rc;
    if (c.nibble() != CardLayout::DataCardNibble || m_cfg.cardCodes.value(c.nibble()) != c.cardCode)
        return CardRecords::NoRecords + 1; // "not a data card"
    // A high nibble of 1 in bedByte asks for every logged entry; otherwise only entries after the
    // first m_collected are written. For example, with 10 logged and 7 collected, three records go
    // out.
    const bool all = (c.bedByte >> 4) == 1;
    QList<QByteArray> records;
    int entries = 0;
    for (const Attempt& a : m_log) {
        if (!a.logged())
            continue;
        if (all || entries >= m_collected)
            records << openingRecord(a);
        ++entries;
    }
    if (!CardRecords::writeDataCard(card, m_cfg.card.section1, infoBlock(now, int(records.size())), records))
        return WriteFailed;
    // m_collected moves only after a successful write, so a failed write leaves the same entries
    // to collect again.
    m_collected = entries;
    return Success;
}

QJsonObject LockModel::saveState() const
{
    QJsonObject seen;
    // Erase numbers are stored as plain ints keyed by the family:zone:slot text.
    for (auto it = m_seen.begin(); it != m_seen.end(); ++it)
        seen.insert(it.key(), int(it.value()));
    QJsonArray log;
    for (const Attempt& a : m_log)
        log.append(QJsonObject{{"at", a.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                               {"key", QString::fromLatin1(a.keyData.toHex().toUpper())},
                               {"open", a.open},
                               {"event", a.event},
                               {"flag", a.flag},
                               {"reason", QString::fromLatin1(reasonKey(a.reason))}});
    return QJsonObject{{"seen", seen},
                       {"log", log},
                       {"collected", m_collected},
                       {"deadlocked", m_deadlocked},
                       {"normallyOpen", m_normallyOpen},
                       {"battery", m_batteryTenths},
                       {"batteryPercent", m_batteryPercent}};
}

void LockModel::loadState(const QJsonObject& o)
{
    m_seen.clear();
    m_log.clear();
    const QJsonObject seen = o.value("seen").toObject();
    for (auto it = seen.begin(); it != seen.end(); ++it)
        m_seen.insert(it.key(), uint16_t(it.value().toInt()));
    for (const QJsonValue& v : o.value("log").toArray()) {
        const QJsonObject e = v.toObject();
        Attempt a;
        a.at = QDateTime::fromString(e.value("at").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Key data is padded or cut to exactly 3 bytes, whatever the saved hex holds.
        a.keyData = QByteArray::fromHex(e.value("key").toString().toLatin1()).leftJustified(3, '\0').left(3);
        a.open = e.value("open").toBool();
        a.event = e.value("event").toInt();
        a.flag = e.value("flag").toInt() & 0xFF;
        // A reason text that matches no key leaves the reason as the Attempt was constructed.
        for (int r = int(Reason::None); r <= int(Reason::Deadlocked); ++r)
            if (e.value("reason").toString() == QLatin1String(reasonKey(Reason(r))))
                a.reason = Reason(r);
        // Entries whose time fails to parse are dropped.
        if (a.at.isValid())
            m_log << a;
    }
    // The collected count is clamped into 0 to the number of entries loaded.
    m_collected = qBound(0, o.value("collected").toInt(), int(m_log.size()));
    m_deadlocked = o.value("deadlocked").toBool();
    m_normallyOpen = o.value("normallyOpen").toBool();
    // A state without battery values loads as 60 tenths of a volt and 100 percent.
    m_batteryTenths = o.value("battery").toInt(60);
    m_batteryPercent = o.value("batteryPercent").toInt(100);
}
