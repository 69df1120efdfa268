#pragma once

class QAbstractItemModel;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

// The parts the program's windows are built from, made one way.

// The window's title on the left of its head, in large bold letters.
QLabel* NewWindowTitle(QWidget* parent, const char* objectName = "LB_TITLE");
// A flat tool button of the window's head ("添加", "编辑", "退出"...), at least 72 pixels wide.
QPushButton* NewToolButton(QWidget* parent, const char* objectName);
// A read-only grid of records: whole rows chosen one at a time, 22-pixel rows without row
// headers, columns `columnWidth` wide until the window sizes them.
void SetUpRecordGrid(QTableView* grid, QAbstractItemModel* model, int columnWidth);
