#pragma once
#include "data/Maintenance.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// "数据库维护": the database with its size, and its maintenance: "维护" compacts it,
// "备份" writes a checked copy into backup/, "恢复" puts a backup in its place (the program
// then starts again at the login), "检查" runs the consistency checks.
class TF_DATABASE : public QWidget
{
    Q_OBJECT
public:
    explicit TF_DATABASE(QWidget* parent = nullptr);

    void B_MAINTAINClick();
    void B_BACKUPClick();
    void B_RESTOREClick();
    void B_CHECKClick();
    // How the program gets its connection back after the file was replaced (default:
    // the whole start-up connection sequence).
    void setReconnect(Reconnect r) { m_reconnect = std::move(r); }

    QListWidget* LB_DATABASES;
    QTreeWidget* LV_PROPERTIES;
    QLabel* SB_STATUS;
    QPushButton* B_MAINTAIN;
    QPushButton* B_BACKUP;
    QPushButton* B_RESTORE;
    QPushButton* B_CHECK;

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    void showDatabase();
    bool otherWindowsOpen() const;
    void restoreServer();
    void retranslateUi();

    QList<DatabaseEntry> m_entries;
    Reconnect m_reconnect;
};
