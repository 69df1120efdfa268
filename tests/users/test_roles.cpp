// Roles: the rights list from the command table, the saved rights strings, missing rows,
// custom roles and the role window.
#include "TestDb.h"

#include "common/Dialogs.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "users/Roles.h"
#include "users/TF_Priv.h"
#include "users/TF_UserPriv.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// A small command table: two commands share 35, passages (10, 11) are hidden, 42 is
// shared by a hidden and a visible command.
const QList<RoleCommand> kCommands = {
    {1, QStringLiteral("楼层管理"), true},   {10, QStringLiteral("通道管理"), false},
    {11, QStringLiteral("通道区域"), false}, {35, QStringLiteral("读卡"), true},
    {35, QStringLiteral("设置卡"), true},    {42, QStringLiteral("通道查询"), false},
    {42, QStringLiteral("门锁查询"), true},  {54, QStringLiteral("角色管理"), true},
    {55, QStringLiteral("用户管理"), true}};

// Reads the PARAMETER text of the USERPRIV row for one role and trims it, so the result compares
// directly with a string built by ones().
QString parameterOf(int priv)
{
    return MYDATA->Scalar(QStringLiteral("SELECT PARAMETER FROM USERPRIV WHERE PRIV=?"), {priv})
        .toString()
        .trimmed();
}
// Builds a rights string of RightsLength zeros with '1' at each listed 1-based position: ones({1,
// 42}) sets indices 0 and 41, and ones({}) is all zeros. Every position must lie in
// 1..RightsLength.
QString ones(std::initializer_list<int> positions)
{
    QString s(RightsLength, QLatin1Char('0'));
    for (int p : positions)
        s[p - 1] = QLatin1Char('1');
    return s;
}
} // namespace

