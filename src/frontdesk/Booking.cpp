/*
 * Stores, deletes, lists and rereads room bookings, kept as a Booking row plus one BookingItem row
 * per room, through the shared MYDATA connection. SaveBooking checks the input first, then opens a
 * write transaction with beginBookingWrite and checks each typed room against Room, overlapping
 * held bookings and type 9 cards in status 1. It then writes the head row and replaces the room
 * rows; every refusal after the transaction starts rolls back. The filter functions build WHERE
 * text with ? marks and a matching argument list, which BookingRoomTexts reuses, and
 * ReadBookingForIssue turns a stored booking into an IssueRequest.
 */
#include "frontdesk/Booking.h"

#include "data/Counters.h"
#include "data/Database.h"

#include <QCoreApplication>

namespace {
// Gives the free functions here a static tr() with the translation context Booking, so every
// refusal and grid text is looked up under that context.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Booking)
};

// Keeps other booking writers out while the checks and writes of one booking run.
bool beginBookingWrite()
{
    if (!MYDATA->BeginTrans())
        return false;
    // On PostgreSQL this lock mode conflicts with itself, so a second station calling this waits
    // until the first commits or rolls back; other databases get only the transaction. A failed
    // lock is rolled back here, so callers just see false.
    if (MYDATA->IsPostgres() &&
        !MYDATA->ExecSql(QStringLiteral("LOCK TABLE Booking IN SHARE ROW EXCLUSIVE MODE"))) {
        MYDATA->RollbackTrans();
        return false;
    }
    return true;
}

BookingSaveResult refused(BookingRefusal r, const QString& room = QString())
{
    BookingSaveResult out;
    out.refusal = r;
    out.room = room;
    return out;
}

// Midnight at the start of a day, so day ranges are half-open: the 5th runs from 5th 00:00 up to,
// but not including, 6th 00:00.
QDateTime dayStart(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}
} // namespace

// Pieces are not trimmed, so "101, 102" yields "101" and " 102"; only fully empty pieces, as in
// "101,,102", are dropped.
QStringList SplitRoomText(const QString& text)
{
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char(',')))
        if (!piece.isEmpty())
            out << piece;
    return out;
}

