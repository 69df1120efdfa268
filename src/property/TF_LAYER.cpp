/*
 * Shows the lock hierarchy as a tree under one root item for the hotel and lets the user change
 * parents by dragging or through the context menu. TLayerTree accepts drags only from itself and
 * defers to TF_LAYER::canDrop and dropOn. Each change goes to the database first through
 * SetLockParent or ReleaseChildren; only on success is the tree item moved, m_nodes updated and
 * LockHierarchyChanged posted, and on failure the tree is rebuilt from the database. m_nodes maps
 * lock identifiers to loaded LockNode values with 0 for the root, and each item carries its
 * identifier as item data.
 */
#include "property/TF_LAYER.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/WindowParts.h"
#include "data/Database.h"
#include "data/Parameters.h"

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

TLayerTree::TLayerTree(TF_LAYER* owner) : QTreeWidget(owner), m_owner(owner)
{
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAutoScroll(true);
    setAutoScrollMargin(10); // scrolls while the pointer is near the top or bottom edge
}

void TLayerTree::dragEnterEvent(QDragEnterEvent* e)
{
    // Drops from other widgets are refused at entry.
    if (e->source() == this)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TLayerTree::dragMoveEvent(QDragMoveEvent* e)
{
    // The base handler runs first for auto-scrolling, and the accept or ignore below then replaces
    // its decision.
    QTreeWidget::dragMoveEvent(e); // auto-scroll
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    // The dragged node is read as the tree's current item.
    if (e->source() == this && target && m_owner->canDrop(currentItem(), target))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TLayerTree::dropEvent(QDropEvent* e)
{
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    QTreeWidgetItem* dragged = currentItem();
    // The window moves the node itself; the view's own move is never used.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    // The drop test runs again here, so a drop is acted on only when it still passes.
    if (target && dragged && m_owner->canDrop(dragged, target))
        m_owner->dropOn(dragged, target);
}

TF_LAYER::TF_LAYER(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TF_LAYER"));
    setAttribute(Qt::WA_DeleteOnClose);
    LB_TITLE = NewWindowTitle(this);
    B_REFRESH = NewToolButton(this, "B_REFRESH");
    B_EXIT = NewToolButton(this, "B_EXIT");
    LB_NOTE = new QLabel(this);
    LB_NOTE->setObjectName(QStringLiteral("LB_NOTE"));
    LB_NOTE->setWordWrap(true);
    LB_NOTE->setStyleSheet(QStringLiteral("color: red;"));
    TV_ROOM = new TLayerTree(this);
    TV_ROOM->setObjectName(QStringLiteral("TV_ROOM"));
    TV_ROOM->setContextMenuPolicy(Qt::CustomContextMenu);
    PM_TREE = new QMenu(this);
    // Action texts start empty and are filled in by retranslateUi.
    N_TOP = PM_TREE->addAction(QString());
    N_UP = PM_TREE->addAction(QString());
    N_RELEASE = PM_TREE->addAction(QString());

    auto* top = new QHBoxLayout;
    top->addWidget(LB_TITLE);
    top->addStretch();
    top->addWidget(B_REFRESH);
    top->addWidget(B_EXIT);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(LB_NOTE);
    l->addWidget(TV_ROOM, 1);

    connect(B_REFRESH, &QPushButton::clicked, this, &TF_LAYER::refresh);
    connect(B_EXIT, &QPushButton::clicked, this, &QWidget::close);
    connect(TV_ROOM, &QWidget::customContextMenuRequested, this, &TF_LAYER::showMenu);
    connect(N_TOP, &QAction::triggered, this, [this] { moveToTop(TV_ROOM->currentItem()); });
    connect(N_UP, &QAction::triggered, this, [this] { moveUpOne(TV_ROOM->currentItem()); });
    connect(N_RELEASE, &QAction::triggered, this, [this] { releaseChildren(TV_ROOM->currentItem()); });
    retranslateUi();
}

void TF_LAYER::retranslateUi()
{
    setWindowTitle(tr("门锁层次"));
    LB_TITLE->setText(tr("门锁层次管理"));
    B_REFRESH->setText(tr("刷新"));
    B_EXIT->setText(tr("退出"));
    LB_NOTE->setText(
        tr("注：选中A房间后，将其拖至B房间，A房间就会变成B房间的子级，子级房间卡可开启其所有高层级门锁; "
           "父级的房间不能单独发卡，只有子级才可以单独发卡。"));
    N_TOP->setText(tr("移至顶级"));
    N_UP->setText(tr("上移一级"));
    N_RELEASE->setText(tr("取消子级"));
}

void TF_LAYER::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

void TF_LAYER::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Loads on the first show only; later shows keep the tree until refresh or a room data-changed
    // message.
    if (!m_built)
        refresh();
}

bool TF_LAYER::event(QEvent* e)
{
    if (e->type() == Msg::QueryCloseChild) {
        // Every child-close query is answered with 1 and consumed.
        static_cast<WindowMessage*>(e)->result = 1;
        return true;
    }
    if (e->type() == Msg::DataChanged) {
        // Only room changes rebuild the tree, but every DataChanged message is consumed here.
        const int code = int(static_cast<WindowMessage*>(e)->wParam);
        if (code == Msg::RoomsChanged || code == Msg::RoomsGenerated)
            refresh();
        return true;
    }
    return QWidget::event(e);
}

void TF_LAYER::refresh()
{
    // Set before loading, so a failed load is not retried on the next show.
    m_built = true;
    TV_ROOM->clear();
    m_nodes.clear();
    // Entry 0 is an empty LockNode for the root item, so m_nodes.value(0) yields a node with zero
    // fields.
    m_nodes.insert(0, LockNode{});
    auto* root = new QTreeWidgetItem(TV_ROOM, {HotelName});
    root->setData(0, Qt::UserRole, 0);
    QList<LockNode> nodes;
    if (!LoadLockNodes(&nodes)) {
        // On failure the tree holds only the root item.
        MsgBox::error(QueryErrorText(), this);
        return;
    }
    QHash<int, QList<LockNode>> children;
    for (const LockNode& n : nodes)
        children[n.parent].append(n);
    // From the top level down; rows whose parent is missing or that lie on a cycle are
    // never reached.
    QSet<int> seen;
    std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* parentItem, int parentId) {
        for (const LockNode& n : children.value(parentId)) {
            // Identifier 0 is skipped because 0 names the root, and seen keeps a lock from being
            // added twice.
            if (seen.contains(n.lockId) || n.lockId == 0)
                continue;
            seen.insert(n.lockId);
            m_nodes.insert(n.lockId, n);
            auto* it = new QTreeWidgetItem(parentItem, {n.lockNo + QLatin1Char(' ') + n.name});
            it->setData(0, Qt::UserRole, n.lockId);
            add(it, n.lockId);
        }
    };
    add(root, 0);
    TV_ROOM->expandAll();
}

