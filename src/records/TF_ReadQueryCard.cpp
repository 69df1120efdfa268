/*
 * Reads one card's log through the base device dialog and stores it as one read. FormShow sets up
 * a ReadRecords job once, on the first show, and starts the startup timer. The job then calls
 * storeRecords, which cuts the raw log into 8-byte records and passes them to StoreDataCardRead or
 * StoreCardLog, with callbacks that update the labels and progress bar. DeviceTerminate chooses
 * the outcome from the job result and m_readNo. On success it reports the record count, posts
 * OpenRecordForm with the read and card numbers, and closes with 1; otherwise it closes with 2.
 */
#include "records/TF_ReadQueryCard.h"

#include "cards/CardErrors.h"
#include "cards/CardVocabulary.h"
#include "common/BuildConfig.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "encoder/CardLayout.h"
#include "records/RecordStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TF_ReadQueryCard::TF_ReadQueryCard(QWidget* parent)
    : TDeviceDialog(parent), lb_message(new QLabel(this)), lb_cards(new QLabel(this)),
      ProBar(new QProgressBar(this)), B_Cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("TF_ReadQueryCard"));
    lb_message->setObjectName(QStringLiteral("lb_message"));
    lb_cards->setObjectName(QStringLiteral("lb_cards"));
    ProBar->setObjectName(QStringLiteral("ProBar"));
    B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
    // Cancel starts disabled and never becomes the default button, so pressing Return in the
    // dialog does not press it.
    B_Cancel->setAutoDefault(false);
    B_Cancel->setEnabled(false);
    lb_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // This range only covers the wait before storing; the counter callback in storeRecords later
    // sets the maximum to the record count.
    ProBar->setRange(0, 100);

    auto* top = new QHBoxLayout;
    top->addWidget(lb_message, 1);
    top->addWidget(lb_cards);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ProBar);
    layout->addLayout(buttons);
    resize(360, 150);
    retranslateUi();
    bindControls(lb_message, lb_cards, ProBar, B_Cancel);
}

void TF_ReadQueryCard::showEvent(QShowEvent* e)
{
    TDeviceDialog::showEvent(e);
    // The guard runs FormShow only once; a later show of the same dialog would otherwise reset the
    // job. retranslateUi also reads m_shown, so it stops overwriting the title and message after
    // the first show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_ReadQueryCard::FormShow()
{
    lb_cards->clear();
    m_busy = false;
    m_readNo = 0;
    m_stored = 0;
    // The job is reset to defaults first, so no result or recordRead from an earlier run remains.
    m_job = DeviceJob();
    m_job.operation = DeviceOp::ReadRecords;
    m_job.count = 1;
    // The callback's boolean tells the job whether the read was stored; it is true only when a
    // positive read number came back.
    m_job.storeRecords = [this](const RecordReadResult& r) { return storeRecords(r); };
    ProBar->setValue(0);
    startupTimer()->start();
}

bool TF_ReadQueryCard::storeRecords(const RecordReadResult& r)
{
    // Cancel stays disabled while the records are stored.
    B_Cancel->setEnabled(false);
    lb_message->setText(tr("正在处理数据..."));
    ProBar->setValue(0);
    QList<QByteArray> records;
    // Each record is an 8-byte slice of the raw log. For example, recordCount 3 takes bytes 0–7,
    // 8–15 and 16–23.
    for (int i = 0; i < r.recordCount(); ++i)
        records << r.records.mid(8 * i, 8);
    RecordProgress progress;
    progress.message = [this](const QString& text) {
        lb_message->setText(text);
        // Handling events without user input repaints the label during the store, while clicks and
        // keys stay queued.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    progress.counter = [this](int i, int n) {
        lb_cards->setText(QStringLiteral("[%1/%2]").arg(i).arg(n));
        // qMax keeps the maximum at least 1. When n is 0, the bar runs 0..1 with value 0 instead
        // of having an empty range.
        ProBar->setMaximum(qMax(1, n));
        ProBar->setValue(i);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // This is the number of records handed to the store; DeviceTerminate reports it on success.
    m_stored = int(records.size());
    if (r.nibble == CardLayout::DataCardNibble) {
        // The card order is the data card's number as it was issued ("数据卡序号" 1 or 2; the
        // card carries it less one), 1 in an edition without one.
        const int cardOrder = Build::EditionCode == 1 ? r.serial + 1 : 1;
        // A data card posts lParam 0, so a record window that reads lParam can tell it from a
        // staff-type card.
        m_cardNo = 0;
        // A log without a lock's seal that verifies is stored only on the operator's word.
        m_readNo = StoreDataCardRead(r.dataHeader, records, cardOrder, progress,
                                     [this](const QString& question) { return MsgBox::ask(question, this); });
    } else {
        m_cardNo = r.cardNo;
        m_readNo = StoreCardLog(r.cardNo, records, progress);
    }
    // A read number of 0 or less counts as not stored, and DeviceTerminate then takes its failure
    // path.
    return m_readNo > 0;
}

void TF_ReadQueryCard::DeviceTerminate()
{
    // Failure is either a nonzero device result or a store that returned no read number.
    if (m_job.result != 0 || m_readNo <= 0) {
        // A card that was read but gave nothing to store says why (a failed store has shown
        // its error already; a cancel needs no text).
        const uint32_t rc = m_job.result;
        // A warning appears only when a card was actually read (nonzero nibble) and the result is
        // neither a cancel nor ProcessFailed.
        if (m_job.recordRead.nibble != 0 && rc != 0 && rc != EncoderResult::Cancelled &&
            rc != DevResult::ProcessFailed)
            MsgBox::warn(CardErrorText(rc), this);
        done(2);
        return;
    }
    // Said whether or not a record window follows (it needs a right of its own).
    MsgBox::info(StoredRecordsText(m_stored), this);
    // The message goes to the main window with the new read number and the card number, which is 0
    // after a data card.
    PostToMain(Msg::OpenRecordForm, m_readNo, m_cardNo);
    done(1);
}

void TF_ReadQueryCard::retranslateUi()
{
    // After the first show, the title and the message label keep their current text, so a language
    // change only retitles Cancel.
    if (!m_shown) {
        setWindowTitle(tr("读数据卡"));
        lb_message->setText(tr("正在连接智能卡设备"));
    }
    B_Cancel->setText(tr("取消"));
}

void TF_ReadQueryCard::changeEvent(QEvent* e)
{
    // The texts are retranslated before the base class handles the same change.
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    TDeviceDialog::changeEvent(e);
}
