#pragma once
#include <QObject>
#include <cstdint>
#include <functional>

// While a card change holds its transaction open on the shared connection (the row changes,
// then the encoder call, then commit or rollback), the user-interface thread keeps running
// events so the window stays responsive; database work of other windows (timers such as the
// automatic erase, room-view refreshes, relayed data changes) must not run inside that
// transaction. Such work asks WhenIdle: it runs at once when no card change is open, else
// once the change has committed or rolled back.
//
//   CardWriteGate::Hold hold;              // around the transaction
//   CardWriteGate::WhenIdle(this, [this] { refresh(); });
namespace CardWriteGate {
bool Busy();
// Runs fn now, or (queued, in context's thread) when the last Hold ends; dropped when context
// is gone by then.
void WhenIdle(QObject* context, std::function<void()> fn);

// Runs a card call (an encoder call) on a thread of its own while this, the user-interface
// thread, keeps painting and running timers and posted events (user input waits), and
// returns its result. Called from any other thread it just runs the call.
uint32_t Call(const std::function<uint32_t()>& call);

class Hold
{
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};
} // namespace CardWriteGate
