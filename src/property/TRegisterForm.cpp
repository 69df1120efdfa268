/*
 * Drives a register window: a title bar of tool buttons, a grid over TRegisterModel that a stacked
 * widget swaps for the subclass's edit panel, optional page tabs and a status line. Every button
 * routes through the Browsing/Editing/Inserting value in m_state. setState is the only place that
 * switches the stack, enables the bound controls and relabels the buttons through refreshButtons.
 * Data opens once, on first show. After that, reload re-runs the subclass's query, recounts the
 * rows and returns to a row by its code or by its old row number. With InGridEditing the model
 * holds one pending cell: postPending sends it through postRow and reloads, and m_posting keeps
 * the row-change handler from re-entering meanwhile.
 */
#include "property/TRegisterForm.h"
#include "property/TTimeRow.h"

#include "cards/CardVocabulary.h"
#include "data/Counters.h"

#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/WindowParts.h"
#include "data/Database.h"
#include "property/PropertyStore.h"
#include "property/RegisterStore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSqlField>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

// ---- TRegisterForm -------------------------------------------------------------------

namespace {
// Editors of in-grid columns take the column's length.
// Typing puts the window into editing; Enter hands the text over, posts the row and moves on.
class TLengthDelegate : public QStyledItemDelegate
{
public:
    TLengthDelegate(TRegisterModel* model, std::function<void()> typed, std::function<void()> enter,
                    QObject* parent)
        : QStyledItemDelegate(parent), m_model(model), m_typed(std::move(typed)), m_enter(std::move(enter))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A column missing from the model's list falls back to a default Column built from an
            // empty name and empty text, so the editor takes that default's editLength.
            e->setMaxLength(m_model->columns().value(index.column(), {QString(), ""}).editLength);
            // textEdited fires only on user typing, not on programmatic setText, so filling the
            // editor with the cell's value does not move the window into Editing.
            connect(e, &QLineEdit::textEdited, this, [this] { m_typed(); });
        }
        return w;
    }

protected:
    // Enter is taken before the line edit sees it: the text is committed to the model, the editor
    // is closed, and then the form's handler posts and moves down. Returning true keeps the view
    // from also handling the key.
    bool eventFilter(QObject* editor, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = static_cast<QWidget*>(editor);
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                m_enter();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

private:
    TRegisterModel* m_model;
    std::function<void()> m_typed, m_enter;
};
} // namespace

