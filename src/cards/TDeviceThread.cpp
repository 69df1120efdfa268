/*
 * Runs device jobs on a worker thread: issuing cards, reading one card, and reading the log
 * records a card holds, all against the encoder on one reader port. It also builds the SQL
 * statements for an issued card's rows. A process-wide set guarded by a mutex allows one job per
 * port: startJob claims the port and run releases it. All database work and every question box is
 * carried to the main thread through onMain as a blocking queued call. Progress goes to the owner
 * window as posted events, while questions are sent events whose result comes back to the worker.
 * Issuing inserts a Pending row with a write mark before writing the card and turns it Valid with
 * the card's identifier afterwards; a Pending row still left when run ends is deleted. Cancel sets
 * an atomic flag that every wait loop and pause polls.
 */
#include "cards/TDeviceThread.h"

#include "cards/CardErrors.h"
#include "cards/CardNumbers.h"
#include "cards/CardRights.h"
#include "cards/CardVocabulary.h"
#include "common/BuildConfig.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "data/CardWriteGate.h"
#include "data/CardWrites.h"
#include "data/Parameters.h"
#include "encoder/CardLayout.h"
#include "encoder/CardRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSet>

using namespace EncoderResult;

namespace {
// Guards busyPorts: ports are claimed from the window's thread by startJob and released from
// worker threads at the end of run.
QMutex g_portsMutex;
QSet<QString>& busyPorts()
{
    // A function-local static, so it is constructed on first use.
    static QSet<QString> ports;
    return ports;
}

bool hasHolderSlot(int type)
{
    // The Master-to-Backup range plus Lift and Department cards: these take start and end times in
    // BuildCardInfoInsert, and IssueJob claims a holder slot for them.
    return (type >= CardType::Master && type <= CardType::Backup) || type == CardType::Lift ||
           type == CardType::Department;
}

// What the database says about a card read from the reader.
struct CardRowInfo
{
    int found = 0; // -1 query failed, 0 no row (or not this card), 1 the card's row
    int type = 0;
    int status = 0;
    uint32_t cardId = 0;
    bool readRight = false;
    bool eraseRight = false;
    QString detail;
};

CardRowInfo lookUpCard(int cardNo, int nibble, bool withDetail, const DeviceOperator& by)
{
    CardRowInfo info;
    CardWrites::ResolveOrphans(cardNo); // a write that died half-way is not a valid card
    // A single shared dataset; every caller shown reaches this function through onMain, so only
    // the main thread uses it.
    Dataset& q = MYDATA->Q_Thread;
    const int rows = q.open(QStringLiteral("SELECT * FROM CardInfo WHERE CARDNO=?"), {cardNo});
    if (rows < 0) {
        info.found = -1;
        return info;
    }
    // With no row, found stays 0 and type, status and identifier stay 0.
    if (rows == 0)
        return info;
    info.type = q.toInt(QStringLiteral("CARDTYPE"));
    info.status = q.toInt(QStringLiteral("STATUS"));
    // Type, status and identifier are filled in even when the type nibble does not match, but
    // found then stays 0, so callers treat the row as not this card.
    info.cardId = CardIdFromColumn(q.value(QStringLiteral("CARDID")));
    if (!CardTypeMatches(info.type, nibble))
        return info;
    info.found = 1;
    info.readRight = by.hasCardRight(info.type, CardRight::Read);
    info.eraseRight = by.hasCardRight(info.type, CardRight::Erase);
    // Detail text is built only with the read right, so a question box never shows details the
    // operator may not read.
    if (withDetail && info.readRight)
        info.detail = CardDetailText(q);
    q.close();
    return info;
}

bool runStatement(const SqlStatement& s)
{
    return MYDATA->ExecSql(s.sql, s.args);
}
} // namespace

// ---------------------------------------------------------------- statements

