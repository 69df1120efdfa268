/*
 * Declares the system-parameter dialog as a QDialog subclass whose widgets are held as pointers
 * that all start as nullptr. The pages, labels, inputs and the OK, Cancel and Apply buttons are
 * members, so every slot and helper works on the same widget set. FormShow and SaveParameters are
 * the private load and save steps, and the slots react to the buttons and to edits. m_parameterEx
 * and m_loading are the only non-widget state.
 */
#pragma once
#include <QDialog>

// Forward declarations are enough because every widget member is only a pointer, so files
// including this header do not pull in the Qt widget headers.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QWidget;

// "系统参数": the hotel, issuing, housekeeping and third-sector settings of SysPara and this
// station's encoder (HostPort). Hidden controls still load and save their columns, so a
// save never resets a setting the operator cannot see.
class TF_Parameter : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Parameter(QWidget* parent = nullptr);

protected:
    // changeEvent and keyPressEvent override QDialog's own handlers for language changes and key
    // presses.
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private slots:
    // B_OKClick, B_APPLYClick, CB_READERTYPEChange, CK_THIRDFLAGClick and Changed are private
    // slots, so they can be connected to signals but not called from outside the class.
    void B_OKClick();
    void B_APPLYClick();
    void CB_READERTYPEChange();
    void CK_THIRDFLAGClick();
    void Changed();

private:
    void FormShow();
    void retranslateUi();
    // SaveParameters returns a bool, so its callers can tell whether the save succeeded.
    bool SaveParameters();
    void updateCountSpins();

    // Each widget pointer defaults to nullptr and must be assigned before any slot or helper
    // dereferences it.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TS_General = nullptr;
    QWidget* TS_Issue = nullptr;
    QWidget* TS_Other = nullptr;
    QWidget* TS_Third = nullptr;

    // general
    QLabel* LB_HOTELNAME = nullptr;
    QLineEdit* ED_HOTELNAME = nullptr;
    QLabel* LB_GUESTROOMS = nullptr;
    QComboBox* CB_GUESTROOMS = nullptr;
    QGroupBox* RG_HOTELFLAG = nullptr;
    QRadioButton* RB_HOTEL = nullptr;
    QRadioButton* RB_APARTMENT = nullptr;
    // The QButtonGroup sits beside its radio buttons as a separate pointer, in addition to the
    // QGroupBox that holds them.
    QButtonGroup* m_hotelFlag = nullptr;
    QLabel* LB_CHECKOUT = nullptr;
    QTimeEdit* DT_CHECKOUT = nullptr;
    QLabel* LB_READERTYPE = nullptr;
    QComboBox* CB_READERTYPE = nullptr;
    QLabel* LB_PORT = nullptr;
    QComboBox* CB_PORT = nullptr;
    QLabel* LB_DEFAULTDAYS = nullptr;
    QSpinBox* SE_DEFAULTDAYS = nullptr;
    QLabel* LB_NETPORT = nullptr;
    QSpinBox* SE_NETPORT = nullptr;
    QLabel* LB_XSTIME = nullptr;
    QComboBox* CB_XSTIME = nullptr;
    QLabel* LB_XSNOTE = nullptr;
    QCheckBox* CK_XSFLAG = nullptr;
    QLabel* LB_FSTIME = nullptr;
    QComboBox* CB_FSTIME = nullptr;
    QLabel* LB_FSNOTE = nullptr;
    QCheckBox* CK_FSFLAG = nullptr;
    QCheckBox* CK_DOORFLAG = nullptr;
    QLabel* LB_LIFTFLAG = nullptr;
    QComboBox* CB_LIFTFLAG = nullptr;
    QCheckBox* CK_PARKFLAG = nullptr;

    // issuing (hidden page)
    QCheckBox* CK_HOLDER = nullptr;
    QCheckBox* CK_IDNO = nullptr;
    QCheckBox* CK_ADDKEY = nullptr;
    QCheckBox* CK_DOUBLEKEY = nullptr;
    QCheckBox* CK_GROUPCARD = nullptr;

    // other
    QCheckBox* CK_CARDDAYS = nullptr;
    QSpinBox* SE_CARDDAYS = nullptr;
    QLabel* LB_CARDDAYS = nullptr;
    QCheckBox* CK_LOGINLOGDAYS = nullptr;
    QSpinBox* SE_LOGINLOGDAYS = nullptr;
    QLabel* LB_LOGINLOGDAYS = nullptr;
    QCheckBox* CK_RECORDCARDS = nullptr;
    QSpinBox* SE_RECORDCARDS = nullptr;
    QLabel* LB_RECORDCARDS = nullptr;
    QCheckBox* CK_KEYRECORDS = nullptr;
    QSpinBox* SE_KEYRECORDS = nullptr;
    QLabel* LB_KEYRECORDS = nullptr;
    QCheckBox* CK_AUTOERASE = nullptr;
    QGroupBox* RG_SWITCHFLAG = nullptr;
    QRadioButton* RB_SWITCH0 = nullptr;
    QRadioButton* RB_SWITCH1 = nullptr;
    QRadioButton* RB_SWITCH2 = nullptr;
    QButtonGroup* m_switchFlag = nullptr;
    QWidget* GB_ACCOUNT = nullptr; // hidden
    QCheckBox* CK_USERLOCKOUT = nullptr;
    QSpinBox* SE_USERLOCKOUT = nullptr;
    QLabel* LB_USERLOCKOUT = nullptr;
    QCheckBox* CK_PASSWORDLENGTH = nullptr;
    QSpinBox* SE_PASSWORDLENGTH = nullptr;
    QLabel* LB_PASSWORDLENGTH = nullptr;

    // third sector
    QCheckBox* CK_THIRDFLAG = nullptr;
    QLabel* LB_THIRDSECTOR = nullptr;
    QComboBox* CB_THIRDSECTOR = nullptr;
    QLabel* LB_THIRDKEY = nullptr;
    QComboBox* CB_THIRDKEY = nullptr;
    QLabel* LB_THIRDKEYTYPE = nullptr;
    QComboBox* CB_THIRDKEYTYPE = nullptr;

    QPushButton* B_OK = nullptr;
    QPushButton* B_CANCEL = nullptr;
    QPushButton* B_APPLY = nullptr;

    QString m_parameterEx; // characters beyond the first two are kept as loaded
    // m_loading starts false for every new dialog.
    bool m_loading = false;
};
