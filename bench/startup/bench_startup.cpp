// Time from launching the program to its first window, on a new and on an existing
// embedded database (median of several launches).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Starts the program built at LOCKDESK_EXE as a child process on an offscreen 1280 by 1024 screen
// and times it until its output contains "shown". It returns -1 if the process does not start
// within 10 seconds. main runs five pairs of launches, each pair on its own home folder: the first
// launch meets a new folder and the second reuses it, which gives the new and existing database
// figures. median sorts the times and takes index 2 of five.
double launch(const QString& home, const QString& screenConfig)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screenConfig);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(LOCKDESK_EXE),
            {QStringLiteral("--home"), home, QStringLiteral("--exit-when-shown")});
    if (!p.waitForStarted(10000))
        return -1;
    // The program prints "shown" the moment its first window is up.
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(20);
        if (p.readAllStandardOutput().contains("shown"))
            break;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    // The time is read before waiting for the exit, so shutting down is not counted.
    p.waitForFinished(10000);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString screen = dir.filePath(QStringLiteral("screen.json"));
    QFile f(screen);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"screens":[{"width":1280,"height":1024}]})");
    f.close();

    std::vector<double> fresh, existing;
    for (int i = 0; i < 5; ++i) {
        const QString home = dir.filePath(QStringLiteral("home%1").arg(i));
        fresh.push_back(launch(home, screen));
        existing.push_back(launch(home, screen));
    }
    std::printf("startup_new_db_ms: %.0f ms\n", median(fresh));
    std::printf("startup_existing_db_ms: %.0f ms\n", median(existing));
    return 0;
}
