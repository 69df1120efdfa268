/*
 * Builds one shared wait window on first use and drives it through the free functions. ShowWait
 * sets the text, centres the window and lets events run so it paints. ShowCancellableWait first
 * adds the cancel button and makes the window application-modal. The button only raises a flag
 * that WaitCancelRequested reads. HideWait hides the window and turns it back to plain, so the
 * next ShowWait is not cancellable.
 */
#include "common/TF_WAIT.h"

#include "common/HomeFolder.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// The single window, created lazily by WaitWindow.
TF_WAIT* g_wait = nullptr;
}

TF_WAIT::TF_WAIT(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TF_WAIT"));
    setModal(false);
    setFixedSize(412, 112);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    LB_Banner = new QLabel(this);
    LB_Banner->setObjectName(QStringLiteral("LB_Banner"));
    LB_Banner->setAlignment(Qt::AlignCenter);
    LB_Banner->setMinimumHeight(60);
    LB_Banner->setStyleSheet(
        QStringLiteral("background:#1f4e79;color:white;font-size:18px;font-weight:bold;"));
    LB_Message = new QLabel(this);
    LB_Message->setObjectName(QStringLiteral("LB_Message"));
    LB_Message->setAlignment(Qt::AlignCenter);
    layout->addWidget(LB_Banner);
    layout->addWidget(LB_Message);
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    B_CANCEL->hide();
    layout->addWidget(B_CANCEL, 0, Qt::AlignHCenter);
    // The button disables itself so a second press does nothing; the flag stays set until
    // setCancellable clears it.
    connect(B_CANCEL, &QPushButton::clicked, this, [this] {
        m_cancelRequested = true;
        B_CANCEL->setEnabled(false);
    });

    // Branding: oem.ini [Logo] Image replaces the banner; a missing file is ignored.
    const QString oem = HomeFolder::file(QStringLiteral("oem.ini"));
    // A missing or unreadable image keeps the text banner.
    if (QFileInfo::exists(oem)) {
        QSettings ini(oem, QSettings::IniFormat);
        const QString image = ini.value(QStringLiteral("Logo/Image")).toString().trimmed();
        if (!image.isEmpty()) {
            // A relative image path is taken from the home folder.
            QPixmap pm(QFileInfo(image).isAbsolute() ? image : HomeFolder::file(image));
            if (!pm.isNull())
                LB_Banner->setPixmap(pm.scaled(412, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    retranslateUi();
    LB_Message->setText(tr("请稍候..."));
}

void TF_WAIT::setCancellable(bool on)
{
    // Each call clears a press left over from an earlier wait.
    m_cancelRequested = false;
    B_CANCEL->setEnabled(true);
    B_CANCEL->setVisible(on);
    // The window grows 36 pixels to make room for the button.
    setFixedSize(412, on ? 148 : 112);
    setWindowModality(on ? Qt::ApplicationModal : Qt::NonModal);
}

void TF_WAIT::retranslateUi()
{
    B_CANCEL->setText(tr("取消"));
    setWindowTitle(tr("请稍候"));
    // Text is set only when no logo was loaded, so a language change never replaces the branding
    // image.
    if (LB_Banner->pixmap().isNull())
        LB_Banner->setText(tr("智能门锁管理系统"));
}

void TF_WAIT::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void TF_WAIT::setMessage(const QString& text)
{
    LB_Message->setText(text);
}
QString TF_WAIT::message() const
{
    return LB_Message->text();
}

TF_WAIT* WaitWindow()
{
    if (!g_wait)
        g_wait = new TF_WAIT;
    return g_wait;
}

void ShowCancellableWait(const QString& text)
{
    WaitWindow()->setCancellable(true);
    ShowWait(text);
}

bool WaitCancelRequested()
{
    // False when the window was never created.
    return g_wait && g_wait->cancelRequested();
}

void ShowWait(const QString& text)
{
    TF_WAIT* w = WaitWindow();
    w->setMessage(text);
    // Centres on the primary screen; without one the window stays where it was.
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->geometry().center() - w->rect().center());
    w->show();
    w->raise();
    // Runs pending events so the window paints before the caller's blocking work starts.
    QCoreApplication::processEvents();
}

void HideWait()
{
    if (g_wait) {
        g_wait->hide();
        // Hiding also turns the window back to plain for the next ShowWait.
        g_wait->setCancellable(false);
    }
}
