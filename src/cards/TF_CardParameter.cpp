/*
 * Edits the LockPara row that governs how cards are written (sector, key, key flag, the changeover
 * after which cards without a code are refused, and how many days the previous key stays valid),
 * plus this workstation's reader choice. FormShow runs on every show and fills the controls with
 * m_loading set, so those changes do not reach Changed and enable Apply. Save checks the key,
 * updates LockPara, and only after that copies the values into the global parameters and the
 * encoder, then switches the reader in LockDesk.ini. B_NEWKEYClick replaces a public key with a
 * random one and keeps the old one as the previous key for PreviousKeyDays days.
 */
#include "cards/TF_CardParameter.h"

#include "cards/CardErrors.h"
#include "cards/DeviceJob.h"
#include "common/BuildConfig.h"
#include "common/Clock.h"
#include "common/DisplayText.h"
#include "common/Messages.h"
#include "common/MsgBox.h"
#include "common/Text.h"
#include "data/CardWrites.h"
#include "data/Database.h"
#include "data/LocalSettings.h"
#include "data/Parameters.h"
#include "encoder/CardKeys.h"
#include "encoder/Encoder.h"
#include "encoder/EncoderDevice.h"
#include "encoder/PcscEncoder.h"
#include "ui_TF_CardParameter.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cctype>

namespace {
// The KEYFLAG values for Key A and Key B: fillLists stores them as item data, FormShow maps a
// stored value back to a combo index (anything but KeyB shows Key A), and Save maps the index back
// again.
constexpr int KeyA = 96, KeyB = 97;
}

TF_CardParameter::TF_CardParameter(QWidget* parent) : QDialog(parent), ui(new Ui::TF_CardParameter)
{
    ui->setupUi(this);
    // The dialog survives being closed, so it can be shown again; each show reloads everything
    // through showEvent and FormShow.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Twelve characters, the length of each preset key's hex text.
    ui->cb_key->lineEdit()->setMaxLength(12);
    // Upper case as typed.
    connect(ui->cb_key->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        // Upper-casing keeps the length, so the saved cursor position stays valid; without
        // restoring it, setText would leave the cursor at the end of the text.
        if (t != t.toUpper()) {
            const int pos = ui->cb_key->lineEdit()->cursorPosition();
            ui->cb_key->lineEdit()->setText(t.toUpper());
            ui->cb_key->lineEdit()->setCursorPosition(pos);
        }
    });
    // The lists are filled before any change signal is connected, so filling them cannot enable
    // Apply.
    fillLists();
    ui->B_APPLY->setEnabled(false);
    connect(ui->B_OK, &QPushButton::clicked, this, &TF_CardParameter::B_OKClick);
    connect(ui->B_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->B_APPLY, &QPushButton::clicked, this, &TF_CardParameter::B_APPLYClick);
    connect(ui->B_NEWKEY, &QPushButton::clicked, this, &TF_CardParameter::B_NEWKEYClick);
    connect(ui->ck_authcards, &QCheckBox::toggled, this, &TF_CardParameter::Changed);
    // Ticked, the changeover is now: the date no longer applies.
    connect(ui->ck_authcards, &QCheckBox::toggled, this,
            [this](bool on) { ui->de_legacyend->setEnabled(!on && !m_changeoverPassed); });
    connect(ui->de_legacyend, &QDateEdit::dateChanged, this, &TF_CardParameter::Changed);
    connect(ui->sp_oldkeydays, &QSpinBox::valueChanged, this, &TF_CardParameter::Changed);
    connect(ui->CB_CARDSEC1, &QComboBox::currentIndexChanged, this, &TF_CardParameter::Changed);
    connect(ui->cb_keyflag, &QComboBox::currentIndexChanged, this, &TF_CardParameter::Changed);
    connect(ui->cb_key, &QComboBox::currentTextChanged, this, &TF_CardParameter::Changed);
    connect(ui->cb_reader, &QComboBox::currentIndexChanged, this, &TF_CardParameter::Changed);
}

