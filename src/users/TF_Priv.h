#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "角色": name and description of one of the hotel's own roles.
class TF_Priv : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Priv(QWidget* parent = nullptr);
    void setRole(const QString& name, const QString& description);
    QString roleName() const;
    QString description() const; // the name when left empty

    QLineEdit* ED_NAME;
    QLineEdit* ED_DESC;
    QPushButton* B_OK;
    QPushButton* B_CANCEL;

protected:
    void changeEvent(QEvent* e) override;

private:
    void B_OKClick();
    void retranslateUi();
    QLabel* Label1;
    QLabel* Label2;
};
