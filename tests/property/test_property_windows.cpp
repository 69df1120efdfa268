/*
 * Drives the property windows as a user would, each against a fresh TestDb seeded in init: the
 * room register form, the lock and floor generation wizards, the floor and room choosers, and the
 * lock hierarchy tree. Message boxes run in test mode, so tests read the shown texts back and set
 * the next answer in advance. A Sink registered as the main window collects the change codes the
 * windows post. This lets each test check which notifications a save, delete or generation sends.
 */
#include "PropertyFixture.h"
#include "TestDb.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/TF_LAYER.h"
#include "property/TF_autofloor.h"
#include "property/TF_autoroom.h"
#include "property/TTimeRow.h"
#include "property/Tf_floor.h"
#include "property/Tf_room.h"
#include "property/Tf_selfloor.h"
#include "property/Tf_selroom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace Fixture;

// Stands in for the main window: collects the change codes posted to it.
class Sink : public QObject
{
public:
    // Change codes in arrival order, kept until take() empties them.
    QList<int> codes;
    QList<int> take()
    {
        // Posted events are delivered first, so codes posted just before take() are included.
        QCoreApplication::sendPostedEvents(this);
        QList<int> c = codes;
        codes.clear();
        return c;
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == Msg::DataChanged) {
            // The change code travels in the message's wParam.
            codes << int(static_cast<WindowMessage*>(e)->wParam);
            return true;
        }
        return QObject::event(e);
    }
};

class TestPropertyWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // One Sink serves the whole test class and is registered once in initTestCase.
    Sink sink;

    // Reads one Room column by lock number as text, so numeric columns compare as decimal strings.
    QString roomValue(const QString& lockNo, const QString& column)
    {
        return MYDATA->Scalar(QStringLiteral("SELECT %1 FROM Room WHERE LOCKNO=?").arg(column), {lockNo})
            .toString();
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // In test mode the tests read shown texts through shownTexts and lastText, and set answers
        // through setNextAnswer.
        MsgBox::setTestMode(true);
        // From here on, windows post their change notifications to the sink.
        SetMainWindowObject(&sink);
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // Floors and room types in code order differ from identifier order on purpose.
        floor(1, QStringLiteral("0002"), QStringLiteral("2楼"), 2);
        floor(2, QStringLiteral("0001"), QStringLiteral("1楼"), 1);
        roomType(1, QStringLiteral("02"), QStringLiteral("套间"));
        roomType(2, QStringLiteral("01"), QStringLiteral("标准间"));
        // Clears the texts and codes left by the previous test so each test starts empty.
        MsgBox::clearShown();
        sink.take();
    }
    void cleanup() { db.reset(); }

    // ---- the register pattern ----

    void states_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("addText");
        QTest::addColumn<QString>("editText");
        QTest::addColumn<QString>("enabled"); // 生成 添加 编辑 删除 退出 as 1/0
        QTest::addColumn<int>("state");
        // With no rows, edit and delete are disabled, while generate, add and exit stay enabled.
        QTest::newRow("browsing, empty") << false << ""
                                         << "添加"
                                         << "编辑"
                                         << "11001" << int(TRegisterForm::Browsing);
        QTest::newRow("browsing, rows") << true << ""
                                        << "添加"
                                        << "编辑"
                                        << "11111" << int(TRegisterForm::Browsing);
        // While inserting, only add (now save) and edit (now cancel) are enabled.
        QTest::newRow("inserting") << false << "add"
                                   << "保存"
                                   << "取消"
                                   << "01100" << int(TRegisterForm::Inserting);
        QTest::newRow("editing") << true << "edit"
                                 << "保存"
                                 << "取消"
                                 << "01100" << int(TRegisterForm::Editing);
        // A second edit click while editing acts as cancel and returns to browsing.
        QTest::newRow("cancelled") << true << "edit,cancel"
                                   << "添加"
                                   << "编辑"
                                   << "11111" << int(TRegisterForm::Browsing);
    }
    void states()
    {
        QFETCH(bool, rows);
        QFETCH(QString, action);
        QFETCH(QString, addText);
        QFETCH(QString, editText);
        QFETCH(QString, enabled);
        QFETCH(int, state);
        if (rows)
            room(1, QStringLiteral("0101"), 1, 1);
        Tf_room w;
        w.show();
        // Each action is a click: add clicks the add button, and anything else clicks the edit
        // button, so cancel is an edit click.
        for (const QString& a : action.split(QLatin1Char(','), Qt::SkipEmptyParts))
            (a == QLatin1String("add") ? w.addButton() : w.editButton())->click();
        QCOMPARE(int(w.state()), state);
        QCOMPARE(w.addButton()->text(), addText);
        QCOMPARE(w.editButton()->text(), editText);
        QString got;
        for (QPushButton* b :
             {w.generateButton(), w.addButton(), w.editButton(), w.deleteButton(), w.exitButton()})
            got += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, enabled);
        // The grid while browsing, the panel otherwise; bound controls follow.
        QCOMPARE(w.grid()->isVisible(), state == TRegisterForm::Browsing);
        QCOMPARE(w.lockNoEdit()->isEnabled(), state != TRegisterForm::Browsing);
    }

    void insertDefaults()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        Tf_room w;
        w.show();
        // The status text changes from browsing to inserting, and while inserting it names the
        // next record number, 2.
        QCOMPARE(w.statusText(), QStringLiteral("浏览记录/记录总数：1/1"));
        w.addButton()->click();
        QCOMPARE(w.statusText(), QStringLiteral("添加第 2 条记录"));
        // First floor and room type in code order.
        QCOMPARE(w.floorList()->currentData().toInt(), 2);
        // Floor id 2 has code 0001 and room type id 2 has code 01, so code order picks these ids.
        QCOMPARE(w.roomTypeList()->currentData().toInt(), 2);
        QVERIFY(!w.autoOpenRow()->isChecked());
        // For a new room both time rows are unticked, with 08:00 to 18:00 for auto open and an end
        // of 20:00 for the other row.
        QCOMPARE(w.autoOpenRow()->startText(), QStringLiteral("08:00"));
        QCOMPARE(w.autoOpenRow()->endText(), QStringLiteral("18:00"));
        QCOMPARE(w.openRow()->endText(), QStringLiteral("20:00"));
        QVERIFY(!w.autoOpenRow()->startList()->isEnabled()); // lists follow the box
        // Focus is on the lock number field unless no widget has focus at all in the test
        // environment.
        QVERIFY(w.lockNoEdit()->hasFocus() || !QApplication::focusWidget());
    }

    void saveNewRoom()
    {
        Tf_room w;
        w.show();
        w.addButton()->click();
        // Spaces around the number are trimmed on save, so the row is stored as 0105.
        w.lockNoEdit()->setText(QStringLiteral(" 0105 "));
        w.nameEdit()->setText(QStringLiteral("东5"));
        w.autoOpenRow()->setChecked(true);
        // A bare hour such as 8 is accepted, and the grid later shows it as 08:00.
        w.autoOpenRow()->setStartText(QStringLiteral("8"));
        w.autoOpenRow()->setEndText(QStringLiteral("18"));
        w.addButton()->click();
        QCOMPARE(int(w.state()), int(TRegisterForm::Browsing));
        QCOMPARE(MsgBox::shownTexts(), QStringList{}); // a new room never asks about the floor
        // AUTOOPENTIME holds the form's stored value for 08:00 to 18:00, while the unticked row
        // stores 0.
        QCOMPARE(roomValue(QStringLiteral("0105"), QStringLiteral("AUTOOPENTIME")), QStringLiteral("36928"));
        QCOMPARE(roomValue(QStringLiteral("0105"), QStringLiteral("OPENTIME")), QStringLiteral("0"));
        QCOMPARE(roomValue(QStringLiteral("0105"), QStringLiteral("PMSNO")), QStringLiteral("0105"));
        // The first room in an empty table takes LOCKID 1, and floor id 2 (code 0001) is the
        // default floor.
        QCOMPARE(roomValue(QStringLiteral("0105"), QStringLiteral("LOCKID")), QStringLiteral("1"));
        QCOMPARE(roomValue(QStringLiteral("0105"), QStringLiteral("FLOOR")), QStringLiteral("2"));
        QCOMPARE(roomValue(QStringLiteral("0105"), QStringLiteral("LOCKCARD")), QStringLiteral("1000"));
        QCOMPARE(roomValue(QStringLiteral("0105"), QStringLiteral("LOCKKIND")), QStringLiteral("1"));
        QCOMPARE(sink.take(), QList<int>{Msg::RoomsChanged});
        // The grid shows the times as start - end and the floor by its name rather than its id.
        QCOMPARE(w.model()->data(w.model()->index(0, 4)).toString(), QStringLiteral("08:00 - 18:00"));
        QCOMPARE(w.model()->data(w.model()->index(0, 2)).toString(), QStringLiteral("1楼"));
        QCOMPARE(w.statusText(), QStringLiteral("浏览记录/记录总数：1/1"));
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("lockNo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "  "
                                   << "n"
                                   << ""
                                   << ""
                                   << "请输入代码！";
        QTest::newRow("no name") << "0102"
                                 << " "
                                 << ""
                                 << ""
                                 << "请输入名称！";
        QTest::newRow("start empty") << "0102"
                                     << "n"
                                     << " "
                                     << "18:00"
                                     << "请输入时间！";
        QTest::newRow("25:00") << "0102"
                               << "n"
                               << "25:00"
                               << "18:00"
                               << "您输入的时间无效！";
        QTest::newRow("8:7x") << "0102"
                              << "n"
                              << "08:00"
                              << "8:7x"
                              << "您输入的时间无效！";
        // UPDATE marks rows that expect the database update error, and only its first line is
        // compared.
        QTest::newRow("duplicate number") << "0101"
                                          << "n"
                                          << ""
                                          << ""
                                          << "UPDATE";
        // A101 exists, so a101 is refused as well: lock numbers clash regardless of case.
        QTest::newRow("duplicate, other case") << "a101"
                                               << "n"
                                               << ""
                                               << ""
                                               << "UPDATE";
    }
    void badInput()
    {
        QFETCH(QString, lockNo);
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        room(1, QStringLiteral("0101"), 1, 1);
        room(2, QStringLiteral("A101"), 1, 1);
        Tf_room w;
        w.show();
        w.addButton()->click();
        w.lockNoEdit()->setText(lockNo);
        w.nameEdit()->setText(name);
        // Only rows that give a time tick the open row, and the others leave both time rows
        // unticked.
        if (!start.isEmpty() || !end.isEmpty()) {
            w.openRow()->setChecked(true);
            w.openRow()->setStartText(start);
            w.openRow()->setEndText(end);
        }
        w.addButton()->click();
        // Each failed save shows exactly one message.
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        if (message == QLatin1String("UPDATE"))
            QVERIFY(MsgBox::lastText().startsWith(UpdateErrorText().section(QLatin1Char('\n'), 0, 0)));
        else
            QCOMPARE(MsgBox::lastText(), message);
        QCOMPARE(int(w.state()), int(TRegisterForm::Inserting)); // the values stay for correction
        QCOMPARE(w.lockNoEdit()->text(), lockNo);
        // Neither an insert nor a notification happened.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 2);
        QVERIFY(sink.take().isEmpty());
    }

    void editAndCancel()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        // OPENTIME is written through SQL to the value the form shows below as 08:30 to 20:30.
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("UPDATE Room SET OPENTIME=? WHERE LOCKID=1"), {67 + 163 * 256}));
        Tf_room w;
        w.show();
        w.editButton()->click();
        QVERIFY(!w.autoOpenRow()->isChecked());
        QVERIFY(w.openRow()->isChecked());
        QCOMPARE(w.openRow()->startText(), QStringLiteral("08:30"));
        QCOMPARE(w.openRow()->endText(), QStringLiteral("20:30"));
        w.nameEdit()->setText(QStringLiteral("changed"));
        w.openRow()->setChecked(false);
        w.editButton()->click(); // 取消
        QCOMPARE(int(w.state()), int(TRegisterForm::Browsing));
        // Cancel discards both the name change and the unticked row, leaving the stored values as
        // they were.
        QCOMPARE(roomValue(QStringLiteral("0101"), QStringLiteral("LOCKNAME")), QStringLiteral("0101"));
        QCOMPARE(roomValue(QStringLiteral("0101"), QStringLiteral("OPENTIME")),
                 QString::number(67 + 163 * 256));
        QVERIFY(sink.take().isEmpty());
        // Unticking a row and saving stores 0; 00:00 - 00:00 stores 0 and shows unticked.
        w.editButton()->click();
        w.openRow()->setChecked(false);
        w.autoOpenRow()->setChecked(true);
        w.autoOpenRow()->setStartText(QStringLiteral("0:00"));
        w.autoOpenRow()->setEndText(QStringLiteral("00:00"));
        w.addButton()->click();
        // Saving with both rows at 00:00 or unticked stores 0 in both columns.
        QCOMPARE(roomValue(QStringLiteral("0101"), QStringLiteral("OPENTIME")), QStringLiteral("0"));
        QCOMPARE(roomValue(QStringLiteral("0101"), QStringLiteral("AUTOOPENTIME")), QStringLiteral("0"));
        w.editButton()->click();
        QVERIFY(!w.autoOpenRow()->isChecked());
    }

    void floorChange()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        Tf_room w;
        w.show();
        w.editButton()->click();
        // Changing an existing room's floor to id 2 makes the save ask for confirmation first.
        w.floorList()->setCurrentIndex(w.floorList()->findData(2));
        MsgBox::setNextAnswer(QMessageBox::No);
        w.addButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("更改楼层需重新设置门锁。\r\r是否更改0101的楼层？"));
        // Answering No keeps the form editing and leaves the stored floor at 1.
        QCOMPARE(int(w.state()), int(TRegisterForm::Editing));
        QCOMPARE(roomValue(QStringLiteral("0101"), QStringLiteral("FLOOR")), QStringLiteral("1"));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        // Saving again asks again, and the Yes queued above stores floor 2 and shows the success
        // text.
        w.addButton()->click();
        QCOMPARE(roomValue(QStringLiteral("0101"), QStringLiteral("FLOOR")), QStringLiteral("2"));
        QCOMPARE(MsgBox::lastText(), QStringLiteral("更改0101的楼层成功！\r\r请重新设置门锁。"));
        QCOMPARE(sink.take(), QList<int>{Msg::RoomsChanged});
    }

    void changedElsewhere()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        Tf_room w;
        w.show();
        w.editButton()->click();
        w.nameEdit()->setText(QStringLiteral("mine"));
        // Another writer changes the name after editing began, so the save finds the row changed.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE Room SET LOCKNAME='theirs' WHERE LOCKID=1")));
        w.addButton()->click();
        QVERIFY(MsgBox::lastText().startsWith(UpdateErrorText().section(QLatin1Char('\n'), 0, 0)));
        QCOMPARE(int(w.state()), int(TRegisterForm::Editing));
        // The other writer's value is kept, and the form stays in editing for correction.
        QCOMPARE(roomValue(QStringLiteral("0101"), QStringLiteral("LOCKNAME")), QStringLiteral("theirs"));
    }

    void deleteRules()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        room(2, QStringLiteral("0102"), 1, 1, 1, 1);
        // Lock 2 has a valid card, so deleting it is refused before any question.
        card(10, 9, 1, 2);
        Tf_room w;
        w.show();
        QVERIFY(w.locate(QStringLiteral("0102")));
        w.deleteButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("此数据已被使用！"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 2);
        QVERIFY(w.locate(QStringLiteral("0101")));
        MsgBox::setNextAnswer(QMessageBox::No);
        w.deleteButton()->click();
        // Answering No leaves both rows in place.
        QCOMPARE(MsgBox::lastText(), QStringLiteral("是否删除此记录？"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 2);
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w.deleteButton()->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 1);
        // Deleting 0101 moves its child 0102 to top level.
        QCOMPARE(parentOf(QStringLiteral("0102")), 0);
        QCOMPARE(w.recordCount(), 1);
        QCOMPARE(sink.take(), QList<int>{Msg::RoomsChanged});
    }

    void closeQuery_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("state");
        // Cancel keeps editing and refuses the close with result 0, No discards and allows it, and
        // Yes saves first.
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << 0 << int(TRegisterForm::Editing);
        QTest::newRow("no") << int(QMessageBox::No) << 1 << int(TRegisterForm::Browsing);
        QTest::newRow("yes, saved") << int(QMessageBox::Yes) << 1 << int(TRegisterForm::Browsing);
    }
    void closeQuery()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(int, state);
        room(1, QStringLiteral("0101"), 1, 1);
        Tf_room w;
        w.show();
        // While browsing, the close query answers 1 without asking anything.
        WindowMessage browsing(Msg::QueryCloseChild);
        QCoreApplication::sendEvent(&w, &browsing);
        QCOMPARE(browsing.result, 1);
        w.editButton()->click();
        QVERIFY(!w.close()); // refuses quietly while editing
        // Clears the texts so that lastText below can only come from the close query.
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::StandardButton(answer));
        WindowMessage q(Msg::QueryCloseChild);
        QCoreApplication::sendEvent(&w, &q);
        QCOMPARE(MsgBox::lastText(), QStringLiteral("是否保存所做的更改?"));
        QVERIFY(!w.windowTitle().isEmpty());
        QCOMPARE(MsgBox::lastCaption(), w.windowTitle()); // captioned with the window's own title
        QCOMPARE(q.result, result);
        QCOMPARE(int(w.state()), state);
    }

    void reloadOnNotification()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        room(2, QStringLiteral("0102"), 1, 1);
        Tf_room w;
        w.show();
        QVERIFY(w.locate(QStringLiteral("0102")));
        // 0100 is added without the window knowing, so only the notification can make it appear.
        room(3, QStringLiteral("0100"), 1, 1);
        WindowMessage m(Msg::DataChanged, Msg::RoomsGenerated);
        QCoreApplication::sendEvent(&w, &m);
        QCOMPARE(w.recordCount(), 3);
        // After the reload the current record stays 0102, even though a row was added.
        QCOMPARE(w.currentRecord().value(QStringLiteral("LOCKNO")).toString(), QStringLiteral("0102"));
        floor(3, QStringLiteral("0000"), QStringLiteral("0楼"), 1);
        WindowMessage f(Msg::DataChanged, Msg::FloorsChanged);
        QCoreApplication::sendEvent(&w, &f);
        // A new floor followed by FloorsChanged refreshes the floor list to three entries.
        QCOMPARE(w.floorList()->count(), 3);
    }

    void generateNeedsFloorsAndTypes()
    {
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM RoomType")));
        Tf_room w;
        w.show();
        w.generateButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("客房类型数据不存在！"));
        // With both tables empty, the floor message is the one shown, so floors are checked before
        // room types.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM Floor")));
        w.generateButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("楼层数据不存在！"));
    }

    // ---- lock generation wizard ----

    void wizardOverSeveralFloors()
    {
        room(1, QStringLiteral("0102"), 2, 1); // exists: not offered
        TF_autoroom wiz(1);
        QCOMPARE(wiz.page(), 0);
        // Back is disabled on the first page.
        QVERIFY(!wiz.backButton()->isEnabled());
        wiz.goNext();
        QCOMPARE(wiz.page(), 1);
        QCOMPARE(wiz.floorList()->currentText(), QStringLiteral("1楼")); // first by code
        for (int floorIndex : {0, 1}) {
            wiz.floorList()->setCurrentIndex(floorIndex);
            wiz.goNext();
            QCOMPARE(wiz.page(), 2);
            // With both range fields empty, the range check refuses first.
            wiz.fromEdit()->clear();
            wiz.toEdit()->clear();
            wiz.goNext();
            QCOMPARE(MsgBox::lastText(), QStringLiteral("请输入门锁序号范围！"));
            wiz.fromEdit()->setText(QStringLiteral("3"));
            wiz.toEdit()->setText(QStringLiteral("1"));
            wiz.goNext();
            QCOMPARE(MsgBox::lastText(), QStringLiteral("请正确输入房号！"));
            // The reversed range 3 to 1 is refused after the from field has already been padded to
            // 03.
            QCOMPARE(wiz.fromEdit()->text(), QStringLiteral("03"));
            wiz.fromEdit()->setText(QStringLiteral("1"));
            wiz.toEdit()->setText(QStringLiteral("3"));
            wiz.goNext();
            QCOMPARE(wiz.page(), 3);
            QCOMPARE(wiz.nextButton()->text(), QStringLiteral("确定(&O)"));
            // Yes after the first floor: back to page 2 for the next one.
            MsgBox::setNextAnswer(floorIndex == 0 ? QMessageBox::Yes : QMessageBox::No);
            wiz.goNext();
            QCOMPARE(MsgBox::lastText(), QStringLiteral("已成功生成门锁信息！\r\r是否继续生成门锁?"));
        }
        // After the No on the second floor, the dialog closes as accepted.
        QCOMPARE(wiz.result(), int(QDialog::Accepted));
        QStringList nos;
        // OpenTmp returns the row count, and the do-while reads the current row before each call
        // to next().
        if (MYDATA->OpenTmp(QStringLiteral("SELECT LOCKNO FROM Room ORDER BY LOCKNO")) > 0)
            do
                nos << MYDATA->QTMP.str("LOCKNO").trimmed();
            while (MYDATA->QTMP.next());
        // 0102 already existed, so the wizard added the other five across both floors.
        QCOMPARE(nos, (QStringList{"0101", "0102", "0103", "0201", "0202", "0203"}));
        // 0201 lands on floor id 1, whose code 0002 is second in code order.
        QCOMPARE(roomValue(QStringLiteral("0201"), QStringLiteral("FLOOR")), QStringLiteral("1"));
        // Room type id 2, with code 01, is the default by code order.
        QCOMPARE(roomValue(QStringLiteral("0201"), QStringLiteral("ROOMTYPE")), QStringLiteral("2"));
        // Each floor's run sends its own RoomsGenerated.
        QCOMPARE(sink.take(), (QList<int>{Msg::RoomsGenerated, Msg::RoomsGenerated}));
    }

    void wizardUntickedAndFull()
    {
        TF_autoroom wiz(1);
        wiz.goNext();
        wiz.goNext();
        wiz.fromEdit()->setText(QStringLiteral("01"));
        wiz.toEdit()->setText(QStringLiteral("03"));
        wiz.goNext();
        QCOMPARE(wiz.list()->topLevelItemCount(), 3);
        wiz.setAllTicked(false);
        // With every row unticked, the finish step writes nothing.
        wiz.goNext(); // nothing ticked: nothing happens
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 0);
        wiz.setAllTicked(true);
        // Only identifier 1 is free: the first lock takes it, then generation stops and the
        // wizard stays open with the row kept.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i+1 FROM n WHERE i<65534) "
                           "INSERT INTO Room (LOCKID,LOCKNO,PARENT,LOCKKIND,FLOOR) SELECT i,'X'||CAST(i AS "
                           "VARCHAR(6)),0,2,1 FROM n")));
        wiz.goNext();
        // The capacity message appears after 0101 has already been written with the last free id,
        // 1.
        QCOMPARE(MsgBox::lastText(), QStringLiteral("门锁数量达到系统容量！"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room WHERE LOCKNO IN ('0101','0102','0103')")),
                 1);
        QCOMPARE(roomValue(QStringLiteral("0101"), QStringLiteral("LOCKID")), QStringLiteral("1"));
        QCOMPARE(sink.take(), QList<int>{Msg::RoomsGenerated});
        QCOMPARE(wiz.page(), 3);
        // The unwritten rows stay on page 3 in an enabled list.
        QVERIFY(wiz.list()->isEnabled());
    }

    // ---- floors ----

    void floorWindow()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID) VALUES (1,'001','p',2)")));
        Tf_floor w;
        w.show();
        // The two floors seeded in init are both listed.
        QCOMPARE(w.recordCount(), 2);
        w.addButton()->click();
        // A new floor starts with sequence 1 selected.
        QCOMPARE(w.sequenceList()->currentText(), QStringLiteral("1"));
        w.codeEdit()->setText(QStringLiteral("0003"));
        w.addButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("请输入名称！"));
        w.nameEdit()->setText(QStringLiteral("3楼"));
        w.addButton()->click();
        // The new floor takes FLOORID 3, one past the two seeded floors.
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT FLOORID FROM Floor WHERE CODE='0003'")).toInt(), 3);
        QCOMPARE(sink.take(), QList<int>{Msg::FloorsChanged});
        // Named by a room: refused before any question.
        QVERIFY(w.locate(QStringLiteral("0002")));
        MsgBox::clearShown();
        w.deleteButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"此数据已被使用！"});
        // Named only by a passage: deleted, and the passage loses its floor.
        QVERIFY(w.locate(QStringLiteral("0001")));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w.deleteButton()->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Floor")), 2);
        QCOMPARE(count(QStringLiteral("SELECT FLOORID FROM CommonDoor")), 0);
        // Deleting floor 0001 sends PassagesChanged before FloorsChanged.
        QCOMPARE(sink.take(), (QList<int>{Msg::PassagesChanged, Msg::FloorsChanged}));
        // Floors generated elsewhere: the list reloads and stays on the current floor.
        QVERIFY(w.locate(QStringLiteral("0003")));
        floor(9, QStringLiteral("0000"), QStringLiteral("地下"), 1);
        WindowMessage m(Msg::DataChanged, Msg::FloorsGenerated);
        QCoreApplication::sendEvent(&w, &m);
        QCOMPARE(w.recordCount(), 3);
        QCOMPARE(w.currentRecord().value(QStringLiteral("CODE")).toString(), QStringLiteral("0003"));
    }

    void floorWizard()
    {
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM Floor")));
        TF_autofloor wiz;
        QCOMPARE(wiz.buildingList()->currentText(), QStringLiteral("无"));
        wiz.goNext();
        wiz.goNext();
        // After two steps the count page shows its default of 20.
        QCOMPARE(wiz.countBox()->value(), 20);
        wiz.goNext();
        QCOMPARE(wiz.list()->topLevelItemCount(), 20);
        // Row 20 shows code 0020 and its generated name, as FloorCandidates builds them.
        QCOMPARE(wiz.list()->topLevelItem(19)->text(0), QStringLiteral("0020"));
        QCOMPARE(wiz.list()->topLevelItem(19)->text(1), QStringLiteral("20楼"));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        wiz.goNext();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("楼层信息生成成功！\r\r是否继续生成楼层信息？"));
        // Answering Yes returns the wizard to its first page for another run.
        QCOMPARE(wiz.page(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Floor")), 20);
        QCOMPARE(sink.take(), QList<int>{Msg::FloorsGenerated});
        // Again: nothing left to offer, and "确定(&O)" stays disabled.
        wiz.goNext();
        wiz.goNext();
        wiz.goNext();
        QCOMPARE(wiz.list()->topLevelItemCount(), 0);
        // With no candidates, the finish button stays disabled.
        QVERIFY(!wiz.nextButton()->isEnabled());
        // First floor 150 gives nothing either.
        wiz.goBack();
        wiz.goBack();
        // A first floor of 150 is past 99, so no candidates come out.
        wiz.firstFloorBox()->setValue(150);
        wiz.goNext();
        wiz.goNext();
        QCOMPARE(wiz.list()->topLevelItemCount(), 0);
    }

    void floorChooserLimit()
    {
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM Floor")));
        QList<int> chosen;
        // There are 33 floors and 31 of them are chosen, while the chooser's limit is 32.
        for (int i = 1; i <= 33; ++i) {
            floor(i, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("%1楼").arg(i), i);
            if (i <= 31)
                chosen << i;
        }
        Tf_selfloor dlg;
        dlg.setMode(Tf_selfloor::ById);
        dlg.setFloors(chosen);
        dlg.load();
        QCOMPARE(dlg.chosenList()->count(), 31);
        QCOMPARE(dlg.availableList()->count(), 2);
        // Select all is disabled, since adding both remaining floors would make 33.
        QVERIFY(!dlg.selectAllButton()->isEnabled());
        dlg.availableList()->item(0)->setSelected(true);
        dlg.availableList()->item(1)->setSelected(true);
        QVERIFY(dlg.selectButton()->isEnabled()); // 31 chosen: a multi-selection may pass 32
        dlg.availableList()->item(1)->setSelected(false);
        dlg.selectButton()->click();
        QCOMPARE(dlg.chosenList()->count(), 32);
        dlg.availableList()->item(0)->setSelected(true);
        // With 32 chosen, select is disabled even for a single item.
        QVERIFY(!dlg.selectButton()->isEnabled());
        dlg.okButton()->click();
        QCOMPARE(dlg.floors().size(), 32);
        // The added floor, id 32, is appended at the end.
        QCOMPARE(dlg.floors().last(), 32);
    }

    void floorChooserBySequence()
    {
        floor(3, QStringLiteral("0108"), QStringLiteral("1栋8楼"), 8);
        floor(4, QStringLiteral("0208"), QStringLiteral("2栋8楼"), 8);
        Tf_selfloor dlg;
        dlg.setMode(Tf_selfloor::BySequence);
        dlg.setFloors({8});
        dlg.load();
        QCOMPARE(dlg.chosenTexts(), QStringList{"8    [0108-1栋8楼 0208-2栋8楼]"});
        QCOMPARE(dlg.availableList()->count(), 2); // sequence numbers 1 and 2
        dlg.selectAll();
        dlg.okButton()->click();
        // Chosen sequences keep their order: 8 first, then the added 1 and 2 from the floors
        // seeded in init.
        QCOMPARE(dlg.floors(), (QList<int>{8, 1, 2}));
    }

    // ---- hierarchy ----

    void hierarchy()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        room(2, QStringLiteral("0102"), 1, 1);
        room(3, QStringLiteral("0103"), 1, 1, 1, 2);
        room(4, QStringLiteral("0201"), 2, 1);
        room(5, QStringLiteral("O101"), 1, 0, 2);
        room(6, QStringLiteral("M101"), 1, 0, 3);     // meeting rooms stay out
        room(7, QStringLiteral("0199"), 1, 1, 1, 99); // parent missing: not shown
        TF_LAYER w;
        w.show();
        // Top level holds 0101, 0102, 0201 and O101, with 0103 under 0102.
        QCOMPARE(w.rootItem()->childCount(), 4);
        QVERIFY(!w.itemFor(QStringLiteral("M101")));
        QVERIFY(!w.itemFor(QStringLiteral("0199")));
        QTreeWidgetItem* r101 = w.itemFor(QStringLiteral("0101"));
        QTreeWidgetItem* r102 = w.itemFor(QStringLiteral("0102"));
        QTreeWidgetItem* r103 = w.itemFor(QStringLiteral("0103"));
        // 0103 is at level 2 under 0102, which gives 0102 a height of 1.
        QCOMPARE(w.level(r103), 2);
        QCOMPARE(w.height(r102), 1);
        QVERIFY(!w.canDrop(r101, w.itemFor(QStringLiteral("O101")))); // onto an office
        QVERIFY(!w.canDrop(r101, w.itemFor(QStringLiteral("0201")))); // other floor
        QVERIFY(!w.canDrop(r102, r103));                              // own descendant
        QVERIFY(!w.canDrop(r102, r102));
        // The root itself cannot be dragged, but a lock dropped onto the root goes to top level.
        QVERIFY(!w.canDrop(w.rootItem(), r101));
        QVERIFY(w.canDrop(r103, w.rootItem()));
        QVERIFY(w.canDrop(r102, r101));
        // A successful drop writes the parent and moves the item under 0101 in the tree.
        QVERIFY(w.dropOn(r102, r101));
        QCOMPARE(parentOf(QStringLiteral("0102")), 1);
        QCOMPARE(r101->child(0), r102);
        QCOMPARE(sink.take(), QList<int>{Msg::LockHierarchyChanged});
        // Menu commands.
        QVERIFY(w.canMoveUp(r103));
        QVERIFY(!w.canMoveUp(r101));
        QVERIFY(w.moveUpOne(r103));
        QCOMPARE(parentOf(QStringLiteral("0103")), 1);
        QVERIFY(w.moveToTop(r103));
        QCOMPARE(parentOf(QStringLiteral("0103")), 0);
        QVERIFY(w.canReleaseChildren(r101));
        QVERIFY(w.releaseChildren(r101));
        QCOMPARE(parentOf(QStringLiteral("0102")), 0);
        // Each of the three commands sent one notification.
        QCOMPARE(sink.take().size(), 3);
        // A change made elsewhere: the drop is refused by the database and the tree rebuilt.
        r102 = w.itemFor(QStringLiteral("0102"));
        r101 = w.itemFor(QStringLiteral("0101"));
        // 0101 now sits under 0102 in the database while the tree still shows it at top level.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PARENT=2 WHERE LOCKID=1")));
        MsgBox::clearShown();
        QVERIFY(!w.dropOn(r102, r101));
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QCOMPARE(parentOf(QStringLiteral("0102")), 0);
        // After the rebuild, 0101 shows at level 2 under 0102, matching the database.
        QCOMPARE(w.level(w.itemFor(QStringLiteral("0101"))), 2);
    }

    // ---- room chooser ----

    void roomChooser()
    {
        room(1, QStringLiteral("0101"), 1, 1);
        room(2, QStringLiteral("0102"), 1, 1); // parent of 0103
        room(3, QStringLiteral("0103"), 1, 1, 1, 2);
        room(4, QStringLiteral("0104"), 1, 1, 1, 0, 0, 4);    // maintenance
        room(5, QStringLiteral("0105"), 1, 1, 1, 0, 0, 0, 1); // locked
        room(6, QStringLiteral("0106"), 1, 1);                // occupied
        room(7, QStringLiteral("0201"), 2, 2);
        // Card 1 is valid on 0106, which makes that room occupied.
        card(1, 9, 1, 6);
        for (bool leaveOut : {false, true}) {
            Tf_selroom dlg;
            dlg.setRooms({QStringLiteral("0201")});
            dlg.setLeaveOutOccupied(leaveOut);
            dlg.load();
            QCOMPARE(dlg.chosenTexts(), QStringList{"0201   [0201] [标准间]"});
            QStringList offered;
            for (const QString& t : dlg.availableTexts())
                offered << t.left(4);
            // The parent 0102 is left out, 0104 and 0105 are left out by status and lock flag, and
            // the chosen 0201 is not offered. 0106 appears only when occupied rooms are kept.
            QCOMPARE(offered,
                     leaveOut ? (QStringList{"0101", "0103"}) : (QStringList{"0101", "0103", "0106"}));
        }
        Tf_selroom dlg;
        dlg.setRooms({QStringLiteral("0201"), QStringLiteral("0101")});
        dlg.load();
        dlg.typeList()->setCurrentIndex(dlg.typeList()->findData(1));
        dlg.typeFilter()->setChecked(true);
        QCOMPARE(dlg.availableList()->count(), 2); // 0103, 0106: chosen 0101 not repeated
        QVERIFY(dlg.removeAllButton()->isEnabled());
        dlg.removeAll();
        QVERIFY(!dlg.removeAllButton()->isEnabled());
        // OK with nothing chosen still accepts and returns an empty list.
        dlg.okButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.rooms().isEmpty());
    }
};

QTEST_MAIN(TestPropertyWindows)
#include "test_property_windows.moc"