TF_CardParameter::~TF_CardParameter() = default;

QStringList TF_CardParameter::PresetKeys()
{
    // The first entry is the key FormShow falls back to when LockPara holds no key.
    return {QStringLiteral("FFFFFFFFFFFF"), QStringLiteral("A0A1A2A3A4A5"), QStringLiteral("B0B1B2B3B4B5")};
}

bool TF_CardParameter::ParseKeyText(const QString& text, QByteArray* key)
{
    // The key is written only when the whole text parsed, so on failure the caller's buffer keeps
    // its old value; key may be null to only validate.
    bool complete = false;
    const QByteArray bytes = KeyBytesFromHex(text, &complete);
    if (complete && key)
        *key = bytes;
    return complete;
}

QList<TF_CardParameter::ReaderChoice>
TF_CardParameter::ReaderChoices(const QStringList& readers, const QString& kind, const QString& chosen)
{
    // The virtual encoder and "first PC/SC reader" (empty reader name) come first, then one entry
    // per connected reader. A chosen PC/SC reader that is not connected is appended and labelled
    // as such, so opening and saving does not switch it. Example: readers {"A"}, kind pcsc, chosen
    // "B" gives four entries, the last being "B（未连接）".
    const QString virt = QLatin1String(EncoderDevice::Virtual), pcsc = QLatin1String(EncoderDevice::Pcsc);
    QList<ReaderChoice> out{{virt, QString(), tr("虚拟发卡器（卡片文件）")},
                            {pcsc, QString(), tr("第一个PC/SC读卡器")}};
    for (const QString& r : readers)
        out.append({pcsc, r, r});
    if (kind == pcsc && !chosen.isEmpty() && !readers.contains(chosen))
        out.append({pcsc, chosen, tr("%1（未连接）").arg(chosen)});
    return out;
}

void TF_CardParameter::fillReaders()
{
    // The previous flag is restored rather than cleared, because FormShow calls this while it is
    // itself loading.
    const bool loading = m_loading;
    m_loading = true;
    const QString kind = LocalSettings::EncoderKind(), chosen = LocalSettings::EncoderReader();
    ui->cb_reader->clear();
    // With no entry matching the stored kind and reader, index 0, the virtual encoder, is
    // selected. Each item's data is the list {kind, reader} that Save reads back.
    int current = 0;
    const QList<ReaderChoice> choices = ReaderChoices(PcscEncoder::readers(), kind, chosen);
    for (const ReaderChoice& c : choices) {
        if (c.kind == kind && c.reader == chosen)
            current = ui->cb_reader->count();
        ui->cb_reader->addItem(c.label, QStringList{c.kind, c.reader});
    }
    ui->cb_reader->setCurrentIndex(current);
    m_loading = loading;
}

void TF_CardParameter::fillLists()
{
    m_loading = true;
    // The selection survives a refill (retranslateUi). On the first fill the combos are empty, so
    // the index is -1 and qMax picks the first item.
    const int sec = ui->CB_CARDSEC1->currentIndex();
    const int flag = ui->cb_keyflag->currentIndex();
    const QString key = ui->cb_key->currentText();
    ui->CB_CARDSEC1->clear();
    // "默认扇区" carries 9, and index equals sector number for 1 to 15; Save turns index 0 into 9 and
    // FormShow shows a stored 9 as index 0.
    ui->CB_CARDSEC1->addItem(tr("默认扇区"), 9);
    for (int i = 1; i <= 15; ++i)
        ui->CB_CARDSEC1->addItem(QString::number(i), i);
    ui->cb_keyflag->clear();
    ui->cb_keyflag->addItem(QStringLiteral("Key A"), KeyA);
    ui->cb_keyflag->addItem(QStringLiteral("Key B"), KeyB);
    ui->cb_key->clear();
    ui->cb_key->addItems(PresetKeys());
    ui->CB_CARDSEC1->setCurrentIndex(qMax(0, sec));
    ui->cb_keyflag->setCurrentIndex(qMax(0, flag));
    ui->cb_key->setEditText(key);
    m_loading = false;
}

