#pragma once
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

// The four-page generation wizards: page names on the left, one page shown at a time,
// "退 出(&X)", "上一步(&P)" and "下一步(&N)" (on the last page "确定(&O)", enabled only while
// the list holds entries). The last page holds the ticked candidate list, a progress bar
// and a progress line.
class TWizardBase : public QDialog
{
    Q_OBJECT
public:
    int page() const;
    void goNext(); // "下一步(&N)" / "确定(&O)"
    void goBack(); // "上一步(&P)"
    QTreeWidget* list() const { return LV_LIST; }
    QPushButton* nextButton() const { return B_NEXT; }
    QPushButton* backButton() const { return B_PREV; }
    QProgressBar* progress() const { return PB_PROGRESS; }
    // Ticks or clears every entry of the list.
    void setAllTicked(bool on);

protected:
    TWizardBase(const char* context, const char* title, QList<const char*> pageNames, QWidget* parent);
    void addPage(QWidget* page);
    void setListHeader(const QList<const char*>& captions, const char* note);
    // Leaving page index forward: false stays (the page showed why).
    virtual bool leavePage(int index) = 0;
    virtual void finish() = 0; // "确定(&O)" on the last page
    virtual void enterPage(int index) {}
    virtual void retranslatePages() {}
    void showPage(int index);
    void setProgressText(const QString& text);
    void showProgress(bool on);
    void refreshButtons();
    QString tr_(const char* text) const;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    const char* m_context;

private:
    void retranslateUi();
    const char* m_title;
    QList<const char*> m_pageNames;
    QList<const char*> m_listCaptions;
    const char* m_note = nullptr;
    QListWidget* m_names;
    QStackedWidget* m_pages;
    QLabel* m_noteLabel;
    QTreeWidget* LV_LIST;
    QProgressBar* PB_PROGRESS;
    QLabel* LB_PROGRESS;
    QPushButton* B_EXIT;
    QPushButton* B_PREV;
    QPushButton* B_NEXT;
};
