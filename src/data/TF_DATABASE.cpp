/*
 * The database maintenance window. FormCreate fills m_entries from ListDatabases, and showDatabase
 * displays the entry at the list's current row in a four-row property list. The buttons run
 * compaction, backup, restore and a consistency check through the maintenance helpers. Each of
 * these takes a PostgreSQL or a SQLite path, chosen by MYDATA->IsPostgres(). SQLite compaction and
 * both restores refuse to run while other MDI subwindows are open. SQLite compaction and restore
 * are given m_reconnect to get a connection back. A successful restore posts
 * Msg::DatabaseReplaced.
 */
#include "data/TF_DATABASE.h"

#include "common/Clock.h"
#include "common/FileDialog.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/TF_WAIT.h"
#include "data/Connection.h"
#include "data/Database.h"
#include "data/Maintenance.h"
#include "data/PgDump.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// m_reconnect starts as a call to ConnectDatabase; setReconnect can replace it before a compaction
// or restore needs it.
TF_DATABASE::TF_DATABASE(QWidget* parent) : QWidget(parent), m_reconnect([] { return ConnectDatabase(); })
{
    setObjectName(QStringLiteral("TF_DATABASE"));
    LB_DATABASES = new QListWidget(this);
    LB_DATABASES->setObjectName(QStringLiteral("LB_DATABASES"));
    LB_DATABASES->setMaximumWidth(220);
    LV_PROPERTIES = new QTreeWidget(this);
    LV_PROPERTIES->setObjectName(QStringLiteral("LV_PROPERTIES"));
    LV_PROPERTIES->setColumnCount(2);
    LV_PROPERTIES->setRootIsDecorated(false);
    LV_PROPERTIES->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Exactly four rows are created once; showDatabase fills them by index 0..3, so this count
    // must match its captions and values.
    for (int i = 0; i < 4; ++i)
        new QTreeWidgetItem(LV_PROPERTIES);
    SB_STATUS = new QLabel(this);
    SB_STATUS->setObjectName(QStringLiteral("SB_STATUS"));
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    // The object names are set before any text, so each button can be found by name.
    B_MAINTAIN = button("B_MAINTAIN");
    B_BACKUP = button("B_BACKUP");
    B_RESTORE = button("B_RESTORE");
    B_CHECK = button("B_CHECK");
    auto* lists = new QHBoxLayout;
    lists->addWidget(LB_DATABASES);
    lists->addWidget(LV_PROPERTIES, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_MAINTAIN);
    buttons->addWidget(B_BACKUP);
    buttons->addWidget(B_RESTORE);
    buttons->addWidget(B_CHECK);
    buttons->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(lists, 1);
    l->addLayout(buttons);
    l->addWidget(SB_STATUS);

    // Selecting another database refreshes the panel; FormCreate's clear and setCurrentRow also
    // trigger this.
    connect(LB_DATABASES, &QListWidget::currentRowChanged, this, &TF_DATABASE::showDatabase);
    connect(B_MAINTAIN, &QPushButton::clicked, this, &TF_DATABASE::B_MAINTAINClick);
    connect(B_BACKUP, &QPushButton::clicked, this, &TF_DATABASE::B_BACKUPClick);
    connect(B_RESTORE, &QPushButton::clicked, this, &TF_DATABASE::B_RESTOREClick);
    connect(B_CHECK, &QPushButton::clicked, this, &TF_DATABASE::B_CHECKClick);
    // retranslateUi calls showDatabase while m_entries is still empty, so the rows get their
    // captions with blank values until FormCreate runs.
    retranslateUi();
    FormCreate();
}

void TF_DATABASE::FormCreate()
{
    // The selection is kept across a reload; -1 (nothing selected) becomes 0.
    const int row = qMax(0, LB_DATABASES->currentRow());
    LB_DATABASES->clear();
    // If listing fails, the list is shown empty rather than partly filled.
    if (!ListDatabases(MYDATA, &m_entries))
        m_entries.clear();
    for (const DatabaseEntry& e : m_entries) {
        auto* it = new QListWidgetItem(e.name, LB_DATABASES);
        it->setData(Qt::UserRole, e.id);
    }
    if (!m_entries.isEmpty())
        LB_DATABASES->setCurrentRow(qMin(row, int(m_entries.size()) - 1));
    // Called directly so the panel and the status line are refreshed even when no row change is
    // signalled, as when the list stays empty.
    showDatabase();
    // Only backup and restore depend on an open connection here; maintenance checks for one
    // itself.
    const bool open = MYDATA && MYDATA->IsOpen();
    B_BACKUP->setEnabled(open);
    B_RESTORE->setEnabled(open);
}

