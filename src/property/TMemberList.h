#pragma once
#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The member list of a zone's edit panel: the members with check boxes, a text field with
// its "添加…" button (enabled while the field holds text), "删除选中的…" (enabled while an
// entry is ticked; removes the ticked entries) and "选择…" (opens the register's chooser).
// The window parses the text and looks members up; the list only holds them.
class TMemberList : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        QVariant key;
        QStringList texts; // one per column
    };
    struct Captions
    {
        const char* context; // translation context of the captions
        QList<const char*> columns;
        const char* field;  // "楼层代码"
        const char* add;    // "添加楼层"
        const char* remove; // "删除选中的楼层"
        const char* choose; // "选择楼层"
    };
    TMemberList(const Captions& captions, int fieldLength, bool sorted, QWidget* parent = nullptr);

    void clear(); // entries and the text field
    void setEntries(const QList<Entry>& entries);
    // Adds an entry unless its key is listed; false when it was.
    bool add(const Entry& entry);
    bool contains(const QVariant& key) const;
    QVariantList keys() const;
    int count() const;
    QString text() const;
    void setText(const QString& text);
    // Ticks the entry (for tests and the keyboard).
    void setTicked(int row, bool on);

    QTreeWidget* list() const { return m_list; }
    QLineEdit* field() const { return m_field; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* chooseButton() const { return m_choose; }

signals:
    void addRequested(const QString& text);
    void chooseRequested();

protected:
    void changeEvent(QEvent* e) override;

private:
    void removeTicked();
    void refreshButtons();
    void retranslateUi();

    Captions m_captions;
    bool m_sorted;
    QTreeWidget* m_list;
    QLabel* m_fieldLabel;
    QLineEdit* m_field;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_choose;
};
