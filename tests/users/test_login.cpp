// Login window, change-password window, password reset with a system card and the login log.
#include "TestDb.h"

#include "cards/CardVocabulary.h"
#include "cards/DeviceJob.h"
#include "common/Clock.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "common/SystemErrorText.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Password.h"
#include "encoder/NullEncoder.h"
#include "encoder/VirtualEncoder.h"
#include "users/Login.h"
#include "users/Rights.h"
#include "users/Session.h"
#include "users/TF_ChangePassword.h"
#include "users/TF_LOGIN.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// An encoder whose ReadKey answers from a queue of prepared cards.
class CardQueueEncoder : public NullEncoder
{
public:
    // One prepared answer: the result code to return, the key bytes, which are padded with zeros
    // to 128, and the card id.
    struct Read
    {
        uint32_t result;
        QByteArray key;
        uint32_t cardId;
    };
    // Answers are consumed front to back; once the list is empty, every read reports no smart
    // card.
    QList<Read> reads;
    // Records every port passed in, so a test can check which reader was asked and how many reads
    // took place.
    QStringList ports;

    uint32_t ReadKey(const QString& port, QByteArray* keyData128, uint32_t* cardId) override
    {
        ports << port;
        if (reads.isEmpty())
            return EncoderResult::NoSmartCard;
        const Read r = reads.takeFirst();
        *keyData128 = r.key.leftJustified(128, '\0');
        *cardId = r.cardId;
        return r.result;
    }
};

// Builds the first three key bytes: the high nibble of byte 0 holds the type nibble, its low
// nibble holds bits 16 to 19 of the card number, and the next two bytes hold the middle and low
// bytes. For example, keyFor(1, 70000) gives 0x11 0x11 0x70, since 70000 is 0x11170.
QByteArray keyFor(int nibble, int cardNo)
{
    QByteArray k(3, '\0');
    k[0] = char((nibble << 4) | ((cardNo >> 16) & 0x0F));
    k[1] = char((cardNo >> 8) & 0xFF);
    k[2] = char(cardNo & 0xFF);
    return k;
}

// An empty password is stored as NULL rather than hashed; any other goes through EncodePassword at
// the current iteration count. The flag and privilege are written exactly as given.
bool addUser(const QString& name, const QString& password, int flag, int priv = 1)
{
    return MYDATA->ExecSql(
        QStringLiteral("INSERT INTO USERS (USERNAME,FULLNAME,USERDESC,PASSWORD,USERPRIV,USERFLAG) VALUES "
                       "(?,?,'',?,?,?)"),
        {name, name + QStringLiteral(" Full"), password.isEmpty() ? QString() : EncodePassword(password),
         priv, flag});
}

int userFlag(const QString& name)
{
    // A missing user reads as 0, because a null result converts to 0.
    return MYDATA->Scalar(QStringLiteral("SELECT USERFLAG FROM USERS WHERE USERNAME=?"), {name}).toInt();
}

QString storedPassword(const QString& name)
{
    return MYDATA->Scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME=?"), {name}).toString();
}

int loginRows()
{
    return MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM USERLOGIN")).toInt();
}

// Looks a control up by object name and aborts the whole test program if it is missing, so a
// renamed control fails loudly instead of being dereferenced as null.
template <class T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Types a name and password and presses OK.
void attempt(TF_LOGIN& w, const QString& name, const QString& password)
{
    child<QLineEdit>(&w, "ED_USERNAME")->setText(name);
    child<QLineEdit>(&w, "ED_PASSWORD")->setText(password);
    // The tests read w.result() right after this click, so the login check has already run by the
    // time it returns.
    child<QPushButton>(&w, "B_OK")->click();
}

// Answers the next change-password window: fills it and presses OK, or cancels it.
void answerChangeWindow(const QString& oldPw, const QString& newPw, const QString& confirm, bool ok = true)
{
    // The zero-delay timer fires inside the modal loop that the login opens for the
    // change-password window, so this must be queued before attempt() is called.
    QTimer::singleShot(0, [=] {
        auto* w = qobject_cast<TF_ChangePassword*>(QApplication::activeModalWidget());
        if (!w)
            qFatal("change-password window not shown");
        child<QLineEdit>(w, "ED_OLDPASSWORD")->setText(oldPw);
        child<QLineEdit>(w, "ED_NEWPASSWORD")->setText(newPw);
        child<QLineEdit>(w, "ED_CONFIRMPASSWORD")->setText(confirm);
        child<QPushButton>(w, ok ? "B_OK" : "B_CANCEL")->click();
        // When OK was refused the window is still open; rejecting it ends the modal loop so the
        // test cannot hang.
        if (w->isVisible()) // refused: leave it
            w->reject();
    });
}

