/*
 * Makes the labels, buttons and grid settings the windows share, so every window looks and behaves
 * alike.
 */
#include "common/WindowParts.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

QLabel* NewWindowTitle(QWidget* parent, const char* objectName)
{
    auto* title = new QLabel(parent);
    title->setObjectName(QLatin1String(objectName));
    QFont f = title->font();
    // Eight points above the parent's default font.
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title->setFont(f);
    return title;
}

QPushButton* NewToolButton(QWidget* parent, const char* objectName)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setFlat(true);
    b->setMinimumWidth(72);
    return b;
}

void SetUpRecordGrid(QTableView* grid, QAbstractItemModel* model, int columnWidth)
{
    grid->setModel(model);
    // Rows are selected whole, one at a time, and are never edited in place.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Fixed 22-pixel rows; the row header is hidden.
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(columnWidth);
}