void TF_DATABASE::showDatabase()
{
    const int row = LB_DATABASES->currentRow();
    // Third caption: the server for PostgreSQL, the file location for SQLite.
    const bool server = MYDATA && MYDATA->IsPostgres();
    const QStringList captions = {tr("数据库Id"), tr("数据库名"), server ? tr("服务器") : tr("文件位置"),
                                  tr("大小")};
    // Four empty strings, so the loop below can index values[i] when no row is selected.
    QStringList values(4);
    if (row >= 0 && row < m_entries.size()) {
        const DatabaseEntry& e = m_entries[row];
        // A negative size is left blank.
        values = {QString::number(e.id), e.name, e.location, e.size >= 0 ? SizeText(e.size) : QString()};
    }
    for (int i = 0; i < 4; ++i) {
        LV_PROPERTIES->topLevelItem(i)->setText(0, captions[i]);
        LV_PROPERTIES->topLevelItem(i)->setText(1, values[i]);
    }
    // Shows the 1-based row over the count: the second of five is 2/5, an empty list 0/0.
    SB_STATUS->setText(tr("浏览记录/记录总数：%1/%2").arg(row + 1).arg(m_entries.size()));
}

bool TF_DATABASE::otherWindowsOpen() const
{
    // Climbs the parents to the nearest QMdiArea; more than one subwindow means something besides
    // this window. Outside an MDI area the answer is false.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (const auto* area = qobject_cast<const QMdiArea*>(w))
            return area->subWindowList().size() > 1;
    return false;
}

void TF_DATABASE::B_MAINTAINClick()
{
    if (!MYDATA || !MYDATA->IsOpen())
        return;
    // The PostgreSQL path does not need the other windows closed.
    if (MYDATA->IsPostgres()) {
        // A plain vacuum keeps other stations working; it runs outside any transaction.
        ShowWait(tr("正在维护数据库，请稍侯..."));
        const bool ok = MYDATA->ExecSql(QStringLiteral("VACUUM (ANALYZE)"));
        HideWait();
        if (!ok) {
            MsgBox::error(ProcessErrorText(), this);
            return;
        }
        MsgBox::info(QStringLiteral("OK !"), this);
        // Reloads so the listed size reflects the vacuum.
        FormCreate();
        return;
    }
    if (otherWindowsOpen()) {
        MsgBox::info(tr("维护当前数据库需关闭其它窗口！"), this);
        return;
    }
    ShowWait(tr("正在维护数据库，请稍侯..."));
    // CompactSqlite gets m_reconnect to reopen the connection afterwards.
    const MaintResult r = CompactSqlite(MYDATA, m_reconnect);
    HideWait();
    if (!r.ok)
        MsgBox::error(tr("压缩数据库失败！") + QStringLiteral("\n\n") + r.error, this);
    else
        MsgBox::info(QStringLiteral("OK !"), this);
    // Runs after success or failure: the size and the button states may have changed with the
    // connection.
    FormCreate();
}

void TF_DATABASE::B_BACKUPClick()
{
    // An empty folder means the backup folder could not be made.
    const QString folder = BackupFolder();
    if (folder.isEmpty()) {
        MsgBox::error(tr("无法建立备份文件夹！"), this);
        return;
    }
    const bool server = MYDATA->IsPostgres();
    // The suggested name is built from the current time with a dump or db extension, matching the
    // filter offered.
    const QString file = FileDialog::saveFileName(
        this, tr("备份"),
        folder + QLatin1Char('/') +
            BackupFileName(Clock::now(), server ? QStringLiteral("dump") : QStringLiteral("db")),
        server ? tr("数据库备份 (*.dump)") : tr("数据库备份 (*.db)"));
    if (file.isEmpty())
        return;
    MaintResult r;
    if (server) {
        // pg_dump may run for long: the wait box offers "取消", which stops it and leaves no file.
        ShowCancellableWait(tr("正在备份数据库，请稍侯..."));
        // The lambda lets BackupPostgres ask whether the wait box's cancel was pressed.
        r = BackupPostgres(MYDATA, file, [] { return WaitCancelRequested(); });
    } else {
        ShowWait(tr("正在备份数据库，请稍侯..."));
        r = BackupSqlite(MYDATA, file);
    }
    HideWait();
    if (!r.ok)
        MsgBox::error(tr("备份数据库失败！") + QStringLiteral("\n\n") + r.error, this);
    else
        MsgBox::info(tr("数据库已备份到 %1").arg(r.file), this);
}