void TF_CardParameter::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Reloaded on every show, so the lock on sector, key and flag reflects the cards that exist
    // now.
    FormShow();
}

void TF_CardParameter::FormShow()
{
    m_loading = true;
    CardWrites::ResolveOrphans(); // a write that died half-way does not lock the settings
    bool ok = false;
    // Valid cards (STATUS=1) other than card type 1; any such card, or a failed count, disables
    // the sector, key and key flag controls.
    const int cards =
        MYDATA
            ->Scalar(
                QStringLiteral("SELECT COUNT(*) AS CardCount FROM CardInfo WHERE STATUS=1 AND CARDTYPE<>1"),
                {}, &ok)
            .toInt();
    // When the count cannot be read the settings stay locked: better safe than unreadable cards.
    const bool free = ok && cards == 0;
    ui->CB_CARDSEC1->setEnabled(free);
    ui->cb_key->setEnabled(free);
    ui->cb_keyflag->setEnabled(free);

    // Defaults used when LockPara has no row: default sector, an empty key (replaced by the first
    // preset below) and Key A.
    int section = 0;
    QString key;
    int flag = KeyA;
    bool authCards = false;
    QDateTime legacyEnd;
    int oldKeyDays = DefaultPreviousKeyDays;
    Dataset q(MYDATA, QStringLiteral("Q_CardParameter"));
    if (q.open(QStringLiteral(
            "SELECT CARDSECTION1,KEYSTR,KEYFLAG,AUTHCARDS,LEGACYEND,OLDKEYDAYS FROM LockPara")) > 0) {
        section = q.toInt(QStringLiteral("CARDSECTION1"));
        key = q.str(QStringLiteral("KEYSTR")).trimmed().toUpper();
        flag = q.toInt(QStringLiteral("KEYFLAG"));
        authCards = q.toInt(QStringLiteral("AUTHCARDS")) == 1;
        legacyEnd = q.dateTime(QStringLiteral("LEGACYEND"));
        oldKeyDays = q.toInt(QStringLiteral("OLDKEYDAYS"));
    }
    // Once the changeover has come, cards without a code stay refused: the tick cannot be
    // taken back, nor the date moved.
    const QDateTime now = Clock::now();
    // Passed means a stored date that is not in the future; for example a changeover stored for
    // yesterday makes the tick forced on and disabled.
    m_changeoverPassed = legacyEnd.isValid() && legacyEnd <= now;
    authCards = authCards || m_changeoverPassed;
    // Normally today; a stored date already past becomes the minimum so setDate below is not
    // clamped to today.
    ui->de_legacyend->setMinimumDate(qMin(now.date(), legacyEnd.isValid() ? legacyEnd.date() : now.date()));
    // No stored date proposes today plus LegacyChangeoverDays.
    ui->de_legacyend->setDate(legacyEnd.isValid() ? legacyEnd.date()
                                                  : now.date().addDays(LegacyChangeoverDays));
    ui->de_legacyend->setEnabled(!authCards);
    ui->ck_authcards->setEnabled(!m_changeoverPassed);
    // A stored value outside 1 to 365, such as 0 from an empty column, shows the default.
    ui->sp_oldkeydays->setValue(oldKeyDays >= 1 && oldKeyDays <= 365 ? oldKeyDays : DefaultPreviousKeyDays);
    m_storedKey = key.isEmpty() ? PresetKeys().first() : key;
    // "默认扇区" stands for sector 9 (what it saves): shown chosen again, not as "9".
    ui->CB_CARDSEC1->setCurrentIndex(section >= 1 && section <= 15 && section != 9 ? section : 0);
    // The installation's own key is a secret: the field stays empty (empty keeps it).
    const bool secret = !PresetKeys().contains(m_storedKey);
    ui->cb_key->setEditText(secret ? QString() : m_storedKey);
    ui->cb_key->lineEdit()->setPlaceholderText(secret ? tr("（已设置，不显示）") : QString());
    ui->cb_keyflag->setCurrentIndex(flag == KeyB ? 1 : 0);
    ui->ck_authcards->setChecked(authCards);
    QByteArray stored;
    // The factory key and the two preset keys are known to every reader.
    const bool publicKey = ParseKeyText(m_storedKey, &stored) && CardKeys::isPublicKey(stored);
    ui->lb_keywarning->setVisible(publicKey);
    // The warning and the button that draws a random key appear only while the stored key is
    // public.
    ui->B_NEWKEY->setVisible(publicKey);
    ui->lb_keystate->setText(keyStateText());
    // the dialog was laid out before the text was known: room for its lines
    layout()->activate();
    // The dialog only grows, never shrinks below what the user gave it.
    if (const QSize hint = sizeHint(); height() < hint.height() || width() < hint.width())
        resize(qMax(width(), hint.width()), qMax(height(), hint.height()));
    fillReaders();
    // Disabled again because the loading steps above changed controls.
    ui->B_APPLY->setEnabled(false);
    m_loading = false;
}

