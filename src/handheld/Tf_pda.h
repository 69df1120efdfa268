#pragma once
#include "handheld/PdaOperations.h"

#include <QWidget>
#include <functional>
#include <memory>

class GlyphSource;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "PDA设置": loads the handheld programmer with the function parameters, the register and
// its clock, lists the locks whose logs it collected and stores the chosen ones as reads.
// While a transfer runs the window is busy: it refuses to close (0x8100 answers 4) and keeps
// every button but "PDA版本" and "清空PDA" disabled; those two wait for the transfer too.
class Tf_pda : public QWidget
{
    Q_OBJECT
public:
    explicit Tf_pda(QWidget* parent = nullptr);
    ~Tf_pda() override;

    enum Column
    {
        ColNo,
        ColName,
        ColVersion,
        ColVoltage,
        ColPower,
        ColRecords,
        ColRead,
        ColChoose,
        ColumnCount
    };

    void B_INITClick();
    void B_DOWNLOADClick();
    void B_CLOCKClick();
    void B_INFOClick();
    void B_READClick();
    void B_CLEARRECORDSClick();
    void B_LOSTClick();
    void B_VERSIONClick();
    void B_CLEARClick();

    bool busy() const { return m_busy; }
    bool chosen(int row) const;
    void setChosen(int row, bool on);
    // A click on the "选择" image of a row (toggles it) and on the column's title.
    void chooseClicked(int row);
    void chooseTitleClicked();

    QPushButton *B_INIT, *B_DOWNLOAD, *B_CLOCK, *B_INFO, *B_READ, *B_CLEARRECORDS, *B_LOST, *B_VERSION,
        *B_CLEAR, *B_EXIT;
    QLabel* LB_TITLE;
    QLineEdit *E_LOCKS, *E_RECORDS;
    QTreeWidget* LV_LOCKS;
    QProgressBar* PB_PROGRESS;
    QLabel* LB_MESSAGE;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslateUi();
    void setBusy(bool on);
    // Runs a transfer with the window busy; false when the window went away meanwhile.
    bool runBusy(const std::function<PdaResult()>& transfer, PdaResult* result);
    void report(const PdaResult& r);
    PdaProgress progress();
    void addRow(const PdaLock& lock);
    // The list no longer shows what the programmer holds: empty it.
    void forgetLocks();

    bool m_busy = false;
    QList<PdaLock> m_locks; // by list row
    std::unique_ptr<GlyphSource> m_glyphs;
};
