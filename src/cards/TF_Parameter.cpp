/*
 * Builds the "系统参数" dialog in code. It has four tabs: general, a hidden issuing tab, other, and
 * third party. It loads SysPara and this station's HostPort row into them and saves both in one
 * transaction. FormShow and language relabelling run under m_loading, so only operator changes
 * enable Apply through Changed. SaveParameters checks the hotel name and, when third-party writing
 * is on, the key. After the commit it copies the saved values into the program-wide settings,
 * pushes encoder settings and reopens QPARA before posting ParametersSaved. Counts appear as a
 * check plus a spin box, where 0 means unchecked.
 */
#include "cards/TF_Parameter.h"

#include "cards/CardVocabulary.h"
#include "common/BuildConfig.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/SystemErrorText.h"
#include "common/Text.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
// The third-party sector "默认扇区" stands for.
constexpr int DefaultThirdSector = 10;
// Encoder models offered by this edition, and the ones that are attached by USB.
QList<int> readerModels()
{
    // Edition 1 offers models 1001 and 1004, every other edition 2001 and 2002. A stored model
    // outside the list falls back to the first item in FormShow.
    return Build::EditionCode == 1 ? QList<int>{1001, 1004} : QList<int>{2001, 2002};
}
bool isUsbModel(int model)
{
    // Only these two numbers count as USB; for them CB_READERTYPEChange pins the port combo on
    // "USB".
    return model == 1001 || model == 3001;
}

// The two further preset third-sector keys are well-known public MIFARE keys.
const char* const ThirdKeyPresets[] = {"FFFFFFFFFFFF", "A0A1A2A3A4A5", "D3F7D3F7D3F7"};

// The widget is a Qt child of parent and is freed with it; the object name lets findChildren users
// and styles address it.
template <class T> T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QSpinBox* spin(QWidget* parent, const char* name, int min, int max)
{
    auto* s = named<QSpinBox>(parent, name);
    s->setRange(min, max);
    return s;
}

// A count kept as "checked + number": 0 when unchecked.
void loadCount(QCheckBox* check, QSpinBox* spin, int value)
{
    // A stored 0 leaves the check off and the spin at its minimum, e.g. SE_CARDDAYS shows 10. A
    // stored 30 checks it and shows 30. A value above the range is clamped by QSpinBox, so 200
    // days shows, and is later saved as, 180.
    check->setChecked(value > 0);
    spin->setValue(value > 0 ? value : spin->minimum());
}
int countOf(const QCheckBox* check, const QSpinBox* spin)
{
    // The inverse of loadCount: an unchecked count saves as 0 whatever the spin shows.
    return check->isChecked() ? spin->value() : 0;
}
} // namespace