// The installation secret's age (never the secret), and while cards written under the
// previous key still count: until when, and how many valid cards have not been written since.
QString TF_CardParameter::keyStateText() const
{
    Dataset q(MYDATA, QStringLiteral("Q_CardKeyState"));
    if (q.open(QStringLiteral("SELECT SECRETTIME,OLDKEYEND,OLDCARDROOT,LEGACYEND,AUTHCARDS FROM LockPara")) <=
        0)
        return QString();
    const QDateTime drawn = q.dateTime(QStringLiteral("SECRETTIME"));
    const QDateTime end = q.dateTime(QStringLiteral("OLDKEYEND"));
    const QDateTime legacyEnd = q.dateTime(QStringLiteral("LEGACYEND"));
    const bool authCards = q.toInt(QStringLiteral("AUTHCARDS")) == 1;
    // A non-empty previous root means cards written under it may still exist.
    const bool previous = !q.str(QStringLiteral("OLDCARDROOT")).trimmed().isEmpty();
    q.close();
    const QDateTime now = Clock::now();
    // Valid cards whose issue or last modify is older than the secret: written before the
    // upgrade (cards of the first layout, or under the previous root).
    const auto notRewritten = [&drawn]() {
        bool ok = false;
        const int cards = MYDATA
                              ->Scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE STATUS=1 AND "
                                                      "(CASE WHEN MODIFYTIME IS NULL THEN ISSUETIME ELSE "
                                                      "MODIFYTIME END) < ?"),
                                       {drawn}, &ok)
                              .toInt();
        return ok ? QString::number(cards) : QStringLiteral("?");
    };
    QString text = drawn.isValid() ? tr("系统密钥已设置（不显示），生成于 %1，已使用 %2 天。")
                                         .arg(DateTimeDisplayText(drawn))
                                         .arg(qMax<qint64>(0, drawn.daysTo(now)))
                                   : tr("系统密钥已设置（不显示）。");
    // A future end date says until when previous-key cards still work; a past one says they
    // stopped.
    if (previous && end.isValid() && end > now && drawn.isValid()) {
        text += QLatin1Char('\n') + tr("旧密钥写的卡可用到 %1，之后须重新发卡；尚有 %2 张有效卡未重写。")
                                        .arg(DateTimeDisplayText(end))
                                        .arg(notRewritten());
    } else if (previous && end.isValid()) {
        text += QLatin1Char('\n') + tr("旧密钥已于 %1 停用。").arg(DateTimeDisplayText(end));
    }
    // The still-valid line appears only while the tick is off; the stopped line appears whenever
    // the date has passed.
    if (!authCards && legacyEnd.isValid() && legacyEnd > now && drawn.isValid()) {
        text += QLatin1Char('\n') +
                tr("不带验证码的旧版卡可用到 %1，之后须重新发卡；尚有 %2 张有效卡写于升级之前。")
                    .arg(DateTimeDisplayText(legacyEnd))
                    .arg(notRewritten());
    } else if (legacyEnd.isValid() && legacyEnd <= now) {
        text +=
            QLatin1Char('\n') + tr("不带验证码的旧版卡已于 %1 停用。").arg(DateTimeDisplayText(legacyEnd));
    }
    return text;
}

