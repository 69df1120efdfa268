#pragma once
#include "app/ChildWindows.h"
#include "common/Messages.h"

#include <QList>
#include <functional>

class QWidget;

// The dispatch table of the main window: one factory per window kind. A command whose
// window has no factory yet stays disabled. Wiring a window is one line in
// RegisterProgramWindows(), e.g.
//   RegisterWindow(WindowKind::Floors, [](QWidget* p) { return new Tf_floor(p); });
// A factory may return nullptr when the window cannot open (it has told the operator why).
// Modal kinds must return a QDialog; the main window runs and deletes it.
// A window that opens on the group bar's choice (the card kind or room type) takes it as
// its second argument.
using WindowFactory = std::function<QWidget*(QWidget* parent)>;
using ChoiceWindowFactory = std::function<QWidget*(QWidget* parent, int choice)>;

void RegisterWindow(WindowKind kind, WindowFactory factory);
void RegisterWindow(WindowKind kind, ChoiceWindowFactory factory);
void UnregisterWindow(WindowKind kind);
bool HasWindow(WindowKind kind);
// Every kind that has a factory now, in kind order.
QList<WindowKind> RegisteredKinds();
QWidget* CreateWindow(WindowKind kind, QWidget* parent, int choice = 0);
// Dialogs run modally; every other kind is a tabbed child of the main window.
bool IsModalKind(WindowKind kind);
// Registers every window of the program that exists in this build.
void RegisterProgramWindows();
