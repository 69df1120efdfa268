// Takes the pictures of the operator and maintenance windows for the documentation:
//   QT_QPA_PLATFORM=offscreen users_shots <folder>
// writes users.png, add-user-rights.png, roles.png and maintenance.png.
#include "app/AppSession.h"
#include "app/Language.h"
#include "app/TF_MAIN.h"
#include "common/HomeFolder.h"
#include "common/MsgBox.h"
#include "data/Connection.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/TF_DATABASE.h"
#include "users/Roles.h"
#include "users/Session.h"
#include "users/TF_ADDUSER.h"
#include "users/TF_UserPriv.h"
#include "users/Tf_users.h"
#include "users/UserAdmin.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Showing the window and processing events once lets it lay out and paint before the grab. Returns
// whether the PNG was written.
bool save(QWidget* w, const QString& file, QSize size)
{
    w->resize(size);
    w->show();
    QApplication::processEvents();
    return w->grab().save(file);
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Exit code 2 means no folder was given; 1 means the database or a picture failed.
    if (argc < 2) {
        std::fprintf(stderr, "usage: users_shots <folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QFont f = QApplication::font();
    // A CJK font family so that the Chinese names and captions render in the pictures.
    f.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);
    MsgBox::setTestMode(true);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    SetLanguage(Lang::Chinese);
    TMYDATA data;
    // Set to the local object and cleared before return, while data still exists.
    MYDATA = &data;
    if (!ConnectDatabase() || !LoadParameters())
        return 1;
    CurrentUserName = QStringLiteral("Admin");
    CurrentRole = 2;
    CurrentSession().userName = CurrentUserName;
    CurrentSession().role = 2;
    QMap<int, int> marks;
    // Every added user gets role 0's default right for each card type in the rights range.
    for (int t = FirstRightsCardType; t <= LastRightsCardType; ++t)
        marks.insert(t, DefaultCardRight(0, t));
    const UserRecord users[] = {{QStringLiteral("zhangli"), QStringLiteral("张丽"), QString(), 0, 0, 0},
                                {QStringLiteral("wangfang"), QStringLiteral("王芳"), QString(), 1, 0, 0x10},
                                {QStringLiteral("liqiang"), QStringLiteral("李强"), QString(), 0, 0, 0x02}};
    for (const UserRecord& u : users)
        AddUser(u, QStringLiteral("x1"), marks);
    CustomRole night{-1, QStringLiteral("夜班"), QStringLiteral("夜班前台"), QString()};
    SaveRoles(RoleWindowDefaults(1), RoleWindowDefaults(0), {{RoleChange::New, night}});

    bool ok = true;
    {
        // Each window lives in its own scope, so it is destroyed before the next one is built.
        Tf_users w;
        w.selectUser(QStringLiteral("wangfang"));
        // save sits left of &&, so every picture is still attempted after an earlier failure.
        ok = save(&w, dir + QStringLiteral("/users.png"), {560, 460}) && ok;
    }
    {
        TF_ADDUSER w;
        w.ED_USERNAME->setText(QStringLiteral("zhaomin"));
        // Three presses of Next before the picture is taken.
        for (int i = 0; i < 3; ++i)
            w.B_NEXTClick();
        ok = save(&w, dir + QStringLiteral("/add-user-rights.png"), {520, 560}) && ok;
    }
    {
        TF_MAIN main;
        main.ApplyFeatureMenus();
        // The main window's feature menus are applied first, so the role window is built from the
        // commands they leave.
        TF_UserPriv w(main.RoleCommands());
        ok = save(&w, dir + QStringLiteral("/roles.png"), {520, 600}) && ok;
    }
    {
        TF_DATABASE w;
        ok = save(&w, dir + QStringLiteral("/maintenance.png"), {720, 360}) && ok;
    }
    MYDATA = nullptr;
    return ok ? 0 : 1;
}
