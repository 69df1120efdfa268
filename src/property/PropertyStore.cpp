/*
 * Database operations behind the property windows, all on the shared MYDATA connection: generic
 * row inserts and guarded updates, floors, locks (Room rows), the lock parent hierarchy and the
 * chooser list texts. Changes that touch several rows run inside a Transaction and commit only
 * after every step has succeeded. Each returns an enum that tells a refusal apart from a failure.
 * Counts go through countOf, where -1 means the query failed. Many writes also require exactly one
 * affected row, so a row changed or deleted elsewhere makes them fail instead of being written
 * over.
 */
#include "property/PropertyStore.h"

#include "common/BuildConfig.h"
#include "common/Messages.h"
#include "common/Text.h"
#include "data/CardWrites.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

// Runs a forward-only query on the shared connection.
bool select(QSqlQuery& q, const QString& sql, const SqlArgs& args = {})
{
    // The caller's query is replaced by a new one on the shared connection, dropping any result it
    // held.
    q = QSqlQuery(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    return MYDATA->Run(q, sql, args);
}

int countOf(const QString& sql, const SqlArgs& args)
{
    bool ok = false;
    const QVariant v = MYDATA->Scalar(sql, args, &ok);
    return ok ? v.toInt() : -1;
}

bool codeExists(const QString& table, const QString& column, const QString& code, bool* exists)
{
    // Table and column go into the text and only the code is bound. A failed count gives -1, so
    // exists is false and the call returns false.
    const int n = countOf(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(table, column), {code});
    *exists = n > 0;
    return n >= 0;
}

} // namespace

bool InsertRow(const QString& table, const QVariantMap& values)
{
    QStringList cols, marks;
    SqlArgs args;
    // Column names come from the map's keys in key order, and the values are bound in that same
    // order.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        args << it.value();
    }
    return MYDATA->ExecSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                           args);
}

bool UpdateRow(const QString& table, const QString& keyColumn, const QVariant& key,
               const QVariantMap& original, const QVariantMap& changed)
{
    QStringList sets, checks;
    SqlArgs setArgs, checkArgs;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        const QVariant before = original.value(it.key());
        // Equal values are skipped only when their nullness also matches, so a change between null
        // and a value is written.
        if (before == it.value() && before.isNull() == it.value().isNull())
            continue;
        sets << it.key() + QStringLiteral("=?");
        setArgs << it.value();
        // Each changed column must still hold its original value, or be IS NULL when it was null.
        // Example: NAME from A to B gives "UPDATE t SET NAME=? WHERE key=? AND NAME=?" bound to B,
        // key, A.
        if (before.isNull()) {
            checks << it.key() + QStringLiteral(" IS NULL");
        } else {
            checks << it.key() + QStringLiteral("=?");
            checkArgs << before;
        }
    }
    if (sets.isEmpty()) {
        // Nothing changed: the row must still be there.
        return countOf(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(table, keyColumn), {key}) ==
               1;
    }
    QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(QLatin1Char(',')), keyColumn);
    for (const QString& c : checks)
        sql += QStringLiteral(" AND ") + c;
    const SqlArgs args = setArgs + SqlArgs{key} + checkArgs;
    // If another writer changed a checked column, no row matches and the call returns false.
    return MYDATA->ExecSql(sql, args) && MYDATA->RowsAffected() == 1;
}

// ---- floors ----------------------------------------------------------------------------

int RoomsOnFloor(int floorId)
{
    return countOf(QStringLiteral("SELECT COUNT(*) AS RecCount FROM Room WHERE FLOOR=?"), {floorId});
}

