/*
 * Tests the main window's relay of data-change codes to its open child windows. A data-driven
 * table lists, for each code, the window kinds `RelayTargets` must return. Both lists are compared
 * after sorting, so only which kinds appear counts, not their order. A second test registers
 * counting sinks in a `ChildRegistry` and relays codes to them. It checks the returned counts, the
 * messages that arrive after events are processed, and that removed or destroyed windows receive
 * nothing.
 */
#include "app/ChildWindows.h"
#include "common/Messages.h"

#include <QTest>

// Lets `QList<WindowKind>` be a column type for `addColumn` and `QFETCH`.
Q_DECLARE_METATYPE(QList<WindowKind>)

// The main window's open windows and the relay of data changes to them.
class TestChildWindows : public QObject
{
    Q_OBJECT
private slots:
    void relayTargets_data();
    void relayTargets();
    void registryRelaysToOpenWindowsOnly();
};

void TestChildWindows::relayTargets_data()
{
    using K = WindowKind;
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<WindowKind>>("kinds");
    // Codes below 0x0100, zero and 0x0103 all expect no target at all.
    QTest::newRow("below 0x0100") << 0x0050 << QList<K>{};
    QTest::newRow("zero") << 0 << QList<K>{};
    QTest::newRow("room types") << 0x0101 << QList<K>{K::Rooms, K::LockQuery};
    QTest::newRow("floors") << 0x0102
                            << QList<K>{K::Rooms,      K::Offices,  K::MeetingRooms, K::LiftControllers,
                                        K::StaffCards, K::SysCards, K::RoomStatus,   K::LockQuery};
    // The generated variant 0x0112 expects every 0x0102 target plus `Floors`, just as 0x0210
    // expects the 0x0201 targets plus `Rooms`.
    QTest::newRow("floors generated")
        << 0x0112 << QList<K>{K::Floors,     K::Rooms,    K::Offices,    K::MeetingRooms, K::LiftControllers,
                              K::StaffCards, K::SysCards, K::RoomStatus, K::LockQuery};
    QTest::newRow("floor zones") << 0x0103 << QList<K>{};
    QTest::newRow("passages") << 0x0105
                              << QList<K>{K::SysCards, K::StaffCards, K::GuestCards, K::GroupCards,
                                          K::BackupCards};
    QTest::newRow("lifts") << 0x0106 << QList<K>{K::SysCards};
    QTest::newRow("lift zones") << 0x0109
                                << QList<K>{K::SysCards, K::StaffCards, K::GuestCards, K::GroupCards,
                                            K::BackupCards};
    QTest::newRow("departments") << 0x010A << QList<K>{K::Offices,    K::GuestCards, K::GroupCards,
                                                       K::StaffCards, K::SysCards,   K::LockQuery};
    QTest::newRow("shifts") << 0x010B << QList<K>{K::StaffCards};
    QTest::newRow("rooms") << 0x0201
                           << QList<K>{K::LockHierarchy, K::SysCards,  K::StaffCards, K::GuestCards,
                                       K::GroupCards,    K::LockQuery, K::RoomStatus, K::BackupCards};
    QTest::newRow("rooms generated") << 0x0210 << QList<K>{K::Rooms,      K::LockHierarchy, K::SysCards,
                                                           K::StaffCards, K::GuestCards,    K::GroupCards,
                                                           K::LockQuery,  K::RoomStatus,    K::BackupCards};
    QTest::newRow("offices generated") << 0x0211 << QList<K>{K::Offices,    K::LockHierarchy, K::SysCards,
                                                             K::StaffCards, K::LockQuery,     K::RoomStatus};
    QTest::newRow("meeting rooms") << 0x0203
                                   << QList<K>{K::LockHierarchy, K::SysCards, K::StaffCards, K::LockQuery};
    QTest::newRow("lock hierarchy") << 0x0204
                                    << QList<K>{K::Rooms, K::StaffCards, K::GuestCards, K::GroupCards,
                                                K::BackupCards};
    QTest::newRow("parameters") << 0x0301
                                << QList<K>{K::SysCards, K::StaffCards, K::GuestCards, K::GroupCards,
                                            K::BackupCards};
    // The 0x8xxx card codes always reach card query and card loss; only the guest codes 0x8901 and
    // 0x8902 add room status.
    QTest::newRow("staff card") << 0x800F << QList<K>{K::CardQuery, K::CardLoss};
    QTest::newRow("guest issued") << 0x8901 << QList<K>{K::CardQuery, K::CardLoss, K::RoomStatus};
    QTest::newRow("guest erased") << 0x8902 << QList<K>{K::CardQuery, K::CardLoss, K::RoomStatus};
    QTest::newRow("backup card") << 0x8A02 << QList<K>{K::CardQuery, K::CardLoss};
    QTest::newRow("room vacant") << 0x8020 << QList<K>{K::CardQuery, K::CardLoss};
    QTest::newRow("occupancy") << 0xF001
                               << QList<K>{K::CardQuery, K::CardLoss, K::RoomStatus, K::BookingArrivals};
}

