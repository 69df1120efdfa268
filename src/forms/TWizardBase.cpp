/*
 * Builds a wizard dialog with a disabled list of page names beside a stack of pages; the stack
 * always ends with a finishing page holding a note, a check list and a progress bar, with Exit,
 * Previous and Next buttons below. A subclass inserts its pages with addPage, and the enterPage,
 * leavePage, finish and retranslatePages hooks drive the flow. Next asks leavePage before moving
 * on, and on the finishing page it calls finish. refreshButtons ties Next to that list: Next is
 * enabled only while the list has rows and no progress is showing. The title, page names and
 * captions are kept as source text and translated in m_context by retranslateUi, which also runs
 * on every language change.
 */
#include "forms/TWizardBase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TWizardBase::TWizardBase(const char* context, const char* title, QList<const char*> pageNames,
                         QWidget* parent)
    : QDialog(parent), m_context(context), m_title(title), m_pageNames(pageNames)
{
    // Disabled so that only the buttons change the page. Each item's text is filled in later by
    // retranslateUi.
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("LB_PAGES"));
    m_names->setFixedWidth(130);
    m_names->setEnabled(false);
    // retranslateUi indexes these items by position, so there must be exactly one item per page
    // name.
    for (int i = 0; i < m_pageNames.size(); ++i)
        m_names->addItem(QString());
    m_pages = new QStackedWidget(this);

    // The finishing page: the candidate list with its progress.
    auto* last = new QWidget(this);
    m_noteLabel = new QLabel(last);
    LV_LIST = new QTreeWidget(last);
    LV_LIST->setObjectName(QStringLiteral("LV_LIST"));
    LV_LIST->setRootIsDecorated(false);
    LV_LIST->setUniformRowHeights(true);
    PB_PROGRESS = new QProgressBar(last);
    PB_PROGRESS->setObjectName(QStringLiteral("PB_PROGRESS"));
    LB_PROGRESS = new QLabel(last);
    auto* ll = new QVBoxLayout(last);
    ll->addWidget(m_noteLabel);
    ll->addWidget(LV_LIST, 1);
    ll->addWidget(LB_PROGRESS);
    ll->addWidget(PB_PROGRESS);

    B_EXIT = new QPushButton(this);
    B_EXIT->setObjectName(QStringLiteral("B_EXIT"));
    B_PREV = new QPushButton(this);
    B_PREV->setObjectName(QStringLiteral("B_PREV"));
    B_NEXT = new QPushButton(this);
    B_NEXT->setObjectName(QStringLiteral("B_NEXT"));
    // With auto-default off, Enter is not taken by a button, so keyPressEvent can move focus
    // instead.
    for (QPushButton* b : {B_EXIT, B_PREV, B_NEXT})
        b->setAutoDefault(false);
    auto* body = new QHBoxLayout;
    body->addWidget(m_names);
    body->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_EXIT);
    buttons->addWidget(B_PREV);
    buttons->addWidget(B_NEXT);
    auto* l = new QVBoxLayout(this);
    l->addLayout(body, 1);
    l->addLayout(buttons);
    // The finishing page is added first, so index count - 1 always refers to it.
    m_pages->addWidget(last);

    connect(B_EXIT, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_PREV, &QPushButton::clicked, this, &TWizardBase::goBack);
    connect(B_NEXT, &QPushButton::clicked, this, &TWizardBase::goNext);
    // Ticking or unticking a row rechecks whether Next may finish.
    connect(LV_LIST, &QTreeWidget::itemChanged, this, [this] { refreshButtons(); });
    resize(640, 420);
    // Hides the progress, enables the list and sets the button states before any page exists.
    showProgress(false);
}

QString TWizardBase::tr_(const char* text) const
{
    return QCoreApplication::translate(m_context, text);
}

void TWizardBase::addPage(QWidget* page)
{
    // Pages go in front of the finishing page.
    m_pages->insertWidget(m_pages->count() - 1, page);
    // After two addPage calls the stack is [p0, p1, finishing], and every call returns to p0.
    showPage(0);
}

void TWizardBase::setListHeader(const QList<const char*>& captions, const char* note)
{
    m_listCaptions = captions;
    m_note = note;
    // The header captions themselves are set by retranslateUi, which also refreshes the other
    // texts.
    LV_LIST->setColumnCount(captions.size());
    retranslateUi();
}

int TWizardBase::page() const
{
    return m_pages->currentIndex();
}

void TWizardBase::showPage(int index)
{
    m_pages->setCurrentIndex(index);
    m_names->setCurrentRow(index);
    refreshButtons();
    // enterPage runs after the switch and the button refresh, so the hook sees the new page as
    // current.
    enterPage(index);
    // Focuses the page's first focus-chain widget, but only if that widget lies inside the page.
    if (QWidget* w = m_pages->currentWidget())
        if (QWidget* first = w->nextInFocusChain(); first && w->isAncestorOf(first))
            first->setFocus();
}

void TWizardBase::refreshButtons()
{
    const bool last = page() == m_pages->count() - 1;
    B_PREV->setEnabled(page() > 0);
    B_NEXT->setText(last ? tr("确定(&O)") : tr("下一步(&N)"));
    // On the finishing page, an empty list or a running progress disables Next.
    B_NEXT->setEnabled(!last || (LV_LIST->topLevelItemCount() > 0 && LV_LIST->isEnabled()));
}

void TWizardBase::goNext()
{
    if (page() == m_pages->count() - 1) {
        // goNext checks the state itself, so a call that does not come from the button cannot
        // finish either.
        if (!B_NEXT->isEnabled())
            return;
        finish();
        return;
    }
    // When leavePage returns false, the wizard stays on the current page.
    if (!leavePage(page()))
        return;
    showPage(page() + 1);
}

void TWizardBase::goBack()
{
    if (page() > 0)
        showPage(page() - 1);
}

void TWizardBase::setAllTicked(bool on)
{
    for (int i = 0; i < LV_LIST->topLevelItemCount(); ++i)
        LV_LIST->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TWizardBase::setProgressText(const QString& text)
{
    LB_PROGRESS->setText(text);
}

void TWizardBase::showProgress(bool on)
{
    PB_PROGRESS->setVisible(on);
    LB_PROGRESS->setVisible(on);
    LV_LIST->setEnabled(!on);
    // The bar is reset while hidden, so the next run starts from zero.
    if (!on)
        PB_PROGRESS->setValue(0);
    refreshButtons();
}

void TWizardBase::retranslateUi()
{
    setWindowTitle(tr_(m_title));
    for (int i = 0; i < m_pageNames.size(); ++i)
        m_names->item(i)->setText(tr_(m_pageNames.at(i)));
    QStringList header;
    for (const char* c : m_listCaptions)
        header << tr_(c);
    LV_LIST->setHeaderLabels(header);
    // With no note set, the label keeps its previous text.
    if (m_note)
        m_noteLabel->setText(tr_(m_note));
    B_EXIT->setText(tr("退 出(&X)"));
    B_PREV->setText(tr("上一步(&P)"));
    refreshButtons();
    // Page texts are retranslated after the base dialog's texts.
    retranslatePages();
}

void TWizardBase::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}

void TWizardBase::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control instead of closing the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter therefore never accepts the dialog; leaving happens only through the buttons.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
