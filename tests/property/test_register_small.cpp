/*
 * Exercises the two small register forms, room types and departments, against a fresh test
 * database per test, driving them through their buttons and checking the grid, the stored rows,
 * the message boxes shown and the change codes posted. A Sink object is installed as the main
 * window, so each DataChanged event a form posts is captured as its code, and take() flushes and
 * empties that list. The Register table ties each window name to its table, key column, change
 * code, capacity message and Room column. Data-driven rows can therefore run the same checks on
 * both forms.
 */
#include "PropertyFixture.h"
#include "TestDb.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Counters.h"
#include "data/Database.h"
#include "property/Tf_department.h"
#include "property/Tf_roomtype.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Fixture;

namespace {
// Stands in for the main window: collects the change codes posted to it.
class Sink : public QObject
{
public:
    // Filled only by event(); tests read and reset it through take().
    QList<int> codes;
    QList<int> take()
    {
        // Delivers events still queued for this object first, so a code posted just before the
        // check is counted rather than left waiting in the queue.
        QCoreApplication::sendPostedEvents(this);
        QList<int> c = codes;
        codes.clear();
        return c;
    }

protected:
    // Consumes DataChanged events and keeps their wParam; every other event goes to the base class
    // unchanged.
    bool event(QEvent* e) override
    {
        if (e->type() == Msg::DataChanged) {
            codes << int(static_cast<WindowMessage*>(e)->wParam);
            return true;
        }
        return QObject::event(e);
    }
};

// What the tests need to know of each of the two registers.
struct Register
{
    // Table and identifier column names are pasted straight into SQL text by cell() and by the
    // tests' own queries.
    const char* table;
    const char* key;
    // The code a form is expected to post exactly once after a successful save or delete.
    int changeCode;
    // The single message expected when no identifier is left for a new row.
    const char* fullText;
    const char* roomColumn; // the Room column that names a row
};

const Register RoomTypes{"RoomType", "TYPEID", Msg::RoomTypesChanged, "客房类型数量达到系统容量！",
                         "ROOMTYPE"};
const Register Departments{"Department", "ZONEID", Msg::DepartmentsChanged, "部门数量达到系统容量！",
                           "DEPARTMENT"};

// Any window name other than Tf_roomtype yields Departments.
const Register& registerOf(const QString& window)
{
    return window == QLatin1String("Tf_roomtype") ? RoomTypes : Departments;
}

// Builds and shows the form named by window, handing ownership to the caller.
std::unique_ptr<TRegisterForm> open(const QString& window)
{
    std::unique_ptr<TRegisterForm> w;
    if (window == QLatin1String("Tf_roomtype"))
        w = std::make_unique<Tf_roomtype>();
    else
        w = std::make_unique<Tf_department>();
    // Turning off delete-on-close keeps a close from destroying the form that the unique_ptr still
    // owns and will delete itself.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

// Looks the edit up by object name; an unknown name gives a null pointer.
QLineEdit* edit(TRegisterForm* w, const char* name)
{
    return w->findChild<QLineEdit*>(QLatin1String(name));
}

// Reads one column of the row with identifier id, with id bound as a parameter; the tests treat a
// null result as a missing row, as after a delete.
QVariant cell(const Register& r, const QString& column, int id)
{
    return MYDATA->Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(column, r.table, r.key), {id});
}
} // namespace

// Each test gets its own database from init(), dropped again in cleanup(); sink lives for the
// whole run.
class TestRegisterSmall : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Sink sink;

