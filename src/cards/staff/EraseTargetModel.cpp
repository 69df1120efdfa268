/*
 * Table model for the erase card's target list, with holder, card type, card number and zone text
 * as columns. setTargets replaces all rows at once, and ticks are kept as row indices in m_ticked,
 * so they stay valid only until the next setTargets. The zone text of a row is computed on its
 * first display and stored per row. Zone names are also shared through the EraseZoneTexts object,
 * and both stores are rebuilt on each setTargets.
 */
#include "cards/staff/EraseTargetModel.h"

#include "cards/CardVocabulary.h"

#include <algorithm>

EraseTargetModel::EraseTargetModel(QObject* parent) : QAbstractTableModel(parent) {}

void EraseTargetModel::setTargets(const QList<EraseTarget>& targets, bool inSearch, bool ticked)
{
    // A full reset, because row indices and with them every stored tick and cached zone text
    // change meaning.
    beginResetModel();
    m_rows = targets;
    m_inSearch = inSearch;
    m_ticked.clear();
    if (ticked)
        for (int i = 0; i < m_rows.size(); ++i)
            m_ticked.insert(i);
    m_zoneOfRow.clear();
    // A fresh EraseZoneTexts drops the zone names cached for the previous rows.
    m_zones = EraseZoneTexts();
    endResetModel();
}

QList<int> EraseTargetModel::ticked() const
{
    QList<int> rows = m_ticked.values();
    // Sorting the row indices gives card numbers in list order, not in the order of the set.
    std::sort(rows.begin(), rows.end());
    QList<int> out;
    for (int r : rows)
        out << m_rows.at(r).cardNo;
    return out;
}

void EraseTargetModel::setTicks(const std::function<bool(bool)>& f)
{
    QSet<int> next;
    // f receives each row's old tick and returns the new one, so one call can tick all, clear all
    // or invert.
    for (int i = 0; i < m_rows.size(); ++i)
        if (f(m_ticked.contains(i)))
            next.insert(i);
    m_ticked = next;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
}

void EraseTargetModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int EraseTargetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EraseTargetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant EraseTargetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const EraseTarget& t = m_rows.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_ticked.contains(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return t.holder;
    case 1:
        return CardTypeName(t.cardType);
    case 2:
        return t.cardNo;
    default: {
        // Column 3 is looked up through EraseZoneTexts once per row and kept in m_zoneOfRow. Later
        // repaints read the stored text, so the card row queries of staff, guest and backup cards
        // run at most once per row.
        auto it = m_zoneOfRow.constFind(index.row());
        if (it == m_zoneOfRow.cend())
            it = m_zoneOfRow.insert(index.row(), m_zones.text(t, m_inSearch));
        return *it;
    }
    }
}

bool EraseTargetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the check box of column 0 can be edited. Any other role or column is refused.
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    if (value.toInt() == Qt::Checked)
        m_ticked.insert(index.row());
    else
        m_ticked.remove(index.row());
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags EraseTargetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant EraseTargetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections beyond the header list fall back to the base class's numbering.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
