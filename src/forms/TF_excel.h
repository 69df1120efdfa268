#pragma once
#include "forms/Export.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TQueryForm;

// "发送数据": the progress window of an export. It starts its job shortly after it is
// shown, shows the rows sent, and "取消" asks "是否取消当前操作？" before stopping the job.
class TF_excel : public QDialog
{
    Q_OBJECT
public:
    using Job = std::function<Export::Result(const Export::Progress&)>;
    TF_excel(const QString& firstText, Job job, QWidget* parent = nullptr);

    Export::Result result() const { return m_result; }
    QPushButton* cancelButton() const { return B_CANCEL; }
    QLabel* label() const { return m_label; }
    bool cancelled() const { return m_cancel; }

protected:
    void changeEvent(QEvent* e) override;
    void reject() override; // the close box and Escape ask like "取消"

private:
    void start();
    bool step(int done, int total);
    void B_CANCELClick();
    void retranslateUi();

    Job m_job;
    Export::Result m_result = Export::Result::Cancelled;
    bool m_cancel = false;
    bool m_running = false;
    QLabel* m_label;
    QProgressBar* ProgressBar1;
    QPushButton* B_CANCEL;
};

// The export of a query window's rows (mode 0 workbook, 1 web page) with the window's
// caption as the default title: options dialog, progress window, then the result is
// opened with the desktop's default application. True when the export completed.
bool ExportQuery(TQueryForm* form, int mode, const QString& title);

namespace ExportSupport {
// What opens the finished workbook or page (default: the desktop's default application).
// Returns false when nothing could open it; the operator is then told where the file is.
void setOpener(std::function<bool(const QString& file)> opener);
// The folder of exported workbooks: the program's folder + "Excel".
QString workbookFolder();
// A new workbook's file name in that folder: "<title> yyyyMMdd-HHmmss.xlsx", never an
// existing one.
QString newWorkbookPath(const QString& title);
} // namespace ExportSupport
