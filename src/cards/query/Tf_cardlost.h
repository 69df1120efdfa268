#pragma once
#include "cards/query/TCardListForm.h"

// "卡挂失": the valid cards; "挂失" marks the current one lost, "损毁" damaged, in the
// register only (no card and no encoder needed).
class Tf_cardlost : public TCardListForm
{
    Q_OBJECT
public:
    explicit Tf_cardlost(QWidget* parent = nullptr);

    QPushButton* lostButton() const { return b_lost; }
    QPushButton* damagedButton() const { return b_damaged; }
    void b_lostClick();
    void b_damagedClick();

protected:
    bool beforeOpen(const QueryConditions& c) override;
    void afterQuery() override;
    void retranslateFilters() override;

private:
    void mark(bool lost);
    QPushButton* b_lost = nullptr;
    QPushButton* b_damaged = nullptr;
};
