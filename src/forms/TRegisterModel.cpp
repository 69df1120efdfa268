/*
 * Maps a query's result columns onto a window's own column list and paints them in three
 * alternating colours. setColumns and refreshFields record, for each listed column, the position
 * of its field in the query record. data reads through that position and applies the column's
 * value text function, or builds a calculated column's text from the whole row. In-grid edits are
 * not written to the database: setData keeps one pending value that data shows in its cell until
 * discardPending drops it. refreshFields must run again after each new query, because the
 * positions depend on that query's record.
 */
#include "forms/TRegisterModel.h"

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

TRegisterModel::TRegisterModel(const char* context, QObject* parent)
    : QSqlQueryModel(parent), m_context(context)
{
}

void TRegisterModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
    // Runs after the reset against whatever query is set; with no query yet the record is empty,
    // so every position is -1 and stored columns show nothing until the next refreshFields.
    refreshFields();
}

void TRegisterModel::refreshFields()
{
    m_fieldIndex.clear();
    const QSqlRecord rec = record();
    for (const Column& c : m_columns)
        m_fieldIndex << rec.indexOf(c.field); // case-insensitive
}

int TRegisterModel::columnCount(const QModelIndex& parent) const
{
    // The grid has as many columns as the window's list, not the query, so query fields that are
    // not listed stay hidden.
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TRegisterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::BackgroundRole) {
        // Column colours in turn: tool-tip background, silver, money green.
        switch (index.column() % 3) {
        case 0:
            return QGuiApplication::palette().color(QPalette::ToolTipBase);
        case 1:
            return QColor(0xC0, 0xC0, 0xC0);
        default:
            return QColor(0xC0, 0xDC, 0xC0);
        }
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The pending edit overrides the stored value, so the typed text stays visible until it is
    // posted or discarded.
    if (index.row() == m_pendingRow && index.column() == m_pendingColumn)
        return m_pendingValue;
    const Column& c = m_columns.at(index.column());
    // A calculated column ignores the position list and receives every field of the row.
    if (c.rowText)
        return c.rowText(rowRecord(index.row()));
    // A listed field that the query lacks gives -1 and an empty cell.
    const int fi = m_fieldIndex.value(index.column(), -1);
    if (fi < 0)
        return {};
    // fi is a position in the query record, not a grid column, so the base model reads the raw
    // field there.
    const QVariant v = QSqlQueryModel::data(createIndex(index.row(), fi), Qt::DisplayRole);
    if (c.text)
        return c.text(v);
    return v.toString().trimmed();
}

Qt::ItemFlags TRegisterModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSqlQueryModel::flags(index);
    if (index.isValid() && index.column() < m_columns.size() && m_columns.at(index.column()).editLength > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TRegisterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // One row is edited at a time; the window posts it before another row is entered.
    if (m_pendingRow >= 0 && m_pendingRow != index.row())
        return false;
    // With editLength 10, a 15-character entry keeps its first 10 characters.
    const QString text = value.toString().left(m_columns.at(index.column()).editLength);
    m_pendingRow = index.row();
    m_pendingColumn = index.column();
    m_pendingValue = text;
    emit dataChanged(index, index);
    emit editStarted();
    return true;
}

QString TRegisterModel::pendingField() const
{
    return m_pendingColumn >= 0 ? m_columns.at(m_pendingColumn).field : QString();
}

void TRegisterModel::discardPending()
{
    // The cell is saved before the reset, so dataChanged can still repaint the cell that showed
    // the edit.
    const int row = m_pendingRow, column = m_pendingColumn;
    m_pendingRow = m_pendingColumn = -1;
    m_pendingValue.clear();
    if (row >= 0)
        emit dataChanged(index(row, column), index(row, column));
}

QVariant TRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return QCoreApplication::translate(m_context, m_columns.at(section).caption);
    return QSqlQueryModel::headerData(section, orientation, role);
}

QVariant TRegisterModel::value(int row, const QString& field) const
{
    // The lookup uses the query record rather than the column list, so fields not shown in the
    // grid can still be read.
    const int fi = record().indexOf(field);
    if (fi < 0 || row < 0)
        return {};
    return QSqlQueryModel::data(createIndex(row, fi), Qt::DisplayRole);
}

QSqlRecord TRegisterModel::rowRecord(int row) const
{
    // record() supplies the field names and types, and the loop fills in this row's raw values.
    QSqlRecord rec = record();
    for (int i = 0; i < rec.count(); ++i)
        rec.setValue(i, QSqlQueryModel::data(createIndex(row, i), Qt::EditRole));
    return rec;
}
