#pragma once
#include "cards/TDeviceDialog.h"

#include <memory>

namespace Ui {
class TF_DevExe;
}

// The progress window of an issuing job. The card window fills the job (operation 1, the
// number of cards, the issue records) and shows it modally; the result is 1 when at least
// one card was issued, else 2. job().done tells how many, job().records the records as
// written (card numbers, bed and erase numbers).
//
//   TF_DevExe dlg(this);
//   dlg.job().operation = DeviceOp::Issue;
//   dlg.job().count = 3;
//   dlg.job().records = records;
//   if (dlg.exec() == 1) ...
class TF_DevExe : public TDeviceDialog
{
    Q_OBJECT
public:
    explicit TF_DevExe(QWidget* parent = nullptr);
    ~TF_DevExe() override;

    // Shows a job modally: 1 when at least one card was done, else 2; the job comes back
    // with the worker's results.
    static int Run(QWidget* parent, DeviceJob& job);

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void DeviceTerminate() override;

private:
    void FormShow();
    void retranslateUi();

    std::unique_ptr<Ui::TF_DevExe> ui;
    bool m_shown = false;
};
