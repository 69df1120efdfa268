/*
 * Runs one card read through TDeviceDialog and passes the card on to the main window. The first
 * show resets the job to a read with header 4 and starts the startup timer. When the device
 * finishes, DeviceTerminate checks the outcome, and for the continue-stay and change-room modes it
 * also checks in the database that the card is bound to a room and is a guest card. It then posts
 * the ReadResult to the main window and closes with 1; every failure path closes with 2.
 * retranslateUi keeps the caption and message set at run time across a language change.
 */
#include "cards/TF_ReadCard.h"

#include "common/Messages.h"
#include "cards/CardVocabulary.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "ui_TF_ReadCard.h"

#include <QEvent>
#include <QTimer>

TF_ReadCard::TF_ReadCard(QWidget* parent) : TDeviceDialog(parent), ui(new Ui::TF_ReadCard)
{
    ui->setupUi(this);
    ui->B_Cancel->setEnabled(false);
    // The message label, progress bar and cancel button are handed to the base class; no widget is
    // passed for the second binding.
    bindControls(ui->lb_message, nullptr, ui->ProBar, ui->B_Cancel);
}

TF_ReadCard::~TF_ReadCard() = default;

void TF_ReadCard::showEvent(QShowEvent* e)
{
    TDeviceDialog::showEvent(e);
    // showEvent runs on every show, so m_shown makes sure the read is started only once per
    // dialog.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_ReadCard::FormShow()
{
    m_busy = false;
    m_job.header = 4;
    m_job.operation = DeviceOp::Read;
    // Clearing the previous ReadResult makes sure nothing from an earlier read reaches
    // DeviceTerminate.
    m_job.read = ReadResult();
    ui->ProBar->setValue(0);
    startupTimer()->start();
}

void TF_ReadCard::DeviceTerminate()
{
    // A done count of zero or less means no card was read, so the dialog ends with 2 and posts
    // nothing.
    if (m_job.done <= 0) {
        done(2);
        return;
    }
    ReadResult& r = m_job.read;
    if (m_mode == ReadMode::ContinueStay || m_mode == ReadMode::ChangeRoom) {
        QString sql = QStringLiteral(
            "SELECT Room.LOCKNO FROM CardLock,Room WHERE CardLock.LOCKID=Room.LOCKID AND CARDNO=?");
        SqlArgs args{r.cardNo};
        // With no room number set, any room bound to the card passes the query.
        if (!m_roomNo.isEmpty()) {
            sql += QStringLiteral(" AND Room.LOCKNO=?");
            args << m_roomNo;
        }
        // A query that returns no rows and one that fails both show the query error text and end
        // with 2.
        if (MYDATA->OpenTmp(sql, args) <= 0) {
            MsgBox::error(QueryErrorText(), this);
            done(2);
            return;
        }
        MYDATA->QTMP.close();
        // The card-type check comes only after the room check has passed.
        if (r.cardType != CardType::Guest) {
            MsgBox::info(tr("此卡非指定房间的客人卡！"), this);
            done(2);
            return;
        }
        // The mode is copied into the result so the receiver of the posted message gets it along
        // with the card data.
        r.mode = m_mode;
    }
    PostToMain(Msg::OpenCardForm, r.cardType, 0, QVariant::fromValue(r));
    done(1);
}

void TF_ReadCard::retranslateUi()
{
    // ui->retranslateUi resets the title and label to their designer text, so the current values
    // are saved first and put back once the dialog has shown.
    const QString caption = windowTitle();
    const QString message = ui->lb_message->text();
    ui->retranslateUi(this);
    if (m_shown) {
        setWindowTitle(caption);
        ui->lb_message->setText(message);
    }
}

void TF_ReadCard::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    TDeviceDialog::changeEvent(e);
}
