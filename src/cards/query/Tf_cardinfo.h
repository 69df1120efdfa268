#pragma once
#include "cards/query/TCardListForm.h"

// "发卡查询": every card ever issued, of every type and status, with what it opens; the
// report "发卡报表", the exports, and "记录" for the cards that carry a log of openings.
class Tf_cardinfo : public TCardListForm
{
    Q_OBJECT
public:
    explicit Tf_cardinfo(QWidget* parent = nullptr);

    ReportDef reportDef() const override; // TR_KEYSY
    QPushButton* recordButton() const { return b_record; }
    void b_recordClick();

protected:
    bool beforeOpen(const QueryConditions& c) override;
    void afterQuery() override;
    void retranslateFilters() override;

private:
    void refreshRecordButton();
    QPushButton* b_record = nullptr;
};