void TestChildWindows::relayTargets()
{
    QFETCH(int, code);
    QFETCH(QList<WindowKind>, kinds);
    QList<WindowKind> got = RelayTargets(code);
    // Sorting relies on the enum's ordering and makes the comparison independent of the order
    // `RelayTargets` builds its list in.
    std::sort(got.begin(), got.end());
    std::sort(kinds.begin(), kinds.end());
    QCOMPARE(got, kinds);
}

// A window that counts the relayed messages it receives.
class Sink : public QObject
{
public:
    QList<QPair<int, qint64>> got;
    // Consumes each `DataChanged` message and records its (wParam, lParam) pair; every other event
    // goes to the base class.
    bool event(QEvent* e) override
    {
        if (e->type() == Msg::DataChanged) {
            auto* m = static_cast<WindowMessage*>(e);
            got << qMakePair(int(m->wParam), m->lParam);
            return true;
        }
        return QObject::event(e);
    }
};

void TestChildWindows::registryRelaysToOpenWindowsOnly()
{
    ChildRegistry reg;
    Sink roomStatus, cardQuery, rooms;
    reg.add(WindowKind::RoomStatus, &roomStatus);
    reg.add(WindowKind::CardQuery, &cardQuery);
    reg.add(WindowKind::Rooms, &rooms);
    QCOMPARE(reg.count(), 3);
    QCOMPARE(reg.kindOf(&rooms), WindowKind::Rooms);

    // For 0x8901 the targets are card query, card loss and room status; only two of them are
    // registered, so the count is 2 and `rooms` gets nothing.
    QCOMPARE(reg.relayDataChanged(0x8901, 2049), 2); // card loss is not open
    QCOMPARE(reg.relayDataChanged(0x0050, 0), 0);
    reg.remove(&cardQuery);
    // With card query removed, 0xF001 reaches only room status among its four targets, so the
    // count is 1.
    QCOMPARE(reg.relayDataChanged(0xF001, 0), 1);
    // The sinks are read only after pending events are processed, since the relayed messages
    // arrive through the event queue.
    QCoreApplication::processEvents();
    // Card query holds just the 0x8901 message, because it was removed before 0xF001 was relayed.
    QCOMPARE(roomStatus.got, (QList<QPair<int, qint64>>{{0x8901, 2049}, {0xF001, 0}}));
    QCOMPARE(cardQuery.got, (QList<QPair<int, qint64>>{{0x8901, 2049}}));
    QVERIFY(rooms.got.isEmpty());
    {
        // This sink is destroyed at the end of the block while still registered; the registry must
        // forget it without a call to `remove`.
        Sink gone;
        reg.add(WindowKind::Floors, &gone);
    }
    QCOMPARE(reg.find(WindowKind::Floors), nullptr); // a destroyed window is never posted to
}

// No widgets are needed, only an event loop to deliver the relayed messages.
QTEST_GUILESS_MAIN(TestChildWindows)
#include "test_childwindows.moc"
