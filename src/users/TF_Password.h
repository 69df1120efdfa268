#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "设置密码": the administrator gives another operator a new password, and says whether
// it must be changed at the next login.
class TF_Password : public QDialog
{
    Q_OBJECT
public:
    TF_Password(int userFlag, QWidget* parent = nullptr);
    QString password() const;
    int userFlag() const;

    QLineEdit* ED_PASSWORD;
    QLineEdit* ED_CONFIRM;
    QCheckBox* CB_MUSTCHANGE;
    QPushButton* B_OK;
    QPushButton* B_CANCEL;

protected:
    void changeEvent(QEvent* e) override;

private:
    void B_OKClick();
    void retranslateUi();
    int m_flag;
    QLabel* Label1;
    QLabel* Label2;
};
