#pragma once

class QApplication;
class QWidget;

// Screen readers and UI automation find a field by its label. A label that stands before
// its field in a layout (form row, grid cell to its left, or the previous item of a box
// layout) becomes the field's buddy, so the field's accessible name is the label's text in
// whatever language is shown. A list or table without a label takes the title of the group
// box around it, else the window's title. Nothing is changed where a window set a buddy or a name itself.
void TieLabels(QWidget* root);

// Ties the labels of every window as it is shown (installed once at start-up).
void InstallAccessibleNames(QApplication& app);

// Whether the widget takes input from the operator (what must carry a name).
bool IsOperatorField(const QWidget* w);