QString CutText(const QString& text, int n)
{
    if (text.size() <= n)
        return text;
    int end = n;
    // A cut between the two halves of a surrogate pair drops the high half too: with n 3 and "ab"
    // followed by one pair (4 units), end moves from 3 to 2 and "ab" is returned. With n 0 the
    // result is empty.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

BookingSaveResult SaveBooking(const BookingInput& in, const QDateTime& now)
{
    // The input checks come before beginBookingWrite, so rejected input never opens a transaction
    // or takes the table lock.
    const QString name = in.custName.trimmed();
    if (name.isEmpty())
        return refused(BookingRefusal::NoName);
    if (in.roomText.trimmed().isEmpty())
        return refused(BookingRefusal::NoRooms);
    const QStringList typed = SplitRoomText(in.roomText);
    if (typed.isEmpty())
        return refused(BookingRefusal::NoRooms);
    const QDate a = in.arrival, d = in.departure;
    // Arrival today is allowed and any earlier day is PastArrival; departure must be at least a
    // day later, so arriving and leaving on the 5th is BadRange.
    if (!a.isValid() || a < now.date())
        return refused(BookingRefusal::PastArrival);
    if (!d.isValid() || a >= d)
        return refused(BookingRefusal::BadRange);

    if (!beginBookingWrite())
        return refused(BookingRefusal::QueryFailed);
    // From here on every refusal must undo the transaction and release the table lock, so each one
    // goes through this lambda.
    auto fail = [](BookingRefusal r, const QString& room = QString()) {
        MYDATA->RollbackTrans();
        return refused(r, room);
    };
    // An edit goes ahead only while the stored row still has STATUS 1; a missing row is reported
    // as StoreFailed and any other status as Arrived.
    if (!in.sn.isEmpty()) {
        bool ok = false;
        const QVariant status =
            MYDATA->Scalar(QStringLiteral("SELECT STATUS FROM Booking WHERE SN=?"), {in.sn}, &ok);
        if (!ok)
            return fail(BookingRefusal::QueryFailed);
        if (status.isNull())
            return fail(BookingRefusal::StoreFailed);
        if (status.toInt() != 1)
            return fail(BookingRefusal::Arrived);
    }
    const QString own = in.sn.isEmpty() ? QStringLiteral("") : in.sn; // never NULL: NULL<>x matches nothing
    QStringList rooms;                                                // as the register spells them
    for (const QString& r : typed) {
        // Only rooms of kind 1 to 3 that are not the PARENT of another Room row are found;
        // anything else is RoomMissing.
        Dataset q(MYDATA, QStringLiteral("q_booking_room"));
        const int n =
            q.open(QStringLiteral("SELECT LOCKNO,LOCKFLAG,LOCKKIND FROM Room WHERE LOCKKIND IN (1,2,3) AND "
                                  "LOCKID NOT IN (SELECT PARENT FROM Room) AND LOCKNO=?"),
                   {r});
        if (n < 0)
            return fail(BookingRefusal::QueryFailed);
        if (n == 0)
            return fail(BookingRefusal::RoomMissing, r);
        // Offices and meeting rooms are named as what they are, as the guest windows do.
        if (q.toInt(QStringLiteral("LOCKKIND")) == 2)
            return fail(BookingRefusal::RoomOffice, r);
        if (q.toInt(QStringLiteral("LOCKKIND")) == 3)
            return fail(BookingRefusal::RoomMeeting, r);
        if (q.toInt(QStringLiteral("LOCKFLAG")) != 0)
            return fail(BookingRefusal::RoomLocked, r);
        const QString lockNo = q.str(QStringLiteral("LOCKNO")).trimmed();
        q.close();
        // Another held booking whose stay overlaps A..D.
        bool ok = false;
        // Stays overlap when each starts before the other ends: an existing 1st to 3rd against a
        // new 3rd to 5th gives FIRSTDATE 1st < 5th but LASTDATE 3rd not > 3rd, so a departure day
        // may be the next arrival day. The edited booking is excluded by SN, and bookings whose
        // LASTTIME has passed no longer hold the room.
        const int overlaps =
            MYDATA
                ->Scalar(
                    QStringLiteral("SELECT COUNT(*) FROM Booking,BookingItem WHERE Booking.SN=BookingItem.SN "
                                   "AND Booking.SN<>? AND BookingItem.LOCKNO=? AND Booking.STATUS=1 AND "
                                   "Booking.LASTTIME>? AND Booking.FIRSTDATE<? AND Booking.LASTDATE>?"),
                    {own, lockNo, now, dayStart(d), dayStart(a)}, &ok)
                .toInt();
        if (!ok)
            return fail(BookingRefusal::QueryFailed);
        if (overlaps > 0)
            return fail(BookingRefusal::Overlap, r);
        // A guest whose valid card ends on a later day than the arrival.
        const int guests =
            MYDATA
                ->Scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo,CardLock,Room WHERE "
                                        "CardInfo.CARDNO=CardLock.CARDNO AND CardLock.LOCKID=Room.LOCKID AND "
                                        "CARDTYPE=9 AND CardInfo.STATUS=1 AND Room.LOCKNO=? AND ENDTIME>=?"),
                         {lockNo, dayStart(a.addDays(1))}, &ok)
                .toInt();
        // The card query compares ENDTIME with the start of the day after arrival, so a card
        // ending on the arrival day itself, say 10th 12:00 against 11th 00:00, does not block an
        // arrival on the 10th.
        if (!ok)
            return fail(BookingRefusal::QueryFailed);
        if (guests > 0)
            return fail(BookingRefusal::GuestInRoom, r);
        if (!rooms.contains(lockNo, Qt::CaseInsensitive))
            rooms << lockNo;
    }
    QString sn = in.sn;
    if (sn.isEmpty()) {
        sn = DailySerial(2);
        if (sn.isEmpty())
            return fail(BookingRefusal::QueryFailed);
    }
    // MAINROOM is the smallest number in string order, not the first one typed: rooms 305,102
    // store 102.
    QStringList sorted = rooms;
    std::sort(sorted.begin(), sorted.end());
    // The hold deadline is the arrival day at the hold time's hour and minute, seconds dropped;
    // with the default 18:00 and arrival on the 5th it is 5th 18:00.
    const QDateTime last(a, QTime(in.holdTime.hour(), in.holdTime.minute()));
    // The values follow the UPDATE column order with SN last; the INSERT prepends the booking time
    // and sets STATUS 1 itself.
    const SqlArgs values{sorted.constFirst(), dayStart(a), dayStart(d),      last,         name, in.telNo,
                         in.mobile,           in.remarks,  in.group ? 1 : 0, in.breakfast, sn};
    bool stored;
    if (in.sn.isEmpty()) {
        SqlArgs v = values;
        v.insert(0, now);
        stored = MYDATA->ExecSql(
            QStringLiteral(
                "INSERT INTO Booking (BOOKINGTIME,MAINROOM,FIRSTDATE,LASTDATE,LASTTIME,CUSTNAME,TELNO,"
                "MOBILE,REMARKS,GROUPFLAG,BREAKFAST,SN,STATUS) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,1)"),
            v);
    } else {
        stored =
            MYDATA->ExecSql(
                QStringLiteral("UPDATE Booking SET MAINROOM=?,FIRSTDATE=?,LASTDATE=?,LASTTIME=?,CUSTNAME=?,"
                               "TELNO=?,MOBILE=?,REMARKS=?,GROUPFLAG=?,BREAKFAST=? WHERE SN=? AND STATUS=1"),
                values) &&
            MYDATA->RowsAffected() == 1;
    }
    // The room rows are replaced as a whole: old rows are deleted and the current list inserted,
    // each step only if the previous one succeeded.
    stored = stored && MYDATA->ExecSql(QStringLiteral("DELETE FROM BookingItem WHERE SN=?"), {sn});
    for (int i = 0; stored && i < rooms.size(); ++i)
        stored = MYDATA->ExecSql(QStringLiteral("INSERT INTO BookingItem (SN,LOCKNO) VALUES (?,?)"),
                                 {sn, rooms[i]});
    if (!stored)
        return fail(BookingRefusal::StoreFailed);
    if (!MYDATA->CommitTrans())
        return refused(BookingRefusal::StoreFailed);
    BookingSaveResult out;
    out.sn = sn;
    return out;
}

