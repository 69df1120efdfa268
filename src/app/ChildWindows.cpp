/*
 * Maps a data-change code to the window kinds that must hear of it, and tracks the open working
 * windows by kind. RelayTargets builds the kind list from bit tests on the code and a fixed table.
 * relayDataChanged walks that list, looks each kind up in the registry and posts one WindowMessage
 * per open window. Entries are QPointers, so a destroyed window reads as null and is skipped, not
 * counted, or pruned.
 */
#include "app/ChildWindows.h"

#include "common/Messages.h"

#include <QCoreApplication>

QList<WindowKind> RelayTargets(int code)
{
    using K = WindowKind;
    struct Row
    {
        QList<int> codes; // empty: matched by the rule in the loop below
        QList<K> kinds;
    };
    // Rows of the relay table for plain codes (bit 15 clear).
    static const QList<Row> rows = {
        {{0x0112}, {K::Floors}},
        {{0x0101}, {K::Rooms, K::LockQuery}},
        {{0x010A}, {K::Offices, K::GuestCards, K::GroupCards, K::StaffCards, K::SysCards, K::LockQuery}},
        {{0x0112, 0x0102},
         {K::Rooms, K::Offices, K::MeetingRooms, K::LiftControllers, K::StaffCards, K::SysCards,
          K::RoomStatus, K::LockQuery}},
        {{0x0105, 0x0106, 0x0108, 0x0109}, {K::SysCards}},
        {{0x0105, 0x0107, 0x0108, 0x0109}, {K::StaffCards, K::GuestCards, K::GroupCards}},
        {{0x010B}, {K::StaffCards}},
        {{0x0204}, {K::Rooms, K::StaffCards, K::GuestCards, K::GroupCards}},
        {{0x0210}, {K::Rooms}},
        {{0x0210, 0x0201},
         {K::LockHierarchy, K::SysCards, K::StaffCards, K::GuestCards, K::GroupCards, K::LockQuery,
          K::RoomStatus}},
        {{0x0211}, {K::Offices}},
        {{0x0211, 0x0202}, {K::LockHierarchy, K::SysCards, K::StaffCards, K::LockQuery, K::RoomStatus}},
        {{0x0212}, {K::MeetingRooms}},
        {{0x0212, 0x0203}, {K::LockHierarchy, K::SysCards, K::StaffCards, K::LockQuery}},
        {{0x0301}, {K::SysCards, K::StaffCards, K::GuestCards, K::GroupCards}},
        {{0x0201, 0x0204, 0x0210, 0x0301, 0x0105, 0x0107, 0x0108, 0x0109}, {K::BackupCards}},
    };
    // Worked example for 0xF005: bit 15 adds CardQuery and CardLoss (and RoomStatus when
    // ChangeCardType gives 9), the 0xF000 test adds RoomStatus and BookingArrivals, and no table
    // row matches.
    QList<K> out;
    if ((code & 0xFF00) == 0)
        return out;
    if (code & 0x8000) {
        out << K::CardQuery << K::CardLoss;
        if (ChangeCardType(code) == 9)
            out << K::RoomStatus;
    }
    if ((code & 0xFF00) == 0xF000)
        out << K::RoomStatus << K::BookingArrivals;
    // Every row containing the code appends its kinds, so 0x0112 collects Floors from the first
    // row and eight kinds from the fourth.
    for (const Row& r : rows)
        if (r.codes.contains(code))
            out += r.kinds;
    return out;
}

void ChildRegistry::add(WindowKind kind, QObject* window)
{
    // QMap::insert replaces, so adding a second window of a kind forgets the first.
    m_windows.insert(kind, window);
}

void ChildRegistry::remove(QObject* window)
{
    // Also drops entries whose window has already been destroyed.
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (it.value() == window || it.value().isNull())
            it = m_windows.erase(it);
        else
            ++it;
    }
}

QObject* ChildRegistry::find(WindowKind kind) const
{
    return m_windows.value(kind).data();
}

WindowKind ChildRegistry::kindOf(const QObject* window) const
{
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
        if (window && it.value() == window)
            return it.key();
    return WindowKind::None;
}

int ChildRegistry::count() const
{
    int n = 0;
    for (const auto& w : m_windows)
        n += w.isNull() ? 0 : 1;
    return n;
}

int ChildRegistry::relayDataChanged(int code, qint64 param) const
{
    int posted = 0;
    // Kinds with no open window are skipped. A kind listed twice is posted to twice and counted
    // twice. Qt takes ownership of each posted event.
    for (WindowKind k : RelayTargets(code)) {
        if (QObject* w = find(k)) {
            QCoreApplication::postEvent(w, new WindowMessage(Msg::DataChanged, code, param));
            ++posted;
        }
    }
    return posted;
}
