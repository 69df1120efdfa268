#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The wait window that covers database work at start-up and in long operations.
class TF_WAIT : public QDialog
{
    Q_OBJECT
public:
    explicit TF_WAIT(QWidget* parent = nullptr);
    void setMessage(const QString& text);
    QString message() const;
    // "取消" under the message, for work that can stop part-way; while it shows, the window
    // keeps the rest of the program's windows from input.
    void setCancellable(bool on);
    bool cancelRequested() const { return m_cancelRequested; }
    QPushButton* cancelButton() const { return B_CANCEL; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslateUi();
    QLabel* LB_Banner = nullptr;
    QLabel* LB_Message = nullptr;
    QPushButton* B_CANCEL = nullptr;
    bool m_cancelRequested = false;
};

// Shows the wait window with the text and lets pending events run so it paints at once.
void ShowWait(const QString& text);
void HideWait();
// The same with "取消"; WaitCancelRequested() says when the operator pressed it.
void ShowCancellableWait(const QString& text);
bool WaitCancelRequested();
TF_WAIT* WaitWindow(); // created on first use; nullptr never
