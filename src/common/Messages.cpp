/*
 * Keeps a guarded pointer to the main window, posts window messages to it as events, and
 * classifies change codes by their bit fields.
 */
#include "common/Messages.h"

#include <QPointer>

#include <QCoreApplication>

namespace {
// QPointer clears itself when the main window is destroyed, so later posts are dropped.
QPointer<QObject> g_main;
}

void SetMainWindowObject(QObject* mainWindow)
{
    g_main = mainWindow;
}
QObject* MainWindowObject()
{
    return g_main.data();
}

void PostToMain(QEvent::Type type, qint64 wParam, qint64 lParam, const QVariant& payload)
{
    if (g_main)
        QCoreApplication::postEvent(g_main.data(), new WindowMessage(type, wParam, lParam, payload));
}

void PostDataChanged(int code, qint64 cardNo)
{
    PostToMain(Msg::DataChanged, code, cardNo);
}

int ChangeCardType(int code)
{
    // E.g. 0x8901: bit 15 is set and 0x89 & 0x7F = 9, a guest card; 0x0201 has bit 15 clear and
    // gives 0.
    return (code & 0x8000) ? (code >> 8) & 0x7F : 0;
}

bool IsStationCode(int code)
{
    if ((code & 0xFF00) == 0)
        return false;
    if ((code & 0x8000) && ChangeCardType(code) == 9)
        return true;
    return (code & 0xFF00) == 0xF000 || code == Msg::RoomSetVacant || code == Msg::RoomSetMaintenance;
}