void TF_CardParameter::Changed()
{
    // Only edits made by the user enable Apply; loading steps run with m_loading set.
    if (!m_loading)
        ui->B_APPLY->setEnabled(true);
}

bool TF_CardParameter::Save()
{
    // An empty field keeps the key (the installation's own key is never shown).
    const QString typed = ui->cb_key->currentText().trimmed();
    const QString keyText = typed.isEmpty() ? m_storedKey : typed;
    QByteArray key;
    // A key that does not parse keeps the dialog open with the focus on the key field.
    if (!ParseKeyText(keyText, &key)) {
        QApplication::beep();
        ShowCardError(this, DevResult::InvalidData, DevMsg::Information);
        ui->cb_key->setFocus();
        return false;
    }
    // Example: index 3 saves sector 3, index 0 saves 9.
    const int section = ui->CB_CARDSEC1->currentIndex() <= 0 ? 9 : ui->CB_CARDSEC1->currentIndex();
    const int flag = ui->cb_keyflag->currentIndex() == 1 ? KeyB : KeyA;
    // Once the changeover has passed, the setting can no longer be saved as off.
    const bool authCards = ui->ck_authcards->isChecked() || m_changeoverPassed;
    // The changeover: ticked, it is now (unless it came before); else the chosen day's start.
    const QDateTime now = Clock::now();
    // Passed keeps the changeover already in effect (LegacyCardsEnd); ticked sets it to now;
    // otherwise it is midnight at the start of the chosen date.
    const QDateTime legacyEnd = m_changeoverPassed ? LegacyCardsEnd
                                : authCards        ? now
                                                   : QDateTime(ui->de_legacyend->date(), QTime(0, 0));
    const int oldKeyDays = ui->sp_oldkeydays->value();
    // The UPDATE has no WHERE, so it sets every LockPara row; zero rows affected, meaning no row
    // exists, counts as a failure. An invalid changeover is written as NULL.
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE LockPara SET CARDSECTION1=?,KEYSTR=?,KEYFLAG=?,AUTHCARDS=?,"
                                        "LEGACYEND=?,OLDKEYDAYS=?"),
                         {section, keyText, flag, authCards ? 1 : 0,
                          legacyEnd.isValid() ? QVariant(legacyEnd) : QVariant(), oldKeyDays}) ||
        MYDATA->RowsAffected() <= 0) {
        MsgBox::error(UpdateErrorText(), this);
        return false;
    }
    // The globals change only after the database accepted the values; saving with the tick on
    // makes the changeover count as passed for this dialog from now on.
    LegacyCardsEnd = legacyEnd;
    PreviousKeyDays = oldKeyDays;
    m_changeoverPassed = authCards;
    m_storedKey = keyText.toUpper();
    CardSection1 = section;
    KeyFlag = flag;
    CardKey = key;
    AuthenticatedCardsOnly = authCards;
    Encoder& enc = TheEncoder();
    // The encoder gets the new sector, key and flag at once; the last argument to SetCardSecret is
    // the negation of AuthenticatedCardsOnly.
    enc.SetKeySection(CardSection1, CardSection2, CardSection3);
    enc.SetInitKey(Build::MifareFlag, KeyFlag, CardKey);
    enc.SetCardSecret(CardSecret, PreviousCardRoot, !AuthenticatedCardsOnly);
    // The reader of this workstation: LockDesk.ini, and the device switches at once.
    const QStringList reader = ui->cb_reader->currentData().toStringList();
    // The ini is written only when the choice differs from the stored one. LockPara and the
    // encoder already hold the new values here, but a failed ini write still returns false and
    // keeps the dialog open.
    if (reader.size() == 2 &&
        (reader[0] != LocalSettings::EncoderKind() || reader[1] != LocalSettings::EncoderReader())) {
        if (!LocalSettings::WriteEncoder(reader[0], reader[1])) {
            MsgBox::error(tr("不能保存读卡器的设置：%1").arg(QStringLiteral("LockDesk.ini")), this);
            return false;
        }
        // With no current device only the ini changes.
        if (EncoderDevice* device = EncoderDevice::current())
            device->choose(reader[0], reader[1]);
    }
    // Other windows are told that the parameters changed.
    PostDataChanged(Msg::ParametersSaved, 0);
    return true;
}