SqlStatement BuildCardInfoInsert(const IssueRecord& r, const QString& issuer)
{
    // Columns, placeholders and arguments grow in step through add and addTime, so the nth
    // placeholder always binds the nth argument.
    const int type = r.cardType();
    QStringList columns{QStringLiteral("CARDNO"), QStringLiteral("CARDTYPE"), QStringLiteral("CARDID")};
    SqlArgs args{r.cardNo(), type, CardIdColumnValue(r.cardId())};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    auto add = [&](const char* column, const QVariant& v) {
        columns << QLatin1String(column);
        marks << QStringLiteral("?");
        args << v;
    };
    // A date-time or NULL (written as NULL in the text: no value to bind).
    auto addTime = [&](const char* column, const QDateTime& t) {
        columns << QLatin1String(column);
        if (t.isValid()) {
            marks << QStringLiteral("?");
            args << t;
        } else {
            // A missing time adds its column with a literal NULL and no argument. For example, an
            // invalid start gives the column STARTTIME and the mark NULL, and the placeholder and
            // argument counts still match.
            marks << QStringLiteral("NULL");
        }
    };
    const QDateTime now = Clock::now();
    const bool timed = hasHolderSlot(type);
    // Clock cards, and parameter cards with the clock flag set, store their clock time as
    // STARTTIME; for these the end is invalid and is written as NULL.
    const bool clocked = type == CardType::Clock || (type == CardType::Parameter && r.clockFlag() != 0);
    const QDateTime start = timed ? r.startTime() : clocked ? r.clockTime() : QDateTime();
    const QDateTime end = timed ? r.endTime() : QDateTime();

    // These three guest and backup columns come before the common ones; BEDNO is inserted as 0
    // here.
    if (type == CardType::Guest || type == CardType::Backup) {
        add("BEDNO", 0);
        add("FLAG", qint64(r.flag()));
        add("GROUPNO", r.groupNo());
    }
    add("EDITFLAG", 0);
    if (type == CardType::Parameter)
        add("CLOCKFLAG", r.clockFlag() ? 1 : 0);
    add("HOLDER", r.holder());
    add("IDNO", r.idNo());
    add("ISSUER", issuer);
    add("ISSUETIME", now);
    add("STATUS", CardStatus::Pending); // valid once the card is written
    switch (type) {
    case CardType::Parameter:
        addTime("STARTTIME", start);
        add("BEDNO", r.bedNo());
        add("FLAG", qint64(r.flag()));
        add("LOCKNO", r.lockNo());
        break;
    case CardType::Clock:
        addTime("STARTTIME", start);
        break;
    case CardType::Erase:
        add("BEDNO", r.bedNo());
        add("LINKCARD", r.linkCard());
        break;
    // Meeting cards are not holder-slot types, so start and end above are invalid; the record's
    // own times are used instead.
    case CardType::Meeting: // its lift times, or a card read back shows the defaults
        add("BEDNO", r.bedNo());
        add("ERASENO", r.eraseNo());
        addTime("STARTTIME", r.startTime());
        addTime("ENDTIME", r.endTime());
        break;
    case CardType::Master:
        add("UNLOCKFLAG", r.unlockFlag());
        add("NOFLAG", r.noFlag());
        add("LIFTFLAG", r.liftFlag());
        add("PARKFLAG", r.parkFlag());
        addTime("STARTTIME", start);
        addTime("ENDTIME", end);
        break;
    case CardType::Floor:
    case CardType::Cleaning:
    case CardType::Maintenance:
    case CardType::Staff:
    case CardType::Department:
        add("ZONEID", r.zoneId());
        add("UNLOCKFLAG", r.unlockFlag());
        add("NOFLAG", r.noFlag());
        add("LIFTFLAG", r.liftFlag());
        add("PARKFLAG", r.parkFlag());
        addTime("STARTTIME", start);
        addTime("ENDTIME", end);
        break;
    case CardType::Lift:
        add("UNLOCKFLAG", r.unlockFlag());
        add("NOFLAG", r.noFlag());
        add("LIFTFLAG", r.liftFlag());
        addTime("STARTTIME", start);
        addTime("ENDTIME", end);
        break;
    case CardType::Guest:
    case CardType::Backup:
        add("UNLOCKFLAG", r.unlockFlag());
        add("NOFLAG", r.noFlag());
        add("LIFTFLAG", r.liftFlag());
        add("PARKFLAG", r.parkFlag());
        addTime("STARTTIME", start);
        addTime("ENDTIME", end);
        add("BREAKFAST", r.breakfast());
        break;
    default: // system, remote-control, meeting, stop, data and reference cards
        add("BEDNO", r.bedNo());
        add("ERASENO", r.eraseNo());
        break;
    }
    // For a clock card this gives INSERT INTO CardInfo
    // (CARDNO,CARDTYPE,CARDID,EDITFLAG,HOLDER,IDNO,ISSUER,ISSUETIME,STATUS,STARTTIME) with a
    // placeholder or NULL for each column.
    return {QStringLiteral("INSERT INTO CardInfo (%1) VALUES (%2)")
                .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            args};
}

QList<SqlStatement> BuildCardDetailInserts(const IssueRecord& r)
{
    const int type = r.cardType();
    const int no = r.cardNo();
    QList<SqlStatement> out;
    // Door rows go to the Floor-to-Backup range plus Lift and Department; lift rows go to these
    // types and to meeting cards.
    const bool doors = (type >= CardType::Floor && type <= CardType::Backup) || type == CardType::Lift ||
                       type == CardType::Department;
    const bool lifts = doors || type == CardType::Meeting;
    // A zero slot is empty and is skipped: door ids {5,0,7} give two CardDoor rows.
    if (doors)
        for (int i = 0; i < IssueRecord::DoorSlots; ++i)
            if (r.doorId(i))
                out << SqlStatement{QStringLiteral("INSERT INTO CardDoor (CARDNO,DOORID) VALUES (?,?)"),
                                    {no, r.doorId(i)}};
    if (lifts)
        for (int i = 0; i < IssueRecord::LiftSlots; ++i)
            if (r.liftFloor(i))
                out << SqlStatement{QStringLiteral("INSERT INTO CardLift (CARDNO,FLOOR) VALUES (?,?)"),
                                    {no, r.liftFloor(i)}};
    // Lock rows only for the Staff-to-Backup range; floor rows below only for floor and cleaning
    // cards.
    if (type >= CardType::Staff && type <= CardType::Backup)
        for (int i = 0; i < IssueRecord::LockSlots; ++i)
            if (r.lockId(i))
                out << SqlStatement{QStringLiteral("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (?,?)"),
                                    {no, r.lockId(i)}};
    if (type == CardType::Floor || type == CardType::Cleaning)
        for (int i = 0; i < IssueRecord::FloorSlots; ++i)
            if (r.floorId(i))
                out << SqlStatement{QStringLiteral("INSERT INTO CardFloor (CARDNO,FLOORID) VALUES (?,?)"),
                                    {no, r.floorId(i)}};
    return out;
}

// ---------------------------------------------------------------- the thread

TDeviceThread::TDeviceThread(QObject* owner, DeviceJob* job, QObject* parent)
    : QThread(parent), m_owner(owner), m_job(job), m_enc(TheEncoder()), m_port(DevicePortText()),
      m_model(ReaderType), m_cardType(job ? job->cardType() : 0)
{
}

TDeviceThread::~TDeviceThread()
{
    // The owner waits for finished() before it lets go of the worker; this is a safety net.
    if (isRunning()) {
        Cancel();
        wait();
    }
}

