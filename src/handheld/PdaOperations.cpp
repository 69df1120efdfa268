/*
 * Carries out each programmer operation: loads what it needs from the database, opens a link, runs
 * the exchanges in the order the programmer accepts, and returns a PdaResult with the text to
 * show. The Link guard opens the link when built and closes it when the operation returns, so
 * early failures also close it. A download sends the function block, then each floor's rooms
 * followed by that floor's record, then passages and lifts; reading the log lists the summaries
 * first and then fetches and stores the chosen locks' records. Each progress callback may be
 * unset, and the helpers skip an unset one.
 */
#include "handheld/PdaOperations.h"

#include "cards/CardNumbers.h"
#include "cards/CardVocabulary.h"
#include "data/Database.h"
#include "handheld/NameImage.h"
#include "records/RecordDecode.h"
#include "records/RecordStore.h"
#include "records/RecordTexts.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {
struct Text
{
    // Gives the texts here the translation context Tf_pda.
    Q_DECLARE_TR_FUNCTIONS(Tf_pda)
};

using namespace Pda;

void setMaximum(const PdaProgress& p, int max)
{
    if (p.setMaximum)
        p.setMaximum(max);
}
void step(const PdaProgress& p)
{
    if (p.step)
        p.step();
}
void say(const PdaProgress& p, const QString& text)
{
    if (p.message)
        p.message(text);
}
void pump(const PdaProgress& p)
{
    if (p.pump)
        p.pump();
}

PdaResult openFailed()
{
    return PdaResult::failure(Text::tr("打开PDA失败！"));
}

// The link for one operation: closed again whatever way the operation ends.
class Link
{
public:
    // The link counts as open only when OpenPDA returns Success, and only an open link is closed.
    explicit Link(Handheld& h) : m_h(h), m_open(h.OpenPDA() == HandheldResult::Success) {}
    ~Link()
    {
        if (m_open)
            m_h.ClosePDA();
    }
    bool open() const { return m_open; }
    // The reply is discarded; callers see only exchange()'s result.
    uint32_t send(uint8_t command, uint32_t address, const QByteArray& data = QByteArray())
    {
        PdaReply reply;
        return exchange(m_h, request(command, address, data), &reply);
    }

private:
    Handheld& m_h;
    bool m_open;
};

// A room number or code that cannot go: the message naming it, else empty.
QString codeMessage(const QString& what, const QString& code, int field)
{
    // Names the item and the trimmed code in the message; for a code that is too long it also
    // gives the field's length.
    switch (codeProblem(code, field)) {
    case CodeProblem::NotAscii:
        return Text::tr("%1“%2”含有非ASCII字符，不能下载到PDA！").arg(what, code.trimmed());
    case CodeProblem::TooLong:
        return Text::tr("%1“%2”超过%3个字符，不能下载到PDA！").arg(what, code.trimmed()).arg(field);
    case CodeProblem::None:
        break;
    }
    return QString();
}

uint16_t u16(const QSqlQuery& q, int column)
{
    return uint16_t(q.value(column).toInt());
}
uint8_t u8(const QSqlQuery& q, int column)
{
    // Only the low 8 bits of the value are kept.
    return uint8_t(q.value(column).toInt() & 0xFF);
}

// Passages or lifts: their count set to 0, each record in pieces at 256 x its index (the
// message line names its code), then their count. 0, or the first failing result.
uint32_t sendLongRecords(Handheld& h, uint8_t pieceCommand, uint8_t countCommand,
                         const QList<std::pair<QString, QByteArray>>& records, const QString& message,
                         const PdaProgress& progress)
{
    // The count is zeroed first, its result not checked, so the programmer counts no records while
    // they change; the real count goes only after every record.
    sendCount(h, countCommand, 0);
    if (records.isEmpty())
        return 0;
    setMaximum(progress, int(records.size()));
    say(progress, QString());
    for (int i = 0; i < records.size(); ++i) {
        step(progress);
        say(progress, message.arg(records.at(i).first));
        pump(progress);
        // Record i goes at LongRecordSize * i in pieces, with the event loop pumped before each
        // piece.
        const uint32_t rc = writePieces(h, pieceCommand, uint32_t(LongRecordSize * i), records.at(i).second,
                                        [&] { pump(progress); });
        if (rc != 0)
            return rc;
    }
    return sendCount(h, countCommand, int(records.size()));
}
} // namespace