// Texts the login code shows, compared literally against what MsgBox recorded.
const QString WrongPw = QStringLiteral("密码错误，请重新输入！");
const QString DisabledMsg = QStringLiteral("您的帐户已被停用，请向系统管理员咨询！");
const QString LockedMsg = QStringLiteral("您的帐户已锁定，请与系统管理员联系！");
const QString MustChangeMsg = QStringLiteral("您必须在第一次登录时更改密码。");

} // namespace

// init() gives every test a new TestDb, so each one starts with the two default users, an empty
// login log and the clock at a fixed morning.
class TestLogin : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

private slots:
    // DefaultCardRight takes the role first and the card type second. In these rows, types 16 to
    // 18 follow the type named in the row, and type 19 gives no right to any role, custom role 100
    // included.
    void newUserCardRightsByRole_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("marks"); // administrator, duty manager, reception, custom role
        QTest::newRow("master") << 4 << QList<int>{15, 8, 8, 8};
        QTest::newRow("floor") << 5 << QList<int>{15, 15, 8, 8};
        QTest::newRow("guest") << 9 << QList<int>{15, 15, 15, 15};
        QTest::newRow("reference like backup") << 16 << QList<int>{15, 8, 8, 8};
        QTest::newRow("lift like staff") << 17 << QList<int>{15, 15, 8, 8};
        QTest::newRow("department like staff") << 18 << QList<int>{15, 15, 8, 8};
        QTest::newRow("none beyond 18") << 19 << QList<int>{0, 0, 0, 0};
    }
    void newUserCardRightsByRole()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, marks);
        QCOMPARE((QList<int>{DefaultCardRight(2, type), DefaultCardRight(1, type), DefaultCardRight(0, type),
                             DefaultCardRight(100, type)}),
                 marks);
    }

    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
    }
    // Each test starts with no session, no open login number, no recorded boxes and a fixed time,
    // so INTIME can be compared exactly.
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        MsgBox::clearShown();
        ClearSession();
        LoginJobId = 0;
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(8, 30, 0)));
    }
    // The encoder is unset before anything else, because tests install encoders that live on their
    // own stack and end with the test.
    void cleanup()
    {
        SetTheEncoder(nullptr);
        Clock::reset();
        m_db.reset();
    }

    // The typed name is trimmed and matched ignoring case, and the session takes the stored
    // spelling "Admin" together with role 2.
    void defaultAdminLogsInCaseInsensitively()
    {
        TF_LOGIN w;
        attempt(w, QStringLiteral("  admin "), QStringLiteral("856"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY2(MsgBox::shownTexts().isEmpty(), qPrintable(MsgBox::shownTexts().join('|')));
        QCOMPARE(CurrentUserName, QStringLiteral("Admin"));
        QCOMPARE(CurrentFullName, QStringLiteral("Administrator"));
        QCOMPARE(CurrentRole, 2);
    }

    // The fixtures hash with few rounds; the program's own count is stored with a new password
    // and logs in. A count out of range changes nothing.
    void programWorkFactor()
    {
        // Checks the production round count, then shows that 0, a negative value and a value above
        // the range are all ignored, so the count stays at 60000.
        QCOMPARE(DefaultPasswordIterations, 60000);
        SetPasswordIterations(DefaultPasswordIterations);
        for (int wrong : {0, -5, 10000001})
            SetPasswordIterations(wrong);
        QCOMPARE(PasswordIterations(), DefaultPasswordIterations);
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("right"), 0));
        // The second '$'-separated field of the stored hash holds the round count it was made
        // with.
        QCOMPARE(storedPassword(QStringLiteral("clerk")).section(QLatin1Char('$'), 1, 1),
                 QStringLiteral("60000"));
        TF_LOGIN w;
        attempt(w, QStringLiteral("clerk"), QStringLiteral("right"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentUserName, QStringLiteral("clerk"));
    }

    // The password typed is an injection pattern too. With no user matched, the message depends
    // only on the name: empty or blank asks for a name, and anything else gets system error text
    // 2221.
    void nameMessages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString notFound = SystemErrorText(2221);
        QTest::newRow("empty") << QString() << QStringLiteral("请输入用户名！");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("请输入用户名！");
        QTest::newRow("unknown") << QStringLiteral("nobody") << notFound;
        QTest::newRow("quote") << QStringLiteral("x' OR '1'='1") << notFound;
        QTest::newRow("comment") << QStringLiteral("Admin'--") << notFound;
        QTest::newRow("long") << QString(300, QLatin1Char('a')) << notFound;
        QTest::newRow("chinese") << QStringLiteral("张三丰") << notFound;
    }
    void nameMessages()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TF_LOGIN w;
        attempt(w, name, QStringLiteral("856' OR '1'='1"));
        QCOMPARE(MsgBox::shownTexts(), QStringList{message});
        QVERIFY(w.result() != QDialog::Accepted);
        // Still only the two default users and no login row, so neither the name nor the password
        // changed the data.
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM USERS")).toInt(), 2);
        QCOMPARE(loginRows(), 0);
    }

    // Quotes and SQL fragments in names and passwords are plain data: the name matches ignoring
    // case, a wrong password gets the ordinary message and the right one logs in.
    void hostilePasswordIsJustWrong()
    {
        QVERIFY(addUser(QStringLiteral("O'Brien"), QStringLiteral("p'w\";DROP--"), 0));
        TF_LOGIN w;
        attempt(w, QStringLiteral("o'brien"), QStringLiteral("' OR '1'='1"));
        QCOMPARE(MsgBox::lastText(), WrongPw);
        attempt(w, QStringLiteral("o'brien"), QStringLiteral("p'w\";DROP--"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentUserName, QStringLiteral("O'Brien"));
    }

    // USERLOCKOUT 3: the third wrong password in a row for the same name locks.
    void lockOut_data()
    {
        QTest::addColumn<QStringList>("names"); // one wrong attempt each
        QTest::addColumn<bool>("locked");
        QTest::newRow("two wrong") << QStringList{"clerk", "clerk"} << false;
        QTest::newRow("three wrong") << QStringList{"clerk", "clerk", "clerk"} << true;
        QTest::newRow("case ignored") << QStringList{"clerk", "CLERK", "Clerk"} << true;
        // Any other name typed in between restarts the count, whether it is known ("other") or
        // unknown ("nobody").
        QTest::newRow("switch restarts") << QStringList{"clerk", "clerk", "other", "clerk", "clerk"} << false;
        QTest::newRow("unknown name between") << QStringList{"clerk", "nobody", "clerk", "clerk"} << false;
        QTest::newRow("restart then three")
            << QStringList{"clerk", "other", "clerk", "clerk", "clerk"} << true;
    }
    void lockOut()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, locked);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET USERLOCKOUT=3")));
        // clerk starts with bit 0x40 so the check shows that locking adds 0x10 without clearing
        // other bits: 0x40 | 0x10 = 0x50.
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("right"), 0x40));
        QVERIFY(addUser(QStringLiteral("other"), QStringLiteral("right"), 0));
        TF_LOGIN w;
        for (const QString& n : names)
            attempt(w, n, QStringLiteral("wrong"));
        QCOMPARE(userFlag(QStringLiteral("clerk")), locked ? 0x50 : 0x40); // other bits kept
        MsgBox::clearShown();
        attempt(w, QStringLiteral("clerk"), QStringLiteral("right"));
        QCOMPARE(MsgBox::shownTexts(), locked ? QStringList{LockedMsg} : QStringList{});
        QCOMPARE(w.result() == QDialog::Accepted, !locked);
    }

    // SysPara is left as the default rows set it, and ten wrong attempts in a row set no flag at
    // all.
    void lockOutOffWhenZero()
    {
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("right"), 0));
        TF_LOGIN w;
        for (int i = 0; i < 10; ++i)
            attempt(w, QStringLiteral("clerk"), QStringLiteral("wrong"));
        QCOMPARE(userFlag(QStringLiteral("clerk")), 0);
    }

    void adminNeverLocked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("Admin") << QStringLiteral("Admin");
        QTest::newRow("admin") << QStringLiteral("admin");
        QTest::newRow("ADMIN") << QStringLiteral("ADMIN");
    }
    // With the limit at one, five wrong attempts on Admin, typed in any case, only show the
    // wrong-password message and never set a flag, and the right password still logs in.
    void adminNeverLocked()
    {
        QFETCH(QString, typed);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET USERLOCKOUT=1")));
        TF_LOGIN w;
        for (int i = 0; i < 5; ++i)
            attempt(w, typed, QStringLiteral("wrong"));
        QCOMPARE(MsgBox::shownTexts(), QStringList(5, WrongPw));
        QCOMPARE(userFlag(QStringLiteral("Admin")), 0);
        attempt(w, typed, QStringLiteral("856"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // The rows fix the order of checks. The password comes first, so a wrong one always gets the
    // wrong-password text whatever the flags. With the right password, disabled (0x02) is reported
    // before locked (0x10), as the 0x12 row shows.
    void checkOrder_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("rightPassword");
        QTest::addColumn<QString>("message");
        QTest::newRow("disabled, right") << 0x02 << true << DisabledMsg;
        QTest::newRow("locked, right") << 0x10 << true << LockedMsg;
        QTest::newRow("disabled and locked") << 0x12 << true << DisabledMsg;
        QTest::newRow("disabled, wrong") << 0x02 << false << WrongPw;
        QTest::newRow("locked, wrong") << 0x10 << false << WrongPw;
        QTest::newRow("must change, wrong") << 0x800000 << false << WrongPw;
    }
    void checkOrder()
    {
        QFETCH(int, flag);
        QFETCH(bool, rightPassword);
        QFETCH(QString, message);
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("right"), flag));
        TF_LOGIN w;
        // "Right" differs only in case, so a wrong password here also shows that passwords are
        // compared case-sensitively.
        attempt(w, QStringLiteral("clerk"),
                rightPassword ? QStringLiteral("right") : QStringLiteral("Right"));
        QCOMPARE(MsgBox::shownTexts(), QStringList{message});
        QVERIFY(w.result() != QDialog::Accepted);
        // A refused login neither alters the flags nor writes a login row.
        QCOMPARE(userFlag(QStringLiteral("clerk")), flag);
        QCOMPARE(loginRows(), 0);
    }

    // The stored password is " pw " trimmed, so typing it with the spaces fails and the bare word
    // logs in.
    void storedPasswordIsTrimmed()
    {
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral(" pw "), 0));
        TF_LOGIN w;
        attempt(w, QStringLiteral("clerk"), QStringLiteral(" pw "));
        QCOMPARE(MsgBox::lastText(), WrongPw);
        attempt(w, QStringLiteral("clerk"), QStringLiteral("pw"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Either the 0x800000 flag or a NULL stored password forces a change at login; 0x40 stands for
    // the user's other bits, which must survive the change.
    void forcedChange_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("password");
        QTest::newRow("flag") << 0x800040 << QStringLiteral("old");
        QTest::newRow("empty stored password") << 0x40 << QString();
        QTest::newRow("empty and flag") << 0x800040 << QString();
    }
    void forcedChange()
    {
        QFETCH(int, flag);
        QFETCH(QString, password);
        QVERIFY(addUser(QStringLiteral("clerk"), password, flag));
        TF_LOGIN w;
        // Cancelling the change keeps the operator in the login window with the flag set.
        answerChangeWindow(password, QStringLiteral("new1"), QStringLiteral("new1"), false);
        attempt(w, QStringLiteral("CLERK"), password);
        QCOMPARE(MsgBox::shownTexts(), QStringList{MustChangeMsg});
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(userFlag(QStringLiteral("clerk")), flag);
        QCOMPARE(loginRows(), 0);

        // Completing the change clears only 0x800000 and leaves 0x40, stores the new hash, and
        // only then writes the single login row.
        answerChangeWindow(password, QStringLiteral("new1"), QStringLiteral("new1"));
        attempt(w, QStringLiteral("clerk"), password);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(userFlag(QStringLiteral("clerk")), 0x40);
        QCOMPARE(CurrentUserFlag, 0x40);
        QVERIFY(VerifyPassword(QStringLiteral("new1"), storedPassword(QStringLiteral("clerk"))));
        QCOMPARE(loginRows(), 1);
    }

    // Columns are the SysPara minimum length, then the old, new and confirm texts. Blanks are
    // trimmed before the length is counted, so " ab " counts as 2 against a minimum of 4, and
    // blanks alone are refused even with no minimum. Length counts characters, so the four Chinese
    // characters pass a minimum of 2.
    void changePasswordChecks_data()
    {
        QTest::addColumn<int>("minLength");
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<int>("expected");
        QTest::newRow("mismatch") << 0 << "old"
                                  << "abcd"
                                  << "abcD" << int(PasswordChange::Mismatch);
        QTest::newRow("too short") << 4 << "old"
                                   << "abc"
                                   << "abc" << int(PasswordChange::TooShort);
        QTest::newRow("blanks do not count") << 4 << "old"
                                             << " ab "
                                             << " ab " << int(PasswordChange::TooShort);
        QTest::newRow("blanks only, no minimum") << 0 << "old"
                                                 << "   "
                                                 << "   " << int(PasswordChange::BlankOnly);
        QTest::newRow("a tab only") << 0 << "old"
                                    << "\t"
                                    << "\t" << int(PasswordChange::BlankOnly);
        QTest::newRow("long enough") << 4 << "old"
                                     << "abcd"
                                     << "abcd" << int(PasswordChange::Changed);
        // "Old" against the stored "old" shows that the old password is also compared
        // case-sensitively.
        QTest::newRow("wrong old") << 0 << "Old"
                                   << "abcd"
                                   << "abcd" << int(PasswordChange::WrongOldPassword);
        QTest::newRow("no minimum") << 0 << "old"
                                    << "a"
                                    << "a" << int(PasswordChange::Changed);
        QTest::newRow("chinese") << 2 << "old"
                                 << "密码口令"
                                 << "密码口令" << int(PasswordChange::Changed);
        QTest::newRow("quotes") << 0 << "old"
                                << "a'b\"c"
                                << "a'b\"c" << int(PasswordChange::Changed);
    }
    void changePasswordChecks()
    {
        QFETCH(int, minLength);
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, confirm);
        QFETCH(int, expected);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET PASSWORDLENGTH=?"), {minLength}));
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("old"), 0));
        const QString before = storedPassword(QStringLiteral("clerk"));
        // Called without any window; a refused change must leave the stored hash exactly as it
        // was.
        QCOMPARE(int(ChangePassword(QStringLiteral("clerk"), oldPw, newPw, confirm)), expected);
        const QString after = storedPassword(QStringLiteral("clerk"));
        if (expected == int(PasswordChange::Changed))
            QVERIFY(VerifyPassword(newPw.trimmed(), after));
        else
            QCOMPARE(after, before);
    }

    // Each refusal shows exactly one box and keeps the window open; a success shows none and
    // accepts it. A wrong old password shows system error text 86.
    void changeWindowMessages_data()
    {
        QTest::addColumn<QString>("oldPw");
        QTest::addColumn<QString>("newPw");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("mismatch") << "old"
                                  << "abcd"
                                  << "abce"
                                  << QStringLiteral("您键入的密码不匹配。请在两个文本框内键入该用户的密码。");
        QTest::newRow("short") << "old"
                               << "abc"
                               << "abc" << QStringLiteral("密码长度不满足最小长度的需求。");
        QTest::newRow("wrong old") << "bad"
                                   << "abcd"
                                   << "abcd" << SystemErrorText(86);
        QTest::newRow("ok") << "old"
                            << "abcd"
                            << "abcd" << QString();
    }
    void changeWindowMessages()
    {
        QFETCH(QString, oldPw);
        QFETCH(QString, newPw);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET PASSWORDLENGTH=4")));
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("old"), 0));
        // The window takes its user from CurrentUserName and shows it read-only.
        CurrentUserName = QStringLiteral("clerk");
        TF_ChangePassword w;
        QCOMPARE(child<QLineEdit>(&w, "ED_USERNAME")->text(), QStringLiteral("clerk"));
        QVERIFY(child<QLineEdit>(&w, "ED_USERNAME")->isReadOnly());
        child<QLineEdit>(&w, "ED_OLDPASSWORD")->setText(oldPw);
        child<QLineEdit>(&w, "ED_NEWPASSWORD")->setText(newPw);
        child<QLineEdit>(&w, "ED_CONFIRMPASSWORD")->setText(confirm);
        child<QPushButton>(&w, "B_OK")->click();
        QCOMPARE(MsgBox::shownTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(w.result() == QDialog::Accepted, message.isEmpty());
    }

    // Login writes a USERLOGIN row with JOBID 1, the operating-system user, a host name and INTIME
    // from the test clock, and no OUTTIME yet.
    void loginRecord()
    {
        {
            TF_LOGIN w;
            attempt(w, QStringLiteral("admin"), QStringLiteral("856"));
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // The window is already destroyed here, yet the number stays set, so the open record
        // outlives the window.
        QCOMPARE(LoginJobId, 1);
        QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM USERLOGIN")), 1);
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("JOBID")), 1);
        QCOMPARE(MYDATA->QTMP.str(QStringLiteral("USERNAME")), QStringLiteral("Admin"));
        QCOMPARE(MYDATA->QTMP.str(QStringLiteral("FULLNAME")), QStringLiteral("Administrator"));
        QCOMPARE(MYDATA->QTMP.str(QStringLiteral("WINUSER")), OperatingSystemUser());
        QVERIFY(!MYDATA->QTMP.str(QStringLiteral("HOSTNAME")).isEmpty());
        QCOMPARE(MYDATA->QTMP.dateTime(QStringLiteral("INTIME")), Clock::now());
        QVERIFY(!MYDATA->QTMP.dateTime(QStringLiteral("OUTTIME")).isValid());
        MYDATA->QTMP.close();

        // One hour on the test clock, so the OUTTIME stamped by EndLoginRecord is exactly 3600
        // seconds after INTIME.
        Clock::advance(3600);
        EndLoginRecord();
        QCOMPARE(LoginJobId, 0);
        QCOMPARE(SqlToDateTime(MYDATA->Scalar(QStringLiteral("SELECT OUTTIME FROM USERLOGIN WHERE JOBID=1"))),
                 Clock::now());
        EndLoginRecord(); // a second call changes nothing
        QCOMPARE(loginRows(), 1);

        // The next session takes the next number.
        TF_LOGIN again;
        attempt(again, QStringLiteral("Admin"), QStringLiteral("856"));
        QCOMPARE(LoginJobId, 2);
        QCOMPARE(loginRows(), 2);
    }

    // Rows give the MAXNUM value before StartLoginRecord and the number it hands out: no row gives
    // 1, 41 gives 42, and 100000000 wraps to 0.
    void jobIdCounter_data()
    {
        QTest::addColumn<QVariant>("stored"); // MAXNUM "JobId" before; null = no row
        QTest::addColumn<int>("next");
        QTest::newRow("no row") << QVariant() << 1;
        QTest::newRow("continues") << QVariant(41) << 42;
        QTest::newRow("wraps") << QVariant(100000000) << 0;
    }
    void jobIdCounter()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, next);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM MAXNUM WHERE VALUENAME='JobId'")));
        if (!stored.isNull())
            QVERIFY(MYDATA->ExecSql(
                QStringLiteral("INSERT INTO MAXNUM (VALUENAME,INTVALUE) VALUES ('jobid',?)"), {stored}));
        CurrentUserName = QStringLiteral("Admin");
        StartLoginRecord();
        // After the wrap the number 0 is handed out and stored in MAXNUM, but no login row is
        // written.
        QCOMPARE(LoginJobId, next);
        QCOMPARE(
            MYDATA->Scalar(QStringLiteral("SELECT INTVALUE FROM MAXNUM WHERE VALUENAME='JobId'")).toInt(),
            next);
        QCOMPARE(loginRows(), next > 0 ? 1 : 0); // number 0: nothing recorded
        // The counter update and the row insert leave no transaction open, even when no row is
        // written.
        QCOMPARE(MYDATA->TransactionDepth(), 0);
    }

    // Cancel closes the window as rejected even with valid credentials, and neither the login log
    // nor the job number is touched.
    void cancelWritesNothing()
    {
        TF_LOGIN w;
        child<QLineEdit>(&w, "ED_USERNAME")->setText(QStringLiteral("Admin"));
        child<QLineEdit>(&w, "ED_PASSWORD")->setText(QStringLiteral("856"));
        child<QPushButton>(&w, "B_CANCEL")->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(loginRows(), 0);
        QCOMPARE(LoginJobId, 0);
    }

    void databaseFailureKeepsWindowOpen()
    {
        // Renaming USERS makes the login query fail; the window shows a single box starting with
        // the fixed prefix checked below and stays open.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("ALTER TABLE USERS RENAME TO USERS_AWAY")));
        TF_LOGIN w;
        attempt(w, QStringLiteral("Admin"), QStringLiteral("856"));
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY(MsgBox::lastText().startsWith(QStringLiteral("查询数据失败！")));
        QVERIFY(w.result() != QDialog::Accepted);
    }

    // A system card read from the login window clears the named user's password and sets 0x800000.
    // Each refused card shows a box, and answering it with Retry reads the next card in the queue.
    void forgottenPasswordWithSystemCard()
    {
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("lost"), 0x40));
        // Card 70000 is type 1 with card id 4242 and status 1, card 70001 is type 1 with status 3,
        // and card 70002 is type 4.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,CARDID,STATUS) VALUES "
                                               "(70000,1,4242,1),(70001,1,0,3),(70002,4,0,1)")));
        // ReaderPort 3 reaches ReadKey as the string "3".
        ReaderPort = 3;
        CardQueueEncoder enc;
        // Six reads are refused, one per box in order: no card, type nibble 9, a number with no
        // row, card id 999 instead of 4242, a number whose row is type 4, and status 3. Only the
        // seventh read matches type 1, the number, the card id and status 1.
        enc.reads = {{EncoderResult::NoSmartCard, {}, 0},
                     {0, keyFor(9, 70000), 4242},  // a guest card
                     {0, keyFor(1, 70009), 1},     // no such card
                     {0, keyFor(1, 70000), 999},   // another card with this number
                     {0, keyFor(1, 70002), 5},     // number of a master card
                     {0, keyFor(1, 70001), 7},     // erased
                     {0, keyFor(1, 70000), 4242}}; // the system card
        SetTheEncoder(&enc);
        // One Retry for each of the six refused reads; the seventh succeeds and needs no answer.
        for (int i = 0; i < 6; ++i)
            MsgBox::setNextAnswer(QMessageBox::Retry);
        TF_LOGIN w;
        child<QLineEdit>(&w, "ED_USERNAME")->setText(QStringLiteral("CLERK"));
        child<QPushButton>(&w, "b_Card")->click();
        const QString noDetail = QStringLiteral("此卡详细信息不存在！");
        QCOMPARE(MsgBox::shownTexts(),
                 (QStringList{SystemErrorText(SystemError::NoSmartCard), QStringLiteral("此卡不是系统卡！"),
                              noDetail, noDetail, noDetail, QStringLiteral("此卡状态是正常注销！"),
                              QStringLiteral("用户clerk的密码已清除！")}));
        QCOMPARE(enc.ports.first(), QStringLiteral("3"));
        QVERIFY(storedPassword(QStringLiteral("clerk")).isEmpty());
        // 0x800040 is the kept 0x40 plus 0x800000, so the next login must choose a new password.
        QCOMPARE(userFlag(QStringLiteral("clerk")), 0x800040);

        // Now the empty password logs in and a new one must be chosen.
        MsgBox::clearShown();
        // Queued before the login so it answers the forced-change window, giving the now empty
        // password as the old one.
        answerChangeWindow(QString(), QStringLiteral("fresh"), QStringLiteral("fresh"));
        attempt(w, QStringLiteral("clerk"), QString());
        QCOMPARE(MsgBox::shownTexts(), QStringList{MustChangeMsg});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(userFlag(QStringLiteral("clerk")), 0x40);
    }

    void forgottenPasswordWithCardOnVirtualEncoder()
    {
        // A real system card written by the virtual encoder with this hotel's settings.
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("lost"), 0));
        // The encoder works in the test's home folder; parameters are loaded next so the type
        // nibble and card code come from this database's settings.
        VirtualEncoder enc(HomeFolder::path());
        enc.install();
        QVERIFY(LoadParameters());
        const uint32_t uid = enc.putNewBlankCard();
        QVERIFY(uid != 0);
        Encoder::IssueArgs card;
        card.keyData = keyFor(KeyTypeNibble(1), 70100);
        card.cardCode = quint16(GetCardCode(1));
        card.blockA = QByteArray(256, '\0');
        card.blockB = QByteArray(64, '\0');
        card.blockC = QByteArray(68, '\0');
        uint32_t cardId = 0;
        // IssueKey returns 0 on success and reports the card id, which CardInfo stores through
        // CardIdColumnValue so that the later card read finds a matching row.
        QCOMPARE(enc.IssueKey(QString::number(ReaderPort), card, &cardId), uint32_t(0));
        QVERIFY(MYDATA->ExecSql(
            QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,CARDID,STATUS) VALUES (?,1,?,1)"),
            {70100, CardIdColumnValue(cardId)}));
        TF_LOGIN w;
        child<QLineEdit>(&w, "ED_USERNAME")->setText(QStringLiteral("clerk"));
        child<QPushButton>(&w, "b_Card")->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("用户clerk的密码已清除！")});
        QVERIFY(storedPassword(QStringLiteral("clerk")).isEmpty());
        enc.uninstall();
    }

    void forgottenPasswordCancelled()
    {
        QVERIFY(addUser(QStringLiteral("clerk"), QStringLiteral("kept"), 0));
        CardQueueEncoder enc;
        // A single card with type nibble 8 and no Retry prepared, so reading stops after the first
        // refusal and the password and flags stay unchanged.
        enc.reads = {{0, keyFor(8, 5), 1}};
        SetTheEncoder(&enc);
        TF_LOGIN w;
        child<QLineEdit>(&w, "ED_USERNAME")->setText(QStringLiteral("clerk"));
        child<QPushButton>(&w, "b_Card")->click(); // the box's default answer is Cancel
        QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("此卡不是系统卡！")});
        QVERIFY(VerifyPassword(QStringLiteral("kept"), storedPassword(QStringLiteral("clerk"))));
        QCOMPARE(userFlag(QStringLiteral("clerk")), 0);

        MsgBox::clearShown();
        child<QLineEdit>(&w, "ED_USERNAME")->setText(QStringLiteral("ghost"));
        child<QPushButton>(&w, "b_Card")->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{SystemErrorText(2221)});
        // An unknown user is refused before any card is read, so the port list still holds only
        // the earlier read.
        QCOMPARE(enc.ports.size(), 1); // no card read for an unknown user
    }

    void languageLabels()
    {
        int current = TF_LOGIN::Chinese;
        QList<int> asked;
        // The hooks replace the language lookup and the switch. Clicking the English link must ask
        // for 0x0409, emit languageChosen once, hide both language links and shrink the window
        // from 290 to 259 pixels.
        TF_LOGIN::SetLanguageHooks([&] { return current; },
                                   [&](int code) {
                                       asked << code;
                                       current = code;
                                       return true;
                                   });
        {
            TF_LOGIN w;
            QSignalSpy spy(&w, &TF_LOGIN::languageChosen);
            w.show();
            QVERIFY(child<QLabel>(&w, "Lang_ENU")->isVisible());
            QCOMPARE(w.height(), 290);
            emit child<QLabel>(&w, "Lang_ENU")->linkActivated(QStringLiteral("#"));
            QCOMPARE(asked, QList<int>{0x0409});
            QCOMPARE(spy.count(), 1);
            QVERIFY(!child<QLabel>(&w, "Lang_ENU")->isVisible());
            QVERIFY(!child<QLabel>(&w, "Lang_CHS")->isVisible());
            QCOMPARE(w.height(), 259);
        }
        // Clears the hooks, since they capture this test's local variables by reference.
        TF_LOGIN::SetLanguageHooks({}, {});
    }

    // The welcome text appears only when both an oem.ini in the home folder and a hotel name
    // exist; the logo named in the file is missing, and that must not show a box.
    void welcomeWithBranding_data()
    {
        QTest::addColumn<bool>("oemFile");
        QTest::addColumn<QString>("hotel");
        QTest::addColumn<QString>("welcome");
        QTest::newRow("branded") << true << QStringLiteral("海景")
                                 << QStringLiteral("欢迎进入海景门锁软件系统！");
        QTest::newRow("branded, no name") << true << QString() << QString();
        QTest::newRow("no oem.ini") << false << QStringLiteral("海景") << QString();
    }
    void welcomeWithBranding()
    {
        QFETCH(bool, oemFile);
        QFETCH(QString, hotel);
        QFETCH(QString, welcome);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET HOTELNAME=?"), {hotel}));
        if (oemFile) {
            QFile f(HomeFolder::file(QStringLiteral("oem.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Logo]\nImage=missing.bmp\n");
        }
        TF_LOGIN w;
        QCOMPARE(child<QLabel>(&w, "LbWelcome")->text(), welcome);
        QVERIFY(MsgBox::shownTexts().isEmpty());
    }

    // The window must really be active for key events to reach it. Return in the name field moves
    // focus to the password field instead of pressing OK.
    void enterMovesFocus()
    {
        TF_LOGIN w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* name = child<QLineEdit>(&w, "ED_USERNAME");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&w, "ED_PASSWORD"));
        QVERIFY(MsgBox::shownTexts().isEmpty()); // Enter did not press OK
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
