#pragma once
#include <QVariant>
#include <QDateTime>
#include <QString>

// The calculated texts of the record windows, one rule each.
namespace RecordTexts {
// State of an opening record: meeting and stop cards enter or leave their state, cards of
// types 4..9 carry no text, anything else (events of the lock included) the event label.
QString flagText(int cardType, int flag);
// Card number: a remote-control opening (160) shows the remote's number (bits 16..19);
// no number shows nothing, except "0" for a remote control.
QString cardNoText(int cardNo, int flag);
// The opening time, empty when the record's date or time was impossible.
QString openTimeText(const QDateTime& openTime, bool valid);
// A date-time as the windows show it; empty for none.
QString dateTimeText(const QDateTime& t);
// Lock kind; a parking barrier by its door (1 entrance, 2 exit).
QString lockKindText(int lockKind, int doorId);
// What a lock's read came on, from its card order: "数据卡 n" for the data card issued as
// number n (1..9), "PDA" for a read through the handheld programmer (10 and above); nothing
// for an order the system does not give.
QString cardOrderText(int cardOrder);
// Whether a read came sealed by a lock of the installation (RecordMain.SEALED): "已验证" for 1,
// "未验证（操作员确认保存）" for 0 (stored on the operator's word), empty for a read without the
// mark (stored before reads were sealed, or through the handheld programmer).
QString sealedText(const QVariant& sealed);
// State of a card-held record: normally-open entered or left; FLAG 0 shows nothing.
QString cardHeldFlagText(int flag);
} // namespace RecordTexts