DeleteFloorResult DeleteFloor(int floorId, QList<int>* changed)
{
    Transaction t;
    if (!t.ok())
        return DeleteFloorResult::Failed;
    const int rooms = RoomsOnFloor(floorId);
    if (rooms < 0)
        return DeleteFloorResult::Failed;
    // The room check and the deletes below share one transaction.
    if (rooms > 0)
        return DeleteFloorResult::InUse;
    const QList<QPair<QString, int>> references{
        {QStringLiteral("UPDATE CommonDoor SET FLOORID=0 WHERE FLOORID=?"), Msg::PassagesChanged},
        {QStringLiteral("DELETE FROM FloorZoneFloor WHERE FLOORID=?"), Msg::FloorZonesChanged},
        {QStringLiteral("DELETE FROM MaidZoneFloor WHERE FLOORID=?"), Msg::MaidZonesChanged}};
    QList<int> codes;
    // Passages keep their rows with the floor set to 0, while zone links are deleted. A message
    // code is collected only for a table where rows were actually touched.
    for (const auto& r : references) {
        if (!MYDATA->ExecSql(r.first, {floorId}))
            return DeleteFloorResult::Failed;
        if (MYDATA->RowsAffected() > 0)
            codes << r.second;
    }
    // The floor row must be deleted exactly once, or nothing is committed.
    if (!MYDATA->ExecSql(QStringLiteral("DELETE FROM Floor WHERE FLOORID=?"), {floorId}) ||
        MYDATA->RowsAffected() != 1 || !t.commit())
        return DeleteFloorResult::Failed;
    // The codes are handed out only after the commit has succeeded.
    if (changed)
        *changed = codes;
    return DeleteFloorResult::Deleted;
}

bool FloorCandidates(int building, int firstSequence, int firstFloor, int count, QList<FloorCandidate>* out)
{
    out->clear();
    // Floor numbers stop at 99, since the code gives them two digits: first floor 95 with count 10
    // yields floors 95..99 only.
    const int last = qMin(firstFloor + count - 1, 99);
    int sequence = firstSequence;
    for (int n = firstFloor; n <= last; ++n) {
        // Building 3, floor 5 gives code 0305 and name 3栋5楼; without a building it gives 0005 and
        // 5楼.
        const QString code = building > 0
                                 ? PadLeft(QString::number(building), 2) + PadLeft(QString::number(n), 2)
                                 : PadLeft(QString::number(n), 4);
        bool exists = false;
        if (!codeExists(QStringLiteral("Floor"), QStringLiteral("CODE"), code, &exists))
            return false;
        // An existing code is skipped without using up a sequence number.
        if (exists)
            continue;
        FloorCandidate c;
        c.code = code;
        c.name = building > 0 ? QCoreApplication::translate("PropertyStore", "%1栋%2楼").arg(building).arg(n)
                              : QCoreApplication::translate("PropertyStore", "%1楼").arg(n);
        c.sequence = sequence;
        out->append(c);
        // Sequence numbers wrap after 64: starting at 63, three new floors get 63, 64 and 1.
        sequence = sequence >= 64 ? 1 : sequence + 1;
    }
    return true;
}

GenerateResult InsertGeneratedFloor(const FloorCandidate& floor)
{
    bool exists = false;
    // The code is checked again at insert time, and a failed check is reported as IdFailed.
    if (!codeExists(QStringLiteral("Floor"), QStringLiteral("CODE"), floor.code, &exists))
        return GenerateResult::IdFailed;
    if (exists)
        return GenerateResult::Skipped;
    const int id = NextId(IdKind::Floor);
    // A negative id means it could not be read; 0 means no id is free.
    if (id < 0)
        return GenerateResult::IdFailed;
    if (id == 0)
        return GenerateResult::NoFreeId;
    if (!MYDATA->ExecSql(QStringLiteral("INSERT INTO Floor (CODE,NAME,FLOOR,FLOORID) VALUES (?,?,?,?)"),
                         {floor.code, floor.name, floor.sequence, id}))
        return GenerateResult::InsertFailed;
    return GenerateResult::Inserted;
}

// ---- locks -------------------------------------------------------------------------------

QString PadLockRangeField(const QString& text)
{
    // Lengths 1 and 3 get one leading 0: "5" becomes 05 and "123" becomes 0123.
    if (text.size() == 1 || text.size() == 3)
        return QLatin1Char('0') + text;
    return text;
}

