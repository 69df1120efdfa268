#pragma once
#include <QList>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>
#include <functional>

// The grid model of register and query windows: the rows of the window's query, fetched
// lazily, shown through the window's column list (field, caption, optional text function of
// the value or of the whole row) and painted in the three grid colours.
class TRegisterModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        const char* caption;                          // translated in the register's context
        std::function<QString(const QVariant&)> text; // empty: the value as text
        bool visible = true;
        // A calculated column: its text from the whole row (field then only names the column).
        std::function<QString(const QSqlRecord&)> rowText;
        int editLength = 0; // > 0: edited in the grid, at most this many characters
        Column(const QString& f, const char* c, std::function<QString(const QVariant&)> t = {}, bool v = true,
               int edit = 0)
            : field(f), caption(c), text(std::move(t)), visible(v), editLength(edit)
        {
        }
        static Column calculated(const QString& f, const char* c, std::function<QString(const QSqlRecord&)> t)
        {
            Column col(f, c);
            col.rowText = std::move(t);
            return col;
        }
    };
    explicit TRegisterModel(const char* context, QObject* parent = nullptr);
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column's value in a row (by field name; case does not matter).
    QVariant value(int row, const QString& field) const;
    // A whole row as the query returned it (QSqlQueryModel::record(row) would go through
    // this model's own column mapping).
    QSqlRecord rowRecord(int row) const;
    void refreshFields(); // after a new query: where each column's field lies

    // In-grid editing: one pending value per row at most, shown until posted or discarded.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    int pendingRow() const { return m_pendingRow; }
    QString pendingField() const;
    QVariant pendingValue() const { return m_pendingValue; }
    void discardPending();
signals:
    void editStarted();

private:
    const char* m_context;
    QList<Column> m_columns;
    QList<int> m_fieldIndex;
    int m_pendingRow = -1;
    int m_pendingColumn = -1;
    QVariant m_pendingValue;
};
