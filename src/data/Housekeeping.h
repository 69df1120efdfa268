#pragma once

// At every start: deletes erased cards and login records older than their retention
// (SysPara CARDDAYS, LOGINLOGDAYS; 0 keeps them forever). The numbers of deleted cards
// go to DELETECARD for reuse. False (after QueryErrorText) only when SysPara is unreadable.
bool PurgeOldData();

#include <QList>
#include <QString>

// One tick of the automatic erase (every 30 seconds while AutoEraseEnabled). At :00 and
// :30 it marks every valid guest card whose ENDTIME has passed as auto-erased (STATUS 6,
// ERASER eraserFullName, ERASETIME the tick's minute) in one transaction and returns the
// card numbers, for which the caller posts 0x8902. Nothing happens while AutoEraseEnabled
// is false. A tick that finds a transaction of another window open is deferred: a later
// tick in the same half hour does the run. A failure changes nothing and is told in
// *failure (the database's reason), for the main window's status line. The eraser's name is
// cut to the ERASER column.
QList<qint64> AutoEraseExpiredGuestCards(const QString& eraserFullName, QString* failure = nullptr);
// Forgets a deferred run (tests).
void ResetAutoEraseSchedule();
