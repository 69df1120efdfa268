/*
 * A three-page wizard that prepares a PostgreSQL server: page 0 takes the server, page 1 the
 * administrator login, and page 2 confirms, optionally recreating the database. Next on page 1
 * opens the admin connection m_master and records in m_exists whether the database is there. Next
 * on page 2 runs finish: it ensures the login role, runs the creation script when the database is
 * missing or recreation is chosen, then stores the server and accepts. m_busy, set around the
 * script, blocks closing and stepping back. m_master is owned by the dialog and deleted in the
 * destructor.
 */
#include "data/TF_SQLPRO.h"

#include "common/MsgBox.h"
#include "common/TF_WAIT.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/LocalSettings.h"
#include "data/Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QVBoxLayout>

TF_SQLPRO::TF_SQLPRO(const QString& databaseName, QWidget* parent) : QDialog(parent), m_database(databaseName)
{
    setObjectName(QStringLiteral("TF_SQLPRO"));
    // A separate named connection for administration, owned here and deleted in the destructor.
    m_master = new TMYDATA(QStringLiteral("conn_master"));
    auto* root = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    root->addWidget(Pages);

    // Page 1: server
    auto* p1 = new QWidget;
    auto* f1 = new QFormLayout(p1);
    LB_Type = new QLabel;
    CB_Type = new QComboBox;
    CB_Type->setObjectName(QStringLiteral("CB_Type"));
    CB_Type->addItem(QStringLiteral("PostgreSQL"));
    LB_Server = new QLabel;
    CB_Server = new QComboBox;
    CB_Server->setObjectName(QStringLiteral("CB_Server"));
    CB_Server->setEditable(true);
    // The list is editable; any host typed in is used as it stands after trimming.
    CB_Server->addItems(
        {QStringLiteral("localhost"), QStringLiteral("localhost:5432"), QSysInfo::machineHostName()});
    f1->addRow(LB_Type, CB_Type);
    f1->addRow(LB_Server, CB_Server);
    Pages->addWidget(p1);

    // Page 2: administrator of the server
    auto* p2 = new QWidget;
    auto* f2 = new QFormLayout(p2);
    LB_User = new QLabel;
    ED_User = new QLineEdit(QStringLiteral("postgres"));
    ED_User->setObjectName(QStringLiteral("ED_User"));
    LB_Password = new QLabel;
    ED_Password = new QLineEdit;
    ED_Password->setObjectName(QStringLiteral("ED_Password"));
    ED_Password->setEchoMode(QLineEdit::Password);
    f2->addRow(LB_User, ED_User);
    f2->addRow(LB_Password, ED_Password);
    Pages->addWidget(p2);

    // Page 3: confirm
    auto* p3 = new QWidget;
    auto* v3 = new QVBoxLayout(p3);
    LB_Confirm = new QLabel;
    LB_Confirm->setWordWrap(true);
    CK_Recreate = new QCheckBox;
    CK_Recreate->setObjectName(QStringLiteral("CK_Recreate"));
    LB_Progress = new QLabel;
    PB_Progress = new QProgressBar;
    LB_Progress->hide();
    PB_Progress->hide();
    v3->addWidget(LB_Confirm);
    v3->addWidget(CK_Recreate);
    v3->addStretch();
    v3->addWidget(LB_Progress);
    v3->addWidget(PB_Progress);
    Pages->addWidget(p3);

    auto* buttons = new QHBoxLayout;
    B_Exit = new QPushButton;
    B_Exit->setObjectName(QStringLiteral("B_Exit"));
    B_Prior = new QPushButton;
    B_Prior->setObjectName(QStringLiteral("B_Prior"));
    B_Next = new QPushButton;
    B_Next->setObjectName(QStringLiteral("B_Next"));
    buttons->addStretch();
    buttons->addWidget(B_Prior);
    buttons->addWidget(B_Next);
    buttons->addWidget(B_Exit);
    root->addLayout(buttons);

    connect(B_Exit, &QPushButton::clicked, this, &TF_SQLPRO::reject);
    connect(B_Prior, &QPushButton::clicked, this, &TF_SQLPRO::B_PriorClick);
    connect(B_Next, &QPushButton::clicked, this, &TF_SQLPRO::B_NextClick);
    // Only page 0 needs a server name; on the other pages Next keeps its state.
    connect(CB_Server, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (Pages->currentIndex() == 0)
            B_Next->setEnabled(!t.trimmed().isEmpty());
    });
    resize(460, 260);
    retranslateUi();
    // Sets the first page's buttons: Prior disabled, Next enabled only if a server is given.
    showPage(0);
}

TF_SQLPRO::~TF_SQLPRO()
{
    delete m_master;
}

int TF_SQLPRO::page() const
{
    return Pages->currentIndex();
}

void TF_SQLPRO::retranslateUi()
{
    setWindowTitle(tr("连接向导"));
    LB_Type->setText(tr("数据库类型"));
    LB_Server->setText(tr("服务器"));
    LB_User->setText(tr("用户名"));
    LB_Password->setText(tr("密码"));
    LB_Confirm->setText(tr("将在服务器上建立系统数据库[%1]及其登录用户。").arg(m_database));
    CK_Recreate->setText(tr("重新建立系统数据库"));
    LB_Progress->setText(tr("正在建立系统数据库[%1]...").arg(m_database));
    B_Exit->setText(tr("退 出(&X)"));
    B_Prior->setText(tr("上一步(&P)"));
    // The Next label follows the page: on the last page it confirms. showPage calls this so the
    // label changes with the page.
    B_Next->setText(Pages->currentIndex() == 2 ? tr("确定(&O)") : tr("下一步(&N)"));
}

