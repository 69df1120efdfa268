#pragma once
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>

// One value of a query row as grids, reports and exports show it: numbers stay numbers,
// date-times are date-times (shown by DateTimeDisplayText), everything else is text.
struct CellValue
{
    enum Kind
    {
        Empty,
        Text,
        Number,
        DateTime
    };
    Kind kind = Empty;
    QString text; // what the grid and the report show
    double number = 0;
    QDateTime dateTime;

    // A stored value as the database returned it. Date-times come as date-time values or,
    // from the embedded database, as text in the fixed form "yyyy-MM-dd HH:mm:ss[.zzz]".
    static CellValue fromStored(const QVariant& v);
    // A calculated column's text; when the column shows a stored date-time, that value
    // (so exports write a date cell where the text is shown).
    static CellValue fromText(const QString& text, const QVariant& shownDateTime = {});
};

// A column of a query's output: a stored field, or a calculated text from the whole row.
struct OutputColumn
{
    QString field;
    QString caption;
    std::function<QString(const QSqlRecord&)> calc; // empty: the stored field
    QString dateField;                              // calculated: the stored date-time it shows

    CellValue value(const QSqlRecord& row) const;
};

// The A1 name of a column number counted from 1: 1 "A", 26 "Z", 27 "AA", 53 "BA".
QString ColumnLetters(int column);
// The width of a text in spreadsheet character units: a wide (CJK) character counts 2.
int DisplayWidth(const QString& text);