bool LockCandidates(const QString& floorCode, const QString& from, const QString& to, int step,
                    QStringList* out)
{
    out->clear();
    // A four-character start gives plain four-digit numbers. Otherwise each number joins the floor
    // code's first two characters (left out when they are 00), its third and fourth, and a
    // two-digit count. Floor code 0305 from 01 to 03 gives 030501..030503, and 0012 gives
    // 1201..1203.
    const bool fourDigits = from.size() == 4;
    const QString prefix = floorCode.left(2) == QLatin1String("00") ? QString() : floorCode.left(2);
    const QString floorPart = floorCode.mid(2, 2);
    const int first = from.toInt(), last = to.toInt();
    // The step is held to 1..5. The range ends are read with toInt, so a text that is no number
    // counts as 0.
    step = qBound(1, step, 5);
    QStringList numbers;
    for (int n = first; n <= last; n += step)
        numbers << (fourDigits ? PadLeft(QString::number(n), 4)
                               : prefix + floorPart + PadLeft(QString::number(n), 2));
    // Existing numbers in pieces, so the placeholder count stays small.
    QSet<QString> existing;
    // With 1000 candidates this makes three queries, for 0..399, 400..799 and 800..999.
    for (int i = 0; i < numbers.size(); i += 400) {
        QSqlQuery q;
        if (!select(q, QStringLiteral("SELECT LOCKNO FROM Room WHERE LOCKNO IN (?)"),
                    {QVariant(QVariantList(numbers.begin() + i,
                                           numbers.begin() + qMin(i + 400, int(numbers.size()))))}))
            return false;
        while (q.next())
            existing.insert(q.value(0).toString().trimmed().toUpper());
    }
    for (const QString& n : numbers)
        if (!existing.contains(n.toUpper()))
            out->append(n);
    return true;
}

GenerateResult InsertGeneratedLock(const QString& lockNo, int kind, int floorId, int roomType, int department)
{
    bool exists = false;
    if (!codeExists(QStringLiteral("Room"), QStringLiteral("LOCKNO"), lockNo, &exists))
        return GenerateResult::IdFailed;
    if (exists)
        return GenerateResult::Skipped;
    const int id = NextId(IdKind::Room);
    if (id < 0)
        return GenerateResult::IdFailed;
    if (id == 0)
        return GenerateResult::NoFreeId;
    // The lock number is also stored as the name and as PMSNO. Room type is kept only for kind 1
    // and department only for kind 2; otherwise each is 0.
    if (!MYDATA->ExecSql(
            QStringLiteral(
                "INSERT INTO Room (LOCKNO,PARENT,LOCKNAME,ROOMTYPE,LOCKCARD,LOCKID,FLOOR,DEPARTMENT,STATUS,"
                "LOCKFLAG,AUTOOPENTIME,OPENTIME,DISABLETIME,FIREFLAG,DETECTFLAG,LOCKKIND,PMSNO) "
                "VALUES (?,0,?,?,1000,?,?,?,0,0,0,0,0,0,0,?,?)"),
            {lockNo, lockNo, kind == 1 ? roomType : 0, id, floorId, kind == 2 ? department : 0, kind,
             lockNo}))
        return GenerateResult::InsertFailed;
    return GenerateResult::Inserted;
}

int ValidCardsForLock(int lockId)
{
    CardWrites::ResolveOrphans(); // a write that died half-way is not a valid card
    return countOf(
        QStringLiteral("SELECT COUNT(*) FROM CardLock,CardInfo WHERE CardLock.CARDNO=CardInfo.CARDNO "
                       "AND CardInfo.STATUS=1 AND CardLock.LOCKID=?"),
        {lockId});
}

DeleteLockResult DeleteLock(int lockId)
{
    Transaction t;
    if (!t.ok())
        return DeleteLockResult::QueryFailed;
    QSqlQuery q;
    if (!select(q, QStringLiteral("SELECT PARENT FROM Room WHERE LOCKID=?"), {lockId}))
        return DeleteLockResult::QueryFailed;
    // A lock that is already gone is reported as DeleteFailed, not as a query failure.
    if (!q.next())
        return DeleteLockResult::DeleteFailed; // gone meanwhile
    const int parent = q.value(0).toInt();
    // The forward-only result is finished before further statements run on the same connection.
    q.finish();
    const int cards = ValidCardsForLock(lockId);
    if (cards < 0)
        return DeleteLockResult::QueryFailed;
    if (cards > 0)
        return DeleteLockResult::CardsValid;
    // Children are first hung on the deleted lock's own parent, so they move up one level.
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PARENT=? WHERE PARENT=?"), {parent, lockId}))
        return DeleteLockResult::ChildUpdateFailed;
    if (!MYDATA->ExecSql(QStringLiteral("DELETE FROM Room WHERE LOCKID=?"), {lockId}) ||
        MYDATA->RowsAffected() != 1)
        return DeleteLockResult::DeleteFailed;
    return t.commit() ? DeleteLockResult::Deleted : DeleteLockResult::DeleteFailed;
}

