#pragma once
#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;

// What every card window (guest, group, backup, staff and setting cards) shares: the button
// bar's keys (F3 closes, F5 issues, F6 reads, F7 modifies, F8 cancels, Enter moves on), the
// close query, the refills on data changes, the language switch and the ticked lists whose
// columns follow their width. Each window adds its own panel and its card messages.
class CardFormBase : public QWidget
{
    Q_OBJECT
protected:
    explicit CardFormBase(QWidget* parent);

    // The buttons of the keys: a click presses the key, and a key does nothing while its
    // button is disabled. A hidden read button still reads on F6. modify and erase may be
    // null (no F7/F8).
    // releaseKey: F9 (releasing a magnetic card on another encoder model) is taken and does
    // nothing.
    void setCardButtons(QPushButton* issue, QPushButton* read, QPushButton* modify, QPushButton* erase,
                        bool releaseKey);
    // Lists whose columns are laid out again when their width changes.
    void watchColumns(const QList<QListWidget*>& lists);

    // A wrapping list of check boxes, with a pop-up menu.
    static QListWidget* checkList(const char* name);
    // 3 columns while the longest text is shorter than 14 characters, else 2.
    static void layOutColumns(QListWidget* list);

    virtual void retranslateUi() = 0;
    // WM_DATA_CHANGED: refills the lists the change touches.
    virtual void dataChanged(int code) = 0;
    // The button bar's issue, modify and cancel buttons by the operator's rights on card
    // type kind; modify and cancel only for a valid card of that type that was read.
    void applyCardRights(int kind, bool validCardRead);

    virtual void B_ISSUEClick() = 0;
    // Reads a card with the read window; the card comes back as WM_OPEN_CARD_FORM.
    virtual void B_READClick();
    virtual void B_MODIFYClick() {}
    virtual void B_ERASEClick() {}

    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPushButton* m_issue = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_erase = nullptr;
    bool m_releaseKey = false;
    QList<QListWidget*> m_columnLists;
};
