/*
 * Exercises the accessible-name rules on real, shown windows. A field must report the text of the
 * label, group box title or check box that stands before it, whether in a form, a grid, a box row
 * or a group. A field with none of these reports the window title. Names are read both through
 * QAccessible::queryAccessibleInterface and through AccessibleNameOf. Each case builds a window,
 * shows it and waits for it to be exposed before checking. The cases also check that names follow
 * later label text and a LanguageChange event, and that a name set with setAccessibleName survives
 * TieLabels.
 */
#include "common/AccessibleNames.h"
#include "common/DeskStyle.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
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
        // The title is the fallback name: the table view added at the end has no label or group
        // before it, and the cases expect it to be named by this title.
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
        // The grid label sits in column 0, and both the date edit in column 1 and the time edit in
        // column 2 are expected to take its text, so one label names every field after it in its
        // row.
        grid->addWidget(new QLabel(QStringLiteral("离店日期")), 0, 0);
        grid->addWidget(date, 0, 1);
        grid->addWidget(time, 0, 2);
        box->addLayout(grid);

        auto* row = new QHBoxLayout;
        auto* count = new QComboBox;
        row->addWidget(new QLabel(QStringLiteral("发卡数量")));
        // The stretch between the label and the combo box checks that an empty layout item does
        // not break the tie to the preceding label.
        row->addStretch();
        row->addWidget(count);
        box->addLayout(row);

        // The group box title, not a label, is the expected name of the list inside it.
        auto* doors = new QGroupBox(QStringLiteral("通道"));
        auto* doorList = new QListWidget;
        (new QVBoxLayout(doors))->addWidget(doorList);
        box->addWidget(doors);
        auto* grid2 = new QTableView;
        box->addWidget(grid2);

        window.show();
        // Names are checked only after exposure, when the layouts have been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const struct
        {
            QWidget* field;
            const char* name;
        } cases[] = {{name, "用户名"},    {date, "离店日期"}, {time, "离店日期"},
                     {count, "发卡数量"}, {doorList, "通道"}, {grid2, "楼层管理"}};
        for (const auto& c : cases) {
            // Reading the name through the accessibility interface checks what assistive tools are
            // given, not just the widget property.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.field);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        }
        // A label's new text (another language) is the field's name at once.
        nameLabel->setText(QStringLiteral("User name"));
        // The comparison follows setText with no event processing in between, so the new text must
        // already be reported.
        QCOMPARE(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name),
                 QStringLiteral("User name"));
        // A name a window gave itself is kept.
        auto* own = new QLineEdit;
        own->setAccessibleName(QStringLiteral("房号"));
        // The new label and field join the box row after the earlier widgets, and TieLabels then
        // runs over the whole window again.
        row->addWidget(new QLabel(QStringLiteral("早餐")));
        row->addWidget(own);
        TieLabels(&window);
        // The field's own name wins even though a label now stands right before it.
        QCOMPARE(QAccessible::queryAccessibleInterface(own)->text(QAccessible::Name), QStringLiteral("房号"));
    }

    // Names that hold whatever the field holds: a combo box (named by its value on this
    // platform) lends its name to its list and line edit; a check box in front of a filter
    // names it; read-only fields showing a value are named too.
    void namesHoldWithValues()
    {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        // The check boxes stand in front of the fields they filter; the cases expect typeCheck to
        // name the type combo box and clockCheck to name both the date and the time edit.
        auto* typeCheck = new QCheckBox(QStringLiteral("卡类型"));
        auto* type = new QComboBox;
        type->addItems({QStringLiteral("客人卡"), QStringLiteral("职员卡")});
        auto* clockCheck = new QCheckBox(QStringLiteral("设置时钟"));
        auto* date = new QDateEdit;
        auto* time = new QTimeEdit;
        auto* roomLabel = new QLabel(QStringLiteral("房号"));
        auto* room = new QComboBox;
        room->setEditable(true);
        room->addItem(QStringLiteral("0101"));
        // The card number field is read-only and already holds text, yet it must still be named by
        // the label before it rather than by its value.
        auto* cardNo = new QLineEdit(QStringLiteral("12345"));
        cardNo->setReadOnly(true);
        for (QWidget* w : std::initializer_list<QWidget*>{typeCheck, type, clockCheck, date, time, roomLabel,
                                                          room, new QLabel(QStringLiteral("卡号")), cardNo})
            row->addWidget(w);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const struct
        {
            QWidget* field;
            const char* name;
        } cases[] = {
            {type, "卡类型"}, {date, "设置时钟"}, {time, "设置时钟"}, {room, "房号"}, {cardNo, "卡号"}};
        for (const auto& c : cases)
            QCOMPARE(AccessibleNameOf(c.field), QString::fromUtf8(c.name));
        // Each combo box's popup list, and its line edit when it is editable (only room here),
        // must carry the same name as the combo box itself.
        for (QComboBox* combo : {type, room}) {
            QCOMPARE(combo->view()->accessibleName(), AccessibleNameOf(combo));
            if (combo->lineEdit())
                QCOMPARE(combo->lineEdit()->accessibleName(), AccessibleNameOf(combo));
        }
        // Switching to the second item checks that the name stays the check box's text and does
        // not follow the shown value.
        type->setCurrentIndex(1);
        QCOMPARE(AccessibleNameOf(type), QStringLiteral("卡类型"));
        // Another language: the label's new text reaches the combo box's parts.
        roomLabel->setText(QStringLiteral("Room"));
        // The combo box's parts take the label's new text only after a LanguageChange event is
        // sent to the combo box and pending events are processed.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(room, &change);
        QCoreApplication::processEvents();
        QCOMPARE(room->view()->accessibleName(), QStringLiteral("Room"));
        QCOMPARE(room->lineEdit()->accessibleName(), QStringLiteral("Room"));
    }
};

int main(int argc, char* argv[])
{
    // The style is applied to the application before any case runs, so every case sees its
    // effects.
    QApplication app(argc, argv);
    ApplyDeskStyle(app);
    TestAccessibleNames t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_accessiblenames.moc"
