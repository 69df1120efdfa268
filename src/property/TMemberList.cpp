/*
 * Implements the member list. The constructor lays out a tree, a text field and three buttons in a
 * grid and wires their signals. Each entry keeps its key in column 0 under Qt::UserRole, and add
 * rejects a key already present by scanning the rows through contains. refreshButtons recomputes
 * both enabled states after each change. Captions are translated from the stored context at
 * construction and again on every LanguageChange.
 */
#include "property/TMemberList.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// The Captions struct holds plain char pointers that are translated again on each language change,
// so the strings it points to must stay valid for the widget's lifetime.
TMemberList::TMemberList(const Captions& captions, int fieldLength, bool sorted, QWidget* parent)
    : QWidget(parent), m_captions(captions), m_sorted(sorted)
{
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LV_MEMBERS"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(int(captions.columns.size()));
    m_list->header()->setDefaultSectionSize(120);
    m_fieldLabel = new QLabel(this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("ED_MEMBER"));
    m_field->setMaxLength(fieldLength);
    auto mk = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, Enter in the field does not press a dialog's default button;
        // returnPressed is wired to the add button explicitly instead.
        b->setAutoDefault(false);
        return b;
    };
    m_add = mk("B_ADDMEMBER");
    m_remove = mk("B_REMOVEMEMBER");
    m_choose = mk("B_CHOOSEMEMBER");
    auto* l = new QGridLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_list, 0, 0, 1, 5);
    l->addWidget(m_fieldLabel, 1, 0);
    l->addWidget(m_field, 1, 1);
    l->addWidget(m_add, 1, 2);
    l->addWidget(m_remove, 1, 3);
    l->addWidget(m_choose, 1, 4);
    connect(m_field, &QLineEdit::textChanged, this, &TMemberList::refreshButtons);
    connect(m_field, &QLineEdit::returnPressed, m_add, &QPushButton::click);
    // Also fires when a check box changes, which keeps the remove button in step with the ticks.
    connect(m_list, &QTreeWidget::itemChanged, this, &TMemberList::refreshButtons);
    // Text made only of blanks emits nothing; otherwise the signal carries the text untrimmed.
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (!m_field->text().trimmed().isEmpty())
            emit addRequested(m_field->text());
    });
    connect(m_remove, &QPushButton::clicked, this, &TMemberList::removeTicked);
    connect(m_choose, &QPushButton::clicked, this, &TMemberList::chooseRequested);
    retranslateUi();
    refreshButtons();
}

void TMemberList::retranslateUi()
{
    QStringList headers;
    for (const char* c : m_captions.columns)
        headers << QCoreApplication::translate(m_captions.context, c);
    m_list->setHeaderLabels(headers);
    m_fieldLabel->setText(QCoreApplication::translate(m_captions.context, m_captions.field));
    m_add->setText(QCoreApplication::translate(m_captions.context, m_captions.add));
    m_remove->setText(QCoreApplication::translate(m_captions.context, m_captions.remove));
    m_choose->setText(QCoreApplication::translate(m_captions.context, m_captions.choose));
}

void TMemberList::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

void TMemberList::clear()
{
    m_list->clear();
    m_field->clear();
    refreshButtons();
}

void TMemberList::setEntries(const QList<Entry>& entries)
{
    m_list->clear();
    // Goes through add, so an entry whose key already appears in the input is dropped.
    for (const Entry& e : entries)
        add(e);
    refreshButtons();
}

bool TMemberList::contains(const QVariant& key) const
{
    // A linear scan comparing each row's stored key with QVariant equality.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole) == key)
            return true;
    return false;
}

bool TMemberList::add(const Entry& entry)
{
    if (contains(entry.key))
        return false;
    auto* item = new QTreeWidgetItem(entry.texts);
    item->setData(0, Qt::UserRole, entry.key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    m_list->addTopLevelItem(item);
    // When sorting is on, the rows, and so the order keys() returns, follow the first column's
    // text after every insert.
    if (m_sorted)
        m_list->sortItems(0, Qt::AscendingOrder);
    refreshButtons();
    return true;
}

QVariantList TMemberList::keys() const
{
    QVariantList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out << m_list->topLevelItem(i)->data(0, Qt::UserRole);
    return out;
}

int TMemberList::count() const
{
    return m_list->topLevelItemCount();
}

QString TMemberList::text() const
{
    return m_field->text();
}

void TMemberList::setText(const QString& text)
{
    m_field->setText(text);
}

void TMemberList::setTicked(int row, bool on)
{
    // An out-of-range row gives a null item, so the call does nothing.
    if (auto* item = m_list->topLevelItem(row))
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TMemberList::removeTicked()
{
    // Walks from the last row down, so removing a row never shifts a row still to be visited.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i)
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked)
            delete m_list->takeTopLevelItem(i);
    refreshButtons();
}

void TMemberList::refreshButtons()
{
    m_add->setEnabled(!m_field->text().trimmed().isEmpty());
    bool ticked = false;
    // Stops at the first ticked row, since one is enough to enable removal.
    for (int i = 0; i < m_list->topLevelItemCount() && !ticked; ++i)
        ticked = m_list->topLevelItem(i)->checkState(0) == Qt::Checked;
    m_remove->setEnabled(ticked);
}
