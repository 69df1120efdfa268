#pragma once
#include "users/Login.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "用户登录": the operator login at start-up. Modal; OK once the operator is logged in
// (session globals set, login record started), Cancel ends the program.
class TF_LOGIN : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Chinese = 0x0804;
    static constexpr int English = 0x0409;

    // How the window reaches the program's language switch: `current` answers the
    // language in effect, `choose` switches to a language (true when it did). Without
    // hooks the built-in Chinese is current and no switch is possible.
    static void SetLanguageHooks(std::function<int()> current, std::function<bool(int)> choose);

    explicit TF_LOGIN(QWidget* parent = nullptr);

signals:
    // A language label was clicked (after the switch was asked for).
    void languageChosen(int code);

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private slots:
    void B_OKClick();
    void b_CardClick();
    void Lang_CHSClick();
    void Lang_ENUClick();

private:
    void FormShow();
    void retranslateUi();
    void applyLanguageVisibility();
    void chooseLanguage(int code);
    bool lookUpForReset(UserRow* user);

    QLabel* Image1 = nullptr;
    QLabel* LbWelcome = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* ED_USERNAME = nullptr;
    QLineEdit* ED_PASSWORD = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_CANCEL = nullptr;
    QPushButton* b_Card = nullptr;
    QLabel* Lang_CHS = nullptr;
    QLabel* Lang_ENU = nullptr;

    LoginChecker m_checker;
    QString m_hotelName;
};