TF_Parameter::TF_Parameter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Parameter"));
    setModal(true);
    PageControl1 = named<QTabWidget>(this, "PageControl1");

    // ---- 常规
    TS_General = named<QWidget>(this, "TS_General");
    LB_HOTELNAME = new QLabel(TS_General);
    ED_HOTELNAME = named<QLineEdit>(TS_General, "ED_HOTELNAME");
    // Limited to the SysPara column width, so a saved name fits the column.
    ED_HOTELNAME->setMaxLength(Schema::TextWidth("SysPara", "HOTELNAME"));
    LB_GUESTROOMS = named<QLabel>(TS_General, "LB_GUESTROOMS");
    CB_GUESTROOMS = named<QComboBox>(TS_General, "CB_GUESTROOMS");
    // Item data holds the room count; FormShow finds it with findData and SaveParameters saves it,
    // so the item text plays no part.
    for (int i = 1; i <= Build::MaxRoomsPerCard; ++i)
        CB_GUESTROOMS->addItem(QString::number(i), i);
    // Hidden, but still loaded and saved, so a save keeps the stored GUESTROOMS as long as it is
    // in 1..MaxRoomsPerCard.
    LB_GUESTROOMS->hide();
    CB_GUESTROOMS->hide();
    RG_HOTELFLAG = named<QGroupBox>(TS_General, "RG_HOTELFLAG");
    RB_HOTEL = named<QRadioButton>(RG_HOTELFLAG, "RB_HOTEL");
    RB_APARTMENT = named<QRadioButton>(RG_HOTELFLAG, "RB_APARTMENT");
    m_hotelFlag = new QButtonGroup(this);
    // Button ids are the HotelFlag values: 0 hotel, 1 apartment.
    m_hotelFlag->addButton(RB_HOTEL, 0);
    m_hotelFlag->addButton(RB_APARTMENT, 1);
    auto* hf = new QHBoxLayout(RG_HOTELFLAG);
    hf->addWidget(RB_HOTEL);
    hf->addWidget(RB_APARTMENT);
    LB_CHECKOUT = new QLabel(TS_General);
    DT_CHECKOUT = named<QTimeEdit>(TS_General, "DT_CHECKOUT");
    DT_CHECKOUT->setDisplayFormat(QStringLiteral("HH:mm"));
    LB_READERTYPE = new QLabel(TS_General);
    CB_READERTYPE = named<QComboBox>(TS_General, "CB_READERTYPE");
    for (int model : readerModels())
        CB_READERTYPE->addItem(ReaderModelName(model), model);
    LB_PORT = new QLabel(TS_General);
    CB_PORT = named<QComboBox>(TS_General, "CB_PORT");
    // The combo index is the stored PORT: 0 is "USB" and index i is COMi, so COM3 saves as 3.
    CB_PORT->addItem(QStringLiteral("USB"));
    for (int i = 1; i <= 15; ++i)
        CB_PORT->addItem(QStringLiteral("COM%1").arg(i));
    LB_DEFAULTDAYS = new QLabel(TS_General);
    SE_DEFAULTDAYS = spin(TS_General, "SE_DEFAULTDAYS", 1, 10000);
    LB_NETPORT = new QLabel(TS_General);
    SE_NETPORT = spin(TS_General, "SE_NETPORT", 1024, 65535);
    // Overwritten by FormShow; the 10001 there is what a null NETPORT shows.
    SE_NETPORT->setValue(10001);
    LB_XSTIME = new QLabel(TS_General);
    CB_XSTIME = named<QComboBox>(TS_General, "CB_XSTIME");
    LB_XSNOTE = new QLabel(TS_General);
    CK_XSFLAG = named<QCheckBox>(TS_General, "CK_XSFLAG");
    LB_FSTIME = new QLabel(TS_General);
    CB_FSTIME = named<QComboBox>(TS_General, "CB_FSTIME");
    LB_FSNOTE = new QLabel(TS_General);
    // Item index equals the number of seconds, so currentIndex is both loaded from and saved as
    // XSTime and FSTime.
    for (int i = 0; i <= 15; ++i) {
        CB_XSTIME->addItem(QString::number(i));
        CB_FSTIME->addItem(QString::number(i));
    }
    CK_FSFLAG = named<QCheckBox>(TS_General, "CK_FSFLAG");
    CK_DOORFLAG = named<QCheckBox>(TS_General, "CK_DOORFLAG");
    LB_LIFTFLAG = new QLabel(TS_General);
    CB_LIFTFLAG = named<QComboBox>(TS_General, "CB_LIFTFLAG");
    // Texts come from retranslateUi; the index 0..2 is the stored LiftFlag.
    for (int i = 0; i < 3; ++i)
        CB_LIFTFLAG->addItem(QString());
    CK_PARKFLAG = named<QCheckBox>(TS_General, "CK_PARKFLAG");

    auto* g = new QGridLayout(TS_General);
    int row = 0;
    // Captures row by reference: each call fills one grid row and moves on, so the order of the
    // calls below is the order on screen.
    auto pair = [&](QWidget* label, QWidget* field, QWidget* note = nullptr) {
        g->addWidget(label, row, 0);
        g->addWidget(field, row, 1);
        if (note)
            g->addWidget(note, row, 2);
        ++row;
    };
    pair(LB_HOTELNAME, ED_HOTELNAME);
    pair(LB_GUESTROOMS, CB_GUESTROOMS);
    // Rows added directly bump row themselves so later pair calls don't overlap them.
    g->addWidget(RG_HOTELFLAG, row++, 0, 1, 3);
    pair(LB_CHECKOUT, DT_CHECKOUT);
    pair(LB_READERTYPE, CB_READERTYPE);
    pair(LB_PORT, CB_PORT);
    pair(LB_DEFAULTDAYS, SE_DEFAULTDAYS);
    pair(LB_NETPORT, SE_NETPORT);
    pair(LB_XSTIME, CB_XSTIME, LB_XSNOTE);
    g->addWidget(CK_XSFLAG, row++, 1);
    pair(LB_FSTIME, CB_FSTIME, LB_FSNOTE);
    g->addWidget(CK_FSFLAG, row++, 1);
    g->addWidget(CK_DOORFLAG, row++, 0, 1, 2);
    pair(LB_LIFTFLAG, CB_LIFTFLAG);
    g->addWidget(CK_PARKFLAG, row++, 0, 1, 2);
    g->setRowStretch(row, 1);

    // ---- 发卡 (hidden page)
    TS_Issue = named<QWidget>(this, "TS_Issue");
    CK_HOLDER = named<QCheckBox>(TS_Issue, "CK_HOLDER");
    CK_IDNO = named<QCheckBox>(TS_Issue, "CK_IDNO");
    CK_ADDKEY = named<QCheckBox>(TS_Issue, "CK_ADDKEY");
    CK_DOUBLEKEY = named<QCheckBox>(TS_Issue, "CK_DOUBLEKEY");
    CK_GROUPCARD = named<QCheckBox>(TS_Issue, "CK_GROUPCARD");
    auto* iv = new QVBoxLayout(TS_Issue);
    for (QWidget* w : {CK_HOLDER, CK_IDNO, CK_ADDKEY, CK_DOUBLEKEY, CK_GROUPCARD})
        iv->addWidget(w);
    iv->addStretch();

    // ---- 其它
    TS_Other = named<QWidget>(this, "TS_Other");
    CK_CARDDAYS = named<QCheckBox>(TS_Other, "CK_CARDDAYS");
    // Loaded values outside 10..180 are clamped by the spin, so a save stores the clamped value.
    SE_CARDDAYS = spin(TS_Other, "SE_CARDDAYS", 10, 180);
    LB_CARDDAYS = new QLabel(TS_Other);
    CK_LOGINLOGDAYS = named<QCheckBox>(TS_Other, "CK_LOGINLOGDAYS");
    SE_LOGINLOGDAYS = spin(TS_Other, "SE_LOGINLOGDAYS", 10, 180);
    LB_LOGINLOGDAYS = new QLabel(TS_Other);
    CK_RECORDCARDS = named<QCheckBox>(TS_Other, "CK_RECORDCARDS");
    SE_RECORDCARDS = spin(TS_Other, "SE_RECORDCARDS", 1, 100);
    LB_RECORDCARDS = new QLabel(TS_Other);
    CK_KEYRECORDS = named<QCheckBox>(TS_Other, "CK_KEYRECORDS");
    SE_KEYRECORDS = spin(TS_Other, "SE_KEYRECORDS", 1, 100);
    LB_KEYRECORDS = new QLabel(TS_Other);
    CK_AUTOERASE = named<QCheckBox>(TS_Other, "CK_AUTOERASE");
    RG_SWITCHFLAG = named<QGroupBox>(TS_Other, "RG_SWITCHFLAG");
    RB_SWITCH0 = named<QRadioButton>(RG_SWITCHFLAG, "RB_SWITCH0");
    RB_SWITCH1 = named<QRadioButton>(RG_SWITCHFLAG, "RB_SWITCH1");
    RB_SWITCH2 = named<QRadioButton>(RG_SWITCHFLAG, "RB_SWITCH2");
    m_switchFlag = new QButtonGroup(this);
    auto* sf = new QHBoxLayout(RG_SWITCHFLAG);
    int id = 0;
    for (QRadioButton* b : {RB_SWITCH0, RB_SWITCH1, RB_SWITCH2}) {
        // Ids 0..2 are the SwitchFlag values; FormShow bounds the stored value so button(sw)
        // always finds one.
        m_switchFlag->addButton(b, id++);
        sf->addWidget(b);
    }
    GB_ACCOUNT = named<QWidget>(TS_Other, "GB_ACCOUNT");
    CK_USERLOCKOUT = named<QCheckBox>(GB_ACCOUNT, "CK_USERLOCKOUT");
    SE_USERLOCKOUT = spin(GB_ACCOUNT, "SE_USERLOCKOUT", 1, 99);
    LB_USERLOCKOUT = new QLabel(GB_ACCOUNT);
    CK_PASSWORDLENGTH = named<QCheckBox>(GB_ACCOUNT, "CK_PASSWORDLENGTH");
    SE_PASSWORDLENGTH = spin(GB_ACCOUNT, "SE_PASSWORDLENGTH", 1, 99);
    LB_PASSWORDLENGTH = new QLabel(GB_ACCOUNT);
    auto* ag = new QGridLayout(GB_ACCOUNT);
    ag->addWidget(CK_USERLOCKOUT, 0, 0);
    ag->addWidget(SE_USERLOCKOUT, 0, 1);
    ag->addWidget(LB_USERLOCKOUT, 0, 2);
    ag->addWidget(CK_PASSWORDLENGTH, 1, 0);
    ag->addWidget(SE_PASSWORDLENGTH, 1, 1);
    ag->addWidget(LB_PASSWORDLENGTH, 1, 2);
    // The account limits stay hidden but are loaded and saved like the visible counts.
    GB_ACCOUNT->hide();
    auto* og = new QGridLayout(TS_Other);
    row = 0;
    for (auto [c, s, l] : {std::tuple{CK_CARDDAYS, SE_CARDDAYS, LB_CARDDAYS},
                           std::tuple{CK_LOGINLOGDAYS, SE_LOGINLOGDAYS, LB_LOGINLOGDAYS},
                           std::tuple{CK_RECORDCARDS, SE_RECORDCARDS, LB_RECORDCARDS},
                           std::tuple{CK_KEYRECORDS, SE_KEYRECORDS, LB_KEYRECORDS}}) {
        og->addWidget(c, row, 0);
        og->addWidget(s, row, 1);
        og->addWidget(l, row, 2);
        ++row;
    }
    og->addWidget(CK_AUTOERASE, row++, 0, 1, 3);
    og->addWidget(RG_SWITCHFLAG, row++, 0, 1, 3);
    og->addWidget(GB_ACCOUNT, row++, 0, 1, 3);
    og->setRowStretch(row, 1);

    // ---- 第三方
    TS_Third = named<QWidget>(this, "TS_Third");
    CK_THIRDFLAG = named<QCheckBox>(TS_Third, "CK_THIRDFLAG");
    LB_THIRDSECTOR = new QLabel(TS_Third);
    CB_THIRDSECTOR = named<QComboBox>(TS_Third, "CB_THIRDSECTOR");
    // Index 0 is "默认扇区" (text set in retranslateUi); indexes 1..31 hold sectors 1..31, so index
    // and sector number match.
    CB_THIRDSECTOR->addItem(QString());
    for (int i = 1; i <= 31; ++i)
        CB_THIRDSECTOR->addItem(QString::number(i));
    LB_THIRDKEY = new QLabel(TS_Third);
    CB_THIRDKEY = named<QComboBox>(TS_Third, "CB_THIRDKEY");
    CB_THIRDKEY->setEditable(true);
    // NoInsert keeps typed keys out of the preset list; 12 characters is the length of each
    // preset.
    CB_THIRDKEY->setInsertPolicy(QComboBox::NoInsert);
    CB_THIRDKEY->lineEdit()->setMaxLength(12);
    for (const char* k : ThirdKeyPresets)
        CB_THIRDKEY->addItem(QLatin1String(k));
    LB_THIRDKEYTYPE = new QLabel(TS_Third);
    CB_THIRDKEYTYPE = named<QComboBox>(TS_Third, "CB_THIRDKEYTYPE");
    // Item data 96 and 97 is saved as ThirdKeyType; FormShow selects Key B only for a stored 97,
    // and every other value shows Key A.
    CB_THIRDKEYTYPE->addItem(QStringLiteral("Key A"), 96);
    CB_THIRDKEYTYPE->addItem(QStringLiteral("Key B"), 97);
    auto* tg = new QGridLayout(TS_Third);
    tg->addWidget(CK_THIRDFLAG, 0, 0, 1, 2);
    tg->addWidget(LB_THIRDSECTOR, 1, 0);
    tg->addWidget(CB_THIRDSECTOR, 1, 1);
    tg->addWidget(LB_THIRDKEY, 2, 0);
    tg->addWidget(CB_THIRDKEY, 2, 1);
    tg->addWidget(LB_THIRDKEYTYPE, 3, 0);
    tg->addWidget(CB_THIRDKEYTYPE, 3, 1);
    tg->setRowStretch(4, 1);

    PageControl1->addTab(TS_General, QString());
    PageControl1->addTab(TS_Issue, QString());
    PageControl1->addTab(TS_Other, QString());
    PageControl1->addTab(TS_Third, QString());
    // The issuing tab is hidden, yet its checks are still loaded and saved.
    PageControl1->setTabVisible(PageControl1->indexOf(TS_Issue), false);

    B_OK = named<QPushButton>(this, "B_OK");
    B_CANCEL = named<QPushButton>(this, "B_CANCEL");
    B_APPLY = named<QPushButton>(this, "B_APPLY");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_CANCEL);
    buttons->addWidget(B_APPLY);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1);
    main->addLayout(buttons);

    connect(B_OK, &QPushButton::clicked, this, &TF_Parameter::B_OKClick);
    connect(B_CANCEL, &QPushButton::clicked, this, &TF_Parameter::reject);
    connect(B_APPLY, &QPushButton::clicked, this, &TF_Parameter::B_APPLYClick);
    // On a model change the port combo is locked or released.
    connect(CB_READERTYPE, &QComboBox::currentIndexChanged, this, &TF_Parameter::CB_READERTYPEChange);
    connect(CK_THIRDFLAG, &QCheckBox::toggled, this, &TF_Parameter::CK_THIRDFLAGClick);
    // Named so the editable combo's line edit can be found like the other fields.
    CB_THIRDKEY->lineEdit()->setObjectName(QStringLiteral("ED_THIRDKEY"));
    // Only operator typing (textEdited) is uppercased: "ab12" becomes "AB12". setText moves the
    // cursor to the end, so the old position is restored; the setText also fires textChanged,
    // which enables Apply.
    connect(CB_THIRDKEY->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper != t) {
            const int pos = CB_THIRDKEY->lineEdit()->cursorPosition();
            CB_THIRDKEY->lineEdit()->setText(upper);
            CB_THIRDKEY->lineEdit()->setCursorPosition(pos);
        }
    });

    // Every operator change enables Apply.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, &TF_Parameter::Changed);
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::currentIndexChanged, this, &TF_Parameter::Changed);
    // Each check also re-enables or disables its count spin; checks without a spin just rerun the
    // same loop.
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        connect(c, &QCheckBox::toggled, this, &TF_Parameter::Changed);
        connect(c, &QCheckBox::toggled, this, &TF_Parameter::updateCountSpins);
    }
    for (QSpinBox* s : findChildren<QSpinBox*>())
        connect(s, &QSpinBox::valueChanged, this, &TF_Parameter::Changed);
    connect(DT_CHECKOUT, &QTimeEdit::timeChanged, this, &TF_Parameter::Changed);
    // idToggled fires for both the button turning off and the one turning on, and either one
    // enables Apply.
    connect(m_hotelFlag, &QButtonGroup::idToggled, this, &TF_Parameter::Changed);
    connect(m_switchFlag, &QButtonGroup::idToggled, this, &TF_Parameter::Changed);

    retranslateUi();
    FormShow();
}

