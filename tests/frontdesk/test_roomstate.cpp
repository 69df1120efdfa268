/*
 * Qt Test cases for the front desk's room helpers: deriving a room's state from its stored state,
 * booking and cards, the icon per state, grid placement, which network codes refresh the room
 * view, the room menu, refresh coalescing, room-list splitting and length-limited text cutting.
 * Each *_data method builds named rows, and QTest runs the matching test once per row, fetching
 * the columns by name. Dates are fixed constants, so no result depends on the clock.
 */
#include "frontdesk/Booking.h"
#include "frontdesk/RoomState.h"
#include "frontdesk/StationRefresh.h"

#include <QSignalSpy>
#include <QtTest>

class TestRoomState : public QObject
{
    Q_OBJECT
private slots:
    void derive_data();
    void derive();
    void icons();
    void layout_data();
    void layout();
    void refreshCodes_data();
    void refreshCodes();
    void menu_data();
    void menu();
    void coalescerFoldsABurst();
    void roomText_data();
    void roomText();
    void cutNeverSplitsACharacter();
};

namespace {
// The fixed day passed to DeriveRoomState as "today", so rows ending at Today noon or midnight
// count as today and Today+1 as tomorrow.
const QDate Today(2026, 3, 10);
const QDateTime Now(Today, QTime(10, 0));
} // namespace

void TestRoomState::derive_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("booked");
    QTest::addColumn<int>("cards");
    QTest::addColumn<QDateTime>("lastEnd");
    QTest::addColumn<int>("state");
    const QDateTime tomorrow(Today.addDays(1), QTime(12, 0));
    const QDateTime today(Today, QTime(12, 0));
    QTest::newRow("empty") << 0 << false << 0 << QDateTime() << 0;
    // A card still valid tomorrow makes an empty room occupied (1), while one ending today, even
    // at midnight already past, gives 16.
    QTest::newRow("card ends tomorrow") << 0 << false << 1 << tomorrow << 1;
    QTest::newRow("card ends today") << 1 << false << 2 << today << 16;
    QTest::newRow("card ended earlier today") << 1 << false << 1 << QDateTime(Today, QTime(0, 0)) << 16;
    QTest::newRow("booked today, no card") << 0 << true << 0 << QDateTime() << 32;
    // The precedence the rows check: stored 4 is kept whatever else holds, a booking then gives 32
    // over any card, and only then do cards count.
    QTest::newRow("booking wins over a card") << 1 << true << 1 << tomorrow << 32;
    QTest::newRow("maintenance stays") << 4 << true << 3 << today << 4;
    // With no booking and no card, a stored 1 or 32 does not persist but falls back to 0.
    QTest::newRow("stale occupied turns empty") << 1 << false << 0 << QDateTime() << 0;
    QTest::newRow("stale booked turns empty") << 32 << false << 0 << QDateTime() << 0;
}

void TestRoomState::derive()
{
    QFETCH(int, stored);
    QFETCH(bool, booked);
    QFETCH(int, cards);
    QFETCH(QDateTime, lastEnd);
    QFETCH(int, state);
    QCOMPARE(DeriveRoomState(stored, booked, cards, lastEnd, Today), state);
}

void TestRoomState::icons()
{
    // States 0, 1, 16, 4 and 32 map to icons 0 to 4; any other value, such as 7 or -1, gets icon
    // 0.
    const QList<QPair<int, int>> cases{{0, 0}, {1, 1}, {16, 2}, {4, 3}, {32, 4}, {7, 0}, {-1, 0}};
    for (const auto& c : cases)
        QCOMPARE(RoomStateIcon(c.first), c.second);
}

void TestRoomState::layout_data()
{
    QTest::addColumn<QList<int>>("floors");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("floorBreak");
    QTest::addColumn<QList<QPoint>>("cells");
    QTest::newRow("one row") << QList<int>{1, 1, 1} << 15 << false << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}};
    // Points are (column, row): with two columns, the third room wraps to (0,1) and the fifth to
    // (0,2).
    QTest::newRow("wraps at the column count")
        << QList<int>{1, 1, 1, 1, 1} << 2 << false << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}};
    QTest::newRow("floors run on without the break")
        << QList<int>{1, 1, 2} << 15 << false << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}};
    // With the break, each new floor number starts a new row even when columns remain: floor 1
    // fills row 0, floor 2 row 1, floor 3 row 2.
    QTest::newRow("floor break") << QList<int>{1, 1, 2, 2, 3} << 15 << true
                                 << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}};
    QTest::newRow("one column") << QList<int>{1, 2} << 1 << false << QList<QPoint>{{0, 0}, {0, 1}};
    QTest::newRow("none") << QList<int>{} << 15 << true << QList<QPoint>{};
}

void TestRoomState::layout()
{
    QFETCH(QList<int>, floors);
    QFETCH(int, columns);
    QFETCH(bool, floorBreak);
    QFETCH(QList<QPoint>, cells);
    QCOMPARE(LayoutCells(floors, columns, floorBreak), cells);
}

