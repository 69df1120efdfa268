/*
 * A query window: toolbar, flowing filter panel, grid on a TRegisterModel, and a status bar.
 * openQuery builds the statement from m_select, the conditions of m_always plus addConditions,
 * m_tail and the sort order, runs it together with a separate count, and only on success stores
 * the SQL, its arguments and the count statement. rows() reuses them, so reports and exports read
 * what the grid shows. Header clicks cycle the sort through m_sortField, m_sortMode and
 * m_sortCaption, which the first show clears. m_generation discards a delayed recount once another
 * query has run. TDateRange is a checkable date pair that adds its condition only while checked.
 */
#include "forms/TQueryForm.h"

#include "cards/CardVocabulary.h"
#include "common/Clock.h"
#include "common/FlowLayout.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/WindowParts.h"
#include "data/Database.h"
#include "forms/ReportPreview.h"
#include "forms/TF_excel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// ---- TDateRange ----------------------------------------------------------------------

TDateRange::TDateRange(const char* context, const char* caption, QWidget* parent)
    : QWidget(parent), m_context(context), m_caption(caption)
{
    m_check = new QCheckBox(this);
    m_from = new QDateEdit(this);
    m_toLabel = new QLabel(this);
    m_to = new QDateEdit(this);
    for (QDateEdit* e : {m_from, m_to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Both dates start at today.
        e->setDate(Clock::now().date());
        // The whole date beside the calendar button.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 40);
    }
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_check);
    l->addWidget(m_from);
    l->addWidget(m_toLabel);
    l->addWidget(m_to);
    connect(m_check, &QCheckBox::toggled, this, [this] { refreshEnabled(); });
    // The dates start disabled unless the box is checked.
    refreshEnabled();
    retranslateUi();
}

bool TDateRange::isChecked() const
{
    return m_check->isChecked();
}
void TDateRange::setChecked(bool on)
{
    m_check->setChecked(on);
    // Refreshed here as well because toggled is not emitted when the state does not change.
    refreshEnabled();
}
QDate TDateRange::from() const
{
    return m_from->date();
}
QDate TDateRange::to() const
{
    return m_to->date();
}

