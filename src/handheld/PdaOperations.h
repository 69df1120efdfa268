#pragma once
#include "handheld/Handheld.h"
#include "handheld/PdaProtocol.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class GlyphSource;

// What the "PDA设置" window does, without widgets: each operation talks to the programmer
// and the database and ends in a result the window shows. The window passes what it shows
// while an operation runs; every member is optional.
struct PdaProgress
{
    std::function<void(int)> setMaximum;         // and the position back to 0
    std::function<void()> step;                  // one step of the progress bar
    std::function<void(const QString&)> message; // the message line
    std::function<void()> pump;                  // let the window's messages run
};

// The end of an operation: the text to show (none: nothing to show) and its icon.
struct PdaResult
{
    bool ok = true;
    QString text;
    static PdaResult success(const QString& text = QString()) { return {true, text}; }
    static PdaResult failure(const QString& text) { return {false, text}; }
};

// One lock of the programmer's log as "读记录信息" lists it.
struct PdaLock
{
    int index = 0; // its lock index in the programmer
    Pda::LockSummaryEntry summary;
    QString name; // room number, passage or lift code and name, or the barrier's kind
};

namespace PdaOps {
// The function-parameter block from freshly reloaded LockPara and SysPara, the card codes
// and the system erase number. False with QueryErrorText in *error.
bool loadFunctionParams(Pda::FunctionParams* p, QString* error);

// The register as "下载数据" sends it: floors that have rooms, with their rooms, then the
// passages and lifts, names rendered. False with *error: QueryErrorText, or the message that
// names a room number or code that cannot go to the programmer (not ASCII, too long).
struct Register
{
    struct Floor
    {
        Pda::FloorEntry entry;
        QList<Pda::RoomEntry> rooms;
    };
    QList<Floor> floors;
    QList<Pda::PassageEntry> passages;
    QList<Pda::LiftEntry> lifts;
    int roomCount() const;
};
bool loadRegister(GlyphSource& glyphs, Register* out, QString* error);

// "下载数据": parameters and register are read and checked before the link opens.
PdaResult download(Handheld& h, GlyphSource& glyphs, const PdaProgress& progress = {});
// "初始化PDA": the function parameters, then the 40 initialisation steps.
PdaResult initialise(Handheld& h, const PdaProgress& progress = {});
// "设置时钟" with the workstation's time `now`.
PdaResult setClock(Handheld& h, const QDateTime& now);
// "清空记录": the programmer's log.
PdaResult clearRecords(Handheld& h);
// "清空PDA": empty parameters, register counts and the first room record.
PdaResult clearAll(Handheld& h);
// "PDA版本".
PdaResult version(Handheld& h);
// "PDA挂失": a new system erase number and new codes for remote-control, parameter, clock
// and data cards, in one transaction. Nothing to show on success.
PdaResult reportLost();

// "读记录信息": the header and the locks of the log, in the programmer's order. A parking
// barrier is listed by its kind; other unknown kinds are left out.
PdaResult listLocks(Handheld& h, Pda::RecordInfoHeader* header, QList<PdaLock>* locks,
                    const PdaProgress& progress = {});
// The name a lock has in the register ("房号/通道"); false after a failed query.
bool lockName(const Pda::LockSummaryEntry& s, QString* name);

// "读记录" of the given locks, in order: each lock's records are fetched whole, then stored
// as one read (with the holders, card order = programmer's number + 10). started(i) runs
// before lock i, stored(i) once it is stored. Success says how many records were stored. The
// first failure ends it; what failed stored nothing (a failed store has shown its text), the
// locks stored before it stay and the failure says how many records they hold.
PdaResult readRecords(Handheld& h, const QList<PdaLock>& locks, const PdaProgress& progress = {},
                      const std::function<void(int)>& started = {},
                      const std::function<void(int)>& stored = {});
} // namespace PdaOps
