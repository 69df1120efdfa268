#pragma once
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

// Saving and deleting one register row together with what belongs to it, each in one
// transaction: the unique code, a new identifier, the row, and its member rows (the floors
// of a zone, the passages of a passage zone, ...). Shows nothing; the windows turn the
// results into messages.

// A row's member rows: memberTable(memberKey, memberColumn), one row per member.
struct MemberTable
{
    QString table;     // "FloorZoneFloor"
    QString keyColumn; // the column naming the owner ("ZONEID" or "CODE")
    QString column;    // the member ("FLOORID", "DOORID", "FLOOR")
};

struct RegisterRow
{
    QString table;
    QString keyColumn;          // identifier or code column that names the row
    int idKind = 0;             // NextId kind when the register numbers its rows, else 0
    QVariant key;               // editing: the row's key as read; inserting: the identifier taken
                                // at "添加" (0: none yet)
    QString codeColumn;         // unique code (trimmed, case-insensitive); empty: none
    bool codeFollowsId = false; // a code that shows the identifier taken at "添加" follows
                                // a fresh one (three digits)
    QVariantMap original;       // the row as read (editing), for the optimistic check
    QVariantMap values;         // the columns the window writes
    // Columns that follow from a new identifier (a passage's bit, ...).
    std::function<void(int id, QVariantMap* values)> fromId;
    const MemberTable* members = nullptr;
    QVariantList memberValues;
};

enum class SaveResult
{
    Saved,
    DuplicateCode,
    NoFreeId,
    IdFailed,
    StoreFailed
};

// Inserts (inserting) or updates the row and replaces its members. On success *savedKey
// holds the row's key (a new identifier, or the new code of a code-keyed row).
SaveResult SaveRegisterRow(const RegisterRow& row, bool inserting, QVariant* savedKey = nullptr);

// True (in *taken) when another row of the table holds the code, trimmed and case-insensitive.
// exceptKey: the row being edited (null when inserting). False when the count fails.
bool CodeTaken(const QString& table, const QString& codeColumn, const QString& code, const QString& keyColumn,
               const QVariant& exceptKey, bool* taken);

// Deletes the row by key with its member rows (and the extra statements, e.g. a passage's
// zone memberships), in one transaction.
bool DeleteRegisterRow(const QString& table, const QString& keyColumn, const QVariant& key,
                       const QList<const MemberTable*>& members,
                       const QList<QPair<QString, QVariantList>>& extra = {});

// The members of every row of a register from one query: owner key -> member texts joined
// by blanks. sql returns (owner key, text) ordered by owner and member.
bool MemberTexts(const QString& sql, QHash<QString, QString>* out);
// The members of one row (for editing).
bool MemberValues(const MemberTable& members, const QVariant& key, QVariantList* out);

// Valid cards (status 1) that carry the passage.
int ValidCardsForPassage(int doorId);

// Passages for the passage chooser: the chosen ones (in ids) or all others, by code.
struct ListEntry;
bool LoadPassagesById(const QList<int>& ids, bool chosen, QList<ListEntry>* out);
QString PassageEntryText(const QString& code, const QString& name);

// A card's passage map and lift map hold number n (passage, port) in byte (n - 1) / 8 at
// bit (n - 1) % 8: BYTEID, BITID and BYTEVALUE.
void MapBitColumns(int number, QVariantMap* values);
