#pragma once
#include <QString>
#include <functional>

// Test support of the message boxes beyond queued answers (kept apart from MsgBox.h, which
// nearly every file includes).
namespace MsgBox {
// Runs once, while the next box is shown in test mode, as if an event came in meanwhile.
void setWhileShown(std::function<void(const QString&)> hook);
} // namespace MsgBox
