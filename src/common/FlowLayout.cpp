/*
 * Flow layout in which arrange() is the one routine behind both heightForWidth(), which only
 * measures, and setGeometry(), which also places the items. Rows fill left to right and wrap when
 * the next item would overflow. The layout owns its items: insertWidget wraps each widget in a
 * QWidgetItem and the destructor deletes what remains.
 */
#include "common/FlowLayout.h"

#include <QStyle>
#include <QWidget>

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent)
{
    setSpacing(6);
}

TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::insertWidget(int index, QWidget* w)
{
    addChildWidget(w);
    // A negative index or one past the end appends.
    m_items.insert(index < 0 || index > m_items.size() ? m_items.size() : index, new QWidgetItem(w));
    invalidate();
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int TFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    // QList::value gives nullptr for an index out of range, which is how callers walking the items
    // find the end.
    return m_items.value(index);
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    // Expands in no direction: items keep their preferred widths.
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    // Measures only: place is false, so no item moves.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // The widest item alone on its row.
    QSize size;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // All items on one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty()) {
            width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
            height = qMax(height, item->sizeHint().height());
        }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // A negative spacing counts as no gap.
    const int gap = qMax(0, spacing());
    int y = area.y();
    QList<QPair<QLayoutItem*, QSize>> row;
    int rowWidth = 0;
    int rowHeight = 0;
    // Places the collected row, each item centred in the row's height.
    auto endRow = [&] {
        if (row.isEmpty())
            return;
        int x = area.x();
        for (const auto& [item, size] : row) {
            if (place)
                item->setGeometry(QRect(QPoint(x, y + (rowHeight - size.height()) / 2), size));
            x += size.width() + gap;
        }
        y += rowHeight + gap;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // An item whose height follows the width takes a full-width row of its own; the open row
        // is closed first so it keeps its place in the order.
        if (item->hasHeightForWidth()) {
            endRow();
            const int h = item->heightForWidth(area.width());
            if (place)
                item->setGeometry(QRect(area.x(), y, area.width(), h));
            y += h + gap;
            continue;
        }
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
        // An item wider than the area is cut to the area's width, so it still fits alone on a row.
        const QSize size(qMin(hint.width(), area.width()), hint.height());
        // Never leaves a row empty: with area 300, gap 6 and items 100 wide, the third needs
        // 100+6+100+6+100 = 312 > 300 and starts row two.
        if (!row.isEmpty() && rowWidth + gap + size.width() > area.width())
            endRow();
        rowWidth += (row.isEmpty() ? 0 : gap) + size.width();
        rowHeight = qMax(rowHeight, size.height());
        row.append({item, size});
    }
    endRow();
    // Each row adds a trailing gap to y, so the last one is taken off; with no visible item the
    // height is the margins alone.
    const int used = y > area.y() ? y - gap - area.y() : 0;
    return used + contentsMargins().top() + contentsMargins().bottom();
}
