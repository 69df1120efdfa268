// The system-parameter and function-parameter windows: every control to its column and back.
#include "TestDb.h"

#include "cards/TF_Lock_Parameter.h"
#include "cards/TF_Parameter.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/SystemErrorText.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "encoder/NullEncoder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QtTest>

namespace {

// Finds a widget by objectName. qFatal stops the whole run when the name is missing, instead of a
// null pointer being used later.
template <class T> T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}
// These wrappers convert the C string name with QLatin1String, so names passed here must be plain
// ASCII.
QCheckBox* check(QWidget* w, const char* name)
{
    return child<QCheckBox>(w, QLatin1String(name));
}
QComboBox* combo(QWidget* w, const char* name)
{
    return child<QComboBox>(w, QLatin1String(name));
}
QSpinBox* spin(QWidget* w, const char* name)
{
    return child<QSpinBox>(w, QLatin1String(name));
}
QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, QLatin1String(name));
}

// The column name is put into the SQL text, not bound as a parameter. The query reads a single
// value from the SysPara table.
QVariant sysPara(const QString& column)
{
    return MYDATA->Scalar(QStringLiteral("SELECT %1 FROM SysPara").arg(column));
}

// Receives what the windows post to the main window.
class MainStandIn : public QObject
{
public:
    QList<qint64> codes;
    // Catches events of type Msg::DataChanged, stores their wParam and returns true to end them;
    // other events go on to QObject::event. These events are posted, so a case must call
    // sendPostedEvents before it reads codes.
    bool event(QEvent* e) override
    {
        if (e->type() == Msg::DataChanged) {
            codes << static_cast<WindowMessage*>(e)->wParam;
            return true;
        }
        return QObject::event(e);
    }
};

// A SysPara row with a value in every column the window edits, different from the defaults.
void setOperatorValues(TF_Parameter& w)
{
    // The blanks around the name and the quote test trimming and SQL quoting; the stored value is
    // expected trimmed.
    child<QLineEdit>(&w, "ED_HOTELNAME")->setText(QStringLiteral("  Grand 酒店 'Q' "));
    // Index 4 is stored as GUESTROOMS 5, that is, index + 1.
    combo(&w, "CB_GUESTROOMS")->setCurrentIndex(4);
    child<QRadioButton>(&w, "RB_APARTMENT")->setChecked(true);
    child<QTimeEdit>(&w, "DT_CHECKOUT")->setTime(QTime(13, 45));
    // Reader index 1 is stored as model code 1004. Choosing it before the port keeps the port
    // combo enabled, so index 7 can be picked.
    combo(&w, "CB_READERTYPE")->setCurrentIndex(1);
    combo(&w, "CB_PORT")->setCurrentIndex(7);
    spin(&w, "SE_DEFAULTDAYS")->setValue(3);
    spin(&w, "SE_NETPORT")->setValue(20002);
    combo(&w, "CB_XSTIME")->setCurrentIndex(5);
    check(&w, "CK_XSFLAG")->setChecked(true);
    combo(&w, "CB_FSTIME")->setCurrentIndex(15);
    check(&w, "CK_FSFLAG")->setChecked(true);
    check(&w, "CK_DOORFLAG")->setChecked(true);
    combo(&w, "CB_LIFTFLAG")->setCurrentIndex(2);
    check(&w, "CK_PARKFLAG")->setChecked(true);
    check(&w, "CK_HOLDER")->setChecked(true);
    check(&w, "CK_IDNO")->setChecked(false);
    check(&w, "CK_ADDKEY")->setChecked(true);
    check(&w, "CK_DOUBLEKEY")->setChecked(false);
    check(&w, "CK_GROUPCARD")->setChecked(true);
    check(&w, "CK_CARDDAYS")->setChecked(true);
    spin(&w, "SE_CARDDAYS")->setValue(30);
    check(&w, "CK_LOGINLOGDAYS")->setChecked(false);
    check(&w, "CK_RECORDCARDS")->setChecked(true);
    spin(&w, "SE_RECORDCARDS")->setValue(7);
    check(&w, "CK_KEYRECORDS")->setChecked(true);
    spin(&w, "SE_KEYRECORDS")->setValue(100);
    check(&w, "CK_AUTOERASE")->setChecked(false);
    // The second switch radio button is stored as SwitchFlag 2.
    child<QRadioButton>(&w, "RB_SWITCH2")->setChecked(true);
    check(&w, "CK_USERLOCKOUT")->setChecked(true);
    spin(&w, "SE_USERLOCKOUT")->setValue(3);
    check(&w, "CK_PASSWORDLENGTH")->setChecked(true);
    spin(&w, "SE_PASSWORDLENGTH")->setValue(6);
    check(&w, "CK_THIRDFLAG")->setChecked(true);
    // Sector index 0 is stored as ThirdSector 10, and key type index 1 is stored as 97.
    combo(&w, "CB_THIRDSECTOR")->setCurrentIndex(0);
    // The key combo is editable, so the key is set as edit text and need not match an item.
    combo(&w, "CB_THIRDKEY")->setEditText(QStringLiteral("A0A1A2A3A4A5"));
    combo(&w, "CB_THIRDKEYTYPE")->setCurrentIndex(1);
}

} // namespace

class TestParameterWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    // Records each encoder call as a text line in calls, which the cases search.
    NullEncoder m_encoder;
    MainStandIn m_main;

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // In test mode, messages are collected in shownTexts, which the cases compare.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // The name is set to 'Old Hotel' so failed-save cases can prove the stored name is
        // unchanged. LoadParameters then copies SysPara into globals such as HotelName.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET HOTELNAME='Old Hotel'")));
        QVERIFY(LoadParameters());
        MsgBox::clearShown();
        m_encoder.calls.clear();
        SetTheEncoder(&m_encoder);
        // Delivers events the previous case left for m_main, then clears them, so codes holds only
        // this case's messages.
        QCoreApplication::sendPostedEvents(&m_main); // leftovers of the previous case
        m_main.codes.clear();
        SetMainWindowObject(&m_main);
    }
    void cleanup()
    {
        // Undone in the reverse order of init: the window receiver and the encoder first, then the
        // database.
        SetMainWindowObject(nullptr);
        SetTheEncoder(nullptr);
        m_db.reset();
    }

    void systemParametersRoundTrip()
    {
        {
            TF_Parameter w;
            QVERIFY(!button(&w, "B_APPLY")->isEnabled());
            setOperatorValues(w);
            QVERIFY(button(&w, "B_APPLY")->isEnabled());
            button(&w, "B_APPLY")->click();
            // An empty shownTexts means no validation or save message; on failure the texts are
            // printed joined by '|'.
            QVERIFY2(MsgBox::shownTexts().isEmpty(), qPrintable(MsgBox::shownTexts().join('|')));
            QVERIFY(!button(&w, "B_APPLY")->isEnabled());
        }
        // The SysPara values expected after the apply. PARAMETEREX is "10" followed by 62 zeros,
        // 64 characters in all.
        const QList<QPair<const char*, QVariant>> expected = {
            {"HOTELNAME", "Grand 酒店 'Q'"},
            {"GUESTROOMS", 5},
            {"HotelFlag", 1},
            {"DEFAULTDAYS", 3},
            {"NETPORT", 20002},
            {"XSTime", 5},
            {"XSFlag", 1},
            {"FSTime", 15},
            {"FSFlag", 1},
            {"DoorFlag", 1},
            {"LiftFlag", 2},
            {"ParkFlag", 1},
            {"ADDKEYFLAG", 1},
            {"DOUBLEKEYFLAG", 0},
            {"GROUPCARDFLAG", 1},
            {"CARDDAYS", 30},
            {"LOGINLOGDAYS", 0},
            {"RECORDCARDS", 7},
            {"KEYRECORDS", 100},
            {"AUTOERASE", 0},
            {"SwitchFlag", 2},
            {"USERLOCKOUT", 3},
            {"PASSWORDLENGTH", 6},
            {"ThirdFlag", 1},
            {"ThirdSector", 10},
            {"ThirdKey", "A0A1A2A3A4A5"},
            {"ThirdKeyType", 97},
            {"PARAMETEREX", QStringLiteral("10") + QString(62, QLatin1Char('0'))}};
        // Both sides are compared as strings, so integer and text columns are checked alike. A
        // failure prints the column and its stored value.
        for (const auto& [column, value] : expected)
            QVERIFY2(sysPara(QLatin1String(column)).toString() == value.toString(),
                     qPrintable(QStringLiteral("%1 = %2").arg(QLatin1String(column),
                                                              sysPara(QLatin1String(column)).toString())));
        // The checkout time is stored as a date-time on the fixed date 2000-01-01, taking only the
        // time from the editor.
        QCOMPARE(SqlToDateTime(sysPara(QStringLiteral("CHECKOUTTIME"))),
                 QDateTime(QDate(2000, 1, 1), QTime(13, 45)));
        // Port and reader model go to the HostPort row keyed by HostPortKey(), not to SysPara.
        // OpenTmp returns the row count, which must be 1.
        QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM HostPort WHERE HOSTNAME=?"), {HostPortKey()}),
                 1);
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("PORT")), 7);
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("READERTYPE")), 1004);
        // QTMP is a shared query, closed before its next use.
        MYDATA->QTMP.close();

        // Memory, encoder and the main window follow.
        QCOMPARE(HotelName, QStringLiteral("Grand 酒店 'Q'"));
        QCOMPARE(ReaderPort, 7);
        QCOMPARE(ReaderType, 1004);
        QCOMPARE(GuestRooms, 5);
        QCOMPARE(LiftFlag, 2);
        QCOMPARE(DoorFlag, 1);
        QCOMPARE(NetPort, 20002);
        QCOMPARE(RecordCards, 7);
        QCOMPARE(KeyRecords, 100);
        QCOMPARE(AutoEraseEnabled, false);
        QCOMPARE(InputHolderRequired, true);
        QCOMPARE(InputIdNoRequired, false);
        QCOMPARE(CheckOutTime, QDateTime(QDate(2000, 1, 1), QTime(13, 45)));
        // The encoder receives (port,model) and (flag,sector,keytype,key) with the stored codes.
        // None of the recorded calls may be SetHotelId.
        QVERIFY(m_encoder.calls.contains(QStringLiteral("SetReaderType(7,1004)")));
        QVERIFY(m_encoder.calls.contains(QStringLiteral("SetThirdData(1,10,97,A0A1A2A3A4A5)")));
        QVERIFY(!m_encoder.calls.join(' ').contains(QStringLiteral("SetHotelId")));
        // The window posts its message, so it reaches m_main only here. Exactly one DataChanged
        // event with wParam 0x0301 is expected.
        QCoreApplication::sendPostedEvents(&m_main);
        QCOMPARE(m_main.codes, QList<qint64>{0x0301});

        // And back into a new window.
        TF_Parameter again;
        QCOMPARE(child<QLineEdit>(&again, "ED_HOTELNAME")->text(), QStringLiteral("Grand 酒店 'Q'"));
        QCOMPARE(combo(&again, "CB_GUESTROOMS")->currentIndex(), 4);
        QVERIFY(child<QRadioButton>(&again, "RB_APARTMENT")->isChecked());
        QCOMPARE(child<QTimeEdit>(&again, "DT_CHECKOUT")->time(), QTime(13, 45));
        QCOMPARE(combo(&again, "CB_READERTYPE")->currentData().toInt(), 1004);
        QCOMPARE(combo(&again, "CB_PORT")->currentIndex(), 7);
        QCOMPARE(spin(&again, "SE_DEFAULTDAYS")->value(), 3);
        QCOMPARE(spin(&again, "SE_NETPORT")->value(), 20002);
        QCOMPARE(combo(&again, "CB_XSTIME")->currentIndex(), 5);
        QVERIFY(check(&again, "CK_XSFLAG")->isChecked());
        QCOMPARE(combo(&again, "CB_FSTIME")->currentIndex(), 15);
        QVERIFY(check(&again, "CK_FSFLAG")->isChecked());
        QVERIFY(check(&again, "CK_DOORFLAG")->isChecked());
        QCOMPARE(combo(&again, "CB_LIFTFLAG")->currentIndex(), 2);
        QVERIFY(check(&again, "CK_PARKFLAG")->isChecked());
        QVERIFY(check(&again, "CK_HOLDER")->isChecked());
        QVERIFY(!check(&again, "CK_IDNO")->isChecked());
        QVERIFY(check(&again, "CK_ADDKEY")->isChecked());
        QVERIFY(!check(&again, "CK_DOUBLEKEY")->isChecked());
        QVERIFY(check(&again, "CK_GROUPCARD")->isChecked());
        QVERIFY(check(&again, "CK_CARDDAYS")->isChecked());
        QCOMPARE(spin(&again, "SE_CARDDAYS")->value(), 30);
        QVERIFY(!check(&again, "CK_LOGINLOGDAYS")->isChecked());
        // SE_LOGINLOGDAYS follows its check box; unchecked, it is disabled.
        QVERIFY(!spin(&again, "SE_LOGINLOGDAYS")->isEnabled());
        QCOMPARE(spin(&again, "SE_RECORDCARDS")->value(), 7);
        QCOMPARE(spin(&again, "SE_KEYRECORDS")->value(), 100);
        QVERIFY(!check(&again, "CK_AUTOERASE")->isChecked());
        QVERIFY(child<QRadioButton>(&again, "RB_SWITCH2")->isChecked());
        QCOMPARE(spin(&again, "SE_USERLOCKOUT")->value(), 3);
        QCOMPARE(spin(&again, "SE_PASSWORDLENGTH")->value(), 6);
        QVERIFY(check(&again, "CK_THIRDFLAG")->isChecked());
        QCOMPARE(combo(&again, "CB_THIRDSECTOR")->currentIndex(), 0); // the stored 10: "默认扇区"
        QCOMPARE(combo(&again, "CB_THIRDKEY")->currentText(), QStringLiteral("A0A1A2A3A4A5"));
        QCOMPARE(combo(&again, "CB_THIRDKEYTYPE")->currentIndex(), 1);
        QVERIFY(!button(&again, "B_APPLY")->isEnabled());
    }

    // Changing only the name and pressing OK must keep every other stored column as it was. ex is
    // "01" followed by "10" 31 times, 64 characters.
    void hiddenColumnsSurviveASave()
    {
        const QString ex = QStringLiteral("01") + QStringLiteral("10").repeated(31);
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET PARAMETEREX=?,ADDKEYFLAG=1,DOUBLEKEYFLAG=0,"
                                           "GROUPCARDFLAG=1,GUESTROOMS=3,USERLOCKOUT=4,PASSWORDLENGTH=9"),
                            {ex}));
        TF_Parameter w;
        child<QLineEdit>(&w, "ED_HOTELNAME")->setText(QStringLiteral("New Hotel"));
        button(&w, "B_OK")->click();
        // B_OK saves and then accepts the dialog; the result is Accepted only after a successful
        // save.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(sysPara(QStringLiteral("HOTELNAME")).toString(), QStringLiteral("New Hotel"));
        QCOMPARE(sysPara(QStringLiteral("PARAMETEREX")).toString(), ex);
        QCOMPARE(sysPara(QStringLiteral("ADDKEYFLAG")).toInt(), 1);
        QCOMPARE(sysPara(QStringLiteral("DOUBLEKEYFLAG")).toInt(), 0);
        QCOMPARE(sysPara(QStringLiteral("GROUPCARDFLAG")).toInt(), 1);
        QCOMPARE(sysPara(QStringLiteral("GUESTROOMS")).toInt(), 3);
        QCOMPARE(sysPara(QStringLiteral("USERLOCKOUT")).toInt(), 4);
        QCOMPARE(sysPara(QStringLiteral("PASSWORDLENGTH")).toInt(), 9);
    }

    // Rows give the stored GUESTROOMS, READERTYPE and ThirdSector values and the combo index each
    // should load as. GUESTROOMS 8 gives index 7, while 0 and 20 fall back to 0. Model 1004 gives
    // index 1, while 2001 and 1001 give 0. ThirdSector 31 and 9 keep their number, while 10, 40
    // and 0 give 0.
    void loadingRules_data()
    {
        QTest::addColumn<int>("guestRooms");
        QTest::addColumn<int>("roomsIndex");
        QTest::addColumn<int>("readerType");
        QTest::addColumn<int>("modelIndex");
        QTest::addColumn<int>("thirdSector");
        QTest::addColumn<int>("sectorIndex");
        QTest::newRow("in range") << 8 << 7 << 1004 << 1 << 31 << 31;
        QTest::newRow("zero rooms, unknown model") << 0 << 0 << 2001 << 0 << 0 << 0;
        QTest::newRow("too many rooms") << 20 << 0 << 1001 << 0 << 40 << 0;
        QTest::newRow("default sector") << 1 << 0 << 1001 << 0 << 10 << 0;
        QTest::newRow("sector 9") << 1 << 0 << 1001 << 0 << 9 << 9;
    }
    void loadingRules()
    {
        QFETCH(int, guestRooms);
        QFETCH(int, roomsIndex);
        QFETCH(int, readerType);
        QFETCH(int, modelIndex);
        QFETCH(int, thirdSector);
        QFETCH(int, sectorIndex);
        // SysPara and HostPort are changed before the window is built, because the window reads
        // them when it is created.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET GUESTROOMS=?,ThirdSector=?"),
                                {guestRooms, thirdSector}));
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE HostPort SET PORT=2,READERTYPE=?"), {readerType}));
        TF_Parameter w;
        QCOMPARE(combo(&w, "CB_GUESTROOMS")->currentIndex(), roomsIndex);
        QCOMPARE(combo(&w, "CB_READERTYPE")->currentIndex(), modelIndex);
        QCOMPARE(combo(&w, "CB_THIRDSECTOR")->currentIndex(), sectorIndex);
        // A USB model shows "USB" whatever was stored.
        const bool usb = modelIndex == 0;
        QCOMPARE(combo(&w, "CB_PORT")->currentIndex(), usb ? 0 : 2);
        QCOMPARE(combo(&w, "CB_PORT")->isEnabled(), !usb);
        // Loading these values, including ones out of range, must not enable Apply.
        QVERIFY(!button(&w, "B_APPLY")->isEnabled());
    }

    void hotelNameTakesTheColumnWidth()
    {
        // The whole 64 characters of the column, multi-byte ones too; no more.
        const QString name = QString(70, QChar(0x9152)); // 酒
        TF_Parameter w;
        auto* edit = child<QLineEdit>(&w, "ED_HOTELNAME");
        edit->clear();
        // insert is the path used when typing or pasting. The editor keeps the first 64
        // characters, and the save stores those 64 unchanged.
        edit->insert(name); // typed or pasted
        QCOMPARE(edit->text(), name.left(64));
        button(&w, "B_OK")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(sysPara(QStringLiteral("HOTELNAME")).toString(), name.left(64));
    }

    void hotelNameRequired_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("    ");
    }
    // An empty or blank name shows exactly one message and switches to tab 0 from tab 3, where it
    // was set beforehand. The dialog is not accepted, and nothing else is saved: DEFAULTDAYS,
    // edited to 9, stays 1, and no encoder call is made.
    void hotelNameRequired()
    {
        QFETCH(QString, name);
        TF_Parameter w;
        child<QLineEdit>(&w, "ED_HOTELNAME")->setText(name);
        spin(&w, "SE_DEFAULTDAYS")->setValue(9);
        child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(3);
        button(&w, "B_OK")->click();
        QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("请输入酒店名称！")});
        QCOMPARE(child<QTabWidget>(&w, "PageControl1")->currentIndex(), 0);
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(sysPara(QStringLiteral("HOTELNAME")).toString(), QStringLiteral("Old Hotel"));
        QCOMPARE(sysPara(QStringLiteral("DEFAULTDAYS")).toInt(), 1);
        QVERIFY(m_encoder.calls.isEmpty());
    }

    // With the flag on, the key must be 12 hex digits. A rejected key shows SystemErrorText(13),
    // moves to tab 3 and leaves ThirdFlag at 0. Lower case is accepted and stored upper-cased.
    // With the flag off, the key is not checked, and "XYZ" is stored as it is.
    void thirdKeyCheck_data()
    {
        QTest::addColumn<bool>("thirdFlag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("saved");
        QTest::newRow("short") << true << "12345" << false;
        QTest::newRow("not hex") << true << "GGGGGGGGGGGG" << false;
        QTest::newRow("empty") << true << "" << false;
        QTest::newRow("lower case") << true << "a0a1a2a3a4a5" << true;
        QTest::newRow("off: not checked") << false << "XYZ" << true;
    }
    void thirdKeyCheck()
    {
        QFETCH(bool, thirdFlag);
        QFETCH(QString, key);
        QFETCH(bool, saved);
        TF_Parameter w;
        check(&w, "CK_THIRDFLAG")->setChecked(thirdFlag);
        combo(&w, "CB_THIRDKEY")->setEditText(key);
        button(&w, "B_APPLY")->click();
        if (saved) {
            QVERIFY(MsgBox::shownTexts().isEmpty());
            QCOMPARE(sysPara(QStringLiteral("ThirdKey")).toString(), key.toUpper());
        } else {
            QCOMPARE(MsgBox::shownTexts(), QStringList{SystemErrorText(13)});
            QCOMPARE(child<QTabWidget>(&w, "PageControl1")->currentIndex(), 3);
            QCOMPARE(sysPara(QStringLiteral("ThirdFlag")).toInt(), 0);
        }
    }

    // Default model 1001 (index 0) disables the port and shows "USB" at index 0. A serial model
    // enables the port and selects COM3. Returning to index 0 resets the port to USB even after
    // index 5 was picked, and the model change enables Apply.
    void usbModelDisablesPort()
    {
        TF_Parameter w;
        QComboBox* model = combo(&w, "CB_READERTYPE");
        QComboBox* port = combo(&w, "CB_PORT");
        QCOMPARE(model->currentData().toInt(), 1001);
        QVERIFY(!port->isEnabled());
        QCOMPARE(port->currentIndex(), 0);
        model->setCurrentIndex(1); // serial model: from "USB" to COM3
        QVERIFY(port->isEnabled());
        QCOMPARE(port->currentText(), QStringLiteral("COM3"));
        port->setCurrentIndex(5);
        model->setCurrentIndex(0);
        QVERIFY(!port->isEnabled());
        QCOMPARE(port->currentText(), QStringLiteral("USB"));
        QVERIFY(button(&w, "B_APPLY")->isEnabled());
    }

    void failedSaveChangesNothing()
    {
        TF_Parameter w;
        child<QLineEdit>(&w, "ED_HOTELNAME")->setText(QStringLiteral("Changed"));
        combo(&w, "CB_READERTYPE")->setCurrentIndex(1);
        // The station row cannot be written: the SysPara change must not stay either.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("ALTER TABLE HostPort RENAME TO HostPort_Away")));
        button(&w, "B_OK")->click();
        QCOMPARE(MsgBox::shownTexts().size(), 1);
        QVERIFY(MsgBox::lastText().startsWith(QStringLiteral("更新数据失败！")));
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(sysPara(QStringLiteral("HOTELNAME")).toString(), QStringLiteral("Old Hotel"));
        QCOMPARE(HotelName, QStringLiteral("Old Hotel"));
        // A failed save makes no encoder call and posts no DataChanged event.
        QVERIFY(m_encoder.calls.isEmpty());
        QCoreApplication::sendPostedEvents(&m_main);
        QVERIFY(m_main.codes.isEmpty());
    }

    void lockParametersRoundTrip()
    {
        {
            // The two checks per type map to UNLOCKFLAG and NOFLAG in that type's CardRight row,
            // and the record checks map to LockPara columns.
            TF_Lock_Parameter w;
            // Default rows: only the master card may open a deadlocked door.
            for (int t : {4, 5, 6, 8, 9})
                QCOMPARE(check(&w, qPrintable(QStringLiteral("CK_UNLOCKFLAG%1").arg(t)))->isChecked(),
                         t == 4);
            QVERIFY(!button(&w, "B_APPLY")->isEnabled());
            check(&w, "CK_NOFLAG4")->setChecked(true);
            check(&w, "CK_NOFLAG6")->setChecked(true);
            check(&w, "CK_UNLOCKFLAG4")->setChecked(false);
            check(&w, "CK_UNLOCKFLAG5")->setChecked(true);
            check(&w, "CK_UNLOCKFLAG9")->setChecked(true);
            check(&w, "CK_ZKKRECORD")->setChecked(true);
            check(&w, "CK_LCKRECORD")->setChecked(true);
            QVERIFY(button(&w, "B_APPLY")->isEnabled());
            button(&w, "B_OK")->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // Expected rows after the edits. The lift values (7, and 5 for type 9) are not edited by
        // the window and must survive the save.
        const QList<std::tuple<int, int, int, int>> rows = {// type, unlock, no, lift
                                                            {4, 0, 1, 7},
                                                            {5, 1, 0, 7},
                                                            {6, 0, 1, 7},
                                                            {8, 0, 0, 7},
                                                            {9, 1, 0, 5}};
        for (const auto& [type, unlock, no, lift] : rows) {
            // OpenTmp returning 1 proves the row exists before its flags are read.
            QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM CardRight WHERE CARDTYPE=?"), {type}), 1);
            QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("UNLOCKFLAG")), unlock);
            QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("NOFLAG")), no);
            QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("LIFTFLAG")), lift);
        }
        MYDATA->QTMP.close();
        QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM LockPara")), 1);
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("ZKKRECORD")), 1);
        // QJKRECORD and ZYKRECORD were not touched, so they stay 0.
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("QJKRECORD")), 0);
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("ZYKRECORD")), 0);
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("LCKRECORD")), 1);
        MYDATA->QTMP.close();
        QCoreApplication::sendPostedEvents(&m_main);
        // The lock window posts the same single 0x0301 code as the system window.
        QCOMPARE(m_main.codes, QList<qint64>{0x0301});

        TF_Lock_Parameter again;
        QVERIFY(check(&again, "CK_NOFLAG4")->isChecked());
        QVERIFY(check(&again, "CK_NOFLAG6")->isChecked());
        QVERIFY(!check(&again, "CK_NOFLAG8")->isChecked());
        QVERIFY(!check(&again, "CK_UNLOCKFLAG4")->isChecked());
        QVERIFY(check(&again, "CK_UNLOCKFLAG5")->isChecked());
        QVERIFY(check(&again, "CK_UNLOCKFLAG9")->isChecked());
        QVERIFY(check(&again, "CK_ZKKRECORD")->isChecked());
        QVERIFY(check(&again, "CK_LCKRECORD")->isChecked());
        QVERIFY(!check(&again, "CK_QJKRECORD")->isChecked());
    }

    // When the type 8 row is missing, Apply must insert it with the checked flag and LIFTFLAG 7,
    // the same as the other rows that are not guest rows.
    void lockParametersMissingRowIsCreated()
    {
        QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM CardRight WHERE CARDTYPE=8")));
        TF_Lock_Parameter w;
        check(&w, "CK_UNLOCKFLAG8")->setChecked(true);
        button(&w, "B_APPLY")->click();
        QVERIFY(MsgBox::shownTexts().isEmpty());
        QCOMPARE(MYDATA->OpenTmp(QStringLiteral("SELECT * FROM CardRight WHERE CARDTYPE=8")), 1);
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("UNLOCKFLAG")), 1);
        QCOMPARE(MYDATA->QTMP.toInt(QStringLiteral("LIFTFLAG")), 7);
        MYDATA->QTMP.close();
    }

    void lockParametersFailedSave()
    {
        TF_Lock_Parameter w;
        check(&w, "CK_ZKKRECORD")->setChecked(true);
        // With CardRight gone, the save fails. LockPara's ZKKRECORD, checked in the window, must
        // still read 0, so no part of the save remains.
        QVERIFY(MYDATA->ExecSql(QStringLiteral("ALTER TABLE CardRight RENAME TO CardRight_Away")));
        button(&w, "B_OK")->click();
        QVERIFY(MsgBox::lastText().startsWith(QStringLiteral("更新数据失败！")));
        QVERIFY(w.result() != QDialog::Accepted);
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT ZKKRECORD FROM LockPara")).toInt(), 0);
    }
};

// QTEST_MAIN creates the application object that the widget windows in these cases need.
QTEST_MAIN(TestParameterWindows)
#include "test_parameter_windows.moc"