private slots:
    // Runs once: message boxes are recorded instead of shown and blocking, and forms post their
    // change codes to sink.
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        SetMainWindowObject(&sink);
    }
    void init()
    {
        // A new TestDb per test keeps rows and identifiers from leaking between tests.
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // Code order differs from identifier order on purpose.
        roomType(1, QStringLiteral("02"), QStringLiteral("套间"));
        roomType(2, QStringLiteral("01"), QStringLiteral("标准间"));
        department(1, QStringLiteral("02"), QStringLiteral("客房部"));
        department(2, QStringLiteral("01"), QStringLiteral("前厅部"));
        // Clears recorded messages and drains pending codes so each test counts only what it
        // causes itself.
        MsgBox::clearShown();
        sink.take();
    }
    void cleanup() { db.reset(); }

    void grid_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        // Room types carry beds and price columns beyond the code and name that both registers
        // share.
        QTest::newRow("room types") << "Tf_roomtype"
                                    << "客房类型" << QStringList{"代码", "名称", "床位", "单价"};
        QTest::newRow("departments") << "Tf_department"
                                     << "部门管理" << QStringList{"代码", "名称"};
    }
    void grid()
    {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QFETCH(QStringList, headers);
        auto w = open(window);
        QCOMPARE(w->windowTitle(), title);
        QStringList got;
        for (int i = 0; i < w->model()->columnCount(); ++i)
            got << w->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(got, headers);
        // Rows by code; no generate or new-lock button.
        QCOMPARE(w->recordCount(), 2);
        // Row 0 holds code 01, which belongs to identifier 2, so the grid orders by code rather
        // than by identifier.
        QCOMPARE(w->model()->data(w->model()->index(0, 0)).toString(), QStringLiteral("01"));
        QVERIFY(w->generateButton()->isHidden());
        QVERIFY(w->newLockButton()->isHidden());
    }

    void save_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("full");       // every identifier of the kind in use
        QTest::addColumn<QString>("message"); // empty: saved
        for (const char* window : {"Tf_roomtype", "Tf_department"}) {
            const QByteArray w(window);
            // Blank code or name counts as empty after trimming; when both are empty only the code
            // message appears, so the code is checked first.
            QTest::newRow(w + ", empty code") << window << "  "
                                              << "n" << false << "请输入代码！";
            QTest::newRow(w + ", empty name") << window << "03"
                                              << "  " << false << "请输入名称！";
            QTest::newRow(w + ", both empty") << window << ""
                                              << "" << false << "请输入代码！";
            // Padding and a single quote check that texts are trimmed and stored literally.
            QTest::newRow(w + ", saved") << window << " 03 "
                                         << " 豪华 'x' " << false << "";
            // With every identifier taken, the save fails with the register's capacity message
            // even though code and name are valid.
            QTest::newRow(w + ", no free identifier") << window << "03"
                                                      << "n" << true << registerOf(window).fullText;
        }
    }
    void save()
    {
        QFETCH(QString, window);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, full);
        QFETCH(QString, message);
        const Register& r = registerOf(window);
        if (full) {
            // Identifiers 3 up to the kind's limit, so none is left.
            const int limit =
                NextIdLimit(window == QLatin1String("Tf_roomtype") ? IdKind::RoomType : IdKind::Department);
            // The recursive query yields i from 3 up to and including limit, so with a limit of 10
            // it inserts identifiers 3 to 10, eight rows, leaving none free.
            QVERIFY(MYDATA->ExecSql(
                QStringLiteral("INSERT INTO %1 (%2,CODE,NAME) WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL "
                               "SELECT i+1 FROM n WHERE i<?) SELECT i,'zz','z' FROM n")
                    .arg(r.table, r.key),
                {limit}));
        }
        // Row count before the attempt, to prove that a refused save writes nothing.
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(r.table));
        auto w = open(window);
        // The add button starts an insert and, clicked again while Inserting, saves it.
        w->addButton()->click();
        QCOMPARE(int(w->state()), int(TRegisterForm::Inserting));
        // Focus may be absent when the window is not active, so only focus on some other widget
        // fails.
        QVERIFY(edit(w.get(), "ED_CODE")->hasFocus() || !QApplication::focusWidget());
        edit(w.get(), "ED_CODE")->setText(code);
        edit(w.get(), "ED_NAME")->setText(name);
        w->addButton()->click();
        // A non-empty expected message marks a refused save.
        if (!message.isEmpty()) {
            QCOMPARE(MsgBox::shownTexts(), QStringList{message});
            QCOMPARE(int(w->state()), int(TRegisterForm::Inserting)); // the values stay for correction
            QCOMPARE(edit(w.get(), "ED_NAME")->text(), name);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(r.table)), before);
            // A refused save posts no change code.
            QVERIFY(sink.take().isEmpty());
            return;
        }
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        QCOMPARE(int(w->state()), int(TRegisterForm::Browsing));
        // The next identifier, trimmed texts; the grid stands on the new row.
        QCOMPARE(cell(r, QStringLiteral("CODE"), 3).toString(), QStringLiteral("03"));
        QCOMPARE(cell(r, QStringLiteral("NAME"), 3).toString(), QStringLiteral("豪华 'x'"));
        // Only room types store beds, defaulting to 1, and a price, which stays null when none is
        // given.
        if (&r == &RoomTypes) {
            QCOMPARE(cell(r, QStringLiteral("BEDS"), 3).toInt(), 1);
            QVERIFY(cell(r, QStringLiteral("RoomPrice"), 3).isNull());
        }
        // The new row gets identifier 3, following the seeded 1 and 2, and becomes the current
        // record.
        QCOMPARE(w->currentRecord().value(r.key).toInt(), 3);
        QCOMPARE(w->recordCount(), 3);
        QCOMPARE(sink.take(), QList<int>{r.changeCode});
    }

    void editKeepsIdentifier_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("room types") << "Tf_roomtype";
        QTest::newRow("departments") << "Tf_department";
    }
    // Checks that editing rewrites code and name but keeps the row's identifier, and that a row
    // changed elsewhere during the edit is not overwritten.
    void editKeepsIdentifier()
    {
        QFETCH(QString, window);
        const Register& r = registerOf(window);
        auto w = open(window);
        // Code 02 is the row with identifier 1.
        QVERIFY(w->locate(QStringLiteral("02")));
        w->editButton()->click();
        QCOMPARE(edit(w.get(), "ED_CODE")->text(), QStringLiteral("02"));
        QVERIFY(edit(w.get(), "ED_NAME")->hasFocus() || !QApplication::focusWidget());
        // Even with a new code the row keeps identifier 1, so the row count stays 2.
        edit(w.get(), "ED_CODE")->setText(QStringLiteral("00"));
        edit(w.get(), "ED_NAME")->setText(QStringLiteral("改名"));
        // Clicked while Editing, the add button saves the edit.
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        QCOMPARE(cell(r, QStringLiteral("CODE"), 1).toString(), QStringLiteral("00"));
        QCOMPARE(cell(r, QStringLiteral("NAME"), 1).toString(), QStringLiteral("改名"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(r.table)), 2);
        QCOMPARE(w->currentRecord().value(r.key).toInt(), 1);
        QCOMPARE(sink.take(), QList<int>{r.changeCode});
        // Changed by another station meanwhile: the update is refused and the row stays in edit.
        w->editButton()->click();
        edit(w.get(), "ED_NAME")->setText(QStringLiteral("mine"));
        // Writing the row directly while the form edits it makes the stored row differ from what
        // the form loaded.
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("UPDATE %1 SET NAME='theirs' WHERE %2=1").arg(r.table, r.key)));
        w->addButton()->click();
        // Only the start of the shown text is compared with the first line of the update error
        // text, so any further lines do not matter.
        QVERIFY(MsgBox::lastText().startsWith(UpdateErrorText().section(QLatin1Char('\n'), 0, 0)));
        QCOMPARE(int(w->state()), int(TRegisterForm::Editing));
        QVERIFY(sink.take().isEmpty());
    }

    // Checks the room-type beds list and price field: storing, display with two decimals,
    // resetting for a new row, input filtering and clearing.
    void bedsAndPrice()
    {
        Tf_roomtype w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        w.addButton()->click();
        QCOMPARE(w.bedsList()->count(), 10);
        QCOMPARE(w.bedsList()->itemText(9), QStringLiteral("10"));
        w.codeEdit()->setText(QStringLiteral("03"));
        w.nameEdit()->setText(QStringLiteral("家庭房"));
        // Index 3 saves as 4 beds, matching the entry text read back after editing.
        w.bedsList()->setCurrentIndex(3);
        w.priceEdit()->setText(QStringLiteral("288.5"));
        w.addButton()->click();
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT BEDS FROM RoomType WHERE TYPEID=3")).toInt(), 4);
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT RoomPrice FROM RoomType WHERE TYPEID=3")).toDouble(),
                 288.5);
        QCOMPARE(w.model()->data(w.model()->index(w.currentRow(), 2)).toString(), QStringLiteral("4"));
        // The grid shows the price with two decimals, 288.5 as 288.50.
        QCOMPARE(w.model()->data(w.model()->index(w.currentRow(), 3)).toString(), QStringLiteral("288.50"));
        // A fresh row starts on one bed again; editing shows the stored values.
        w.addButton()->click();
        QCOMPARE(w.bedsList()->currentText(), QStringLiteral("1"));
        QVERIFY(w.priceEdit()->text().isEmpty());
        w.editButton()->click();
        QVERIFY(w.locate(QStringLiteral("03")));
        w.editButton()->click();
        QCOMPARE(w.bedsList()->currentText(), QStringLiteral("4"));
        QCOMPARE(w.priceEdit()->text(), QStringLiteral("288.50"));
        // Letters never reach the price.
        QTest::keyClicks(w.priceEdit(), QStringLiteral("x"));
        QCOMPARE(w.priceEdit()->text(), QStringLiteral("288.50"));
        // Clearing the price stores none.
        w.priceEdit()->clear();
        w.addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        QVERIFY(MYDATA->Scalar(QStringLiteral("SELECT RoomPrice FROM RoomType WHERE TYPEID=3")).isNull());
        // A null price shows as an empty cell, not as 0.00.
        QCOMPARE(w.model()->data(w.model()->index(w.currentRow(), 3)).toString(), QString());
    }

    void deleteRule_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("used");
        for (const char* window : {"Tf_roomtype", "Tf_department"}) {
            QTest::newRow(QByteArray(window) + ", named by a room") << window << true;
            QTest::newRow(QByteArray(window) + ", unused") << window << false;
        }
    }
    void deleteRule()
    {
        QFETCH(QString, window);
        QFETCH(bool, used);
        const Register& r = registerOf(window);
        // Room 0101 names row 2 of both registers; row 1 is named by 0102 only when used.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (1,'0001','1',1)")));
        room(1, QStringLiteral("0101"), 1, 2, 1, 0, 2);
        if (used) {
            room(2, QStringLiteral("0102"), 1, 2, 1, 0, 2);
            // Points room 0102 at identifier 1, the row with code 02 that the test selects.
            QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE Room SET %1=1 WHERE LOCKID=2").arg(r.roomColumn)));
        }
        auto w = open(window);
        QVERIFY(w->locate(QStringLiteral("02")));
        // The confirmation answer is set only when a question is expected; a used row is refused
        // without one.
        if (!used)
            MsgBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        if (used) {
            // Refused before any question.
            QCOMPARE(MsgBox::shownTexts(), QStringList{"此数据已被使用！"});
            QCOMPARE(cell(r, QStringLiteral("CODE"), 1).toString(), QStringLiteral("02"));
            QCOMPARE(w->recordCount(), 2);
            QVERIFY(sink.take().isEmpty());
            return;
        }
        QCOMPARE(MsgBox::shownTexts(), QStringList{"是否删除此记录？"});
        // Identifier 1 is gone while identifier 2, still named by room 0101, remains.
        QVERIFY(cell(r, QStringLiteral("CODE"), 1).isNull());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=2").arg(r.table, r.key)), 1);
        QCOMPARE(w->recordCount(), 1);
        QCOMPARE(sink.take(), QList<int>{r.changeCode});
    }

    // Declining the confirmation deletes nothing and posts no code; the form's initial current row
    // is used, as no row is located.
    void declinedDelete()
    {
        Tf_department w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        MsgBox::setNextAnswer(QMessageBox::No);
        w.deleteButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"是否删除此记录？"});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Department")), 2);
        QVERIFY(sink.take().isEmpty());
    }
};

// Creates the widget application the forms need and runs every slot of TestRegisterSmall.
QTEST_MAIN(TestRegisterSmall)
#include "test_register_small.moc"
