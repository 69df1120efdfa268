// Operators: default and toggled card rights, the wizard's finish, delete, rename, the
// set-password flags, button rules, and the users, wizard and properties windows.
#include "TestDb.h"

#include "common/Dialogs.h"
#include "common/MsgBox.h"
#include "common/SystemErrorText.h"
#include "data/Database.h"
#include "data/Password.h"
#include "users/Rights.h"
#include "users/Session.h"
#include "users/TCardRightsGrid.h"
#include "users/TF_ADDUSER.h"
#include "users/TF_Password.h"
#include "users/TF_USERINFO.h"
#include "users/TRoleChooser.h"
#include "users/Tf_users.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
int count(const QString& sql, const SqlArgs& args = {})
{
    // Runs a single-value query and reads the value as an int. It serves both COUNT(*) queries and
    // single integer columns.
    return MYDATA->Scalar(sql, args).toInt();
}
int rightsRows(const QString& name)
{
    return count(QStringLiteral("SELECT COUNT(*) FROM UserAccessCard WHERE USERNAME=?"), {name});
}
int markOf(const QString& name, int type)
{
    return count(QStringLiteral("SELECT ACCESSMARK FROM UserAccessCard WHERE USERNAME=? AND CARDTYPE=?"),
                 {name, type});
}
QMap<int, int> allMarks(int mark, int last = LastRightsCardType)
{
    // Maps every card type from FirstRightsCardType up to last to the same mark. allMarks(8, 15)
    // leaves the types after 15 without an entry, while a full map gives the 18 rows the tests
    // count.
    QMap<int, int> m;
    for (int t = FirstRightsCardType; t <= last; ++t)
        m.insert(t, mark);
    return m;
}
UserRecord rec(const QString& name, int role = 0)
{
    // Builds a user record whose full name is the first 8 characters of the user name and whose
    // role is 0 unless given. Other fields keep their defaults.
    UserRecord u;
    u.userName = name;
    u.fullName = name.left(8);
    u.role = role;
    return u;
}
void addProfile(const QString& name)
{
    // One profile row lets delete and rename be checked for removing or carrying profiles along
    // with the user.
    QVERIFY(MYDATA->ExecSql(
        QStringLiteral("INSERT INTO UserProFile (USERNAME,FORMNAME,ITEM,INTVALUE) VALUES (?,'Tf_room',1,5)"),
        {name}));
}
// Makes every insert of a card right for this type fail, on either back end.
void failRightsInsert(bool pg, int type)
{
    // On PostgreSQL the trigger needs a separate plpgsql function, and the other branch uses
    // SQLite's RAISE(ABORT). Both fire only for the given card type, so inserts for other types
    // succeed and the failure lands in the middle of a sequence.
    if (pg) {
        QVERIFY(MYDATA->ExecSql(QStringLiteral("CREATE FUNCTION ld_fail() RETURNS trigger AS $$ BEGIN "
                                               "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql")));
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("CREATE TRIGGER ld_fail BEFORE INSERT ON useraccesscard FOR EACH "
                                           "ROW WHEN (NEW.cardtype=%1) EXECUTE FUNCTION ld_fail()")
                                .arg(type)));
    } else {
        QVERIFY(MYDATA->ExecSql(QStringLiteral("CREATE TRIGGER ld_fail BEFORE INSERT ON UserAccessCard WHEN "
                                               "NEW.CARDTYPE=%1 BEGIN SELECT RAISE(ABORT,'refused'); END")
                                    .arg(type)));
    }
}
// Answers the next modal window of the users window with a function of it.
template <class D> void answer(std::function<int(D*)> f)
{
    // The handler stays installed for later windows until it is replaced, and init and cleanup
    // clear it. A window of any other class ends the run through qFatal, and f's return value
    // becomes the window's result.
    Dialogs::setRunHandler([f](QDialog* d) {
        auto* w = qobject_cast<D*>(d);
        if (!w)
            qFatal("unexpected window %s", d->metaObject()->className());
        return f(w);
    });
}
} // namespace

