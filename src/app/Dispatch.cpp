#include "app/Dispatch.h"

#include "data/TF_Lock_Parameter.h"
#include "data/TF_Parameter.h"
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

void RegisterProgramWindows()
{
    // One line per window of the other folders, as they are built.
    RegisterWindow(WindowKind::SysParams, [](QWidget* p) { return new TF_Parameter(p); });
    RegisterWindow(WindowKind::FuncParams, [](QWidget* p) { return new TF_Lock_Parameter(p); });
    RegisterWindow(WindowKind::ChangePassword, [](QWidget* p) { return new TF_ChangePassword(p); });
}
