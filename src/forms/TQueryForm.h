#pragma once
#include "forms/QueryConditions.h"
#include "forms/QueryRows.h"
#include "forms/ReportForm.h"
#include "forms/TRegisterModel.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class TFlowLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// The date-range filter of a query window: a check box whose caption ends in "从", the
// from-date, "到" and the to-date; the pickers are enabled only while the box is ticked.
class TDateRange : public QWidget
{
    Q_OBJECT
public:
    // caption: the check box text (source text in the owner's context).
    TDateRange(const char* context, const char* caption, QWidget* parent = nullptr);
    bool isChecked() const;
    void setChecked(bool on);
    QDate from() const;
    QDate to() const;
    void setDates(const QDate& from, const QDate& to);
    // Adds "field within the whole days from..to" when ticked.
    void apply(QueryConditions& conditions, const QString& field) const;
    QCheckBox* checkBox() const { return m_check; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    void retranslateUi();

private:
    void refreshEnabled();
    const char* m_context;
    const char* m_caption;
    QCheckBox* m_check;
    QDateEdit* m_from;
    QLabel* m_toLabel;
    QDateEdit* m_to;
};

// A column of a query window's grid.
struct QueryColumn
{
    QString field;
    const char* caption;                            // source text in the window's context
    std::function<QString(const QSqlRecord&)> calc; // calculated text from the whole row
    QString sortField; // what a title click orders by; empty: the column does not sort
    QString dateField; // calculated column showing this stored date-time (date cell in exports)

    // A stored column, sorting by itself.
    static QueryColumn stored(const QString& field, const char* caption);
    // A calculated column; it sorts only when given the stored field to order by.
    static QueryColumn calculated(const QString& field, const char* caption,
                                  std::function<QString(const QSqlRecord&)> text,
                                  const QString& sortField = {}, const QString& dateField = {});
};

// The window every read-only list of the program follows: filters, the tool buttons
// "查询", "报表", "&Excel", "&Web", "退出", a grid over one query (fetched lazily, in the
// three column colours, sortable by title click) and a status line. A window only
// configures it:
//
//   Tf_loginlog::Tf_loginlog(QWidget* parent)
//       : TQueryForm("Tf_loginlog", QT_TRANSLATE_NOOP("Tf_loginlog", "登录日志"), parent)
//   {
//       setStatement(QStringLiteral("SELECT * FROM USERLOGIN"), QStringLiteral("JOBID>0"));
//       ed_user = addTextFilter(QT_TRANSLATE_NOOP("Tf_loginlog", "用户名"));
//       m_dates = addDateRange(QT_TRANSLATE_NOOP("Tf_loginlog", "登录时间从"), true);
//       setColumns({QueryColumn::stored(QStringLiteral("JOBID"), QT_TRANSLATE_NOOP("Tf_loginlog", "流水号")),
//                   ...});
//   }
//   void Tf_loginlog::addConditions(QueryConditions& c) const
//   {
//       if (!ed_user->text().trimmed().isEmpty())
//           c.addTextNoCase(QStringLiteral("USERNAME"), ed_user->text().trimmed());
//       m_dates->apply(c, QStringLiteral("INTIME"));
//   }
//   ReportDef Tf_loginlog::reportDef() const { ... title, columns, summary ... }
//
// The query is: statement + " WHERE " + always-true condition and the filters' conditions
// (values bound) + tail (GROUP BY ...) + " ORDER BY " the sorted column's field (or the
// default order). Reports and exports read every row of that query afresh.
class TQueryForm : public QWidget
{
    Q_OBJECT
public:
    ~TQueryForm() override;

    // ---- state (also for tests) ----
    void runQuery(); // "查询"
    bool isOpen() const { return m_open; }
    int recordCount() const { return m_count; }
    int currentRow() const;
    void setCurrentRow(int row);
    QString statusText() const;
    // Title click on grid column `column`: the sort cycle, then the query runs again.
    void clickTitle(int column);
    QString sortField() const { return m_sortField; }
    int sortMode() const { return m_sortMode; } // 0 none, 1 ascending, 2 descending
    QString sortCaption() const { return m_sortCaption; }
    QString lastSql() const { return m_sql; }
    SqlArgs lastArgs() const { return m_args; }
    TRegisterModel* model() const { return m_model; }
    QTableView* grid() const { return DBGrid1; }
    const QList<QueryColumn>& columns() const { return m_columns; }
    // The rows of the last query with the given columns (a grid column's field gives its
    // text; any other field of the query gives the stored value).
    QueryRows rows(const QList<QPair<QString, QString>>& fieldsAndCaptions) const;
    // The visible grid columns as (field, caption).
    QList<QPair<QString, QString>> gridColumns() const;
    // The report of this window (title, columns, summary...).
    virtual ReportDef reportDef() const;
    // The default title of an export: the window's caption unless the window says more.
    virtual QString exportTitle() const { return windowTitle(); }
    // The answer to the main window's close query.
    int queryClose() { return 1; }

