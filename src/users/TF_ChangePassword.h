#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "更改密码": the operator chooses a new password (at a forced change during login, or
// from the main window's command). Modal; OK once the password was written.
class TF_ChangePassword : public QDialog
{
    Q_OBJECT
public:
    // userName empty: the operator logged in (CurrentUserName).
    explicit TF_ChangePassword(QWidget* parent = nullptr, const QString& userName = QString());

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private slots:
    void B_OKClick();

private:
    void retranslateUi();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* ED_USERNAME = nullptr;
    QLineEdit* ED_OLDPASSWORD = nullptr;
    QLineEdit* ED_NEWPASSWORD = nullptr;
    QLineEdit* ED_CONFIRMPASSWORD = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_CANCEL = nullptr;
};

// The banner picture of the login windows: oem.ini [Logo] Image (relative to the home
// folder) when the build reads branding and the file exists; empty otherwise.
QString OemBannerFile();
