#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// A small hotel for the front-desk tests: two floors, one room type with two beds, rooms
// inserted directly, guest cards and bookings as rows.
namespace Desk {
// Empties the tables the front-desk tests fill (one database serves a whole test run).
void clear();
void hotel(); // floors 1 "一楼", 2 "二楼"; room type 1 "标准间" (2 beds)
void room(int lockId, const QString& lockNo, int floor, int status = 0, int kind = 1, int parent = 0,
          int lockFlag = 0);
// A guest card (type 9) with the status, ending at end, for the lock.
void guestCard(int cardNo, int lockId, const QDateTime& end, int status = 1);
// A booking row with its rooms; the holding time is the arrival day at 18:00.
void booking(const QString& sn, const QDate& arrival, const QDate& departure, const QStringList& rooms,
             int status = 1, int group = 0, const QString& name = QStringLiteral("王五"));
int scalar(const QString& sql);
int roomState(const QString& lockNo);
} // namespace Desk
