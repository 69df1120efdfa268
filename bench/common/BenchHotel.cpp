/*
 * Fills a database with a generated hotel for the benchmarks, writing rows through BulkInsert,
 * which gathers rows into multi-row INSERT statements with positional placeholders. A statement is
 * sent when a batch fills and again on flush; a full batch reuses one prepared query, while a
 * shorter remainder prepares its own. Generator writes the tables in a fixed order: property
 * (floors, room types, departments, rooms, passages, lifts, lift floors), then zones, cards,
 * bookings and opening records. The later steps read the lock numbers and guest-room identifiers
 * that property collects. BenchHotel::generate runs all of this in one transaction and reports the
 * first error; GenerateLogins writes login rows the same way.
 */
#include "BenchHotel.h"

#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

// ---------------------------------------------------------------- BulkInsert

struct BulkInsert::Private
{
    TMYDATA* db;
    QString table;
    QStringList columns;
    // Rows per statement, fixed once the constructor has run.
    int perStatement;
    QList<QVariant> pending; // values of the rows not yet sent
    // Rows whose values sit in pending, so pending holds pendingRows times the column count
    // values.
    int pendingRows = 0;
    QSqlQuery full; // prepared for perStatement rows
    // The full-size statement is prepared lazily, on the first full batch, and is then reused for
    // every later full batch.
    bool fullPrepared = false;
};

namespace {

// For two columns and three rows this gives "INSERT INTO t (a,b) VALUES (?,?),(?,?),(?,?)"; the
// reserve is an estimate so the appends do not reallocate.
QString insertText(const QString& table, const QStringList& columns, int rows)
{
    const QString one = QLatin1Char('(') +
                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(',')));
    text.reserve(text.size() + rows * (one.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r)
            text += QLatin1Char(',');
        text += one;
    }
    return text;
}

// Date-times are bound as the text DateTimeText makes of them; an invalid one becomes a null
// string value. Every other value is bound unchanged.
QVariant bindable(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().isValid() ? QVariant(DateTimeText(v.toDateTime()))
                                        : QVariant(QMetaType(QMetaType::QString));
    return v;
}

} // namespace

// The full query is created on the database's connection here, before anything is prepared. With
// rowsPerStatement zero or below, the default is 30,000 divided by the column count, clamped to
// 1..1000: 25 columns give 1200, clamped to 1000, and 40 columns give 750. The max guards against
// an empty column list.
BulkInsert::BulkInsert(TMYDATA* db, const QString& table, const QStringList& columns, int rowsPerStatement)
    : d(new Private{db, table, columns, rowsPerStatement, {}, 0, QSqlQuery(db->SQLDATA())})
{
    // Both back ends take far more than 30,000 values in one statement.
    if (d->perStatement <= 0)
        d->perStatement = std::clamp(30000 / int(std::max<qsizetype>(1, columns.size())), 1, 1000);
    d->pending.reserve(d->perStatement * columns.size());
}

BulkInsert::~BulkInsert()
{
    delete d;
}

// The column count is checked only by the debug assertion. A false result comes from run and
// leaves the message in m_error.
bool BulkInsert::add(const QVariantList& row)
{
    Q_ASSERT(row.size() == d->columns.size());
    for (const QVariant& v : row)
        d->pending << bindable(v);
    if (++d->pendingRows == d->perStatement)
        return run(d->perStatement);
    return true;
}

// Nothing pending returns true without touching the database; otherwise the remainder goes out as
// one shorter statement.
bool BulkInsert::flush()
{
    return d->pendingRows == 0 || run(d->pendingRows);
}

