/*
 * Drives the property registers through their buttons and edits: floor and cleaning zones, offices
 * and meeting rooms, passages and passage zones, lifts and the lift controller map, interface room
 * numbers and shifts. Each test checks three things: the message box texts shown, the rows stored
 * and the change codes posted. A Sink object stands in as the main window and gathers those codes.
 * Every test starts from a fresh TestDb seeded with sixty-one floors, an emptied message log and a
 * drained sink. Message boxes run in test mode, so an answer is queued with setNextAnswer before
 * the click that asks and the texts are read back afterwards. Several tests change rows behind an
 * open window to check how a save reacts to another station's edit.
 */
#include "PropertyFixture.h"
#include "TestDb.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Counters.h"
#include "data/Database.h"
#include "property/TMemberList.h"
#include "property/TTimeRow.h"
#include "property/Tf_door.h"
#include "property/Tf_doorzone.h"
#include "property/Tf_interfaceroom.h"
#include "property/Tf_lift.h"
#include "property/Tf_liftpara.h"
#include "property/Tf_liftzone.h"
#include "property/Tf_room.h"
#include "property/Tf_shift.h"
#include "property/Tf_zone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace Fixture;

namespace {
// Stands in for the main window: collects the change codes posted to it.
class Sink : public QObject
{
public:
    // Change codes in arrival order, one per DataChanged event; duplicates are kept, so a save
    // that posted twice would show up as two entries.
    QList<int> codes;
    // Returns every code posted so far and empties the list, so each check sees only what the last
    // action posted.
    QList<int> take()
    {
        // Posted events sit in the queue until delivered; flushing them for this object first
        // makes take() see posts made by the click just before it.
        QCoreApplication::sendPostedEvents(this);
        QList<int> c = codes;
        codes.clear();
        return c;
    }

protected:
    // Only DataChanged events are claimed and recorded from their wParam; every other event goes
    // to QObject so normal object handling still works.
    bool event(QEvent* e) override
    {
        if (e->type() == Msg::DataChanged) {
            codes << int(static_cast<WindowMessage*>(e)->wParam);
            return true;
        }
        return QObject::event(e);
    }
};

// Opens a register window for the test. WA_DeleteOnClose is switched off so the window is freed
// only by the returned unique_ptr, never by a close as well.
template <class W> std::unique_ptr<W> open()
{
    auto w = std::make_unique<W>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

// Reads the grid's horizontal header texts in column order, for comparing with the expected column
// titles.
QStringList headers(TRegisterForm* w)
{
    QStringList got;
    for (int i = 0; i < w->model()->columnCount(); ++i)
        got << w->model()->headerData(i, Qt::Horizontal).toString();
    return got;
}

// Text of the given column in the grid's current row, which after a save is the row just stored.
QString cellText(TRegisterForm* w, int column)
{
    return w->model()->data(w->model()->index(w->currentRow(), column)).toString();
}

// Trims the single value a query returns, so a stored text compares equal to what was typed even
// when the stored form carries padding spaces.
QString scalar(const QString& sql, const SqlArgs& args = {})
{
    return MYDATA->Scalar(sql, args).toString().trimmed();
}

// Sixty floors 0101..0160 (identifiers 1..60, sequence numbers 1..60) and 0201.
void floors()
{
    // All sixty-one floors go in under one transaction, which must commit for the test to proceed.
    Transaction t;
    // For i = 7 this writes code 0107, name 7楼 and sequence number 7; the two-digit padding keeps
    // codes at four characters.
    for (int i = 1; i <= 60; ++i)
        floor(i, QStringLiteral("01%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("%1楼").arg(i), i);
    // Floor 61 sits in building 02 but shares sequence number 1 with 0101, which the zone and lift
    // zone tests rely on.
    floor(61, QStringLiteral("0201"), QStringLiteral("二栋1楼"), 1);
    QVERIFY(t.commit());
}
} // namespace

// Each slot below is one test; init() and cleanup() wrap every one of them, so no test sees rows
// another one stored.
class TestRegisterMore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    // Lives as long as the test object, because it is registered once as the main window and must
    // outlast every window opened.
    Sink sink;

private slots:
    // Runs once before all tests: message boxes stop blocking and record their texts, and change
    // codes are routed to the sink.
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        SetMainWindowObject(&sink);
    }
    void init()
    {
        // A new database per test; if it cannot be created the error text is reported and the test
        // stops here.
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // Every test starts with floors 0101 to 0160 and 0201 already stored.
        floors();
        // Texts shown while seeding are dropped, so each test compares only the messages its own
        // clicks produced.
        MsgBox::clearShown();
        // Codes posted while seeding are drained so they do not appear in the first take() of the
        // test.
        sink.take();
    }
    // Dropping the database after each test keeps tests independent of one another.
    void cleanup() { db.reset(); }

    // ---- zones --------------------------------------------------------------------------

    void zoneSave_data()
    {
        // Page 0 is the floor zone register and page 1 the cleaning zone register; both get the
        // same six rows.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("floors"); // typed into "楼层代码"
        // The texts expected after "保存", in order; empty when the save should succeed.
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("members"); // stored members, -1: nothing stored
        // The byte-array prefix makes row names unique across the two pages, as QTest requires.
        for (int page : {0, 1}) {
            const QByteArray p = page ? "cleaning, " : "floor, ";
            QTest::newRow(p + "no code") << page << " "
                                         << "n"
                                         << "101" << QStringList{"请输入代码！"} << -1;
            QTest::newRow(p + "no name") << page << "Z1"
                                         << " "
                                         << "101" << QStringList{"请输入名称！"} << -1;
            // Range 101 to 133 is thirty-three floors, one more than a zone may hold; the
            // thirty-two-floor row below is accepted.
            QTest::newRow(p + "33 floors") << page << "Z1"
                                           << "n"
                                           << "101-133" << QStringList{"楼层数量超过区域容量！"} << -1;
            QTest::newRow(p + "no floor") << page << "Z1"
                                          << "n"
                                          << "" << QStringList{"请选择楼层！"} << -1;
            // Padded and lower-case, yet refused against the stored Z9, so codes are compared
            // trimmed and without regard to case; the message quotes the trimmed text.
            QTest::newRow(p + "duplicate code") << page << " z9 "
                                                << "n"
                                                << "101" << QStringList{"代码 z9 已存在！"} << -1;
            // Quotes in the name check that the save stores such text unchanged rather than
            // breaking the statement.
            QTest::newRow(p + "32 floors, quotes") << page << "Z1"
                                                   << "楼'层\"区"
                                                   << "101-132" << QStringList{} << 32;
        }
    }
    void zoneSave()
    {
        QFETCH(int, page);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, floors);
        QFETCH(QStringList, messages);
        QFETCH(int, members);
        // The register for the page names its table, its member table and the change code that a
        // save posts.
        const ZoneRegister& z = Tf_zone::Register(page);
        // An existing zone with identifier 7 gives the duplicate-code rows something to clash with
        // and makes the new zone receive identifier 8.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO %1 (ZONEID,CODE,NAME) VALUES (7,'Z9','old')")
                                    .arg(QLatin1String(z.table))));
        auto w = open<Tf_zone>();
        // setPage reports success only when the page may change; in browsing state it does.
        QVERIFY(w->setPage(page));
        w->addButton()->click();
        // While a record is being inserted, switching pages is refused and the current page stays.
        QVERIFY(!w->setPage(1 - page)); // no page change while editing
        QCOMPARE(w->page(), page);
        w->codeEdit()->setText(code);
        w->nameEdit()->setText(name);
        // An empty floors column skips "添加楼层" entirely, leaving the member list empty for the "no
        // floor" row.
        if (!floors.isEmpty()) {
            w->memberList()->setText(floors);
            w->memberList()->addButton()->click();
        }
        // Nothing may be shown before the save, so each message checked below comes from the save
        // itself.
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), messages);
        const QString n = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(z.table));
        const QString m = QStringLiteral("SELECT COUNT(*) FROM %1").arg(z.members.table);
        // A refused save keeps the form inserting, leaves only the pre-inserted zone and no
        // members, and posts no change.
        if (members < 0) {
            QCOMPARE(int(w->state()), int(TRegisterForm::Inserting));
            QCOMPARE(count(n), 1);
            QCOMPARE(count(m), 0);
            QVERIFY(sink.take().isEmpty());
            return;
        }
        // A good save returns to browsing; the new zone holds identifier 8, one above the existing
        // 7.
        QCOMPARE(int(w->state()), int(TRegisterForm::Browsing));
        QCOMPARE(count(m + QStringLiteral(" WHERE ZONEID=8")), members);
        QCOMPARE(scalar(QStringLiteral("SELECT NAME FROM %1 WHERE ZONEID=8").arg(QLatin1String(z.table))),
                 name);
        // Exactly one change code, the one the register for this page names.
        QCOMPARE(sink.take(), QList<int>{z.changeCode});
        // The grid names the floors, in code order.
        QCOMPARE(cellText(w.get(), 0), code);
        // The floors column lists names in code order: 0101, 0102 and 0103 give 1楼 2楼 3楼 first.
        QVERIFY(cellText(w.get(), 2).startsWith(QStringLiteral("1楼 2楼 3楼")));
        // The other register is untouched.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Tf_zone::Register(1 - page).members.table)),
            0);
    }

    void zoneWindow()
    {
        // Without setPage the window shows the floor zone page, whose headers are checked first.
        auto w = open<Tf_zone>();
        QCOMPARE(w->windowTitle(), QStringLiteral("区域管理"));
        QCOMPARE(headers(w.get()), (QStringList{"代码", "楼层区域", "楼层"}));
        QVERIFY(w->setPage(1));
        // Only the zone column title changes between pages; code and floor columns keep theirs.
        QCOMPARE(headers(w.get()), (QStringList{"代码", "清洁区域", "楼层"}));
        QCOMPARE(w->pageBar()->tabText(1), QStringLiteral("清洁区域"));
        // The cleaning page shows its floors though no floor zone exists.
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO MaidZone (ZONEID,CODE,NAME) VALUES (1,'C1','c')")));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO MaidZoneFloor (ZONEID,FLOORID) VALUES (1,2),(1,61)")));
        // The rows were written behind the open window, so the grid must reload to show them.
        w->reload();
        // Floor 2 and floor 61 are shown by name, space-separated, in code order.
        QCOMPARE(cellText(w.get(), 2), QStringLiteral("2楼 二栋1楼"));

        // "添加楼层": ranges, repeats, unknown floors and other buildings.
        w->addButton()->click();
        TMemberList* list = w->memberList();
        // Before any text is typed the add button of the member list is disabled.
        QVERIFY(!list->addButton()->isEnabled());
        struct Case
        {
            const char* text;
            int count;
            QStringList messages;
        } cases[] = {
            {"101-105", 5, {}},
            {"0103,8", 5, {"楼层 0008 不存在！"}},
            {"0158-0162", 8, {"楼层 0161 不存在！"}},
            {"0108-1108", 8, {"楼层不属于同一楼栋！"}},
            {"abc", 8, {"楼层 a0bc 不存在！"}},
            {"201", 9, {}},
        };
        // Each case types into the member list and adds; the count is cumulative, so a repeated
        // floor adds nothing and a refused entry leaves the count as it was. For 0158-0162 the
        // three existing floors go in and only 0161 is reported, so at most one missing floor is
        // named per add.
        for (const Case& c : cases) {
            list->setText(QLatin1String(c.text));
            list->addButton()->click();
            QCOMPARE(list->count(), c.count);
            QCOMPARE(MsgBox::shownTexts(), c.messages);
            MsgBox::clearShown();
        }
        // Ticked entries go.
        QVERIFY(!list->removeButton()->isEnabled());
        // The first two entries, 0101 and 0102, are ticked; entries appear in code order.
        list->setTicked(0, true);
        list->setTicked(1, true);
        list->removeButton()->click();
        // Nine entries less the two ticked leaves seven, headed by 0103.
        QCOMPARE(list->count(), 7);
        QCOMPARE(list->list()->topLevelItem(0)->text(0), QStringLiteral("0103"));
    }

    void zoneEditMovesNothingElse()
    {
        // Editing loads the members; saving replaces them; deleting takes them along.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO FloorZone (ZONEID,CODE,NAME) VALUES (1,'A','a'),(2,'B','b')")));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO FloorZoneFloor (ZONEID,FLOORID) VALUES (1,1),(1,2),(2,3)")));
        // locate moves the grid to the zone with code A before edit is clicked.
        auto w = open<Tf_zone>();
        QVERIFY(w->locate(QStringLiteral("A")));
        w->editButton()->click();
        // Editing loads the stored members as floor identifiers, here 1 and 2.
        QCOMPARE(w->memberList()->keys(), (QVariantList{1, 2}));
        w->memberList()->setTicked(0, true);
        w->memberList()->removeButton()->click();
        // Lower-case b clashes with zone B, proving the duplicate check skips only the record
        // being edited.
        w->codeEdit()->setText(QStringLiteral("b")); // another zone's code, case aside
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"代码 b 已存在！"});
        // After the refusal focus returns to the code field; when the window is not active Qt
        // reports no focus widget at all, so either outcome is accepted.
        QVERIFY(w->codeEdit()->hasFocus() || !QApplication::focusWidget());
        w->codeEdit()->setText(QStringLiteral("A2"));
        // The renamed save keeps identifier 1 and replaces its members with floor 2 alone, while
        // zone B keeps its single floor.
        w->addButton()->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FloorZoneFloor WHERE ZONEID=1")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FloorZoneFloor WHERE ZONEID=2")), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT CODE FROM FloorZone WHERE ZONEID=1")), QStringLiteral("A2"));
        QCOMPARE(w->currentRecord().value(QStringLiteral("ZONEID")).toInt(), 1);
    }

    void zoneMemberFailureRollsBack()
    {
        // A member that cannot be written leaves neither the zone nor half its floors.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DROP TABLE MaidZoneFloor")));
        // With the member table dropped, the zone row can be written but its floors cannot.
        auto w = open<Tf_zone>();
        QVERIFY(w->setPage(Tf_zone::MaidZones));
        w->addButton()->click();
        w->codeEdit()->setText(QStringLiteral("C1"));
        w->nameEdit()->setText(QStringLiteral("c"));
        w->memberList()->setText(QStringLiteral("101"));
        w->memberList()->addButton()->click();
        w->addButton()->click();
        // Only the first line of the update error text is compared, because the rest may carry the
        // database's own error detail.
        QVERIFY(MsgBox::lastText().startsWith(UpdateErrorText().section(QLatin1Char('\n'), 0, 0)));
        // The failed save leaves the form inserting so the user can retry, and the zone row is
        // gone, so zone and members were written as one transaction.
        QCOMPARE(int(w->state()), int(TRegisterForm::Inserting));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MaidZone")), 0);
        QVERIFY(sink.take().isEmpty());
    }

    void zoneDelete_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("cardType");
        QTest::addColumn<bool>("refused");
        // Card type 5 blocks deleting a floor zone and card type 6 a cleaning zone; a card of the
        // other type does not.
        QTest::newRow("floor zone, floor card") << 0 << 5 << true;
        QTest::newRow("floor zone, cleaning card") << 0 << 6 << false;
        QTest::newRow("cleaning zone, cleaning card") << 1 << 6 << true;
        QTest::newRow("cleaning zone, floor card") << 1 << 5 << false;
    }
    void zoneDelete()
    {
        QFETCH(int, page);
        QFETCH(int, cardType);
        QFETCH(bool, refused);
        const ZoneRegister& z = Tf_zone::Register(page);
        // Zone 3 with two floors, referenced by a valid card that names zone 3.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO %1 (ZONEID,CODE,NAME) VALUES (3,'Z','z')")
                                    .arg(QLatin1String(z.table))));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO %1 (ZONEID,FLOORID) VALUES (3,1),(3,2)").arg(z.members.table)));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,ZONEID) VALUES (1,?,1,3)"),
            {cardType}));
        auto w = open<Tf_zone>();
        QVERIFY(w->setPage(page));
        // The queued Yes answers the delete confirmation; a refused delete never asks, so the
        // answer goes unused.
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        const QString members = QStringLiteral("SELECT COUNT(*) FROM %1").arg(z.members.table);
        // A refusal shows only the in-use text, keeps both member rows and posts nothing.
        if (refused) {
            QCOMPARE(MsgBox::shownTexts(), QStringList{"此数据已被使用！"});
            QCOMPARE(count(members), 2);
            QVERIFY(sink.take().isEmpty());
        } else {
            // A confirmed delete removes the zone together with its member rows and empties the
            // grid.
            QCOMPARE(MsgBox::shownTexts(), QStringList{"是否删除此记录？"});
            QCOMPARE(count(members), 0);
            QCOMPARE(w->recordCount(), 0);
            QCOMPARE(sink.take(), QList<int>{z.changeCode});
        }
    }

    // ---- offices and meeting rooms -------------------------------------------------------

    void lockRegister_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("changeCode");
        // Kind 2 is an office and kind 3 a meeting room; the same number is stored as LOCKKIND.
        QTest::newRow("offices") << 2 << "办公室管理"
                                 << QStringList{"房号", "名称", "楼层", "部门", "开放时间", "自动常开"}
                                 << int(Msg::OfficesChanged);
        QTest::newRow("meeting rooms")
            << 3 << "会议室管理" << QStringList{"房号", "名称", "楼层", "自动常开", "开放时间", "禁用时间"}
            << int(Msg::MeetingRoomsChanged);
    }
    void lockRegister()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, headers);
        QFETCH(int, changeCode);
        // Department 1 has code 02 and department 2 code 01, so the one chosen by code order is
        // identifier 2.
        department(1, QStringLiteral("02"), QStringLiteral("客房部"));
        department(2, QStringLiteral("01"), QStringLiteral("前厅部"));
        // A guest room in the same table is not listed, so the grid starts empty though Room holds
        // a row.
        room(1, QStringLiteral("0101"), 1); // a guest room is not listed
        std::unique_ptr<Tf_room> w;
        if (kind == 2)
            w = open<Tf_office>();
        else
            w = open<Tf_meeting>();
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(::headers(w.get()), headers);
        // Column 3 is hidden on the office window and shown on the meeting room window.
        QCOMPARE(w->grid()->isColumnHidden(3), kind == 2);
        // Only meeting rooms offer "新锁"; with no row selected it is disabled.
        QCOMPARE(w->newLockButton()->isVisible(), kind == 3);
        QCOMPARE(w->recordCount(), 0);
        // Room type and department lists are hidden on both windows; the disabled time row appears
        // for meeting rooms only.
        QVERIFY(w->roomTypeList()->isHidden());
        QVERIFY(w->departmentList()->isHidden());
        QCOMPARE(w->disableRow()->isHidden(), kind != 3);
        QVERIFY(!w->newLockButton()->isEnabled());

        // Saved without room type; the office takes the first department by code; only
        // the meeting room stores a disabled time.
        w->addButton()->click();
        w->lockNoEdit()->setText(QStringLiteral("A01"));
        // The first save lacks a name and is refused with the name message.
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"请输入名称！"});
        w->nameEdit()->setText(QStringLiteral("会'议"));
        w->autoOpenRow()->setChecked(true);
        // Both time rows are ticked; the office ignores the disabled time and stores 0.
        w->disableRow()->setChecked(true);
        w->addButton()->click();
        // shownTexts still holds only the earlier message, so the second save succeeded without
        // showing anything.
        QCOMPARE(MsgBox::shownTexts(), QStringList{"请输入名称！"});
        const QString row = QStringLiteral("SELECT %1 FROM Room WHERE LOCKNO='A01'");
        QCOMPARE(scalar(row.arg("LOCKKIND")).toInt(), kind);
        QCOMPARE(scalar(row.arg("ROOMTYPE")).toInt(), 0);
        // The office takes department 2, the one with the lowest code; a meeting room stores 0.
        QCOMPARE(scalar(row.arg("DEPARTMENT")).toInt(), kind == 2 ? 2 : 0);
        QCOMPARE(scalar(row.arg("AUTOOPENTIME")).toInt(), 36928);
        QCOMPARE(scalar(row.arg("DISABLETIME")).toInt(), kind == 3 ? 160 + 64 * 256 : 0);
        // With no interface number typed, PMSNO takes the lock number.
        QCOMPARE(scalar(row.arg("PMSNO")), QStringLiteral("A01"));
        // Lock identifier 2 because the guest room already holds 1.
        QCOMPARE(scalar(row.arg("LOCKID")).toInt(), 2);
        QCOMPARE(sink.take(), QList<int>{changeCode});
        QCOMPARE(w->recordCount(), 1);

        // Changing the floor asks as for guest rooms; No stores nothing.
        w->editButton()->click();
        // Floor index 1 differs from the stored floor 1, which triggers the confirmation on save.
        w->floorList()->setCurrentIndex(1);
        MsgBox::setNextAnswer(QMessageBox::No);
        w->addButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("更改楼层需重新设置门锁。\r\r是否更改A01的楼层？"));
        // Answering No keeps the stored floor unchanged.
        QCOMPARE(scalar(row.arg("FLOOR")).toInt(), 1);
        // A second click on edit cancels the edit that the No left open, returning the form to
        // browsing.
        w->editButton()->click();

        // A valid card carrying the lock keeps it from being deleted.
        card(1, 2, 1, 2);
        // The card added just before names lock 2 and is valid, so the delete is refused and both
        // rooms remain.
        w->deleteButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("此数据已被使用！"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 2);
        // Setting every card to status 2 lets the confirmed delete go through and post the change
        // code.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET STATUS=2")));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 1);
        QCOMPARE(sink.take(), QList<int>{changeCode});
    }

    void generateChecks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("floors");
        QTest::addColumn<QString>("message");
        // Generating checks for floors first, and for offices also for departments; the seeded
        // database has floors but no departments.
        QTest::newRow("office without floors") << 2 << false << "楼层数据不存在！";
        QTest::newRow("office without departments") << 2 << true << "部门数据不存在！";
        QTest::newRow("meeting room without floors") << 3 << false << "楼层数据不存在！";
    }
    void generateChecks()
    {
        QFETCH(int, kind);
        QFETCH(bool, floors);
        QFETCH(QString, message);
        // Removing every floor makes the floor check fail before any department check.
        if (!floors)
            QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM Floor")));
        std::unique_ptr<Tf_room> w;
        if (kind == 2)
            w = open<Tf_office>();
        else
            w = open<Tf_meeting>();
        w->generateButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{message});
    }

    void newLock()
    {
        // Meeting room 0301 holds lock 1; the highest identifier is taken, so new ones fill gaps.
        room(1, QStringLiteral("0301"), 1, 0, 3);
        // A guest room with identifier 65534 is the highest lock identifier in use.
        room(65534, QStringLiteral("9999"), 1);
        // This card keeps identifier 1 reserved even after the meeting room gives it up.
        card(1, 2, 1, 1); // a valid card carries lock 1
        auto w = open<Tf_meeting>();
        // The meeting room row is selected, so "新锁" is enabled.
        QVERIFY(w->newLockButton()->isEnabled());
        // Answering No leaves the lock identifier and the parent link untouched.
        MsgBox::setNextAnswer(QMessageBox::No);
        w->newLockButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"设为新锁后需重新设置门锁。\r\r是否把0301设置为新锁？"});
        QCOMPARE(parentOf(QStringLiteral("0301")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT LOCKID FROM Room WHERE LOCKNO='0301'")).toInt(), 1);
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Yes);
        // Yes gives the room a new identifier, 2 here: 1 is still carried by the valid card and
        // 65534 is taken, so the gap above 1 is filled. The floor stays the same.
        w->newLockButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("0301设置为新锁成功！\r\r请重新设置门锁。"));
        QCOMPARE(scalar(QStringLiteral("SELECT LOCKID FROM Room WHERE LOCKNO='0301'")).toInt(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT FLOOR FROM Room WHERE LOCKNO='0301'")).toInt(), 1);
        QVERIFY(sink.take().isEmpty()); // "新锁" posts nothing
        // The identifier given up is not handed out while the valid card carries it.
        QCOMPARE(NextId(IdKind::Room), 3);
        // Once the card is no longer valid, identifier 1 becomes free again and is the next one
        // handed out.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET STATUS=2")));
        QCOMPARE(NextId(IdKind::Room), 1);
        // Every identifier in use: nothing changes.
        QVERIFY(MYDATA->ExecSql(QStringLiteral(
            "INSERT INTO Room (LOCKID,LOCKNO,LOCKKIND) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
            "SELECT i+1 FROM n WHERE i<65533) SELECT i,'x'||i,1 FROM n WHERE i<>2")));
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Yes);
        // Rows 1 and 3 to 65533 plus 2 and 65534 fill every identifier from 1 to 65534, so "新锁"
        // refuses and the room keeps 2.
        w->newLockButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("门锁数量达到系统容量！"));
        QCOMPARE(scalar(QStringLiteral("SELECT LOCKID FROM Room WHERE LOCKNO='0301'")).toInt(), 2);
    }

    // ---- passages and passage zones -----------------------------------------------------

    void passageSave_data()
    {
        QTest::addColumn<int>("existing"); // passages 1..existing already stored
        QTest::addColumn<QString>("code"); // empty: the one "添加" offers
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("floorBox");
        QTest::addColumn<int>("floorIndex");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("bits"); // BYTEID, BITID, BYTEVALUE of the new passage
        // "no name" and "floor ticked, none chosen" keep the offered code; "no code" replaces it
        // with a blank.
        QTest::newRow("no name") << 0 << ""
                                 << " " << false << 0 << "请输入名称！" << QList<int>{};
        QTest::newRow("no code") << 0 << " "
                                 << "n" << false << 0 << "请输入代码！" << QList<int>{};
        QTest::newRow("floor ticked, none chosen") << 0 << ""
                                                   << "n" << true << -1 << "请选择楼层！" << QList<int>{};
        // With 001 to 003 stored, typing 002 clashes with an existing passage.
        QTest::newRow("duplicate code") << 3 << "002"
                                        << "n" << false << 0 << "代码 002 已存在！" << QList<int>{};
        // Passage 9 stores byte 1, bit 0 and value 1, consistent with byte (id-1)/8, bit (id-1)%8
        // and value 1 shifted by the bit.
        QTest::newRow("passage 9") << 8 << ""
                                   << "大堂'门" << true << 0 << "" << QList<int>{1, 0, 1};
        // Passage 64: (64-1)/8 = 7, (64-1)%8 = 7, value 1<<7 = 128.
        QTest::newRow("passage 64") << 63 << ""
                                    << "n" << false << 0 << "" << QList<int>{7, 7, 128};
    }
    void passageSave()
    {
        QFETCH(int, existing);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, floorBox);
        QFETCH(int, floorIndex);
        QFETCH(QString, message);
        QFETCH(QList<int>, bits);
        {
            // Existing passages get identifiers 1..existing and three-digit codes 001, 002 and so
            // on.
            Transaction t;
            for (int i = 1; i <= existing; ++i)
                QVERIFY(MYDATA->ExecSql(
                    QStringLiteral("INSERT INTO CommonDoor (DOORID,CODE,NAME) VALUES (?,?,'d')"),
                    {i, QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))}));
            QVERIFY(t.commit());
        }
        auto w = open<Tf_door>();
        QCOMPARE(w->windowTitle(), QStringLiteral("通道管理"));
        QCOMPARE(headers(w.get()),
                 (QStringList{"代码", "名称", "楼层", "默认授权", "禁止客人卡", "自动常开", "开放时间"}));
        w->addButton()->click();
        // "添加" offers the identifier one above those stored, shown as its three-digit code.
        const int id = existing + 1;
        QCOMPARE(w->codeList()->currentText(), QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')));
        // Only the opening hours follow their box.
        QVERIFY(w->autoOpenRow()->startList()->isEnabled());
        // The auto-open row's times are editable at once while the opening-hours row starts
        // disabled until its box is ticked.
        QVERIFY(!w->openRow()->startList()->isEnabled());
        if (!code.isEmpty())
            w->codeList()->setEditText(code);
        w->nameEdit()->setText(name);
        w->floorBox()->setChecked(floorBox);
        // Index -1 leaves no floor chosen, which the ticked floor box refuses.
        w->floorList()->setCurrentIndex(floorIndex);
        w->guestDisableBox()->setChecked(true);
        // On any refusal, no passage is stored beyond those seeded and nothing is posted.
        w->addButton()->click();
        if (!message.isEmpty()) {
            QCOMPARE(MsgBox::shownTexts(), QStringList{message});
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CommonDoor")), existing);
            QVERIFY(sink.take().isEmpty());
            return;
        }
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        // Each query below reads one column of the new passage's row.
        const QString col = QStringLiteral("SELECT %1 FROM CommonDoor WHERE DOORID=") + QString::number(id);
        QCOMPARE((QList<int>{scalar(col.arg("BYTEID")).toInt(), scalar(col.arg("BITID")).toInt(),
                             scalar(col.arg("BYTEVALUE")).toInt()}),
                 bits);
        QCOMPARE(scalar(col.arg("DOORS")).toInt(), 1);
        QCOMPARE(scalar(col.arg("GUESTDISABLE")).toInt(), 1);
        QCOMPARE(scalar(col.arg("DEFAULTFLAG")).toInt(), 0);
        // Floor index 0 is floor identifier 1; with the floor box unticked, 0 is stored.
        QCOMPARE(scalar(col.arg("FLOORID")).toInt(), floorBox ? 1 : 0);
        QCOMPARE(scalar(col.arg("NAME")), name);
        // Column 4 shows 是 because guest cards were disabled.
        QCOMPARE(cellText(w.get(), 4), QStringLiteral("是"));
        QCOMPARE(sink.take(), QList<int>{Msg::PassagesChanged});
        // All 64 in use: "添加" adds nothing.
        if (id == 64) {
            // With passage 64 stored every identifier is taken, so "添加" shows the capacity message
            // and stays browsing.
            w->addButton()->click();
            QCOMPARE(MsgBox::shownTexts(), QStringList{"通道数量达到系统容量！"});
            QCOMPARE(int(w->state()), int(TRegisterForm::Browsing));
        }
    }

    void passageEditAndDelete()
    {
        // Passage 1 carries a floor and flags the window does not edit; both passages belong to
        // zone Z.
        QVERIFY(MYDATA->ExecSql(QStringLiteral(
            "INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID,FIREFLAG,DETECTFLAG,DOORS,OPENTIME) "
            "VALUES (1,'001','a',2,2,1,3,36928),(2,'002','b',0,0,0,1,0)")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CommonDoorZone (CODE,NAME) VALUES ('Z','z')")));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CommonDoorZoneDoor (CODE,DOORID) VALUES ('Z',1),('Z',2)")));
        auto w = open<Tf_door>();
        // Editing the first row loads its ticked floor and its opening hours.
        w->editButton()->click();
        QVERIFY(w->floorBox()->isChecked());
        QVERIFY(w->openRow()->isChecked());
        w->floorBox()->setChecked(false);
        w->addButton()->click();
        // The floor goes; what the window does not offer stays.
        QCOMPARE(scalar(QStringLiteral("SELECT FLOORID FROM CommonDoor WHERE DOORID=1")).toInt(), 0);
        // Fire flag 2, detect flag 1 and door count 3 give 213, unchanged by the save.
        QCOMPARE(
            scalar(QStringLiteral("SELECT FIREFLAG*100+DETECTFLAG*10+DOORS FROM CommonDoor WHERE DOORID=1"))
                .toInt(),
            213);
        // A valid card carrying the passage keeps it; afterwards it goes with its memberships.
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS) VALUES (1,9,1)")));
        // The card links passage 1 through CardDoor; with status 1 it counts as valid and blocks
        // the delete.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardDoor (CARDNO,DOORID) VALUES (1,1)")));
        w->deleteButton()->click();
        QCOMPARE(MsgBox::lastText(), QStringLiteral("此数据已被使用！"));
        // Status 3 no longer blocks, so the confirmed delete goes through.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE CardInfo SET STATUS=3")));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CommonDoor")), 1);
        // Only passage 1's zone membership goes; passage 2 stays in zone Z.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CommonDoorZoneDoor")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CommonDoorZoneDoor WHERE DOORID=2")), 1);
    }

    void passageTakenMeanwhile()
    {
        // The number taken at "添加" went to another station's passage: the save takes the
        // next one and the code follows.
        auto w = open<Tf_door>();
        // The offered identifier is 1, code 001.
        w->addButton()->click();
        QCOMPARE(w->codeList()->currentText(), QStringLiteral("001"));
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO CommonDoor (DOORID,CODE,NAME) VALUES (1,'X1','x')")));
        // Another station has stored passage 1 meanwhile, so the save must not reuse it.
        w->nameEdit()->setText(QStringLiteral("n"));
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        // The save moves on to identifier 2 and recomputes the code as 002 instead of keeping 001.
        QCOMPARE(scalar(QStringLiteral("SELECT CODE FROM CommonDoor WHERE DOORID=2")), QStringLiteral("002"));
        // The bit value follows the identifier actually used: 2 is byte 0, bit 1, value 2.
        QCOMPARE(scalar(QStringLiteral("SELECT BYTEVALUE FROM CommonDoor WHERE DOORID=2")).toInt(), 2);
    }

    void passageZone()
    {
        {
            // Passages 1, 3, 4 and 5 exist; 2 is missing. Zone B already exists.
            Transaction t;
            // Codes are built as 00 followed by the number, giving 001, 003, 004 and 005.
            for (int i : {1, 3, 4, 5})
                QVERIFY(MYDATA->ExecSql(
                    QStringLiteral("INSERT INTO CommonDoor (DOORID,CODE,NAME) VALUES (?,?,?)"),
                    {i, QStringLiteral("00%1").arg(i), QStringLiteral("门%1").arg(i)}));
            QVERIFY(
                MYDATA->ExecSql(QStringLiteral("INSERT INTO CommonDoorZone (CODE,NAME) VALUES ('B','b')")));
            QVERIFY(t.commit());
        }
        // The passage zone grid shares the three-column layout of the other zone registers.
        auto w = open<Tf_doorzone>();
        QCOMPARE(headers(w.get()), (QStringList{"代码", "通道区域", "通道"}));
        w->addButton()->click();
        struct Case
        {
            const char* text;
            int count;
            QStringList messages;
        } cases[] = {
            {"1,3-5", 4, {}},
            {"5-3,2", 4, {"通道 002 不存在！"}},
            {"x-3", 4, {"'x-3' 不是有效的整数值。"}},
        };
        // Ranges run either way: 1,3-5 adds four, 5-3 repeats them, 2 is reported missing and a
        // range with a non-number is refused with a conversion message; the count stays 4
        // throughout.
        for (const Case& c : cases) {
            w->memberList()->setText(QLatin1String(c.text));
            w->memberList()->addButton()->click();
            QCOMPARE(w->memberList()->count(), c.count);
            QCOMPARE(MsgBox::shownTexts(), c.messages);
            MsgBox::clearShown();
        }
        // Lower-case b clashes with zone B, so codes are compared without regard to case.
        w->codeEdit()->setText(QStringLiteral("b"));
        w->nameEdit()->setText(QStringLiteral("一楼'通道"));
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"代码 b 已存在！"});
        MsgBox::clearShown();
        w->codeEdit()->setText(QStringLiteral("A"));
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        // The members column lists codes in order, space-separated.
        QCOMPARE(cellText(w.get(), 2), QStringLiteral("001 003 004 005"));
        QCOMPARE(sink.take(), QList<int>{Msg::PassageZonesChanged});
        // A new code takes the members along; an empty zone may be saved.
        w->editButton()->click();
        // Changing the code moves all four member rows to C, leaving none under A.
        w->codeEdit()->setText(QStringLiteral("C"));
        w->addButton()->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CommonDoorZoneDoor WHERE CODE='C'")), 4);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CommonDoorZoneDoor")), 4);
        // Zone B has no members, yet saving it shows nothing, so an empty passage zone is allowed.
        QVERIFY(w->locate(QStringLiteral("B")));
        w->editButton()->click();
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        // Deleting a zone deletes its members.
        QVERIFY(w->locate(QStringLiteral("C")));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        // Deleting C removes its four members; no other zone held any.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM CommonDoorZoneDoor")), 0);
    }

    // ---- lifts ----------------------------------------------------------------------------

    void liftSave()
    {
        // Eight columns; the relays share one column.
        auto w = open<Tf_lift>();
        QCOMPARE(headers(w.get()), (QStringList{"代码", "名称", "电梯类型", "消防信号", "自动常开",
                                                "开放时间", "备用继电器", "起始端口"}));
        w->addButton()->click();
        // "添加" offers lift 001, guest lift type, no fire signal and start port 1, with the relay
        // lists disabled until their box is ticked.
        QCOMPARE(w->codeList()->currentText(), QStringLiteral("001"));
        QCOMPARE(w->kindList()->currentText(), QStringLiteral("客人电梯"));
        QCOMPARE(w->fireList()->currentText(), QStringLiteral("无"));
        QCOMPARE(w->startPortList()->currentText(), QStringLiteral("1"));
        QVERIFY(!w->relay1List()->isEnabled());
        w->nameEdit()->setText(QStringLiteral("员工梯"));
        // Index 1 is expected to store lift type 2 and display 员工电梯.
        w->kindList()->setCurrentIndex(1);
        w->fireList()->setCurrentIndex(2);
        // Index 2 of the start port list is expected to store port 33.
        w->startPortList()->setCurrentIndex(2);
        // Ticking the relay box enables both relay lists.
        w->relayBox()->setChecked(true);
        w->relay1List()->setCurrentIndex(3);
        w->relay2List()->setCurrentIndex(5);
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        const QString col = QStringLiteral("SELECT %1 FROM Lift WHERE LIFTID=1");
        // Relay 1's index 3 goes in the low byte and relay 2's index 5 in the high byte: 3 + 5 ×
        // 256 = 1283.
        QCOMPARE(scalar(col.arg("DISABLETIME")).toInt(), 3 + 5 * 256);
        QCOMPARE(scalar(col.arg("LIFTTYPE")).toInt(), 2);
        QCOMPARE(scalar(col.arg("FIREFLAG")).toInt(), 2);
        QCOMPARE(scalar(col.arg("STARTPORT")).toInt(), 33);
        // The grid shows the relays as relay-index pairs, semicolon-separated.
        QCOMPARE(cellText(w.get(), 6), QStringLiteral("1-3; 2-5"));
        QCOMPARE(cellText(w.get(), 2), QStringLiteral("员工电梯"));
        QCOMPARE(sink.take(), QList<int>{Msg::LiftsChanged});
        // Editing reloads the stored start port, relay box and relay 2 index; the second click
        // cancels.
        w->editButton()->click();
        QCOMPARE(w->startPortList()->currentIndex(), 2);
        QVERIFY(w->relayBox()->isChecked());
        QCOMPARE(w->relay2List()->currentIndex(), 5);
        w->editButton()->click();
        // All 64 lifts: "添加" adds nothing.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO Lift (LIFTID,CODE,NAME) WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL "
                           "SELECT i+1 FROM n WHERE i<64) SELECT i,'L'||i,'l' FROM n")));
        // Lifts 2 to 64 fill all sixty-four identifiers, so "添加" refuses and stays browsing.
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"电梯数量达到系统容量！"});
        QCOMPARE(int(w->state()), int(TRegisterForm::Browsing));
    }

    void liftPlan_data()
    {
        QTest::addColumn<int>("ports");
        QTest::addColumn<int>("floors");
        QTest::addColumn<int>("firstPort");
        QTest::addColumn<int>("firstFloor");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("map"); // first port, last port, floor of the first port
        // Ten floors from port 3 occupy ports 3 to 12, with floor 5 on port 3.
        QTest::newRow("P16 F10 S3 L5") << 16 << 10 << 3 << 5 << "" << QList<int>{3, 12, 5};
        QTest::newRow("P16 F16 S1") << 16 << 16 << 1 << 1 << "" << QList<int>{1, 16, 1};
        QTest::newRow("P0") << 0 << 16 << 1 << 1 << "" << QList<int>{};
        // Twenty floors cannot fit sixteen ports.
        QTest::newRow("P16 F20") << 16 << 20 << 1 << 1 << "受控楼层数量不能多于电梯控制器端口数量！"
                                 << QList<int>{};
        // Sixteen floors from port 3 would end at port 18, beyond the sixteen ports.
        QTest::newRow("P16 F16 S3: last port beyond")
            << 16 << 16 << 3 << 1 << "受控楼层数量不能多于电梯控制器端口数量！" << QList<int>{};
        // Sixty-four ports hold forty floors on ports 1 to 40.
        QTest::newRow("P64 F40 S1 L1") << 64 << 40 << 1 << 1 << "" << QList<int>{1, 40, 1};
    }
    void liftPlan()
    {
        QFETCH(int, ports);
        QFETCH(int, floors);
        QFETCH(int, firstPort);
        QFETCH(int, firstFloor);
        QFETCH(QString, message);
        QFETCH(QList<int>, map);
        // A map from before is replaced as a whole.
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO LiftFloor (PORT,FLOOR,KRKDISABLE,DEFAULTFLAG) VALUES (60,60,1,1)")));
        // The controller window lives on the stack, so deletion on close must be off for it as
        // well.
        Tf_liftpara w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("电梯控制器"));
        // The port count is chosen by item data; with 0 ports the floor count field is disabled.
        w.portCountList()->setCurrentIndex(w.portCountList()->findData(ports));
        QCOMPARE(w.floorsEdit()->isEnabled(), ports != 0);
        // Raising both maxima lets the test enter counts the widgets would otherwise clamp, so the
        // window's own checks see them.
        w.floorsEdit()->setMaximum(128);
        w.floorsEdit()->setValue(floors);
        w.firstPortEdit()->setMaximum(128);
        w.firstPortEdit()->setValue(firstPort);
        w.firstFloorEdit()->setValue(firstFloor);
        // Applying writes the controller settings and rebuilds the floor map.
        w.applyButton()->click();
        const QString n = QStringLiteral("SELECT COUNT(*) FROM LiftFloor");
        // A refusal keeps the earlier map row, writes no controller settings and posts nothing.
        if (!message.isEmpty()) {
            QCOMPARE(MsgBox::shownTexts(), QStringList{message});
            QCOMPARE(count(n), 1);
            // The refused apply leaves the controller settings table empty, as the test began.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LIFTPARA")), 0);
            QVERIFY(sink.take().isEmpty());
            return;
        }
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        QCOMPARE(sink.take(), QList<int>{Msg::LiftControllersChanged});
        QCOMPARE(scalar(QStringLiteral("SELECT LIFTPORT*1000+CONTROLFLOORS FROM LIFTPARA")).toInt(),
                 ports * 1000 + floors);
        // With 0 ports the settings are stored but the map is emptied, including the earlier row.
        if (map.isEmpty()) {
            QCOMPARE(count(n), 0);
            return;
        }
        QCOMPARE(count(n), floors);
        // MIN and MAX packed as first × 1000 + last compare both ends in one query.
        QCOMPARE(scalar(QStringLiteral("SELECT MIN(PORT)*1000+MAX(PORT) FROM LiftFloor")).toInt(),
                 map[0] * 1000 + map[1]);
        QCOMPARE(scalar(QStringLiteral("SELECT FLOOR FROM LiftFloor WHERE PORT=?"), {map[0]}).toInt(),
                 map[2]);
        // Port 9 maps to byte 1, bit 0, value 1, and port 12 carries floor 14, which is 5 plus the
        // nine ports after port 3.
        if (ports == 16 && firstPort == 3) {
            QCOMPARE(
                scalar(QStringLiteral("SELECT BYTEID*100+BITID*10+BYTEVALUE FROM LiftFloor WHERE PORT=9"))
                    .toInt(),
                101);
            QCOMPARE(scalar(QStringLiteral("SELECT FLOOR FROM LiftFloor WHERE PORT=12")).toInt(), 14);
        }
        // Row 16 shows port 17 and row 32 port 33; row 0 belongs to the main board.
        if (ports == 64) {
            // Port 17 is sub-board 1, port 1; port 33 sub-board 2, port 1.
            QCOMPARE(w.map()->item(16, Tf_liftpara::ColBoard)->text(), QStringLiteral("子板 1"));
            QCOMPARE(w.map()->item(16, Tf_liftpara::ColBoardPort)->text(), QStringLiteral("1"));
            QCOMPARE(w.map()->item(32, Tf_liftpara::ColBoard)->text(), QStringLiteral("子板 2"));
            QCOMPARE(w.map()->item(0, Tf_liftpara::ColBoard)->text(), QStringLiteral("主控板"));
        }
    }

    void liftMapEditing()
    {
        // Stored out of port order: rows are matched by port.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO LiftFloor (PORT,FLOOR,KRKDISABLE,DEFAULTFLAG) "
                                               "VALUES (3,5,0,0),(1,0,0,0),(2,4,0,1)")));
        // Row 0 is port 1, whose floor 0 is shown as 无.
        Tf_liftpara w;
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCOMPARE(w.map()->item(0, Tf_liftpara::ColFloor)->text(), QStringLiteral("无"));
        w.editButton()->click();
        QVERIFY(w.isEditing());
        // While editing, apply and exit are disabled so the map cannot be rebuilt or the window
        // left mid-edit.
        QVERIFY(!w.applyButton()->isEnabled());
        QVERIFY(!w.exitButton()->isEnabled());
        // A row without a floor ignores flag toggles; once given floor 7 the toggle sets its
        // guest-disabled flag.
        w.toggleFlag(0, Tf_liftpara::ColGuestDisabled); // no floor: nothing to toggle
        w.setRowFloor(0, 7);
        w.toggleFlag(0, Tf_liftpara::ColGuestDisabled);
        // The default flag is set on every row because the first row's was clear.
        w.titleClicked(Tf_liftpara::ColDefault); // first row clear: every row set
        w.setRowFloor(2, 0);                     // port 3 loses its floor and flags
        // The close query: Cancel keeps editing and the window open.
        MsgBox::setNextAnswer(QMessageBox::Cancel);
        // Cancel in the close query returns 0, meaning the window stays open and editing
        // continues.
        QCOMPARE(w.queryClose(), 0);
        QVERIFY(w.isEditing());
        w.saveButton()->click();
        QVERIFY(!w.isEditing());
        QCOMPARE(sink.take(), QList<int>{Msg::LiftControllersChanged});
        const QString row =
            QStringLiteral("SELECT FLOOR*100+KRKDISABLE*10+DEFAULTFLAG FROM LiftFloor WHERE PORT=?");
        // Port 1: floor 7, guest flag 1, default 1, giving 711.
        QCOMPARE(scalar(row, {1}).toInt(), 711);
        // Port 2: floor 4, no guest flag, default 1, giving 401.
        QCOMPARE(scalar(row, {2}).toInt(), 401);
        // Port 3 lost its floor, and with it both flags, giving 0.
        QCOMPARE(scalar(row, {3}).toInt(), 0);
        // "取消" stores nothing.
        w.editButton()->click();
        w.setRowFloor(0, 9);
        w.editButton()->click();
        QCOMPARE(scalar(row, {1}).toInt(), 711);
        // The map changed at another station meanwhile: the store refuses, the edits are dropped
        // and the stored map is shown.
        w.editButton()->click();
        w.setRowFloor(0, 9);
        // Deleting port 3 behind the window makes the stored map differ from the one being edited.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM LiftFloor WHERE PORT=3")));
        MsgBox::clearShown();
        w.saveButton()->click();
        // The save refuses with the full update error text and leaves editing, with apply enabled
        // again.
        QCOMPARE(MsgBox::shownTexts(), QStringList{UpdateErrorText()});
        QVERIFY(!w.isEditing());
        QVERIFY(w.applyButton()->isEnabled());
        // The grid now shows the two stored rows, and row 0 is back to floor 7, not the 9 typed.
        QCOMPARE(w.map()->rowCount(), 2);
        QCOMPARE(w.map()->item(0, Tf_liftpara::ColFloor)->text(), QStringLiteral("7"));
        QCOMPARE(scalar(row, {1}).toInt(), 711);
    }

    void liftZone()
    {
        // Floor 70 in building 03 also has sequence number 3.
        floor(70, QStringLiteral("0301"), QStringLiteral("三栋1楼"), 3);
        auto w = open<Tf_liftzone>();
        QCOMPARE(headers(w.get()), (QStringList{"代码", "电梯区域", "楼层"}));
        w->addButton()->click();
        struct Case
        {
            const char* text;
            int count;
            QStringList messages;
        } cases[] = {
            {"3,5-7,12", 5, {}},
            {"7-5,120", 6, {}},
            {"999", 6, {"数据无效。"}},
            {"abc", 6, {"数据无效。"}},
        };
        // Lift zone entries are sequence numbers, not codes: 3,5-7,12 adds five, 7-5 repeats three
        // of them and 120 is added though no floor carries it. Both 999 and abc are refused.
        for (const Case& c : cases) {
            w->memberList()->setText(QLatin1String(c.text));
            w->memberList()->addButton()->click();
            QCOMPARE(w->memberList()->count(), c.count);
            QCOMPARE(MsgBox::shownTexts(), c.messages);
            MsgBox::clearShown();
        }
        // Number 3 names both floors with that sequence number; 120 none.
        const QTreeWidget* list = w->memberList()->list();
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0) + QLatin1Char('=') + list->topLevelItem(i)->text(1);
        // Entry 3 lists both floors with that sequence number as code-name pairs.
        QVERIFY(names.contains(QStringLiteral("3=0103-3楼 0301-三栋1楼")));
        // Entry 120 names no floor but still stays in the list.
        QVERIFY(names.contains(QStringLiteral("120=")));
        w->codeEdit()->setText(QStringLiteral("L1"));
        w->nameEdit()->setText(QStringLiteral("客梯区"));
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        // All six entries are stored under the new zone's code.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LiftZoneFloor WHERE CODE='L1'")), 6);
        QCOMPARE(sink.take(), QList<int>{Msg::LiftZonesChanged});
        // No floors: refused.
        w->editButton()->click();
        // Ticking all six and removing them leaves the list empty.
        for (int i = 0; i < 6; ++i)
            w->memberList()->setTicked(i, true);
        w->memberList()->removeButton()->click();
        // An empty lift zone is refused and the six stored rows remain.
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"请选择楼层！"});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LiftZoneFloor")), 6);
    }

    // ---- interface room numbers -----------------------------------------------------------

    void interfaceRooms()
    {
        // Rooms 0101, 1203 and 0305 are guest rooms; lock 3 is made a child of lock 4 below.
        room(1, QStringLiteral("0101"), 1);
        room(2, QStringLiteral("1203"), 1);
        room(3, QStringLiteral("0305"), 1);
        // Lock 4 is a parent lock and lock 5 an office; neither appears in the grid.
        room(4, QStringLiteral("P01"), 1, 1, 1);   // a parent lock
        room(5, QStringLiteral("A0107"), 1, 0, 2); // an office
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PARENT=4 WHERE LOCKID=3")));
        auto w = open<Tf_interfaceroom>();
        QCOMPARE(headers(w.get()), (QStringList{"门锁软件房号", "酒店软件房号"}));
        // Three rows: locks 1, 2 and 3. Lock 3 is listed because it has a parent but is not one.
        QCOMPARE(w->recordCount(), 3); // guest rooms that are not parents
        QVERIFY(w->deleteButton()->isHidden());
        // The add button serves as "保存" and is disabled until a row is edited.
        QVERIFY(!w->addButton()->isEnabled());
        QCOMPARE(w->addButton()->text(), QStringLiteral("保存"));
        // "应用" with 3: every lock, parents and offices too.
        w->lengthList()->setCurrentIndex(0);
        // With index 0 the last three characters are kept: 1203 becomes 203 and A0107 becomes 107,
        // while P01 is already three long.
        w->applyButton()->click();
        QCOMPARE(scalar(QStringLiteral("SELECT PMSNO FROM Room WHERE LOCKID=2")), QStringLiteral("203"));
        QCOMPARE(scalar(QStringLiteral("SELECT PMSNO FROM Room WHERE LOCKID=5")), QStringLiteral("107"));
        QCOMPARE(scalar(QStringLiteral("SELECT PMSNO FROM Room WHERE LOCKID=4")), QStringLiteral("P01"));
        QCOMPARE(w->model()->data(w->model()->index(0, 1)).toString(), QStringLiteral("101"));
        // With index 3 the full numbers are written back.
        w->lengthList()->setCurrentIndex(3);
        w->applyButton()->click();
        QCOMPARE(scalar(QStringLiteral("SELECT PMSNO FROM Room WHERE LOCKID=1")), QStringLiteral("0101"));
        QCOMPARE(scalar(QStringLiteral("SELECT PMSNO FROM Room WHERE LOCKID=5")), QStringLiteral("A0107"));

        // Editing in the grid: Enter posts the row and moves down; on the last row it stays.
        w->setCurrentRow(0);
        // Typing into the interface column starts editing and disables exit.
        QVERIFY(w->model()->setData(w->model()->index(0, 1), QStringLiteral("K'101xyz")));
        QCOMPARE(int(w->state()), int(TRegisterForm::Editing));
        QVERIFY(!w->exitButton()->isEnabled());
        // The room number column rejects edits.
        QVERIFY(!w->model()->setData(w->model()->index(0, 0), QStringLiteral("x"))); // room number is fixed
        // Enter posts the row; eight characters are stored as the first six, K'101x, and the
        // cursor moves to row 1.
        w->enterInGrid();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        QCOMPARE(scalar(QStringLiteral("SELECT PMSNO FROM Room WHERE LOCKID=1")), QStringLiteral("K'101x"));
        QCOMPARE(w->currentRow(), 1);
        w->setCurrentRow(2);
        QVERIFY(w->model()->setData(w->model()->index(2, 1), QStringLiteral("L2")));
        w->enterInGrid();
        // On the last row Enter posts but the cursor stays.
        QCOMPARE(w->currentRow(), 2); // the last row
        QCOMPARE(scalar(QStringLiteral("SELECT PMSNO FROM Room WHERE LOCKID=2")), QStringLiteral("L2"));
        // Changed by another station meanwhile: "保存" refuses and the row stays in editing.
        QVERIFY(w->model()->setData(w->model()->index(2, 1), QStringLiteral("mine")));
        // Another station changes lock 2 after it was read.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE Room SET PMSNO='theirs' WHERE LOCKID=2")));
        // "保存" refuses with the first line of the update error, keeps editing and keeps the typed
        // text.
        w->addButton()->click();
        QVERIFY(MsgBox::lastText().startsWith(UpdateErrorText().section(QLatin1Char('\n'), 0, 0)));
        QCOMPARE(int(w->state()), int(TRegisterForm::Editing));
        QCOMPARE(w->model()->data(w->model()->index(2, 1)).toString(), QStringLiteral("mine"));
        // Cancelling returns to browsing and shows the other station's value; no room was added or
        // removed.
        w->editButton()->click(); // "取消"
        QCOMPARE(int(w->state()), int(TRegisterForm::Browsing));
        QCOMPARE(scalar(QStringLiteral("SELECT PMSNO FROM Room WHERE LOCKID=2")), QStringLiteral("theirs"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Room")), 5);
    }

    // ---- shifts -------------------------------------------------------------------------

    void shiftSave_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("satStart");
        QTest::addColumn<QString>("satEnd");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << ""
                                 << "n"
                                 << "08:00"
                                 << "12:00"
                                 << "请输入代码！";
        QTest::newRow("no name") << "S1"
                                 << ""
                                 << "08:00"
                                 << "12:00"
                                 << "请输入名称！";
        QTest::newRow("no time") << "S1"
                                 << "n"
                                 << ""
                                 << "12:00"
                                 << "请输入时间！";
        QTest::newRow("bad time") << "S1"
                                  << "n"
                                  << "08:00"
                                  << "25:00"
                                  << "您输入的时间无效！";
        // Lower-case s0 clashes with the stored S0.
        QTest::newRow("duplicate code") << "s0"
                                        << "n"
                                        << "08:00"
                                        << "12:00"
                                        << "代码 s0 已存在！";
        QTest::newRow("Saturday 08:00-12:00") << "S1"
                                              << "早班"
                                              << "08:00"
                                              << "12:00"
                                              << "";
    }
    void shiftSave()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, satStart);
        QFETCH(QString, satEnd);
        QFETCH(QString, message);
        // Shift 1 exists, so the new shift gets identifier 2.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (1,'S0','s')")));
        auto w = open<Tf_shift>();
        QCOMPARE(w->windowTitle(), QStringLiteral("班次管理"));
        QCOMPARE(headers(w.get()), (QStringList{"代码", "名称", "星期日", "星期一", "星期二", "星期三",
                                                "星期四", "星期五", "星期六"}));
        w->addButton()->click();
        // A new shift offers 00:00 to 24:00 for Sunday and leaves Saturday unticked.
        QCOMPARE(w->dayRow(0)->startText(), QStringLiteral("00:00"));
        QCOMPARE(w->dayRow(0)->endText(), QStringLiteral("24:00"));
        QVERIFY(!w->dayRow(6)->isChecked());
        w->codeEdit()->setText(code);
        w->nameEdit()->setText(name);
        // Only Saturday is ticked and given the tested times.
        w->dayRow(6)->setChecked(true);
        w->dayRow(6)->setStartText(satStart);
        w->dayRow(6)->setEndText(satEnd);
        w->addButton()->click();
        // On refusal the single seeded shift remains and nothing is posted.
        if (!message.isEmpty()) {
            QCOMPARE(MsgBox::shownTexts(), QStringList{message});
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Shift")), 1);
            QVERIFY(sink.take().isEmpty());
            return;
        }
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        // Saturday stores 08:00 in the low byte as 64 and 12:00 in the high byte as 96; every
        // other day stores 0.
        QCOMPARE(scalar(QStringLiteral("SELECT SAT FROM Shift WHERE SHIFTID=2")).toInt(), 64 + 96 * 256);
        QCOMPARE(scalar(QStringLiteral("SELECT SUN+MON+TUE+WED+THU+FRI FROM Shift WHERE SHIFTID=2")).toInt(),
                 0);
        // Column 8 is Saturday; unticked days show empty text.
        QCOMPARE(cellText(w.get(), 8), QStringLiteral("08:00 - 12:00"));
        QCOMPARE(cellText(w.get(), 2), QString());
        QCOMPARE(sink.take(), QList<int>{Msg::ShiftsChanged});
        // Editing ticks exactly the stored days.
        w->editButton()->click();
        // Editing reloads the ticks: Saturday on, Sunday off.
        QVERIFY(w->dayRow(6)->isChecked());
        QVERIFY(!w->dayRow(0)->isChecked());
    }

    void shiftIdentifiers()
    {
        // All sixteen in use: "添加" adds no row.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (1,'S1','s')")));
        auto w = open<Tf_shift>();
        w->addButton()->click(); // takes identifier 2
        QCOMPARE(int(w->state()), int(TRegisterForm::Inserting));
        // Another station uses 2 meanwhile: the save takes a fresh one.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (2,'S2','s')")));
        w->codeEdit()->setText(QStringLiteral("S3"));
        w->nameEdit()->setText(QStringLiteral("n"));
        // Identifier 2 was taken meanwhile, so the save uses 3.
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        QCOMPARE(scalar(QStringLiteral("SELECT CODE FROM Shift WHERE SHIFTID=3")), QStringLiteral("S3"));
        // Identifiers 4 to 16 fill all sixteen slots.
        for (int id = 4; id <= 16; ++id)
            QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (?,?,'s')"),
                                    {id, QStringLiteral("T%1").arg(id)}));
        // Reloading lets the window see the rows written behind it before "添加".
        w->reload();
        // With all sixteen in use, "添加" shows the capacity message and stays browsing.
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"班次数量达到系统容量！"});
        QCOMPARE(int(w->state()), int(TRegisterForm::Browsing));
    }

    void shiftDelete()
    {
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (1,'S1','s'),(2,'S2','s')")));
        // A valid card with shift 1 blocks deleting S1, the first row.
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS) VALUES (1,3,1)")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardShift (CARDNO,SHIFTID) VALUES (1,1)")));
        auto w = open<Tf_shift>();
        w->deleteButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"此数据已被使用！"});
        MsgBox::clearShown();
        // S2 is not referenced and goes after confirmation, posting one change code.
        QVERIFY(w->locate(QStringLiteral("S2")));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Shift")), 1);
        QCOMPARE(sink.take(), QList<int>{Msg::ShiftsChanged});
    }
};

// Builds a main function that creates the application, runs every private slot of the test class
// and returns the failure count.
QTEST_MAIN(TestRegisterMore)
#include "test_register_more.moc"
