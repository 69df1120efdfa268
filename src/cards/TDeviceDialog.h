#pragma once
#include "cards/DeviceJob.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TDeviceThread;

// What the issuing and the read progress windows share: the job, the worker's messages
// (status, progress, error and question boxes), the cancel button and the rule that the
// window stays open while the worker runs.
class TDeviceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TDeviceDialog(QWidget* parent = nullptr);
    ~TDeviceDialog() override;

    DeviceJob& job() { return m_job; }
    const DeviceJob& job() const { return m_job; }
    bool busy() const { return m_busy; }

public slots:
    void reject() override; // Esc: refused while the worker runs

protected:
    // The subclasses name their controls.
    void bindControls(QLabel* message, QLabel* counter, QProgressBar* bar, QPushButton* cancel);
    // The 100 ms start timer: FormShow starts it, its first tick starts the worker.
    QTimer* startupTimer() const { return m_timer; }
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The worker has ended (main thread).
    virtual void DeviceTerminate() = 0;
    // ProgressMax: the read window always shows three steps.
    virtual int progressMaximum(int requested) const { return requested; }
    void startWorker();
    void B_CancelClick();
    void timerTick();

    DeviceJob m_job;
    bool m_busy = false;

private:
    void handleStatus(qint64 code, qint64 lParam, const QVariant& payload);
    void workerEnded();

    QLabel* m_message = nullptr;
    QLabel* m_counter = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_timer = nullptr;
    QPointer<TDeviceThread> m_worker;
};
