#include "app/Dispatch.h"

#include "cards/DeviceJob.h"
#include "cards/TF_CardParameter.h"
#include "cards/TF_ReadCard.h"
#include "cards/guest/Tf_groupcard.h"
#include "cards/guest/Tf_guestcard.h"
#include "cards/staff/Tf_managecard.h"
#include "data/TF_Lock_Parameter.h"
#include "data/TF_Parameter.h"
#include "property/TF_LAYER.h"
#include "property/Tf_department.h"
#include "property/Tf_floor.h"
#include "property/Tf_room.h"
#include "property/Tf_roomtype.h"
#include "reports/Tf_breakfast.h"
#include "reports/Tf_loginlog.h"
#include "records/TF_ReadQueryCard.h"
#include "records/Tf_keyrecord.h"
#include "users/TF_ChangePassword.h"

#include <QHash>
#include <QWidget>

namespace {
QHash<int, WindowFactory>& factories()
{
    static QHash<int, WindowFactory> f;
    return f;
}
} // namespace

void RegisterWindow(WindowKind kind, WindowFactory factory)
{
    factories().insert(int(kind), std::move(factory));
}

void UnregisterWindow(WindowKind kind)
{
    factories().remove(int(kind));
}

bool HasWindow(WindowKind kind)
{
    return factories().contains(int(kind));
}

QWidget* CreateWindow(WindowKind kind, QWidget* parent)
{
    const auto it = factories().constFind(int(kind));
    return it == factories().cend() ? nullptr : (*it)(parent);
}

bool IsModalKind(WindowKind kind)
{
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
QWidget* readCard(QWidget* parent, int mode)
{
    auto* d = new TF_ReadCard(parent);
    d->setMode(mode);
    return d;
}
} // namespace

void RegisterProgramWindows()
{
    // One line per window of the other folders, as they are built.
    RegisterWindow(WindowKind::SysParams, [](QWidget* p) { return new TF_Parameter(p); });
    RegisterWindow(WindowKind::FuncParams, [](QWidget* p) { return new TF_Lock_Parameter(p); });
    RegisterWindow(WindowKind::ChangePassword, [](QWidget* p) { return new TF_ChangePassword(p); });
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
    RegisterWindow(WindowKind::GuestCards, [](QWidget* p) { return new Tf_guestcard(p); });
    RegisterWindow(WindowKind::GroupCards, [](QWidget* p) { return new Tf_groupcard(p); });
    RegisterWindow(WindowKind::LoginLog, [](QWidget* p) { return new Tf_loginlog(p); });
    RegisterWindow(WindowKind::BreakfastStats, [](QWidget* p) { return new Tf_zctj(p); });
    RegisterWindow(WindowKind::BreakfastQuery, [](QWidget* p) { return new Tf_zccx(p); });
    RegisterWindow(WindowKind::StaffCards, [](QWidget* p) { return new Tf_managecard(p); });
    RegisterWindow(WindowKind::DataCard, [](QWidget* p) { return new TF_ReadQueryCard(p); });
    RegisterWindow(WindowKind::CardRecords, [](QWidget* p) { return new Tf_keyrecord(p); });
}
