/*
 * Counts open card changes and defers other database work until the count drops to zero.
 */
#include "data/CardWriteGate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QThread>
#include <thread>

namespace {
// Number of Hold objects alive; holds may nest.
int g_holds = 0;
struct Waiting
{
    QPointer<QObject> context;
    std::function<void()> fn;
};
QList<Waiting> g_waiting;
} // namespace

bool CardWriteGate::Busy()
{
    return g_holds > 0;
}

void CardWriteGate::WhenIdle(QObject* context, std::function<void()> fn)
{
    if (!Busy()) {
        fn();
        return;
    }
    // Kept until the last Hold ends.
    g_waiting.append({context, std::move(fn)});
}

CardWriteGate::Hold::Hold()
{
    ++g_holds;
}

CardWriteGate::Hold::~Hold()
{
    if (--g_holds > 0)
        return;
    // The list is emptied before anything runs, and the callbacks are queued.
    const QList<Waiting> waiting = std::exchange(g_waiting, {});
    for (const Waiting& w : waiting)
        if (w.context)
            QMetaObject::invokeMethod(w.context, w.fn, Qt::QueuedConnection);
}

uint32_t CardWriteGate::Call(const std::function<uint32_t()>& call)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Off the application thread there is no event loop to keep running, so the call runs
    // directly.
    if (!app || QThread::currentThread() != app->thread())
        return call();
    uint32_t rc = 0;
    QEventLoop loop;
    std::thread worker([&] {
        rc = call();
        // A queued quit waits until exec runs, even if the call ends first.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker has finished by now, so rc holds its result.
    worker.join();
    return rc;
}
