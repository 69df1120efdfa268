#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Storing lock logs: a lock's read (from a data card or the handheld programmer) as a
// RecordMain row with its opening records, and a staff-type card's log as a CardRecordMain
// row with its card-held records. Each store is one transaction that also serialises the
// writers of all stations, so a read is there completely or not at all and two stations
// never hand out the same READNO. Reads form rings (SysPara RECORDCARDS for lock reads,
// KEYRECORDS per card): the oldest are dropped, the newest read has the highest number.

// What the calling window shows while storing.
struct RecordProgress
{
    std::function<void(const QString&)> message; // message line
    std::function<void(int, int)> counter;       // record i of n ("[i/n]", progress bar)
};

// A lock's read: the 32-byte information block and the opening records (oldest first),
// with the holders of the cards as they are now. Card order: the data card's number, or
// 10 + the programmer's byte for a read through the handheld programmer. The new READNO,
// or 0 after the error text was shown.
// sealed: RecordMain.SEALED, 1 a read whose lock-log seal verified, 0 one stored unsealed on
// the operator's word, -1 unknown (the handheld programmer's reads).
int StoreRead(const QByteArray& info32, const QList<QByteArray>& records, int cardOrder,
              const RecordProgress& progress = {}, int sealed = -1);

// A data card's read: stored as sealed when the lock-log seal verifies (the installation
// secret, or the previous root while it counts). Otherwise `confirm` is asked with why
// (no seal, or a seal that does not match: altered or written elsewhere); stored unsealed
// only on yes, and the answer is logged. The new READNO; 0 when refused or after the error
// text was shown (*refused tells which).
int StoreDataCardRead(const QByteArray& info32, const QList<QByteArray>& records, int cardOrder,
                      const RecordProgress& progress, const std::function<bool(const QString&)>& confirm,
                      bool* refused = nullptr);

// A staff-type card's log, records in the order read (newest first). The card's new READNO,
// or 0 after the error text was shown.
int StoreCardLog(int cardNo, const QList<QByteArray>& records, const RecordProgress& progress = {});

// What a window says once a read is stored: "读取的记录已保存，共 %1 条。" with the number of
// records (the data card's read window and the handheld programmer's reads alike).
QString StoredRecordsText(int records);

// The steps of StoreRead, for a caller that holds the transaction; on failure *error is the
// text to show and the caller rolls back.
namespace RecordStore {
// Makes room in the ring and writes the RecordMain row: its READNO (and *readId), or 0.
int StoreLockRead(const QByteArray& info32, int cardOrder, int* readId, QString* error);
bool StoreOpeningRecords(int readId, const QList<QByteArray>& records, const RecordProgress& progress,
                         QString* error);
// Copies the card holders from CardInfo into the read's records ("正在更新开门数据...").
bool FillRecordHolders(int readId, const RecordProgress& progress, QString* error);
} // namespace RecordStore
