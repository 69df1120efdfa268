/*
 * Gives the program's input fields accessible names taken from the labels around them. An
 * application-wide event filter reacts when a window, label or item view is shown: each label that
 * has text and no buddy becomes the buddy of the field laid out after it. Fields still unnamed get
 * a name from the field before them, a group box title or the window title. Such derived names
 * carry the "ld_derivedName" property, so on a language change they are cleared and rebuilt on the
 * next event-loop turn. Combo boxes pass their name on to their popup view and line edit.
 */
#include "common/AccessibleNames.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>

namespace {

// The layout that holds w directly, searched from w's parent's layout down.
QLayout* LayoutOf(QLayout* layout, QWidget* w, int* index)
{
    // Searches depth-first through nested layouts; *index is written only on a match and is the
    // position inside the returned layout, not inside the outer one.
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) {
            *index = i;
            return layout;
        }
        if (QLayout* inner = item->layout())
            if (QLayout* found = LayoutOf(inner, w, index))
                return found;
    }
    return nullptr;
}

// Only the layout directly holding the label is used. In a grid, a label at column 0 spanning 2
// columns gives the cell at column 2. In a box layout, spacers are skipped, and a nested layout
// right after the label yields null because its item has no widget.
QWidget* FieldAfter(QLabel* label)
{
    QWidget* parent = label->parentWidget();
    if (!parent)
        return nullptr;
    int index = -1;
    QLayout* layout = LayoutOf(parent->layout(), label, &index);
    if (!layout)
        return nullptr;
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getItemPosition(index, &row, &role);
        // A label placed in the field column names nothing.
        if (role != QFormLayout::LabelRole)
            return nullptr;
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        return field ? field->widget() : nullptr;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem* next = grid->itemAtPosition(row, column + columnSpan);
        return next ? next->widget() : nullptr;
    }
    if (qobject_cast<QBoxLayout*>(layout)) {
        for (int i = index + 1; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->spacerItem())
                continue;
            return item->widget();
        }
    }
    return nullptr;
}

// True when the field has an explicit accessible name or a sibling label already points at it as
// buddy.
bool AlreadyNamed(const QWidget* field)
{
    if (!field->accessibleName().isEmpty())
        return true;
    // A label already tied to it.
    const QWidget* parent = field->parentWidget();
    if (!parent)
        return false;
    // Only direct children of the field's parent are checked, so a buddy label under another
    // parent is not seen.
    for (const QLabel* l : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->buddy() == field)
            return true;
    return false;
}

QString LabelOf(const QWidget* field)
{
    if (const QWidget* parent = field->parentWidget())
        for (const QLabel* l : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->buddy() == field)
                return l->text();
    return QString();
}

// The field before this one in its layout (a time beside its date), or null.
QWidget* FieldBefore(QWidget* field)
{
    QWidget* parent = field->parentWidget();
    int index = -1;
    QLayout* layout = parent ? LayoutOf(parent->layout(), field, &index) : nullptr;
    if (!layout)
        return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // A field in column 0 has nothing before it.
        QLayoutItem* before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        return before ? before->widget() : nullptr;
    }
    if (qobject_cast<QBoxLayout*>(layout) && index > 0)
        return layout->itemAt(index - 1)->widget();
    return nullptr;
}

// A name for a field no label stands before: the label of the field before it, else (lists
// and tables, whose accessible name is never taken from a label) the title of the group box
// around it or of its window.
QString DerivedName(QWidget* field)
{
    // For non-list fields, a neighbour's name is borrowed only when that neighbour is itself an
    // operator field, such as a date edit before its time edit; other neighbours give an empty
    // name.
    if (!qobject_cast<QAbstractItemView*>(field)) {
        QWidget* before = FieldBefore(field);
        // A check box in front of a field switches that filter on: its caption names the field.
        if (auto* check = qobject_cast<QCheckBox*>(before))
            return check->text();
        return before && IsOperatorField(before) ? AccessibleNameOf(before) : QString();
    }
    for (QWidget* p = field->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* box = qobject_cast<QGroupBox*>(p))
            if (!box->title().isEmpty())
                return box->title();
    return field->window()->windowTitle();
}