// ---- hierarchy ---------------------------------------------------------------------------

int MaxHierarchyLevels()
{
    // Edition code 2 allows 3 levels; any other edition allows 14.
    return Build::EditionCode == 2 ? 3 : 14;
}

bool LoadLockNodes(QList<LockNode>* out)
{
    out->clear();
    QSqlQuery q;
    // Rows of LOCKKIND 3 are left out, so they take no part in the hierarchy and SetLockParent
    // fails for them.
    if (!select(q, QStringLiteral("SELECT LOCKNO,LOCKNAME,LOCKID,PARENT,FLOOR,DEPARTMENT,LOCKKIND FROM Room "
                                  "WHERE LOCKKIND<>3 ORDER BY LOCKNO")))
        return false;
    while (q.next()) {
        LockNode n;
        n.lockNo = q.value(0).toString().trimmed();
        n.name = q.value(1).toString().trimmed();
        n.lockId = q.value(2).toInt();
        n.parent = q.value(3).toInt();
        n.floor = q.value(4).toInt();
        n.department = q.value(5).toInt();
        n.kind = q.value(6).toInt();
        out->append(n);
    }
    return true;
}

bool DropAllowed(const LockNode& target, int targetLevel, bool targetIsRoot, const LockNode& dragged,
                 int draggedHeight, bool draggedIsRoot, bool targetInDraggedSubtree)
{
    // A root is never moved, and nothing goes into its own subtree. Any lock may go to the root.
    // Otherwise the target must be another lock with the same floor, department and kind, and the
    // moved subtree must fit: with 3 levels, a target at level 1 takes height 1 (1+1 < 3) but not
    // height 2.
    if (draggedIsRoot || targetInDraggedSubtree)
        return false;
    if (targetIsRoot)
        return true;
    if (target.lockId == dragged.lockId)
        return false;
    return targetLevel + draggedHeight < MaxHierarchyLevels() && target.floor == dragged.floor &&
           target.department == dragged.department && target.kind == dragged.kind;
}

namespace {
// Levels and heights over the rows as the database holds them now.
struct Forest
{
    QHash<int, LockNode> byId;
    // Top-level locks are found under parent 0.
    QHash<int, QList<int>> children;

    explicit Forest(const QList<LockNode>& nodes)
    {
        for (const LockNode& n : nodes) {
            byId.insert(n.lockId, n);
            children[n.parent].append(n.lockId);
        }
    }
    // Level below the root (top level = 1); -1 when the lock hangs off a cycle or a missing parent.
    int level(int id) const
    {
        int level = 0;
        QSet<int> seen;
        while (id != 0) {
            if (seen.contains(id) || !byId.contains(id))
                return -1;
            seen.insert(id);
            ++level;
            id = byId.value(id).parent;
        }
        return level;
    }
    // A leaf has height 0; the guard ends the recursion at depth 100000 and gives 0 there.
    int height(int id, int guard = 0) const
    {
        if (guard > 100000)
            return 0;
        int h = 0;
        for (int c : children.value(id))
            h = qMax(h, 1 + height(c, guard + 1));
        return h;
    }
    bool isAncestor(int ancestor, int id) const
    {
        QSet<int> seen;
        // The walk starts at id itself, so a lock counts as its own ancestor; a cycle ends the
        // walk with false.
        while (id != 0 && !seen.contains(id)) {
            if (id == ancestor)
                return true;
            seen.insert(id);
            id = byId.value(id).parent;
        }
        return false;
    }
};
} // namespace

