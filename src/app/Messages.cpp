/*
 * Keeps a guarded pointer to the main window and queues WindowMessage events for it.
 */
#include "app/Messages.h"

#include <QCoreApplication>

namespace {
QPointer<QObject> g_main;
}

void SetMainWindowObject(QObject* mainWindow) { g_main = mainWindow; }
QObject* MainWindowObject() { return g_main.data(); }

void PostToMain(QEvent::Type type, qint64 wParam, qint64 lParam, const QVariant& payload)
{
    // Nothing is posted while no main window is set or after it was destroyed.
    if (g_main)
        QCoreApplication::postEvent(g_main.data(), new WindowMessage(type, wParam, lParam, payload));
}

void PostDataChanged(int code, qint64 cardNo) { PostToMain(Msg::DataChanged, code, cardNo); }