    QPushButton* queryButton() const { return b_query; }
    QPushButton* reportButton() const { return b_report; }
    QPushButton* excelButton() const { return b_excel; }
    QPushButton* webButton() const { return b_web; }
    QPushButton* exitButton() const { return bexit; }

protected:
    TQueryForm(const char* context, const char* title, QWidget* parent);

    // ---- what a window gives ----
    // The fixed first line ("SELECT * FROM USERLOGIN"), the always-true condition on the key
    // ("JOBID>0") and what follows the conditions ("GROUP BY ...").
    void setStatement(const QString& select, const QString& always, const QString& tail = {});
    void setColumns(const QList<QueryColumn>& columns);
    void setSortable(bool on) { m_sortable = on; } // false: title clicks do nothing
    void setDefaultOrder(const QString& order) { m_defaultOrder = order; }
    void setQueryOnShow(bool on) { m_queryOnShow = on; }
    // Exporting also needs a printer (breakfast windows).
    void setExportNeedsPrinter(bool on) { m_exportNeedsPrinter = on; }
    // Adds the conditions of the window's filters.
    virtual void addConditions(QueryConditions& conditions) const {}
    // Runs before the main query opens (detail queries restricted by the same conditions);
    // false ends the run with the grid closed (the window showed why).
    virtual bool beforeOpen(const QueryConditions& conditions) { return true; }
    virtual void afterQuery() {}
    // Once, when the window is first shown (filter defaults).
    virtual void formShow() {}
    virtual void retranslateFilters() {}

    // ---- filter helpers ----
    // A labelled text field on the filter panel; Enter moves on like every field.
    QLineEdit* addTextFilter(const char* caption, const char* objectName);
    TDateRange* addDateRange(const char* caption, bool checked, const char* objectName);
    // A filter of its own on the panel; the filters flow into as many rows as the width needs.
    void addFilterWidget(QWidget* w);
    // A caption (label or the check box that switches the filter on) and its field, kept
    // together on one row; the field is named after the caption.
    void addFilterPair(QWidget* caption, QWidget* field);
    // A further tool button, placed before "退出" (the window sets its text and action).
    QPushButton* addToolButton(const char* objectName);
    QString tr_(const char* text) const;
    const char* m_context;

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void b_queryClick();
    void b_reportClick();
    void exportClick(int mode);
    void refreshButtons();
    void refreshStatus();
    void refreshSortIndicator();
    void retranslateUi();
    void closeData();
    // The query; a re-sort of the rows just shown (same conditions, same values) shows their
    // count at once and counts them afresh once the first page is on screen.
    void openQuery(bool resort);
    void recount(int generation);
    OutputColumn outputColumn(const QString& field, const QString& caption) const;

    const char* m_title;
    QString m_select, m_always, m_tail, m_defaultOrder;
    QList<QueryColumn> m_columns;
    bool m_sortable = true;
    bool m_queryOnShow = false;
    bool m_exportNeedsPrinter = false;
    bool m_shown = false;
    bool m_open = false;
    int m_count = 0;
    QString m_countSql;   // the count behind m_count
    int m_generation = 0; // of the query shown
    QString m_sql;
    SqlArgs m_args;
    QString m_sortField;
    int m_sortMode = 0;
    QString m_sortCaption;
    QList<QPair<QLabel*, const char*>> m_filterLabels;
    QList<TDateRange*> m_ranges;

    QWidget* m_filters;
    TFlowLayout* m_filterLayout;
    QHBoxLayout* m_toolLayout;
    QPushButton* b_query;
    QPushButton* b_report;
    QPushButton* b_excel;
    QPushButton* b_web;
    QPushButton* bexit;
    QTableView* DBGrid1;
    TRegisterModel* m_model;
    QStatusBar* StatusBar1;
    QLabel* m_statusLabel;
};