QString TDeviceThread::busyText()
{
    return tr("读卡器正在被其他窗口使用，请先结束那里的操作！");
}

bool TDeviceThread::portBusy(const QString& port)
{
    QMutexLocker lock(&g_portsMutex);
    return busyPorts().contains(port);
}

bool TDeviceThread::claimPort(const QString& port, QString* refusal)
{
    QMutexLocker lock(&g_portsMutex);
    // The check and the insert happen under one lock, so two windows cannot both claim the same
    // port.
    if (busyPorts().contains(port)) {
        if (refusal)
            *refusal = busyText();
        return false;
    }
    busyPorts().insert(port);
    return true;
}

void TDeviceThread::releasePort(const QString& port)
{
    QMutexLocker lock(&g_portsMutex);
    busyPorts().remove(port);
}

bool TDeviceThread::startJob(QString* refusal)
{
    // On refusal no thread starts and m_holdsPort stays false.
    if (!claimPort(m_port, refusal))
        return false;
    // Set before start() so that run releases the port however the job ends.
    m_holdsPort = true;
    start();
    return true;
}

void TDeviceThread::Cancel()
{
    // Polled by the wait loops and pause; a running encoder call is not interrupted, except that
    // in edition code 2 the encoder is also asked to cancel a pending wait on the port.
    m_cancel.store(true);
    if (Build::EditionCode == 2)
        m_enc.CancelWaitMagCard(m_port);
}

void TDeviceThread::run()
{
    if (m_job) {
        // Reset for each run; the jobs count finished cards into it.
        m_job->done = 0;
        switch (m_job->operation) {
        case DeviceOp::Issue:
            IssueJob();
            break;
        case DeviceOp::Read:
            ReadJob();
            break;
        case DeviceOp::ReadRecords:
            RecordReadJob();
            break;
        default:
            m_job->result = 0;
            break;
        }
    }
    // Runs after every job exit, including cancels and error returns, so an unwritten Pending row
    // does not survive. The port is then freed for other windows.
    dropPendingRow();
    if (m_holdsPort) {
        releasePort(m_port);
        m_holdsPort = false;
    }
}

