#pragma once
#include "data/Database.h"
#include "forms/TRegisterModel.h"

#include <QVariantMap>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QTableView;
struct RegisterRow;

// The list-and-edit window every register of the property follows: a title bar with flat
// buttons ("生成", "添加"/"保存", "编辑"/"取消", "新锁", "删除", "退出"), a read-only grid or the
// edit panel in the same place, and a status line. Subclasses give the query, the columns,
// the edit panel, the insert defaults, the save with its validations, the delete rule and
// the change code; the states, buttons, close query and reloading live here.
class TRegisterForm : public QWidget
{
    Q_OBJECT
public:
    enum State
    {
        Browsing,
        Editing,
        Inserting
    };
    enum Option
    {
        WithGenerate = 1,
        WithNewLock = 2,
        // Rows are edited in the grid (columns with an edit length) and written when posted:
        // "保存"/"取消" act on the pending row, Enter posts and moves down; no inserting,
        // no deleting.
        InGridEditing = 4
    };

    ~TRegisterForm() override;

    State state() const { return m_state; }
    bool isEditing() const { return m_state != Browsing; }
    // Opens the list data sets and the register's data set (done once on first show).
    void openData();
    bool isOpen() const { return m_opened; }
    // Re-runs the query and returns to the row whose code column holds code (or the row
    // number when code is empty).
    void reload(const QString& code = QString());
    int recordCount() const { return m_count; }
    int currentRow() const;
    void setCurrentRow(int row);
    bool locate(const QString& code);
    QSqlRecord currentRecord() const;
    TRegisterModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QString statusText() const;
    // The answer to the main window's close query: 1 may close, 0 not.
    int queryClose();

    // The status line text of a grid window.
    static QString DataSetStateText(bool open, State state, int recordNo, int recordCount);

    // Buttons by role (for the main window's shortcuts and for tests).
    QPushButton* generateButton() const { return B_GENERATE; }
    QPushButton* addButton() const { return B_ADD; }
    QPushButton* editButton() const { return B_EDIT; }
    QPushButton* newLockButton() const { return B_NEWLOCK; }
    QPushButton* deleteButton() const { return B_DELETE; }
    QPushButton* exitButton() const { return B_EXIT; }
    // Pages (registers with several data sets in one window): -1 when there are none.
    int page() const;
    // Brings a page to the front; refused (false) while a row is being edited.
    bool setPage(int page);
    QTabBar* pageBar() const { return m_pages; }

protected:
    // context: the translation context of the subclass (its class name); title: the caption.
    TRegisterForm(const char* context, const char* title, int options, QWidget* parent);

    // ---- what a register gives ----
    virtual QString selectSql() const = 0;
    virtual SqlArgs selectArgs() const { return {}; }
    virtual QString tableName() const = 0;
    virtual QString keyField() const = 0;  // identifier column
    virtual QString codeField() const = 0; // column that locates a row after a reload
    virtual int changeCode() const = 0;
    virtual void openLists() {} // list data sets, on show
    // Before a row is added ("添加" while browsing); false adds none (it showed why).
    virtual bool mayInsert() { return true; }
    // In-grid editing: writes the row's pending value; false when the store refused it.
    virtual bool postRow(const QSqlRecord& record, const QString& field, const QVariant& value)
    {
        return false;
    }
    virtual void prepareInsert() {}                         // insert defaults into the panel
    virtual void loadForEdit(const QSqlRecord& record) = 0; // the panel from the current row
    // Validations and the store; shows its own messages. On success puts the saved row's
    // code into *code and returns true; false keeps the row in edit mode.
    virtual bool saveRow(bool inserting, QString* code) = 0;
    virtual void afterSave() {} // after the reload and the notification
    // Runs before the delete question; false ends the delete (the rule showed why).
    virtual bool mayDelete(const QSqlRecord& record) { return true; }
    // The deletion itself; shows its own failure. The default deletes the row by key.
    virtual bool deleteRow(const QSqlRecord& record);
    virtual void generate() {}
    virtual void newLock() {}
    virtual void dataChanged(int code) {}
    virtual void focusFirstField(bool inserting) {}
    virtual void retranslatePanel() {}
    // After the buttons were set for browsing or editing (extra buttons follow here).
    virtual void buttonsRefreshed(bool editing) {}
    // Before the data set is read again: lookups that the grid's columns show.
    virtual void refreshLookups() {}
    // Another page came to the front: the register sets its columns for it.
    virtual void pageChanged(int page) {}

