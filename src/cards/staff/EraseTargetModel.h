#pragma once
#include "cards/staff/SettingIssue.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <functional>

// The erase card's list of target cards: holder (with its tick), card type, card number and
// zone text. It holds plain rows, however many the search finds; the zone text of a row is
// looked up when the row is first shown.
class EraseTargetModel : public QAbstractTableModel
{
public:
    explicit EraseTargetModel(QObject* parent = nullptr);

    // inSearch: the rows of a search (a master card's zone text is its number), else a read card.
    void setTargets(const QList<EraseTarget>& targets, bool inSearch, bool ticked = false);
    const QList<EraseTarget>& targets() const { return m_rows; }
    // Ticked card numbers, in list order.
    QList<int> ticked() const;
    void setTicks(const std::function<bool(bool)>& f); // new tick from the old one, for every row
    void setHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<EraseTarget> m_rows;
    QSet<int> m_ticked; // rows
    bool m_inSearch = true;
    QStringList m_headers;
    mutable EraseZoneTexts m_zones;
    mutable QHash<int, QString> m_zoneOfRow;
};
