#pragma once
#include "cards/IssueRecord.h"

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

// Messages of the device worker to the window that owns the job. They travel as
// WindowMessage events (wParam, lParam); texts travel in the payload of a sent message.
namespace DevMsg {
constexpr QEvent::Type Status = QEvent::Type(0x8301);       // WM_DEV_STATUS
constexpr QEvent::Type ProgressMax = QEvent::Type(0x8302);  // WM_DEV_PROGRESS_MAX
constexpr QEvent::Type ProgressStep = QEvent::Type(0x8303); // WM_DEV_PROGRESS_STEP
constexpr QEvent::Type Error = QEvent::Type(0x8304);        // WM_DEV_ERROR (sent)
constexpr QEvent::Type Question = QEvent::Type(0x8310);     // WM_DEV_QUESTION (sent)

// wParam of Status.
enum StatusCode : int
{
    InsertCard = 1, // "请插入IC卡..."; lParam 1: the last card was taken off before it was written
    RemoveCard = 2, // "请移去IC卡..."
    ReadingStarted = 3,
    CancelEnabled = 0x1001,  // lParam 1 enables the cancel button
    CardCounter = 0x2001,    // lParam = card index from 1
    ResultText = 0xF001,     // lParam = result code, shown in the message label
    MessageText = 0xF003,    // sent; payload = text for the message label
    CaptionText = 0xF0FF,    // sent; payload = window caption
    CaptionResult = 0xF0002, // lParam = result code, shown as the caption
};

// Message-box styles of Error and Question; the answer is the pressed button.
enum Style : int
{
    RetryCancel = 21, // error icon
    OkError = 16,
    YesNo = 36,       // question icon
    Information = 64, // information icon, OK only
};
enum Answer : int
{
    Ok = 1,
    Cancel = 2,
    Retry = 4,
    Yes = 6,
    No = 7
};
} // namespace DevMsg

// The worker's own result codes (the others come from the encoder, see EncoderResult).
namespace DevResult {
constexpr uint32_t NoRecords = 0xFFFF1000;
constexpr uint32_t NotDataCard = 0xFFFF1001;
constexpr uint32_t QueryFailed = 0xFFFF3001;
constexpr uint32_t UpdateFailed = 0xFFFF3002;
constexpr uint32_t DeleteFailed = 0xFFFF3003;
constexpr uint32_t ProcessFailed = 0xFFFF3004;
constexpr uint32_t InvalidData = 13;
constexpr uint32_t OutOfMemory = 8;
} // namespace DevResult

// What a read job (operation 4) hands back: the card as read and identified.
struct ReadResult
{
    int cardType = 0; // the key type nibble first, the database card type once identified
    int cardNo = 0;
    uint32_t cardId = 0;
    QByteArray keyData = QByteArray(128, '\0');
    int mode = 0; // ReadMode

    // The 148-byte little-endian block of the read window.
    QByteArray toBytes() const;
    static ReadResult fromBytes(const QByteArray& b);
};
Q_DECLARE_METATYPE(ReadResult)

namespace ReadMode {
enum : int
{
    Plain = 0,
    ContinueStay = 1,
    ChangeRoom = 2
};
}

// What the record-read job (operation 6) hands back.
struct RecordReadResult
{
    int nibble = 0;
    int cardNo = 0;
    int serial = 0;         // data card serial (low four bits of key-data byte 7)
    QByteArray dataHeader;  // 32 bytes (data card)
    QByteArray staffHeader; // 16 bytes (staff-type card)
    QByteArray records;     // count x 8 bytes, in the order read (staff cards: newest first)
    int recordCount() const { return records.size() / 8; }
};

// CardInfo.CARDID keeps the card's 32-bit identifier (UID) in a signed 32-bit column: the
// value is stored as its two's-complement int32 and read back as the same 32 bits.
inline QVariant CardIdColumnValue(uint32_t cardId)
{
    return QVariant(qint32(cardId));
}
inline uint32_t CardIdFromColumn(const QVariant& v)
{
    return uint32_t(v.toLongLong());
}

// The encoder's device port text for ReaderPort (0 = USB, n = COMn).
QString DevicePortText();

// The operator a job runs for. The worker writes the name on the card rows it changes
// (ISSUER, the marks of erased and replaced cards) and judges a read card by the card-type
// rights (CardRight bits by card type); it reads no session of its own.
struct DeviceOperator
{
    bool known = false;    // false: the device window fills in the desk's operator
    QString name;          // the full name as stored on card rows
    QList<int> cardRights; // by card type; a type beyond the list has none
    // All bits of mask set for the card type.
    bool hasCardRight(int cardType, int mask) const;
};

// Where the device window takes the operator of a job that names none: the users layer,
// which keeps the session, installs it. Without a source the operator has no name and no
// rights.
using DeviceOperatorSource = DeviceOperator (*)();
void SetDeviceOperatorSource(DeviceOperatorSource source);
DeviceOperator DeskOperator();

// A job for the device worker, prepared by the window that runs it.
struct DeviceJob
{
    int header = 28;             // size of the classic job record; not read by the worker
    int operation = 0;           // DeviceOp: 1 issue, 4 read a card, 6 read card-held records
    int count = 0;               // cards to issue; 0 = until the operator cancels
    int sameRecord = 0;          // non-zero: every card is written from the first issue record
    int done = 0;                // cards done (set to 0 at start)
    uint32_t result = 0;         // last encoder result of the job
    QList<IssueRecord> records;  // operation 1
    ReadResult read;             // operation 4
    RecordReadResult recordRead; // operation 6
    // Operation 6: stores what was read, on the main thread, before a staff-type card's log
    // is cleared (true = stored; the card keeps its log otherwise, and the job fails).
    std::function<bool(const RecordReadResult&)> storeRecords;
    // Who runs the job (filled in by the device window when the builder left it unknown).
    DeviceOperator by;

    // The job's card type: of the first issue record; 15 for operation 6.
    int cardType() const;
};