HierarchyResult SetLockParent(int lockId, int expectedParent, int newParent)
{
    Transaction t;
    if (!t.ok())
        return HierarchyResult::Failed;
    QList<LockNode> nodes;
    if (!LoadLockNodes(&nodes))
        return HierarchyResult::Failed;
    const Forest f(nodes);
    // The caller's expected parent is compared here and again in the UPDATE's WHERE.
    if (!f.byId.contains(lockId) || f.byId.value(lockId).parent != expectedParent)
        return HierarchyResult::Failed; // changed or deleted elsewhere
    if (newParent != 0) {
        if (!f.byId.contains(newParent))
            return HierarchyResult::Failed;
        const int targetLevel = f.level(newParent);
        // Refused covers a target hanging off a cycle or missing parent, and a move into the
        // lock's own subtree or onto itself.
        if (targetLevel < 0 || f.isAncestor(lockId, newParent))
            return HierarchyResult::Refused;
        if (!DropAllowed(f.byId.value(newParent), targetLevel, false, f.byId.value(lockId), f.height(lockId),
                         false, false))
            return HierarchyResult::Refused;
    }
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PARENT=? WHERE LOCKID=? AND PARENT=?"),
                         {newParent, lockId, expectedParent}) ||
        MYDATA->RowsAffected() != 1)
        return HierarchyResult::Failed;
    return t.commit() ? HierarchyResult::Changed : HierarchyResult::Failed;
}

HierarchyResult ReleaseChildren(int lockId)
{
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PARENT=0 WHERE PARENT=?"), {lockId}))
        return HierarchyResult::Failed;
    // Failed is also returned when no lock had this parent, with nothing changed.
    return MYDATA->RowsAffected() > 0 ? HierarchyResult::Changed : HierarchyResult::Failed;
}

// ---- choosers ----------------------------------------------------------------------------

QString RoomEntryText(const QString& lockNo, const QString& name, const QString& typeName)
{
    // The lock number is padded to six characters so that the bracketed parts line up.
    return PadRight(lockNo, 6) + QStringLiteral(" [") + name.trimmed() + QStringLiteral("] [") +
           typeName.trimmed() + QStringLiteral("]");
}

namespace {
bool readRooms(const QString& sql, const SqlArgs& args, QList<ListEntry>* out)
{
    out->clear();
    QSqlQuery q;
    if (!select(q, sql, args))
        return false;
    while (q.next()) {
        const QString no = q.value(0).toString().trimmed();
        // Columns are read by position: lock number, name, type name. The trimmed lock number
        // becomes the entry's value.
        out->append({RoomEntryText(no, q.value(1).toString(), q.value(2).toString()), no});
    }
    return true;
}
} // namespace

bool LoadChosenRooms(const QStringList& lockNos, QList<ListEntry>* out)
{
    QVariantList nos;
    // Results come back in lock-number order, not in the given order, and only for rooms whose
    // room type exists.
    for (const QString& n : lockNos)
        nos << n.trimmed();
    return readRooms(
        QStringLiteral("SELECT Room.LOCKNO,Room.LOCKNAME,RoomType.NAME AS RType FROM Room,RoomType "
                       "WHERE Room.ROOMTYPE=RoomType.TYPEID AND Room.LOCKNO IN (?) ORDER BY Room.LOCKNO"),
        {QVariant(nos)}, out);
}

bool LoadAvailableRooms(int floorId, int typeId, bool leaveOutOccupied, QList<ListEntry>* out)
{
    // Listed rooms are kind 1, have LOCKFLAG 0 or null and STATUS other than 4, and are no lock's
    // parent.
    QString sql =
        QStringLiteral("SELECT Room.LOCKNO,Room.LOCKNAME,RoomType.NAME AS RType FROM Room,Floor,RoomType "
                       "WHERE Room.FLOOR=Floor.FLOORID AND Room.ROOMTYPE=RoomType.TYPEID AND Room.LOCKKIND=1 "
                       "AND COALESCE(Room.LOCKFLAG,0)=0 AND COALESCE(Room.STATUS,0)<>4 "
                       "AND Room.LOCKID NOT IN (SELECT PARENT FROM Room)");
    SqlArgs args;
    // The floor and type filters apply only for ids above 0.
    if (floorId > 0) {
        sql += QStringLiteral(" AND Floor.FLOORID=?");
        args << floorId;
    }
    if (typeId > 0) {
        sql += QStringLiteral(" AND RoomType.TYPEID=?");
        args << typeId;
    }
    // Rooms holding a card with STATUS 1 and CARDTYPE 9 are left out, after half-done card writes
    // have been resolved.
    if (leaveOutOccupied) {
        CardWrites::ResolveOrphans();
        sql += QStringLiteral(
            " AND Room.LOCKID NOT IN (SELECT CardLock.LOCKID FROM CardLock,CardInfo "
            "WHERE CardLock.CARDNO=CardInfo.CARDNO AND CardInfo.STATUS=1 AND CardInfo.CARDTYPE=9)");
    }
    sql += QStringLiteral(" ORDER BY Room.LOCKNO");
    return readRooms(sql, args, out);
}