void TDateRange::setDates(const QDate& from, const QDate& to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void TDateRange::apply(QueryConditions& conditions, const QString& field) const
{
    // An unchecked range adds no condition.
    if (isChecked())
        conditions.addDateRange(field, from(), to());
}

void TDateRange::refreshEnabled()
{
    m_from->setEnabled(m_check->isChecked());
    m_to->setEnabled(m_check->isChecked());
}

void TDateRange::retranslateUi()
{
    m_check->setText(QCoreApplication::translate(m_context, m_caption));
    m_toLabel->setText(tr("到"));
    // The from-date is named by the check box before it ("…从"), the to-date by "到".
    m_from->setAccessibleName(m_check->text());
    // Example: the to-date's name is the check box text, a space and the "to" label.
    m_to->setAccessibleName(m_check->text() + QLatin1Char(' ') + m_toLabel->text());
}

// ---- QueryColumn ---------------------------------------------------------------------

QueryColumn QueryColumn::stored(const QString& field, const char* caption)
{
    // A stored column sorts by its own field and has no text function and no date field.
    return {field, caption, {}, field, {}};
}

QueryColumn QueryColumn::calculated(const QString& field, const char* caption,
                                    std::function<QString(const QSqlRecord&)> text, const QString& sortField,
                                    const QString& dateField)
{
    return {field, caption, std::move(text), sortField, dateField};
}

// ---- TQueryForm ----------------------------------------------------------------------

TQueryForm::TQueryForm(const char* context, const char* title, QWidget* parent)
    : QWidget(parent), m_context(context), m_title(title)
{
    // Closing the window deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    auto* tl = new QHBoxLayout(tools);
    auto mk = [&](const char* name) {
        QPushButton* b = NewToolButton(tools, name);
        tl->addWidget(b);
        return b;
    };
    b_query = mk("b_query");
    b_report = mk("b_report");
    b_excel = mk("b_excel");
    b_web = mk("b_web");
    bexit = mk("bexit");
    // The tags match the modes the two export buttons pass to exportClick.
    b_excel->setProperty("tag", 0);
    b_web->setProperty("tag", 1);
    tl->addStretch();
    // Kept so addToolButton can insert its buttons before the exit button.
    m_toolLayout = tl;

    m_filters = new QWidget(this);
    m_filters->setObjectName(QStringLiteral("Panel1"));
    m_filterLayout = new TFlowLayout(m_filters);

    m_model = new TRegisterModel(context, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    SetUpRecordGrid(DBGrid1, m_model, 120);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(false);
    DBGrid1->horizontalHeader()->setResizeContentsPrecision(60); // widths from the first rows
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TQueryForm::clickTitle);
    // The status bar's row number follows the current row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { refreshStatus(); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_statusLabel, 1);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(tools);
    l->addWidget(m_filters);
    l->addWidget(DBGrid1, 1);
    l->addWidget(StatusBar1);

    connect(b_query, &QPushButton::clicked, this, &TQueryForm::b_queryClick);
    connect(b_report, &QPushButton::clicked, this, &TQueryForm::b_reportClick);
    connect(b_excel, &QPushButton::clicked, this, [this] { exportClick(0); });
    connect(b_web, &QPushButton::clicked, this, [this] { exportClick(1); });
    connect(bexit, &QPushButton::clicked, this, &QWidget::close);
    retranslateUi();
    // Report and export stay disabled until a query returns rows.
    refreshButtons();
}

TQueryForm::~TQueryForm() = default;

QString TQueryForm::tr_(const char* text) const
{
    // Captions are translated in the window's own context, not in TQueryForm's.
    return QCoreApplication::translate(m_context, text);
}

void TQueryForm::setStatement(const QString& select, const QString& always, const QString& tail)
{
    m_select = select;
    m_always = always;
    m_tail = tail;
}

void TQueryForm::setColumns(const QList<QueryColumn>& columns)
{
    m_columns = columns;
    QList<TRegisterModel::Column> cols;
    for (const QueryColumn& c : columns) {
        // Calculated columns get their text from the record; stored ones show their value through
        // CellValue.
        if (c.calc)
            cols << TRegisterModel::Column::calculated(c.field, c.caption, c.calc);
        else
            cols << TRegisterModel::Column(c.field, c.caption,
                                           [](const QVariant& v) { return CellValue::fromStored(v).text; });
    }
    m_model->setColumns(cols);
}

QLineEdit* TQueryForm::addTextFilter(const char* caption, const char* objectName)
{
    auto* label = new QLabel(m_filters);
    auto* edit = new QLineEdit(m_filters);
    edit->setObjectName(QLatin1String(objectName));
    // Room numbers, card numbers and names show whole: at least eight digits wide.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(8, QLatin1Char('0'))) + 16);
    // A filter edit is never wider than 160 pixels.
    edit->setMaximumWidth(160);
    label->setBuddy(edit);
    m_filterLabels.append({label, caption});
    label->setText(tr_(caption));
    addFilterPair(label, edit);
    return edit;
}

TDateRange* TQueryForm::addDateRange(const char* caption, bool checked, const char* objectName)
{
    // The range translates its caption in the window's context, like the other filters.
    auto* r = new TDateRange(m_context, caption, m_filters);
    r->setObjectName(QLatin1String(objectName));
    r->setChecked(checked);
    m_ranges << r;
    addFilterWidget(r);
    return r;
}

QPushButton* TQueryForm::addToolButton(const char* objectName)
{
    auto* b = new QPushButton(bexit->parentWidget());
    b->setObjectName(QLatin1String(objectName));
    b->setFlat(true);
    b->setMinimumWidth(72);
    // New buttons go just before the exit button, so exit stays last.
    m_toolLayout->insertWidget(m_toolLayout->indexOf(bexit), b);
    return b;
}

void TQueryForm::addFilterWidget(QWidget* w)
{
    w->setParent(m_filters);
    // An index of -1 appends the widget.
    m_filterLayout->insertWidget(-1, w);
}

void TQueryForm::addFilterPair(QWidget* caption, QWidget* field)
{
    auto* pair = new QWidget(m_filters);
    auto* l = new QHBoxLayout(pair);
    l->setContentsMargins(0, 0, 0, 0);
    caption->setParent(pair);
    field->setParent(pair);
    l->addWidget(caption);
    l->addWidget(field);
    addFilterWidget(pair);
}

// ---- the query ----

void TQueryForm::closeData()
{
    // Used before each query, on failure and on close, so the grid never shows rows of an old
    // statement.
    m_model->clear();
    m_model->refreshFields();
    m_open = false;
    m_count = 0;
}

void TQueryForm::runQuery()
{
    openQuery(false);
}

void TQueryForm::openQuery(bool resort)
{
    QueryConditions c(m_always);
    addConditions(c);
    QString sql = m_select + QLatin1Char(' ') + c.where();
    if (!m_tail.isEmpty())
        sql += QLatin1Char(' ') + m_tail;
    // The count wraps the statement before ORDER BY is added, so a sort change leaves it unchanged
    // and lets sameRows compare equal.
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM (%1) t").arg(sql);
    QString order = m_defaultOrder;
    // Mode 1 sorts ascending, 2 descending, 0 falls back to m_defaultOrder, which may be empty.
    if (m_sortMode != 0 && !m_sortField.isEmpty())
        order = m_sortField + (m_sortMode == 2 ? QStringLiteral(" DESC") : QString());
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;

    // Sorting changes the order, not the rows: counting a million of them again would keep
    // the sorted page waiting.
    const bool sameRows = resort && m_open && countSql == m_countSql && c.args() == m_args;
    // Saved first because closeData sets m_count to zero.
    const int shownCount = m_count;
    closeData();
    // Cleared so a failed query leaves no old statement for rows() or recount.
    m_sql.clear();
    m_args.clear();
    m_countSql.clear();
    // Raised on every query, so a recount scheduled earlier sees it no longer matches.
    const int generation = ++m_generation;
    // beforeOpen can refuse; the data then stays closed and no error is shown here.
    bool ok = beforeOpen(c);
    if (ok) {
        QSqlQuery q(MYDATA->SQLDATA());
        bool counted = false;
        // If the statement fails, counted stays false and the error text is shown.
        if (MYDATA->Run(q, sql, c.args())) {
            if (sameRows) {
                m_count = shownCount;
                counted = true;
            } else {
                m_count = MYDATA->Scalar(countSql, c.args(), &counted).toInt();
            }
        }
        if (!counted) {
            MsgBox::error(QueryErrorText(), this);
            ok = false;
        } else {
            // The statement, arguments and count statement are recorded only once both the query
            // and the count succeeded.
            m_model->setQuery(std::move(q));
            m_model->refreshFields();
            m_open = true;
            m_sql = sql;
            m_args = c.args();
            m_countSql = countSql;
        }
    }
    if (!ok)
        closeData();
    refreshSortIndicator();
    if (m_open && m_count > 0) {
        DBGrid1->resizeColumnsToContents();
        for (int i = 0; i < m_columns.size(); ++i)
            DBGrid1->setColumnWidth(i, DBGrid1->columnWidth(i) + 16);
        setCurrentRow(0);
    }
    refreshButtons();
    refreshStatus();
    if (m_open)
        afterQuery();
    // Rows another station stored since the count are counted once the page is shown.
    if (m_open && sameRows)
        QTimer::singleShot(0, this, [this, generation] { recount(generation); });
}

void TQueryForm::recount(int generation)
{
    // A newer query or a closed data set makes this recount stale.
    if (generation != m_generation || !m_open)
        return; // another query ran since
    bool counted = false;
    const int n = MYDATA->Scalar(m_countSql, m_args, &counted).toInt();
    // A failed recount keeps the count shown without a message.
    if (!counted || n == m_count)
        return; // the count shown stays (the rows themselves came)
    const bool hadRows = m_count > 0;
    m_count = n;
    // A result that grew from none to some rows gets its first row made current.
    if (!hadRows && n > 0)
        setCurrentRow(0);
    // Buttons and status follow the new count.
    refreshButtons();
    refreshStatus();
}

void TQueryForm::b_queryClick()
{
    runQuery();
}

int TQueryForm::currentRow() const
{
    return DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
}

void TQueryForm::setCurrentRow(int row)
{
    // The model loads rows in batches, so it fetches until the row exists or nothing more can be
    // fetched.
    while (row >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    // A row that does not exist, such as -1, leaves the current row unchanged.
    if (row >= 0 && row < m_model->rowCount())
        DBGrid1->setCurrentIndex(m_model->index(row, 0));
    refreshStatus();
}

QString TQueryForm::statusText() const
{
    return m_statusLabel->text();
}

void TQueryForm::refreshStatus()
{
    // currentRow()+1 gives a 1-based position, 0 when no row is current.
    m_statusLabel->setText(
        DataSetStateText(m_open ? DataSetState::Browse : DataSetState::Inactive, currentRow() + 1, m_count));
}

void TQueryForm::refreshButtons()
{
    const bool rows = m_open && m_count > 0;
    b_report->setEnabled(rows);
    b_excel->setEnabled(rows);
    b_web->setEnabled(rows);
}

// ---- sorting ----

void TQueryForm::clickTitle(int column)
{
    // Clicks are ignored when sorting is off or the section has no query column.
    if (!m_sortable || column < 0 || column >= m_columns.size())
        return;
    const QueryColumn& c = m_columns.at(column);
    if (c.sortField.isEmpty()) {
        refreshSortIndicator(); // the header may have flipped its arrow on its own
        return;
    }
    // Worked cycle: a new column sorts ascending (1); the same column clicked again goes
    // descending (2), then back to the default order (0), then ascending again.
    if (c.sortField.compare(m_sortField, Qt::CaseInsensitive) != 0) {
        m_sortField = c.sortField;
        m_sortMode = 1;
    } else {
        m_sortMode = (m_sortMode + 1) % 3;
    }
    // The caption tells apart columns that share one sortField, so only the clicked header shows
    // the arrow.
    m_sortCaption = m_sortMode != 0 ? tr_(c.caption) : QString();
    openQuery(true);
}

void TQueryForm::refreshSortIndicator()
{
    QHeaderView* h = DBGrid1->horizontalHeader();
    int section = -1;
    if (m_sortMode != 0)
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns.at(i).sortField.compare(m_sortField, Qt::CaseInsensitive) == 0 &&
                tr_(m_columns.at(i).caption) == m_sortCaption)
                section = i;
    h->setSortIndicatorShown(section >= 0);
    // Section -1 means no arrow.
    h->setSortIndicator(section, m_sortMode == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---- reports and exports ----

OutputColumn TQueryForm::outputColumn(const QString& field, const QString& caption) const
{
    for (const QueryColumn& c : m_columns)
        if (c.calc && c.field.compare(field, Qt::CaseInsensitive) == 0)
            return {field, caption, c.calc, c.dateField};
    return {field, caption, {}, {}};
}

QueryRows TQueryForm::rows(const QList<QPair<QString, QString>>& fieldsAndCaptions) const
{
    QList<OutputColumn> out;
    for (const auto& fc : fieldsAndCaptions)
        out << outputColumn(fc.first, fc.second);
    // Reads with the last successful statement and arguments, not with what the filter fields hold
    // now.
    return QueryRows(m_sql, m_args, out);
}

QList<QPair<QString, QString>> TQueryForm::gridColumns() const
{
    QList<QPair<QString, QString>> list;
    for (int i = 0; i < m_columns.size(); ++i)
        if (!DBGrid1->isColumnHidden(i))
            list.append({m_columns.at(i).field, tr_(m_columns.at(i).caption)});
    return list;
}

ReportDef TQueryForm::reportDef() const
{
    // An empty definition has no columns, so isValid fails and b_reportClick opens no preview.
    return {};
}

void TQueryForm::b_reportClick()
{
    if (!m_open || m_count == 0)
        return;
    const ReportDef def = reportDef();
    if (!def.isValid())
        return;
    if (!ReportPreview::printerAvailable()) {
        MsgBox::info(tr("您没有安装打印机，不能打印报表。"), this);
        return;
    }
    const int row = currentRow();
    // The grid is disabled while the preview reads and shows the rows, and the current row is set
    // again afterwards.
    DBGrid1->setEnabled(false);
    QList<QPair<QString, QString>> fields;
    for (const ReportColumn& c : def.columns)
        fields.append({c.field, c.caption});
    for (const QString& f : def.sumFields)
        fields.append({f, f});
    ReportPreview::preview(this, def, rows(fields));
    DBGrid1->setEnabled(true);
    setCurrentRow(row);
}

void TQueryForm::exportClick(int mode)
{
    if (!m_open || m_count == 0)
        return;
    // Exports ask for a printer only in windows that set m_exportNeedsPrinter.
    if (m_exportNeedsPrinter && !ReportPreview::printerAvailable()) {
        MsgBox::info(tr("您没有安装打印机，不能打印报表。"), this);
        return;
    }
    const int row = currentRow();
    DBGrid1->setEnabled(false);
    ExportQuery(this, mode, exportTitle());
    DBGrid1->setEnabled(true);
    setCurrentRow(row);
}

// ---- window ----

void TQueryForm::retranslateUi()
{
    setWindowTitle(tr_(m_title));
    b_query->setText(tr("查询"));
    b_report->setText(tr("报表"));
    b_excel->setText(tr("&Excel"));
    b_web->setText(tr("&Web"));
    bexit->setText(tr("退出"));
    for (const auto& l : m_filterLabels)
        l.first->setText(tr_(l.second));
    for (TDateRange* r : m_ranges)
        r->retranslateUi();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_sortMode != 0 && m_columns.at(i).sortField.compare(m_sortField, Qt::CaseInsensitive) == 0)
            m_sortCaption = tr_(m_columns.at(i).caption);
    // Makes the grid fetch its header captions again in the new language.
    m_model->headerDataChanged(Qt::Horizontal, 0, qMax(0, m_model->columnCount() - 1));
    retranslateFilters();
    refreshStatus();
}

void TQueryForm::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

bool TQueryForm::event(QEvent* e)
{
    if (e->type() == Msg::QueryCloseChild) {
        // The window's answer to closing goes back in the message's result.
        static_cast<WindowMessage*>(e)->result = queryClose();
        return true;
    }
    return QWidget::event(e);
}

void TQueryForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show clears the sort, runs formShow and, when m_queryOnShow is set, the
    // query.
    if (m_shown)
        return;
    m_shown = true;
    m_sortField.clear();
    m_sortMode = 0;
    m_sortCaption.clear();
    formShow();
    refreshStatus();
    if (m_queryOnShow)
        runQuery();
}

void TQueryForm::closeEvent(QCloseEvent* e)
{
    // Closing releases the query's data.
    closeData();
    e->accept();
}

void TQueryForm::keyPressEvent(QKeyEvent* e)
{
    // Return or Enter outside the grid moves the focus to the next field.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !DBGrid1->hasFocus()) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}
