// The program's command line, run as a separate process.
#include "common/Version.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void runs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // For --help and -h the check is only that stdout contains one named option, so the help
        // text can grow without this table changing; an empty err means stderr is not checked at
        // all.
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "--exit-when-shown"
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "--database-kind"
                            << "";
        // The expected output is the exact version line, joined with LOCKDESK_VERSION by
        // string-literal concatenation at compile time.
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "lockdesk " LOCKDESK_VERSION "\n"
                                   << "";
        // The offscreen screen is 800 x 600: nobody answers the box, the message goes to stderr.
        QTest::newRow("screen too small")
            << QStringList{"-platform", "offscreen", "--exit-when-shown"} << 1 << ""
            << "1024 x 768";
    }
    void runs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Dropping QT_QPA_PLATFORM keeps a platform chosen for the test runner from reaching the
        // child; the screen-size row asks for offscreen through its own arguments.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Fixes the child's locale so what it prints does not depend on the machine's locale
        // settings.
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        // Each run gets a fresh empty --home directory, appended after the row's arguments; the
        // rows that exit with 0 check below that it is still empty.
        p.start(QStringLiteral(LOCKDESK_EXE), arguments << "--home" << home.path());
        // A run that waits for input instead of ending fails here after 20 seconds rather than
        // hanging the suite.
        QVERIFY(p.waitForFinished(20000)); // ends by itself
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        // On a mismatch the whole captured stream is printed as the failure message.
        if (!out.isEmpty())
            QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        if (!err.isEmpty())
            QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        if (exitCode == 0)
            QVERIFY(QDir(home.path()).isEmpty()); // the options alone create nothing
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
