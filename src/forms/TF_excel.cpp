/*
 * Runs an export job on the GUI thread behind a small progress dialog and drives the whole export
 * of a query window. The dialog starts the job from a timer once exec() is running; the job calls
 * step for each batch, step updates the bar and label and processes events so Cancel can set
 * m_cancel, and step's false answer tells the job to stop. When the job returns, its Result is
 * stored and the dialog accepts. ExportQuery chains the options dialog, the row reading, the job
 * through runJob and the message for each outcome.
 */
#include "forms/TF_excel.h"

#include "common/Clock.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Parameters.h"
#include "forms/TF_SELECOLUMN.h"
#include "forms/TQueryForm.h"
#include "users/Session.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

TF_excel::TF_excel(const QString& firstText, Job job, QWidget* parent)
    : QDialog(parent), m_job(std::move(job))
{
    setObjectName(QStringLiteral("TF_excel"));
    m_label = new QLabel(firstText, this);
    m_label->setMinimumWidth(320);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    B_CANCEL = new QPushButton(this);
    B_CANCEL->setObjectName(QStringLiteral("B_CANCEL"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_label);
    l->addWidget(ProgressBar1);
    l->addWidget(B_CANCEL, 0, Qt::AlignHCenter);
    connect(B_CANCEL, &QPushButton::clicked, this, &TF_excel::B_CANCELClick);
    retranslateUi();
    // The 100 ms delay lets exec() show and paint the window before the blocking job begins.
    QTimer::singleShot(100, this, &TF_excel::start);
}

void TF_excel::start()
{
    m_running = true;
    // The job runs to its end inside this call; m_running changes what closing the window does
    // meanwhile.
    m_result = m_job([this](int done, int total) { return step(done, total); });
    m_running = false;
    // The dialog accepts whatever the job returned, so callers read result() and not exec()'s
    // answer.
    accept();
}

bool TF_excel::step(int done, int total)
{
    // A maximum of at least 1 keeps a job with no rows from leaving the bar at a 0 to 0 range,
    // which Qt draws as a busy bar.
    ProgressBar1->setMaximum(qMax(total, 1));
    ProgressBar1->setValue(done);
    m_label->setText(tr("正在发送数据 %1/%2").arg(done).arg(total));
    QApplication::processEvents(); // paints, and lets "取消" be pressed
    // False makes the job stop at this step.
    return !m_cancel;
}

void TF_excel::B_CANCELClick()
{
    // Nothing stops at once; the job notices at its next step.
    if (MsgBox::ask(tr("是否取消当前操作？"), this))
        m_cancel = true;
}

void TF_excel::reject()
{
    // While the job runs, the close box and Escape only ask, and the window stays until the job
    // returns.
    if (m_running)
        B_CANCELClick();
    else
        QDialog::reject();
}

void TF_excel::retranslateUi()
{
    setWindowTitle(tr("发送数据"));
    B_CANCEL->setText(tr("取消"));
}

void TF_excel::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

// ---- the export entry ----------------------------------------------------------------

namespace {
struct Text
{
    // Gives the free functions below tr() in the TF_excel translation context.
    Q_DECLARE_TR_FUNCTIONS(TF_excel)
};

std::function<bool(const QString&)> g_opener;

bool openFile(const QString& file)
{
    if (g_opener)
        return g_opener(file);
    // Returns whether the desktop found an application for the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

Export::Result runJob(QWidget* parent, const QString& firstText, TF_excel::Job job)
{
    // If the window is closed before start runs, the timer goes with the dialog and the default
    // Cancelled result comes back.
    TF_excel progress(firstText, std::move(job), parent);
    progress.exec();
    return progress.result();
}

void tellFailure(QWidget* parent, const QString& reason)
{
    // The reason follows after a blank line only when there is one.
    MsgBox::error(Text::tr("发送数据失败！") +
                      (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason),
                  parent);
}
} // namespace

void ExportSupport::setOpener(std::function<bool(const QString&)> opener)
{
    g_opener = std::move(opener);
}

QString ExportSupport::workbookFolder()
{
    return HomeFolder::file(QStringLiteral("Excel"));
}

QString ExportSupport::newWorkbookPath(const QString& title)
{
    QString base = Export::SafeFileName(title);
    // A title that yields no usable file name falls back to a translated default name.
    if (base.isEmpty())
        base = Text::tr("报表");
    base = workbookFolder() + QLatin1Char('/') + base + QLatin1Char(' ') +
           Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = base + QStringLiteral(".xlsx");
    // If "<title> <stamp>.xlsx" exists, " (2)", " (3)" and so on are tried until a free name turns
    // up.
    for (int i = 2; QFileInfo::exists(path); ++i)
        path = base + QStringLiteral(" (%1).xlsx").arg(i);
    return path;
}

bool ExportQuery(TQueryForm* form, int mode, const QString& title)
{
    const QList<QPair<QString, QString>> columns = form->gridColumns();
    // A grid with every column hidden offers nothing to export, so no dialog opens.
    if (columns.isEmpty())
        return false;
    std::unique_ptr<TF_SELECOLUMN> options;
    TF_WebColumn* web = nullptr;
    // web keeps a typed pointer to reach the page's file name and overwrite choice; options owns
    // the dialog in both modes.
    if (mode == 1)
        options.reset(web = new TF_WebColumn(columns, title, form));
    else
        options.reset(new TF_SELECOLUMN(columns, title, form));
    if (TF_SELECOLUMN::run(options.get()) != QDialog::Accepted)
        return false;
    // Only the checked columns are read, under the captions shown in the options list.
    const QueryRows rows = form->rows(options->chosen());
    QString error;
    Export::Result result;
    QString file;

    if (mode == 1) {
        file = web->fileName();
        if (file.isEmpty())
            file = HomeFolder::file(QStringLiteral("Web/WebReport.htm"));
        // The page's folder is made first so a path typed into a new folder can be written.
        QDir().mkpath(QFileInfo(file).absolutePath());
        const QString pageTitle = options->title().isEmpty() ? HotelName : options->title();
        const bool append = !web->overwrite();
        // The job holds file, rows and error by reference; runJob returns before they go out of
        // scope.
        result = runJob(form, Text::tr("正在发布数据，请稍侯..."), [&](const Export::Progress& p) {
            return Export::WriteWebPage(file, append, pageTitle, rows, p, &error);
        });
    } else {
        QDir().mkpath(ExportSupport::workbookFolder());
        file = ExportSupport::newWorkbookPath(options->title());
        const Export::WorkbookOptions wo{options->title(), CurrentFullName};
        result = runJob(form, Text::tr("正在生成报表格式，请稍侯..."), [&](const Export::Progress& p) {
            return Export::WriteWorkbook(file, rows, wo, p, &error);
        });
    }

    switch (result) {
    case Export::Result::Done:
        // Where the file is comes first; opening it is the operator's second step, and one
        // that fails is said too.
        if (MsgBox::ask(
                Text::tr("数据已保存到文件：\n%1\n\n是否打开此文件？").arg(QDir::toNativeSeparators(file)),
                form) &&
            !openFile(file))
            MsgBox::info(
                Text::tr("没有能打开此文件的程序。文件保存在：\n%1").arg(QDir::toNativeSeparators(file)),
                form);
        return true;
    case Export::Result::TooManyRows:
        // The row limit depends on whether the workbook has a title.
        MsgBox::info(Text::tr("数据超过工作表的最大行数 %1，请缩小查询范围后再发送。")
                         .arg(Export::MaxWorkbookRows(!options->title().isEmpty())),
                     form);
        return false;
    case Export::Result::Failed:
        tellFailure(form, error);
        return false;
    case Export::Result::Cancelled:
        return false;
    }
    return false;
}
