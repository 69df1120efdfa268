/*
 * Keeps a process-wide table from window kind to factory and builds windows through it. Both
 * factory shapes are stored in one two-argument form, so CreateWindow can pass the group bar's
 * choice to every factory and the plain ones ignore it. RegisterProgramWindows fills the table,
 * and until it runs HasWindow, RegisteredKinds and CreateWindow find nothing. Registering a kind
 * again replaces its factory. IsModalKind is a fixed list that does not depend on the table.
 */
#include "app/Dispatch.h"

#include "app/TF_MAIN.h"
#include "cards/DeviceJob.h"
#include "cards/TF_CardParameter.h"
#include "cards/TF_Lock_Parameter.h"
#include "cards/TF_Parameter.h"
#include "cards/TF_ReadCard.h"
#include "cards/guest/Tf_groupcard.h"
#include "cards/guest/Tf_guestcard.h"
#include "cards/query/Tf_cardinfo.h"
#include "cards/query/Tf_cardlost.h"
#include "cards/staff/Tf_backupcard.h"
#include "cards/staff/Tf_managecard.h"
#include "cards/staff/Tf_syscard.h"
#include "data/TF_DATABASE.h"
#include "frontdesk/TF_ROOMVIEW2.h"
#include "frontdesk/Tf_booking.h"
#include "frontdesk/Tf_qbooking.h"
#include "frontdesk/Tf_reception.h"
#include "handheld/Tf_pda.h"
#include "property/TF_LAYER.h"
#include "property/Tf_department.h"
#include "property/Tf_door.h"
#include "property/Tf_doorzone.h"
#include "property/Tf_floor.h"
#include "property/Tf_interfaceroom.h"
#include "property/Tf_lift.h"
#include "property/Tf_liftpara.h"
#include "property/Tf_liftzone.h"
#include "property/Tf_room.h"
#include "property/Tf_roomtype.h"
#include "property/Tf_shift.h"
#include "property/Tf_zone.h"
#include "records/TF_ReadQueryCard.h"
#include "records/Tf_keyrecord.h"
#include "records/Tf_record.h"
#include "records/Tf_recordquery.h"
#include "reports/Tf_breakfast.h"
#include "reports/Tf_doorinfo.h"
#include "reports/Tf_lockinfo.h"
#include "reports/Tf_loginlog.h"
#include "users/TF_ChangePassword.h"
#include "users/TF_UserPriv.h"
#include "users/Tf_users.h"

#include <QHash>
#include <QWidget>
#include <algorithm>

namespace {
// A function-local static, so the table exists on first use, whatever order other statics are
// initialised in.
QHash<int, ChoiceWindowFactory>& factories()
{
    static QHash<int, ChoiceWindowFactory> f;
    return f;
}
} // namespace

void RegisterWindow(WindowKind kind, WindowFactory factory)
{
    // The factory is moved into a wrapper that drops the choice argument, letting one hash hold
    // both shapes.
    factories().insert(int(kind), [factory = std::move(factory)](QWidget* p, int) { return factory(p); });
}

void RegisterWindow(WindowKind kind, ChoiceWindowFactory factory)
{
    // QHash::insert replaces any factory already stored for the kind.
    factories().insert(int(kind), std::move(factory));
}

void UnregisterWindow(WindowKind kind)
{
    // Removing a kind that has no factory does nothing.
    factories().remove(int(kind));
}

bool HasWindow(WindowKind kind)
{
    // True only while a factory is stored; UnregisterWindow turns it false again.
    return factories().contains(int(kind));
}

QList<WindowKind> RegisteredKinds()
{
    // QHash iteration order is unspecified, so the keys are sorted by enum value before returning.
    QList<WindowKind> out;
    for (auto it = factories().cbegin(); it != factories().cend(); ++it)
        out << WindowKind(it.key());
    std::sort(out.begin(), out.end());
    return out;
}

QWidget* CreateWindow(WindowKind kind, QWidget* parent, int choice)
{
    const auto it = factories().constFind(int(kind));
    // Returns nullptr both for a kind with no factory and when the factory itself declines to open
    // its window.
    return it == factories().cend() ? nullptr : (*it)(parent, choice);
}

bool IsModalKind(WindowKind kind)
{
    // Ten kinds answer true; every other kind, None included, answers false.
    switch (kind) {
    case WindowKind::SysParams:
    case WindowKind::FuncParams:
    case WindowKind::CardParams:
    case WindowKind::Roles:
    case WindowKind::Users:
    case WindowKind::ChangePassword:
    case WindowKind::ReadCard:
    case WindowKind::ReadCardContinue:
    case WindowKind::ReadCardChange:
    case WindowKind::DataCard:
        return true;
    default:
        return false;
    }
}

namespace {
// One dialog class serves the three read-card kinds; only the mode passed to setMode differs.
QWidget* readCard(QWidget* parent, int mode)
{
    auto* d = new TF_ReadCard(parent);
    // The mode is set before the dialog is handed to the caller.
    d->setMode(mode);
    return d;
}
} // namespace