QTreeWidgetItem* TF_LAYER::rootItem() const
{
    return TV_ROOM->topLevelItem(0);
}

QTreeWidgetItem* TF_LAYER::itemFor(const QString& lockNo) const
{
    for (QTreeWidgetItemIterator it(TV_ROOM); *it; ++it) {
        // Walks every item; the root is skipped by its identifier 0, and lock numbers compare
        // case-insensitively.
        const int id = lockIdOf(*it);
        if (id != 0 && m_nodes.value(id).lockNo.compare(lockNo, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

int TF_LAYER::lockIdOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

int TF_LAYER::level(const QTreeWidgetItem* item) const
{
    // The root gives 0, a top-level lock 1, and its child 2.
    int l = 0;
    for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++l;
    return l;
}

int TF_LAYER::height(const QTreeWidgetItem* item) const
{
    // A leaf gives 0; an item whose child has its own child gives 2.
    int h = 0;
    for (int i = 0; i < item->childCount(); ++i)
        h = qMax(h, 1 + height(item->child(i)));
    return h;
}

bool TF_LAYER::isInSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* top) const
{
    // An item counts as inside its own subtree, so a drop on the dragged item itself is reported
    // as inside.
    for (const QTreeWidgetItem* p = item; p; p = p->parent())
        if (p == top)
            return true;
    return false;
}

bool TF_LAYER::canDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const
{
    if (!dragged || !target)
        return false;
    const bool targetIsRoot = target == rootItem();
    const bool draggedIsRoot = dragged == rootItem();
    // Items missing from m_nodes give a default LockNode with zero fields.
    return DropAllowed(m_nodes.value(lockIdOf(target)), level(target), targetIsRoot,
                       m_nodes.value(lockIdOf(dragged)), height(dragged), draggedIsRoot,
                       isInSubtree(target, dragged));
}

bool TF_LAYER::setParent(QTreeWidgetItem* item, QTreeWidgetItem* newParent)
{
    const int id = lockIdOf(item);
    // The parent as the tree shows it (0 under the root) goes as expectedParent, so the write
    // fails if another station changed it.
    const int oldParent = lockIdOf(item->parent());
    const int newParentId = lockIdOf(newParent);
    // A lock cannot become its own parent.
    if (id == newParentId)
        return false;
    if (SetLockParent(id, oldParent, newParentId) != HierarchyResult::Changed) {
        // Refused by the rules as the database holds them now, or changed elsewhere.
        MsgBox::error(UpdateErrorText(), this);
        // refresh rebuilds every item, so item and newParent must not be used after a false
        // result.
        refresh();
        return false;
    }
    m_nodes[id].parent = newParentId;
    // Every lock item has a parent item, at least the root, so parent() is not null here.
    item->parent()->removeChild(item);
    // The moved item becomes the first child of its new parent.
    newParent->insertChild(0, item);
    newParent->setExpanded(true);
    item->setExpanded(true);
    TV_ROOM->setCurrentItem(item);
    PostDataChanged(Msg::LockHierarchyChanged);
    return true;
}

bool TF_LAYER::dropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!canDrop(dragged, target))
        return false;
    // Nothing is written when the target is the current parent (result true) or carries the
    // dragged lock's identifier (false unless that is also the parent's).
    if (lockIdOf(dragged) == lockIdOf(target) || dragged->parent() == target)
        return lockIdOf(dragged->parent()) == lockIdOf(target);
    return setParent(dragged, target);
}

bool TF_LAYER::canMoveUp(const QTreeWidgetItem* item) const
{
    // A level above 1 means the parent is another lock, not the root.
    return item && level(item) > 1;
}

bool TF_LAYER::canReleaseChildren(const QTreeWidgetItem* item) const
{
    // Level 0 is the root, whose children are already top level.
    return item && level(item) >= 1 && item->childCount() > 0;
}

bool TF_LAYER::moveToTop(QTreeWidgetItem* item)
{
    if (!canMoveUp(item))
        return false;
    return setParent(item, rootItem());
}

bool TF_LAYER::moveUpOne(QTreeWidgetItem* item)
{
    if (!canMoveUp(item))
        return false;
    // For a level-2 item the grandparent is the root, so moving up one level equals moving to the
    // top.
    return setParent(item, item->parent()->parent());
}

bool TF_LAYER::releaseChildren(QTreeWidgetItem* item)
{
    if (!canReleaseChildren(item))
        return false;
    if (ReleaseChildren(lockIdOf(item)) != HierarchyResult::Changed) {
        MsgBox::error(UpdateErrorText(), this);
        refresh();
        return false;
    }
    // Each child is inserted at row 0 of the root, so children A, B, C end up as C, B, A at the
    // head of the top level.
    const QList<QTreeWidgetItem*> kids = item->takeChildren();
    for (QTreeWidgetItem* k : kids) {
        m_nodes[lockIdOf(k)].parent = 0;
        rootItem()->insertChild(0, k);
        k->setExpanded(true);
    }
    PostDataChanged(Msg::LockHierarchyChanged);
    return true;
}

void TF_LAYER::showMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = TV_ROOM->itemAt(pos);
    // A right click on an item makes it current; on empty space the menu acts on the item that was
    // current before.
    if (item)
        TV_ROOM->setCurrentItem(item);
    item = TV_ROOM->currentItem();
    N_TOP->setEnabled(canMoveUp(item));
    N_UP->setEnabled(canMoveUp(item));
    N_RELEASE->setEnabled(canReleaseChildren(item));
    // pos is in viewport coordinates, as itemAt expects, so it is mapped to the screen from the
    // viewport.
    PM_TREE->popup(TV_ROOM->viewport()->mapToGlobal(pos));
}
