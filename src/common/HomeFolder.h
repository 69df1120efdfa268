#pragma once
#include <QString>
#include <QStringList>

// The program's folder: LockData.db, SQL.ini, user.ini, oem.ini, BackGround.bmp, Web/
// and cards/ live here. Chosen by --home DIR, else $LOCKDESK_HOME, else the standard
// per-user data location.
namespace HomeFolder {
QString resolve(const QStringList& arguments); // does not create anything
void set(const QString& path);
QString path();                    // absolute, without trailing slash
QString file(const QString& name); // path() + "/" + name
bool ensureExists(QString* error); // creates the folder (owner-only) when missing, else tighten()s it
// The home holds keys and card data: takes group and other rights from the folder and, when
// it or one of its folders was open to others, from everything in it (never adds a right).
void tighten();
} // namespace HomeFolder
