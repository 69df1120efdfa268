#pragma once
#include "cards/guest/GuestIssue.h"
#include "common/Messages.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// A booking as the booking window edits it.
struct BookingInput
{
    QString sn; // empty for a new booking
    QString custName, telNo, mobile, remarks;
    QDate arrival, departure;
    QTime holdTime = QTime(18, 0);
    bool group = false;
    int breakfast = 0; // 0 none, 1..5
    QString roomText;  // room numbers separated by ","
};

// Why a booking was not saved, in the order the checks run.
enum class BookingRefusal
{
    None,
    NoName,      // "请输入订房人！"
    NoRooms,     // "请输入房号！"
    PastArrival, // "无效的时间！"
    BadRange,    // "无效的时间范围！"
    RoomMissing, // "客房 %s 不存在！"
    RoomLocked,  // "客房 %s 已锁定！"
    RoomOffice,  // "房间 %s 是办公室！": a booking holds guest rooms, for which guest cards are issued
    RoomMeeting, // "房间 %s 是会议室！"
    Overlap,     // "客房 %s 预订时间冲突！"
    GuestInRoom, // "客房 %s 有客人在住！"
    Arrived,     // "此预订已发卡！": no longer editable
    QueryFailed, // query-failure text
    StoreFailed, // update-failure text
};

struct BookingSaveResult
{
    BookingRefusal refusal = BookingRefusal::None;
    QString room; // the room a refusal names
    QString sn;   // the saved booking's number
};

// The room numbers of a room text: split at ",", empty pieces dropped, pieces kept as typed.
QStringList SplitRoomText(const QString& text);

// Checks and stores a booking with its rooms in one transaction that keeps other booking
// writers out, so two stations never store overlapping bookings of a room. A new booking
// gets its number from the daily serial 2; an existing one is changed only while in state 1.
BookingSaveResult SaveBooking(const BookingInput& in, const QDateTime& now);
// Deletes a booking still in state 1 together with its rooms.
BookingRefusal DeleteBooking(const QString& sn);

// The message of a refusal (empty for None and the two database failures' own texts).
QString BookingRefusalText(BookingRefusal refusal, const QString& room);

// Texts of the booking grids.
QString BookingKindText(int groupFlag);      // "团体" / "散客"
QString BreakfastText(int breakfast);        // "无" / the number
QString HoldTimeText(const QDateTime& last); // the time of day

// Filters of the booking, reception and booking query windows.
struct BookingFilter
{
    bool byArrival = true;
    QDate arrival;              // the day (booking window, reception)
    QDate from, to;             // a range (booking query), used when from is valid
    int state = 1;              // 1 normal or expired (state column 1), 0 any; see derived below
    int derived = 0;            // booking query: 0 none, 1 normal, 2 arrived, 3 expired
    bool includeExpired = true; // reception: false keeps only bookings still held
    QString name;               // "%" makes it a pattern
};
// The conditions (with "?" placeholders, joined by AND) and their values; now is the current time.
QStringList BookingConditions(const BookingFilter& f, const QDateTime& now, QVariantList* args);
// " WHERE SN IS NOT NULL" and those conditions.
QString BookingWhere(const BookingFilter& f, const QDateTime& now, QVariantList* args);

// The room texts of every booking a WHERE text of Booking selects, by booking number, from
// one query.
bool BookingRoomTexts(const QString& where, const QVariantList& args, QHash<QString, QString>* out);

// Reads a booking again for issuing cards. Rooms in room-number order with the count each.
enum class BookingIssueRead
{
    Ok,
    Arrived, // "此预订已发卡！"
    Missing,
    Failed
};
BookingIssueRead ReadBookingForIssue(const QString& sn, int cards, const QTime& checkOut,
                                     IssueRequest* request, bool* group);
// A text cut to at most n characters without splitting a character.
QString CutText(const QString& text, int n);