// Each call adds or replaces one entry, so running this twice leaves the same table. A kind left
// out here has no factory, and HasWindow reports false for it.
void RegisterProgramWindows()
{
    // One line per window of the other folders, as they are built.
    RegisterWindow(WindowKind::SysParams, [](QWidget* p) { return new TF_Parameter(p); });
    RegisterWindow(WindowKind::FuncParams, [](QWidget* p) { return new TF_Lock_Parameter(p); });
    RegisterWindow(WindowKind::ChangePassword, [](QWidget* p) { return new TF_ChangePassword(p); });
    RegisterWindow(WindowKind::Users, [](QWidget* p) { return new Tf_users(p); });
    // The roles dialog takes the main window's role command list. When the parent is not a
    // TF_MAIN, qobject_cast yields null and the dialog gets an empty list.
    RegisterWindow(WindowKind::Roles, [](QWidget* p) {
        const auto* main = qobject_cast<TF_MAIN*>(p);
        return new TF_UserPriv(main ? main->RoleCommands() : QList<RoleCommand>(), p);
    });
    RegisterWindow(WindowKind::DbMaintenance, [](QWidget* p) { return new TF_DATABASE(p); });
    RegisterWindow(WindowKind::CardParams, [](QWidget* p) { return new TF_CardParameter(p); });
    RegisterWindow(WindowKind::ReadCard, [](QWidget* p) { return readCard(p, ReadMode::Plain); });
    RegisterWindow(WindowKind::ReadCardContinue,
                   [](QWidget* p) { return readCard(p, ReadMode::ContinueStay); });
    RegisterWindow(WindowKind::ReadCardChange, [](QWidget* p) { return readCard(p, ReadMode::ChangeRoom); });
    RegisterWindow(WindowKind::Floors, [](QWidget* p) { return new Tf_floor(p); });
    RegisterWindow(WindowKind::Rooms, [](QWidget* p) { return new Tf_room(p); });
    RegisterWindow(WindowKind::RoomTypes, [](QWidget* p) { return new Tf_roomtype(p); });
    RegisterWindow(WindowKind::Departments, [](QWidget* p) { return new Tf_department(p); });
    RegisterWindow(WindowKind::LockHierarchy, [](QWidget* p) { return new TF_LAYER(p); });
    RegisterWindow(WindowKind::Zones, [](QWidget* p) { return new Tf_zone(p); });
    RegisterWindow(WindowKind::Shifts, [](QWidget* p) { return new Tf_shift(p); });
    RegisterWindow(WindowKind::Offices, [](QWidget* p) { return new Tf_office(p); });
    RegisterWindow(WindowKind::MeetingRooms, [](QWidget* p) { return new Tf_meeting(p); });
    RegisterWindow(WindowKind::Passages, [](QWidget* p) { return new Tf_door(p); });
    RegisterWindow(WindowKind::PassageZones, [](QWidget* p) { return new Tf_doorzone(p); });
    RegisterWindow(WindowKind::Lifts, [](QWidget* p) { return new Tf_lift(p); });
    RegisterWindow(WindowKind::LiftControllers, [](QWidget* p) { return new Tf_liftpara(p); });
    RegisterWindow(WindowKind::LiftZones, [](QWidget* p) { return new Tf_liftzone(p); });
    RegisterWindow(WindowKind::InterfaceRooms, [](QWidget* p) { return new Tf_interfaceroom(p); });
    RegisterWindow(WindowKind::GuestCards, [](QWidget* p) { return new Tf_guestcard(p); });
    RegisterWindow(WindowKind::GroupCards, [](QWidget* p) { return new Tf_groupcard(p); });
    RegisterWindow(WindowKind::LoginLog, [](QWidget* p) { return new Tf_loginlog(p); });
    RegisterWindow(WindowKind::BreakfastStats, [](QWidget* p) { return new Tf_zctj(p); });
    RegisterWindow(WindowKind::BreakfastQuery, [](QWidget* p) { return new Tf_zccx(p); });
    // StaffCards, SysCards and RoomStatus register the two-argument form and receive the choice
    // given to CreateWindow, which defaults to 0.
    RegisterWindow(WindowKind::StaffCards, [](QWidget* p, int kind) { return new Tf_managecard(p, kind); });
    RegisterWindow(WindowKind::SysCards, [](QWidget* p, int kind) { return new Tf_syscard(p, kind); });
    RegisterWindow(WindowKind::BackupCards, [](QWidget* p) { return new Tf_backupcard(p); });
    RegisterWindow(WindowKind::RoomStatus,
                   [](QWidget* p, int roomType) { return new TF_ROOMVIEW2(p, roomType); });
    RegisterWindow(WindowKind::Bookings, [](QWidget* p) { return new Tf_booking(p); });
    RegisterWindow(WindowKind::BookingArrivals, [](QWidget* p) { return new Tf_reception(p); });
    RegisterWindow(WindowKind::BookingQuery, [](QWidget* p) { return new Tf_qbooking(p); });
    RegisterWindow(WindowKind::DataCard, [](QWidget* p) { return new TF_ReadQueryCard(p); });
    RegisterWindow(WindowKind::CardRecords, [](QWidget* p) { return new Tf_keyrecord(p); });
    RegisterWindow(WindowKind::CardQuery, [](QWidget* p) { return new Tf_cardinfo(p); });
    RegisterWindow(WindowKind::CardLoss, [](QWidget* p) { return new Tf_cardlost(p); });
    RegisterWindow(WindowKind::OpenRecords, [](QWidget* p) { return new Tf_record(p); });
    RegisterWindow(WindowKind::RecordQuery, [](QWidget* p) { return new Tf_recordquery(p); });
    RegisterWindow(WindowKind::LockQuery, [](QWidget* p) { return new Tf_lockinfo(p); });
    RegisterWindow(WindowKind::PassageQuery, [](QWidget* p) { return new Tf_doorinfo(p); });
    RegisterWindow(WindowKind::Pda, [](QWidget* p) { return new Tf_pda(p); });
}
