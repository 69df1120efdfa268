#include "TestDb.h"
#include "app/AppSession.h"
#include "app/Dispatch.h"
#include "common/AccessibleNames.h"
#include "common/DeskStyle.h"
#include "common/MsgBox.h"
#include "data/Parameters.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <memory>

// Every registered window, as the operator opens it: each field, list and table it shows
// has an accessible name (its label's text), so screen readers and UI automation find it.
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
    }
    void cleanupTestCase() { m_db.reset(); }

    void everyFieldIsNamed()
    {
        QStringList unnamed;
        int windows = 0;
        for (int k = int(WindowKind::None) + 1; k <= int(WindowKind::ChangePassword); ++k) {
            const auto kind = WindowKind(k);
            if (!HasWindow(kind))
                continue;
            QWidget* w = CreateWindow(kind, nullptr);
            if (!w)
                continue;
            ++windows;
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->show();
            QCoreApplication::processEvents();
            for (QWidget* field : w->findChildren<QWidget*>()) {
                if (!IsOperatorField(field) || !field->isVisibleTo(w) || field->window() != w)
                    continue;
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(field);
                if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << QStringLiteral("%1: %2 %3")
                                   .arg(w->metaObject()->className(), field->metaObject()->className(),
                                        field->objectName());
            }
            w->hide();
            delete w;
        }
        QVERIFY(windows > 0);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

private:
    std::unique_ptr<TestDb> m_db;
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ApplyDeskStyle(app);
    TestAccessibility t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_accessibility.moc"