TRegisterForm::TRegisterForm(const char* context, const char* title, int options, QWidget* parent)
    : QWidget(parent), m_context(context), m_title(title), m_options(options)
{
    // The window deletes itself once closed; closeEvent decides whether a close goes ahead at all.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    LB_TITLE = NewWindowTitle(top);
    auto mk = [top](const char* name) { return NewToolButton(top, name); };
    B_GENERATE = mk("B_GENERATE");
    B_ADD = mk("B_ADD");
    B_EDIT = mk("B_EDIT");
    B_NEWLOCK = mk("B_NEWLOCK");
    B_DELETE = mk("B_DELETE");
    B_EXIT = mk("B_EXIT");
    // Every form has the generate and new-lock buttons, but they show only when the options ask
    // for them; refreshButtons changes their enabled state, never their visibility.
    B_GENERATE->setVisible(m_options & WithGenerate);
    B_NEWLOCK->setVisible(m_options & WithNewLock);
    auto* tl = new QHBoxLayout(top);
    m_titleLayout = tl;
    tl->addWidget(LB_TITLE);
    tl->addStretch();
    for (QPushButton* b : {B_GENERATE, B_ADD, B_EDIT, B_NEWLOCK, B_DELETE, B_EXIT})
        tl->addWidget(b);

    m_model = new TRegisterModel(context, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    SetUpRecordGrid(m_grid, m_model, 110);
    // A row change in the grid first posts any pending in-grid edit. If postPending refuses, the
    // selection is put back on the previous cell with m_posting set, so this same handler does not
    // try to post again for that programmatic move.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Leaving an edited row posts it; a refused row keeps the focus.
                if (m_model->pendingRow() >= 0 && !m_posting && now.row() != m_model->pendingRow()) {
                    if (!postPending(true)) {
                        m_posting = true;
                        m_grid->setCurrentIndex(m_model->index(before.row(), before.column()));
                        m_posting = false;
                    }
                }
                refreshStatus();
            });
    // In-grid mode: any key, double-click or the platform edit key opens a cell editor, and
    // selection is per cell. The delegate limits the length and forwards typing and Enter, and the
    // form filters grid keys for Enter and Ctrl+Delete.
    if (m_options & InGridEditing) {
        m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
        m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_grid->setItemDelegate(new TLengthDelegate(
            m_model,
            [this] {
                if (m_state == Browsing)
                    setState(Editing);
            },
            [this] { enterInGrid(); }, m_grid));
        m_grid->installEventFilter(this);
        // Either the delegate's typing callback or the model's editStarted signal moves a browsing
        // window into Editing.
        connect(m_model, &TRegisterModel::editStarted, this, [this] {
            if (m_state == Browsing)
                setState(Editing);
        });
    }

    // The grid is the stack's first page; setEditPanel adds the panel as another page, and
    // setState switches between the two.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_grid);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_statusLabel, 1);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(top);
    // An empty slot between the title bar and the tabs, filled later by setFilterBar.
    m_barSlot = new QVBoxLayout;
    m_barSlot->setContentsMargins(0, 0, 0, 0);
    l->addLayout(m_barSlot);
    // The tabs stay hidden until setPages supplies captions; page() reports -1 while there are
    // none.
    m_pages = new QTabBar(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->hide();
    l->addWidget(m_pages);
    l->addWidget(m_stack, 1);
    l->addWidget(StatusBar1);

    connect(B_GENERATE, &QPushButton::clicked, this, &TRegisterForm::B_GENERATEClick);
    connect(B_ADD, &QPushButton::clicked, this, &TRegisterForm::B_ADDClick);
    connect(B_EDIT, &QPushButton::clicked, this, &TRegisterForm::B_EDITClick);
    connect(B_NEWLOCK, &QPushButton::clicked, this, &TRegisterForm::B_NEWLOCKClick);
    connect(B_DELETE, &QPushButton::clicked, this, &TRegisterForm::B_DELETEClick);
    connect(B_EXIT, &QPushButton::clicked, this, &TRegisterForm::B_EXITClick);
    // retranslateUi also runs refreshButtons, so the buttons get their first captions and enabled
    // states and the status line its first text here.
    retranslateUi();
}

TRegisterForm::~TRegisterForm() = default;

// Looks text up under the subclass's context rather than the tr() context of this class, so
// register captions and page names translate with the register.
QString TRegisterForm::tr_(const char* text) const
{
    return QCoreApplication::translate(m_context, text);
}

// Hides grid column i when the i-th entry is not visible, which relies on the model exposing its
// columns in the order of this list.
void TRegisterForm::setColumns(const QList<TRegisterModel::Column>& columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        m_grid->setColumnHidden(i, !columns.at(i).visible);
}

// setState(Browsing) puts the grid in front and disables every control bound so far. A control
// bound after this call stays enabled until the next state change.
void TRegisterForm::setEditPanel(QWidget* panel)
{
    m_panel = panel;
    m_stack->addWidget(panel);
    setState(Browsing);
}

// Inserts the button just left of B_GENERATE, the first of the standard buttons; a hidden generate
// button still holds its place in the layout.
void TRegisterForm::addTitleButton(QPushButton* button)
{
    m_titleLayout->insertWidget(m_titleLayout->indexOf(B_GENERATE), button);
}

void TRegisterForm::setFilterBar(QWidget* bar)
{
    m_barSlot->addWidget(bar);
}