    // ---- helpers for registers ----
    void setColumns(const QList<TRegisterModel::Column>& columns);
    void setEditPanel(QWidget* panel);
    // An extra button in the title bar, in front of "添加"; a bar between the buttons and the grid
    // (a filter line, the interface numbers' "应用" line).
    void addTitleButton(QPushButton* button);
    void setFilterBar(QWidget* bar);
    // Tabs above the grid, one per page; the buttons act on the page in front.
    void setPages(const QList<const char*>& captions);
    // A control bound to a column: enabled only while editing. A list with tag 0 takes its
    // first entry when a row is inserted.
    void bindControl(QWidget* control, int tag = 0);
    // Shows the message (information box), focuses the control and returns false.
    bool refuse(const QString& message, QWidget* focus);
    // The values of time rows, in order; false after the first invalid row's message.
    bool takeTimes(const QList<class TTimeRow*>& rows, QList<int>* values);
    // Shows the update-failure text in an error box and returns false.
    bool storeFailed();
    // After a store failure a window whose edits cannot be stored as they are drops them and
    // returns to browsing.
    void abandonEdit() { doCancel(); }
    // The common delete rule: false (after "此数据已被使用！", or the query-failure text)
    // while the counting statement finds rows that still use the key.
    bool unusedBy(const QString& countSql, const QVariant& key);
    // A new row's identifier from NextId: 0 after the processing-failure text (database)
    // or `fullText` (every identifier of the kind is taken).
    // queryText: a failing read shows the query-failure text rather than the processing one.
    int newIdentifier(int kind, const QString& fullText, bool queryText = false);
    // Saves the row with its members in one transaction (RegisterStore) and shows why it
    // could not: "代码 %s 已存在！" (focus on codeEdit), fullText, the processing-failure or
    // the update-failure text. On success *key holds the row's key.
    bool storeRow(const RegisterRow& row, bool inserting, const QString& fullText, QWidget* codeEdit,
                  QVariant* key = nullptr);
    // The pick list of three-digit numbers "001".."064" (passage and lift codes).
    static QComboBox* numberCodeList(QWidget* parent);
    QString tr_(const char* text) const;                      // translate in the register's context
    QVariantMap recordValues(const QSqlRecord& record) const; // upper-case column names
    void refreshStatus();

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

    const char* m_context;

private:
    void B_GENERATEClick();
    void B_ADDClick();
    void B_EDITClick();
    void B_NEWLOCKClick();
    void B_DELETEClick();
    void B_EXITClick();

public:
    // In-grid editing: sends the pending change (false: refused, the row stays in editing).
    // storeText: show the store's own error rather than the update-failure text.
    bool postPending(bool storeText);
    void discardPending();
    // Enter in the grid: posts and moves to the next row (stays on the last).
    void enterInGrid();

private:
    void doInsert();
    void doEdit();
    void doSave();
    void doCancel();
    void setState(State s);
    void refreshButtons();
    void retranslateUi();
    void countRows();
    QWidget* openEditor() const; // the grid's cell editor while one is open

    const char* m_title;
    int m_options;
    State m_state = Browsing;
    bool m_opened = false;
    int m_count = 0;
    QList<QPair<QWidget*, int>> m_bound;
    bool m_posting = false;

    QLabel* LB_TITLE;
    class QHBoxLayout* m_titleLayout;
    QPushButton* B_GENERATE;
    QPushButton* B_ADD;
    QPushButton* B_EDIT;
    QPushButton* B_NEWLOCK;
    QPushButton* B_DELETE;
    QPushButton* B_EXIT;
    QStackedWidget* m_stack;
    QTabBar* m_pages = nullptr;
    class QVBoxLayout* m_barSlot = nullptr;
    QList<const char*> m_pageCaptions;
    QTableView* m_grid;
    QWidget* m_panel = nullptr;
    QStatusBar* StatusBar1;
    QLabel* m_statusLabel;
    TRegisterModel* m_model;
};