// Each test gets its own TestDb from init and loses it in cleanup. The dialog run handler is
// cleared at both ends, so a handler installed by one test never answers a window opened by the
// next.
class TestRoles : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // Test mode lets later checks read the texts of shown message boxes through shownTexts and
        // lastText.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // Recorded message texts are cleared so that value(0) and lastText see only this test's
        // messages.
        MsgBox::clearShown();
        Dialogs::setRunHandler({});
    }
    void cleanup()
    {
        Dialogs::setRunHandler({});
        m_db.reset();
    }

    void rightsItems()
    {
        const QList<RightsItem> items = RightsItems(kCommands);
        QList<int> positions;
        for (const RightsItem& i : items)
            positions << i.position;
        // Here each position comes out once and in ascending order. 35 appears once for its two
        // commands, and 10 and 11 drop out because all their commands are hidden. 42 stays because
        // one of its commands is visible, and 200 is added although the table has no such command.
        QCOMPARE(positions, (QList<int>{1, 35, 42, 54, 55, 200}));
        // The shared position takes the caption of its first command in table order.
        QCOMPARE(items[1].caption, QStringLiteral("读卡"));
        // Items 3 and 4 are positions 54 and 55, marked for the administrator alone, unlike
        // position 1.
        QVERIFY(items[3].adminOnly && items[4].adminOnly && !items[0].adminOnly);
    }

    void buildParameter_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<int>("priv");
        QTest::addColumn<QString>("expected");
        // Hidden-only positions (10, 11) go to 0; 42 stays as ticked; unknown 99 is kept;
        // 54 and 55 only for the administrator; a short stored text reads 0 past its end.
        QTest::newRow("reception") << ones({10, 11, 42, 54, 55, 99}) << QList<int>{1, 42, 54} << 0
                                   << ones({1, 42, 99});
        // The stored text "1" covers position 1 only. That position is a visible, unticked
        // command, so it becomes 0. Every later position reads 0 past the end, so the ticked 35
        // and 200 make the whole result.
        QTest::newRow("short stored") << QStringLiteral("1") << QList<int>{35, 200} << 1 << ones({35, 200});
        // With priv 2 the ticked 54 and 55 are kept, starting from an empty stored text, whereas
        // the reception case above drops its ticked 54.
        QTest::newRow("administrator") << QString() << QList<int>{54, 55} << 2 << ones({54, 55});
    }
    void buildParameter()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, checked);
        QFETCH(int, priv);
        QFETCH(QString, expected);
        const QSet<int> set(checked.cbegin(), checked.cend());
        QCOMPARE(BuildRoleParameter(stored, kCommands, set, priv), expected);
        // RightAt counts from 1: in "01" position 2 is set, and position 3, past the end, reads as
        // not set.
        QVERIFY(RightAt(QStringLiteral("01"), 2) && !RightAt(QStringLiteral("01"), 3));
    }

    void missingRowsGetDefaults()
    {
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM USERPRIV WHERE PRIV IN (0,1)")));
        // EnsureRoleRows recreates the deleted priv 1 and priv 0 rows with default rights:
        // positions 20..49 for priv 1, and 33..35 plus 41..49 for priv 0.
        QVERIFY(EnsureRoleRows());
        QString duty = ones({});
        for (int p = 20; p <= 49; ++p)
            duty[p - 1] = QLatin1Char('1');
        QCOMPARE(parameterOf(1), duty);
        QString reception = ones({33, 34, 35});
        for (int p = 41; p <= 49; ++p)
            reception[p - 1] = QLatin1Char('1');
        QCOMPARE(parameterOf(0), reception);
        // A second call still succeeds. The count of 3 shows that the untouched priv 2 row was
        // kept and that no row was added twice.
        QVERIFY(EnsureRoleRows()); // nothing more
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM USERPRIV")).toInt(), 3);
    }

    void saveCustomRoles()
    {
        // A negative priv marks a role not yet saved. The quote in the name checks that it is
        // stored as plain text, and NormaliseRole fills the empty description from the name.
        CustomRole a{-1, QStringLiteral("夜班 'x'"), QString(), ones({1})};
        QVERIFY(NormaliseRole(&a));
        QCOMPARE(a.description, a.name);
        CustomRole b{-2, QStringLiteral("B"), QStringLiteral("b"), QString()};
        QList<int> made;
        // New roles get privs 101 and 102 in the order of the change list and are reported through
        // made. b's empty rights text is stored as all zeros, and the first rights argument
        // becomes the priv 1 row.
        QCOMPARE(SaveRoles(ones({20}), ones({33}), {{RoleChange::New, a}, {RoleChange::New, b}}, &made),
                 RoleSave::Saved);
        QCOMPARE(made, (QList<int>{101, 102}));
        QCOMPARE(parameterOf(101), ones({1}));
        QCOMPARE(parameterOf(102), ones({}));
        QCOMPARE(parameterOf(1), ones({20}));

        // A role that got a user meanwhile is not deleted, and nothing else of the save stays.
        QVERIFY(MYDATA->ExecSql(QStringLiteral(
            "INSERT INTO USERS (USERNAME,FULLNAME,USERPRIV,USERFLAG) VALUES ('n1','n1',101,0)")));
        a.priv = 101;
        b.priv = 102;
        b.name = QStringLiteral("BB");
        // The delete of 101 fails because user n1 holds that role, and the whole save is undone.
        // Priv 1 keeps ones({20}) rather than ones({21}), and role 102 keeps the name B, although
        // its change came first in the list.
        QCOMPARE(SaveRoles(ones({21}), ones({33}), {{RoleChange::Changed, b}, {RoleChange::Deleted, a}}),
                 RoleSave::InUse);
        QCOMPARE(parameterOf(1), ones({20}));
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT GROUPNAME FROM USERPRIV WHERE PRIV=102"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("B"));
        // With nothing holding it, deleting 102 alone succeeds and leaves one custom row, 101.
        QCOMPARE(SaveRoles(ones({21}), ones({33}), {{RoleChange::Deleted, b}}), RoleSave::Saved);
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM USERPRIV WHERE PRIV>2")).toInt(), 1);

        CustomRole blank{-3, QStringLiteral("  "), QString(), QString()};
        // A name of blanks only is refused, as is a 17-character name.
        QVERIFY(!NormaliseRole(&blank));
        CustomRole tooLong{-3, QString(17, QLatin1Char('r')), QString(), QString()};
        QVERIFY(!NormaliseRole(&tooLong));
    }

    void roleWindow()
    {
        TF_UserPriv w(kCommands);
        // List 0 is the administrator (priv 2), list 1 is priv 1, list 2 is priv 0 and list 3 is
        // the first custom role, as the saved rows checked below show. The six items match
        // RightsItems for this table.
        QCOMPARE(w.rightsList(0)->count(), 6);
        // The administrator's list stays fully ticked.
        w.rightsList(0)->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(w.rightsList(0)->item(0)->checkState(), Qt::Checked);
        // In list 1, item 3 is position 54, which is administrator-only and therefore not enabled.
        QVERIFY(!(w.rightsList(1)->item(3)->flags() & Qt::ItemIsEnabled)); // 角色管理
        QVERIFY(!w.B_APPLY->isEnabled());
        w.setRight(1, 1, true);
        w.setRight(2, 42, false);
        QVERIFY(w.B_APPLY->isEnabled());

        // Add two roles through the role dialog; the first asks again for an empty name.
        Dialogs::setRunHandler([](QDialog* d) {
            // The handler answers the role dialog every time N_ADDClick opens it. qFatal ends the
            // whole run if an empty name is accepted.
            auto* p = qobject_cast<TF_Priv*>(d);
            p->ED_NAME->setText(QString());
            p->B_OK->click();
            if (p->result() == QDialog::Accepted)
                qFatal("accepted without a name");
            p->ED_NAME->setText(QStringLiteral("Night"));
            p->B_OK->click();
            return p->result();
        });
        w.N_ADDClick();
        QCOMPARE(MsgBox::shownTexts().value(0), QStringLiteral("请输入角色名称！"));
        QVERIFY(w.selectRole(QStringLiteral("Night")));
        w.setRight(3, 1, true);
        // Position 55 is administrator-only, so only position 1 reaches the new role. pendingCount
        // then reports the one added role.
        w.setRight(3, 55, true); // not for a custom role
        QCOMPARE(w.pendingCount(), 1);
        QVERIFY(w.B_APPLYClick());
        // Apply gives the new role priv 101 and also writes the built-in edits: position 1 for
        // priv 1 and 42 cleared for priv 0.
        QCOMPARE(parameterOf(101), ones({1}));
        QVERIFY(RightAt(parameterOf(1), 1));
        QVERIFY(!RightAt(parameterOf(0), 42));

        // Eight custom roles at most; a role in use is not deleted.
        for (int i = 0; i < 7; ++i)
            w.N_ADDClick();
        // Each of the seven further adds goes through the same handler and is named Night. With
        // eight custom roles, Add is disabled.
        QVERIFY(!w.N_ADD->isEnabled());
        QVERIFY(w.B_APPLYClick());
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM USERPRIV WHERE PRIV>2")).toInt(), 8);
        QVERIFY(MYDATA->ExecSql(QStringLiteral(
            "INSERT INTO USERS (USERNAME,FULLNAME,USERPRIV,USERFLAG) VALUES ('n1','n1',101,0)")));
        QVERIFY(w.selectRole(QStringLiteral("Night")));
        w.N_DELETEClick();
        // Deleting the first Night role, now held by user n1, is refused with a message, and the
        // list keeps its eight entries.
        QCOMPARE(MsgBox::lastText(), QStringLiteral("此角色已经被使用，不能删除！"));
        QCOMPARE(w.LV_ROLES->topLevelItemCount(), 8);
    }
};

// QTEST_MAIN supplies main and runs each private slot between init and cleanup. The moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestRoles)
#include "test_roles.moc"