void TestRoomState::refreshCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("param");
    QTest::addColumn<bool>("refresh");
    QTest::newRow("guest issued") << 0x8901 << 2049u << true;
    QTest::newRow("guest erased") << 0x8902 << 5u << true;
    QTest::newRow("guest modified") << 0x8903 << 5u << true;
    // A guest-card code only refreshes when its parameter is nonzero; the same code with 0 does
    // not.
    QTest::newRow("guest card without number") << 0x8901 << 0u << false;
    QTest::newRow("room vacant") << 0x8020 << 0u << true;
    QTest::newRow("room maintenance") << 0x8021 << 7u << true;
    QTest::newRow("occupancy") << 0xF001 << 0u << true;
    QTest::newRow("staff card") << 0x800F << 3u << false;
    QTest::newRow("rooms changed") << 0x0201 << 0u << false;
}

void TestRoomState::refreshCodes()
{
    QFETCH(int, code);
    QFETCH(uint, param);
    QFETCH(bool, refresh);
    QCOMPARE(RoomViewRefreshCode(code, param), refresh);
}

void TestRoomState::menu_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("mayIssue");
    QTest::addColumn<bool>("mayGroup");
    // issue, group, empty, maintenance, continue/change
    QTest::addColumn<QString>("on");
    // Each character of the expected string is one menu entry in the column comment's order, a
    // letter when enabled and '-' when not.
    QTest::newRow("empty room") << 0 << 1 << true << true << "IG-M-";
    QTest::newRow("occupied room") << 1 << 1 << true << true << "IG--C";
    QTest::newRow("due out") << 16 << 1 << true << true << "IG---";
    QTest::newRow("maintenance") << 4 << 1 << true << true << "--E--";
    QTest::newRow("booked") << 32 << 1 << true << true << "IG---";
    QTest::newRow("no issue right") << 0 << 1 << false << false << "---M-";
    QTest::newRow("no group right") << 1 << 1 << true << false << "I---C";
    // Kind 2 disables issuing and stay changes whatever the rights; an empty room of that kind
    // still offers maintenance.
    QTest::newRow("office") << 1 << 2 << true << true << "-----";
    QTest::newRow("empty office") << 0 << 2 << true << true << "---M-";
}

void TestRoomState::menu()
{
    QFETCH(int, state);
    QFETCH(int, kind);
    QFETCH(bool, mayIssue);
    QFETCH(bool, mayGroup);
    QFETCH(QString, on);
    const RoomMenu m = RoomMenuFor(state, kind, mayIssue, mayGroup);
    QString got;
    got += m.issue ? 'I' : '-';
    got += m.groupIssue ? 'G' : '-';
    got += m.setEmpty ? 'E' : '-';
    got += m.setMaintenance ? 'M' : '-';
    // Continue-stay and change-room must always agree, so one letter stands for both.
    QCOMPARE(m.continueStay, m.changeRoom);
    got += m.continueStay ? 'C' : '-';
    QCOMPARE(got, on);
}

void TestRoomState::coalescerFoldsABurst()
{
    // The test closes each interval by calling endInterval itself, so the long interval never
    // elapses on its own during the run.
    RefreshCoalescer c(nullptr, 60000);
    QSignalSpy spy(&c, &RefreshCoalescer::refresh);
    for (int i = 0; i < 100; ++i)
        c.request();
    QCOMPARE(spy.count(), 1); // the first at once
    QVERIFY(c.pending());
    // Ending an interval with requests pending emits one trailing refresh and opens a new
    // interval; ending one with none pending emits nothing, and the next request fires at once.
    c.endInterval();
    QCOMPARE(spy.count(), 2); // the rest in one
    c.request();
    QCOMPARE(spy.count(), 2); // inside the interval the trailing refresh opened
    c.endInterval();
    QCOMPARE(spy.count(), 3);
    c.endInterval();
    QCOMPARE(spy.count(), 3); // nothing more was asked
    c.request();
    QCOMPARE(spy.count(), 4); // a quiet interval ended: at once again
}

void TestRoomState::roomText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rooms");
    QTest::newRow("plain") << "0101,0102" << QStringList{"0101", "0102"};
    QTest::newRow("empty pieces dropped") << "0801,,0802," << QStringList{"0801", "0802"};
    // Pieces are not trimmed, so the leading blank stays part of the second number; only empty
    // pieces are dropped.
    QTest::newRow("blank kept in the number") << "0801, 0802" << QStringList{"0801", " 0802"};
    QTest::newRow("nothing") << "," << QStringList{};
}

void TestRoomState::roomText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rooms);
    QCOMPARE(SplitRoomText(text), rooms);
}

void TestRoomState::cutNeverSplitsACharacter()
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    QCOMPARE(CutText(QStringLiteral("张三"), 31), QStringLiteral("张三"));
    // Thirty letters plus the pair make 32 units; cutting at 31 would split the pair, so it is
    // dropped whole, while 29 letters plus the pair fit exactly.
    QCOMPARE(CutText(QString(30, QLatin1Char('a')) + emoji, 31), QString(30, QLatin1Char('a')));
    QCOMPARE(CutText(QString(29, QLatin1Char('a')) + emoji, 31), QString(29, QLatin1Char('a')) + emoji);
}

QTEST_GUILESS_MAIN(TestRoomState)
#include "test_roomstate.moc"
