/*
 * Serves "now" from a fixed instant when one is set, else from the system clock, always with
 * milliseconds dropped.
 */
#include "common/Clock.h"

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    QDateTime t = g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
    // Subtracting the milliseconds, e.g. 10:15:30.742 becomes 10:15:30.000.
    return t.addMSecs(-t.time().msec());
}

void Clock::setNow(const QDateTime& t) { g_fixed = t; }

void Clock::advance(qint64 seconds)
{
    // Without a fixed instant, advance() does nothing.
    if (g_fixed.isValid())
        g_fixed = g_fixed.addSecs(seconds);
}

void Clock::reset() { g_fixed = QDateTime(); }

bool Clock::isFixed() { return g_fixed.isValid(); }