namespace PdaOps {

int Register::roomCount() const
{
    // The total of every floor's room list, the number of room records a download sends.
    int n = 0;
    for (const Floor& f : floors)
        n += int(f.rooms.size());
    return n;
}

bool loadFunctionParams(FunctionParams* p, QString* error)
{
    *p = FunctionParams();
    // The database object may be null; the condition below fails on it before any query runs.
    TMYDATA* db = MYDATA;
    Dataset sys(db, QStringLiteral("q_pdasyspara"));
    if (!db || db->OpenQuery(db->q_lockpara, QStringLiteral("SELECT * FROM LockPara")) < 0 ||
        sys.open(QStringLiteral("SELECT * FROM SysPara")) < 0) {
        *error = QueryErrorText();
        return false;
    }
    p->hotelId = uint16_t(sys.toLongLong(QStringLiteral("HOTELID")));
    p->cardSection1 = uint8_t(db->q_lockpara.toInt(QStringLiteral("CARDSECTION1")));
    p->xsTime = uint8_t(sys.toInt(QStringLiteral("XSTime")));
    p->fsTime = uint8_t(sys.toInt(QStringLiteral("FSTime")));
    // Only bit 0 of XSFlag counts, while any nonzero FSFlag is true.
    p->xsFlag = sys.toInt(QStringLiteral("XSFlag")) & 1;
    p->fsFlag = sys.toInt(QStringLiteral("FSFlag")) != 0;
    p->switchFlag = uint8_t(sys.toInt(QStringLiteral("SwitchFlag")));
    p->hotelFlag = uint8_t(sys.toInt(QStringLiteral("HotelFlag")));
    sys.close();
    // Card types 1..17 each need a nonzero code; the code of type t goes in cardCodes[t - 1].
    for (int t = 1; t <= 17; ++t) {
        const int code = GetCardCode(t);
        if (code == 0) {
            *error = QueryErrorText();
            return false;
        }
        p->cardCodes[t - 1] = uint16_t(code);
    }
    // A download needs an erase number above zero.
    const int erase = SystemCardEraseNumber();
    if (erase <= 0) {
        *error = QueryErrorText();
        return false;
    }
    p->systemEraseNo = uint16_t(erase);
    return true;
}

bool loadRegister(GlyphSource& glyphs, Register* out, QString* error)
{
    *out = Register();
    QSqlQuery q(MYDATA->SQLDATA());
    // Each result is read once, front to back.
    q.setForwardOnly(true);
    const auto failed = [&] {
        *error = QueryErrorText();
        return false;
    };
    // A room number or code that cannot go; *error names it.
    const auto cannotGo = [&](const QString& what, const QString& code, int field) {
        *error = codeMessage(what, code, field);
        return !error->isEmpty();
    };
    // Rooms by floor, each floor's rooms in lock order; a room on no registered floor is
    // not sent (the programmer finds rooms through their floor).
    QHash<int, QList<RoomEntry>> rooms;
    // Rooms are grouped by their FLOOR value; ordering by FLOOR, then LOCKID keeps each floor's
    // list in lock order.
    if (!MYDATA->Run(q,
                     QStringLiteral("SELECT LOCKNO,FLOOR,LOCKID,AUTOOPENTIME,OPENTIME,DISABLETIME FROM Room "
                                    "ORDER BY FLOOR,LOCKID"),
                     {}))
        return failed();
    while (q.next()) {
        RoomEntry r{q.value(0).toString().trimmed(), u8(q, 1), u16(q, 2), u16(q, 3), u16(q, 4), u16(q, 5)};
        // The first room number that cannot go ends the load with its message.
        if (cannotGo(Text::tr("房号"), r.lockNo, RoomNumberField))
            return false;
        rooms[q.value(1).toInt()] << r;
    }
    if (!MYDATA->Run(q, QStringLiteral("SELECT FLOORID,CODE,NAME FROM Floor ORDER BY FLOORID"), {}))
        return failed();
    // Counts rooms placed so far, giving each floor's first index in the programmer's room table;
    // e.g. floors of 5 and 3 rooms get firstRoom 0 and 5.
    int sent = 0;
    while (q.next()) {
        const QList<RoomEntry> floorRooms = rooms.value(q.value(0).toInt());
        // Floors without rooms are skipped, so their codes are neither checked nor sent.
        if (floorRooms.isEmpty())
            continue;
        const QString code = q.value(1).toString().trimmed();
        if (cannotGo(Text::tr("楼层编号"), code, FloorCodeField))
            return false;
        Register::Floor f;
        f.entry.code = code;
        // The name becomes text or an image to fit the floor record's capacity.
        f.entry.name = NameImage::field(q.value(2).toString(), glyphs, FloorNameCapacity);
        f.entry.firstRoom = uint16_t(sent);
        f.entry.rooms = uint16_t(floorRooms.size());
        f.rooms = floorRooms;
        sent += int(floorRooms.size());
        out->floors << f;
    }
    if (!MYDATA->Run(q,
                     QStringLiteral("SELECT CODE,NAME,FLOORID,BYTEID,BITID,AUTOOPENTIME,OPENTIME,DISABLETIME "
                                    "FROM CommonDoor ORDER BY DOORID"),
                     {}))
        return failed();
    while (q.next()) {
        PassageEntry e{q.value(0).toString().trimmed(),
                       NameImage::field(q.value(1).toString(), glyphs, PassageNameCapacity),
                       u8(q, 2),
                       u8(q, 3),
                       u8(q, 4),
                       u16(q, 5),
                       u16(q, 6),
                       u16(q, 7)};
        if (cannotGo(Text::tr("通道编号"), e.code, DoorCodeField))
            return false;
        out->passages << e;
    }
    if (!MYDATA->Run(
            q,
            QStringLiteral("SELECT CODE,NAME,LIFTID,FIREFLAG,StartPort,OPENTIME,AUTOOPENTIME,DISABLETIME "
                           "FROM Lift ORDER BY LIFTID"),
            {}))
        return failed();
    while (q.next()) {
        LiftEntry e{q.value(0).toString().trimmed(),
                    NameImage::field(q.value(1).toString(), glyphs, LiftNameCapacity),
                    u8(q, 2),
                    u8(q, 3),
                    uint8_t(q.value(4).toInt() / 16),
                    u16(q, 5),
                    u16(q, 6),
                    u16(q, 7)};
        if (cannotGo(Text::tr("电梯编号"), e.code, DoorCodeField))
            return false;
        out->lifts << e;
    }
    return true;
}

PdaResult download(Handheld& h, GlyphSource& glyphs, const PdaProgress& progress)
{
    FunctionParams params;
    Register reg;
    QString error;
    // Everything is read and checked before the link opens, so a code that cannot go leaves the
    // programmer untouched.
    if (!loadFunctionParams(&params, &error) || !loadRegister(glyphs, &reg, &error))
        return PdaResult::failure(error);
    Link link(h);
    if (!link.open())
        return openFailed();
    const PdaResult failed = PdaResult::failure(Text::tr("下载PDA数据失败！"));
    const auto beforePiece = [&] { pump(progress); };
    say(progress, Text::tr("正在下载功能参数..."));
    if (link.send(FunctionBlock, 0, functionBlock(params)) != 0)
        return failed;
    // The floor count is zeroed first and its result is not checked.
    sendCount(h, FloorCount, 0);
    if (reg.roomCount() > 0) {
        setMaximum(progress, reg.roomCount());
        say(progress, QString());
        int room = 0;
        for (int f = 0; f < reg.floors.size(); ++f) {
            const Register::Floor& floor = reg.floors.at(f);
            for (const RoomEntry& r : floor.rooms) {
                step(progress);
                say(progress, Text::tr("正在下载门锁 %1 ...").arg(r.lockNo));
                pump(progress);
                // Rooms go in floor order under one running index, matching the firstRoom values
                // loadRegister gave; each floor's record follows its rooms.
                if (link.send(RoomRecord, uint32_t(RoomRecordSize * room++), roomRecord(r)) != 0)
                    return failed;
            }
            if (writePieces(h, FloorPiece, uint32_t(LongRecordSize * f), floorRecord(floor.entry),
                            beforePiece) != 0)
                return failed;
        }
        // The floor count's result is checked; the room count's below is not.
        if (sendCount(h, FloorCount, int(reg.floors.size())) != 0)
            return failed;
        // The virtual programmer keeps only the low 8 bits of this count.
        sendCount(h, RoomCount, room);
    }
    QList<std::pair<QString, QByteArray>> passages, lifts;
    for (const PassageEntry& e : reg.passages)
        passages.append({e.code, passageRecord(e)});
    for (const LiftEntry& e : reg.lifts)
        lifts.append({e.code, liftRecord(e)});
    // The passage list goes first; the lifts are sent only when it succeeded.
    if (sendLongRecords(h, PassagePiece, PassageCount, passages, Text::tr("正在设置通道 %1 ..."), progress) !=
            0 ||
        sendLongRecords(h, LiftPiece, LiftCount, lifts, Text::tr("正在设置电梯 %1 ..."), progress) != 0)
        return failed;
    return PdaResult::success(Text::tr("下载PDA数据成功！"));
}

PdaResult initialise(Handheld& h, const PdaProgress& progress)
{
    FunctionParams params;
    QString error;
    if (!loadFunctionParams(&params, &error))
        return PdaResult::failure(error);
    Link link(h);
    if (!link.open())
        return openFailed();
    // Progress counts initialisation steps, not bytes.
    setMaximum(progress, InitSteps);
    // The function block goes first, then steps 0..InitSteps - 1 in order, as the programmer
    // refuses steps out of order; the loop stops at the first failure.
    bool ok = link.send(FunctionBlock, 0, functionBlock(params)) == 0;
    for (int n = 0; ok && n < InitSteps; ++n) {
        step(progress);
        say(progress,
            Text::tr("正在初始化PDA %1 ...").arg(QStringLiteral("%1/%2").arg(n + 1).arg(InitSteps)));
        pump(progress);
        ok = link.send(InitStep, 0, QByteArray(1, char(n))) == 0;
    }
    return ok ? PdaResult::success(Text::tr("初始化PDA成功！"))
              : PdaResult::failure(Text::tr("初始化PDA失败！"));
}

PdaResult setClock(Handheld& h, const QDateTime& now)
{
    Link link(h);
    if (!link.open())
        return openFailed();
    return link.send(SetClock, 0, clockBlock(now)) == 0 ? PdaResult::success(Text::tr("设置PDA时钟成功！"))
                                                        : PdaResult::failure(Text::tr("设置PDA时钟失败！"));
}

PdaResult clearRecords(Handheld& h)
{
    Link link(h);
    if (!link.open())
        return openFailed();
    return link.send(ClearRecords, 0) == 0 ? PdaResult::success(Text::tr("清除PDA记录成功！"))
                                           : PdaResult::failure(Text::tr("清除PDA记录失败！"));
}

PdaResult clearAll(Handheld& h)
{
    Link link(h);
    if (!link.open())
        return openFailed();
    // A zero function block, zero counts and a zero first room record; && stops at the first
    // failed exchange.
    const bool ok = link.send(FunctionBlock, 0, QByteArray(FunctionBlockSize, '\0')) == 0 &&
                    sendCount(h, FloorCount, 0) == 0 &&
                    link.send(RoomRecord, 0, QByteArray(RoomRecordSize, '\0')) == 0 &&
                    sendCount(h, PassageCount, 0) == 0 && sendCount(h, LiftCount, 0) == 0;
    return ok ? PdaResult::success(Text::tr("清空PDA数据成功！"))
              : PdaResult::failure(Text::tr("清空PDA数据失败！"));
}

PdaResult version(Handheld& h)
{
    Link link(h);
    if (!link.open())
        return openFailed();
    uint8_t v[3] = {};
    // The version is asked directly of the device while the link is open.
    const uint32_t rc = h.GetPDAVersion(v);
    if (rc != 0)
        return PdaResult::failure(Text::tr("串口通信错误！") +
                                  QStringLiteral("(%1)").arg(rc, 8, 16, QLatin1Char('0')).toUpper());
    return PdaResult::success(QStringLiteral("Ver: %1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]));
}

PdaResult reportLost()
{
    TMYDATA* db = MYDATA;
    if (!db || !db->BeginTrans())
        return PdaResult::failure(UpdateErrorText());
    // The erase number and the codes of four card types are renewed in one transaction, so any
    // failure rolls back all of them.
    bool ok = RaiseSystemCardEraseNumber();
    for (int t : {CardType::RemoteControl, CardType::Parameter, CardType::Clock, CardType::Data})
        ok = ok && NewCardCode(t) != 0;
    if (ok && db->CommitTrans())
        return PdaResult::success();
    // The error text is taken before the rollback.
    const QString text = UpdateErrorText();
    if (db->InTransaction())
        db->RollbackTrans();
    return PdaResult::failure(text);
}

bool lockName(const LockSummaryEntry& s, QString* name)
{
    using namespace LockRecords;
    name->clear();
    // Byte i of the lock's 32-byte information block, as 0..255.
    const auto b = [&](int i) { return int(uint8_t(s.info.at(i))); };
    QSqlQuery q(MYDATA->SQLDATA());
    switch (s.lockKind()) {
    case RoomLock:
        // The room lock id is bytes 10..11, little-endian; a lock without a matching room still
        // succeeds with an empty name.
        if (!MYDATA->Run(q, QStringLiteral("SELECT LOCKNO FROM Room WHERE LOCKID=?"), {b(10) | b(11) << 8}))
            return false;
        if (q.next())
            *name = q.value(0).toString().trimmed();
        return true;
    case Passage:
        // Passages are found by the byte and bit numbers in bytes 10 and 11; lifts below by byte
        // 12.
        if (!MYDATA->Run(q, QStringLiteral("SELECT CODE,NAME FROM CommonDoor WHERE BYTEID=? AND BITID=?"),
                         {b(10), b(11)}))
            return false;
        break;
    case Lift:
        if (!MYDATA->Run(q, QStringLiteral("SELECT CODE,NAME FROM Lift WHERE LIFTID=?"), {b(12)}))
            return false;
        break;
    default:
        *name = RecordTexts::lockKindText(s.lockKind(), b(12));
        return true;
    }
    if (q.next())
        *name = q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString().trimmed();
    return true;
}

PdaResult listLocks(Handheld& h, RecordInfoHeader* header, QList<PdaLock>* locks, const PdaProgress& progress)
{
    *header = RecordInfoHeader();
    locks->clear();
    Link link(h);
    if (!link.open())
        return openFailed();
    const PdaResult failed = PdaResult::failure(Text::tr("读开门记录信息失败！"));
    PdaReply reply;
    // The record info header gives how many summary slots to ask for.
    if (exchange(h, request(RecordInfo, 0), &reply) != 0 ||
        !parseRecordInfo(replyData(reply, RecordInfoSize), header))
        return failed;
    setMaximum(progress, header->locks);
    // Summaries are asked for by slot index; a failed exchange or parse ends the whole listing.
    for (int i = 0; i < header->locks; ++i) {
        step(progress);
        say(progress,
            Text::tr("正在读开门记录信息 %1 ...").arg(QStringLiteral("%1/%2").arg(i + 1).arg(header->locks)));
        pump(progress);
        PdaLock lock;
        lock.index = i;
        if (exchange(h, request(LockSummary, uint32_t(i)), &reply) != 0 ||
            !parseLockSummary(replyData(reply, SummarySize), &lock.summary))
            return failed;
        const int kind = lock.summary.lockKind();
        // Only room, passage, lift and parking locks are listed; others are skipped but still
        // counted in the header, and index keeps each listed lock's slot.
        if (kind != LockRecords::RoomLock && kind != LockRecords::Passage && kind != LockRecords::Lift &&
            kind != LockRecords::Parking)
            continue;
        if (!lockName(lock.summary, &lock.name))
            return PdaResult::failure(QueryErrorText());
        *locks << lock;
    }
    return PdaResult::success();
}

PdaResult readRecords(Handheld& h, const QList<PdaLock>& locks, const PdaProgress& progress,
                      const std::function<void(int)>& started, const std::function<void(int)>& stored)
{
    if (locks.isEmpty())
        return PdaResult::failure(Text::tr("请选择门锁！"));
    Link link(h);
    if (!link.open())
        return openFailed();
    // Progress counts records and steps once per record read.
    int total = 0;
    for (const PdaLock& l : locks)
        total += l.summary.recordCount();
    setMaximum(progress, total);
    const QString failed = Text::tr("读取PDA记录失败！");
    RecordProgress storing;
    storing.message = [&](const QString& text) {
        say(progress, text);
        pump(progress);
    };
    int storedRecords = 0; // what the locks stored so far hold
    // After a failure the locks before it stay stored: both are said.
    const auto failure = [&](const QString& text) {
        // Before anything is stored only the failure text is returned; afterwards the stored count
        // is added on its own line, or stands alone when the text is empty.
        if (storedRecords == 0)
            return PdaResult::failure(text);
        const QString kept = StoredRecordsText(storedRecords);
        return PdaResult::failure(text.isEmpty() ? kept : text + QLatin1Char('\n') + kept);
    };
    for (int i = 0; i < locks.size(); ++i) {
        const PdaLock& lock = locks.at(i);
        if (started)
            started(i);
        say(progress, Text::tr("正在读取记录[%1]...").arg(lock.name));
        pump(progress);
        bool ok = false;
        // recordReads splits the lock's records into memory reads; when ok is false its summary
        // cannot be read and reading stops.
        const QList<MemoryRead> reads = recordReads(lock.summary, &ok);
        if (!ok)
            return failure(failed);
        QList<QByteArray> records;
        for (const MemoryRead& read : reads) {
            PdaReply reply;
            if (exchange(h, readRequest(read.address, read.bytes), &reply) != 0)
                return failure(failed);
            // Each reply's data is unscrambled and cut into OpeningRecordSize records.
            const QByteArray clear = unscramble(replyData(reply, read.bytes));
            for (int at = 0; at < read.bytes; at += OpeningRecordSize) {
                records << clear.mid(at, OpeningRecordSize);
                step(progress);
            }
            pump(progress);
        }
        // Each lock is stored as soon as it is read, so earlier locks stay stored when a later one
        // fails.
        if (StoreRead(lock.summary.info, records, lock.summary.cardOrder(), storing) == 0)
            return failure(QString()); // the store has shown its text
        storedRecords += int(records.size());
        if (stored)
            stored(i);
    }
    // The success text gives how many records were stored.
    return PdaResult::success(StoredRecordsText(storedRecords));
}

} // namespace PdaOps
