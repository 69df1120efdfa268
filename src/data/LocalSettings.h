#pragma once
#include <QByteArray>
#include <QString>

// Settings kept in files of the home folder.
//  LockDesk.ini  [Database] Kind = 1 embedded (default) | 2 PostgreSQL server
//                [Login] InitialAdminPassword   (default 856)
//                [Network] BroadcastAddress     (default 255.255.255.255)
//                [Encoder] Kind = virtual (default) | pcsc; Reader = PC/SC reader name (empty: the first)
//                [Layout] MainWindow, GroupBar  (the main window's size and group bar, as last left)
//  SQL.ini       [MSSQL] Server = host[:port]   (written by the connection wizard)
//                [MSSQL] Password               (database password, default 9273; owner-only file)
namespace LocalSettings {
int DatabaseKind();
void SetDatabaseKind(int kind);          // overrides the file (tests, --database-kind)
QString Server();                        // empty when not configured
bool WriteServer(const QString& server); // also makes SQL.ini owner-only
QString DatabaseUser();                  // LockUser
QString DatabasePassword();
QString InitialAdminPassword();
QString BroadcastAddress();
QString EncoderKind();   // "virtual" or "pcsc"
QString EncoderReader(); // empty: the first reader pcscd reports
bool WriteEncoder(const QString& kind, const QString& reader);
// False when an existing settings file cannot be read or parsed; names the file.
// How the operator left a window's layout (the main window's size, the group bar's width);
// empty when nothing is remembered yet.
QByteArray WindowLayout(const QString& key);
bool WriteWindowLayout(const QString& key, const QByteArray& state);
bool FilesReadable(QString* badFile);
// Takes group and other rights away; never adds a right (a read-only file stays read-only).
void RestrictToOwner(const QString& file);
} // namespace LocalSettings