void TF_DATABASE::B_RESTOREClick()
{
    // Checked before the branch, so it holds for both back ends.
    if (otherWindowsOpen()) {
        MsgBox::info(tr("维护当前数据库需关闭其它窗口！"), this);
        return;
    }
    if (MYDATA->IsPostgres()) {
        restoreServer();
        return;
    }
    const QString file = FileDialog::openFileName(this, tr("恢复"), BackupFolder(), tr("数据库备份 (*.db)"));
    if (file.isEmpty())
        return;
    ShowWait(tr("正在检查备份文件，请稍侯..."));
    // The candidate carries the backup's hotel id; if the operator backs out it must be handed to
    // DiscardRestore.
    const RestoreCandidate c = PrepareRestore(MYDATA, file);
    HideWait();
    if (!c.error.isEmpty()) {
        MsgBox::error(c.error, this);
        return;
    }
    bool ok = false;
    // If SysPara cannot be read, ok stays false, the hotel comparison is skipped and only the
    // general confirmation is asked.
    const qint64 hotel = MYDATA->Scalar(QStringLiteral("SELECT HOTELID FROM SysPara"), {}, &ok).toLongLong();
    // The question defaults to No; only an explicit Yes continues.
    if (ok && hotel != c.hotelId &&
        MsgBox::show(tr("备份文件属于另一个酒店，恢复后本酒店的卡将不能使用。是否继续？"), MsgBox::Question,
                     QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No) != QMessageBox::Yes) {
        DiscardRestore(c);
        return;
    }
    if (!MsgBox::ask(tr("恢复将用备份替换当前数据库，程序随后重新启动。是否继续？"), this)) {
        DiscardRestore(c);
        return;
    }
    ShowWait(tr("正在恢复数据库，请稍侯..."));
    const MaintResult r = RestoreSqlite(MYDATA, c, m_reconnect);
    HideWait();
    if (!r.ok) {
        MsgBox::error(tr("恢复数据库失败！") + QStringLiteral("\n\n") + r.error, this);
        // The connection may have been touched, so the window reloads.
        FormCreate();
        return;
    }
    // r.file is where the previous database was kept.
    MsgBox::info(tr("数据库已恢复，原数据库保存为 %1。程序将重新启动。").arg(r.file), this);
    // The operator logs in again on the restored data.
    PostDataChanged(Msg::DatabaseReplaced);
}

// The server database from a dump: checked first, then replaced in one transaction.
void TF_DATABASE::restoreServer()
{
    const QString file =
        FileDialog::openFileName(this, tr("恢复"), BackupFolder(), tr("数据库备份 (*.dump)"));
    if (file.isEmpty())
        return;
    ShowWait(tr("正在检查备份文件，请稍侯..."));
    const PgArchive a = InspectPgArchive(MYDATA, file);
    HideWait();
    if (!a.error.isEmpty()) {
        MsgBox::error(a.error, this);
        return;
    }
    bool ok = false;
    const qint64 hotel = MYDATA->Scalar(QStringLiteral("SELECT HOTELID FROM SysPara"), {}, &ok).toLongLong();
    if (ok && hotel != a.hotelId &&
        MsgBox::show(tr("备份文件属于另一个酒店，恢复后本酒店的卡将不能使用。是否继续？"), MsgBox::Question,
                     QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!MsgBox::ask(tr("恢复将用备份替换当前数据库，程序随后重新启动。是否继续？"), this))
        return;
    ShowWait(tr("正在恢复数据库，请稍侯..."));
    // Unlike the SQLite path, no reconnect function is passed.
    const MaintResult r = RestorePostgres(MYDATA, file);
    HideWait();
    if (!r.ok) {
        MsgBox::error(tr("恢复数据库失败！") + QStringLiteral("\n\n") + r.error, this);
        return;
    }
    MsgBox::info(tr("数据库已恢复。程序将重新启动。"), this);
    PostDataChanged(Msg::DatabaseReplaced);
}

void TF_DATABASE::B_CHECKClick()
{
    ShowWait(tr("正在检查数据库，请稍侯..."));
    // Each string is one problem found; an empty list means none.
    const QStringList problems = CheckDatabase(MYDATA);
    HideWait();
    if (problems.isEmpty())
        MsgBox::info(tr("数据库检查完成，没有发现问题。"), this);
    else
        MsgBox::error(tr("数据库检查发现问题：") + QStringLiteral("\n\n") + problems.join(QLatin1Char('\n')),
                      this);
}

bool TF_DATABASE::event(QEvent* e)
{
    // Answers the child close query with result 1 and consumes the event.
    if (e->type() == Msg::QueryCloseChild) {
        static_cast<WindowMessage*>(e)->result = 1;
        return true;
    }
    return QWidget::event(e);
}

void TF_DATABASE::keyPressEvent(QKeyEvent* e)
{
    // Return and Enter move the focus to the next control, as Tab would.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TF_DATABASE::retranslateUi()
{
    setWindowTitle(tr("数据库维护"));
    LV_PROPERTIES->setHeaderLabels({tr("属性"), tr("值")});
    B_MAINTAIN->setText(tr("维护"));
    B_BACKUP->setText(tr("备份"));
    B_RESTORE->setText(tr("恢复"));
    B_CHECK->setText(tr("检查"));
    // Refreshes the property captions in the new language.
    showDatabase();
}

void TF_DATABASE::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}