BookingRefusal DeleteBooking(const QString& sn)
{
    if (!beginBookingWrite())
        return BookingRefusal::StoreFailed;
    const bool ok = MYDATA->ExecSql(QStringLiteral("DELETE FROM Booking WHERE SN=? AND STATUS=1"), {sn});
    const int deleted = ok ? MYDATA->RowsAffected() : 0;
    if (!ok || deleted == 0 || !MYDATA->ExecSql(QStringLiteral("DELETE FROM BookingItem WHERE SN=?"), {sn})) {
        MYDATA->RollbackTrans();
        // A failed first delete maps to StoreFailed; a delete that matched no row in state 1 maps
        // to Arrived.
        return ok ? BookingRefusal::Arrived : BookingRefusal::StoreFailed;
    }
    return MYDATA->CommitTrans() ? BookingRefusal::None : BookingRefusal::StoreFailed;
}

QString BookingRefusalText(BookingRefusal refusal, const QString& room)
{
    switch (refusal) {
    case BookingRefusal::NoName:
        return Text::tr("请输入订房人！");
    case BookingRefusal::NoRooms:
        return Text::tr("请输入房号！");
    case BookingRefusal::PastArrival:
        return Text::tr("无效的时间！");
    case BookingRefusal::BadRange:
        return Text::tr("无效的时间范围！");
    case BookingRefusal::RoomMissing:
        return Text::tr("客房 %1 不存在！").arg(room);
    case BookingRefusal::RoomLocked:
        return Text::tr("客房 %1 已锁定！").arg(room);
    case BookingRefusal::RoomOffice:
        return Text::tr("房间 %1 是办公室！").arg(room);
    case BookingRefusal::RoomMeeting:
        return Text::tr("房间 %1 是会议室！").arg(room);
    case BookingRefusal::Overlap:
        return Text::tr("客房 %1 预订时间冲突！").arg(room);
    case BookingRefusal::GuestInRoom:
        return Text::tr("客房 %1 有客人在住！").arg(room);
    case BookingRefusal::Arrived:
        return Text::tr("此预订已发卡！");
    case BookingRefusal::QueryFailed:
        return QueryErrorText();
    case BookingRefusal::StoreFailed:
        return UpdateErrorText();
    case BookingRefusal::None:
        break;
    }
    return QString();
}

QString BookingKindText(int groupFlag)
{
    return groupFlag == 1 ? Text::tr("团体") : Text::tr("散客");
}

QString BreakfastText(int breakfast)
{
    return breakfast == 0 ? Text::tr("无") : QString::number(breakfast);
}

QString HoldTimeText(const QDateTime& last)
{
    return last.isValid() ? last.time().toString(QStringLiteral("HH:mm")) : QString();
}