// Each call appends tabs and connects another currentChanged handler. Adding the first tab to an
// empty QTabBar emits currentChanged before this connect exists, which is why pageChanged(0) is
// called directly at the end. The reload waits for m_opened, because before the first show the
// data is not open.
void TRegisterForm::setPages(const QList<const char*>& captions)
{
    m_pageCaptions = captions;
    for (const char* c : captions)
        m_pages->addTab(tr_(c));
    m_pages->setVisible(!captions.isEmpty());
    connect(m_pages, &QTabBar::currentChanged, this, [this](int index) {
        pageChanged(index);
        if (m_opened)
            reload();
    });
    pageChanged(0);
}

int TRegisterForm::page() const
{
    return m_pages->count() ? m_pages->currentIndex() : -1;
}

// Returns true without touching the tab bar when the page is already in front. Setting the index
// fires currentChanged, which runs pageChanged and, once the data is open, reload.
bool TRegisterForm::setPage(int index)
{
    if (index == page())
        return true;
    if (isEditing())
        return false;
    m_pages->setCurrentIndex(index);
    return true;
}

// Controls are only recorded here. setState enables them while editing and disables them while
// browsing, and doInsert resets combo boxes bound with tag 0.
void TRegisterForm::bindControl(QWidget* control, int tag)
{
    m_bound.append({control, tag});
}

// openLists runs before the first reload, so the subclass's lists are open before the register's
// query is read.
void TRegisterForm::openData()
{
    if (m_opened)
        return;
    m_opened = true;
    openLists();
    reload();
}

// The model can fetch rows in batches (canFetchMore), so its rowCount may be below the true total.
// The count therefore wraps the select in COUNT(*) with the same arguments, and only a failed
// count falls back to the rows fetched so far.
void TRegisterForm::countRows()
{
    bool ok = false;
    const QVariant n =
        MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) t").arg(selectSql()), selectArgs(), &ok);
    m_count = ok ? n.toInt() : m_model->rowCount();
}

// The old row number is remembered so that a reload with no code, or with a code that is no longer
// found, stays near the same place. Example: old row 7 with 5 rows now gives qMin(7, 4) = 4. With
// no rows it gives qMin(7, -1) = -1, which setCurrentRow treats as no selection.
void TRegisterForm::reload(const QString& code)
{
    const int oldRow = currentRow();
    refreshLookups();
    QSqlQuery q(MYDATA->SQLDATA());
    if (!MYDATA->Run(q, selectSql(), selectArgs())) {
        // On query failure the model is emptied and the count set to zero, so the buttons and
        // status show an empty list.
        MsgBox::error(QueryErrorText(), this);
        m_model->clear();
        m_model->refreshFields();
        m_count = 0;
        refreshButtons();
        return;
    }
    m_model->setQuery(std::move(q));
    m_model->refreshFields();
    countRows();
    if (code.isEmpty() || !locate(code))
        setCurrentRow(qMin(qMax(oldRow, 0), m_count - 1));
    refreshButtons();
}

int TRegisterForm::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

