#pragma once
#include <QDialog>

class QLabel;

// The wait window that covers database work at start-up and in long operations.
class TF_WAIT : public QDialog
{
    Q_OBJECT
public:
    explicit TF_WAIT(QWidget* parent = nullptr);
    void setMessage(const QString& text);
    QString message() const;

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslateUi();
    QLabel* LB_Banner = nullptr;
    QLabel* LB_Message = nullptr;
};

// Shows the wait window with the text and lets pending events run so it paints at once.
void ShowWait(const QString& text);
void HideWait();
TF_WAIT* WaitWindow(); // created on first use; nullptr never
