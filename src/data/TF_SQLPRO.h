#pragma once
#include "data/PgSetup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The connection wizard: prepares a PostgreSQL server for the program (login role,
// database, tables) and remembers the server in SQL.ini.
class TF_SQLPRO : public QDialog
{
    Q_OBJECT
public:
    explicit TF_SQLPRO(const QString& databaseName, QWidget* parent = nullptr);
    ~TF_SQLPRO() override;
    QString server() const { return m_server; }
    int page() const;

    // Runs the wizard modally; true when a server was configured.
    static bool Run(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* e) override;
    void reject() override;

private slots:
    void B_NextClick();
    void B_PriorClick();

private:
    void retranslateUi();
    void showPage(int page);
    void setBusy(bool busy);
    bool connectAdmin();
    bool finish();

    QString m_database;
    QString m_server;
    bool m_exists = false;
    bool m_busy = false;
    class TMYDATA* m_master = nullptr;

    QStackedWidget* Pages = nullptr;
    QLabel* LB_Type = nullptr;
    QComboBox* CB_Type = nullptr;
    QLabel* LB_Server = nullptr;
    QComboBox* CB_Server = nullptr;
    QLabel* LB_User = nullptr;
    QLineEdit* ED_User = nullptr;
    QLabel* LB_Password = nullptr;
    QLineEdit* ED_Password = nullptr;
    QLabel* LB_Confirm = nullptr;
    QCheckBox* CK_Recreate = nullptr;
    QLabel* LB_Progress = nullptr;
    QProgressBar* PB_Progress = nullptr;
    QPushButton* B_Exit = nullptr;
    QPushButton* B_Prior = nullptr;
    QPushButton* B_Next = nullptr;
};
