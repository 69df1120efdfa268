#pragma once
#include "common/Clock.h"

#include <QDate>

// The 16-bit date stamp written with erase numbers: 7 bits of year since 2000, 4 of month,
// 5 of day. A card issued today never carries an erase number below today's stamp.
inline int DateStamp(const QDate& d)
{
    return (d.year() - 2000) * 512 + d.month() * 32 + d.day();
}

// Today's stamp, from the workstation clock (tests can fix it).
inline int TodayDateStamp()
{
    return DateStamp(Clock::now().date());
}
