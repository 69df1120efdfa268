#pragma once
#include <QDialog>

namespace Ui {
class TF_ABOUT;
}

// The about box: product, version, database and card kind; branding from oem.ini.
class TF_ABOUT : public QDialog
{
    Q_OBJECT
public:
    explicit TF_ABOUT(QWidget* parent = nullptr);
    ~TF_ABOUT() override;

protected:
    void changeEvent(QEvent* e) override;

private:
    void B_OKClick();
    void retranslateUi();
    Ui::TF_ABOUT* ui;
};
