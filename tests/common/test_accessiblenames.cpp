#include "common/AccessibleNames.h"
#include "common/DeskStyle.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

// Labels become the names of the fields they stand before, whatever the layout.
class TestAccessibleNames : public QObject
{
    Q_OBJECT
private slots:
    void fieldsTakeTheirLabels()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("楼层管理"));
        auto* box = new QVBoxLayout(&window);

        auto* form = new QFormLayout;
        auto* name = new QLineEdit;
        auto* nameLabel = new QLabel(QStringLiteral("用户名"));
        form->addRow(nameLabel, name);
        box->addLayout(form);

        auto* grid = new QGridLayout;
        auto* date = new QDateEdit;
        auto* time = new QTimeEdit;
        grid->addWidget(new QLabel(QStringLiteral("离店日期")), 0, 0);
        grid->addWidget(date, 0, 1);
        grid->addWidget(time, 0, 2);
        box->addLayout(grid);

        auto* row = new QHBoxLayout;
        auto* count = new QComboBox;
        row->addWidget(new QLabel(QStringLiteral("发卡数量")));
        row->addStretch();
        row->addWidget(count);
        box->addLayout(row);

        auto* doors = new QGroupBox(QStringLiteral("通道"));
        auto* doorList = new QListWidget;
        (new QVBoxLayout(doors))->addWidget(doorList);
        box->addWidget(doors);
        auto* grid2 = new QTableView;
        box->addWidget(grid2);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const struct
        {
            QWidget* field;
            const char* name;
        } cases[] = {{name, "用户名"},    {date, "离店日期"}, {time, "离店日期"},
                     {count, "发卡数量"}, {doorList, "通道"}, {grid2, "楼层管理"}};
        for (const auto& c : cases) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.field);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        }
        // A label's new text (another language) is the field's name at once.
        nameLabel->setText(QStringLiteral("User name"));
        QCOMPARE(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name),
                 QStringLiteral("User name"));
        // A name a window gave itself is kept.
        auto* own = new QLineEdit;
        own->setAccessibleName(QStringLiteral("房号"));
        row->addWidget(new QLabel(QStringLiteral("早餐")));
        row->addWidget(own);
        TieLabels(&window);
        QCOMPARE(QAccessible::queryAccessibleInterface(own)->text(QAccessible::Name), QStringLiteral("房号"));
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ApplyDeskStyle(app);
    TestAccessibleNames t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_accessiblenames.moc"
