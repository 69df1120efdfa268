#pragma once
#include <QMap>
#include <QTreeWidget>

class QAction;

// The card-rights grid of the add-user wizard and the user-properties window: one row per
// card type with the marks "读卡", "发卡", "修改", "注销". Clicking a mark toggles it (modify
// and erase also set read); the context menu grants or revokes a row or every row, each
// entry enabled only when it changes something. A type without a stored row shows no marks
// until it gets one.
class TCardRightsGrid : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TCardRightsGrid(QWidget* parent = nullptr);

    // Rows for card types 1..18; `marks` by card type, absent types show empty.
    void setMarks(const QMap<int, int>& marks);
    QMap<int, int> marks() const; // every row, absent ones as 0
    int mark(int cardType) const;
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }

    // Clicks a mark: column 1 read, 2 issue, 3 modify, 4 erase.
    void clickMark(int cardType, int column);
    QAction* grantAction() const { return m_grant; }
    QAction* revokeAction() const { return m_revoke; }
    QAction* grantAllAction() const { return m_grantAll; }
    QAction* revokeAllAction() const { return m_revokeAll; }
    void updateMenu();
    void retranslateUi();

signals:
    // A mark changed; `previous` lets the window undo it.
    void markChanged(int cardType, int mark, int previous);

protected:
    void changeEvent(QEvent* e) override;

private:
    void setRow(int row, int mark, bool present);
    void setRowMark(int row, int mark);
    QList<int> rowMarks() const;
    void setAll(int mark, bool allRows);

    bool m_readOnly = false;
    QAction* m_grant;
    QAction* m_revoke;
    QAction* m_grantAll;
    QAction* m_revokeAll;
};
