/*
 * Tests the card-parameters dialog TF_CardParameter against a fresh DeviceRig for each test. Each
 * test seeds LockPara and CardInfo through MYDATA, opens the dialog and drives its widgets by
 * object name. It then checks three things: the LockPara columns, the globals that LoadParameters
 * fills, and the configuration pushed to rig->enc. The upgrade, changeover and previous-key tests
 * move the shared Clock to place each deadline and call Clock::reset as their last step. The
 * static helpers ReaderChoices, PresetKeys and ParseKeyText are tested without a dialog, and
 * ParseKeyText is compared with LoadParameters and LockConfigLoader::parseKey.
 */
#include "../encoder/CardFixtures.h"
#include "DeviceFixture.h"
#include "LockConfigLoader.h"
#include "cards/CardErrors.h"
#include "cards/TF_CardParameter.h"
#include "common/DisplayText.h"
#include "common/HomeFolder.h"
#include "common/SystemErrorText.h"
#include "data/LocalSettings.h"
#include "encoder/CardKeys.h"
#include "encoder/CardStore.h"
#include "encoder/EncoderDevice.h"
#include "encoder/PcscEncoder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>

// The card parameters dialog: what may change while cards are in circulation, the key
// check, saving and pushing to the encoder.
class TestCardParameter : public QObject
{
    Q_OBJECT
private:
    // Created in init and destroyed in cleanup, so every test function, and every data row of it,
    // starts from a rig that was just set up.
    std::unique_ptr<DeviceRig> rig;

