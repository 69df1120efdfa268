/*
 * Runs one device job on a worker thread and turns the worker's events into label, progress bar
 * and title updates, and into modal boxes whose answer goes back to the worker. FormShow starts
 * the startup timer, and its first tick calls startWorker, which claims the reader port through
 * TDeviceThread::startJob; if the port is refused, the window warns and closes with code 2. While
 * m_busy is set, Esc becomes the cancel button and closing is refused. When the worker's finished
 * signal arrives, workerEnded waits for the thread, schedules its deletion and hands over to the
 * subclass's DeviceTerminate. bindControls must run before the worker starts, because the handlers
 * use the message label, bar and cancel button directly; only the counter is checked for null.
 */
#include "cards/TDeviceDialog.h"

#include "cards/CardErrors.h"
#include "cards/TDeviceThread.h"
#include "common/Messages.h"
#include "common/MsgBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

TDeviceDialog::TDeviceDialog(QWidget* parent) : QDialog(parent), m_timer(new QTimer(this))
{
    // The timer is only a start delay; timerTick stops it on the first tick, so each start of the
    // timer launches exactly one worker.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TDeviceDialog::timerTick);
}

TDeviceDialog::~TDeviceDialog()
{
    // Normally not reached while busy (the window refuses to close), but a worker must not
    // outlive the job it writes into. It may be waiting for a database step on this thread,
    // so events keep running while it winds down.
    if (m_worker) {
        // Disconnected first so that a late finished signal cannot reach workerEnded on a dialog
        // being destroyed.
        m_worker->disconnect(this);
        m_worker->Cancel();
        while (!m_worker->wait(10))
            QCoreApplication::processEvents();
        delete m_worker;
    }
}

void TDeviceDialog::bindControls(QLabel* message, QLabel* counter, QProgressBar* bar, QPushButton* cancel)
{
    m_message = message;
    m_counter = counter;
    m_bar = bar;
    m_cancel = cancel;
    // Subclasses call this once with their own widgets; the cancel button's clicks go to
    // B_CancelClick.
    connect(m_cancel, &QPushButton::clicked, this, &TDeviceDialog::B_CancelClick);
}

void TDeviceDialog::timerTick()
{
    m_timer->stop();
    startWorker();
}

void TDeviceDialog::startWorker()
{
    // A job without a known operator runs as DeskOperator(); the worker checks read and erase
    // rights against m_job.by.
    if (!m_job.by.known)
        m_job.by = DeskOperator();
    auto* worker = new TDeviceThread(this, &m_job);
    // Connected before the thread starts, so its end cannot be missed; finished is emitted on the
    // worker thread and reaches this dialog as a queued call.
    connect(worker, &QThread::finished, this, &TDeviceDialog::workerEnded);
    QString refusal;
    // Set before the thread can run and cleared again if the port is refused.
    m_busy = true;
    // startJob fails when another window holds the same port, and refusal then carries the text to
    // show.
    if (!worker->startJob(&refusal)) {
        delete worker;
        m_busy = false;
        MsgBox::warn(refusal, this);
        done(2);
        return;
    }
    // Kept in a QPointer, so it reads as null once deleteLater has run.
    m_worker = worker;
}

void TDeviceDialog::workerEnded()
{
    if (m_worker) {
        // finished can arrive while run() is still unwinding; wait() makes sure the thread has
        // ended before the object is scheduled for deletion.
        m_worker->wait();
        m_worker->deleteLater();
    }
    m_busy = false;
    m_cancel->setEnabled(false);
    // Called after m_busy is cleared, so the subclass may close the window from here.
    DeviceTerminate();
}

void TDeviceDialog::B_CancelClick()
{
    // Disabled at once so that repeated clicks send only one cancel; the worker turns it back on
    // through CancelEnabled while it waits for a card.
    m_cancel->setEnabled(false);
    // While a job runs, the button only asks the worker to stop and the window stays until
    // workerEnded; when idle, it closes with code 2.
    if (m_worker && m_busy)
        m_worker->Cancel();
    else
        done(2);
}

void TDeviceDialog::reject()
{
    // Esc while a job runs is the cancel button (while it may be pressed), never a close.
    if (m_busy) {
        if (m_cancel && m_cancel->isEnabled())
            B_CancelClick();
        return;
    }
    QDialog::reject();
}

void TDeviceDialog::closeEvent(QCloseEvent* e)
{
    if (m_busy) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TDeviceDialog::handleStatus(qint64 code, qint64 lParam, const QVariant& payload)
{
    switch (code) {
    case DevMsg::InsertCard:
        // A card pulled off mid-write is unchanged: say so, or the operator takes the window
        // falling back to 0 % for a finished card.
        m_message->setText(lParam == 1 ? tr("IC卡在写入完成前被移走，没有写入。") + QLatin1Char('\n') +
                                             tr("请插入IC卡...")
                                       : tr("请插入IC卡..."));
        break;
    case DevMsg::RemoveCard:
        m_message->setText(tr("请移去IC卡..."));
        break;
    case DevMsg::CancelEnabled:
        m_cancel->setEnabled(lParam == 1);
        break;
    case DevMsg::CardCounter:
        if (m_counter)
            m_counter->setText(m_job.count > 0 ? QStringLiteral("[%1/%2]").arg(lParam).arg(m_job.count)
                                               : QStringLiteral("[%1]").arg(lParam));
        break;
    case DevMsg::ResultText:
        m_message->setText(CardErrorText(uint32_t(lParam)));
        break;
    case DevMsg::MessageText:
        m_message->setText(payload.toString());
        break;
    case DevMsg::CaptionText:
        setWindowTitle(payload.toString());
        break;
    case DevMsg::CaptionResult:
        setWindowTitle(CardErrorText(uint32_t(lParam)));
        break;
    default:
        break;
    }
}

bool TDeviceDialog::event(QEvent* e)
{
    switch (int(e->type())) {
    case DevMsg::Status: {
        auto* m = static_cast<WindowMessage*>(e);
        handleStatus(m->wParam, m->lParam, m->payload);
        return true;
    }
    case DevMsg::ProgressMax: {
        auto* m = static_cast<WindowMessage*>(e);
        m_bar->setValue(0);
        // The maximum is at least 1, and subclasses may replace the requested value; for example,
        // issuing 3 cards requests 4 × 3 = 12.
        m_bar->setMaximum(qMax(1, progressMaximum(int(m->wParam))));
        return true;
    }
    case DevMsg::ProgressStep: {
        auto* m = static_cast<WindowMessage*>(e);
        // Clamped, so the worker's step(-2) after a pulled card cannot drive the bar below 0, and
        // extra steps cannot pass the maximum.
        m_bar->setValue(qBound(0, m_bar->value() + int(m->wParam), m_bar->maximum()));
        return true;
    }
    case DevMsg::Error: {
        auto* m = static_cast<WindowMessage*>(e);
        // Error and Question arrive through sendEvent on this thread while the worker blocks, so
        // the result written here is what the worker's call returns; a wParam of 0 gives 0 without
        // a box.
        m->result =
            m->wParam != 0 ? ShowDeviceBox(this, CardErrorText(uint32_t(m->wParam)), int(m->lParam)) : 0;
        return true;
    }
    case DevMsg::Question: {
        auto* m = static_cast<WindowMessage*>(e);
        m->result = ShowDeviceBox(this, m->payload.toString(), int(m->lParam));
        return true;
    }
    default:
        return QDialog::event(e);
    }
}
