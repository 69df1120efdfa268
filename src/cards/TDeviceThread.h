#pragma once
#include "cards/DeviceJob.h"
#include "data/Database.h"

#include <QPointer>
#include <QThread>
#include <atomic>

class Encoder;

// The device worker: runs one card job (issue a batch, read a card, read the records held
// on a card) against the encoder. It never touches the database or a widget: database steps
// run on the main thread through blocking queued calls, everything else reaches the owner
// window as WindowMessage events (DevMsg). The owner keeps the job alive until the worker
// has finished (QThread::finished arrives on the main thread).
//
//   auto* w = new TDeviceThread(this, &m_job);
//   connect(w, &QThread::finished, this, &TF_DevExe::DeviceTerminate);
//   connect(w, &QThread::finished, w, &QObject::deleteLater);
//   QString refusal;
//   if (!w->startJob(&refusal)) { ... }
class TDeviceThread : public QThread
{
    Q_OBJECT
public:
    TDeviceThread(QObject* owner, DeviceJob* job, QObject* parent = nullptr);
    ~TDeviceThread() override;

    // Starts the job. Refuses (false, with the text to show) while another job runs on the
    // same encoder port.
    bool startJob(QString* refusal = nullptr);
    // Asks the job to stop; every wait and retry loop of the worker notices within one poll.
    void Cancel();
    bool isCancelled() const { return m_cancel.load(); }
    int cardType() const { return m_cardType; }

    static QString busyText(); // "读卡器正在被其他窗口使用，请先结束那里的操作！"
    static bool portBusy(const QString& port);
    // The busy guard of an encoder port, for card operations that run outside a worker (the
    // retry helpers): false, with the text to show, while a job or another operation has it.
    static bool claimPort(const QString& port, QString* refusal = nullptr);
    static void releasePort(const QString& port);

    // How long the worker sleeps between two polls of the reader (200 ms).
    static constexpr int PollMs = 200;
    static constexpr uint32_t NoTimeout = 0xFFFFFFFF;

protected:
    void run() override;

private:
    // --- messages to the owner ---
    void post(QEvent::Type type, qint64 wParam, qint64 lParam = 0);
    int send(QEvent::Type type, qint64 wParam, qint64 lParam, const QString& text = {});
    void status(int code, qint64 lParam = 0) { post(DevMsg::Status, code, lParam); }
    void caption(const QString& text) { send(DevMsg::Status, DevMsg::CaptionText, 0, text); }
    void message(const QString& text) { send(DevMsg::Status, DevMsg::MessageText, 0, text); }
    void step(int by) { post(DevMsg::ProgressStep, by); }
    int deviceError(uint32_t code, int style) { return send(DevMsg::Error, qint64(code), style); }
    int question(const QString& text, int style) { return send(DevMsg::Question, 0, style, text); }
    void beep(int pattern);

    // Runs f on the main thread and waits for its result.
    template <typename F> auto onMain(F f) -> decltype(f());
    // Sleeps ms in slices, returning early when cancelled.
    void pause(int ms);

    // --- steps ---
    uint32_t WaitForCard(uint32_t timeout);
    uint32_t WaitForCardRemoval(uint32_t timeout);
    uint32_t CheckPresentedCard();
    void IssueJob();
    void ReadJob();
    void RecordReadJob();
    uint32_t readBlockWithRetry(int sector, int block, int length, QByteArray* out);
    void dropPendingRow();

    QObject* m_owner;
    DeviceJob* m_job;
    Encoder& m_enc;
    QString m_port;
    int m_model;
    int m_cardType;
    std::atomic<bool> m_cancel{false};
    bool m_cardPulled = false; // the last card left the reader during its write
    bool m_holdsPort = false;
    int m_pendingCardNo = 0; // CardInfo row inserted for a card not yet written
};

// --- the issuing job's database steps (main thread), public for the card windows' tests ---

// The CardInfo insert of an issue record (bound values; columns by card type).
struct SqlStatement
{
    QString sql;
    SqlArgs args;
};
SqlStatement BuildCardInfoInsert(const IssueRecord& r, const QString& issuer);
// The CardDoor / CardLift / CardLock / CardFloor rows of the record's non-zero entries.
QList<SqlStatement> BuildCardDetailInserts(const IssueRecord& r);