void TF_CardParameter::B_OKClick()
{
    // The dialog closes only when Save succeeded.
    if (Save())
        accept();
}

void TF_CardParameter::B_APPLYClick()
{
    // Apply disables itself after a successful save and stays enabled after a failed one.
    if (Save())
        ui->B_APPLY->setEnabled(false);
}

// The factory key in use: a random key from now on. Cards written before stay readable
// (the key they were written with is kept as the previous key) and get the new key on their
// next write; locks read both.
void TF_CardParameter::B_NEWKEYClick()
{
    if (!MsgBox::ask(tr("更换为随机密码后，新写的卡只有本系统能读写。以前写的卡仍可使用，改卡时换用新密码。是"
                        "否更换？"),
                     this))
        return;
    const QString newKey = NewCardKeyText();
    // Uses the PreviousKeyDays already saved, not an unsaved spin box value; with 30 days, cards
    // under the old key stay readable for 30 days from now.
    const QDateTime oldKeyEnd = Clock::now().addDays(PreviousKeyDays);
    if (!MYDATA->ExecSql(QStringLiteral("UPDATE LockPara SET KEYSTR=?,OLDKEYSTR=?,OLDKEYSTREND=?"),
                         {newKey, m_storedKey, oldKeyEnd}) ||
        MYDATA->RowsAffected() <= 0) {
        MsgBox::error(UpdateErrorText(), this);
        return;
    }
    // As in Save, the globals and the encoder change only after LockPara was updated.
    CardKey = KeyBytesFromHex(newKey);
    PreviousCardKey = KeyBytesFromHex(m_storedKey);
    PreviousCardKeyEnd = oldKeyEnd;
    Encoder& enc = TheEncoder();
    enc.SetInitKey(Build::MifareFlag, KeyFlag, CardKey);
    enc.SetPreviousKey(PreviousCardKey);
    PostDataChanged(Msg::ParametersSaved, 0);
    m_storedKey = newKey;
    const bool loading = m_loading;
    // Clearing the field under the loading guard keeps Apply disabled; an empty field then means
    // "keep the new key" in Save.
    m_loading = true;
    ui->cb_key->setEditText(QString());
    ui->cb_key->lineEdit()->setPlaceholderText(tr("（已设置，不显示）"));
    m_loading = loading;
    ui->lb_keywarning->setVisible(false);
    ui->B_NEWKEY->setVisible(false);
    MsgBox::info(tr("已更换为随机密码。"), this);
}

void TF_CardParameter::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton*>(focusWidget())) {
        // Enter on a button is left to QDialog, so it still presses that button.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_CardParameter::retranslateUi()
{
    ui->retranslateUi(this);
    // The lists carry translated labels and are refilled; fillLists keeps the current selection,
    // while fillReaders selects the reader stored in the settings again, dropping an unsaved
    // choice.
    fillLists();
    fillReaders();
}

void TF_CardParameter::changeEvent(QEvent* e)
{
    // Only a language change rebuilds the texts; every event still goes on to QDialog.
    if (e->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(e);
}
