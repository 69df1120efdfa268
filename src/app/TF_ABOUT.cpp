/*
 * Fills the about dialog from build constants, local settings and, where present, oem.ini. The
 * constructor wires OK to accept() and fills the texts once. changeEvent repeats both the
 * designer's retranslation and this class's own on every LanguageChange. retranslateUi builds the
 * product, version, database and card-kind lines and hides the four branding labels. Only when the
 * build's OemMode is 2 and oem.ini exists in the home folder does it read the About and Logo keys,
 * which can override the title, product name, font size, contact lines and logo image.
 */
#include "app/TF_ABOUT.h"

#include "common/BuildConfig.h"
#include "common/HomeFolder.h"
#include "data/Dialect.h"
#include "data/LocalSettings.h"
#include "ui_TF_ABOUT.h"

#include <QFileInfo>
#include <QSettings>

TF_ABOUT::TF_ABOUT(QWidget* parent) : QDialog(parent), ui(new Ui::TF_ABOUT)
{
    ui->setupUi(this);
    connect(ui->B_OK, &QPushButton::clicked, this, &TF_ABOUT::B_OKClick);
    // Runs after setupUi, so every label it fills already exists.
    retranslateUi();
}

TF_ABOUT::~TF_ABOUT()
{
    delete ui;
}

void TF_ABOUT::B_OKClick()
{
    accept();
}

void TF_ABOUT::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        // The designer's texts are restored first, so this class's texts then overwrite them and
        // not the other way round.
        ui->retranslateUi(this);
        retranslateUi();
    }
    QDialog::changeEvent(e);
}

void TF_ABOUT::retranslateUi()
{
    const int kind = LocalSettings::DatabaseKind();
    QString product = Build::ProductCode(kind);
    // OemMode 0 puts the fixed brand before the product code; other modes show the bare code
    // unless oem.ini supplies a name.
    if (Build::OemMode == 0)
        product = QStringLiteral("ORVEX %1").arg(product);
    ui->L_TITLE->clear();
    ui->L_VERSION->setText(tr("版本 V%1").arg(Build::ProgramVersion()));
    // Database kind 2 names the server from local settings; any other kind is shown as SQLite with
    // DatabaseName().
    if (kind == 2)
        ui->L_DATABASE->setText(
            tr("数据库：%1[运行在 %2 上]").arg(QStringLiteral("PostgreSQL"), LocalSettings::Server()));
    else
        ui->L_DATABASE->setText(tr("数据库：%1[%2]").arg(QStringLiteral("SQLite"), DatabaseName()));
    // EditionCode 2 selects the magnetic-card caption; every other edition shows the Mifare
    // caption.
    ui->L_CARDTYPE->setText(tr("卡类型：%1").arg(Build::EditionCode == 2 ? tr("磁卡") : tr("Mifare卡")));
    // All four branding labels are hidden again on each call, so a label is visible only if the
    // oem.ini pass below shows it again. This also holds after a language change.
    ui->L_WEBSITE->hide();
    ui->L_EMAIL->hide();
    ui->L_TEL->hide();
    ui->L_TITLE->hide();

    const QString oemFile = HomeFolder::file(QStringLiteral("oem.ini"));
    if (Build::OemMode == 2 && QFileInfo::exists(oemFile)) {
        QSettings oem(oemFile, QSettings::IniFormat);
        const QString title = oem.value(QStringLiteral("About/Title")).toString();
        if (!title.isEmpty()) {
            ui->L_TITLE->setText(title);
            ui->L_TITLE->show();
        }
        const QString name = oem.value(QStringLiteral("About/ProductName")).toString();
        if (!name.isEmpty())
            product = name;
        const QString logo = oem.value(QStringLiteral("About/Logo")).toString();
        // A logo text goes in front of whichever product text is current: logo "X" with product
        // "Y" gives "X Y".
        if (!logo.isEmpty())
            product = logo + QLatin1Char(' ') + product;
        const int size = oem.value(QStringLiteral("About/FontSize")).toInt();
        if (size > 0) {
            QFont f = ui->L_PRODUCT->font();
            f.setPointSize(size);
            ui->L_PRODUCT->setFont(f);
        }
        const QString web = oem.value(QStringLiteral("About/WebSite")).toString().trimmed();
        if (!web.isEmpty()) {
            const QString url = web.contains(QStringLiteral("://")) ? web : QStringLiteral("http://") + web;
            const QString scheme = url.section(QStringLiteral("://"), 0, 0).toUpper();
            ui->L_WEBSITE->setText(QStringLiteral("%1: <a href=\"%2\">%3</a>")
                                       .arg(scheme, url.toHtmlEscaped(), web.toHtmlEscaped()));
            ui->L_WEBSITE->show();
        }
        const QString mail = oem.value(QStringLiteral("About/EMail")).toString();
        if (!mail.isEmpty()) {
            ui->L_EMAIL->setText(QStringLiteral("Email: ") + mail);
            ui->L_EMAIL->show();
        }
        const QString tel = oem.value(QStringLiteral("About/Tel")).toString();
        if (!tel.isEmpty()) {
            ui->L_TEL->setText(QStringLiteral("Tel: ") + tel);
            ui->L_TEL->show();
        }
        const QString image = oem.value(QStringLiteral("Logo/Image")).toString();
        QPixmap pix;
        // An empty or unloadable image leaves the designer's logo in place.
        if (!image.isEmpty() && pix.load(image))
            ui->IMG_LOGO->setPixmap(pix);
    }
    // Set last, so every override above takes effect.
    ui->L_PRODUCT->setText(product);
}
