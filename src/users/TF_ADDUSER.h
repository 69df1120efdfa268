#pragma once
#include "users/UserAdmin.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TCardRightsGrid;
class TRoleChooser;

// Fills a language choice: "默认设置", "简体中文", "英语" (LANGID as item data), keeping the
// current choice.
void FillLanguages(QComboBox* box);

// "添加用户": a four-page wizard (basic data, password, role, card rights) that writes the
// new operator with the rights for every card type, or nothing.
class TF_ADDUSER : public QDialog
{
    Q_OBJECT
public:
    explicit TF_ADDUSER(QWidget* parent = nullptr);
    int page() const;
    // The operator as written after a successful finish.
    UserRecord user() const { return m_user; }

    void B_NEXTClick(); // "下一步(&N) >" / "完成"
    void B_BACKClick(); // "< 上一步(&B)"

    QLineEdit* ED_USERNAME;
    QLineEdit* ED_FULLNAME;
    QLineEdit* ED_DESC;
    QComboBox* CB_LANG;
    QLineEdit* ED_PASSWORD;
    QLineEdit* ED_CONFIRM;
    QCheckBox* CB_MUSTCHANGE;
    TRoleChooser* Roles;
    TCardRightsGrid* Rights;
    QPushButton* B_BACK;
    QPushButton* B_NEXT;
    QPushButton* B_CANCEL;

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showPage(int index);
    void refreshButtons();
    void finish();
    void retranslateUi();

    QStackedWidget* m_pages;
    QList<QLabel*> m_labels;
    QLabel* LB_RIGHTS;
    UserRecord m_user;
};
