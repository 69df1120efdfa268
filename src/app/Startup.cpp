#include "app/Startup.h"

#include "app/AppSession.h"
#include "app/Dispatch.h"
#include "app/Language.h"
#include "app/TF_MAIN.h"
#include "common/BuildConfig.h"
#include "common/Feedback.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "common/TF_WAIT.h"
#include "data/CardWrites.h"
#include "data/Connection.h"
#include "data/Database.h"
#include "data/Housekeeping.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "data/TF_SQLPRO.h"
#include "encoder/Encoder.h"
#include "encoder/EncoderDevice.h"
#include "handheld/VirtualHandheld.h"
#include "users/Login.h"
#include "users/Session.h"
#include "users/TF_LOGIN.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

bool ScreenLargeEnough(const QSize& size, qreal devicePixelRatio)
{
    // Qt gives the size in device-independent pixels: 1920 x 1080 at 200 % is 960 x 540.
    return qRound(size.width() * devicePixelRatio) >= 1024 && qRound(size.height() * devicePixelRatio) >= 768;
}

bool CheckScreen()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && ScreenLargeEnough(s->size(), s->devicePixelRatio());
}

void InstallWindowFeedback()
{
    Feedback::Handler h;
    h.error = [](const QString& t) { MsgBox::error(t); };
    h.info = [](const QString& t) { MsgBox::info(t); };
    h.showWait = [](const QString& t) { ShowWait(t); };
    h.hideWait = [] { HideWait(); };
    Feedback::install(h);
    ConnectHooks hooks;
    hooks.confirm = [](const QString& q) { return MsgBox::ask(q); };
    hooks.wizard = [] { return TF_SQLPRO::Run(); };
    SetConnectHooks(hooks);
}

namespace {
bool PrepareLogin()
{
    // Card writes a previous run left half-way never count as valid cards.
    CardWrites::ResolveOrphans();
    if (!PurgeOldData())
        return false;
    if (!LoadParameters()) {
        MsgBox::error(ParametersErrorText());
        return false;
    }
    // The login; Cancel ends the program without a login record.
    TF_LOGIN::SetLanguageHooks([] { return CurrentLanguage; },
                               [](int code) {
                                   RequestedLanguage = code;
                                   return SetLanguage(code);
                               });
    TF_LOGIN login;
    return login.exec() == QDialog::Accepted;
}

// The logged-in operator as the main window sees it.
void EnterMainSession()
{
    AppSession& s = CurrentSession();
    s.userName = CurrentUserName;
    s.fullName = CurrentFullName;
    s.role = CurrentRole;
    s.userFlag = CurrentUserFlag;
    s.endLoginRecord = [] { EndLoginRecord(); };
}

bool hasArg(const QStringList& args, const char* name)
{
    return args.contains(QLatin1String(name));
}
} // namespace

bool HelpRequested(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

QString HelpText()
{
    return QObject::tr("用法：lockdesk [选项]\n"
                       "\n"
                       "选项：\n"
                       "  --home <文件夹>          数据和设置所在的文件夹\n"
                       "  --database-kind <1|2>    1 内置数据库，2 PostgreSQL 服务器\n"
                       "  --exit-when-shown        第一个窗口出现后即退出（用于测量启动时间）\n"
                       "  -h, --help               显示这些选项后退出\n"
                       "  --version                显示版本后退出\n"
                       "\n"
                       "另可使用 Qt 的选项，例如 -platform offscreen。\n");
}

bool VersionRequested(const QStringList& args)
{
    return args.contains(QStringLiteral("--version"));
}

int PrintVersion()
{
    std::fprintf(stdout, "lockdesk %s\n", LOCKDESK_VERSION);
    std::fflush(stdout);
    return 0;
}

int PrintHelp()
{
    ChooseStartLanguage();
    std::fputs(HelpText().toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

int RunLockDesk(QApplication& app)
{
    const QStringList args = app.arguments();
    HomeFolder::set(HomeFolder::resolve(args));
    const int kindIndex = args.indexOf(QStringLiteral("--database-kind"));
    if (kindIndex > 0 && kindIndex + 1 < args.size())
        LocalSettings::SetDatabaseKind(args.at(kindIndex + 1).toInt() == 2 ? 2 : 1);

    // 1. Screen
    if (!CheckScreen()) {
        const QString text = QObject::tr("显示器分辨率不能低于1024 x 768！");
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        // Nobody answers a box on a run that leaves by itself.
        if (!hasArg(args, "--exit-when-shown"))
            MsgBox::info(text);
        return 1;
    }
    // 2.-3. Language, wait window and data module
    ChooseStartLanguage();
    InstallWindowFeedback();
    WaitWindow();
    auto* data = new TMYDATA;
    MYDATA = data;
    auto cleanup = [&] {
        HideWait();
        delete data;
        MYDATA = nullptr;
        delete WaitWindow();
    };
    // 4. Database
    if (!ConnectDatabase()) {
        cleanup();
        return 1;
    }
    HideWait();
    // The card encoder of this workstation (LockDesk.ini [Encoder]): the virtual encoder over
    // the home folder's card images, or a PC/SC reader. Its beeps and device problems show in
    // the main window's status bar, and so does the reader in use.
    EncoderDevice encoder(HomeFolder::path());
    encoder.choose(LocalSettings::EncoderKind(), LocalSettings::EncoderReader());
    // The handheld programmer: the virtual one over <home>/handheld (docs/handheld.md).
    VirtualHandheld handheld(HomeFolder::path());
    handheld.install();
    if (hasArg(args, "--exit-when-shown")) {
        // Used by the start-up benchmark: leave as soon as the first window (the login) is up.
        QTimer::singleShot(0, &app, [] {
            std::printf("shown\n");
            std::fflush(stdout);
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
    }
    // 7. Purge, parameters, login
    if (!PrepareLogin()) {
        cleanup();
        return 1;
    }
    // 8. Random seed
    std::srand(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
    EnterMainSession();
    // 9. Encoder and handheld start-up calls
    TheEncoder().SetLockMode(Build::LockMode);
    TheEncoder().SetGuestAdress(20);
    TheHandheld().SetPDAGuestAdress(20);
    // 10. Main window
    RegisterProgramWindows();
    TF_MAIN main;
    encoder.setFeedbackHandler([&main](const QString& line) {
        // May come from a card job's thread: hand it to the window's thread.
        QMetaObject::invokeMethod(
            &main, [&main, line] { main.statusBar()->showMessage(line, 5000); }, Qt::QueuedConnection);
    });
    auto* readerLabel = new QLabel(encoder.statusText(), &main);
    readerLabel->setAccessibleName(readerLabel->text());
    main.statusBar()->addPermanentWidget(readerLabel);
    encoder.setChangedHandler([&encoder, readerLabel] {
        readerLabel->setText(encoder.statusText());
        readerLabel->setAccessibleName(readerLabel->text());
    });
    main.ShowAtStart(); // the working windows need the whole screen, on every path
    const int rc = app.exec();
    encoder.setFeedbackHandler({});
    encoder.setChangedHandler({});
    EndLoginRecord(); // when the main window has not closed it already
    cleanup();
    return rc;
}
