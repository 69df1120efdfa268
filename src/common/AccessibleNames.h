#pragma once

#include <QString>

class QApplication;
class QComboBox;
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
// Whether the widget must carry a name: the operator's fields and the read-only fields that
// show a value (card number, status, issuer...).
bool NeedsName(const QWidget* w);

// The name a field keeps whatever it holds: the name set on it, else the text of the label
// tied to it (without its mnemonic). Empty when it has neither.
QString AccessibleNameOf(const QWidget* w);

// A combo box is named by its current value on some platforms: its list and its line edit
// carry the combo box's own name, so a screen reader still tells what the field is.
void NameComboParts(QComboBox* combo);
