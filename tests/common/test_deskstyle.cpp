/*
 * Checks that, with ApplyDeskStyle applied, a combo box holding 64 items keeps its popup to about
 * ComboVisibleItems rows and scrolls the rest. The popup height is allowed one extra row of slack
 * over the limit. The scroll check accepts either a visible scroll bar or a scroll range above
 * zero.
 */
#include "common/DeskStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

// Long pick lists open as a bounded scrolling list, never a popup covering the window.
class TestDeskStyle : public QObject
{
    Q_OBJECT
private slots:
    void longListIsBounded()
    {
        QWidget window;
        window.resize(400, 300);
        auto* combo = new QComboBox(&window);
        // 64 items are well past the visible-row limit, so the popup has to scroll.
        for (int i = 1; i <= 64; ++i)
            combo->addItem(QString::number(i));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(combo->maxVisibleItems(), ComboVisibleItems);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        // The popup may become visible only after event processing, so the check polls.
        QTRY_VERIFY(view->isVisible());
        const int rowHeight = view->sizeHintForRow(0);
        QVERIFY(rowHeight > 0);
        // If rows were 20 px and ComboVisibleItems were 10, any height up to 220 px would pass;
        // the extra row leaves room for frames and margins.
        QVERIFY2(
            view->height() <= rowHeight * (ComboVisibleItems + 1),
            qPrintable(QStringLiteral("popup %1 px for rows of %2 px").arg(view->height()).arg(rowHeight)));
        QVERIFY(view->verticalScrollBar()->isVisible() || view->verticalScrollBar()->maximum() > 0);
        combo->hidePopup();
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ApplyDeskStyle(app);
    TestDeskStyle t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_deskstyle.moc"
