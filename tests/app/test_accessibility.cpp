#include "TestDb.h"
#include "app/AppSession.h"
#include "app/Dispatch.h"
#include "app/TF_MAIN.h"
#include "common/AccessibleNames.h"
#include "common/DeskStyle.h"
#include "common/Dialogs.h"
#include "common/MsgBox.h"
#include "data/Parameters.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

// Every window the menus open, as Admin opens it on the screen the test runs on (the test
// runs once per supported screen size): each field, list, table and button it shows has an
// accessible name that does not change with its value, so screen readers and UI automation
// find it, and each control lies inside the visible work area or within reach of a scroll
// area. Tab pages, the card kinds of the setting-card and staff-card windows and the dialogs
// behind "添加"/"编辑" are visited too.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        QVERIFY(LoadParameters());
        AppSession& s = CurrentSession();
        s = AppSession();
        s.userName = QStringLiteral("Admin");
        s.fullName = QStringLiteral("系统管理员");
        s.role = 2;
        RegisterProgramWindows();
        m_screen = QGuiApplication::primaryScreen()->availableGeometry();
    }
    void cleanupTestCase()
    {
        Dialogs::setRunHandler({});
        m_db.reset();
    }

    void everyFieldIsNamed()
    {
        QStringList unnamed;
        int windows = 0;
        for (WindowKind kind : RegisteredKinds()) {
            QWidget* w = CreateWindow(kind, nullptr);
            if (!w)
                continue;
            ++windows;
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->show();
            QCoreApplication::processEvents();
            unnamed << unnamedFields(w);
            w->hide();
            delete w;
        }
        QVERIFY(windows > 0);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

    // Child windows in the main window's work area, dialogs on the screen.
    void everyWindowFitsTheScreen()
    {
        TF_MAIN main;
        main.setRestartHook([] { return true; });
        main.ShowAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(main.CloseAllChildren());
        QVERIFY2(m_screen.contains(main.frameGeometry()),
                 qPrintable(QStringLiteral("the main window %1 is larger than the screen %2")
                                .arg(rectText(main.frameGeometry()), rectText(m_screen))));
        QWidget* area = main.mdiArea()->viewport();

        QStringList problems;
        bool behindButtons = false; // the add/edit dialogs were reached
        Dialogs::setRunHandler([&](QDialog* d) {
            behindButtons = true;
            QCoreApplication::processEvents();
            problems << checkDialog(d, QStringLiteral("%1 > %2").arg(m_current, d->windowTitle()));
            return int(QDialog::Rejected);
        });
        int windows = 0;
        for (WindowKind kind : RegisteredKinds()) {
            ++windows;
            if (IsModalKind(kind)) {
                QWidget* w = CreateWindow(kind, &main);
                auto* d = qobject_cast<QDialog*>(w);
                if (!d) {
                    delete w;
                    continue;
                }
                m_current = d->windowTitle();
                d->show();
                QCoreApplication::processEvents();
                problems << checkDialog(d, m_current);
                // The dialogs behind the add and edit buttons.
                for (const char* name : {"B_ADD", "B_PROPERTIES", "B_SETPASSWORD", "N_ADD", "N_EDIT"})
                    if (auto* b = d->findChild<QAbstractButton*>(QLatin1String(name)))
                        if (b->isVisible() && b->isEnabled())
                            b->click();
                d->hide();
                delete d;
                continue;
            }
            QWidget* w = main.OpenChild(kind);
            if (!w)
                continue;
            QCoreApplication::processEvents();
            m_current = w->windowTitle();
            problems << visitPages(w, [&] { return checkChild(w, area); });
            shoot(&main, kind);
            // The card kinds of the setting-card and staff-card windows.
            QList<int> kinds;
            QEvent::Type page = QEvent::None;
            if (kind == WindowKind::SysCards) {
                kinds = {1, 3, 11, 12, 14, 13, 15, 2, 16};
                page = Msg::SysCardPageActivated;
            } else if (kind == WindowKind::StaffCards) {
                kinds = {4, 5, 6, 8, 7, 17, 18};
                page = Msg::StaffPageActivated;
            }
            for (int k : kinds) {
                WindowMessage m(page, k);
                QCoreApplication::sendEvent(w, &m);
                QCoreApplication::processEvents();
                const QString title = m_current;
                m_current = QStringLiteral("%1 (%2)").arg(title).arg(k);
                problems << visitPages(w, [&] { return checkChild(w, area); });
                m_current = title;
            }
            QVERIFY(main.CloseAllChildren());
        }
        Dialogs::setRunHandler({});
        QVERIFY(windows > 0);
        QVERIFY(behindButtons);
        problems.removeAll(QString());
        problems.removeDuplicates();
        QVERIFY2(
            problems.isEmpty(),
            qPrintable(
                QStringLiteral("screen %1:\n%2").arg(rectText(m_screen), problems.join(QLatin1Char('\n')))));
    }

private:
    // With LOCKDESK_SCREENSHOTS=<folder>: pictures of the widest windows in the main window.
    static void shoot(TF_MAIN* main, WindowKind kind)
    {
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        const QHash<WindowKind, QString> names{
            {WindowKind::CardQuery, QStringLiteral("card-query-window")},
            {WindowKind::OpenRecords, QStringLiteral("open-records-window")},
            {WindowKind::Pda, QStringLiteral("handheld-window")}};
        if (folder.isEmpty() || !names.contains(kind))
            return;
        QTest::qWait(50);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        main->grab().save(QStringLiteral("%1/%2-%3x%4.png")
                              .arg(folder, names.value(kind))
                              .arg(screen.width())
                              .arg(screen.height()));
    }

    static QString rectText(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    static QString describe(const QWidget* w)
    {
        QString text;
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        return QStringLiteral("%1 %2%3").arg(
            QString::fromLatin1(w->metaObject()->className()), w->objectName(),
            text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text));
    }

    // Fields and buttons the operator works with (not the inner parts of another control).
    static bool isControl(const QWidget* w)
    {
        if (NeedsName(w))
            return true;
        const QWidget* p = w->parentWidget();
        return qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QTabBar*>(p) &&
               !qobject_cast<const QMdiSubWindow*>(p) && !qobject_cast<const QAbstractSpinBox*>(p) &&
               !qobject_cast<const QComboBox*>(p) && !p->inherits("QScrollBar");
    }

    // Controls shown now in this window (a combo box's popup is a window of its own).
    static QList<QWidget*> shownControls(QWidget* root)
    {
        QList<QWidget*> list;
        for (QWidget* w : root->findChildren<QWidget*>())
            if (w->window() == root->window() && w->isVisibleTo(root) && isControl(w)) {
                bool inner = false; // inside an item view (header, cell editor)
                for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
                    inner = inner || qobject_cast<QAbstractItemView*>(p);
                if (!inner)
                    list << w;
            }
        return list;
    }

    // The name of a control that its value does not change: combo boxes are named by their
    // value on some platforms, so theirs must be set or come from a label.
    static bool hasStableName(const QWidget* w)
    {
        if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            const QString name = AccessibleNameOf(combo);
            return !name.trimmed().isEmpty() && combo->view()->accessibleName() == name &&
                   (!combo->lineEdit() || combo->lineEdit()->accessibleName() == name);
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
        return a && !a->text(QAccessible::Name).trimmed().isEmpty();
    }

    QStringList unnamedFields(QWidget* root) const
    {
        QStringList unnamed;
        for (QWidget* w : shownControls(root))
            if (!hasStableName(w))
                unnamed << QStringLiteral("%1: %2 has no accessible name")
                               .arg(QString::fromLatin1(root->metaObject()->className()), describe(w));
        return unnamed;
    }

    // Where the control cannot be reached: cut by a parent, or outside `area`, unless a scroll
    // area on the way brings it into view. Empty when it can be reached.
    static QString outOfReach(QWidget* control, QWidget* area)
    {
        QRect r = control->rect();
        for (QWidget* w = control; w && w != area; w = w->parentWidget()) {
            QWidget* p = w->parentWidget();
            if (!p)
                break;
            r.translate(w->pos());
            auto* scroll = qobject_cast<QScrollArea*>(p->parentWidget());
            if (scroll && p == scroll->viewport() && w == scroll->widget()) {
                // The scroll area every tab has is the last resort for height only: a window
                // must fit the work area's width.
                if (scroll->objectName() == QLatin1String("ChildScroll") && r.right() >= p->width())
                    return QStringLiteral("lies at %1 beyond the work area's width (%2; the window needs %3)")
                        .arg(rectText(r))
                        .arg(p->width())
                        .arg(w->minimumSizeHint().width());
                r = p->rect(); // scrolled into view
                continue;
            }
            if (!p->rect().contains(r))
                return QStringLiteral("lies at %1 beyond %2 (%3x%4)")
                    .arg(rectText(r), p == area ? QStringLiteral("the visible work area") : describe(p))
                    .arg(p->width())
                    .arg(p->height());
        }
        return {};
    }

    QStringList checkControls(QWidget* root, QWidget* area) const
    {
        QStringList problems = unnamedFields(root);
        for (QWidget* w : shownControls(root)) {
            const QString why = outOfReach(w, area);
            if (!why.isEmpty()) {
                problems << QStringLiteral("%1: %2 %3").arg(m_current, describe(w), why);
                break; // the first one tells which window to mend
            }
        }
        return problems;
    }

    QStringList checkChild(QWidget* child, QWidget* area) const { return checkControls(child, area); }

    QStringList checkDialog(QDialog* d, const QString& name) const
    {
        QStringList problems;
        if (!m_screen.contains(d->frameGeometry()) && (d->frameGeometry().width() > m_screen.width() ||
                                                       d->frameGeometry().height() > m_screen.height()))
            problems
                << QStringLiteral("%1: %2 is larger than the screen").arg(name, rectText(d->frameGeometry()));
        return problems + visitPages(d, [&] { return checkControls(d, d); });
    }

    // Runs the check on the window as it stands, then once on every other tab page.
    static QStringList visitPages(QWidget* root, const std::function<QStringList()>& check)
    {
        QStringList problems = check();
        for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(root))
                continue;
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == current || !tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                problems << check();
            }
            tabs->setCurrentIndex(current);
        }
        return problems;
    }

    std::unique_ptr<TestDb> m_db;
    QRect m_screen;
    QString m_current;
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The Chinese shapes a Chinese desktop shows (measured widths depend on them).
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    ApplyDeskStyle(app);
    TestAccessibility t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_accessibility.moc"
