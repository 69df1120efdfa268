#include "PropertyFixture.h"
#include "TestDb.h"
#include "cards/CardNumbers.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "property/TMemberList.h"
#include "property/TTimeRow.h"
#include "property/Tf_shift.h"
#include "property/Tf_zone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

using namespace Fixture;

namespace {
// Stands in for the main window: collects the change codes posted to it.
class Sink : public QObject
{
public:
    QList<int> codes;
    QList<int> take()
    {
        QCoreApplication::sendPostedEvents(this);
        QList<int> c = codes;
        codes.clear();
        return c;
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == Msg::DataChanged) {
            codes << int(static_cast<WindowMessage*>(e)->wParam);
            return true;
        }
        return QObject::event(e);
    }
};

template <class W> std::unique_ptr<W> open()
{
    auto w = std::make_unique<W>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

QStringList headers(TRegisterForm* w)
{
    QStringList got;
    for (int i = 0; i < w->model()->columnCount(); ++i)
        got << w->model()->headerData(i, Qt::Horizontal).toString();
    return got;
}

QString cellText(TRegisterForm* w, int column)
{
    return w->model()->data(w->model()->index(w->currentRow(), column)).toString();
}

QString scalar(const QString& sql, const SqlArgs& args = {})
{
    return MYDATA->Scalar(sql, args).toString().trimmed();
}

// Sixty floors 0101..0160 (identifiers 1..60, sequence numbers 1..60) and 0201.
void floors()
{
    Transaction t;
    for (int i = 1; i <= 60; ++i)
        floor(i, QStringLiteral("01%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("%1楼").arg(i), i);
    floor(61, QStringLiteral("0201"), QStringLiteral("二栋1楼"), 1);
    QVERIFY(t.commit());
}
} // namespace

class TestRegisterMore : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    Sink sink;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        SetMainWindowObject(&sink);
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        floors();
        MsgBox::clearShown();
        sink.take();
    }
    void cleanup() { db.reset(); }

    // ---- zones --------------------------------------------------------------------------

    void zoneSave_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("floors"); // typed into "楼层代码"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("members"); // stored members, -1: nothing stored
        for (int page : {0, 1}) {
            const QByteArray p = page ? "cleaning, " : "floor, ";
            QTest::newRow(p + "no code") << page << " "
                                         << "n"
                                         << "101" << QStringList{"请输入代码！"} << -1;
            QTest::newRow(p + "no name") << page << "Z1"
                                         << " "
                                         << "101" << QStringList{"请输入名称！"} << -1;
            QTest::newRow(p + "33 floors") << page << "Z1"
                                           << "n"
                                           << "101-133" << QStringList{"楼层数量超过区域容量！"} << -1;
            QTest::newRow(p + "no floor") << page << "Z1"
                                          << "n"
                                          << "" << QStringList{"请选择楼层！"} << -1;
            QTest::newRow(p + "duplicate code") << page << " z9 "
                                                << "n"
                                                << "101" << QStringList{"代码 z9 已存在！"} << -1;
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
        const ZoneRegister& z = Tf_zone::Register(page);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO %1 (ZONEID,CODE,NAME) VALUES (7,'Z9','old')")
                                    .arg(QLatin1String(z.table))));
        auto w = open<Tf_zone>();
        QVERIFY(w->setPage(page));
        w->addButton()->click();
        QVERIFY(!w->setPage(1 - page)); // no page change while editing
        QCOMPARE(w->page(), page);
        w->codeEdit()->setText(code);
        w->nameEdit()->setText(name);
        if (!floors.isEmpty()) {
            w->memberList()->setText(floors);
            w->memberList()->addButton()->click();
        }
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), messages);
        const QString n = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(z.table));
        const QString m = QStringLiteral("SELECT COUNT(*) FROM %1").arg(z.members.table);
        if (members < 0) {
            QCOMPARE(int(w->state()), int(TRegisterForm::Inserting));
            QCOMPARE(count(n), 1);
            QCOMPARE(count(m), 0);
            QVERIFY(sink.take().isEmpty());
            return;
        }
        QCOMPARE(int(w->state()), int(TRegisterForm::Browsing));
        QCOMPARE(count(m + QStringLiteral(" WHERE ZONEID=8")), members);
        QCOMPARE(scalar(QStringLiteral("SELECT NAME FROM %1 WHERE ZONEID=8").arg(QLatin1String(z.table))),
                 name);
        QCOMPARE(sink.take(), QList<int>{z.changeCode});
        // The grid names the floors, in code order.
        QCOMPARE(cellText(w.get(), 0), code);
        QVERIFY(cellText(w.get(), 2).startsWith(QStringLiteral("1楼 2楼 3楼")));
        // The other register is untouched.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Tf_zone::Register(1 - page).members.table)),
            0);
    }

    void zoneWindow()
    {
        auto w = open<Tf_zone>();
        QCOMPARE(w->windowTitle(), QStringLiteral("区域管理"));
        QCOMPARE(headers(w.get()), (QStringList{"代码", "楼层区域", "楼层"}));
        QVERIFY(w->setPage(1));
        QCOMPARE(headers(w.get()), (QStringList{"代码", "清洁区域", "楼层"}));
        QCOMPARE(w->pageBar()->tabText(1), QStringLiteral("清洁区域"));
        // The cleaning page shows its floors though no floor zone exists.
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO MaidZone (ZONEID,CODE,NAME) VALUES (1,'C1','c')")));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO MaidZoneFloor (ZONEID,FLOORID) VALUES (1,2),(1,61)")));
        w->reload();
        QCOMPARE(cellText(w.get(), 2), QStringLiteral("2楼 二栋1楼"));

        // "添加楼层": ranges, repeats, unknown floors and other buildings.
        w->addButton()->click();
        TMemberList* list = w->memberList();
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
        for (const Case& c : cases) {
            list->setText(QLatin1String(c.text));
            list->addButton()->click();
            QCOMPARE(list->count(), c.count);
            QCOMPARE(MsgBox::shownTexts(), c.messages);
            MsgBox::clearShown();
        }
        // Ticked entries go.
        QVERIFY(!list->removeButton()->isEnabled());
        list->setTicked(0, true);
        list->setTicked(1, true);
        list->removeButton()->click();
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
        auto w = open<Tf_zone>();
        QVERIFY(w->locate(QStringLiteral("A")));
        w->editButton()->click();
        QCOMPARE(w->memberList()->keys(), (QVariantList{1, 2}));
        w->memberList()->setTicked(0, true);
        w->memberList()->removeButton()->click();
        w->codeEdit()->setText(QStringLiteral("b")); // another zone's code, case aside
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"代码 b 已存在！"});
        QVERIFY(w->codeEdit()->hasFocus() || !QApplication::focusWidget());
        w->codeEdit()->setText(QStringLiteral("A2"));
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
        auto w = open<Tf_zone>();
        QVERIFY(w->setPage(Tf_zone::MaidZones));
        w->addButton()->click();
        w->codeEdit()->setText(QStringLiteral("C1"));
        w->nameEdit()->setText(QStringLiteral("c"));
        w->memberList()->setText(QStringLiteral("101"));
        w->memberList()->addButton()->click();
        w->addButton()->click();
        QVERIFY(MsgBox::lastText().startsWith(UpdateErrorText().section(QLatin1Char('\n'), 0, 0)));
        QCOMPARE(int(w->state()), int(TRegisterForm::Inserting));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MaidZone")), 0);
        QVERIFY(sink.take().isEmpty());
    }

    void zoneDelete_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("cardType");
        QTest::addColumn<bool>("refused");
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
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO %1 (ZONEID,CODE,NAME) VALUES (3,'Z','z')")
                                    .arg(QLatin1String(z.table))));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO %1 (ZONEID,FLOORID) VALUES (3,1),(3,2)").arg(z.members.table)));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,ZONEID) VALUES (1,?,1,3)"),
            {cardType}));
        auto w = open<Tf_zone>();
        QVERIFY(w->setPage(page));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        const QString members = QStringLiteral("SELECT COUNT(*) FROM %1").arg(z.members.table);
        if (refused) {
            QCOMPARE(MsgBox::shownTexts(), QStringList{"此数据已被使用！"});
            QCOMPARE(count(members), 2);
            QVERIFY(sink.take().isEmpty());
        } else {
            QCOMPARE(MsgBox::shownTexts(), QStringList{"是否删除此记录？"});
            QCOMPARE(count(members), 0);
            QCOMPARE(w->recordCount(), 0);
            QCOMPARE(sink.take(), QList<int>{z.changeCode});
        }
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
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (1,'S0','s')")));
        auto w = open<Tf_shift>();
        QCOMPARE(w->windowTitle(), QStringLiteral("班次管理"));
        QCOMPARE(headers(w.get()), (QStringList{"代码", "名称", "星期日", "星期一", "星期二", "星期三",
                                                "星期四", "星期五", "星期六"}));
        w->addButton()->click();
        QCOMPARE(w->dayRow(0)->startText(), QStringLiteral("00:00"));
        QCOMPARE(w->dayRow(0)->endText(), QStringLiteral("24:00"));
        QVERIFY(!w->dayRow(6)->isChecked());
        w->codeEdit()->setText(code);
        w->nameEdit()->setText(name);
        w->dayRow(6)->setChecked(true);
        w->dayRow(6)->setStartText(satStart);
        w->dayRow(6)->setEndText(satEnd);
        w->addButton()->click();
        if (!message.isEmpty()) {
            QCOMPARE(MsgBox::shownTexts(), QStringList{message});
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Shift")), 1);
            QVERIFY(sink.take().isEmpty());
            return;
        }
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        QCOMPARE(scalar(QStringLiteral("SELECT SAT FROM Shift WHERE SHIFTID=2")).toInt(), 64 + 96 * 256);
        QCOMPARE(scalar(QStringLiteral("SELECT SUN+MON+TUE+WED+THU+FRI FROM Shift WHERE SHIFTID=2")).toInt(),
                 0);
        QCOMPARE(cellText(w.get(), 8), QStringLiteral("08:00 - 12:00"));
        QCOMPARE(cellText(w.get(), 2), QString());
        QCOMPARE(sink.take(), QList<int>{Msg::ShiftsChanged});
        // Editing ticks exactly the stored days.
        w->editButton()->click();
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
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{});
        QCOMPARE(scalar(QStringLiteral("SELECT CODE FROM Shift WHERE SHIFTID=3")), QStringLiteral("S3"));
        for (int id = 4; id <= 16; ++id)
            QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (?,?,'s')"),
                                    {id, QStringLiteral("T%1").arg(id)}));
        w->reload();
        w->addButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"班次数量达到系统容量！"});
        QCOMPARE(int(w->state()), int(TRegisterForm::Browsing));
    }

    void shiftDelete()
    {
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO Shift (SHIFTID,CODE,NAME) VALUES (1,'S1','s'),(2,'S2','s')")));
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS) VALUES (1,3,1)")));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardShift (CARDNO,SHIFTID) VALUES (1,1)")));
        auto w = open<Tf_shift>();
        w->deleteButton()->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{"此数据已被使用！"});
        MsgBox::clearShown();
        QVERIFY(w->locate(QStringLiteral("S2")));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->deleteButton()->click();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Shift")), 1);
        QCOMPARE(sink.take(), QList<int>{Msg::ShiftsChanged});
    }
};

QTEST_MAIN(TestRegisterMore)
#include "test_register_more.moc"
