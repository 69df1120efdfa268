#pragma once
#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "报表选项": which grid columns to export and the report's title. Every column starts
// checked; "确定" is enabled while a column is checked and the title is not empty.
class TF_SELECOLUMN : public QDialog
{
    Q_OBJECT
public:
    TF_SELECOLUMN(const QList<QPair<QString, QString>>& columns, const QString& title,
                  QWidget* parent = nullptr);

    QStringList fields() const;   // the checked columns' fields, in grid order
    QStringList captions() const; // and their captions
    QList<QPair<QString, QString>> chosen() const;
    QString title() const;

    QListWidget* columnList() const { return CL_COLUMN; }
    QLineEdit* titleEdit() const { return ED_TITLE; }
    QPushButton* okButton() const { return B_OK; }
    // "确定": checks what the dialog asks for and closes with OK when it is right.
    virtual void B_OKClick();

    // Runs a dialog modally; tests install a function that fills and answers it instead.
    static int run(QDialog* dialog);
    static void setTestRunner(std::function<int(QDialog*)> runner);

protected:
    TF_SELECOLUMN(const char* caption, const QList<QPair<QString, QString>>& columns, const QString& title,
                  QWidget* parent);
    virtual bool okAllowed() const;
    virtual void retranslateUi();
    void refreshOk();
    void changeEvent(QEvent* e) override;
    QWidget* m_extra; // room for the web dialog's fields

private:
    const char* m_caption;
    QListWidget* CL_COLUMN;
    QLabel* LB_TITLE;
    QLineEdit* ED_TITLE;
    QPushButton* B_OK;
    QPushButton* B_CANCEL;
};

// "Web发布参数": as the report options, plus the page's file name (preset to the Web folder
// of the program's folder, chosen with a save dialog) and whether to overwrite the file or
// append to it. The file name needs a folder, a name and ".htm".
class TF_WebColumn : public TF_SELECOLUMN
{
    Q_OBJECT
public:
    TF_WebColumn(const QList<QPair<QString, QString>>& columns, const QString& title,
                 QWidget* parent = nullptr);

    QString fileName() const;
    bool overwrite() const;
    QLineEdit* fileEdit() const { return ED_FILENAME; }
    QRadioButton* appendButton() const { return RB_APPEND; }
    void B_OKClick() override;
    void B_BROWSEClick();

protected:
    bool okAllowed() const override;
    void retranslateUi() override;

private:
    QLabel* LB_FILENAME = nullptr;
    QLineEdit* ED_FILENAME = nullptr;
    QPushButton* B_BROWSE = nullptr;
    QRadioButton* RB_OVERWRITE = nullptr;
    QRadioButton* RB_APPEND = nullptr;
};
