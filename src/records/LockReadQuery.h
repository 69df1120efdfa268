#pragma once
#include "forms/QueryConditions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the open-record windows ("开门记录", "记录查询") show of the stored lock reads: the
// read choice, the lock panel of one read and the conditions of the record query. Results
// are false after a failed query (QueryErrorText tells why).
namespace LockReadQuery {

// "NN - read time", newest read first.
bool readChoices(QStringList* entries);
// The newest read's time; invalid when there is no read (ok false when the query failed).
QDateTime newestReadTime(bool* ok = nullptr);

// The lock panel of a read, its texts and which of them show in red.
struct LockPanel
{
    bool found = false;
    QString lockNo, kind, version, voltage, clock, charge, floor, department, info;
    QString cardOrder; // what the read came on (RecordTexts::cardOrderText)
    bool clockRed = false, powerRed = false, floorRed = false, departmentRed = false;
    // Whether the read came sealed by a lock of the installation (RecordMain.SEALED): red
    // for a read stored unverified on the operator's word; empty when not known.
    QString sealed;
    bool sealedRed = false;
};
bool loadLockPanel(int readNo, LockPanel* panel);
// The texts from a RecordMain row and the names of its floor and department.
LockPanel lockPanelOf(const QSqlRecord& read, const QString& floorName, const QString& departmentName);

// The room filter of the record query: room numbers separated by ",", each trimmed, empty
// pieces dropped; no condition when nothing is left. field is the qualified lock number.
void addRoomList(QueryConditions& c, const QString& field, const QString& text);
// Both read numbers, either way round: field between the smaller and the larger.
void addReadRange(QueryConditions& c, const QString& field, int a, int b);
// A range of whole date-times, both ends included to the second.
void addTimeRange(QueryConditions& c, const QString& field, const QDateTime& from, const QDateTime& to);

} // namespace LockReadQuery