    // Looks a widget up by its objectName with findChild. The tests use the pointer without a null
    // check, so each name here must match the dialog's object names exactly.
    template <typename T> T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }
    bool addCard(int type, int status)
    {
        // Static, so the counter runs on across calls, rows and test functions. Every CARDNO
        // inserted in one run is distinct, and the first one is 1.
        static int no = 0;
        // Only the number, type and status are set. Every other CardInfo column keeps its default,
        // so these rows carry no dates.
        return MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS) VALUES (?,?,?)",
                               {++no, type, status});
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // In test mode MsgBox does not block. Answers come from setNextAnswer, and shown texts are
        // kept for lastText and shownTexts.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        rig = std::make_unique<DeviceRig>();
        QString error;
        // A failed setUp reports its error text and skips the test body.
        QVERIFY2(rig->setUp(&error), qPrintable(error));
    }
    void cleanup()
    {
        rig.reset();
        // Clears the shown texts so that a message from one test cannot satisfy lastText in the
        // next.
        MsgBox::clearShown();
    }

    // Each row gives one CardInfo row, or none, and whether the sector, key and key-flag combos
    // stay editable. System cards and erased cards (status 3) leave them free; a valid guest or
    // staff card locks them.
    void lockedWhileCardsCirculate_data()
    {
        QTest::addColumn<int>("cardType");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("free");
        QTest::newRow("no cards") << 0 << 0 << true;
        QTest::newRow("valid system card") << 1 << 1 << true;
        QTest::newRow("erased guest card") << 9 << 3 << true;
        QTest::newRow("valid guest card") << 9 << 1 << false;
        QTest::newRow("valid staff card") << 8 << 1 << false;
    }
    void lockedWhileCardsCirculate()
    {
        QFETCH(int, cardType);
        QFETCH(int, status);
        QFETCH(bool, free);
        // The "no cards" row uses type 0 to skip the insert.
        if (cardType)
            QVERIFY(addCard(cardType, status));
        TF_CardParameter dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("卡片参数"));
        QCOMPARE(child<QComboBox>(&dlg, "CB_CARDSEC1")->isEnabled(), free);
        QCOMPARE(child<QComboBox>(&dlg, "cb_key")->isEnabled(), free);
        QCOMPARE(child<QComboBox>(&dlg, "cb_keyflag")->isEnabled(), free);
        // Index 0 is the default-sector entry. In the save rows, both index 0 and index 9 store
        // section 9, and 9 is the stored value a refused save leaves in place.
        QCOMPARE(child<QComboBox>(&dlg, "CB_CARDSEC1")->currentText(), QStringLiteral("默认扇区"));
        // The installation's own key (drawn for the new database) is never shown.
        auto* key = child<QComboBox>(&dlg, "cb_key");
        QCOMPARE(key->currentText(), QString());
        // The combo's text stays empty and only the placeholder says that a key is set, so the
        // installation's key never reaches the window.
        QCOMPARE(key->lineEdit()->placeholderText(), QStringLiteral("（已设置，不显示）"));
        QVERIFY(!child<QLabel>(&dlg, "lb_keywarning")->isVisible());
        QCOMPARE(child<QComboBox>(&dlg, "cb_keyflag")->currentText(), QStringLiteral("Key A"));
        // Apply starts disabled and turns on only once a field has changed; save depends on that
        // before it clicks.
        QVERIFY(!child<QPushButton>(&dlg, "B_APPLY")->isEnabled());
    }

    // The inputs are a sector index, a typed key and a flag index. The expected outputs are
    // success, the stored section, the key bytes (empty means unchanged) and the stored KEYFLAG:
    // 96 for Key A at index 0, 97 for Key B.
    void save_data()
    {
        QTest::addColumn<int>("sectorIndex");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<int>("flagIndex");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("keyFlag");
        QTest::newRow("default sector")
            << 0 << "A0A1A2A3A4A5" << 0 << true << 9 << QByteArray::fromHex("A0A1A2A3A4A5") << 96;
        QTest::newRow("sector 9") << 9 << "A0A1A2A3A4A5" << 0 << true << 9
                                  << QByteArray::fromHex("A0A1A2A3A4A5") << 96;
        QTest::newRow("sector 3, key B")
            << 3 << "B0B1B2B3B4B5" << 1 << true << 3 << QByteArray::fromHex("B0B1B2B3B4B5") << 97;
        QTest::newRow("empty key: the key stays") << 1 << "" << 0 << true << 1 << QByteArray() << 96;
        // Eleven characters pass: the lone last digit becomes a whole byte. "A0A1A2A3A4B" gives
        // the bytes A0 A1 A2 A3 A4 0B, while ten characters leave the sixth byte missing and are
        // refused.
        QTest::newRow("11 characters pass")
            << 2 << "A0A1A2A3A4B" << 0 << true << 2 << QByteArray::fromHex("A0A1A2A3A40B") << 96;
        QTest::newRow("10 characters fail") << 2 << "A0A1A2A3A4" << 0 << false << 0 << QByteArray() << 0;
        QTest::newRow("not hexadecimal") << 2 << "A0A1A2A3A4XZ" << 0 << false << 0 << QByteArray() << 0;
    }
    void save()
    {
        QFETCH(int, sectorIndex);
        QFETCH(QString, keyText);
        QFETCH(int, flagIndex);
        QFETCH(bool, ok);
        QFETCH(int, section);
        QFETCH(QByteArray, key);
        QFETCH(int, keyFlag);
        // The encoder configuration and the stored KEYSTR are taken before the dialog opens, so
        // that an unchanged key can be compared against them.
        const CardConfig before = rig->enc->config();
        const QString storedKey = MYDATA->Scalar("SELECT KEYSTR FROM LockPara").toString().trimmed();
        // An empty expected key means the current key must survive the save.
        if (key.isEmpty())
            key = before.key;
        TF_CardParameter dlg;
        dlg.show();
        child<QComboBox>(&dlg, "CB_CARDSEC1")->setCurrentIndex(sectorIndex);
        child<QComboBox>(&dlg, "cb_key")->setEditText(keyText);
        child<QComboBox>(&dlg, "cb_keyflag")->setCurrentIndex(flagIndex);
        // Apply must already be enabled by the three edits, or the click below would do nothing.
        QVERIFY(child<QPushButton>(&dlg, "B_APPLY")->isEnabled());
        // Emptied here so that changes() below counts only what this save broadcasts.
        rig->main.messages.clear();
        child<QPushButton>(&dlg, "B_APPLY")->click();
        // Lets work queued by the click run before anything is checked.
        QCoreApplication::processEvents();
        if (!ok) {
            // A refused key shows the text of system error 13. Apply stays enabled, LockPara keeps
            // section 9, the encoder keeps its key and no message goes out.
            QCOMPARE(MsgBox::lastText(), SystemErrorText(13));
            QVERIFY(child<QPushButton>(&dlg, "B_APPLY")->isEnabled());
            QCOMPARE(rig->scalar("SELECT CARDSECTION1 FROM LockPara"), 9);
            QCOMPARE(rig->enc->config().key, before.key);
            QVERIFY(rig->main.messages.isEmpty());
            return;
        }
        // After a good save Apply is disabled again, because nothing is left unsaved.
        QVERIFY(!child<QPushButton>(&dlg, "B_APPLY")->isEnabled());
        QCOMPARE(rig->scalar("SELECT CARDSECTION1 FROM LockPara"), section);
        QCOMPARE(rig->scalar("SELECT KEYFLAG FROM LockPara"), keyFlag);
        QCOMPARE(MYDATA->Scalar("SELECT KEYSTR FROM LockPara").toString().trimmed(),
                 keyText.isEmpty() ? storedKey : keyText);
        // The save reaches both the globals and the encoder configuration at once, with no
        // LoadParameters call in between.
        QCOMPARE(CardSection1, section);
        QCOMPARE(CardKey, key);
        QCOMPARE(KeyFlag, keyFlag);
        QCOMPARE(rig->enc->config().section1, section);
        QCOMPARE(rig->enc->config().key, key);
        // The stored flag becomes the encoder's key type: 97 gives 0x61 and anything else gives
        // 0x60, the same numbers written in hexadecimal.
        QCOMPARE(int(rig->enc->config().keyType), keyFlag == 97 ? 0x61 : 0x60);
        // Exactly one ParametersSaved change is broadcast, and it carries 0.
        QCOMPARE(rig->main.changes(Msg::ParametersSaved), QList<qint64>{0});
    }

    // While a public key (the factory key or a preset one) is in use the window says so and
    // offers a random key; the cards written before stay readable (the old key is kept as the
    // previous one).
    void factoryKeyWarning_data()
    {
        // Each row gives a public key and the answer to the offer of a random key; the rows cover
        // yes and no for the factory key and both preset keys.
        QTest::addColumn<QString>("publicKey");
        QTest::addColumn<bool>("answer");
        QTest::newRow("factory key, changed") << "FFFFFFFFFFFF" << true;
        QTest::newRow("factory key, declined") << "FFFFFFFFFFFF" << false;
        QTest::newRow("preset key A, changed") << "A0A1A2A3A4A5" << true;
        QTest::newRow("preset key B, declined") << "B0B1B2B3B4B5" << false;
    }
    void factoryKeyWarning()
    {
        QFETCH(QString, publicKey);
        QFETCH(bool, answer);
        // OLDKEYSTR is cleared so that the previous key checked later can only come from the
        // change made in this test.
        QVERIFY(MYDATA->ExecSql("UPDATE LockPara SET KEYSTR=?,OLDKEYSTR=NULL", {publicKey}));
        // A valid guest card locks the key field; the row checks that the offer of a new key is
        // still there.
        QVERIFY(addCard(9, 1)); // cards in circulation: the key field is locked, the offer is not
        // Reloads so the public key is in the globals and the encoder before a card is issued with
        // it.
        QVERIFY(LoadParameters());
        // A guest card is issued under the public key, and its uid is kept so the card can be
        // presented again after the change.
        const uint32_t uid = rig->enc->putNewBlankCard();
        uint32_t id = 0;
        QCOMPARE(rig->enc->IssueKey(
                     DevicePortText(),
                     Fx::guest(7, {101}, Fx::at("2026-05-01 14:00"), Fx::at("2026-05-03 12:00")), &id),
                 EncoderResult::Success);
        TF_CardParameter dlg;
        dlg.show();
        // Unlike the installation's own key, a public key is shown in the combo, though disabled
        // while cards circulate.
        QCOMPARE(child<QComboBox>(&dlg, "cb_key")->currentText(), publicKey);
        QVERIFY(!child<QComboBox>(&dlg, "cb_key")->isEnabled());
        QVERIFY(child<QLabel>(&dlg, "lb_keywarning")->isVisible());
        // Answers the confirmation question that the B_NEWKEY click asks.
        MsgBox::setNextAnswer(answer ? QMessageBox::Yes : QMessageBox::No);
        child<QPushButton>(&dlg, "B_NEWKEY")->click();
        const QString key = MYDATA->Scalar("SELECT KEYSTR FROM LockPara").toString().trimmed();
        // Declining leaves KEYSTR and the warning untouched.
        if (!answer) {
            QCOMPARE(key, publicKey);
            QVERIFY(child<QLabel>(&dlg, "lb_keywarning")->isVisible());
            return;
        }
        // Accepting stores a random key in KEYSTR and moves the public key to OLDKEYSTR. The
        // window then hides the new key, and the encoder gets it as key with the public one as
        // previousKey.
        QVERIFY(key != publicKey);
        QCOMPARE(MYDATA->Scalar("SELECT OLDKEYSTR FROM LockPara").toString(), publicKey);
        QCOMPARE(MsgBox::lastText(), QStringLiteral("已更换为随机密码。"));
        QVERIFY(!child<QLabel>(&dlg, "lb_keywarning")->isVisible());
        QCOMPARE(child<QComboBox>(&dlg, "cb_key")->currentText(), QString());
        QCOMPARE(rig->enc->config().key, QByteArray::fromHex(key.toLatin1()));
        QCOMPARE(rig->enc->config().previousKey, QByteArray::fromHex(publicKey.toLatin1()));
        // The card of the old key still reads, and a reload keeps both keys.
        QVERIFY(rig->enc->putCard(uid));
        QByteArray kd;
        QCOMPARE(rig->enc->ReadKey(DevicePortText(), &kd, &id), EncoderResult::Success);
        QVERIFY(LoadParameters());
        QCOMPARE(PreviousCardKey, QByteArray::fromHex(publicKey.toLatin1()));
        QCOMPARE(rig->enc->ReadKey(DevicePortText(), &kd, &id), EncoderResult::Success);
        // The previous key ends after the days of the card parameters: then it is none.
        const QDateTime end = MYDATA->Scalar("SELECT OLDKEYSTREND FROM LockPara").toDateTime();
        QVERIFY(qAbs(Clock::now().addDays(PreviousKeyDays).secsTo(end)) < 60);
        // One minute past that end, a reload drops the previous key from both the globals and the
        // encoder.
        Clock::setNow(end.addSecs(60));
        QVERIFY(LoadParameters());
        QVERIFY(PreviousCardKey.isEmpty());
        QVERIFY(rig->enc->config().previousKey.isEmpty());
        Clock::reset();
    }

    // A database from before the secret draws one at its first start; the cards written until
    // then (keys derived from the installation key) read until the previous key's end, and
    // are foreign after it.
    void secretDrawnOnUpgrade()
    {
        const QString key = QStringLiteral("5E1F0A2B3C4D");
        // Clearing CARDSECRET, OLDCARDROOT and OLDKEYEND makes this database look as if it came
        // from before the secret.
        QVERIFY(MYDATA->ExecSql(
            "UPDATE LockPara SET KEYSTR=?,CARDSECRET=NULL,OLDCARDROOT=NULL,OLDKEYEND=NULL", {key}));
        Clock::setNow(Fx::at("2026-05-01 10:00"));
        QVERIFY(!LoadParameters()); // no secret: no card is read or written
        QVERIFY(ParametersErrorText().contains(QStringLiteral("LockPara.CARDSECRET")));
        // EnsureDefaultRows draws the missing secret; only after that does LoadParameters succeed.
        QVERIFY(EnsureDefaultRows());
        QVERIFY(LoadParameters());
        const QString secret = MYDATA->Scalar("SELECT CARDSECRET FROM LockPara").toString();
        QCOMPARE(CardSecret.size(), CardKeys::SecretSize);
        // The stored text parses with CardKeys::secretFromText to the loaded secret of SecretSize
        // bytes.
        QCOMPARE(CardSecret, CardKeys::secretFromText(secret));
        // The old KEYSTR becomes the previous card root. Its end is the clock plus 30 days, so a
        // clock at 10:00 gives an end at 10:00 thirty days later.
        QCOMPARE(PreviousCardRoot, QByteArray::fromHex(key.toLatin1()));
        QCOMPARE(PreviousKeyEnd, Fx::at("2026-05-31 10:00"));
        QVERIFY(EnsureDefaultRows()); // the next start draws no other
        QCOMPARE(MYDATA->Scalar("SELECT CARDSECRET FROM LockPara").toString(), secret);
        // The window shows the secret's age, the previous key's end and the valid cards not
        // written since; never the secret.
        const QString insert =
            QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,ISSUETIME,MODIFYTIME) "
                           "VALUES (?,9,?,?,?)");
        // Three guest cards were issued before the upgrade: 901 is valid and never modified, 902
        // is valid and modified after the upgrade, and 903 is erased (status 3). Only 901 counts
        // as a valid card not yet rewritten.
        QVERIFY(MYDATA->ExecSql(insert, {901, 1, Fx::at("2026-04-20 12:00"), QVariant()}));
        QVERIFY(MYDATA->ExecSql(insert, {902, 1, Fx::at("2026-04-20 12:00"), Fx::at("2026-05-01 11:00")}));
        QVERIFY(MYDATA->ExecSql(insert, {903, 3, Fx::at("2026-04-20 12:00"), QVariant()}));
        // Two days after the upgrade, so the label must say the secret has been in use for 2 days.
        Clock::setNow(Fx::at("2026-05-03 10:00"));
        {
            TF_CardParameter dlg;
            dlg.show();
            const QString state = child<QLabel>(&dlg, "lb_keystate")->text();
            QVERIFY2(state.contains(QStringLiteral("已使用 2 天")), qPrintable(state));
            QVERIFY2(state.contains(QStringLiteral("尚有 1 张有效卡未重写")), qPrintable(state));
            QVERIFY2(state.contains(DateTimeDisplayText(Fx::at("2026-05-31 10:00"))), qPrintable(state));
            // The check ignores case, so the secret's text must not appear in either case.
            QVERIFY(!state.contains(secret, Qt::CaseInsensitive));
        }
        // Returns to the moment of the upgrade, so the card below is written as a card of the old
        // key would have been.
        Clock::setNow(Fx::at("2026-05-01 10:00"));

        // A configuration with no secret and no previous root, keyed directly with the old
        // installation key, writes a card of the kind issued before the upgrade.
        CardConfig before = rig->enc->config();
        before.secret.clear();
        before.previousRoot.clear();
        before.key = QByteArray::fromHex(key.toLatin1());
        MifareCard card = MifareCard::blank(0x0A0B0C0D);
        QCOMPARE(CardLayout::writeCard(
                     &card, before,
                     Fx::guest(7, {101}, Fx::at("2026-05-01 14:00"), Fx::at("2026-05-03 12:00")), true),
                 EncoderResult::Success);
        // The card is saved into the store's home folder so the rig's encoder can find it by uid
        // when it is put on the reader.
        QVERIFY(CardStore(rig->enc->store().home()).save(card));
        QVERIFY(rig->enc->putCard(card.uid()));
        QByteArray kd;
        uint32_t id = 0;
        // Within the previous key's life the old card reads.
        QCOMPARE(rig->enc->ReadKey(DevicePortText(), &kd, &id), EncoderResult::Success);
        // One minute past PreviousKeyEnd, a reload empties the previous root, and the same card
        // now reads as another system's card.
        Clock::setNow(Fx::at("2026-05-31 10:01"));
        QVERIFY(LoadParameters());
        QVERIFY(PreviousCardRoot.isEmpty());
        QCOMPARE(rig->enc->ReadKey(DevicePortText(), &kd, &id), EncoderResult::OtherSystem);
        Clock::reset();
    }

    // A hotel upgraded with its own key and cards of the first layout in circulation: they read
    // and open until the changeover (the upgrade + 30 days), a modify re-keys them, and after
    // the changeover the program no longer offers KEYSTR to any card and the locks refuse
    // them; the tick is then stored and the window cannot take it back.
    void changeoverAfterUpgrade()
    {
        const QString key = QStringLiteral("5E1F0A2B3C4D");
        // AUTHCARDS=0 and LEGACYEND=NULL set up an upgrade with old-layout cards still allowed.
        // EnsureDefaultRows then sets the changeover 30 days after the clock.
        QVERIFY(
            MYDATA->ExecSql("UPDATE LockPara SET KEYSTR=?,CARDSECRET=NULL,OLDCARDROOT=NULL,OLDKEYEND=NULL,"
                            "AUTHCARDS=0,LEGACYEND=NULL",
                            {key}));
        Clock::setNow(Fx::at("2026-05-01 10:00"));
        QVERIFY(EnsureDefaultRows());
        QVERIFY(LoadParameters());
        QCOMPARE(LegacyCardsEnd, Fx::at("2026-05-31 10:00"));
        QVERIFY(!AuthenticatedCardsOnly);

        CardConfig before = rig->enc->config();
        before.secret.clear();
        before.previousRoot.clear();
        before.key = QByteArray::fromHex(key.toLatin1());
        const Encoder::IssueArgs args =
            Fx::guest(7, {101}, Fx::at("2026-05-01 14:00"), Fx::at("2026-07-03 12:00"), 1, 100, 0x1234);
        QList<MifareCard> cards;
        for (const uint32_t uid : {0x0A0B0C0Du, 0x0A0B0C0Eu}) {
            MifareCard card = MifareCard::blank(uid);
            QCOMPARE(CardLayout::writeCard(&card, before, args, true), EncoderResult::Success);
            // Fx::toFirstLayout rewrites each card into the first layout before it is saved, so
            // both cards start as old-layout cards.
            Fx::toFirstLayout(&card, before);
            QVERIFY(CardStore(rig->enc->store().home()).save(card));
            cards << card;
        }
        // Builds lock 101 each time it is called from the encoder's current configuration and the
        // current AuthenticatedCardsOnly. It therefore sees the changeover only when called after
        // LoadParameters. The load result is ignored.
        const auto lockAt = [&](const QDateTime& at, uint32_t uid) {
            LockConfig l;
            l.lockId = 101;
            l.card = rig->enc->config();
            l.cardCodes = {{9, 0x1234}};
            l.authenticatedOnly = AuthenticatedCardsOnly;
            LockModel lock(l);
            MifareCard card;
            CardStore(rig->enc->store().home()).load(uid, &card);
            return lock.present(&card, at);
        };
        QByteArray kd;
        uint32_t id = 0;
        QVERIFY(rig->enc->putCard(cards[0].uid()));
        QCOMPARE(rig->enc->ReadKey(DevicePortText(), &kd, &id), EncoderResult::Success);
        QVERIFY(lockAt(Fx::at("2026-05-20 10:00"), cards[0].uid()).open);
        // The first card is modified before the changeover: version 2, the card's own keys.
        QCOMPARE(rig->enc->ModifyKey(DevicePortText(), args, cards[0].uid()), EncoderResult::Success);
        CardContent c;
        MifareCard rekeyed;
        QCOMPARE(CardStore(rig->enc->store().home()).load(cards[0].uid(), &rekeyed), CardStore::Loaded);
        QCOMPARE(CardLayout::readCard(rekeyed, rig->enc->config(), &c), EncoderResult::Success);
        QVERIFY(c.authentic);

        // One minute past LegacyCardsEnd, a reload turns on AuthenticatedCardsOnly, clears
        // legacyCards in the encoder and stores AUTHCARDS=1.
        Clock::setNow(Fx::at("2026-05-31 10:01"));
        QVERIFY(LoadParameters());
        QVERIFY(AuthenticatedCardsOnly);
        QVERIFY(!rig->enc->config().legacyCards);
        QCOMPARE(rig->scalar("SELECT AUTHCARDS FROM LockPara"), 1);
        // The re-keyed card still opens after the changeover. The card never modified is refused
        // as another system's card, both by the lock and by ReadKey at the encoder.
        QVERIFY(lockAt(Fx::at("2026-05-31 10:02"), cards[0].uid()).open);
        // Its key sectors no longer open: KEYSTR is offered to no card now.
        QCOMPARE(lockAt(Fx::at("2026-05-31 10:02"), cards[1].uid()).reason, LockModel::Reason::OtherSystem);
        QVERIFY(rig->enc->putCard(cards[1].uid()));
        QCOMPARE(rig->enc->ReadKey(DevicePortText(), &kd, &id), EncoderResult::OtherSystem);
        QVERIFY(rig->enc->putCard(cards[0].uid()));
        QCOMPARE(rig->enc->ReadKey(DevicePortText(), &kd, &id), EncoderResult::Success);
        {
            TF_CardParameter dlg;
            dlg.show();
            // Once stored, the tick shows checked and disabled, and so does the date edit: the
            // window cannot undo the changeover.
            QVERIFY(child<QCheckBox>(&dlg, "ck_authcards")->isChecked());
            QVERIFY(!child<QCheckBox>(&dlg, "ck_authcards")->isEnabled());
            QVERIFY(!child<QDateEdit>(&dlg, "de_legacyend")->isEnabled());
            const QString state = child<QLabel>(&dlg, "lb_keystate")->text();
            QVERIFY2(state.contains(QStringLiteral("不带验证码的旧版卡已于")), qPrintable(state));
        }
        Clock::reset();
    }

    // The changeover date and the previous key's days are card parameters; before the
    // changeover the window counts the valid cards written before the upgrade; ticking
    // "只认带验证码的卡" makes the changeover now.
    void changeoverInTheWindow()
    {
        // The changeover is set 30 days after SECRETTIME. Card 1 was issued before SECRETTIME and
        // card 2 after it, so exactly one valid card counts as written before the upgrade.
        QVERIFY(MYDATA->ExecSql("UPDATE LockPara SET AUTHCARDS=0,LEGACYEND=?,SECRETTIME=?",
                                {Fx::at("2026-05-31 10:00"), Fx::at("2026-05-01 10:00")}));
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,ISSUETIME) VALUES (1,9,1,?),(2,9,1,?)",
            {Fx::at("2026-04-20 12:00"), Fx::at("2026-05-02 12:00")}));
        Clock::setNow(Fx::at("2026-05-03 10:00"));
        QVERIFY(LoadParameters());
        TF_CardParameter dlg;
        dlg.show();
        auto* date = child<QDateEdit>(&dlg, "de_legacyend");
        auto* box = child<QCheckBox>(&dlg, "ck_authcards");
        QVERIFY(!box->isChecked() && date->isEnabled());
        QCOMPARE(date->date(), QDate(2026, 5, 31));
        const QString state = child<QLabel>(&dlg, "lb_keystate")->text();
        QVERIFY2(state.contains(QStringLiteral("尚有 1 张有效卡写于升级之前")), qPrintable(state));
        // Apply stores the chosen date at midnight as LEGACYEND, stores OLDKEYDAYS, and updates
        // PreviousKeyDays without a reload. The tick stays off.
        date->setDate(QDate(2026, 6, 15));
        child<QSpinBox>(&dlg, "sp_oldkeydays")->setValue(45);
        child<QPushButton>(&dlg, "B_APPLY")->click();
        QCOMPARE(MYDATA->Scalar("SELECT LEGACYEND FROM LockPara").toDateTime(), Fx::at("2026-06-15 00:00"));
        QCOMPARE(rig->scalar("SELECT OLDKEYDAYS FROM LockPara"), 45);
        QCOMPARE(PreviousKeyDays, 45);
        QVERIFY(!AuthenticatedCardsOnly);
        // Ticking the box disables the date. OK then stores the current clock time as LEGACYEND
        // and turns on AuthenticatedCardsOnly.
        box->setChecked(true);
        QVERIFY(!date->isEnabled());
        child<QPushButton>(&dlg, "B_OK")->click();
        QCOMPARE(MYDATA->Scalar("SELECT LEGACYEND FROM LockPara").toDateTime(), Fx::at("2026-05-03 10:00"));
        QVERIFY(AuthenticatedCardsOnly);
        Clock::reset();
    }

    // With LOCKDESK_SCREENSHOTS=<folder>: the window of a hotel upgraded three days ago, with
    // cards of the previous key still in circulation.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        // Runs only when the variable names a folder, so a normal run skips it.
        if (folder.isEmpty())
            QSKIP("LOCKDESK_SCREENSHOTS not set");
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        // Clearing the secret makes EnsureDefaultRows, at the clock set next, draw one, which
        // places the upgrade at that moment.
        QVERIFY(MYDATA->ExecSql(
            "UPDATE LockPara SET CARDSECRET=NULL,OLDCARDROOT=NULL,OLDKEYEND=NULL,AUTHCARDS=0"));
        Clock::setNow(Fx::at("2026-05-01 10:00"));
        QVERIFY(EnsureDefaultRows());
        // Twelve valid guest cards are issued before the upgrade, and the clock then moves three
        // days past it, so the window shows cards of the previous key still in circulation.
        for (int no = 1; no <= 12; ++no)
            QVERIFY(
                MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,ISSUETIME) VALUES (?,9,1,?)",
                                {1000 + no, Fx::at("2026-04-28 12:00")}));
        Clock::setNow(Fx::at("2026-05-04 09:00"));
        QVERIFY(LoadParameters());
        TF_CardParameter dlg;
        dlg.show();
        // The dialog is grabbed as it is shown, and a failed save of the image fails the test.
        QVERIFY(dlg.grab().save(folder + QStringLiteral("/card-parameters.png")));
        Clock::reset();
    }

    // A damaged secret stops the start with the setting named; nothing falls back to a key.
    void damagedSecret_data()
    {
        QTest::addColumn<QString>("stored");
        // Sixty-two 'A' characters are 31 bytes of hexadecimal. The next row is 64 characters with
        // a non-hex last one, and the last row is a six-byte key in place of a secret.
        QTest::newRow("31 bytes") << QString(62, QLatin1Char('A'));
        QTest::newRow("not hex") << QString(63, QLatin1Char('A')) + QLatin1Char('G');
        QTest::newRow("a six-byte key") << QStringLiteral("3C5A917E02B4");
    }
    void damagedSecret()
    {
        QFETCH(QString, stored);
        QVERIFY(MYDATA->ExecSql("UPDATE LockPara SET CARDSECRET=?", {stored}));
        // EnsureDefaultRows replaces only a missing secret, never a damaged one; the stored text
        // comes back unchanged.
        QVERIFY(EnsureDefaultRows()); // a damaged secret is not replaced by a new one
        QCOMPARE(MYDATA->Scalar("SELECT CARDSECRET FROM LockPara").toString(), stored);
        QVERIFY(!LoadParameters());
        QVERIFY(ParametersErrorText().contains(QStringLiteral("LockPara.CARDSECRET")));
    }

    void authenticatedCardsOnly()
    {
        TF_CardParameter dlg;
        dlg.show();
        auto* box = child<QCheckBox>(&dlg, "ck_authcards");
        // The new database of the rig starts with the box ticked.
        QVERIFY(box->isChecked()); // a new database
        box->setChecked(false);
        // Apply stores the untick as AUTHCARDS=0 and clears the global. OK then stores the tick
        // and sets it again.
        child<QPushButton>(&dlg, "B_APPLY")->click();
        QCOMPARE(rig->scalar("SELECT AUTHCARDS FROM LockPara"), 0);
        QVERIFY(!AuthenticatedCardsOnly);
        box->setChecked(true);
        child<QPushButton>(&dlg, "B_OK")->click();
        QCOMPARE(rig->scalar("SELECT AUTHCARDS FROM LockPara"), 1);
        QVERIFY(AuthenticatedCardsOnly);
    }

    // The reader of the workstation: LockDesk.ini, the device switched at once with the
    // configuration the program pushed, and back.
    void readerChoice()
    {
        // EncoderDevice is built on the home folder. Choosing the virtual device first makes the
        // reader combo start on its entry.
        EncoderDevice device(HomeFolder::path());
        device.choose(QLatin1String(EncoderDevice::Virtual), QString());
        TF_CardParameter dlg;
        dlg.show();
        auto* readers = child<QComboBox>(&dlg, "cb_reader");
        QCOMPARE(readers->currentText(), QStringLiteral("虚拟发卡器（卡片文件）"));
        QCOMPARE(readers->itemText(1), QStringLiteral("第一个PC/SC读卡器"));
        // Index 1 is the first PC/SC reader, which is stored as kind "pcsc" with an empty reader
        // name. Apply saves it, together with sector 5, to LocalSettings.
        readers->setCurrentIndex(1);
        child<QComboBox>(&dlg, "CB_CARDSEC1")->setCurrentIndex(5);
        child<QPushButton>(&dlg, "B_APPLY")->click();
        QCOMPARE(LocalSettings::EncoderKind(), QStringLiteral("pcsc"));
        QCOMPARE(LocalSettings::EncoderReader(), QString());
        // TheEncoder is switched at once to a PcscEncoder that already carries the saved sector.
        auto* pcsc = dynamic_cast<PcscEncoder*>(&TheEncoder());
        QVERIFY(pcsc);
        QCOMPARE(pcsc->config().section1, 5);
        QCOMPARE(device.statusText(), QStringLiteral("读卡器：第一个PC/SC读卡器"));
        // Without pcscd the reader problem is named, not a generic failure.
        QCOMPARE(CardErrorText(pcsc->StartSCard("1", 1001)), QStringLiteral("读卡器服务未运行（pcscd）！"));

        // OK with index 0 goes back to the virtual device in LocalSettings, in TheEncoder and in
        // the status text.
        readers->setCurrentIndex(0);
        child<QPushButton>(&dlg, "B_OK")->click();
        QCOMPARE(LocalSettings::EncoderKind(), QStringLiteral("virtual"));
        QVERIFY(dynamic_cast<VirtualEncoder*>(&TheEncoder()));
        QCOMPARE(device.statusText(), QStringLiteral("读卡器：虚拟发卡器"));
        // Puts the rig's encoder back in place after the dialog replaced TheEncoder.
        rig->enc->install();
    }

    void readerChoices()
    {
        // Joins kind, reader and label with "|" so that a whole list compares in one QCOMPARE.
        const auto labels = [](const QList<TF_CardParameter::ReaderChoice>& cs) {
            QStringList out;
            for (const auto& c : cs)
                out << c.kind + "|" + c.reader + "|" + c.label;
            return out;
        };
        // The arguments are the readers found, the stored kind and the stored reader. The virtual
        // and first-PC/SC entries always come first, then each found reader, then a stored reader
        // not among them, marked as not connected.
        QCOMPARE(labels(TF_CardParameter::ReaderChoices({"ACS ACR1252 00 00"}, "pcsc", "Gone 00 00")),
                 (QStringList{"virtual||虚拟发卡器（卡片文件）", "pcsc||第一个PC/SC读卡器",
                              "pcsc|ACS ACR1252 00 00|ACS ACR1252 00 00",
                              "pcsc|Gone 00 00|Gone 00 00（未连接）"}));
        // With no readers found and the virtual kind stored, only the two fixed entries remain.
        QCOMPARE(TF_CardParameter::ReaderChoices({}, "virtual", "").size(), 2);
    }

    void presetsAndParsing()
    {
        QCOMPARE(TF_CardParameter::PresetKeys(),
                 (QStringList{"FFFFFFFFFFFF", "A0A1A2A3A4A5", "B0B1B2B3B4B5"}));
        QByteArray key;
        // Lower case is accepted. A leading space or a plus sign is refused, even in a text of
        // twelve characters.
        QVERIFY(TF_CardParameter::ParseKeyText("a0a1a2a3a4a5", &key));
        QCOMPARE(key, QByteArray::fromHex("A0A1A2A3A4A5"));
        QVERIFY(!TF_CardParameter::ParseKeyText(" 0A1A2A3A4A5", &key));
        QVERIFY(!TF_CardParameter::ParseKeyText("+1A1A2A3A4A5", &key));
    }

    // The dialog, the parameters and lockcard read a key text the same way, so cards written
    // after a save stay readable before and after the next reload.
    void oneReadingOfKeyTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted"); // by the dialog
        // The bytes column is compared only for accepted rows. For refused rows it shows the
        // reading of the text, with FF wherever a pair is missing or not hexadecimal.
        QTest::newRow("twelve digits") << "A0A1A2A3A4A5" << QByteArray::fromHex("A0A1A2A3A4A5") << true;
        QTest::newRow("lower case") << "b0b1b2b3b4b5" << QByteArray::fromHex("B0B1B2B3B4B5") << true;
        QTest::newRow("eleven: the last digit alone")
            << "A0A1A2A3A4A" << QByteArray::fromHex("A0A1A2A3A40A") << true;
        QTest::newRow("ten: sixth pair missing")
            << "A0A1A2A3A4" << QByteArray::fromHex("A0A1A2A3A4FF") << false;
        QTest::newRow("not hex") << "12G4A2A3A4A5" << QByteArray::fromHex("12FFA2A3A4A5") << false;
        QTest::newRow("sign") << "+1A1A2A3A4A5" << QByteArray::fromHex("FFA1A2A3A4A5") << false;
        QTest::newRow("empty") << "" << QByteArray(6, char(0xFF)) << false;
    }
    void oneReadingOfKeyTexts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QByteArray dialog;
        QCOMPARE(TF_CardParameter::ParseKeyText(text, &dialog), accepted);
        if (accepted)
            QCOMPARE(dialog, bytes);
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE LockPara SET KEYSTR=?"), {text}));
        // A key the dialog refuses stops the start with the setting named, and lockcard
        // refuses it too: nothing falls back to the factory key.
        QCOMPARE(LoadParameters(), accepted);
        QCOMPARE(CardKey, accepted ? bytes : QByteArray());
        QCOMPARE(LockConfigLoader::parseKey(text), accepted ? bytes : QByteArray());
        if (!accepted)
            QVERIFY(ParametersErrorText().contains(QStringLiteral("LockPara.KEYSTR")));
    }
};

// Creates the application, runs every private slot, and their data rows, in order, and uses the
// moc output included below for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestCardParameter)
#include "test_cardparameter.moc"
