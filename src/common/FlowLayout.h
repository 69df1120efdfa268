#pragma once
#include <QLayout>
#include <QList>

// Lays its items out left to right at their preferred widths and starts a new row where the
// width runs out, so a row of filters fits any window width. An item that itself follows
// the width (a nested flow) takes whole rows of its own. Items of equal width line up in
// columns whose number follows the width.
class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void insertWidget(int index, QWidget* w);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool place) const;
    QList<QLayoutItem*> m_items;
};
