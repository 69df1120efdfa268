// Takes the picture of the main window for the documentation: a new embedded database in
// a temporary home folder, the administrator logged in, the main window maximised.
//   QT_QPA_PLATFORM=offscreen:configfile=<screen 1280x1024 json> main_window_shot <out.png>
#include "app/AppSession.h"
#include "app/Dispatch.h"
#include "app/Language.h"
#include "app/TF_MAIN.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Connection.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Login.h"
#include "users/Session.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Checked after `QApplication` is built, because `QApplication` takes its own options out of
    // `argc`/`argv` first.
    if (argc < 2) {
        std::fprintf(stderr, "usage: main_window_shot <out.png>\n");
        return 2;
    }
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    MsgBox::setTestMode(true);
    // The folder and the database created in it are deleted when `main` returns.
    QTemporaryDir home;
    HomeFolder::set(home.path());
    SetLanguage(Lang::Chinese);
    TMYDATA data;
    // Points at a local; it is reset to null before `data` goes out of scope.
    MYDATA = &data;
    if (!ConnectDatabase() || !LoadParameters())
        return 1;
    UserRow admin;
    if (LookUpUser(QStringLiteral("Admin"), &admin) != Lookup::Found)
        return 1;
    CurrentUserName = admin.userName;
    CurrentFullName = admin.fullName;
    CurrentRole = admin.priv;
    CurrentUserFlag = admin.flag;
    // The session gets the same values as the global current-user fields, so code reading either
    // one sees the administrator.
    AppSession& s = CurrentSession();
    s.userName = CurrentUserName;
    s.fullName = CurrentFullName;
    s.role = CurrentRole;
    s.userFlag = CurrentUserFlag;
    RegisterProgramWindows();
    TF_MAIN main;
    main.ShowAtStart();
    // Stays 1 when the picture cannot be saved.
    int rc = 1;
    // The 500 ms delay lets the maximised window lay out and paint before it is grabbed; capturing
    // by reference holds because `exec` returns only after `quit`.
    QTimer::singleShot(500, &app, [&] {
        std::fprintf(stderr, "main window %dx%d at %d,%d\n", main.width(), main.height(), main.x(), main.y());
        rc = main.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        app.quit();
    });
    app.exec();
    MYDATA = nullptr;
    return rc;
}
