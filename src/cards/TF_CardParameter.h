#pragma once
#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TF_CardParameter;
}

// "卡片参数": the sector that holds the key data, the key of the key sectors and whether
// the encoder authenticates with key A or key B (LockPara, pushed to the encoder on save).
// While valid cards other than system cards are in circulation all three are locked:
// changing any of them would make those cards unreadable. The installation's own key is
// never shown (only the public preset keys are); while the factory key is in use the window
// warns and offers a random key, which keeps the cards written before readable (the old key
// is kept as the previous key, for the days of "旧密钥有效天数"). "只认带验证码的卡" goes to
// LockPara.AUTHCARDS and onto system cards; "旧版卡停用日期" is the changeover on which it turns
// on by itself (LockPara.LEGACYEND). Once on, it stays on.
class TF_CardParameter : public QDialog
{
    Q_OBJECT
public:
    explicit TF_CardParameter(QWidget* parent = nullptr);
    ~TF_CardParameter() override;

    // The preset keys: MIFARE transport key, public application-directory keys A and B.
    static QStringList PresetKeys();
    // Six pairs of hex digits (a last pair of one digit counts); false at the first bad pair.
    static bool ParseKeyText(const QString& text, QByteArray* key);

    // Saves the dialog's values; false (after the message) when the key is invalid or the
    // row could not be written.
    bool Save();

    // The encoder choices of the reader list: the virtual encoder, the first PC/SC reader,
    // then each reader pcscd reports (and the chosen one, when it is not connected now).
    struct ReaderChoice
    {
        QString kind;   // EncoderDevice::Virtual or Pcsc
        QString reader; // empty: the first one
        QString label;
    };
    static QList<ReaderChoice> ReaderChoices(const QStringList& readers, const QString& kind,
                                             const QString& chosen);

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormShow();
    void B_OKClick();
    void B_APPLYClick();
    void B_NEWKEYClick();
    void Changed();
    QString keyStateText() const;
    void retranslateUi();
    void fillLists();
    void fillReaders();

    std::unique_ptr<Ui::TF_CardParameter> ui;
    bool m_loading = false;
    QString m_storedKey; // LockPara.KEYSTR as read
    // The changeover (LockPara.LEGACYEND) has come, or the tick was stored: cards without a
    // code stay refused.
    bool m_changeoverPassed = false;
};