QString FloorEntryText(const QString& code, const QString& name)
{
    return PadRight(code, 6) + QStringLiteral(" [") + name.trimmed() + QStringLiteral("]");
}

namespace {
QVariantList toVariants(const QList<int>& v)
{
    QVariantList out;
    for (int i : v)
        out << i;
    return out;
}
} // namespace

bool LoadFloorsById(const QList<int>& ids, bool chosen, QList<ListEntry>* out)
{
    out->clear();
    QSqlQuery q;
    const QString sql =
        chosen ? QStringLiteral("SELECT FLOORID,CODE,NAME FROM Floor WHERE FLOORID IN (?) ORDER BY CODE")
               : QStringLiteral("SELECT FLOORID,CODE,NAME FROM Floor WHERE FLOORID NOT IN (?) ORDER BY CODE");
    // A leading 0 keeps the NOT IN list from being empty (an empty list would match nothing).
    if (!select(q, sql, {QVariant(toVariants(chosen ? ids : QList<int>{0} + ids))}))
        return false;
    // The entry shows code and name; its value is the floor id.
    while (q.next())
        out->append(
            {FloorEntryText(q.value(1).toString().trimmed(), q.value(2).toString()), q.value(0).toInt()});
    return true;
}

bool LoadFloorsBySequence(const QList<int>& numbers, bool chosen, QList<ListEntry>* out)
{
    out->clear();
    QSqlQuery q;
    const QString sql =
        chosen
            ? QStringLiteral("SELECT FLOOR,CODE,NAME FROM Floor WHERE FLOOR IN (?) ORDER BY FLOOR,CODE")
            : QStringLiteral("SELECT FLOOR,CODE,NAME FROM Floor WHERE FLOOR NOT IN (?) ORDER BY FLOOR,CODE");
    if (!select(q, sql, {QVariant(toVariants(chosen ? numbers : QList<int>{0} + numbers))}))
        return false;
    // Rows arrive ordered by sequence number, so floors sharing one are gathered into a single
    // entry; -1 means no group has started.
    int current = -1;
    QStringList names;
    auto flush = [&] {
        if (current >= 0)
            out->append({PadRight(QString::number(current), 4) + QStringLiteral(" [") +
                             names.join(QLatin1Char(' ')) + QStringLiteral("]"),
                         current});
    };
    while (q.next()) {
        const int n = q.value(0).toInt();
        if (n != current) {
            flush();
            current = n;
            names.clear();
        }
        // Sequence 5 with floors 0105 and 0205 gives one entry, 5 padded to four then [0105-name
        // 0205-name], with value 5.
        names << q.value(1).toString().trimmed() + QLatin1Char('-') + q.value(2).toString().trimmed();
    }
    // The last group is added after the loop; with no rows at all nothing is added.
    flush();
    return true;
}

RenewResult RenewLockId(int lockId, int* newId)
{
    Transaction t;
    if (!t.ok())
        return RenewResult::IdFailed;
    const int id = NextId(IdKind::Room);
    if (id < 0)
        return RenewResult::IdFailed;
    if (id == 0)
        return RenewResult::NoFreeId;
    // Only a LOCKKIND 3 row gets the new id, and *newId is written only on success.
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE Room SET LOCKID=? WHERE LOCKID=? AND LOCKKIND=3"),
                         {id, lockId}) ||
        MYDATA->RowsAffected() != 1 || !t.commit())
        return RenewResult::StoreFailed;
    *newId = id;
    return RenewResult::Renewed;
}