void TF_SQLPRO::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void TF_SQLPRO::showPage(int page)
{
    Pages->setCurrentIndex(page);
    // Prior is disabled on the first page and while the script runs.
    B_Prior->setEnabled(page > 0 && !m_busy);
    // On page 0 a blank or all-space server disables Next; other pages always enable it.
    B_Next->setEnabled(page != 0 || !CB_Server->currentText().trimmed().isEmpty());
    retranslateUi();
}

void TF_SQLPRO::setBusy(bool busy)
{
    m_busy = busy;
    B_Exit->setEnabled(!busy);
    B_Prior->setEnabled(!busy && Pages->currentIndex() > 0);
    B_Next->setEnabled(!busy);
    // Recreation is offered only when the database already exists.
    CK_Recreate->setEnabled(!busy && m_exists);
    LB_Progress->setVisible(busy);
    PB_Progress->setVisible(busy);
}

void TF_SQLPRO::reject()
{
    // Escape, the Exit button and closing the window all reach this, so none of them can end the
    // dialog mid-script.
    if (m_busy)
        return; // the script is running: the window cannot be closed
    QDialog::reject();
}

void TF_SQLPRO::B_PriorClick()
{
    if (Pages->currentIndex() > 0)
        showPage(Pages->currentIndex() - 1);
}

bool TF_SQLPRO::connectAdmin()
{
    // Any earlier admin connection is dropped, so stepping back and forward reconnects with the
    // current fields.
    m_master->Close();
    ShowWait(tr("正在连接数据库，请稍侯..."));
    const PgSetup::Admin admin{CB_Server->currentText().trimmed(), ED_User->text().trimmed(),
                               ED_Password->text()};
    const bool ok = PgSetup::ConnectAdmin(*m_master, admin);
    HideWait();
    if (!ok) {
        MsgBox::error(tr("连接数据库失败！") + QStringLiteral("\n\n") + m_master->LastProviderError(), this);
        return false;
    }
    // Negative means the query failed, 1 that the database exists; anything else counts as absent.
    const int exists = PgSetup::DatabaseExists(*m_master, m_database);
    if (exists < 0) {
        MsgBox::error(tr("查询数据失败！") + QStringLiteral("\n\n") + m_master->LastProviderError(), this);
        return false;
    }
    m_exists = exists == 1;
    // Recreation is unchecked after every connect, so it must be chosen again each time.
    CK_Recreate->setChecked(false);
    CK_Recreate->setEnabled(m_exists);
    return true;
}

bool TF_SQLPRO::finish()
{
    // The login role is ensured first, even when the database is kept as it is.
    if (!PgSetup::EnsureLoginRole(*m_master)) {
        MsgBox::error(tr("处理失败！") + QStringLiteral("\n\n") + m_master->LastProviderError(), this);
        return false;
    }
    if (!m_exists || CK_Recreate->isChecked()) {
        // Confirmation is asked only when existing data would be wiped.
        if (m_exists &&
            !MsgBox::ask(tr("重新建立系统数据库将清空现有数据！\n\n是否重新建立系统数据库？"), this))
            return false;
        const QString script = Schema::InitSqlText();
        // The bar's maximum is the script's GO line count; the callback moves it to the number of
        // batches done.
        PB_Progress->setMaximum(PgSetup::CountGoLines(script));
        PB_Progress->setValue(0);
        // Busy before the long run, so the dialog cannot be closed or stepped back meanwhile.
        setBusy(true);
        QString error;
        const PgSetup::Admin admin{CB_Server->currentText().trimmed(), ED_User->text().trimmed(),
                                   ED_Password->text()};
        const bool ok = PgSetup::RunInitScript(
            *m_master, admin, m_database, m_exists, CK_Recreate->isChecked(), script,
            [this](int done, int) { PB_Progress->setValue(done); }, &error);
        setBusy(false);
        if (!ok) {
            // A failure may come without a message; then nothing is shown.
            if (!error.isEmpty())
                MsgBox::error(error, this);
            return false;
        }
    }
    // m_server, read through server(), is set only after the database work succeeded.
    m_server = CB_Server->currentText().trimmed();
    // Writing the server comes last; if it fails the wizard stays open even though the server is
    // already prepared.
    if (!LocalSettings::WriteServer(m_server)) {
        MsgBox::error(tr("更新数据失败！"), this);
        return false;
    }
    return true;
}

void TF_SQLPRO::B_NextClick()
{
    const int page = Pages->currentIndex();
    if (page == 0) {
        showPage(1);
    } else if (page == 1) {
        if (connectAdmin())
            showPage(2);
    } else if (finish()) {
        // The admin connection is closed before the dialog accepts.
        m_master->Close();
        accept();
    }
}

bool TF_SQLPRO::Run(QWidget* parent)
{
    // The database name comes from DatabaseName().
    TF_SQLPRO wizard(DatabaseName(), parent);
    return wizard.exec() == QDialog::Accepted;
}
