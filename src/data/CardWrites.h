#pragma once
#include <QString>

// Card writes that survive a crash. Before the encoder writes a card, its CardInfo row is
// marked in CardWriting with this program run as writer (on PostgreSQL the writer also holds
// an advisory lock on the card number while the write runs); the mark goes in the same
// transaction that brings the register in line with the written card. A mark whose writer
// has gone (the program died between the two) is resolved: the card becomes "写卡未确认",
// which never counts as valid, and a card carrying its number is still recognised when it
// is presented, so it can be erased or replaced.
//
// A new card's row is inserted with CardStatus 20 (being written) and confirmed to 1.
namespace CardWrites {
constexpr int PendingStatus = 20;     // a new card's row until its card is written
constexpr int UnconfirmedStatus = 21; // a write whose outcome nobody saw

enum Operation : int
{
    Issue = 1,
    Modify = 2,
    Erase = 3
};

// This program run as a writer: "host pid start".
QString WriterTag();

// Marks the card as being written by this run (replacing an older mark) and takes the
// advisory lock. Outside a transaction the mark is committed at once.
bool Begin(int cardNo, int operation);
// Removes this run's mark (inside the caller's transaction, if any).
bool Finish(int cardNo);
// Lets go of the advisory lock (after the transaction that removed the mark).
void Release(int cardNo);
// Finish and Release.
void End(int cardNo);
// The write's outcome is unknown (the register could not be brought in line): the card
// becomes unconfirmed and the mark goes.
bool MarkUnconfirmed(int cardNo);

// Resolves the marks whose writer has gone (never another station's write in progress,
// never this run's own). cardNo 0: every mark. Runs outside a transaction only (does
// nothing inside one). Returns the cards that became unconfirmed, or -1 on a database error.
int ResolveOrphans(int cardNo = 0);

// Test hook: called at each step of a card write ("issue.pending", "issue.written",
// "issue.confirmed", "modify.marked", "modify.written", "erase.marked", "erase.written",
// "present-erase.marked", "present-erase.written"). No hook in the product.
using StepHook = void (*)(const char* step);
void SetStepHook(StepHook hook);
void Step(const char* step);
} // namespace CardWrites
