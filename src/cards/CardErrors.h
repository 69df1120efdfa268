#pragma once
#include "encoder/Encoder.h"

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
class Dataset;

// The text of an encoder or worker result code, as the operator sees it.
QString CardErrorText(uint32_t code);

// A description of a card row for the question before a valid card is erased: end date,
// rooms, zone, setting-card function, by card type. row stands on a CardInfo row (all
// columns); the empty text for types without details. Runs queries: main thread only.
QString CardDetailText(const Dataset& row);
// The same for the CardInfo row of a card number (empty when there is none).
QString CardDetailTextOf(int cardNo);

// --- on the main thread (message boxes) ---

// Beep, message box with CardErrorText(code), caption "提示信息"; returns the pressed button
// as a DevMsg::Answer (Ok, Cancel, Retry, Yes, No). style is a DevMsg::Style; the variant
// without a style uses the error icon for a non-zero code and the information icon for 0.
int ShowCardError(QWidget* parent, uint32_t code, int style);
int ShowCardError(QWidget* parent, uint32_t code);
// A box in one of the worker's styles (the answer to WM_DEV_ERROR / WM_DEV_QUESTION).
int ShowDeviceBox(QWidget* parent, const QString& text, int style);

// The database side of a card change: run inside a transaction that the helper opens for
// each attempt and commits only when the encoder call succeeded. Returns false when a
// statement failed (the helper then stops with DevResult::UpdateFailed and shows nothing:
// the caller shows the update error text).
using CardDbChange = std::function<bool()>;

// How a card change on the reader talks to the operator. retry: after a failed encoder call
// with this code, whether to try again; refused: the reader is taken by another job (the
// text says so); wait: the encoder call starts (true) or has ended (false). Unset: no retry,
// nothing said.
struct CardChangeQuestions
{
    std::function<bool(uint32_t code)> retry;
    std::function<void(const QString& text)> refused;
    std::function<void(bool on)> wait;
};
// The questions as the card windows ask them: the retry/cancel box with the code's text,
// the refusal as an error box, the wait window during the encoder call.
CardChangeQuestions WindowCardQuestions();

// Erases (EraseKey) or modifies (ModifyKey) the card on the reader, asking ask.retry after
// each failure. Each attempt is one transaction around the encoder call: dbChange first, the
// card next, commit on success, roll back otherwise — and the question waits with no
// transaction open. Returns the last encoder result (0 on success), or
// DevResult::UpdateFailed when dbChange failed.
uint32_t EraseCardWithRetry(const QByteArray& keyData, uint32_t cardId, const CardDbChange& dbChange,
                            const CardChangeQuestions& ask);
uint32_t ModifyCardWithRetry(const Encoder::IssueArgs& args, uint32_t cardId, const CardDbChange& dbChange,
                             const CardChangeQuestions& ask);