void Derive(QWidget* field)
{
    // Mnemonic ampersands are stripped, so "&Start" becomes "Start"; an empty result leaves the
    // field unnamed.
    const QString name = DerivedName(field).remove(QLatin1Char('&')).trimmed();
    if (name.isEmpty())
        return;
    field->setAccessibleName(name);
    // Marks the name as derived, so a language change rebuilds it rather than treating it as
    // fixed.
    field->setProperty("ld_derivedName", true);
}

class ShowWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    // Always returns false, so every event still reaches its target.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Show) {
            // A label or view shown later may be new to the window, so labels are tied again in
            // its parent.
            if (w->isWindow() || qobject_cast<QLabel*>(w) || qobject_cast<QAbstractItemView*>(w))
                TieLabels(w->isWindow() ? w : w->parentWidget());
        } else if (e->type() == QEvent::LanguageChange && qobject_cast<QComboBox*>(w)) {
            // After the window has retranslated its labels and names.
            QPointer<QComboBox> combo(static_cast<QComboBox*>(w));
            // The flag is read now, before the deferred call clears the name.
            const bool derived = w->property("ld_derivedName").toBool();
            QTimer::singleShot(0, w, [combo, derived] {
                if (!combo)
                    return;
                if (derived) {
                    // Cleared first, so a stale translation is not left behind when the new
                    // derivation comes out empty.
                    combo->setAccessibleName(QString());
                    Derive(combo);
                }
                NameComboParts(combo);
            });
        } else if (e->type() == QEvent::LanguageChange && w->property("ld_derivedName").toBool()) {
            // Derived names follow the new texts once the window has retranslated itself.
            QPointer<QWidget> field(w);
            QTimer::singleShot(0, w, [field] {
                if (!field)
                    return;
                field->setAccessibleName(QString());
                Derive(field);
            });
        }
        return false;
    }
};

} // namespace

// Read-only line edits and the inner parts of spin boxes, combo boxes and header views are not
// operator fields.
bool IsOperatorField(const QWidget* w)
{
    // The inner parts of a spin box, combo box or table belong to their owner.
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent) ||
        qobject_cast<const QHeaderView*>(w))
        return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// Unlike IsOperatorField, read-only line edits outside spin and combo boxes also need a name.
bool NeedsName(const QWidget* w)
{
    if (IsOperatorField(w))
        return true;
    const QWidget* parent = w->parentWidget();
    return qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractSpinBox*>(parent) &&
           !qobject_cast<const QComboBox*>(parent);
}

void TieLabels(QWidget* root)
{
    if (!root)
        return;
    const QList<QLabel*> labels = root->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        // Labels with a buddy or no text are left as they are.
        if (label->buddy() || label->text().isEmpty())
            continue;
        QWidget* field = FieldAfter(label);
        // Item views never become buddies; they get a derived name from a group box or window
        // title in the next loop.
        if (field && NeedsName(field) && !qobject_cast<QAbstractItemView*>(field) && !AlreadyNamed(field))
            label->setBuddy(field);
    }
    // Runs after buddies are set, so fields just tied to a label count as named and are skipped.
    for (QWidget* field : root->findChildren<QWidget*>()) {
        if (field->window() != root->window() || !NeedsName(field) || AlreadyNamed(field))
            continue; // a combo box's own popup list lives in a window of its own
        Derive(field);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>())
        NameComboParts(combo);
}

// An explicit accessible name wins; otherwise the buddy label's text without ampersands is used.
QString AccessibleNameOf(const QWidget* w)
{
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    return LabelOf(w).remove(QLatin1Char('&')).trimmed();
}

void NameComboParts(QComboBox* combo)
{
    const QString name = AccessibleNameOf(combo);
    if (name.isEmpty())
        return;
    combo->view()->setAccessibleName(name);
    if (QLineEdit* edit = combo->lineEdit())
        edit->setAccessibleName(name);
}

// The static pointer makes repeated calls install a single filter, parented to the application.
void InstallAccessibleNames(QApplication& app)
{
    static ShowWatcher* watcher = nullptr;
    if (!watcher) {
        watcher = new ShowWatcher(&app);
        app.installEventFilter(watcher);
    }
}
