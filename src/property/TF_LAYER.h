#pragma once
#include "property/PropertyStore.h"

#include <QHash>
#include <QTreeWidget>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class TF_LAYER;

// The hierarchy tree: a lock dragged onto another becomes its child.
class TLayerTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TLayerTree(TF_LAYER* owner);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    TF_LAYER* m_owner;
};

// "门锁层次": builds suites by dragging one lock onto another. Parent and child keep the
// same floor, department and kind; no cycles; a limited depth.
class TF_LAYER : public QWidget
{
    Q_OBJECT
public:
    explicit TF_LAYER(QWidget* parent = nullptr);

    void refresh(); // "刷新"
    QTreeWidget* tree() const { return TV_ROOM; }
    QTreeWidgetItem* rootItem() const;
    QTreeWidgetItem* itemFor(const QString& lockNo) const;
    int lockIdOf(const QTreeWidgetItem* item) const;
    int level(const QTreeWidgetItem* item) const;  // root 0, top-level locks 1
    int height(const QTreeWidgetItem* item) const; // deepest level below minus own level
    bool canDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const;
    // The drop itself: stores the new parent; false (after a message) when the store refused.
    bool dropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // The shortcut menu's commands, with their enabling.
    bool canMoveUp(const QTreeWidgetItem* item) const;          // "移至顶级", "上移一级"
    bool canReleaseChildren(const QTreeWidgetItem* item) const; // "取消子级"
    bool moveToTop(QTreeWidgetItem* item);
    bool moveUpOne(QTreeWidgetItem* item);
    bool releaseChildren(QTreeWidgetItem* item);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslateUi();
    void showMenu(const QPoint& pos);
    bool setParent(QTreeWidgetItem* item, QTreeWidgetItem* newParent);
    bool isInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* top) const;

    QLabel* LB_TITLE;
    QPushButton* B_REFRESH;
    QPushButton* B_EXIT;
    QLabel* LB_NOTE;
    TLayerTree* TV_ROOM;
    QMenu* PM_TREE;
    QAction* N_TOP;
    QAction* N_UP;
    QAction* N_RELEASE;
    QHash<int, LockNode> m_nodes; // node records by LOCKID; the root is 0
    bool m_built = false;
};