void TF_Parameter::retranslateUi()
{
    setWindowTitle(tr("系统参数"));
    PageControl1->setTabText(PageControl1->indexOf(TS_General), tr("常规"));
    PageControl1->setTabText(PageControl1->indexOf(TS_Issue), tr("发卡"));
    PageControl1->setTabText(PageControl1->indexOf(TS_Other), tr("其它"));
    PageControl1->setTabText(PageControl1->indexOf(TS_Third), tr("第三方"));
    LB_HOTELNAME->setText(tr("酒店名称"));
    LB_GUESTROOMS->setText(tr("客人卡开门数"));
    RG_HOTELFLAG->setTitle(tr("管理模式"));
    RB_HOTEL->setText(tr("酒店模式"));
    RB_APARTMENT->setText(tr("公寓模式"));
    LB_CHECKOUT->setText(tr("客人退房时间"));
    LB_READERTYPE->setText(tr("发行机类型"));
    // Reader names are rebuilt from item data, since the model number, not the text, identifies
    // each item.
    for (int i = 0; i < CB_READERTYPE->count(); ++i)
        CB_READERTYPE->setItemText(i, ReaderModelName(CB_READERTYPE->itemData(i).toInt()));
    LB_PORT->setText(tr("发行机端口"));
    LB_DEFAULTDAYS->setText(tr("默认入住天数"));
    LB_NETPORT->setText(tr("数据同步端口"));
    LB_XSTIME->setText(tr("斜舌报警间隔(S)"));
    LB_XSNOTE->setText(tr("（0表示不报警）"));
    CK_XSFLAG->setText(tr("斜舌是否记录"));
    LB_FSTIME->setText(tr("反锁闪灯间隔(S)"));
    LB_FSNOTE->setText(tr("（0表示不闪灯）"));
    CK_FSFLAG->setText(tr("反锁是否记录"));
    CK_DOORFLAG->setText(tr("允许使用通道功能"));
    LB_LIFTFLAG->setText(tr("电梯"));
    CB_LIFTFLAG->setItemText(0, tr("无"));
    CB_LIFTFLAG->setItemText(1, tr("单路电梯"));
    CB_LIFTFLAG->setItemText(2, tr("多路电梯"));
    CK_PARKFLAG->setText(tr("允许使用停车场功能"));
    CK_HOLDER->setText(tr("必须输入持卡人"));
    CK_IDNO->setText(tr("必须输入持卡人证件号码"));
    CK_ADDKEY->setText(tr("允许使用增加卡功能"));
    CK_DOUBLEKEY->setText(tr("允许使用复制卡功能"));
    CK_GROUPCARD->setText(tr("团体预发卡时只能选择空房"));
    CK_CARDDAYS->setText(tr("注销的卡保存"));
    LB_CARDDAYS->setText(tr("天后删除"));
    CK_LOGINLOGDAYS->setText(tr("登录日志保存"));
    LB_LOGINLOGDAYS->setText(tr("天后删除"));
    CK_RECORDCARDS->setText(tr("开门记录保存"));
    LB_RECORDCARDS->setText(tr("张数据卡记录"));
    CK_KEYRECORDS->setText(tr("卡上记录保存"));
    LB_KEYRECORDS->setText(tr("次读取记录"));
    CK_AUTOERASE->setText(tr("自动注销超过预离时间的客人卡"));
    RG_SWITCHFLAG->setTitle(tr("节电开关有效时间"));
    RB_SWITCH0->setText(tr("不检查时间"));
    RB_SWITCH1->setText(tr("检查日期"));
    RB_SWITCH2->setText(tr("检查时间"));
    CK_USERLOCKOUT->setText(tr("发生"));
    LB_USERLOCKOUT->setText(tr("次无效登录后锁定帐户"));
    CK_PASSWORDLENGTH->setText(tr("帐户密码最小长度"));
    LB_PASSWORDLENGTH->setText(tr("个字符"));
    CK_THIRDFLAG->setText(tr("允许写入第三方数据"));
    LB_THIRDSECTOR->setText(tr("第三方数据扇区"));
    CB_THIRDSECTOR->setItemText(0, tr("默认扇区"));
    LB_THIRDKEY->setText(tr("第三方读卡密码"));
    LB_THIRDKEYTYPE->setText(tr("第三方密码授权"));
    B_OK->setText(tr("确定"));
    B_CANCEL->setText(tr("取消"));
    B_APPLY->setText(tr("应用(&A)"));
}

