/*
 * A tree widget with one row per card type from FirstRightsCardType to LastRightsCardType and four
 * check columns for the mark bits. Each row keeps its card type in column 0 under Qt::UserRole,
 * its mark in column 1 under Qt::UserRole, and whether it was loaded in column 0 under
 * kPresentRole. Clicks and context actions go through setRowMark, which emits markChanged with the
 * old mark. updateMenu then asks MarkMenuState which actions would change anything. setMarks loads
 * rows without emitting.
 */
#include "users/TCardRightsGrid.h"

#include "cards/CardVocabulary.h"
#include "users/Rights.h"
#include "users/UserAdmin.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>

namespace {
// Column of each mark, after the card-type label.
const int kBits[] = {CardRight::Read, CardRight::Issue, CardRight::Modify, CardRight::Erase};
// Uses its own role so the presence flag can share column 0 with the card type under Qt::UserRole.
constexpr int kPresentRole = Qt::UserRole + 1;
} // namespace

TCardRightsGrid::TCardRightsGrid(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("LV_CARDRIGHTS"));
    setColumnCount(5);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c <= 4; ++c)
        header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    auto action = [this](const char* name) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        addAction(a);
        return a;
    };
    m_grant = action("N_GRANT");
    m_revoke = action("N_REVOKE");
    m_grantAll = action("N_GRANTALL");
    m_revokeAll = action("N_REVOKEALL");
    // The single-row actions write 15 or 0 to the current row, and the All actions write the same
    // values to every row.
    connect(m_grant, &QAction::triggered, this, [this] { setAll(15, false); });
    connect(m_revoke, &QAction::triggered, this, [this] { setAll(0, false); });
    connect(m_grantAll, &QAction::triggered, this, [this] { setAll(15, true); });
    connect(m_revokeAll, &QAction::triggered, this, [this] { setAll(0, true); });
    // The card type comes from the item's data and not its row index. A click on column 0 reaches
    // clickMark and is ignored there.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int column) {
        if (it)
            clickMark(it->data(0, Qt::UserRole).toInt(), column);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { updateMenu(); });
    // Every row starts absent with mark 0, so rowMarks always has exactly one entry per card type.
    for (int type = FirstRightsCardType; type <= LastRightsCardType; ++type) {
        auto* it = new QTreeWidgetItem(this);
        it->setData(0, Qt::UserRole, type);
        setRow(type - FirstRightsCardType, 0, false);
    }
    // Runs after the actions exist, because retranslateUi sets their text.
    retranslateUi();
}

void TCardRightsGrid::retranslateUi()
{
    setHeaderLabels({tr("卡类型"), tr("读卡"), tr("发卡"), tr("修改"), tr("注销")});
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setText(0, CardTypeName(topLevelItem(i)->data(0, Qt::UserRole).toInt()));
    m_grant->setText(tr("授权"));
    m_revoke->setText(tr("取消"));
    m_grantAll->setText(tr("全部授权"));
    m_revokeAll->setText(tr("全部取消"));
}

void TCardRightsGrid::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QTreeWidget::changeEvent(e);
}

void TCardRightsGrid::setRow(int row, int mark, bool present)
{
    QTreeWidgetItem* it = topLevelItem(row);
    it->setData(0, kPresentRole, present);
    it->setData(1, Qt::UserRole, mark);
    for (int c = 0; c < 4; ++c) {
        // An absent row has its check state removed so that it shows no boxes, while its stored
        // mark stays 0.
        if (present)
            it->setCheckState(c + 1, (mark & kBits[c]) ? Qt::Checked : Qt::Unchecked);
        else
            it->setData(c + 1, Qt::CheckStateRole, QVariant());
    }
}

void TCardRightsGrid::setRowMark(int row, int mark)
{
    const int previous = rowMarks().value(row);
    const bool wasPresent = topLevelItem(row)->data(0, kPresentRole).toBool();
    // An absent row becomes present and emits even when the mark is unchanged. For example, Revoke
    // on an absent row emits (type, 0, 0).
    if (mark == previous && wasPresent)
        return;
    setRow(row, mark, true);
    emit markChanged(row + FirstRightsCardType, mark, previous);
}

void TCardRightsGrid::setMarks(const QMap<int, int>& marks)
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const int type = row + FirstRightsCardType;
        setRow(row, marks.value(type), marks.contains(type));
    }
    // Selects the first row so that Grant and Revoke have a row to act on.
    if (!currentItem() && topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    updateMenu();
}

QList<int> TCardRightsGrid::rowMarks() const
{
    QList<int> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        out << topLevelItem(i)->data(1, Qt::UserRole).toInt();
    return out;
}

QMap<int, int> TCardRightsGrid::marks() const
{
    QMap<int, int> out;
    const QList<int> m = rowMarks();
    for (int i = 0; i < m.size(); ++i)
        out.insert(i + FirstRightsCardType, m[i]);
    return out;
}

int TCardRightsGrid::mark(int cardType) const
{
    // A card type outside the grid gives 0 through value().
    return rowMarks().value(cardType - FirstRightsCardType);
}

void TCardRightsGrid::clickMark(int cardType, int column)
{
    const int row = cardType - FirstRightsCardType;
    // Read-only mode, the label column and unknown types are ignored.
    if (m_readOnly || column < 1 || column > 4 || row < 0 || row >= topLevelItemCount())
        return;
    // The new mark is ToggleCardMark applied to the bit of the clicked column.
    setRowMark(row, ToggleCardMark(rowMarks().value(row), kBits[column - 1]));
    updateMenu();
}

void TCardRightsGrid::setAll(int mark, bool allRows)
{
    if (m_readOnly)
        return;
    if (allRows) {
        for (int row = 0; row < topLevelItemCount(); ++row)
            setRowMark(row, mark);
    } else if (QTreeWidgetItem* it = currentItem()) {
        setRowMark(indexOfTopLevelItem(it), mark);
    }
    updateMenu();
}

void TCardRightsGrid::updateMenu()
{
    // -1 tells MarkMenuState that no row is selected.
    const MarkMenu m = MarkMenuState(rowMarks(), currentItem() ? indexOfTopLevelItem(currentItem()) : -1);
    m_grant->setEnabled(!m_readOnly && m.grant);
    m_revoke->setEnabled(!m_readOnly && m.revoke);
    m_grantAll->setEnabled(!m_readOnly && m.grantAll);
    m_revokeAll->setEnabled(!m_readOnly && m.revokeAll);
}
