/*
 * Builds the two-list chooser dialog. The constructor lays out the available list LB_ALL, the
 * chosen list LB_SELECT, four move buttons and OK/Cancel, and wires clicks and double clicks to
 * move, which transfers items between the lists. Subclasses load the lists through fill, whose
 * skipChosen mode keeps already chosen keys out of the available list, and read the result with
 * chosenKeys. refreshButtons runs after every selection change, fill and move, so the buttons
 * track what can be moved. Titles and captions are translated in the subclass's context through
 * tr_, while button texts use this class's own context.
 */
#include "property/TChooserBase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

// The four const char* pointers are kept, not copied, so they must outlive the dialog, as string
// literals do.
TChooserBase::TChooserBase(const char* context, const char* title, const char* allCaption,
                           const char* chosenCaption, QWidget* parent)
    : QDialog(parent), m_context(context), m_title(title), m_allCaption(allCaption),
      m_chosenCaption(chosenCaption)
{
    m_allLabel = new QLabel(this);
    m_chosenLabel = new QLabel(this);
    LB_ALL = new QListWidget(this);
    LB_ALL->setObjectName(QStringLiteral("LB_ALL"));
    LB_SELECT = new QListWidget(this);
    LB_SELECT->setObjectName(QStringLiteral("LB_SELECT"));
    for (QListWidget* l : {LB_ALL, LB_SELECT}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setUniformItemSizes(true);
        QFont f = l->font();
        // Monospace, so padded entry texts such as PassageEntryText line up in columns.
        f.setStyleHint(QFont::Monospace);
        f.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("monospace")});
        l->setFont(f);
        connect(l, &QListWidget::itemSelectionChanged, this, &TChooserBase::refreshButtons);
    }
    auto mk = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // No button is auto-default, and keyPressEvent turns Return into a focus move, so Return
        // does not press a button.
        b->setAutoDefault(false);
        return b;
    };
    B_SELECT = mk("B_SELECT");
    B_SELECTALL = mk("B_SELECTALL");
    B_REMOVE = mk("B_REMOVE");
    B_REMOVEALL = mk("B_REMOVEALL");
    B_OK = mk("B_OK");
    B_CANCEL = mk("B_CANCEL");
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {B_SELECT, B_SELECTALL, B_REMOVE, B_REMOVEALL})
        middle->addWidget(b);
    middle->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(m_allLabel, 0, 0);
    grid->addWidget(m_chosenLabel, 0, 2);
    grid->addWidget(LB_ALL, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(LB_SELECT, 1, 2);
    // m_extra sits between the lists and OK/Cancel, for controls that subclasses add through
    // extraArea.
    m_extra = new QVBoxLayout;
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(B_OK);
    bottom->addWidget(B_CANCEL);
    auto* l = new QVBoxLayout(this);
    l->addLayout(grid, 1);
    l->addLayout(m_extra);
    l->addLayout(bottom);

    connect(B_SELECT, &QPushButton::clicked, this, &TChooserBase::selectSelected);
    connect(B_SELECTALL, &QPushButton::clicked, this, &TChooserBase::selectAll);
    connect(B_REMOVE, &QPushButton::clicked, this, &TChooserBase::removeSelected);
    connect(B_REMOVEALL, &QPushButton::clicked, this, &TChooserBase::removeAll);
    connect(LB_ALL, &QListWidget::itemDoubleClicked, this, &TChooserBase::selectSelected);
    connect(LB_SELECT, &QListWidget::itemDoubleClicked, this, &TChooserBase::removeSelected);
    connect(B_OK, &QPushButton::clicked, this, [this] { B_OKClick(); });
    connect(B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 480);
    // During construction the virtual retranslateExtra call reaches only this class's empty
    // version; a subclass override first runs on a later LanguageChange.
    retranslateUi();
}

QString TChooserBase::tr_(const char* text) const
{
    // m_context is the subclass's translation context, so its strings are looked up there rather
    // than under TChooserBase.
    return QCoreApplication::translate(m_context, text);
}

