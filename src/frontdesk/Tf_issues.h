#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// "发卡数量": how many cards each room gets; 0 means one per bed of the room's type.
class Tf_issues : public QDialog
{
    Q_OBJECT
public:
    explicit Tf_issues(QWidget* parent = nullptr);
    int count() const { return m_count; }
    QComboBox* countList() const { return CB_COUNT; }

    // Runs the dialog; true with *count on OK.
    static bool Ask(int* count, QWidget* parent = nullptr);
    // Tests answer the next Ask in advance: a count, or -1 for cancel.
    static void setNextAnswer(int count);

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void B_OKClick();
    void retranslateUi();

    QLabel* LB_COUNT;
    QComboBox* CB_COUNT;
    QPushButton* B_OK;
    QPushButton* B_CANCEL;
    int m_count = 1;
};

// Whether the main window takes a guest-card (or group-card) request from this operator; says
// why when it does not.
bool IssueAllowed(bool group, QWidget* parent);
