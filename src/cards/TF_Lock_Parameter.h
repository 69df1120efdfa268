#pragma once
#include <QDialog>
#include <QMap>

class QCheckBox;
class QGroupBox;
class QPushButton;

// "功能参数": what master, floor, cleaning, staff and guest cards may do at a lock
// (CardRight) and the record flags of LockPara.
class TF_Lock_Parameter : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Lock_Parameter(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* e) override;

private slots:
    void B_OKClick();
    void B_APPLYClick();
    void Changed();

private:
    void FormShow();
    void retranslateUi();
    bool SaveParameters();

    QGroupBox* GB_NOFLAG = nullptr;     // "设置常开"
    QGroupBox* GB_UNLOCKFLAG = nullptr; // "开反锁"
    QGroupBox* GB_RECORD = nullptr;     // hidden
    QMap<int, QCheckBox*> m_noFlag;     // card type -> check
    QMap<int, QCheckBox*> m_unlockFlag;
    QCheckBox* CK_ZKKRECORD = nullptr;
    QCheckBox* CK_QJKRECORD = nullptr;
    QCheckBox* CK_ZYKRECORD = nullptr;
    QCheckBox* CK_LCKRECORD = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_CANCEL = nullptr;
    QPushButton* B_APPLY = nullptr;
    bool m_loading = false;
};