void TChooserBase::retranslateUi()
{
    setWindowTitle(tr_(m_title));
    m_allLabel->setText(tr_(m_allCaption));
    m_chosenLabel->setText(tr_(m_chosenCaption));
    B_SELECT->setText(tr("选中"));
    B_SELECTALL->setText(tr("全部选中"));
    B_REMOVE->setText(tr("取消"));
    B_REMOVEALL->setText(tr("全部取消"));
    B_OK->setText(tr("确定(&O)"));
    B_CANCEL->setText(tr("取消(&C)"));
    retranslateExtra();
}

void TChooserBase::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void TChooserBase::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Return and Enter move focus to the next control instead of going to QDialog's
        // default-button handling.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TChooserBase::fill(QListWidget* list, const QList<ListEntry>& entries, bool skipChosen)
{
    // Keys are compared as strings, so an int key 5 and a text key "5" match.
    QSet<QString> chosen;
    if (skipChosen)
        for (int i = 0; i < LB_SELECT->count(); ++i)
            chosen.insert(LB_SELECT->item(i)->data(Qt::UserRole).toString());
    // Updates stay off while the list is rebuilt item by item.
    list->setUpdatesEnabled(false);
    list->clear();
    for (const ListEntry& e : entries) {
        if (skipChosen && chosen.contains(e.key.toString()))
            continue;
        auto* it = new QListWidgetItem(e.text);
        it->setData(Qt::UserRole, e.key);
        list->addItem(it);
    }
    list->setUpdatesEnabled(true);
    refreshButtons();
}

void TChooserBase::move(QListWidget* from, QListWidget* to, bool all)
{
    int firstRow = -1;
    // i advances only when the item stays, since takeItem shifts the following rows up. Example:
    // in A,B,C,D with B and C selected, B is taken at row 1, C moves to row 1 and is taken, and D
    // is kept; firstRow is 1.
    for (int i = 0; i < from->count();) {
        QListWidgetItem* it = from->item(i);
        if (all || it->isSelected()) {
            if (firstRow < 0)
                firstRow = i;
            // Moved items are appended to the end of the target list in their old order.
            to->addItem(from->takeItem(i));
        } else {
            ++i;
        }
    }
    from->clearSelection();
    to->clearSelection();
    // The entry at the same place (or the last one) becomes the selection.
    if (firstRow >= 0 && from->count() > 0) {
        // Continuing the example, from now holds A,D, and row min(1, 1) selects D; when the tail
        // was moved, the last remaining row is chosen.
        QListWidgetItem* next = from->item(qMin(firstRow, from->count() - 1));
        next->setSelected(true);
        from->setCurrentItem(next);
    }
    refreshButtons();
}

void TChooserBase::selectSelected()
{
    move(LB_ALL, LB_SELECT, false);
}
void TChooserBase::selectAll()
{
    move(LB_ALL, LB_SELECT, true);
}
void TChooserBase::removeSelected()
{
    move(LB_SELECT, LB_ALL, false);
}
void TChooserBase::removeAll()
{
    move(LB_SELECT, LB_ALL, true);
}

void TChooserBase::refreshButtons()
{
    B_SELECT->setEnabled(!LB_ALL->selectedItems().isEmpty());
    B_SELECTALL->setEnabled(LB_ALL->count() > 0);
    B_REMOVE->setEnabled(!LB_SELECT->selectedItems().isEmpty());
    B_REMOVEALL->setEnabled(LB_SELECT->count() > 0);
}

QVariantList TChooserBase::chosenKeys() const
{
    QVariantList keys;
    // Keys come in chosen-list order, which is the order the items were moved in.
    for (int i = 0; i < LB_SELECT->count(); ++i)
        keys << LB_SELECT->item(i)->data(Qt::UserRole);
    return keys;
}

QStringList TChooserBase::availableTexts() const
{
    QStringList t;
    for (int i = 0; i < LB_ALL->count(); ++i)
        t << LB_ALL->item(i)->text();
    return t;
}

QStringList TChooserBase::chosenTexts() const
{
    QStringList t;
    for (int i = 0; i < LB_SELECT->count(); ++i)
        t << LB_SELECT->item(i)->text();
    return t;
}