// Runs f on the application thread and returns its result. On that thread, or with no application
// object, f runs directly. Otherwise the worker blocks until the main thread has run it, so
// captures by reference stay valid. The main thread must keep processing events meanwhile, which
// the dialog's destructor does while it waits.
template <typename F> auto TDeviceThread::onMain(F f) -> decltype(f())
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    // The result type must be default-constructible and assignable; the lambda overwrites this
    // value.
    decltype(f()) result{};
    QMetaObject::invokeMethod(
        app, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

void TDeviceThread::post(QEvent::Type type, qint64 wParam, qint64 lParam)
{
    // Posted without waiting; Qt takes the event and deletes it after delivery, and nothing is
    // posted once the owner is gone.
    if (m_owner)
        QCoreApplication::postEvent(m_owner, new WindowMessage(type, wParam, lParam));
}

int TDeviceThread::send(QEvent::Type type, qint64 wParam, qint64 lParam, const QString& text)
{
    // With no owner, every question and error box answers Cancel, which callers treat as "do not
    // go on".
    if (!m_owner)
        return DevMsg::Cancel;
    // Checked again on the main thread, because the window can be destroyed between the queueing
    // of the call and its run.
    QPointer<QObject> owner(m_owner);
    return onMain([&]() -> int {
        if (!owner)
            return DevMsg::Cancel;
        WindowMessage m(type, wParam, lParam, text.isNull() ? QVariant() : QVariant(text));
        // Preset to 0, so a message that no handler answers returns 0.
        m.result = 0;
        QCoreApplication::sendEvent(owner, &m);
        return m.result;
    });
}

void TDeviceThread::beep(int pattern)
{
    m_enc.BeepLed(m_port, pattern, 0);
}

void TDeviceThread::pause(int ms)
{
    QElapsedTimer t;
    t.start();
    // Sleeps in slices of at most 20 ms, so a cancel is noticed quickly. For ms = 50: 20, 20, then
    // min(20, 50 − 40 + 1) = 11 ms, the +1 reaching the deadline.
    while (!m_cancel.load() && t.elapsed() < ms)
        QThread::msleep(qMin<qint64>(20, ms - t.elapsed() + 1));
}

void TDeviceThread::dropPendingRow()
{
    if (m_pendingCardNo <= 0)
        return;
    const int no = m_pendingCardNo;
    // CardLock, the other detail rows and the write mark go with it (ON DELETE CASCADE).
    if (onMain([no] {
            const bool ok =
                MYDATA->ExecSql(QStringLiteral("DELETE FROM CardInfo WHERE CARDNO=? AND STATUS=?"),
                                {no, CardStatus::Pending});
            CardWrites::Release(no);
            return ok;
        }))
        m_pendingCardNo = 0;
}

// ---------------------------------------------------------------- waiting for cards

uint32_t TDeviceThread::WaitForCard(uint32_t timeout)
{
    // The operator may cancel while the reader waits for a card.
    status(DevMsg::CancelEnabled, 1);
    QElapsedTimer t;
    t.start();
    // With reader model 3001, each StartSCard call is itself the presence test. Other models first
    // open the session, retrying every PollMs until it works, and then poll with GetMFCardID.
    const bool sessionPoll = m_model == 3001;
    if (!sessionPoll) {
        while (!m_cancel.load()) {
            const uint32_t rc = m_enc.StartSCard(m_port, m_model);
            if (rc == 0) {
                beep(3);
                break;
            }
            status(DevMsg::ResultText, rc);
            pause(PollMs);
        }
    }
    uint32_t rc = Timeout;
    while (!m_cancel.load()) {
        // lParam 1 after a card was taken off mid-write, so the window says the card was not
        // written.
        status(DevMsg::InsertCard, m_cardPulled ? 1 : 0);
        uint32_t id = 0;
        rc = sessionPoll ? m_enc.StartSCard(m_port, m_model) : m_enc.GetMFCardID(m_port, &id);
        if (rc == 0) {
            beep(0);
            m_cardPulled = false;
            // The session is closed as soon as a card is seen; callers read the card later with
            // their own encoder calls.
            m_enc.EndSCard(m_port);
            return m_cancel.load() ? Cancelled : 0;
        }
        // No-card codes are the normal result of an empty reader and are not shown; other codes
        // appear as status text.
        if (!isNoCard(rc))
            status(DevMsg::ResultText, rc);
        // NoTimeout waits until cancel. With a timeout of 5000, the first poll after 5 s returns
        // Timeout.
        if (timeout != NoTimeout && t.elapsed() >= qint64(timeout)) {
            rc = Timeout;
            break;
        }
        pause(PollMs);
    }
    beep(0);
    m_enc.EndSCard(m_port);
    return m_cancel.load() ? Cancelled : rc;
}

uint32_t TDeviceThread::WaitForCardRemoval(uint32_t timeout)
{
    status(DevMsg::CancelEnabled, 1);
    QElapsedTimer t;
    t.start();
    const bool sessionPoll = m_model == 3001;
    if (!sessionPoll) {
        const uint32_t rc = m_enc.StartSCard(m_port, m_model);
        // A failure to open the session is returned at once, without waiting.
        if (rc != 0)
            return rc;
    }
    status(DevMsg::RemoveCard);
    uint32_t rc = 0;
    while (!m_cancel.load()) {
        uint32_t r = 0;
        if (sessionPoll) {
            r = m_enc.StartSCard(m_port, m_model);
            if (r == 0)
                m_enc.EndSCard(m_port);
        } else {
            uint32_t id = 0;
            r = m_enc.GetMFCardID(m_port, &id);
        }
        // Any non-zero result, not only a no-card code, ends the wait as a removal.
        if (r != 0) {
            beep(0);
            rc = 0;
            break;
        }
        if (timeout != NoTimeout && t.elapsed() >= qint64(timeout)) {
            rc = Timeout;
            break;
        }
        pause(PollMs);
    }
    m_enc.EndSCard(m_port);
    return m_cancel.load() ? Cancelled : rc;
}

// ---------------------------------------------------------------- the presented card

uint32_t TDeviceThread::CheckPresentedCard()
{
    // Loops only when an erase finds that a different card now lies on the reader.
    for (;;) {
        QByteArray key;
        uint32_t id = 0;
        uint32_t rc = m_enc.ReadKey(m_port, &key, &id);
        if (rc != 0) {
            if (rc == BlankCard || rc == 13 || rc == OtherSystem || rc == OtherHotel || rc == OtherHotelBlank)
                return BlankCard; // blank, or not ours: it may be written over
            // No card: returned unchanged, with no removal wait.
            if (isNoCard(rc))
                return rc;
            // Any other read error is shown in the title, and the card must be taken off before
            // the caller carries on.
            status(DevMsg::CaptionResult, rc);
            WaitForCardRemoval(NoTimeout);
            return rc;
        }
        // The high nibble of key byte 0 is the type; its low nibble and bytes 1 and 2 give the
        // number. Bytes 0x31, 0x02, 0x03 give nibble 3 and 1×65536 + 2×256 + 3 = 66051.
        const int nibble = uint8_t(key[0]) >> 4;
        const int number = (uint8_t(key[0]) & 0x0F) * 65536 + uint8_t(key[1]) * 256 + uint8_t(key[2]);
        if (nibble == 0 || number == 0)
            return BlankCard;

        const CardRowInfo row = onMain([&] { return lookUpCard(number, nibble, true, m_job->by); });
        if (row.found < 0) {
            status(DevMsg::CaptionResult, DevResult::QueryFailed);
            return DevResult::QueryFailed;
        }
        // A card whose write nobody confirmed is still ours; its identifier may be unknown (0).
        const bool unconfirmed = row.status == CardStatus::Unconfirmed;
        // Unknown, neither valid nor unconfirmed, or carrying a different chip identifier when
        // both are known: treated as blank, so it may be written over.
        if (row.found == 0 || (row.status != CardStatus::Valid && !unconfirmed) ||
            (id != 0 && row.cardId != 0 && id != row.cardId))
            return BlankCard;

        const QString valid = unconfirmed ? tr("此卡为未确认的%1！").arg(CardTypeName(row.type))
                                          : tr("此卡为有效%1！").arg(CardTypeName(row.type));
        caption(valid);
        // Without the erase right, or for a system card, nothing is erased: NotBlank after removal
        // makes the issue loop wait for another card.
        if (!row.eraseRight || row.type == CardType::System) {
            beep(2);
            WaitForCardRemoval(NoTimeout);
            return NotBlank;
        }
        QString text = valid;
        if (!row.detail.isEmpty())
            text += QStringLiteral("\r\r") + row.detail;
        text += QStringLiteral("\r\r") + tr("是否立即注销并发行新卡？");
        beep(8);
        // An absent owner answers Cancel, which counts as No here.
        if (question(text, DevMsg::YesNo) != DevMsg::Yes) {
            beep(2);
            WaitForCardRemoval(NoTimeout);
            return NotBlank;
        }
        beep(0);

        // Each attempt marks the row erased and erases the card as one unit on the main
        // thread; the retry question below waits with no transaction open.
        enum : uint32_t
        {
            // A local code for a failure on the database side; it makes this function return
            // NotBlank.
            RowNotUpdated = 0xFFFFFFFE
        };
        bool exchanged = false;
        uint32_t result = 0;
        for (;;) {
            rc = onMain([&]() -> uint32_t {
                // The mark outlives a crash in the middle; the unit below does not.
                if (!CardWrites::Begin(number, CardWrites::Erase))
                    return RowNotUpdated;
                CardWrites::Step("present-erase.marked");
                CardWriteGate::Hold hold;
                Transaction unit(MYDATA);
                // The row is set Erased inside the transaction before the card is erased, and
                // rolled back if the encoder fails, so the register and the card change together.
                if (!unit.ok() ||
                    !MYDATA->ExecSql(
                        QStringLiteral("UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE CARDNO=?"),
                        {CardStatus::Erased, m_job->by.name, Clock::now(), number})) {
                    unit.rollback();
                    CardWrites::End(number);
                    return RowNotUpdated;
                }
                // The encoder off the user-interface thread, the transaction held meanwhile.
                const uint32_t r =
                    CardWriteGate::Call([&] { return m_enc.EraseKeyNotInit(m_port, key, id); });
                if (r != 0) {
                    unit.rollback();
                    CardWrites::End(number);
                    return r;
                }
                CardWrites::Step("present-erase.written");
                // By this point the card is erased. If the mark cannot be finished or the commit
                // fails, the row is marked unconfirmed and the caller gets NotBlank.
                if (!CardWrites::Finish(number) || !unit.commit()) {
                    CardWrites::MarkUnconfirmed(number); // erased, but the register could not say so
                    return RowNotUpdated;
                }
                CardWrites::Release(number);
                // The guest-erased notice goes out only for a row that was valid, not for an
                // unconfirmed one.
                if (row.type == CardType::Guest && !unconfirmed)
                    PostDataChanged(Msg::GuestCardErased, number);
                return 0u;
            });
            if (rc == RowNotUpdated)
                return NotBlank;
            if (rc == 0) {
                result = BlankCard;
                break;
            }
            if (isNoCard(rc)) {
                result = rc;
                break;
            }
            // These codes mean the card on the reader is not the one that was read, so the outer
            // loop reads it again.
            if (rc == CardExchanged || rc == BlankCard || rc == OtherHotel || rc == OtherHotelBlank) {
                exchanged = true;
                break;
            }
            beep(10);
            // Retry repeats the whole unit, starting with a new write mark.
            if (deviceError(rc, DevMsg::RetryCancel) == DevMsg::Retry && !m_cancel.load()) {
                beep(0);
                continue;
            }
            beep(2);
            result = rc;
            break;
        }
        if (exchanged)
            continue; // another card lies on the reader now: look at it afresh
        return m_cancel.load() ? Cancelled : result;
    }
}

// ---------------------------------------------------------------- issuing

void TDeviceThread::IssueJob()
{
    // Nothing to do without a record; the job's result is left as it was.
    if (m_job->records.isEmpty())
        return;
    // n = 0 means open-ended: cards are issued until cancel, with the bar reset to 4 for each
    // card. With n = 3 the bar spans 12 for the whole job. The four steps are number, row,
    // confirmation and caption.
    const int n = m_job->count;
    // Every card starts from the window's record; the job's list gets the records as written.
    const QList<IssueRecord> windowRecords = m_job->records;
    int ri = 0; // current issue record
    int i = 0;  // cards done
    if (n > 0)
        post(DevMsg::ProgressMax, 4 * n);

    while (!m_cancel.load()) {
        if (n == 0)
            post(DevMsg::ProgressMax, 4);
        status(DevMsg::CardCounter, i + 1);
        const IssueRecord& source = windowRecords.at(ri);
        const int type = source.cardType();
        const QString room = source.roomText();
        const QString title = room.isEmpty() ? tr("发行%1").arg(CardTypeName(type))
                                             : tr("发行%1[%2]").arg(CardTypeName(type), room);
        // With sameRecord, every card after the first uses the record's next key flag.
        const int keyFlag = m_job->sameRecord && i > 0 ? source.keyFlagNext() : source.keyFlagFirst();

        bool written = false;
        while (!written) {
            // Present loop: a card that may be written.
            for (;;) {
                caption(title);
                uint32_t rc = WaitForCard(NoTimeout);
                // With NoTimeout, a non-zero result means a cancel or an encoder failure, and
                // either one ends the job.
                if (rc != 0 || m_cancel.load())
                    return;
                rc = CheckPresentedCard();
                if (m_cancel.load())
                    return;
                // Only a blank (or overwritable) card goes on to writing; NotBlank and error codes
                // loop back to waiting for a card.
                if (rc == 0 || rc == BlankCard)
                    break;
            }
            caption(title);
            message(tr("正在发行%1...").arg(CardTypeName(type)));

            IssueRecord r = source; // the conversions below change it

            // Numbers are drawn on the main thread; 0 or less stops the job with an error box.
            const int number = onMain([type] { return NewCardNumber(type); });
            if (number <= 0) {
                deviceError(DevResult::ProcessFailed, DevMsg::OkError);
                return;
            }
            step(1);
            r.setCardNo(number);
            // The key carries the type nibble and the number, in the layout CheckPresentedCard
            // decodes.
            r.setKeyData(KeyTypeNibble(type), uint32_t(number));

            // The CardInfo row with its detail rows, and the holder slot: one unit each time.
            enum
            {
                Inserted,
                InsertFailed,
                NoSlot
            };
            int bed = r.bedNo();
            // The row, its detail rows, the holder slot and the write mark form one unit; any
            // failure returns before the commit.
            for (;;) {
                const int outcome = onMain([&]() -> int {
                    Transaction unit(MYDATA);
                    if (!unit.ok() || !runStatement(BuildCardInfoInsert(r, m_job->by.name)))
                        return InsertFailed;
                    for (const SqlStatement& s : BuildCardDetailInserts(r))
                        if (!runStatement(s))
                            return InsertFailed;
                    if (hasHolderSlot(type)) {
                        const HolderSlot slot =
                            ClaimHolderSlot(type, number, keyFlag, r.zoneId(), r.doorUserNo(),
                                            r.doorEraseNo(), r.bedNo(), r.eraseNo());
                        // Maintenance and lift cards have no holder slot: they keep the
                        // window's numbers, 0 included.
                        const bool preset = type == CardType::Maintenance || type == CardType::Lift;
                        // A negative bed is a failure, and so is bed 0 except for maintenance and
                        // lift cards.
                        if (slot.bed < 0 || (slot.bed == 0 && !preset))
                            return NoSlot;
                        bed = slot.bed;
                        r.setBedNo(slot.bed);
                        r.setEraseNo(slot.erase);
                    }
                    // Marked with this run as its writer in the same commit as the row.
                    if (!CardWrites::Begin(number, CardWrites::Issue) || !unit.commit()) {
                        unit.rollback();
                        CardWrites::Release(number);
                        return InsertFailed;
                    }
                    return int(Inserted);
                });
                if (outcome == Inserted)
                    break;
                if (outcome == NoSlot) {
                    deviceError(DevResult::ProcessFailed, DevMsg::OkError);
                    return;
                }
                // Retry repeats the unit with the same number; a missing slot is never retried.
                if (m_cancel.load() ||
                    deviceError(DevResult::UpdateFailed, DevMsg::RetryCancel) != DevMsg::Retry)
                    return;
            }
            // From here on, a pulled card or the end of run deletes this row unless it has been
            // confirmed.
            m_pendingCardNo = number;
            CardWrites::Step("issue.pending");
            if (hasHolderSlot(type)) {
                // On the card the slot counts from 0; bit 7 marks a high bed.
                r.setBedNo((bed > 0 ? (bed - 1) & 0xFF : 0) | (r.highBed() ? 0x80 : 0));
                r.setDoorUserNo(r.doorUserNo() - 1);
            }
            if (m_cancel.load())
                return; // the pending row is removed on the way out
            step(1);
            // The window's flag is kept for the erase-card check below; the card's flag becomes
            // unlock × 128 + no × 64, so unlock 1 and no 0 give 128.
            const uint32_t windowFlag = r.flag();
            r.setFlag(uint32_t(r.unlockFlag()) * 128 + uint32_t(r.noFlag()) * 64);

            // Write loop.
            for (;;) {
                uint32_t cardId = 0;
                const uint32_t rc = m_enc.IssueKey(m_port, r.issueArgs(), &cardId);
                // The job's result always holds the last encoder code.
                m_job->result = rc;
                if (rc == 0) {
                    CardWrites::Step("issue.written");
                    r.setCardId(cardId);
                    // The row becomes valid with the card's identifier, and replaces what it
                    // replaces, in one commit that also removes the write mark.
                    const auto confirm = [&]() -> bool {
                        Transaction unit(MYDATA);
                        if (!unit.ok() ||
                            !MYDATA->ExecSql(
                                QStringLiteral(
                                    "UPDATE CardInfo SET STATUS=?,CARDID=? WHERE CARDNO=? AND STATUS=?"),
                                {CardStatus::Valid, CardIdColumnValue(cardId), number,
                                 CardStatus::Pending}) ||
                            MYDATA->RowsAffected() != 1)
                            return false;
                        // With key flag 3, guest and backup cards replace the older valid cards of
                        // the same bed in the same rooms.
                        if ((type == CardType::Guest || type == CardType::Backup) && keyFlag == 3) {
                            // The older valid cards of the same slot in the same rooms are replaced.
                            MYDATA->ExecSql(
                                QStringLiteral(
                                    "UPDATE CardInfo SET STATUS=?,ERASER=?,ERASETIME=? WHERE CARDTYPE=? "
                                    "AND BEDNO=? AND STATUS=1 AND CARDNO<>? AND CARDNO IN (SELECT CARDNO "
                                    "FROM CardLock WHERE LOCKID IN (SELECT LOCKID FROM CardLock WHERE "
                                    "CARDNO=? AND LOCKID NOT IN (SELECT PARENT FROM Room)))"),
                                {CardStatus::Replaced, m_job->by.name, Clock::now(), type, bed, number,
                                 number});
                        } else if (type == CardType::Erase && r.bedNo() != 0) {
                            // The target: erased by this card while still valid, else marked as
                            // shut out too. A failed update stops the confirmation: never silent.
                            bool erased = false;
                            // A window flag of 1 first tries to erase a still-valid target; if no
                            // row changed, or the flag is not 1, only ZXSTATUS is set.
                            if (windowFlag == 1) {
                                if (!MYDATA->ExecSql(
                                        QStringLiteral("UPDATE CardInfo SET STATUS=?,ERASER=?,"
                                                       "ERASETIME=? WHERE CARDNO=? AND STATUS=1"),
                                        {CardStatus::ByEraseCard, m_job->by.name, Clock::now(),
                                         r.linkCard()}))
                                    return false;
                                erased = MYDATA->RowsAffected() > 0;
                            }
                            if (!erased &&
                                !MYDATA->ExecSql(
                                    QStringLiteral("UPDATE CardInfo SET ZXSTATUS=? WHERE CARDNO=?"),
                                    {CardStatus::ByEraseCard, r.linkCard()}))
                                return false;
                        }
                        if (!CardWrites::Finish(number) || !unit.commit())
                            return false;
                        CardWrites::Release(number);
                        return true;
                    };
                    bool confirmed = false;
                    // Repeats the whole confirmation while the operator answers Retry and no
                    // cancel is pending.
                    for (;;) {
                        confirmed = onMain(confirm);
                        if (confirmed || m_cancel.load() ||
                            deviceError(DevResult::UpdateFailed, DevMsg::RetryCancel) != DevMsg::Retry)
                            break;
                    }
                    // Cleared either way, so a written card's row is never deleted at the end of
                    // run.
                    m_pendingCardNo = 0;
                    if (!confirmed) {
                        // Written, but the register could not say so: never valid, still
                        // recognised when presented.
                        onMain([number] { return CardWrites::MarkUnconfirmed(number); });
                        return;
                    }
                    CardWrites::Step("issue.confirmed");
                    onMain([&] {
                        PostDataChanged(type == CardType::Guest ? Msg::GuestCardIssued
                                                                : Msg::StaffCardChanged,
                                        type == CardType::Guest ? number : 0);
                        return true;
                    });
                    step(1);
                    caption(room.isEmpty() ? tr("发行%1成功！").arg(CardTypeName(type))
                                           : tr("发行%1[%2]成功！").arg(CardTypeName(type), room));
                    step(1);
                    ++i;
                    m_job->done = i;
                    // The record as written, with its number, identifier and converted fields,
                    // replaces entry ri.
                    m_job->records[ri] = r;
                    const bool complete = n > 0 && i == n;
                    // Moves to the next window record unless sameRecord is set or the list is used
                    // up. With 2 records and n = 3, cards use records 0, 1, 1.
                    if (!complete && !m_job->sameRecord && ri + 1 < windowRecords.size())
                        ++ri;
                    // The card must come off before the next one, or before the job ends after the
                    // last card.
                    WaitForCardRemoval(NoTimeout);
                    if (complete)
                        return;
                    written = true;
                    break;
                }
                if (isNoCard(rc)) {
                    // Taken off while writing: the row goes, the next attempt takes a new number.
                    m_cardPulled = true;
                    // Takes back the two steps made before writing, so the bar matches the retried
                    // card.
                    step(-2);
                    // The unwritten row goes, and the next pass draws a new number.
                    dropPendingRow();
                    break;
                }
                if (deviceError(rc, DevMsg::RetryCancel) == DevMsg::Retry && !m_cancel.load())
                    continue;
                return; // the pending row is removed on the way out
            }
            if (m_cancel.load())
                return;
        }
    }
}

// ---------------------------------------------------------------- reading a card

void TDeviceThread::ReadJob()
{
    ReadResult& out = m_job->read;
    while (!m_cancel.load()) {
        // Three steps per card: found, read, and looked up.
        post(DevMsg::ProgressMax, 3);
        caption(tr("读卡"));
        uint32_t rc = WaitForCard(NoTimeout);
        if (rc != 0 || m_cancel.load())
            return;
        step(1);
        message(tr("正在读卡..."));
        QByteArray key;
        uint32_t id = 0;
        rc = m_enc.ReadKey(m_port, &key, &id);
        step(1);
        if (rc != 0) {
            status(DevMsg::CaptionResult, rc);
        } else {
            const int nibble = uint8_t(key[0]) >> 4;
            const int number = (uint8_t(key[0]) & 0x0F) * 65536 + uint8_t(key[1]) * 256 + uint8_t(key[2]);
            out.cardType = nibble;
            out.cardNo = number;
            out.cardId = id;
            // The key is padded with zero bytes to 128.
            out.keyData = key.leftJustified(128, '\0');
            const CardRowInfo row = onMain([&] { return lookUpCard(number, nibble, false, m_job->by); });
            if (row.found < 0) {
                status(DevMsg::CaptionResult, DevResult::QueryFailed);
            } else {
                step(1);
                // Unknown, or with a different chip identifier: the card must be taken off, and
                // the loop waits for another.
                if (row.found == 0 || (row.cardId != 0 && row.cardId != id)) {
                    caption(tr("此卡详细信息不存在！"));
                } else {
                    out.cardType = row.type;
                    if (row.readRight) {
                        // Succeeds only with the read right, and returns with the card still on
                        // the reader.
                        m_job->result = 0;
                        m_job->done += 1;
                        return;
                    }
                    caption(tr("您没有权限读%1！").arg(CardTypeName(row.type)));
                }
            }
        }
        WaitForCardRemoval(NoTimeout);
    }
}

// ---------------------------------------------------------------- reading card-held records

uint32_t TDeviceThread::readBlockWithRetry(int sector, int block, int length, QByteArray* out)
{
    // Repeats the read until it works, a cancel is pending, or the operator answers anything but
    // Retry.
    for (;;) {
        const uint32_t rc = m_enc.ReadCard(m_port, CardLayout::recordKey(), out, sector, block, length, 0x60);
        if (rc == 0)
            return 0;
        if (m_cancel.load() || deviceError(rc, DevMsg::RetryCancel) != DevMsg::Retry)
            return rc;
    }
}

void TDeviceThread::RecordReadJob()
{
    RecordReadResult& out = m_job->recordRead;
    out = RecordReadResult();
    // NoRecords is preset, so a return before any block is read reports it.
    m_job->result = DevResult::NoRecords;
    for (;;) {
        if (m_cancel.load())
            return;
        caption(tr("读记录"));
        uint32_t rc = WaitForCard(NoTimeout);
        if (rc != 0 || m_cancel.load())
            return;
        status(DevMsg::ReadingStarted);
        // Editions other than 1 skip the key check and go straight to reading, with out.nibble
        // left as reset above.
        if (Build::EditionCode != 1)
            break;
        QByteArray key;
        uint32_t id = 0;
        rc = m_enc.ReadKey(m_port, &key, &id);
        if (rc == 0) {
            const int nibble = uint8_t(key[0]) >> 4;
            const int number = (uint8_t(key[0]) & 0x0F) * 65536 + uint8_t(key[1]) * 256 + uint8_t(key[2]);
            out.nibble = nibble;
            out.cardNo = number;
            // Only data cards and staff-type cards go on; any other key falls through to
            // NotDataCard.
            if (nibble == CardLayout::DataCardNibble || CardLayout::isStaffType(nibble)) {
                const CardRowInfo row = onMain([&] { return lookUpCard(number, nibble, false, m_job->by); });
                if (row.found < 0) {
                    status(DevMsg::CaptionResult, DevResult::QueryFailed);
                    pause(250);
                    WaitForCardRemoval(NoTimeout);
                    continue;
                }
                if (row.found == 0 || (row.cardId != 0 && row.cardId != id)) {
                    caption(tr("此卡详细信息不存在！"));
                    pause(250);
                    WaitForCardRemoval(NoTimeout);
                    continue;
                }
                // Reading a staff-type card's log clears it: the read right for its type.
                if (nibble != CardLayout::DataCardNibble && !row.readRight) {
                    caption(tr("您没有权限读%1！").arg(CardTypeName(row.type)));
                    pause(250);
                    WaitForCardRemoval(NoTimeout);
                    continue;
                }
                // For data cards, the serial is the low nibble of key byte 7.
                out.serial = nibble == CardLayout::DataCardNibble ? (uint8_t(key[7]) & 0x0F) : 0;
                break;
            }
            rc = DevResult::NotDataCard;
        }
        status(DevMsg::CaptionResult, rc);
        pause(250);
        WaitForCardRemoval(NoTimeout);
    }

    status(DevMsg::ReadingStarted);
    // Opens the session for the block reads; if that fails, the job ends with NoRecords.
    if (m_enc.StartSCard(m_port, m_model) != 0)
        return;
    const bool dataCard = out.nibble == CardLayout::DataCardNibble;
    QList<CardRecords::BlockRef> blocks;
    uint32_t rc = 0;
    if (dataCard) {
        rc = readBlockWithRetry(0, 1, 32, &out.dataHeader);
        if (rc == 0) {
            // The count sits at offset 16 of the header; 0 and 0xFFFF mean no records.
            const int count = CardLayout::u16(out.dataHeader, 16);
            if (uint8_t(out.dataHeader.at(15)) != 0xA5)
                rc = DevResult::InvalidData;
            else if (count == 0 || count == 0xFFFF)
                rc = DevResult::NoRecords;
            else // a header never makes us read past what the card holds
                blocks = CardRecords::dataCardBlocks(
                    CardSection1, qMin(count, CardRecords::dataCardCapacity(CardSection1)));
        }
    } else {
        rc = readBlockWithRetry(16, 0, 16, &out.staffHeader);
        if (rc == 0) {
            const CardRecords::RingHeader h = CardRecords::parseRingHeader(out.staffHeader);
            if (!h.valid || h.count == 0 || h.count == 0xFFFF)
                rc = DevResult::NoRecords;
            else if (!CardRecords::ringPositionValid(h))
                rc = DevResult::InvalidData;
            else
                blocks = CardRecords::staffRingReadOrder(h);
        }
    }
    if (rc == 0) {
        // One progress step per block.
        post(DevMsg::ProgressMax, blocks.size());
        // Records are 8 bytes. When the ring header's half flag is set, the first block gives only
        // its first 8 bytes. After that, each block gives bytes 8 to 15 and, for a two-record
        // block, then its first 8 bytes.
        bool firstHalf = !dataCard && CardRecords::parseRingHeader(out.staffHeader).half;
        for (const CardRecords::BlockRef& b : blocks) {
            if (m_cancel.load()) {
                // A partial read is not delivered as a success; the records read so far stay.
                rc = Cancelled;
                break;
            }
            QByteArray data;
            rc = readBlockWithRetry(b.sector, b.block, 16, &data);
            if (rc != 0)
                break;
            if (dataCard) {
                // Data-card blocks go through scramble, and then b.records × 8 bytes are kept: 2
                // records keep all 16.
                data = CardRecords::scramble(data);
                out.records += data.left(b.records * 8);
            } else if (firstHalf) {
                out.records += data.left(8);
                firstHalf = false;
            } else {
                out.records += data.mid(8, 8);
                if (b.records == 2)
                    out.records += data.left(8);
            }
            step(1);
        }
        // What was read is stored before a staff card's log is cleared (so that the same
        // records are not delivered twice): a failed store leaves the log on the card.
        if (rc == 0) {
            // The store callback runs on the main thread; a job without one counts as a failed
            // store.
            const bool stored = m_job->storeRecords && onMain([&] { return m_job->storeRecords(out); });
            if (!stored)
                rc = DevResult::ProcessFailed;
            else if (!dataCard)
                m_enc.WriteCard(m_port, CardLayout::recordKey(), QByteArray(16, '\0'), 16, 0, 16, 0x60);
        }
    }
    m_enc.EndSCard(m_port);
    // Records read so far are kept only after a cancel or a failed store; any other error clears
    // them.
    if (rc != 0 && rc != Cancelled && rc != DevResult::ProcessFailed)
        out.records.clear();
    m_job->result = rc;
    // done is 1 only after a complete read that was stored.
    if (rc == 0)
        m_job->done = 1;
}