// Values are bound by position in the order they were added, which matches the placeholder order
// insertText writes.
bool BulkInsert::run(int rows)
{
    QSqlQuery partial(d->db->SQLDATA());
    QSqlQuery* q = &partial;
    if (rows == d->perStatement) {
        // fullPrepared is set only after a prepare succeeds, so a failed prepare is tried again on
        // the next full batch.
        if (!d->fullPrepared && !d->full.prepare(insertText(d->table, d->columns, rows))) {
            m_error = d->full.lastError().text();
            return false;
        }
        d->fullPrepared = true;
        q = &d->full;
    } else if (!partial.prepare(insertText(d->table, d->columns, rows))) {
        m_error = partial.lastError().text();
        return false;
    }
    for (int i = 0; i < d->pending.size(); ++i)
        q->bindValue(i, d->pending.at(i));
    const bool ok = q->exec();
    if (!ok)
        m_error = QStringLiteral("%1: %2").arg(d->table, q->lastError().text());
    // Pending values are cleared whether or not exec succeeded, so the rows of a failed statement
    // are not sent again.
    d->pending.clear();
    d->pendingRows = 0;
    return ok;
}

// ---------------------------------------------------------------- BenchHotel

namespace {

QString code3(int n)
{
    // Zero-padded to three digits: 7 gives "007". Wider numbers are not cut, so 1234 stays "1234".
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// Spreads `part` items evenly over `total` positions: true at the positions that take one.
bool takes(qint64 k, qint64 part, qint64 total)
{
    // For part=2 and total=10, only k=4 (1 > 0) and k=9 (2 > 1) take one, so exactly part
    // positions of 0..total-1 are chosen, evenly spaced. A zero total chooses none.
    return total > 0 && (k + 1) * part / total > k * part / total;
}

class Generator
{
public:
    Generator(const BenchHotel& h, TMYDATA* db) : h(h), db(db)
    {
        // Milliseconds are dropped, so every generated time falls on a whole second.
        now = h.now.isValid() ? h.now : QDateTime::currentDateTime();
        now = now.addMSecs(-now.time().msec());
        // An explicit lift-floor count is capped at 64; without one, the floor count is used, also
        // capped at 64.
        liftFloors = h.liftFloors > 0 ? std::min(h.liftFloors, 64) : std::min(h.floors, 64);
    }

    // The order is required: cards, bookings and records read lockNos, lockFloors and guestRooms,
    // which only property fills. The && stops at the first false, with error already set.
    bool run() { return property() && zones() && cards() && bookings() && records(); }

    QString error;

private:
    // done, put and exec turn a false from BulkInsert or the database into false with its message
    // copied into error, which generate reports.
    bool done(BulkInsert& b)
    {
        if (b.flush())
            return true;
        error = b.error();
        return false;
    }
    bool put(BulkInsert& b, const QVariantList& row)
    {
        if (b.add(row))
            return true;
        error = b.error();
        return false;
    }
    bool exec(const QString& sql, const QVariantList& args = {})
    {
        if (db->ExecSql(sql, args))
            return true;
        error = db->LastProviderError();
        return false;
    }

    bool property();
    bool zones();
    bool cards();
    bool bookings();
    bool records();

    // Held by reference, so the BenchHotel must outlive the Generator, as it does inside generate.
    const BenchHotel& h;
    TMYDATA* db;
    QDateTime now;
    int liftFloors;
    QStringList lockNos;   // by LOCKID - 1
    QList<int> lockFloors; // by LOCKID - 1
    QList<int> guestRooms; // LOCKIDs of guest rooms
};

bool Generator::property()
{
    BulkInsert floors(db, QStringLiteral("Floor"), {"FLOORID", "CODE", "NAME", "FLOOR"});
    for (int f = 1; f <= h.floors; ++f)
        if (!put(floors, {f, code3(f), QStringLiteral("%1楼").arg(f), (f - 1) % 64 + 1}))
            return false;
    BulkInsert types(db, QStringLiteral("RoomType"), {"TYPEID", "CODE", "NAME", "BEDS", "RoomPrice"});
    const QStringList typeNames{QStringLiteral("标准间"), QStringLiteral("大床房"), QStringLiteral("套间"),
                                QStringLiteral("家庭房")};
    // The first four types take the listed names and later ones a numbered name; BEDS alternates
    // between 2 and 1, and the price is 200 plus 100 per type number.
    for (int t = 1; t <= h.roomTypes; ++t)
        if (!put(types, {t, QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')),
                         t <= typeNames.size() ? typeNames.at(t - 1) : QStringLiteral("房型%1").arg(t),
                         1 + t % 2, 200 + 100 * t}))
            return false;
    BulkInsert departments(db, QStringLiteral("Department"), {"ZONEID", "CODE", "NAME"});
    for (int d = 1; d <= std::min(h.departments, 254); ++d)
        if (!put(departments, {d, code3(d), QStringLiteral("部门%1").arg(d)}))
            return false;
    // Floors, types and departments are written before the rooms that store their numbers.
    if (!done(floors) || !done(types) || !done(departments))
        return false;

    // Guest rooms, offices and meeting rooms share the lock identifiers and the floors; the
    // offices and meeting rooms are spread among the guest rooms.
    const int total = h.rooms + h.offices + h.meetingRooms;
    const int floorsUsed = std::max(1, h.floors);
    // Rooms per floor is rounded up: 5000 rooms over 60 floors give 84, so the last floor is only
    // partly filled. More than 99 per floor widens the room part of the number to three digits.
    const int perFloor = (total + floorsUsed - 1) / floorsUsed;
    const int width = perFloor > 99 ? 3 : 2;
    BulkInsert rooms(db, QStringLiteral("Room"),
                     {"LOCKID", "LOCKNO", "LOCKNAME", "PARENT", "ROOMTYPE", "LOCKCARD", "FLOOR", "DEPARTMENT",
                      "STATUS", "LOCKFLAG", "AUTOOPENTIME", "OPENTIME", "DISABLETIME", "FIREFLAG",
                      "DETECTFLAG", "LOCKKIND", "PMSNO"});
    int offices = 0;
    for (int k = 0; k < total; ++k) {
        const int id = k + 1;
        const int f = k / perFloor + 1;
        const int r = k % perFloor + 1;
        // The floor comes first in two digits, then the position on the floor: floor 3, position
        // 7, width 2 gives "0307".
        const QString no =
            QStringLiteral("%1%2").arg(f, 2, 10, QLatin1Char('0')).arg(r, width, 10, QLatin1Char('0'));
        int kind = 1;
        // Offices are tested first, so a position both spreads pick becomes an office.
        if (takes(k, h.offices, total))
            kind = 2;
        else if (takes(k, h.meetingRooms, total))
            kind = 3;
        lockNos << no;
        lockFloors << f;
        int parent = 0, type = 0, department = 0, status = 0;
        if (kind == 1) {
            // Every 20th room is the parent of the next one, every 50th under maintenance.
            parent = (r % 20 == 2 && !guestRooms.isEmpty() && guestRooms.last() == id - 1) ? id - 1 : 0;
            guestRooms << id;
            // Types cycle by position on the floor, and the room at every 50th position gets
            // status 4.
            type = h.roomTypes > 0 ? 1 + r % h.roomTypes : 0;
            status = r % 50 == 0 ? 4 : 0;
        } else if (kind == 2 && h.departments > 0) {
            // Offices take departments in turn, from 1 up to the smaller of the department count
            // and 254.
            department = offices++ % std::min(h.departments, 254) + 1;
        }
        // LOCKNAME and PMSNO repeat the lock number; AUTOOPENTIME is non-zero only at every third
        // position on a floor.
        if (!put(rooms, {id, no, no, parent, type, 1000, f, department, status, 0, r % 3 ? 0 : 36928, 0, 0, 0,
                         0, kind, no}))
            return false;
    }
    if (!done(rooms))
        return false;

    BulkInsert doors(db, QStringLiteral("CommonDoor"),
                     {"DOORID", "CODE", "NAME", "FLOORID", "DOORS", "BYTEID", "BITID", "DEFAULTFLAG",
                      "GUESTDISABLE", "BYTEVALUE", "LOCKCARD", "AUTOOPENTIME", "OPENTIME", "DISABLETIME",
                      "FIREFLAG", "DETECTFLAG"});
    // At most 64 passages. Passage 4 gets floor 1, passage 8 floor 2, and so on, wrapping over the
    // floor count. Passage d sits at byte (d-1)/8 and bit (d-1)%8, with BYTEVALUE that bit's mask:
    // passage 10 is byte 1, bit 1, value 2. DEFAULTFLAG is set on passages 1, 9, 17 and so on,
    // GUESTDISABLE on every fifth.
    for (int d = 1; d <= std::min(h.passages, 64); ++d) {
        // Every 4th passage belongs to a floor (its stairs); every 8th is granted by default.
        const int floor = (d % 4 == 0 && h.floors > 0) ? (d / 4 - 1) % h.floors + 1 : 0;
        if (!put(doors, {d, code3(d), QStringLiteral("通道%1").arg(d), floor, 1, (d - 1) / 8, (d - 1) % 8,
                         d % 8 == 1 ? 1 : 0, d % 5 == 0 ? 1 : 0, 1 << ((d - 1) % 8), 0, 0, 0, 0, 0, 0}))
            return false;
    }
    BulkInsert lifts(db, QStringLiteral("Lift"),
                     {"LIFTID", "CODE", "NAME", "LIFTTYPE", "StartPort", "AUTOOPENTIME", "OPENTIME",
                      "DISABLETIME", "FIREFLAG"});
    // Lift types cycle through 1, 2 and 4.
    const int liftTypes[] = {1, 2, 4};
    for (int l = 1; l <= std::min(h.lifts, 64); ++l)
        if (!put(lifts,
                 {l, code3(l), QStringLiteral("电梯%1").arg(l), liftTypes[(l - 1) % 3], 1, 0, 0, 0, 0}))
            return false;
    BulkInsert ports(db, QStringLiteral("LiftFloor"),
                     {"PORT", "FLOOR", "BYTEID", "BITID", "BYTEVALUE", "KRKDISABLE", "DEFAULTFLAG"});
    // Ports use the same byte, bit and mask layout as the passages; KRKDISABLE is set on every
    // tenth port and DEFAULTFLAG only on port 1.
    for (int p = 1; p <= liftFloors; ++p)
        if (!put(ports,
                 {p, p, (p - 1) / 8, (p - 1) % 8, 1 << ((p - 1) % 8), p % 10 == 0 ? 1 : 0, p == 1 ? 1 : 0}))
            return false;
    if (!done(doors) || !done(lifts) || !done(ports))
        return false;
    // The LIFTPARA row is written only when there are lift floors; LIFTPORT is the lift-floor
    // count rounded up to a multiple of 16, so 20 gives 32.
    return liftFloors == 0 ||
           exec(QStringLiteral(
                    "INSERT INTO LIFTPARA (LIFTPORT,CONTROLFLOORS,STARTFLOOR,STARTPORT) VALUES (?,?,1,1)"),
                {(liftFloors + 15) / 16 * 16, liftFloors});
}

// The floor zone and the cleaning zone with the same number cover the same three consecutive
// floors, starting at 3(z-1)+1 and wrapping: zone 2 of 60 floors covers 4, 5 and 6. Passage zones
// and lift zones each take eight consecutive entries in the same way.
bool Generator::zones()
{
    BulkInsert floorZones(db, QStringLiteral("FloorZone"), {"ZONEID", "CODE", "NAME"});
    BulkInsert maidZones(db, QStringLiteral("MaidZone"), {"ZONEID", "CODE", "NAME"});
    BulkInsert floorZoneFloors(db, QStringLiteral("FloorZoneFloor"), {"ZONEID", "FLOORID"});
    BulkInsert maidZoneFloors(db, QStringLiteral("MaidZoneFloor"), {"ZONEID", "FLOORID"});
    for (int z = 1; h.floors > 0 && z <= h.floorZones; ++z) {
        if (!put(floorZones, {z, code3(z), QStringLiteral("楼层区域%1").arg(z)}) ||
            !put(maidZones, {z, code3(z), QStringLiteral("清洁区域%1").arg(z)}))
            return false;
        // Taking at most as many floors as exist keeps a zone from listing the same floor twice.
        for (int i = 0; i < std::min(3, h.floors); ++i) {
            const int f = (3 * (z - 1) + i) % h.floors + 1;
            if (!put(floorZoneFloors, {z, f}) || !put(maidZoneFloors, {z, f}))
                return false;
        }
    }
    BulkInsert doorZones(db, QStringLiteral("CommonDoorZone"), {"CODE", "NAME"});
    BulkInsert doorZoneDoors(db, QStringLiteral("CommonDoorZoneDoor"), {"CODE", "DOORID"});
    const int passages = std::min(h.passages, 64);
    for (int z = 1; passages > 0 && z <= h.passageZones; ++z) {
        if (!put(doorZones, {code3(z), QStringLiteral("通道区域%1").arg(z)}))
            return false;
        for (int i = 0; i < std::min(8, passages); ++i)
            if (!put(doorZoneDoors, {code3(z), (8 * (z - 1) + i) % passages + 1}))
                return false;
    }
    BulkInsert liftZones(db, QStringLiteral("LiftZone"), {"CODE", "NAME"});
    BulkInsert liftZoneFloors(db, QStringLiteral("LiftZoneFloor"), {"CODE", "FLOOR"});
    for (int z = 1; liftFloors > 0 && z <= h.liftZones; ++z) {
        if (!put(liftZones, {code3(z), QStringLiteral("电梯区域%1").arg(z)}))
            return false;
        for (int i = 0; i < std::min(8, liftFloors); ++i)
            if (!put(liftZoneFloors, {code3(z), (8 * (z - 1) + i) % liftFloors + 1}))
                return false;
    }
    return done(floorZones) && done(maidZones) && done(floorZoneFloors) && done(maidZoneFloors) &&
           done(doorZones) && done(doorZoneDoors) && done(liftZones) && done(liftZoneFloors);
}

bool Generator::cards()
{
    // One card every few minutes back from now; the newest share is still valid. One card in
    // a hundred is a staff-type card (master, floor, cleaning, maintenance, staff).
    BulkInsert info(db, QStringLiteral("CardInfo"),
                    {"CARDNO",     "CARDTYPE",  "CARDKIND", "CARDID",    "BEDNO",
                     "FLAG",       "GROUPNO",   "EDITFLAG", "HOLDER",    "IDNO",
                     "ISSUER",     "ISSUETIME", "ERASER",   "ERASETIME", "STATUS",
                     "UNLOCKFLAG", "NOFLAG",    "LIFTFLAG", "BREAKFAST", "STARTTIME",
                     "ENDTIME",    "LOCKNO",    "ZONEID",   "ERASENO",   "DOORERASENO"});
    BulkInsert locks(db, QStringLiteral("CardLock"), {"CARDNO", "LOCKID"});
    // What the card windows show besides the rooms: floor and cleaning cards carry floors and
    // lift floors, one guest card in four a passage.
    BulkInsert floors(db, QStringLiteral("CardFloor"), {"CARDNO", "FLOORID"});
    BulkInsert doors(db, QStringLiteral("CardDoor"), {"CARDNO", "DOORID"});
    BulkInsert lifts(db, QStringLiteral("CardLift"), {"CARDNO", "FLOOR"});
    QList<QPair<int, int>> cardFloors, cardDoors;
    // With validShare at zero or below, no card is valid. Otherwise the newest cards/validShare
    // cards, the highest numbers, are the valid ones.
    const int valid = h.validShare > 0 ? h.cards / h.validShare : 0;
    const int staffTypes[] = {4, 5, 6, 7, 8};
    QList<QPair<int, int>> cardLocks;
    cardLocks.reserve(h.cards);
    for (int c = 1; c <= h.cards; ++c) {
        // Card c was issued (cards-c+1)*300 seconds before now, so the last card dates from five
        // minutes ago.
        const QDateTime issued = now.addSecs(-qint64(h.cards - c + 1) * 300);
        const bool isValid = c > h.cards - valid;
        const bool staff = c % 100 == 0;
        // Card 100 gets staffTypes[1], which is 5, and card 500 gets staffTypes[0], which is 4;
        // every other card is type 9.
        const int type = staff ? staffTypes[(c / 100) % 5] : 9;
        // Staff cards run one year from issue; valid guest cards end one to three days after now;
        // other guest cards end one to three days after their issue.
        const QDateTime end = staff     ? issued.addYears(1)
                              : isValid ? now.addDays(1 + c % 3)
                                        : issued.addDays(1 + c % 3);
        // Cards that are not valid get status 3 when c is a multiple of 7 and status 8 otherwise.
        const int status = isValid ? 1 : (c % 7 == 0 ? 3 : 8);
        int lock = 0;
        QString lockNo;
        if (!staff && !guestRooms.isEmpty()) {
            // Guest cards take the guest rooms in turn, and the lock number is looked up by
            // LOCKID-1.
            lock = guestRooms.at(c % guestRooms.size());
            lockNo = lockNos.at(lock - 1);
        }
        // CARDID repeats the card number; valid cards leave ERASER and ERASETIME null; holder
        // names repeat every 5000 cards; ZONEID is 1 only on staff cards; ERASENO cycles through
        // 0..249.
        if (!put(info, {c,
                        type,
                        0,
                        c,
                        staff ? 0 : 1 + c % 2,
                        0,
                        0,
                        0,
                        QStringLiteral("持卡人%1").arg(c % 5000),
                        QString(),
                        QStringLiteral("Admin"),
                        issued,
                        isValid ? QVariant() : QStringLiteral("Admin"),
                        isValid ? QVariant() : QVariant(end),
                        status,
                        0,
                        0,
                        0,
                        staff ? 0 : 1,
                        issued,
                        end,
                        lockNo,
                        staff ? 1 : 0,
                        c % 250,
                        0}))
            return false;
        if (lock)
            cardLocks << qMakePair(c, lock);
        if ((type == 5 || type == 6) && h.floors > 0)
            for (int f = 0; f < 3; ++f)
                cardFloors << qMakePair(c, (c / 100 + f) % h.floors + 1);
        if (!staff && c % 4 == 0 && h.passages > 0)
            cardDoors << qMakePair(c, c % std::min(h.passages, 64) + 1);
    }
    // Rows that reference CardInfo only once their cards are in.
    if (!done(info))
        return false;
    for (const auto& [card, lock] : cardLocks)
        if (!put(locks, {card, lock}))
            return false;
    if (!done(locks))
        return false;
    for (const auto& [card, floor] : cardFloors)
        if (!put(floors, {card, floor}) || !put(lifts, {card, floor}))
            return false;
    for (const auto& [card, door] : cardDoors)
        if (!put(doors, {card, door}))
            return false;
    if (!done(floors) || !done(lifts) || !done(doors))
        return false;
    // MaxCard holds the highest card number written, h.cards.
    return exec(QStringLiteral("INSERT INTO MaxCard (CARDNO,DOORUSERID) VALUES (?,0)"), {h.cards});
}

bool Generator::bookings()
{
    BulkInsert books(db, QStringLiteral("Booking"),
                     {"SN", "MAINROOM", "BOOKINGTIME", "FIRSTDATE", "LASTDATE", "LASTTIME", "CUSTNAME",
                      "TELNO", "MOBILE", "BOOKINGTYPE", "SALEFLAG", "SALES", "REMARKS", "GROUPFLAG",
                      "BREAKFAST", "STATUS"});
    BulkInsert items(db, QStringLiteral("BookingItem"), {"SN", "LOCKNO"});
    const QDate today = now.date();
    for (int b = 1; b <= h.bookings && !guestRooms.isEmpty(); ++b) {
        // Arrivals from a year back to a month ahead; one in ten books two rooms. Bookings that
        // ended are arrived (2), the others still held (1).
        const QDate first = today.addDays(-365 + qint64(b) * 395 / std::max(1, h.bookings));
        const QDate last = first.addDays(1 + b % 4);
        // The reference is the arrival date followed by b in six digits, so each booking's
        // reference is distinct.
        const QString sn = QStringLiteral("%1%2")
                               .arg(first.toString(QStringLiteral("yyyyMMdd")))
                               .arg(b, 6, 10, QLatin1Char('0'));
        // Main rooms step through the guest rooms seven at a time; a group booking's second room
        // is the next guest room after the main one.
        const int room = guestRooms.at((b * 7) % guestRooms.size());
        const QString main = lockNos.at(room - 1);
        // Booked three days before arrival at 10:00; the group flag is set on every tenth booking;
        // status is 2 once the last day is before today, 1 otherwise.
        if (!put(books, {sn, main, QDateTime(first.addDays(-3), QTime(10, 0)), QDateTime(first, QTime(0, 0)),
                         QDateTime(last, QTime(0, 0)), QDateTime(last, QTime(12, 0)),
                         QStringLiteral("客人%1").arg(b), QStringLiteral("0571-%1").arg(80000000 + b),
                         QStringLiteral("139%1").arg(b, 8, 10, QLatin1Char('0')), QStringLiteral("散客"), 0,
                         QString(), QString(), b % 10 == 0 ? 1 : 0, 1, last < today ? 2 : 1}) ||
            !put(items, {sn, main}))
            return false;
        if (b % 10 == 0 && guestRooms.size() > 1 &&
            !put(items, {sn, lockNos.at(guestRooms.at((b * 7 + 1) % guestRooms.size()) - 1)}))
            return false;
    }
    return done(books) && done(items);
}

bool Generator::records()
{
    if (h.openingRecords <= 0 || lockNos.isEmpty())
        return true;
    BulkInsert reads(db, QStringLiteral("RecordMain"),
                     {"READNO",     "CARDORD", "READTIME",     "LOCKTYPE",     "LOCKNO",    "FLOOR",
                      "DEPARTMENT", "POWER",   "POWERPERCENT", "LOWPOWERFLAG", "LOCKKIND",  "LOCKID",
                      "BYTEID",     "BITID",   "DOORID",       "LOCKTIME",     "TIMEVALID", "RECORDCOUNT",
                      "VERSTR",     "INFOSTR", "VALID",        "READID"});
    // Opening records hang on their read's READID (the view RecordDetail adds READNO).
    BulkInsert details(db, QStringLiteral("RecordDetailData"),
                       {"READID", "RECORDNO", "RECORDSTR", "FLAG", "CARDNO", "CARDTYPE", "OPENTIME", "VALID",
                        "STATUS", "HOLDER"});
    const int perRead = std::max(1, h.recordsPerRead);
    // Reads are rounded up: 1000 records at 30 per read give 34 reads, the last holding the 10
    // that remain (countOf).
    const int readsCount = (h.openingRecords + perRead - 1) / perRead;
    // Read r took place (readsCount-r+1)*600 seconds before now, so the last read was ten minutes
    // ago.
    const auto readTime = [&](int r) { return now.addSecs(-qint64(readsCount - r + 1) * 600); };
    const auto countOf = [&](int r) { return std::min(perRead, h.openingRecords - (r - 1) * perRead); };
    for (int r = 1; r <= readsCount; ++r) {
        // Reads cycle through every LOCKID, offices and meeting rooms included; READID repeats
        // READNO.
        const int lock = (r - 1) % lockNos.size() + 1;
        if (!put(reads, {r,
                         1,
                         readTime(r),
                         0,
                         lockNos.at(lock - 1),
                         lockFloors.at(lock - 1),
                         0,
                         60,
                         90,
                         0,
                         0,
                         lock,
                         0,
                         0,
                         0,
                         readTime(r),
                         1,
                         countOf(r),
                         QStringLiteral("V1.0"),
                         QString(),
                         3,
                         r}))
            return false;
    }
    if (!done(reads))
        return false;
    for (int r = 1; r <= readsCount; ++r) {
        const QDateTime read = readTime(r);
        const int count = countOf(r);
        for (int i = 1; i <= count; ++i) {
            // The lock's openings over the ten days before its read, newest last.
            const QDateTime opened = read.addSecs(-qint64(count - i + 1) * 864000 / count);
            // Card numbers are spread by the two multipliers into 1..cards; with no cards the
            // number is 0.
            const int card = h.cards > 0 ? (r * 131 + i * 17) % h.cards + 1 : 0;
            // Sixteen upper-case hex digits: the card in eight, the low 24 bits of the opening's
            // seconds in six, and the record number's low byte in two.
            const QString raw = QStringLiteral("%1%2%3")
                                    .arg(card, 8, 16, QLatin1Char('0'))
                                    .arg(opened.toSecsSinceEpoch() & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                    .arg(i & 0xFF, 2, 16, QLatin1Char('0'))
                                    .toUpper();
            if (!put(details,
                     {r, i, raw, 0, card, 9, opened, 1, 1, QStringLiteral("持卡人%1").arg(card % 5000)}))
                return false;
        }
    }
    return done(details);
}

} // namespace

QString BenchHotel::describe() const
{
    // Offices and meeting rooms are listed only when non-zero; passages and lift floors show the
    // same capped counts the generator uses.
    QStringList parts{QStringLiteral("%1 rooms").arg(rooms)};
    if (offices)
        parts << QStringLiteral("%1 offices").arg(offices);
    if (meetingRooms)
        parts << QStringLiteral("%1 meeting rooms").arg(meetingRooms);
    parts << QStringLiteral("%1 floors").arg(floors)
          << QStringLiteral("%1 passages").arg(std::min(passages, 64))
          << QStringLiteral("%1 lift floors")
                 .arg(liftFloors > 0 ? std::min(liftFloors, 64) : std::min(floors, 64))
          << QStringLiteral("%1 departments").arg(departments) << QStringLiteral("%1 cards").arg(cards)
          << QStringLiteral("%1 bookings").arg(bookings)
          << QStringLiteral("%1 opening records").arg(openingRecords);
    return parts.join(QStringLiteral(", "));
}

bool BenchHotel::generate(TMYDATA* db, QString* error) const
{
    // A large page cache keeps the embedded database from spilling the index pages of a
    // million rows to disk half-way through the one transaction.
    if (!db->IsPostgres())
        db->ExecSql(QStringLiteral("PRAGMA cache_size=-262144"));
    Transaction t(db);
    Generator g(*this, db);
    // The whole hotel is written inside one transaction; on failure, the generator's message is
    // preferred over the database's last error.
    bool ok = t.ok() && g.run() && t.commit();
    if (!ok && error)
        *error = g.error.isEmpty() ? db->LastProviderError() : g.error;
    if (!db->IsPostgres())
        db->ExecSql(QStringLiteral("PRAGMA cache_size=-2000"));
    return ok;
}

bool GenerateLogins(TMYDATA* db, int count, const QDateTime& now, QString* error)
{
    const QDateTime last = now.isValid() ? now : QDateTime::currentDateTime();
    Transaction t(db);
    BulkInsert logins(
        db, QStringLiteral("USERLOGIN"),
        {"JOBID", "USERNAME", "FULLNAME", "HOSTNAME", "WINUSER", "INTIME", "OUTTIME", "LOGINFLAG"});
    bool ok = t.ok();
    for (int i = 0; ok && i < count; ++i) {
        // Login i starts 300*(count-1-i) seconds before last, so the final login starts at last;
        // each session lasts one hour, and logins cycle over 20 operators and 8 hosts.
        const QDateTime in = last.addSecs(-300LL * (count - 1 - i));
        const int op = i % 20;
        ok = logins.add({i + 1, QStringLiteral("user%1").arg(op), QStringLiteral("操作员%1").arg(op),
                         QStringLiteral("FRONT%1").arg(i % 8 + 1), QStringLiteral("desk"), in,
                         in.addSecs(3600), 0});
    }
    // Stops at the first failing add; the remaining rows are flushed before the commit.
    ok = ok && logins.flush() && t.commit();
    if (!ok && error)
        *error = logins.error().isEmpty() ? db->LastProviderError() : logins.error();
    return ok;
}