// Fetches further batches until the wanted row is loaded or the model runs out. A row past the end
// leaves the current index unchanged; the status line is refreshed in every case.
void TRegisterForm::setCurrentRow(int row)
{
    if (row < 0) {
        refreshStatus();
        return;
    }
    while (row >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    if (row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
    refreshStatus();
}

// Compares trimmed codes without regard to case and picks the first match. The scan continues from
// where it stopped after each fetchMore, and returns false only once every row has been read
// without a match.
bool TRegisterForm::locate(const QString& code)
{
    const QString want = code.trimmed();
    int row = 0;
    for (;;) {
        for (; row < m_model->rowCount(); ++row) {
            if (m_model->value(row, codeField()).toString().trimmed().compare(want, Qt::CaseInsensitive) ==
                0) {
                setCurrentRow(row);
                return true;
            }
        }
        if (!m_model->canFetchMore())
            return false;
        m_model->fetchMore();
    }
}

QSqlRecord TRegisterForm::currentRecord() const
{
    const int row = currentRow();
    return row >= 0 ? m_model->rowRecord(row) : QSqlRecord();
}

// Keys are upper-cased field names whatever case the query returned; a later field whose name
// differs only in case overwrites the earlier one.
QVariantMap TRegisterForm::recordValues(const QSqlRecord& record) const
{
    QVariantMap m;
    for (int i = 0; i < record.count(); ++i)
        m.insert(record.fieldName(i).toUpper(), record.value(i));
    return m;
}

// A data set that is not open shows Inactive whatever the state. Otherwise Inserting maps to
// Insert, Editing to Edit and Browsing to Browse, and the shared formatter adds the position and
// count.
QString TRegisterForm::DataSetStateText(bool open, State state, int recordNo, int recordCount)
{
    DataSetState shown = DataSetState::Inactive;
    if (open)
        shown = state == Inserting ? DataSetState::Insert
                                   : (state == Editing ? DataSetState::Edit : DataSetState::Browse);
    return ::DataSetStateText(shown, recordNo, recordCount);
}

QString TRegisterForm::statusText() const
{
    return m_statusLabel->text();
}

void TRegisterForm::refreshStatus()
{
    // The record number is one-based: row 0 shows as 1, and no current row (-1) shows as 0.
    m_statusLabel->setText(DataSetStateText(m_opened, m_state, currentRow() + 1, m_count));
}

// With a panel, browsing shows the grid and both editing states show the panel. Without one, as in
// in-grid windows, the grid stays in front. Bound controls are enabled exactly when the state is
// not Browsing.
void TRegisterForm::setState(State s)
{
    m_state = s;
    if (m_panel)
        m_stack->setCurrentWidget(s == Browsing ? static_cast<QWidget*>(m_grid) : m_panel);
    const bool editing = s != Browsing;
    for (const auto& b : m_bound)
        b.first->setEnabled(editing);
    refreshButtons();
}

// In-grid windows label add and edit as save and cancel even while browsing, and never show
// delete. Example: an in-grid window that is browsing has both buttons disabled; typing into a
// cell moves it to Editing, which enables them. In panel windows, edit needs at least one row
// while browsing.
void TRegisterForm::refreshButtons()
{
    const bool editing = m_state != Browsing;
    const bool rows = m_count > 0;
    const bool inGrid = m_options & InGridEditing;
    B_ADD->setText(editing || inGrid ? tr("保存") : tr("添加"));
    B_EDIT->setText(editing || inGrid ? tr("取消") : tr("编辑"));
    B_EDIT->setEnabled(editing || (rows && !inGrid));
    B_ADD->setEnabled(editing || !inGrid);
    B_GENERATE->setEnabled(!editing);
    B_NEWLOCK->setEnabled(!editing && rows);
    B_DELETE->setEnabled(!editing && rows);
    B_DELETE->setVisible(!inGrid);
    B_EXIT->setEnabled(!editing);
    m_pages->setEnabled(!editing); // no page change while a row is being edited
    // Pictures beside the program replace the built-in ones when present.
    const char* addPic = editing ? "FILESAVE.bmp" : "filenew.bmp";
    const char* editPic = editing ? "abort.bmp" : "edit.bmp";
    if (QFile::exists(QLatin1String(addPic)))
        B_ADD->setIcon(QIcon(QLatin1String(addPic)));
    if (QFile::exists(QLatin1String(editPic)))
        B_EDIT->setIcon(QIcon(QLatin1String(editPic)));
    buttonsRefreshed(editing);
    refreshStatus();
}

void TRegisterForm::retranslateUi()
{
    setWindowTitle(tr_(m_title));
    LB_TITLE->setText(tr_(m_title));
    B_GENERATE->setText(tr("生成"));
    B_NEWLOCK->setText(tr("新锁"));
    B_DELETE->setText(tr("删除"));
    B_EXIT->setText(tr("退出"));
    for (int i = 0; i < m_pageCaptions.size(); ++i)
        m_pages->setTabText(i, tr_(m_pageCaptions.at(i)));
    refreshButtons();
    retranslatePanel();
    // Emitting headerDataChanged over every column makes the grid re-read its captions in the new
    // language. qMax keeps the range at 0..0 when the model has no columns.
    m_model->headerDataChanged(Qt::Horizontal, 0, qMax(0, m_model->columnCount() - 1));
}

void TRegisterForm::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(e);
}

// Always returns false, so a validation can end with return refuse(...).
bool TRegisterForm::refuse(const QString& message, QWidget* focus)
{
    MsgBox::info(message, this);
    if (focus)
        focus->setFocus();
    return false;
}

// Stops at the first row whose value is negative, leaving values with only the rows before it. An
// unchecked row contributes 0.
bool TRegisterForm::takeTimes(const QList<TTimeRow*>& rows, QList<int>* values)
{
    values->clear();
    for (TTimeRow* row : rows) {
        QString message;
        const int value = row->value(&message);
        if (value < 0) {
            MsgBox::info(message, this);
            return false;
        }
        values->append(value);
    }
    return true;
}

// The count query takes the key as its single bound argument. A failed query also returns false,
// so usage that cannot be checked counts as a refusal.
bool TRegisterForm::unusedBy(const QString& countSql, const QVariant& key)
{
    bool ok = false;
    const int rows = MYDATA->Scalar(countSql, {key}, &ok).toInt();
    if (!ok) {
        MsgBox::error(QueryErrorText(), this);
        return false;
    }
    if (rows > 0)
        return refuse(tr("此数据已被使用！"), nullptr);
    return true;
}

// NextId's sign picks the outcome. A negative result is a failure, shown with the query or
// processing text as queryText says; zero means none is free and shows fullText; a positive result
// is the new identifier. A negative result is clamped to 0, so callers test only for 0.
int TRegisterForm::newIdentifier(int kind, const QString& fullText, bool queryText)
{
    const int id = NextId(kind);
    if (id < 0)
        MsgBox::error(queryText ? QueryErrorText() : ProcessErrorText(), this);
    else if (id == 0)
        MsgBox::info(fullText, this);
    return qMax(id, 0);
}

// Maps each SaveRegisterRow outcome to its message, and only Saved returns true. StoreFailed, or
// any outcome not listed, falls through to the update-failure text of storeFailed.
bool TRegisterForm::storeRow(const RegisterRow& row, bool inserting, const QString& fullText,
                             QWidget* codeEdit, QVariant* key)
{
    switch (SaveRegisterRow(row, inserting, key)) {
    case SaveResult::Saved:
        return true;
    case SaveResult::DuplicateCode:
        // The message takes the value of the row's code column, and focus goes to codeEdit so the
        // code can be corrected at once.
        return refuse(tr("代码 %1 已存在！").arg(row.values.value(row.codeColumn).toString()), codeEdit);
    case SaveResult::NoFreeId:
        return refuse(fullText, nullptr);
    case SaveResult::IdFailed:
        MsgBox::error(ProcessErrorText(), this);
        return false;
    case SaveResult::StoreFailed:
        break;
    }
    return storeFailed();
}

QComboBox* TRegisterForm::numberCodeList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->lineEdit()->setMaxLength(4);
    // arg(i, 3, 10, '0') pads each number, so 7 becomes 007. Typed text may run to four characters
    // and is never added to the list.
    for (int i = 1; i <= 64; ++i)
        list->addItem(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    return list;
}

bool TRegisterForm::storeFailed()
{
    MsgBox::error(UpdateErrorText(), this);
    return false;
}

// ---- buttons ----

void TRegisterForm::B_GENERATEClick()
{
    if (!isEditing())
        generate();
}

// The add button doubles as save: it saves while editing, and always in in-grid windows; otherwise
// it starts an insert.
void TRegisterForm::B_ADDClick()
{
    if (isEditing() || (m_options & InGridEditing))
        doSave();
    else
        doInsert();
}

// The edit button doubles as cancel under the same rule.
void TRegisterForm::B_EDITClick()
{
    if (isEditing() || (m_options & InGridEditing))
        doCancel();
    else
        doEdit();
}

void TRegisterForm::B_NEWLOCKClick()
{
    if (!isEditing() && m_count > 0)
        newLock();
}

// setState(Inserting) comes first, so the panel is in front and the bound controls are enabled
// before the defaults are set. prepareInsert runs after the tag-0 lists are reset, so its defaults
// win over theirs.
void TRegisterForm::doInsert()
{
    if (!mayInsert())
        return;
    setState(Inserting);
    // Lists bound with tag 0 start on their first entry, so a new row gets the first
    // floor, room type or department in the order of the list.
    for (const auto& b : m_bound)
        if (auto* c = qobject_cast<QComboBox*>(b.first); c && b.second == 0 && c->count() > 0)
            c->setCurrentIndex(0);
    prepareInsert();
    focusFirstField(true);
    refreshStatus();
}

// Does nothing without a current row. The panel is filled before the state change, so it already
// holds the row when it comes to the front.
void TRegisterForm::doEdit()
{
    const QSqlRecord rec = currentRecord();
    if (rec.isEmpty())
        return;
    loadForEdit(rec);
    setState(Editing);
    focusFirstField(false);
}

// A failed saveRow returns before setState, so the panel stays open with what was entered. On
// success the reload finds the saved row by the code saveRow filled in, and then other windows are
// told through PostDataChanged with this register's change code.
void TRegisterForm::doSave()
{
    if (m_options & InGridEditing) {
        postPending(false);
        return;
    }
    QString code;
    if (!saveRow(m_state == Inserting, &code))
        return; // stays in edit mode with the user's values
    setState(Browsing);
    reload(code);
    PostDataChanged(changeCode());
    afterSave();
}

// In-grid windows drop the pending cell change. Panel windows go back to the grid without writing
// anything, and the next edit fills the panel from the row again.
void TRegisterForm::doCancel()
{
    if (m_options & InGridEditing) {
        discardPending();
        return;
    }
    setState(Browsing);
    refreshStatus();
}

// Deletes by key. Any result other than exactly one affected row counts as failure, including a
// row that is already gone.
bool TRegisterForm::deleteRow(const QSqlRecord& record)
{
    if (!MYDATA->ExecSql(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(tableName(), keyField()),
                         {record.value(keyField())}) ||
        MYDATA->RowsAffected() != 1) {
        MsgBox::error(DeleteErrorText(), this);
        return false;
    }
    return true;
}

// The subclass's mayDelete rule runs before the question, so a refused row is never asked about.
// The grid is reloaded even after a failed delete, but other windows are told only when it
// succeeded.
void TRegisterForm::B_DELETEClick()
{
    if (isEditing() || m_count == 0)
        return;
    const QSqlRecord rec = currentRecord();
    if (rec.isEmpty() || !mayDelete(rec))
        return;
    if (!MsgBox::ask(tr("是否删除此记录？"), this))
        return;
    const bool ok = deleteRow(rec);
    reload();
    if (ok)
        PostDataChanged(changeCode());
}

void TRegisterForm::B_EXITClick()
{
    close();
}

// The focused widget counts as the cell editor only when it lies inside the grid and is not the
// grid itself.
QWidget* TRegisterForm::openEditor() const
{
    QWidget* w = QApplication::focusWidget();
    return w && w != m_grid && m_grid->isAncestorOf(w) ? w : nullptr;
}

bool TRegisterForm::postPending(bool storeText)
{
    // An open editor hands its text over first.
    if (QWidget* editor = openEditor()) {
        emit m_grid->itemDelegate()->commitData(editor);
        emit m_grid->itemDelegate()->closeEditor(editor);
    }
    // With no pending row there is nothing to write: an in-grid window still in Editing goes back
    // to Browsing, and this counts as success.
    const int row = m_model->pendingRow();
    if (row < 0) {
        if (m_state != Browsing && (m_options & InGridEditing))
            setState(Browsing);
        return true;
    }
    // The error is cleared first, so LastProviderError holds only what this post produced. A
    // refused post keeps the pending value, and the row stays in editing.
    MYDATA->ClearError();
    if (!postRow(m_model->rowRecord(row), m_model->pendingField(), m_model->pendingValue())) {
        if (storeText && !MYDATA->LastProviderError().isEmpty())
            MsgBox::error(MYDATA->LastProviderError(), this);
        else
            MsgBox::error(UpdateErrorText(), this);
        return false;
    }
    // Read the rows again; the posted value is now the stored one.
    const int current = currentRow();
    // m_posting blocks the row-change handler while the reload moves the current index. The
    // pending value is dropped before the reload so it cannot be posted again, and the old row
    // number is restored afterwards.
    m_posting = true;
    m_model->discardPending();
    reload();
    setCurrentRow(current);
    m_posting = false;
    setState(Browsing);
    return true;
}

// Closes the editor without committing, so any typed text is lost together with the pending value.
void TRegisterForm::discardPending()
{
    if (QWidget* editor = openEditor())
        emit m_grid->itemDelegate()->closeEditor(editor);
    m_model->discardPending();
    setState(Browsing);
}

// Moves down only when posting succeeded and a next row exists, keeping the column, or column 0
// when none was current. On the last row the cell stays where it is.
void TRegisterForm::enterInGrid()
{
    if (!postPending(true))
        return;
    const int row = currentRow();
    if (row >= 0 && row + 1 < m_count) {
        const int column = m_grid->currentIndex().column();
        setCurrentRow(row + 1);
        m_grid->setCurrentIndex(m_model->index(row + 1, qMax(column, 0)));
    }
}

bool TRegisterForm::eventFilter(QObject* watched, QEvent* e)
{
    // Applies to in-grid windows only. Enter on the grid itself, with no editor open, posts and
    // moves just like Enter in the delegate.
    if (watched == m_grid && e->type() == QEvent::KeyPress && (m_options & InGridEditing)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            enterInGrid();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // rows are never deleted here
    }
    return QWidget::eventFilter(watched, e);
}

// Yes saves and No cancels. A failed save leaves the window editing, and the final check then
// still answers 0.
int TRegisterForm::queryClose()
{
    if (!isEditing())
        return 1;
    const auto answer = MsgBox::showTitled(windowTitle(), tr("是否保存所做的更改?"), MsgBox::Question,
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    if (answer == QMessageBox::Cancel)
        return 0;
    if (answer == QMessageBox::Yes)
        doSave();
    else
        doCancel();
    return isEditing() ? 0 : 1;
}

bool TRegisterForm::event(QEvent* e)
{
    // Both custom messages are consumed here. DataChanged is ignored until the data is open, and
    // its wParam is passed on as the change code.
    if (e->type() == Msg::QueryCloseChild) {
        static_cast<WindowMessage*>(e)->result = queryClose();
        return true;
    }
    if (e->type() == Msg::DataChanged) {
        if (m_opened)
            dataChanged(int(static_cast<WindowMessage*>(e)->wParam));
        return true;
    }
    return QWidget::event(e);
}

// The first show opens the data; later shows return at once through the m_opened check in
// openData.
void TRegisterForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    openData();
}

void TRegisterForm::closeEvent(QCloseEvent* e)
{
    if (isEditing()) {
        e->ignore(); // refuses quietly while a row is being edited
        return;
    }
    // An accepted close empties the model before the window deletes itself.
    m_model->clear();
    e->accept();
}

void TRegisterForm::keyPressEvent(QKeyEvent* e)
{
    // While editing, Enter steps focus to the next control, much as Tab does.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && isEditing()) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}
