/*
 * Runs a device job in a modal progress window. The TDeviceDialog base gets the message label,
 * card counter, progress bar and cancel button to drive. The first show sets the counter, title
 * and progress bar, then starts the base's startup timer. DeviceTerminate closes with 1 when
 * job.done is positive, else 2. Run copies the job in and back out, so the caller sees the
 * worker's results. A language change relabels the form but keeps the texts the worker has set.
 */
#include "cards/TF_DevExe.h"

#include "cards/CardVocabulary.h"
#include "ui_TF_DevExe.h"

#include <QEvent>
#include <QTimer>

TF_DevExe::TF_DevExe(QWidget* parent) : TDeviceDialog(parent), ui(new Ui::TF_DevExe)
{
    ui->setupUi(this);
    ui->B_Cancel->setEnabled(false);
    bindControls(ui->lb_message, ui->lb_cards, ui->ProBar, ui->B_Cancel);
}

TF_DevExe::~TF_DevExe() = default;

int TF_DevExe::Run(QWidget* parent, DeviceJob& job)
{
    TF_DevExe dlg(parent);
    dlg.job() = job;
    const int result = dlg.exec();
    // Copied back after exec returns, so done and records reach the caller whether the window ends
    // with 1 or 2.
    job = dlg.job();
    return result;
}

void TF_DevExe::showEvent(QShowEvent* e)
{
    TDeviceDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_DevExe::FormShow()
{
    const int n = m_job.count;
    // With count 3 the counter starts at "[1/3]"; with a count of 0 or less it shows only "[1]".
    ui->lb_cards->setText(n > 0 ? QStringLiteral("[1/%1]").arg(n) : QStringLiteral("[1]"));
    setWindowTitle(OperationTitle(m_job.operation, m_job.cardType()));
    ui->ProBar->setValue(0);
    startupTimer()->start();
}

void TF_DevExe::DeviceTerminate()
{
    done(m_job.done <= 0 ? 2 : 1);
}

void TF_DevExe::retranslateUi()
{
    const QString caption = windowTitle();
    const QString message = ui->lb_message->text();
    const QString cards = ui->lb_cards->text();
    ui->retranslateUi(this);
    if (m_shown) {
        // The worker's texts stay until it sends new ones.
        setWindowTitle(caption);
        ui->lb_message->setText(message);
        ui->lb_cards->setText(cards);
    }
}

void TF_DevExe::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    TDeviceDialog::changeEvent(e);
}