class TestUserAdmin : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
    }
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        MsgBox::clearShown();
        // After ClearSession, Admin with role 2 is the operator at the keyboard for every test,
        // since the button, rename and flag rules depend on that operator.
        ClearSession();
        CurrentUserName = QStringLiteral("Admin");
        CurrentRole = 2;
        Dialogs::setRunHandler({});
    }
    void cleanup()
    {
        Dialogs::setRunHandler({});
        m_db.reset();
    }

    void defaultRights()
    {
        // Card types 1..18; columns administrator, duty manager, reception (custom roles too).
        const int expected[18][3] = {{15, 8, 8},  {15, 8, 8},  {15, 8, 8},   {15, 8, 8},   {15, 15, 8},
                                     {15, 15, 8}, {15, 15, 8}, {15, 15, 8},  {15, 15, 15}, {15, 8, 8},
                                     {15, 8, 8},  {15, 15, 8}, {15, 15, 15}, {15, 15, 15}, {15, 15, 15},
                                     {15, 8, 8},  {15, 15, 8}, {15, 15, 8}};
        // Marks combine bits 1, 2, 4 and 8, named issue, modify, erase and read by the toggle
        // rows, so 15 is all four and 8 is read alone. Custom role 101 gets the same defaults as
        // reception, priv 0.
        for (int type = 1; type <= 18; ++type) {
            QCOMPARE(DefaultCardRight(2, type), expected[type - 1][0]);
            QCOMPARE(DefaultCardRight(1, type), expected[type - 1][1]);
            QCOMPARE(DefaultCardRight(0, type), expected[type - 1][2]);
            QCOMPARE(DefaultCardRight(101, type), expected[type - 1][2]);
        }
        // A type outside 1..18 gets no right, even for the administrator.
        QCOMPARE(DefaultCardRight(2, 19), 0);
    }

    void toggleMarks_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("bit");
        QTest::addColumn<int>("expected");
        // Erase or modify on an empty mark also turns read on: 0 with 4 gives 4|8 = 12, and 0 with
        // 2 gives 10.
        QTest::newRow("erase on none sets read") << 0 << 4 << 12;
        QTest::newRow("modify on none sets read") << 0 << 2 << 10;
        // Issue does not pull in read: 0 with 1 gives 1.
        QTest::newRow("issue alone") << 0 << 1 << 1;
        // Turning a bit off leaves the others: 15 without 8 gives 7, and 12 without 4 gives 8.
        QTest::newRow("read off") << 15 << 8 << 7;
        QTest::newRow("erase off keeps read") << 12 << 4 << 8;
    }
    void toggleMarks()
    {
        QFETCH(int, mark);
        QFETCH(int, bit);
        QFETCH(int, expected);
        QCOMPARE(ToggleCardMark(mark, bit), expected);
    }

    void markMenu()
    {
        // MarkMenuState takes all marks and the current row index. A full current row offers
        // revoke but not grant, grant-all needs some row below 15, and revoke-all needs some row
        // above 0.
        MarkMenu m = MarkMenuState({15, 15}, 0);
        QVERIFY(!m.grant && m.revoke && !m.grantAll && m.revokeAll);
        // An empty current row offers grant but not revoke, and revoke-all is on because the
        // second row holds 8.
        m = MarkMenuState({0, 8}, 0);
        QVERIFY(m.grant && !m.revoke && m.grantAll && m.revokeAll);
        // With no current row (-1), grant and revoke are off, and with every mark at 0 only
        // grant-all remains.
        m = MarkMenuState({0, 0}, -1);
        QVERIFY(!m.grant && !m.revoke && m.grantAll && !m.revokeAll);
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("properties");
        // Names compare without regard to case, so ADMIN is the current Admin and Bob is bob. An
        // administrator may set the password and delete only for another ordinary user, while
        // another operator may open properties for self and system but not for Admin.
        QTest::newRow("admin sees other") << "anna"
                                          << "Admin" << true << true << true;
        QTest::newRow("admin sees self") << "ADMIN"
                                         << "Admin" << false << false << true;
        QTest::newRow("admin sees system") << "system"
                                           << "Admin" << false << false << true;
        QTest::newRow("other sees admin") << "Admin"
                                          << "bob" << false << false << false;
        QTest::newRow("other sees self") << "Bob"
                                         << "bob" << false << false << true;
        QTest::newRow("other sees system") << "SYSTEM"
                                           << "bob" << false << false << true;
    }
    void buttons()
    {
        QFETCH(QString, row);
        QFETCH(QString, current);
        const UserButtons b = UserButtonState(row, current);
        QTEST(b.setPassword, "password");
        QTEST(b.remove, "remove");
        QTEST(b.properties, "properties");
        // With an empty row name and false as the third argument, every button is off.
        const UserButtons none = UserButtonState(QString(), current, false);
        QVERIFY(!none.setPassword && !none.remove && !none.properties);
    }

    void passwordFlags_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("mustChange");
        QTest::addColumn<int>("expected");
        // 0x42 with must-change loses 0x40 and gains 0x800000 while keeping 0x02. Clearing removes
        // 0x800000 and keeps 0x10, and a flag already set stays unchanged.
        QTest::newRow("must change drops cannot") << 0x42 << true << 0x800002;
        QTest::newRow("cleared") << 0x800010 << false << 0x10;
        QTest::newRow("kept") << 0x800000 << true << 0x800000;
    }
    void passwordFlags()
    {
        QFETCH(int, flag);
        QFETCH(bool, mustChange);
        QTEST(FlagAfterPasswordDialog(flag, mustChange), "expected");
    }

    void addUserWritesEverythingOrNothing()
    {
        // Quotes and SQL in the name are plain text.
        const QString odd = QStringLiteral("o'b\"; DROP--");
        // The name with quotes, a semicolon and comment dashes is stored verbatim and found again
        // through a bound argument. All 18 card-right rows are written, and the stored password
        // verifies against the plain one.
        QCOMPARE(AddUser(rec(odd), QStringLiteral("pw"), allMarks(8)), UserSave::Saved);
        QCOMPARE(rightsRows(odd), 18);
        QVERIFY(VerifyPassword(QStringLiteral("pw"), MYDATA
                                                         ->Scalar(QStringLiteral("SELECT PASSWORD FROM USERS "
                                                                                 "WHERE USERNAME=?"),
                                                                  {odd})
                                                         .toString()));
        // The name exists, whatever its case.
        QCOMPARE(AddUser(rec(QStringLiteral("ADMIN")), QString(), allMarks(15)), UserSave::Exists);
        // A name of blanks counts as empty, and a 17-character name is too long.
        QCOMPARE(AddUser(rec(QStringLiteral("  ")), QString(), allMarks(15)), UserSave::EmptyName);
        QCOMPARE(AddUser(rec(QString(17, QLatin1Char('x'))), QString(), allMarks(15)), UserSave::TooLong);
        // A failure at the last card type leaves neither the user nor any right.
        failRightsInsert(m_db->isPostgres(), 18);
        // The trigger refuses only type 18, the last in the map, so earlier inserts can succeed
        // before the refusal. The zero counts show that none of them remain and that the result is
        // UpdateFailed.
        QCOMPARE(AddUser(rec(QStringLiteral("carl")), QString(), allMarks(8)), UserSave::UpdateFailed);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE USERNAME='carl'")), 0);
        QCOMPARE(rightsRows(QStringLiteral("carl")), 0);
    }

    void deleteAndRecreate()
    {
        QCOMPARE(AddUser(rec(QStringLiteral("dora")), QString(), allMarks(15)), UserSave::Saved);
        addProfile(QStringLiteral("dora"));
        // Delete matches the name without regard to case and removes the rights and profile rows
        // with the user. A second delete finds nothing and returns false.
        QVERIFY(DeleteUser(QStringLiteral("DORA")));
        QCOMPARE(rightsRows(QStringLiteral("dora")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM UserProFile WHERE USERNAME='dora'")), 0);
        QVERIFY(!DeleteUser(QStringLiteral("dora"))); // nothing there
        // Leftovers of an earlier program under the same name do not pass to the new user.
        QVERIFY(MYDATA->ExecSql(QStringLiteral(
            "INSERT INTO UserAccessCard (USERNAME,CARDTYPE,ACCESSMARK) VALUES ('Dora',9,15)")));
        // A stray row under 'Dora' for type 9 with mark 15 exists before the add. Afterwards the
        // name has exactly 18 rows in any case, and type 9 holds the new 8, so the stray row
        // survives neither as a 19th row nor as a 15.
        QCOMPARE(AddUser(rec(QStringLiteral("dora")), QString(), allMarks(8)), UserSave::Saved);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM UserAccessCard WHERE UPPER(USERNAME)='DORA'")),
                 18);
        QCOMPARE(markOf(QStringLiteral("dora"), 9), 8);
    }

    void renameCarriesRights()
    {
        // eve gets rights only for types up to 15.
        QCOMPARE(AddUser(rec(QStringLiteral("eve")), QString(), allMarks(8, 15)), UserSave::Saved);
        QCOMPARE(AddUser(rec(QStringLiteral("fay")), QString(), allMarks(8)), UserSave::Saved);
        addProfile(QStringLiteral("eve"));
        UserRecord u = rec(QStringLiteral("FAY"));
        // Renaming eve to FAY clashes with fay regardless of case and is refused.
        QCOMPARE(SaveUser(QStringLiteral("eve"), u, {}), UserSave::Exists);
        // Renamed, with a change to an existing type and the first right for type 17.
        CurrentUserName = QStringLiteral("Eve");
        u = rec(QStringLiteral("  eva  "), 1);
        // The new name is trimmed to eva. The 15 old rows move to eva and type 17 is added, giving
        // 16, type 9 takes 12, and the profile moves. Because the renamed user is the operator
        // (Eve, matched without case), the session takes the new name and role 1.
        QCOMPARE(SaveUser(QStringLiteral("eve"), u, {{9, 12}, {17, 15}}), UserSave::Saved);
        QCOMPARE(rightsRows(QStringLiteral("eve")), 0);
        QCOMPARE(rightsRows(QStringLiteral("eva")), 16);
        QCOMPARE(markOf(QStringLiteral("eva"), 9), 12);
        QCOMPARE(markOf(QStringLiteral("eva"), 17), 15);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM UserProFile WHERE USERNAME='eva'")), 1);
        QCOMPARE(CurrentUserName, QStringLiteral("eva"));
        QCOMPARE(CurrentRole, 1);
        // Built-in operators keep name, role and rights.
        u = rec(QStringLiteral("boss"), 0);
        // For admin, the given name boss, role 0 and mark 0 for type 9 are all ignored: the row
        // stays Admin with role 2 and mark 15.
        QCOMPARE(SaveUser(QStringLiteral("admin"), u, {{9, 0}}), UserSave::Saved);
        QCOMPARE(count(QStringLiteral("SELECT USERPRIV FROM USERS WHERE USERNAME='Admin'")), 2);
        QCOMPARE(markOf(QStringLiteral("Admin"), 9), 15);
    }

    void saveFlagRules()
    {
        QCOMPARE(AddUser(rec(QStringLiteral("gus")), QString(), allMarks(8)), UserSave::Saved);
        UserRecord u = rec(QStringLiteral("gus"));
        // Locking cannot be set here, "cannot change" clears "must change".
        u.flag = UserFlag::LockedOut | UserFlag::CannotChangePassword | UserFlag::MustChangePassword;
        // LockedOut is dropped and CannotChangePassword removes MustChangePassword, so only
        // CannotChangePassword is stored.
        QCOMPARE(SaveUser(QStringLiteral("gus"), u, {}), UserSave::Saved);
        QCOMPARE(count(QStringLiteral("SELECT USERFLAG FROM USERS WHERE USERNAME='gus'")),
                 UserFlag::CannotChangePassword);
        // The operator at the keyboard cannot disable the own account.
        CurrentUserName = QStringLiteral("gus");
        // With gus at the keyboard, Disabled is dropped and the stored flag becomes 0.
        u.flag = UserFlag::Disabled;
        QCOMPARE(SaveUser(QStringLiteral("gus"), u, {}), UserSave::Saved);
        QCOMPARE(count(QStringLiteral("SELECT USERFLAG FROM USERS WHERE USERNAME='gus'")), 0);
    }

    void setPassword()
    {
        QCOMPARE(AddUser(rec(QStringLiteral("hal")), QString(), allMarks(8)), UserSave::Saved);
        // The name matches without regard to case, and the password is trimmed before storing, so
        // " secret " verifies as "secret". The stored text does not contain it.
        QVERIFY(
            SetUserPassword(QStringLiteral("HAL"), QStringLiteral(" secret "), UserFlag::MustChangePassword));
        const QString stored =
            MYDATA->Scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME='hal'")).toString();
        QVERIFY(VerifyPassword(QStringLiteral("secret"), stored));
        QVERIFY(!stored.contains(QStringLiteral("secret")));
        QVERIFY(!SetUserPassword(QStringLiteral("nobody"), QStringLiteral("x"), 0));
        // CheckPasswordPair takes the minimum length from SysPara.PASSWORDLENGTH. With 4, three
        // characters are too short, and two unequal four-character texts mismatch.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET PASSWORDLENGTH=4")));
        QCOMPARE(CheckPasswordPair(QStringLiteral("abc"), QStringLiteral("abc")), PasswordPair::TooShort);
        QCOMPARE(CheckPasswordPair(QStringLiteral("abcd"), QStringLiteral("abce")), PasswordPair::Mismatch);
        QCOMPARE(CheckPasswordPair(QStringLiteral("abcd"), QStringLiteral("abcd")), PasswordPair::Ok);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET PASSWORDLENGTH=0")));
        // With no minimum, a password of blanks only is refused, while two empty texts are
        // accepted.
        QCOMPARE(CheckPasswordPair(QStringLiteral("    "), QStringLiteral("    ")), PasswordPair::BlankOnly);
        QCOMPARE(CheckPasswordPair(QString(), QString()), PasswordPair::Ok); // no password at all
    }

    // --- windows ---

    void rightsGrid()
    {
        TCardRightsGrid g;
        QMap<int, int> marks = allMarks(8, 15);
        g.setMarks(marks);
        // Type 16 has no row: no marks shown; a click gives it one.
        QVERIFY(!g.topLevelItem(15)->data(1, Qt::CheckStateRole).isValid());
        QSignalSpy spy(&g, &TCardRightsGrid::markChanged);
        // Clicking bit 4 on the row-less type gives 4 plus read, 12, shows column 4 checked and
        // emits markChanged once.
        g.clickMark(16, 4);
        QCOMPARE(g.mark(16), 12);
        QCOMPARE(g.topLevelItem(15)->checkState(4), Qt::Checked);
        QCOMPARE(spy.count(), 1);
        g.setCurrentItem(g.topLevelItem(0));
        // Row 0 holds 8, below 15, so grant is on. Grant-all then sets 15 for all 18 types,
        // including the three without rows, which leaves nothing to grant.
        QVERIFY(g.grantAction()->isEnabled());
        g.grantAllAction()->trigger();
        QCOMPARE(g.marks(), allMarks(15));
        QVERIFY(!g.grantAllAction()->isEnabled() && !g.grantAction()->isEnabled());
        g.setReadOnly(true);
        // In read-only mode a click changes no mark.
        g.clickMark(1, 1);
        QCOMPARE(g.mark(1), 15);
    }

    void wizardFinish()
    {
        TF_ADDUSER w;
        // Next stays off until a user name is typed.
        QVERIFY(!w.B_NEXT->isEnabled());
        w.ED_USERNAME->setText(QStringLiteral("ivy"));
        w.ED_FULLNAME->setText(QStringLiteral("Ivy Lee"));
        w.B_NEXT->click();
        w.ED_PASSWORD->setText(QStringLiteral("a1"));
        w.ED_CONFIRM->setText(QStringLiteral("a2"));
        w.B_NEXT->click();
        // Unequal passwords keep the wizard on page 1 and show the mismatch message.
        QCOMPARE(w.page(), 1);
        QCOMPARE(MsgBox::lastText(),
                 QStringLiteral("您键入的密码不匹配。请在两个文本框内键入该用户的密码。"));
        w.ED_CONFIRM->setText(QStringLiteral("a1"));
        w.B_NEXT->click();
        // On the roles page priv 1 is preselected, and the custom-role button 3 is off because the
        // fresh database has no custom roles. Button 0 then picks priv 0.
        QVERIFY(w.Roles->button(1)->isChecked());  // duty manager preselected
        QVERIFY(!w.Roles->button(3)->isEnabled()); // no custom roles yet
        w.Roles->button(0)->setChecked(true);
        w.B_NEXT->click();
        // The rights page is page 3 and Next becomes the finish button. Its marks start from
        // DefaultCardRight for priv 0: 8 for type 1 and 15 for type 9.
        QCOMPARE(w.page(), 3);
        QCOMPARE(w.B_NEXT->text(), QStringLiteral("完成"));
        QCOMPARE(w.Rights->mark(1), 8);
        QCOMPARE(w.Rights->mark(9), 15);
        w.Rights->clickMark(1, 4);
        // Bit 4 on type 1 makes 12, and finishing writes the user with priv 0 and all 18 rights
        // rows.
        w.B_NEXT->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(rightsRows(QStringLiteral("ivy")), 18);
        QCOMPARE(markOf(QStringLiteral("ivy"), 1), 12);
        QCOMPARE(count(QStringLiteral("SELECT USERPRIV FROM USERS WHERE USERNAME='ivy'")), 0);

        // The same name again: the system text, nothing written, the wizard stays.
        TF_ADDUSER again;
        again.ED_USERNAME->setText(QStringLiteral("IVY"));
        // Four clicks pass every page with the defaults. At the finish, the clash with ivy
        // regardless of case shows the UserExists system text, writes nothing and leaves the
        // wizard unaccepted.
        for (int i = 0; i < 4; ++i)
            again.B_NEXT->click();
        QCOMPARE(MsgBox::lastText(), SystemErrorText(SystemError::UserExists));
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UPPER(USERNAME)='IVY'")), 1);
    }

    void propertiesWindow()
    {
        QCOMPARE(AddUser(rec(QStringLiteral("jon")), QString(), allMarks(8, 15)), UserSave::Saved);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE USERS SET USERFLAG=? WHERE USERNAME='jon'"),
                                {UserFlag::LockedOut | UserFlag::MustChangePassword}));
        TF_USERINFO w(QStringLiteral("jon"));
        // The title is built from the loaded user name.
        QVERIFY(w.loaded());
        QCOMPARE(w.windowTitle(), QStringLiteral("jon 属性"));
        // The locked box is enabled while the account is locked and is disabled once cleared.
        QVERIFY(w.CB_LOCKED->isEnabled());
        QVERIFY(!w.B_APPLY->isEnabled());
        w.CB_LOCKED->setChecked(false);
        QVERIFY(!w.CB_LOCKED->isEnabled()); // can only be lifted
        w.CB_CANNOTCHANGE->setChecked(true);
        QVERIFY(!w.CB_MUSTCHANGE->isChecked() && !w.CB_MUSTCHANGE->isEnabled());
        // Type 18 had no row. After the save it holds 8, and the renamed user has 16 rows.
        w.Rights->clickMark(18, 1); // no row yet: one is added
        w.ED_USERNAME->setText(QString());
        // An empty user name is refused with a message and nothing is saved. After the rename to
        // jonas, Apply succeeds and disables itself.
        QVERIFY(!w.B_APPLYClick());
        QCOMPARE(MsgBox::lastText(), QStringLiteral("请输入用户名！"));
        w.ED_USERNAME->setText(QStringLiteral("jonas"));
        QVERIFY(w.B_APPLYClick());
        QVERIFY(!w.B_APPLY->isEnabled());
        // The lifted lock and the cleared must-change leave only CannotChangePassword.
        QCOMPARE(count(QStringLiteral("SELECT USERFLAG FROM USERS WHERE USERNAME='jonas'")),
                 UserFlag::CannotChangePassword);
        QCOMPARE(markOf(QStringLiteral("jonas"), 18), 8);
        QCOMPARE(rightsRows(QStringLiteral("jonas")), 16);

        TF_USERINFO admin(QStringLiteral("admin"));
        // For the built-in admin the name is read-only, and disabling, role and rights are all
        // locked.
        QVERIFY(admin.ED_USERNAME->isReadOnly());
        QVERIFY(!admin.CB_DISABLED->isEnabled());
        QVERIFY(!admin.Roles->isEnabled() && admin.Rights->readOnly());
    }

    void usersWindow()
    {
        QCOMPARE(AddUser(rec(QStringLiteral("kim")), QString(), allMarks(8)), UserSave::Saved);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE USERS SET USERFLAG=? WHERE USERNAME='kim'"),
                                {UserFlag::Disabled | UserFlag::LockedOut}));
        Tf_users w;
        QVERIFY(w.LV_USERS->topLevelItemCount() >= 2);
        // selectUser matches without regard to case.
        QVERIFY(w.selectUser(QStringLiteral("KIM")));
        QTreeWidgetItem* it = w.LV_USERS->currentItem();
        // kim's disabled and locked states show as true values in columns 0 and 3. Column 2 shows
        // the role caption for priv 0, and the password group names the selected user.
        QVERIFY(it->data(0, Qt::UserRole + 1).toBool() && it->data(3, Qt::UserRole + 1).toBool());
        QCOMPARE(it->text(2), QStringLiteral("前台接待"));
        QCOMPARE(w.GB_PASSWORD->title(), QStringLiteral("kim 的密码"));
        QVERIFY(w.B_SETPASSWORD->isEnabled() && w.B_DELETE->isEnabled());

        // Set a password through the dialog.
        answer<TF_Password>([](TF_Password* d) {
            d->ED_PASSWORD->setText(QStringLiteral("pw9"));
            d->ED_CONFIRM->setText(QStringLiteral("pw9"));
            d->CB_MUSTCHANGE->setChecked(true);
            d->B_OK->click();
            return d->result();
        });
        // The dialog's must-change box adds MustChangePassword, while the existing Disabled and
        // LockedOut stay.
        w.B_SETPASSWORDClick();
        QCOMPARE(count(QStringLiteral("SELECT USERFLAG FROM USERS WHERE USERNAME='kim'")),
                 UserFlag::Disabled | UserFlag::LockedOut | UserFlag::MustChangePassword);

        // Delete after Yes; the rights go too.
        MsgBox::setNextAnswer(QMessageBox::Yes);
        // The confirmation is answered Yes, so the delete removes kim from both the list and the
        // rights table.
        w.B_DELETEClick();
        QVERIFY(!w.selectUser(QStringLiteral("kim")));
        QCOMPARE(rightsRows(QStringLiteral("kim")), 0);

        QVERIFY(w.selectUser(QStringLiteral("Admin")));
        // On the operator's own Admin row, password and delete are off while properties stays on,
        // and the help label shows the own-password text.
        QVERIFY(!w.B_SETPASSWORD->isEnabled() && !w.B_DELETE->isEnabled() && w.B_PROPERTIES->isEnabled());
        QCOMPARE(w.LB_PASSWORDHELP->text(),
                 QStringLiteral("要更改您的密码，请返回主界面，单击“系统”菜单并选择“更改密码”。"));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestUserAdmin)
#include "test_useradmin.moc"
