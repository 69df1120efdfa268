#pragma once
#include "cards/query/CardQuery.h"
#include "forms/TQueryForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The card list shared by "发卡查询" and "卡挂失": the filters (card type, optionally card
// status, the panel of dates and room that "更多查询条件>>" shows and hides), the columns
// with what each card opens, read per piece of rows the grid shows, and sorting by the
// stored codes of the calculated columns.
class TCardListForm : public TQueryForm
{
    Q_OBJECT
public:
    QCheckBox* cardTypeCheck() const { return ck_cardtype; }
    QComboBox* cardTypeCombo() const { return cb_cardtype; }
    QCheckBox* statusCheck() const { return ck_status; }
    QComboBox* statusCombo() const { return cb_status; }
    TDateRange* issueRange() const { return DT_ISSUE_TIME; }
    TDateRange* modifyRange() const { return DT_MODIFY_TIME; }
    TDateRange* eraseRange() const { return DT_ERASE_TIME; }
    QLineEdit* roomEdit() const { return ed_room; }
    QWidget* conditionsPanel() const { return gb_query; }
    // lb_query: shows or hides the panel of further conditions.
    void toggleConditions();
    QString conditionsLinkText() const;
    // Selects the entry of a code in a combo (false when it has none).
    static bool selectCode(QComboBox* combo, int code);
    // The current row as the database holds it (empty when there is none).
    QSqlRecord currentRecord() const;

protected:
    // withStatus: the card-status filter; withErase: the erase-date filter.
    TCardListForm(const char* context, const char* title, bool withStatus, bool withErase, QWidget* parent);
    // A calculated column of the card list by its field name ("CARDTYPE_STR", ...).
    QueryColumn cardColumn(const QString& field, const char* caption);

    void formShow() override;
    void addConditions(QueryConditions& c) const override;
    bool beforeOpen(const QueryConditions& c) override;
    void retranslateFilters() override;

private:
    const CardQuery::Details& detailsOf(const QSqlRecord& r);
    void refreshEnabled();

    CardQuery::Details m_details;
    QCheckBox* ck_cardtype;
    QComboBox* cb_cardtype;
    QCheckBox* ck_status = nullptr;
    QComboBox* cb_status = nullptr;
    QLabel* lb_query;
    QWidget* gb_query;
    TDateRange* DT_ISSUE_TIME;
    TDateRange* DT_MODIFY_TIME;
    TDateRange* DT_ERASE_TIME = nullptr;
    QLabel* lb_room;
    QLineEdit* ed_room;
};
