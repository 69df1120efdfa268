#pragma once
#include <QString>

// Small property fixtures for the tests: floors, room types and rooms inserted directly.
namespace Fixture {
void floor(int id, const QString& code, const QString& name, int sequence);
void roomType(int id, const QString& code, const QString& name);
void department(int id, const QString& code, const QString& name);
void room(int lockId, const QString& lockNo, int floor, int roomType = 1, int kind = 1, int parent = 0,
          int department = 0, int status = 0, int lockFlag = 0);
// A card row of the type with status 1 (valid) or another status, carrying the lock.
void card(int cardNo, int cardType, int status, int lockId);
int parentOf(const QString& lockNo);
int count(const QString& sql);
} // namespace Fixture
