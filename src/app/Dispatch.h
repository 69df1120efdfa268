#pragma once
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
using WindowFactory = std::function<QWidget*(QWidget* parent)>;

void RegisterWindow(WindowKind kind, WindowFactory factory);
void UnregisterWindow(WindowKind kind);
bool HasWindow(WindowKind kind);
// Every kind that has a factory now, in kind order.
QList<WindowKind> RegisteredKinds();
QWidget* CreateWindow(WindowKind kind, QWidget* parent);
// Dialogs run modally; every other kind is a tabbed child of the main window.
bool IsModalKind(WindowKind kind);
// Registers every window of the program that exists in this build.
void RegisterProgramWindows();
