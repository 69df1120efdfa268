/*
 * Gives every card window one shared frame. setCardButtons ties the issue, read, modify and erase
 * buttons to F5 to F8, so a click and a key both go through keyPressEvent and its enabled checks,
 * and applyCardRights then enables those buttons from the operator's rights. Custom window
 * messages arrive through event and language changes through changeEvent. Lists registered with
 * watchColumns are re-gridded by eventFilter whenever their viewport is resized. Subclasses supply
 * retranslateUi, dataChanged and the click handlers, and until setCardButtons has run, F5 to F8
 * reach no button.
 */
#include "cards/guest/CardFormBase.h"

#include "cards/TF_ReadCard.h"
#include "common/Messages.h"
#include "users/Rights.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

CardFormBase::CardFormBase(QWidget* parent) : QWidget(parent) {}

void CardFormBase::setCardButtons(QPushButton* issue, QPushButton* read, QPushButton* modify,
                                  QPushButton* erase, bool releaseKey)
{
    m_issue = issue;
    m_read = read;
    m_modify = modify;
    m_erase = erase;
    m_releaseKey = releaseKey;
    // A button does what its key does.
    const QList<QPair<QPushButton*, Qt::Key>> keys = {
        {issue, Qt::Key_F5}, {read, Qt::Key_F6}, {modify, Qt::Key_F7}, {erase, Qt::Key_F8}};
    // A click becomes a synthetic key press, so the button obeys the same enabled, hidden and null
    // rules as its key. The init-capture key = key is needed because a C++17 lambda cannot capture
    // a structured binding directly.
    for (const auto& [button, key] : keys)
        if (button)
            connect(button, &QPushButton::clicked, this, [this, key = key] {
                QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
                keyPressEvent(&e);
            });
}

// The read button is left alone. A null button is skipped. A card type the operator may modify,
// but whose card was not read as valid, still gets a disabled modify button.
void CardFormBase::applyCardRights(int kind, bool validCardRead)
{
    if (m_issue)
        m_issue->setEnabled(HasCardRight(kind, CardRight::Issue));
    // A lost, damaged or cancelled card stays so: the register never turns it valid again.
    if (m_modify)
        m_modify->setEnabled(HasCardRight(kind, CardRight::Modify) && validCardRead);
    if (m_erase)
        m_erase->setEnabled(HasCardRight(kind, CardRight::Erase) && validCardRead);
}

void CardFormBase::B_READClick()
{
    // The dialog runs modally on the stack, and its outcome is not looked at here.
    TF_ReadCard dlg(this);
    dlg.setMode(ReadMode::Plain);
    dlg.exec();
}

void CardFormBase::watchColumns(const QList<QListWidget*>& lists)
{
    for (QListWidget* l : lists) {
        m_columnLists << l;
        // The filter goes on the viewport, because eventFilter matches resizes against each list's
        // viewport.
        l->viewport()->installEventFilter(this);
    }
}

QListWidget* CardFormBase::checkList(const char* name)
{
    // The list is created without a parent and belongs to whatever layout or widget the caller
    // places it in.
    auto* l = new QListWidget;
    l->setObjectName(QLatin1String(name));
    l->setFlow(QListView::LeftToRight);
    l->setWrapping(true);
    l->setResizeMode(QListView::Adjust);
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    return l;
}

void CardFormBase::layOutColumns(QListWidget* list)
{
    int longest = 0;
    for (int i = 0; i < list->count(); ++i)
        longest = qMax(longest, int(list->item(i)->text().size()));
    const int columns = longest < 14 ? 3 : 2;
    // Leave room for the spacing so that the last column still fits.
    const int room = list->viewport()->width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8;
    // Example: a 400-pixel viewport with a 16-pixel scroll bar leaves 376. A longest text of 10
    // characters gives 3 columns of 125, and one of 20 characters gives 2 columns of 188. The
    // width never drops below 60.
    const int width = qMax(60, room / columns);
    const QSize grid(width, list->fontMetrics().height() + 8);
    // An unchanged grid returns early, so a resize that keeps the same width does not rewrite
    // every item's size hint.
    if (list->gridSize() == grid)
        return;
    list->setGridSize(grid);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(grid);
}

bool CardFormBase::event(QEvent* e)
{
    switch (int(e->type())) {
    case Msg::QueryCloseChild:
        // A close query is always answered with 1 here, without asking the subclass.
        static_cast<WindowMessage*>(e)->result = 1;
        return true;
    case Msg::DataChanged:
        // The change code travels in wParam, and the subclass decides what to refill from it.
        dataChanged(int(static_cast<WindowMessage*>(e)->wParam));
        return true;
    default:
        return QWidget::event(e);
    }
}

void CardFormBase::changeEvent(QEvent* e)
{
    // retranslateUi runs before the base class sees the change.
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

void CardFormBase::keyPressEvent(QKeyEvent* e)
{
    const auto enabled = [](const QPushButton* b) { return b && b->isEnabled(); };
    switch (e->key()) {
    // F3 closes the window whatever state the buttons are in.
    case Qt::Key_F3:
        close();
        return;
    case Qt::Key_F5:
        if (enabled(m_issue))
            B_ISSUEClick();
        return;
    case Qt::Key_F6: // a hidden read button leaves the reading to the key
        // A null read button disables F6. A hidden one still lets F6 read, while a visible one
        // must be enabled.
        if (m_read && (m_read->isHidden() || m_read->isEnabled()))
            B_READClick();
        return;
    case Qt::Key_F7:
    case Qt::Key_F8: {
        QPushButton* b = e->key() == Qt::Key_F7 ? m_modify : m_erase;
        // Without a modify or erase button the key falls through to QWidget's handling instead of
        // being consumed.
        if (!b)
            break;
        if (b->isEnabled())
            e->key() == Qt::Key_F7 ? B_MODIFYClick() : B_ERASEClick();
        return;
    }
    case Qt::Key_F9:
        // Without releaseKey, F9 goes on to QWidget like any other unhandled key.
        if (!m_releaseKey)
            break;
        return; // releases a magnetic card on another encoder model; nothing to do with this one
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter and Return step to the next child in focus order and are consumed here.
        focusNextChild();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

bool CardFormBase::eventFilter(QObject* watched, QEvent* e)
{
    // Every resize of a watched viewport re-grids its list. The event is never consumed, so the
    // base filter still sees it.
    if (e->type() == QEvent::Resize)
        for (QListWidget* l : std::as_const(m_columnLists))
            if (watched == l->viewport())
                layOutColumns(l);
    return QWidget::eventFilter(watched, e);
}
