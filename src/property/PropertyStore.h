#pragma once
#include "data/Counters.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Plain database rules of the property register: identifiers, floors, locks, the lock
// hierarchy and the lists of the choosers. Every function reports through its result and
// shows nothing; the windows turn results into messages.

// New identifiers come from NextId (cards/CardNumbers.h), one rule for every table.

// ---- generic register rows -------------------------------------------------------
// Inserts one row; the column names come from the calling window's fixed lists.
bool InsertRow(const QString& table, const QVariantMap& values);
// Sends the changed columns of one row with an optimistic check: the row must still hold
// the original values of every changed column, else nothing is written and false is
// returned (someone else changed or deleted it).
bool UpdateRow(const QString& table, const QString& keyColumn, const QVariant& key,
               const QVariantMap& original, const QVariantMap& changed);

// ---- floors ------------------------------------------------------------------------
// Rooms on the floor, -1 when the count fails.
int RoomsOnFloor(int floorId);
enum class DeleteFloorResult
{
    Deleted,
    InUse,
    Failed
};
// Deletes the floor in one transaction with what points at it: passages lose their floor,
// floor and cleaning zones lose the member. Refused while a room names the floor.
// *changed gets the change codes of the other registers it changed (passages, floor zones,
// cleaning zones), for the windows that show them.
DeleteFloorResult DeleteFloor(int floorId, QList<int>* changed = nullptr);

struct FloorCandidate
{
    QString code;
    QString name;
    int sequence = 0;
};
// The floors the wizard offers: building 0 is "none". Codes that already exist are left
// out and use up no sequence number. False when a lookup fails.
bool FloorCandidates(int building, int firstSequence, int firstFloor, int count, QList<FloorCandidate>* out);
enum class GenerateResult
{
    Inserted,
    Skipped,
    NoFreeId,
    IdFailed,
    InsertFailed
};
// Inserts one wizard floor unless its code exists by now.
GenerateResult InsertGeneratedFloor(const FloorCandidate& floor);

// ---- locks ---------------------------------------------------------------------------
// A one- or three-character range field is padded with a leading "0".
QString PadLockRangeField(const QString& text);
// Room numbers of the lock wizard for a floor code and a range (step 1..5). Numbers that
// already exist are left out. False when a lookup fails.
bool LockCandidates(const QString& floorCode, const QString& from, const QString& to, int step,
                    QStringList* out);
// Inserts one wizard lock unless the room number exists by now.
GenerateResult InsertGeneratedLock(const QString& lockNo, int kind, int floorId, int roomType,
                                   int department);

// Valid cards (any type) that still carry the lock; -1 when the count fails.
int ValidCardsForLock(int lockId);
enum class DeleteLockResult
{
    Deleted,
    CardsValid,
    QueryFailed,
    ChildUpdateFailed,
    DeleteFailed
};
// Deletes a lock in one transaction; its children move up to its parent.
DeleteLockResult DeleteLock(int lockId);

enum class RenewResult
{
    Renewed,
    NoFreeId,
    IdFailed,
    StoreFailed
};
// Gives a meeting room a new lock identifier ("新锁"), taken and written in one transaction.
RenewResult RenewLockId(int lockId, int* newId);

// ---- hierarchy -----------------------------------------------------------------------
struct LockNode
{
    QString lockNo;
    QString name;
    int lockId = 0;
    int parent = 0;
    int floor = 0;
    int department = 0;
    int kind = 0;
};
// Levels below the root a suite may span (level of target + height of dragged < this).
int MaxHierarchyLevels();
// All locks that take part in the hierarchy (no meeting rooms). False on failure.
bool LoadLockNodes(QList<LockNode>* out);
// The drop test of the hierarchy window. targetLevel: 0 for the root.
bool DropAllowed(const LockNode& target, int targetLevel, bool targetIsRoot, const LockNode& dragged,
                 int draggedHeight, bool draggedIsRoot, bool targetInDraggedSubtree);
enum class HierarchyResult
{
    Changed,
    Refused,
    Failed
};
// Makes newParent (0 = top level) the parent of lockId. Checks the rules again against the
// database inside one transaction and writes only when the lock still has expectedParent.
HierarchyResult SetLockParent(int lockId, int expectedParent, int newParent);
// Makes every direct child of lockId a top-level lock.
HierarchyResult ReleaseChildren(int lockId);

// ---- choosers --------------------------------------------------------------------------
struct ListEntry
{
    QString text;
    QVariant key;
};
QString RoomEntryText(const QString& lockNo, const QString& name, const QString& typeName);
// The caller's rooms, by room number.
bool LoadChosenRooms(const QStringList& lockNos, QList<ListEntry>* out);
// Guest rooms that can be chosen: not locked, not under maintenance, not parent locks,
// optionally on one floor / of one type (0 = any) and without a valid guest card.
bool LoadAvailableRooms(int floorId, int typeId, bool leaveOutOccupied, QList<ListEntry>* out);

QString FloorEntryText(const QString& code, const QString& name);
// Floors by identifier: the chosen ones (in ids) or all others, by code.
bool LoadFloorsById(const QList<int>& ids, bool chosen, QList<ListEntry>* out);
// Floors by sequence number, one entry per number joining the floors that share it.
bool LoadFloorsBySequence(const QList<int>& numbers, bool chosen, QList<ListEntry>* out);