void TF_Parameter::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        const bool loading = m_loading;
        m_loading = true; // relabelled items are no operator change
        retranslateUi();
        m_loading = loading;
    }
    QDialog::changeEvent(e);
}

// Enter or Return in any control other than a push button moves focus on instead of reaching
// QDialog, which would otherwise handle it as a dialog key.
void TF_Parameter::keyPressEvent(QKeyEvent* e)
{
    // Enter in a field moves on to the next control.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton*>(focusWidget())) {
        // The event is not passed on, so the dialog's own Enter handling never runs from a field.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_Parameter::FormShow()
{
    m_loading = true;
    TMYDATA* db = MYDATA;
    // SysPara is read into the shared QPARA; on failure the form is still filled from it.
    if (db->OpenQuery(db->QPARA, QStringLiteral("SELECT * FROM SysPara")) < 0)
        MsgBox::error(QueryErrorText(), this);
    const Dataset& p = db->QPARA;
    ED_HOTELNAME->setText(p.str(QStringLiteral("HOTELNAME")).trimmed());
    const int rooms = CB_GUESTROOMS->findData(p.toInt(QStringLiteral("GUESTROOMS")));
    // A GUESTROOMS value not among the items falls back to the first (1). HotelFlag 1 selects
    // apartment, and any other value selects hotel.
    CB_GUESTROOMS->setCurrentIndex(rooms >= 0 ? rooms : 0);
    (p.toInt(QStringLiteral("HotelFlag")) == 1 ? RB_APARTMENT : RB_HOTEL)->setChecked(true);
    const QDateTime checkout = p.dateTime(QStringLiteral("CHECKOUTTIME"));
    // Only hour and minute are used; a null or invalid stored time shows 12:00.
    DT_CHECKOUT->setTime(checkout.isValid() ? QTime(checkout.time().hour(), checkout.time().minute())
                                            : QTime(12, 0));
    SE_DEFAULTDAYS->setValue(p.toInt(QStringLiteral("DEFAULTDAYS")));
    // A null NETPORT shows 10001; other values are clamped by the spin to 1024..65535.
    SE_NETPORT->setValue(p.isNull(QStringLiteral("NETPORT")) ? 10001 : p.toInt(QStringLiteral("NETPORT")));
    // Out-of-range values are bounded to the combo's items: a stored 20 shows 15, and -1 shows 0.
    CB_XSTIME->setCurrentIndex(qBound(0, p.toInt(QStringLiteral("XSTime")), 15));
    CK_XSFLAG->setChecked(p.toInt(QStringLiteral("XSFlag")) != 0);
    CB_FSTIME->setCurrentIndex(qBound(0, p.toInt(QStringLiteral("FSTime")), 15));
    CK_FSFLAG->setChecked(p.toInt(QStringLiteral("FSFlag")) != 0);
    // Only a stored 1 checks DoorFlag and ParkFlag, whereas XSFlag and FSFlag take any non-zero
    // value.
    CK_DOORFLAG->setChecked(p.toInt(QStringLiteral("DoorFlag")) == 1);
    CB_LIFTFLAG->setCurrentIndex(qBound(0, p.toInt(QStringLiteral("LiftFlag")), 2));
    CK_PARKFLAG->setChecked(p.toInt(QStringLiteral("ParkFlag")) == 1);

    // The whole string is kept so a save rewrites only its first two characters; a string shorter
    // than two gives an empty mid, so the check stays off.
    m_parameterEx = p.str(QStringLiteral("PARAMETEREX"));
    CK_HOLDER->setChecked(m_parameterEx.mid(0, 1) == QLatin1String("1"));
    CK_IDNO->setChecked(m_parameterEx.mid(1, 1) == QLatin1String("1"));
    CK_ADDKEY->setChecked(p.toInt(QStringLiteral("ADDKEYFLAG")) == 1);
    CK_DOUBLEKEY->setChecked(p.toInt(QStringLiteral("DOUBLEKEYFLAG")) == 1);
    CK_GROUPCARD->setChecked(p.toInt(QStringLiteral("GROUPCARDFLAG")) == 1);

    loadCount(CK_CARDDAYS, SE_CARDDAYS, p.toInt(QStringLiteral("CARDDAYS")));
    loadCount(CK_LOGINLOGDAYS, SE_LOGINLOGDAYS, p.toInt(QStringLiteral("LOGINLOGDAYS")));
    loadCount(CK_RECORDCARDS, SE_RECORDCARDS, p.toInt(QStringLiteral("RECORDCARDS")));
    loadCount(CK_KEYRECORDS, SE_KEYRECORDS, p.toInt(QStringLiteral("KEYRECORDS")));
    CK_AUTOERASE->setChecked(p.toInt(QStringLiteral("AUTOERASE")) != 0);
    const int sw = qBound(0, p.toInt(QStringLiteral("SwitchFlag")), 2);
    // SwitchFlag is bounded to 0..2 on the line above, so button() always finds a radio.
    m_switchFlag->button(sw)->setChecked(true);
    loadCount(CK_USERLOCKOUT, SE_USERLOCKOUT, p.toInt(QStringLiteral("USERLOCKOUT")));
    loadCount(CK_PASSWORDLENGTH, SE_PASSWORDLENGTH, p.toInt(QStringLiteral("PASSWORDLENGTH")));

    CK_THIRDFLAG->setChecked(p.toInt(QStringLiteral("ThirdFlag")) != 0);
    // Sector 10, 0, 32 and any other value outside 1..31 all show "默认扇区" (index 0), and a save
    // stores 10 for it.
    const int sector = p.toInt(QStringLiteral("ThirdSector"));
    // "默认扇区" stands for sector 10 (what it saves): shown chosen again, not as "10".
    CB_THIRDSECTOR->setCurrentIndex(sector >= 1 && sector <= 31 && sector != DefaultThirdSector ? sector : 0);
    // Shown uppercased so the stored key matches what typing would give.
    CB_THIRDKEY->setEditText(p.str(QStringLiteral("ThirdKey")).trimmed().toUpper());
    CB_THIRDKEYTYPE->setCurrentIndex(p.toInt(QStringLiteral("ThirdKeyType")) == 97 ? 1 : 0);

    // This station's encoder.
    int port = ReaderPort, model = ReaderType;
    // Defaults come from the program-wide ReaderPort and ReaderType. This station's HostPort row
    // overrides them only when the query returns at least one row; a failed query or a missing row
    // keeps the defaults.
    if (db->OpenTmp(QStringLiteral("SELECT * FROM HostPort WHERE HOSTNAME=?"), {HostPortKey()}) > 0) {
        port = db->QTMP.toInt(QStringLiteral("PORT"));
        model = db->QTMP.toInt(QStringLiteral("READERTYPE"));
    }
    // Closed even when the query found nothing, so QTMP is free for the next user.
    db->QTMP.close();
    const int m = CB_READERTYPE->findData(model);
    CB_READERTYPE->setCurrentIndex(m >= 0 ? m : 0);
    // A port outside the combo's 0..15 shows "USB".
    CB_PORT->setCurrentIndex(port >= 0 && port < CB_PORT->count() ? port : 0);
    // Called by hand because the signal from the model change ran before the port was set, and it
    // does not fire at all when the index stays the same. Under m_loading a serial model keeps a
    // stored USB port instead of jumping to COM3.
    CB_READERTYPEChange();
    // Likewise called by hand, since setChecked emits toggled only when the state changes.
    CK_THIRDFLAGClick();
    updateCountSpins();
    // Set last so nothing the load triggered leaves Apply on.
    B_APPLY->setEnabled(false);
    m_loading = false;
}

void TF_Parameter::Changed()
{
    if (!m_loading)
        B_APPLY->setEnabled(true);
}

void TF_Parameter::updateCountSpins()
{
    // Each spin is usable only while its check is on; countOf saves 0 otherwise.
    for (auto [c, s] :
         {std::pair{CK_CARDDAYS, SE_CARDDAYS}, std::pair{CK_LOGINLOGDAYS, SE_LOGINLOGDAYS},
          std::pair{CK_RECORDCARDS, SE_RECORDCARDS}, std::pair{CK_KEYRECORDS, SE_KEYRECORDS},
          std::pair{CK_USERLOCKOUT, SE_USERLOCKOUT}, std::pair{CK_PASSWORDLENGTH, SE_PASSWORDLENGTH}})
        s->setEnabled(c->isChecked());
}

void TF_Parameter::CB_READERTYPEChange()
{
    // A USB encoder has no port to choose; a serial one never sits on "USB".
    if (isUsbModel(CB_READERTYPE->currentData().toInt())) {
        CB_PORT->setCurrentIndex(0);
        CB_PORT->setEnabled(false);
    } else {
        CB_PORT->setEnabled(true);
        // Only an operator switching to a serial model moves a "USB" port to index 3, which is
        // COM3.
        if (!m_loading && CB_PORT->currentIndex() == 0)
            CB_PORT->setCurrentIndex(3);
    }
}

void TF_Parameter::CK_THIRDFLAGClick()
{
    const bool on = CK_THIRDFLAG->isChecked();
    CB_THIRDSECTOR->setEnabled(on);
    CB_THIRDKEY->setEnabled(on);
    CB_THIRDKEYTYPE->setEnabled(on);
}

void TF_Parameter::B_OKClick()
{
    if (SaveParameters())
        accept();
}

void TF_Parameter::B_APPLYClick()
{
    if (SaveParameters())
        B_APPLY->setEnabled(false);
}

bool TF_Parameter::SaveParameters()
{
    const QString hotel = ED_HOTELNAME->text().trimmed();
    // The name is checked first: the general tab comes forward, a message shows, the field gets
    // focus and nothing is written.
    if (hotel.isEmpty()) {
        PageControl1->setCurrentWidget(TS_General);
        MsgBox::info(tr("请输入酒店名称！"), this);
        ED_HOTELNAME->setFocus();
        return false;
    }
    // The key is uppercased and checked only when third-party writing is on; when it is off,
    // whatever text is there is saved unchecked.
    const QString thirdKey = CB_THIRDKEY->currentText().trimmed().toUpper();
    if (CK_THIRDFLAG->isChecked() && !IsKeyHex(thirdKey)) {
        PageControl1->setCurrentWidget(TS_Third);
        MsgBox::info(SystemErrorText(SystemError::InvalidData), this);
        CB_THIRDKEY->setFocus();
        return false;
    }

    // leftJustified with truncate pads with '0' to 64 characters or cuts to 64. "1" becomes "1"
    // followed by 63 zeros, then only positions 0 and 1 are rewritten from the holder and
    // ID-number checks.
    QString ex = m_parameterEx.leftJustified(64, QLatin1Char('0'), true);
    ex[0] = CK_HOLDER->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    ex[1] = CK_IDNO->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    // The date is fixed and only hour and minute come from the editor, so 14:30 saves as
    // 2000-01-01 14:30:00.
    const QDateTime checkout(QDate(2000, 1, 1),
                             QTime(DT_CHECKOUT->time().hour(), DT_CHECKOUT->time().minute(), 0));
    // Index 0 ("默认扇区") saves as sector 10, and any other index is the sector itself.
    const int thirdSector =
        CB_THIRDSECTOR->currentIndex() == 0 ? DefaultThirdSector : CB_THIRDSECTOR->currentIndex();
    const int thirdKeyType = CB_THIRDKEYTYPE->currentData().toInt();
    // The saved port is the combo index: 0 for USB, 3 for COM3.
    const int port = CB_PORT->currentIndex();
    const int model = CB_READERTYPE->currentData().toInt();
    // The values follow the UPDATE's placeholders one for one, so a column added there needs its
    // value at the same place here. SwitchFlag saves 0 when no radio is checked (checkedId -1).
    const SqlArgs values = {hotel,
                            CB_GUESTROOMS->currentData().toInt(),
                            m_hotelFlag->checkedId() == 1 ? 1 : 0,
                            checkout,
                            SE_DEFAULTDAYS->value(),
                            SE_NETPORT->value(),
                            CB_XSTIME->currentIndex(),
                            CK_XSFLAG->isChecked() ? 1 : 0,
                            CB_FSTIME->currentIndex(),
                            CK_FSFLAG->isChecked() ? 1 : 0,
                            CK_DOORFLAG->isChecked() ? 1 : 0,
                            CB_LIFTFLAG->currentIndex(),
                            CK_PARKFLAG->isChecked() ? 1 : 0,
                            ex,
                            CK_ADDKEY->isChecked() ? 1 : 0,
                            CK_DOUBLEKEY->isChecked() ? 1 : 0,
                            CK_GROUPCARD->isChecked() ? 1 : 0,
                            countOf(CK_CARDDAYS, SE_CARDDAYS),
                            countOf(CK_LOGINLOGDAYS, SE_LOGINLOGDAYS),
                            countOf(CK_RECORDCARDS, SE_RECORDCARDS),
                            countOf(CK_KEYRECORDS, SE_KEYRECORDS),
                            CK_AUTOERASE->isChecked() ? 1 : 0,
                            qMax(0, m_switchFlag->checkedId()),
                            countOf(CK_USERLOCKOUT, SE_USERLOCKOUT),
                            countOf(CK_PASSWORDLENGTH, SE_PASSWORDLENGTH),
                            CK_THIRDFLAG->isChecked() ? 1 : 0,
                            thirdSector,
                            thirdKey,
                            thirdKeyType};

    // SysPara and this station's encoder row change together or not at all.
    TMYDATA* db = MYDATA;
    bool ok = false;
    {
        Transaction t(db);
        // Besides the transaction and the statement, ok needs at least one affected SysPara row.
        // Without a SysPara row nothing is inserted, the save fails and HostPort is not touched.
        ok = t.ok() &&
             db->ExecSql(
                 QStringLiteral("UPDATE SysPara SET HOTELNAME=?,GUESTROOMS=?,HotelFlag=?,CHECKOUTTIME=?,"
                                "DEFAULTDAYS=?,NETPORT=?,XSTime=?,XSFlag=?,FSTime=?,FSFlag=?,DoorFlag=?,"
                                "LiftFlag=?,ParkFlag=?,PARAMETEREX=?,ADDKEYFLAG=?,DOUBLEKEYFLAG=?,"
                                "GROUPCARDFLAG=?,CARDDAYS=?,LOGINLOGDAYS=?,RECORDCARDS=?,KEYRECORDS=?,"
                                "AUTOERASE=?,SwitchFlag=?,USERLOCKOUT=?,PASSWORDLENGTH=?,ThirdFlag=?,"
                                "ThirdSector=?,ThirdKey=?,ThirdKeyType=?"),
                 values) &&
             db->RowsAffected() > 0;
        if (ok) {
            const QString host = HostPortKey();
            ok = db->ExecSql(QStringLiteral("UPDATE HostPort SET PORT=?,READERTYPE=? WHERE HOSTNAME=?"),
                             {port, model, host});
            // This station gets a HostPort row when it has none, so the next FormShow reads its
            // encoder back.
            if (ok && db->RowsAffected() == 0)
                ok = db->ExecSql(
                    QStringLiteral("INSERT INTO HostPort (HOSTNAME,PORT,READERTYPE) VALUES (?,?,?)"),
                    {host, port, model});
        }
        // The commit runs only when every statement succeeded.
        ok = ok && t.commit();
    }
    // On failure no program-wide value changes and the dialog stays open with Apply still enabled.
    if (!ok) {
        MsgBox::error(UpdateErrorText(), this);
        return false;
    }

    // The in-memory settings change only after the commit. The encoder-related ones are assigned
    // before PushEncoderSettings, so the push sees the new port, model and third-party values.
    HotelName = hotel;
    ReaderPort = port;
    ReaderType = model;
    ThirdFlag = CK_THIRDFLAG->isChecked() ? 1 : 0;
    ThirdSector = thirdSector;
    ThirdKeyType = thirdKeyType;
    // The key is kept as bytes converted from the validated hex text, not as the text saved in
    // SysPara.
    ThirdKey = KeyBytesFromHex(thirdKey);
    PushEncoderSettings(false);

    CheckOutTime = checkout;
    NetPort = SE_NETPORT->value();
    RecordCards = countOf(CK_RECORDCARDS, SE_RECORDCARDS);
    KeyRecords = countOf(CK_KEYRECORDS, SE_KEYRECORDS);
    DefaultDays = SE_DEFAULTDAYS->value();
    AutoEraseEnabled = CK_AUTOERASE->isChecked();
    DoorFlag = CK_DOORFLAG->isChecked() ? 1 : 0;
    LiftFlag = CB_LIFTFLAG->currentIndex();
    ParkFlag = CK_PARKFLAG->isChecked() ? 1 : 0;
    AddKeyFlag = CK_ADDKEY->isChecked();
    DoubleKeyFlag = CK_DOUBLEKEY->isChecked();
    InputHolderRequired = CK_HOLDER->isChecked();
    InputIdNoRequired = CK_IDNO->isChecked();
    // GuestRooms is bounded to 1..14, so an item of 20 would give 14.
    GuestRooms = qBound(1, CB_GUESTROOMS->currentData().toInt(), 14);
    // Kept in step with the saved string, so a further Apply starts from what was written.
    m_parameterEx = ex;
    // Other windows read SysPara columns from the shared parameter query.
    db->OpenQuery(db->QPARA, QStringLiteral("SELECT * FROM SysPara"));

    // Posted only after QPARA is reopened, so windows reacting to it read the new values.
    PostDataChanged(Msg::ParametersSaved);
    return true;
}
