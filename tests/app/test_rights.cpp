// Command rights are checked where a command runs: every window the dispatch registers,
// through every way in (menu item, tool button, group bar, 0x8400, 0x8401, 0x8800, 0x8801),
// stays shut for a role that lacks its position, even when the item is forced enabled.
// Windows registered later join these tables by themselves.
#include "TestDb.h"

#include "app/AppSession.h"
#include "app/Dispatch.h"
#include "app/TF_MAIN.h"
#include "cards/guest/GuestIssue.h"
#include "common/MsgBox.h"
#include "data/Database.h"
#include "data/Parameters.h"

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QtTest>

namespace {
// Stands in for every registered window: counts its creation, answers every message.
class Stand : public QWidget
{
public:
    bool event(QEvent* e) override
    {
        if (int(e->type()) >= 0x8100 && int(e->type()) <= 0x8900)
            return true;
        return QWidget::event(e);
    }
};

QString allBut(int position)
{
    // Builds a 255-character rights string of '1's, and position is 1-based, so position 30 clears
    // index 29. Any position of 0 or less leaves every character '1', which is how roleWithout(0)
    // grants every right.
    QString s(255, QLatin1Char('1'));
    if (position > 0)
        s[position - 1] = QLatin1Char('0');
    return s;
}

void pump()
{
    // Three passes, so that events posted while earlier ones are handled (for example a trigger
    // that posts a message which then opens a window) are delivered before the counts are read.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class TestRights : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<TF_MAIN> m_main;
    QMap<WindowKind, int> m_created;
    QList<WindowKind> m_kinds;

    // Role 0 with every position but one; the main window applies it.
    void roleWithout(int position)
    {
        // PRIV=0 is the role that init gives the session, so this row is the one the checks run
        // against.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE USERPRIV SET PARAMETER=? WHERE PRIV=0"),
                                {allBut(position)}));
        m_main->ApplyRights();
    }
    int opened() const
    {
        int n = 0;
        // Sums the creations of every kind, so a denied check fails if any window at all opens,
        // not just the expected one.
        for (int c : m_created)
            n += c;
        return n;
    }
    void reset()
    {
        // Closes whatever the previous step opened and clears the counts, so each check starts
        // from zero.
        QVERIFY(m_main->CloseAllChildren());
        m_created.clear();
    }
    QListWidget* list(const char* name) const { return m_main->findChild<QListWidget*>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        RegisterProgramWindows();
        // The kinds are read once here; init then replaces the factory of each one before every
        // test function.
        m_kinds = RegisteredKinds();
    }

    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        QVERIFY(LoadParameters());
        // Each registered kind gets a factory that only counts and returns a Stand, so no real
        // window is built and every opening shows up in m_created.
        for (WindowKind k : m_kinds)
            RegisterWindow(k, [this, k](QWidget*) {
                ++m_created[k];
                return new Stand;
            });
        AppSession& s = CurrentSession();
        // Resets the session to defaults before setting role 0, the role whose row roleWithout
        // edits.
        s = AppSession();
        s.userName = QStringLiteral("anna");
        s.role = 0;
        m_main = std::make_unique<TF_MAIN>();
        m_main->setRestartHook([] { return true; });
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // Windows the main window opens when it is shown are not counted against the tests.
        reset();
    }
    void cleanup()
    {
        m_main.reset();
        m_db.reset();
    }

    void menuAndToolButtons()
    {
        int checked = 0;
        for (const TF_MAIN::Entry& e : m_main->entries()) {
            // Entries without a rights position (tag 0 or less) and kinds not registered in this
            // build cannot be checked this way.
            if (e.tag <= 0 || !m_kinds.contains(e.kind))
                continue;
            const QString what = e.action->objectName();
            roleWithout(e.tag);
            e.action->setVisible(true);
            e.action->setEnabled(true); // the state of the item must not matter
            e.action->trigger();
            pump();
            QVERIFY2(opened() == 0, qPrintable(what + QStringLiteral(" opened without its right")));
            roleWithout(0);
            e.action->trigger();
            pump();
            // Exactly one: a single trigger with the right must open one window of the entry's own
            // kind.
            QVERIFY2(m_created.value(e.kind) == 1,
                     qPrintable(what + QStringLiteral(" did not open with its right")));
            reset();
            ++checked;
        }
        // Guards against a loop that checked nothing and so passed by default.
        QVERIFY(checked > 0);
    }

    void groupBar_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("kind");
        // Each row holds the list widget's object name, the rights position that guards it, and
        // the window kind its first item opens.
        QTest::newRow("setting cards") << "LB_SYSCARD" << 30 << int(WindowKind::SysCards);
        QTest::newRow("staff cards") << "LB_STAFFCARD" << 31 << int(WindowKind::StaffCards);
        QTest::newRow("room status") << "LB_ROOMTYPE" << 44 << int(WindowKind::RoomStatus);
    }
    void groupBar()
    {
        QFETCH(QString, list);
        QFETCH(int, position);
        QFETCH(int, kind);
        if (!m_kinds.contains(WindowKind(kind)))
            QSKIP("window not part of this build");
        QListWidget* l = this->list(list.toLatin1().constData());
        QVERIFY(l && l->count() > 0);
        roleWithout(position);
        const auto items = m_main->findChildren<QAction*>();
        for (QAction* a : items)
            a->setEnabled(true);
        // The signal is emitted directly with the first item, which goes the same way as a click
        // on it.
        emit l->itemClicked(l->item(0));
        pump();
        QCOMPARE(opened(), 0);
        roleWithout(0);
        emit l->itemClicked(l->item(0));
        pump();
        QCOMPARE(m_created.value(WindowKind(kind)), 1);
    }

    void messages_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<qint64>("wParam");
        QTest::addColumn<qint64>("lParam");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("kind");
        using K = WindowKind;
        // Maps each 0x8400 card type to the window and right that should guard it. For example,
        // type 6 falls in 4..8 and gives StaffCards at 31, type 10 gives BackupCards at 37, and
        // types 1..3 and 11..16 stay on SysCards at 30.
        for (int type = 1; type <= 18; ++type) {
            K kind = K::SysCards;
            int pos = 30;
            if ((type >= 4 && type <= 8) || type == 17 || type == 18) {
                kind = K::StaffCards;
                pos = 31;
            } else if (type == 9) {
                kind = K::GuestCards;
                pos = 32;
            } else if (type == 10) {
                kind = K::BackupCards;
                pos = 37;
            }
            QTest::addRow("0x8400 card type %d", type)
                << 0x8400 << qint64(type) << qint64(0) << pos << int(kind);
        }
        QTest::newRow("0x8401 opening records")
            << 0x8401 << qint64(5) << qint64(0) << 46 << int(K::OpenRecords);
        // The same wParam with lParam 3 instead of 0 selects CardRecords instead of OpenRecords,
        // and both are guarded by position 46.
        QTest::newRow("0x8401 card records") << 0x8401 << qint64(5) << qint64(3) << 46 << int(K::CardRecords);
        QTest::newRow("0x8800 guest card") << 0x8800 << qint64(0) << qint64(0) << 32 << int(K::GuestCards);
        // The same message must be refused when either position 32 or 33 is missing, and it opens
        // GroupCards once all rights are granted.
        QTest::newRow("0x8801 without guest") << 0x8801 << qint64(0) << qint64(0) << 32 << int(K::GroupCards);
        QTest::newRow("0x8801 without group") << 0x8801 << qint64(0) << qint64(0) << 33 << int(K::GroupCards);
    }
    void messages()
    {
        QFETCH(int, message);
        QFETCH(qint64, wParam);
        QFETCH(qint64, lParam);
        QFETCH(int, position);
        QFETCH(int, kind);
        if (!m_kinds.contains(WindowKind(kind)))
            QSKIP("window not part of this build");
        // Messages from 0x8800 up carry an IssueRequest as payload; the others carry none.
        const QVariant payload = message >= 0x8800 ? QVariant::fromValue(IssueRequest()) : QVariant();
        roleWithout(position);
        for (QAction* a : m_main->findChildren<QAction*>())
            a->setEnabled(true);
        WindowMessage m(QEvent::Type(message), wParam, lParam, payload);
        // sendEvent handles the message at once; pump then delivers anything it posted.
        QCoreApplication::sendEvent(m_main.get(), &m);
        pump();
        QCOMPARE(opened(), 0);
        roleWithout(0);
        WindowMessage again(QEvent::Type(message), wParam, lParam, payload);
        QCoreApplication::sendEvent(m_main.get(), &again);
        pump();
        QCOMPARE(m_created.value(WindowKind(kind)), 1);
    }
};

QTEST_MAIN(TestRights)
#include "test_rights.moc"