// Values are appended to args in the order of the ? marks in the returned conditions, so args must
// already match any placeholders that come before them.
QStringList BookingConditions(const BookingFilter& f, const QDateTime& now, QVariantList* args)
{
    QStringList c;
    if (f.state == 1)
        c << QStringLiteral("STATUS=1");
    if (f.byArrival) {
        // A valid from selects from..to with both days included; otherwise the single arrival day,
        // so arrival 5th gives FIRSTDATE >= 5th 00:00 and < 6th 00:00.
        const QDate from = f.from.isValid() ? f.from : f.arrival;
        const QDate to = f.from.isValid() ? f.to : f.arrival;
        c << QStringLiteral("FIRSTDATE>=? AND FIRSTDATE<?");
        *args << dayStart(from) << dayStart(to.addDays(1));
    }
    if (!f.includeExpired) {
        c << QStringLiteral("LASTTIME>=?");
        *args << now;
    }
    // derived 1 keeps state 1 bookings whose LASTTIME is still ahead, 3 those whose LASTTIME has
    // passed, 2 those in STATUS 2.
    switch (f.derived) {
    case 1:
        c << QStringLiteral("STATUS=1 AND LASTTIME>?");
        *args << now;
        break;
    case 2:
        c << QStringLiteral("STATUS=2");
        break;
    case 3:
        c << QStringLiteral("STATUS=1 AND LASTTIME<=?");
        *args << now;
        break;
    default:
        break;
    }
    if (!f.name.isEmpty()) {
        c << (f.name.contains(QLatin1Char('%')) ? QStringLiteral("CUSTNAME LIKE ?")
                                                : QStringLiteral("CUSTNAME=?"));
        *args << f.name;
    }
    return c;
}

QString BookingWhere(const BookingFilter& f, const QDateTime& now, QVariantList* args)
{
    QString w = QStringLiteral(" WHERE SN IS NOT NULL");
    for (const QString& c : BookingConditions(f, now, args))
        w += QStringLiteral(" AND ") + c;
    return w;
}

bool BookingRoomTexts(const QString& where, const QVariantList& args, QHash<QString, QString>* out)
{
    Dataset q(MYDATA, QStringLiteral("q_booking_rooms"));
    // One query fetches the rooms of every selected booking; where must begin with its own WHERE,
    // as BookingWhere's text does.
    const int n =
        q.open(QStringLiteral("SELECT SN,LOCKNO FROM BookingItem WHERE SN IN (SELECT SN FROM Booking") +
                   where + QStringLiteral(") ORDER BY SN,LOCKNO"),
               args);
    if (n < 0)
        return false;
    out->clear();
    if (n > 0)
        do {
            // Rows come sorted by SN then LOCKNO, so each booking's rooms are joined in order, for
            // example "101,102", under the trimmed number.
            QString& text = (*out)[q.str(QStringLiteral("SN")).trimmed()];
            if (!text.isEmpty())
                text += QLatin1Char(',');
            text += q.str(QStringLiteral("LOCKNO")).trimmed();
        } while (q.next());
    return true;
}

BookingIssueRead ReadBookingForIssue(const QString& sn, int cards, const QTime& checkOut,
                                     IssueRequest* request, bool* group)
{
    Dataset q(MYDATA, QStringLiteral("q_booking_issue"));
    const int n = q.open(QStringLiteral("SELECT * FROM Booking WHERE SN=?"), {sn});
    if (n < 0)
        return BookingIssueRead::Failed;
    if (n == 0)
        return BookingIssueRead::Missing;
    // Only STATUS 2 stops the read; state 1 bookings are issued from even when their LASTTIME has
    // passed.
    if (q.toInt(QStringLiteral("STATUS")) == 2)
        return BookingIssueRead::Arrived;
    IssueRequest r;
    r.bookingSerial = q.str(QStringLiteral("SN")).trimmed();
    r.guestName = CutText(q.str(QStringLiteral("CUSTNAME")).trimmed(), 31);
    r.arrival = q.dateTime(QStringLiteral("FIRSTDATE"));
    // The cards end on the departure day at the check-out time, not as that day begins.
    const QDateTime last = q.dateTime(QStringLiteral("LASTDATE"));
    // With LASTDATE on the 12th and check-out 14:00 the departure is 12th 14:00; an invalid
    // check-out falls back to 12:00, and an invalid LASTDATE is passed on as it is.
    r.departure =
        last.isValid() ? QDateTime(last.date(), checkOut.isValid() ? checkOut : QTime(12, 0)) : last;
    r.breakfast = q.toInt(QStringLiteral("BREAKFAST"));
    *group = q.toInt(QStringLiteral("GROUPFLAG")) != 0;
    q.close();
    Dataset items(MYDATA, QStringLiteral("q_booking_issue_rooms"));
    const int m =
        items.open(QStringLiteral("SELECT LOCKNO FROM BookingItem WHERE SN=? ORDER BY LOCKNO"), {sn});
    // group is already written when this room query fails, but request is written only on Ok.
    if (m < 0)
        return BookingIssueRead::Failed;
    if (m > 0)
        do
            r.rooms << GuestRoomRequest{CutText(items.str(QStringLiteral("LOCKNO")).trimmed(), 7), cards};
        while (items.next());
    *request = r;
    return BookingIssueRead::Ok;
}
