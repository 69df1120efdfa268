#pragma once
#include <QDateTime>

// The workstation's local time. Validity, automatic erase and purges depend on "now",
// so tests (and support staff reproducing a case) can set it.
namespace Clock {
QDateTime now();                    // local time, milliseconds dropped
void setNow(const QDateTime& t);    // fixed "now" until reset()
void advance(qint64 seconds);       // moves a fixed "now" forward
void reset();                       // back to the system clock
bool isFixed();
} // namespace Clock
