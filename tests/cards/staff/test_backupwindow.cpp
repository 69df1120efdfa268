/*
 * Drives the backup-card window Tf_backupcard through its accessors, key clicks and WindowMessage
 * events, against a fresh StaffRig for each test. It checks what the window lists and offers,
 * which typed rooms it accepts, which buttons its rights and card state enable, and how issue,
 * modify and cancel change CardInfo rows and card images. init fixes the clock and rebuilds the
 * rig before every test; cleanup drops the rig and forgets shown messages. Message boxes run in
 * test mode, so each answer is queued with setNextAnswer before the key that asks. An issue run
 * needs a nested event loop, and issueFromWindow feeds that loop with blank cards.
 */
#include "StaffFixture.h"
#include "cards/staff/Tf_backupcard.h"
#include "common/DisplayText.h"
#include "app/ChildWindows.h"
#include "common/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

// The backup-card window: its lists and defaults, rooms typed or refused, buttons per right
// and card state, an issue run to the locks, a read card modified and cancelled, relays.
class TestBackupWindow : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init and destroyed in cleanup, so each test starts from the staff database that
    // setUpStaff prepares.
    std::unique_ptr<StaffRig> rig;
    // The fixed instant handed to Clock::setNow in init; the default end date and the modified
    // card's end are checked relative to it.
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 0));

    static QStringList texts(const QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // Delivers the message synchronously with sendEvent, so the window has handled it, and set any
    // result, by the time send returns.
    static void send(QWidget* w, QEvent::Type type, qint64 wParam, qint64 lParam = 0,
                     const QVariant& payload = {})
    {
        WindowMessage m(type, wParam, lParam, payload);
        QCoreApplication::sendEvent(w, &m);
    }
    // Setting the edit text alone adds nothing; the Return key in the combo's line edit commits
    // it. Short numbers are padded, so typing 101 lists 0101 and typing 202 is refused as 0202.
    static void typeRoom(Tf_backupcard& w, const QString& room)
    {
        w.roomChoice()->setEditText(room);
        QTest::keyClick(w.roomChoice()->lineEdit(), Qt::Key_Return);
    }
    // F5 with the operator at the progress window presenting blank cards.
    QList<uint32_t> issueFromWindow(Tf_backupcard& w, int cards)
    {
        // Filled by reference from the dialog's finished handler; it stays empty if no visible
        // dialog turns up.
        QList<uint32_t> uids;
        // A zero-delay timer fires only once an event loop runs, here the loop of the progress
        // window that F5 opens. The lambda therefore finds that dialog among the visible top-level
        // widgets.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<QDialog*>(top); dlg && dlg->isVisible()) {
                    auto* op = new CardOperator(rig->enc.get(), dlg);
                    op->endless = false;
                    // One zero per card sets how many blanks are presented; with endless off, the
                    // operator stops after them.
                    op->queue = QList<uint32_t>(cards, 0);
                    // The operator is parented to the dialog, and its presented uids are copied
                    // out before it is deleted later.
                    QObject::connect(dlg, &QDialog::finished, op, [op, &uids] {
                        uids = op->presented;
                        op->deleteLater();
                    });
                }
        });
        // Returns only after the issue run's window has finished, so uids is already set by then.
        QTest::keyClick(&w, Qt::Key_F5);
        return uids;
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // Message boxes record their texts and take queued answers instead of waiting for a click.
        MsgBox::setTestMode(true);
    }
    void init()
    {
        Clock::setNow(now);
        rig = std::make_unique<StaffRig>();
        QString error;
        QVERIFY2(rig->setUpStaff(&error), qPrintable(error));
        // Global flag read when a window is built; 0 hides the park choice.
        ParkFlag = 0;
    }
    void cleanup()
    {
        rig.reset();
        MsgBox::clearShown();
    }

    void openingDefaults()
    {
        Tf_backupcard w;
        QCOMPARE(w.windowTitle(), QString("备用卡"));
        QVERIFY(w.readButton()->isHidden());
        // The end date defaults to one year after the fixed now.
        QCOMPARE(w.endDateEdit()->date(), QDate(2027, 5, 1));
        // Breakfast can be chosen only against the server database; with the embedded one the
        // choice is disabled, empty and read as 0.
        const bool server = rig->db.isPostgres();
        QCOMPARE(w.breakfastChoice()->isEnabled(), server);
        QCOMPARE(w.breakfastChoice()->currentText(), server ? QString("1") : QString());
        QCOMPARE(w.input(false).breakfast, server ? 1 : 0);
        QVERIFY(w.parkChoice()->isHidden());
        // Only what guests may use: passage 07 and lift port 2 are barred for them.
        QCOMPARE(texts(w.doorList()).size(), 2);
        QVERIFY(!texts(w.doorList()).join('|').contains("二楼通道"));
        QCOMPARE(w.liftList()->count(), 1);
        // Guest rooms only: no locked, maintenance, parent, office or meeting room.
        QStringList offered;
        for (int i = 0; i < w.roomChoice()->count(); ++i)
            offered << w.roomChoice()->itemText(i);
        QCOMPARE(offered, (QStringList{"0101", "0102", "0301", "0302"}));
        // Set before the second window is constructed, because the flag is read at construction;
        // the first window keeps its park choice hidden.
        ParkFlag = 1;
        Tf_backupcard parked;
        QVERIFY(!parked.parkChoice()->isHidden());
    }

    void roomsTypedAndRefused()
    {
        Tf_backupcard w;
        // Typed as 101 and then as 0101: after padding both name the same room, so it is listed
        // once.
        typeRoom(w, "101");
        typeRoom(w, "0101");
        QCOMPARE(w.listedRoomNumbers(), QStringList{"0101"});
        // Each refused room shows its own message and is not added to the list.
        for (const char* room : {"202", "203", "204", "201", "999"})
            typeRoom(w, room);
        QCOMPARE(MsgBox::shownTexts(),
                 (QStringList{"客房 0202 是维修状态！", "房间 0203 是办公室！", "房间 0204 是会议室！",
                              "客房 0201 已锁定！", "客房 0999 不存在！"}));
        QCOMPARE(w.listedRoomNumbers(), QStringList{"0101"});
    }

    void buttonsPerRightAndCard_data()
    {
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("withCard");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<bool>>("enabled"); // issue, modify, cancel
        // Rights is a bit set whose row names give the meaning: 15 grants everything, 8 only
        // reading, 2 modify, 4 cancel. Status 1 is a valid card, 3 an erased card, 4 a lost card.
        QTest::newRow("all, no card") << 15 << false << 1 << QList<bool>{true, false, false};
        QTest::newRow("all, valid card") << 15 << true << 1 << QList<bool>{true, true, true};
        QTest::newRow("all, erased card") << 15 << true << 3 << QList<bool>{true, false, false};
        QTest::newRow("all, lost card") << 15 << true << 4 << QList<bool>{true, false, false};
        QTest::newRow("read only") << 8 << true << 1 << QList<bool>{false, false, false};
        QTest::newRow("modify only") << 2 << true << 1 << QList<bool>{false, true, false};
        QTest::newRow("cancel only") << 4 << true << 1 << QList<bool>{false, false, true};
    }
    void buttonsPerRightAndCard()
    {
        QFETCH(int, rights);
        QFETCH(bool, withCard);
        QFETCH(int, status);
        QFETCH(QList<bool>, enabled);
        // Card 77 is registered as type 10 with the row's status, so the window sees that status
        // when the card arrives.
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER) VALUES (77,10,?,'x')",
                                {status}));
        // CardRights is global; the old value is put back at the end so that later rows start from
        // it.
        const int had = CardRights[CardType::Backup];
        CardRights[CardType::Backup] = rights;
        Tf_backupcard w;
        if (withCard) {
            ReadResult r;
            r.cardType = CardType::Backup;
            r.cardNo = 77;
            send(&w, Msg::OpenCardForm, CardType::Backup, 0, QVariant::fromValue(r));
        }
        QCOMPARE((QList<bool>{w.issueButton()->isEnabled(), w.modifyButton()->isEnabled(),
                              w.eraseButton()->isEnabled()}),
                 enabled);
        // The keys pass the same guards.
        MsgBox::clearShown();
        // F5 is pressed only where issuing is refused, because where it is allowed it would start
        // an issue run.
        for (Qt::Key k : {Qt::Key_F5, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
            if (k != Qt::Key_F5 || !enabled.at(0))
                QTest::keyClick(&w, k);
        // When all three actions are refused, no key may show a message: the keys are ignored
        // without any refusal text.
        if (!enabled.at(0) && !enabled.at(1) && !enabled.at(2))
            QVERIFY(MsgBox::shownTexts().isEmpty());
        CardRights[CardType::Backup] = had;
    }

    void issueModifyAndCancelFromTheWindow()
    {
        Tf_backupcard w;
        w.show();
        w.holderEdit()->setText(QStringLiteral("备用一"));
        typeRoom(w, "101");
        typeRoom(w, "102");
        typeRoom(w, "301");
        // Three rooms give three cards, one per room in typed order, so the second card opens lock
        // 102.
        const QList<uint32_t> uids = issueFromWindow(w, 3);
        QCOMPARE(uids.size(), 3);
        QVERIFY(w.listedRoomNumbers().isEmpty()); // inputs cleared after the run
        QVERIFY(w.holderEdit()->text().isEmpty());
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDTYPE=10 AND STATUS=1"), 3);
        QCOMPARE(CardLockIds(rig->cardNoOf(uids[1])), (QList<int>{102, 150}));
        MsgBox::clearShown();
        // The run cleared the inputs, so a second F5 is refused for lack of parameters.
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(MsgBox::lastText(), QString("请选择发卡参数！"));

        // The card arrives from the read window: its rooms, holder and end.
        ReadResult read = rig->readStaff(uids[1], CardType::Backup);
        // Read back through the rig as if it came from the read window, the card fills the rooms,
        // holder, end and status.
        send(&w, Msg::OpenCardForm, CardType::Backup, 0, QVariant::fromValue(read));
        QVERIFY(w.hasCard());
        QCOMPARE(w.listedRoomNumbers(), QStringList{"0102"});
        QCOMPARE(w.holderEdit()->text(), QString("备用一"));
        QCOMPARE(w.statusText(), CardStatusName(CardStatus::Valid));

        // 改卡: holder and end on row and card.
        w.holderEdit()->setText(QStringLiteral("备用二"));
        w.endDateEdit()->setDate(now.date().addDays(30));
        MsgBox::clearShown();
        // Queued answer for the confirmation that F7 raises; that question is the first text
        // shown.
        MsgBox::setNextAnswer(QMessageBox::Yes);
        QTest::keyClick(&w, Qt::Key_F7);
        QCOMPARE(MsgBox::shownTexts().value(0), QString("是否修改此备用卡？"));
        const int cardNo = rig->cardNoOf(uids[1]);
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDNO=? AND HOLDER=?",
                             {cardNo, QStringLiteral("备用二")}),
                 1);
        // The card image in the encoder's store now shows the new end date, so modify rewrites the
        // card as well as the row.
        MifareCard card;
        rig->enc->store().load(uids[1], &card);
        CardContent c;
        QCOMPARE(CardLayout::readCard(card, rig->enc->config(), &c), uint32_t(0));
        QCOMPARE(c.end.date(), now.date().addDays(30));

        // Another room: refused, the row untouched.
        w.clearRooms();
        typeRoom(w, "101");
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Yes);
        QTest::keyClick(&w, Qt::Key_F7);
        QVERIFY(MsgBox::shownTexts().join('|').contains("修改卡不能更改房号！"));

        // 退卡: erased, the window cleared.
        send(&w, Msg::OpenCardForm, CardType::Backup, 0, QVariant::fromValue(read));
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Yes);
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(MsgBox::shownTexts().value(0), QString("是否注销此备用卡？"));
        QCOMPARE(rig->status(cardNo), int(CardStatus::Erased));
        QVERIFY(!w.hasCard());
        QVERIFY(w.listedRoomNumbers().isEmpty());
    }

    // A card arriving is shown only when it is a backup card: with issuer and modifier and
    // their times, and its breakfast count kept for a modify but not for the next issue.
    void arrivingCardCheckedAndShownWhole()
    {
        // Card 77 is a backup card with issuer, modifier and breakfast 3. Card 78 is registered as
        // type 9, the card sent as Guest below.
        const QDateTime issued = now.addDays(-2), modified = now.addSecs(-3600);
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,HOLDER,ISSUER,ISSUETIME,MODIFIER,MODIFYTIME,"
            "BREAKFAST) VALUES (77,10,1,'备用',?,?,?,?,3),(78,9,1,'客人','Admin',?,NULL,NULL,2)",
            {QStringLiteral("Admin"), issued, QStringLiteral("王五"), modified, issued}));
        Tf_backupcard w;
        ReadResult r;
        r.cardType = CardType::Guest;
        r.cardNo = 78;
        WindowMessage guest(Msg::OpenCardForm, CardType::Guest, 0, QVariant::fromValue(r));
        QCoreApplication::sendEvent(&w, &guest);
        // A guest card is not taken: the event's result stays 0 and nothing is loaded.
        QCOMPARE(guest.result, 0);
        QVERIFY(!w.hasCard());
        r.cardType = CardType::Backup; // a backup card's number that the register holds as another type
        // Card 78 sent as a backup card is refused because its row has another type; the holder
        // stays empty.
        send(&w, Msg::OpenCardForm, CardType::Backup, 0, QVariant::fromValue(r));
        QVERIFY(!w.hasCard());
        QVERIFY(w.holderEdit()->text().isEmpty());
        r.cardNo = 77;
        send(&w, Msg::OpenCardForm, CardType::Backup, 0, QVariant::fromValue(r));
        QVERIFY(w.hasCard());
        QCOMPARE(w.issuerText(), "Admin/" + DateTimeDisplayText(issued));
        QCOMPARE(w.modifierText(), QStringLiteral("王五/") + DateTimeDisplayText(modified));
        // input(true), the modify input, keeps the card's breakfast of 3 even where the choice is
        // disabled.
        QCOMPARE(w.input(true).breakfast, 3);
        const bool server = rig->db.isPostgres();
        QCOMPARE(w.input(false).breakfast, server ? 3 : 0); // on the server it is on show
        w.clearWindow();
        // Clearing the window brings breakfast back to its opening default.
        QCOMPARE(w.input(false).breakfast, server ? 1 : 0);
    }

    void relaysAndReloads()
    {
        // Every one of these message codes must relay to the backup-card window; a failure names
        // the code in hex.
        for (int code : {0x0201, 0x0204, 0x0210, 0x0301, 0x0105, 0x0107, 0x0108, 0x0109})
            QVERIFY2(RelayTargets(code).contains(WindowKind::BackupCards),
                     qPrintable(QString::number(code, 16)));
        Tf_backupcard w;
        // Opening passage 7 to guests and announcing that passages changed reloads the door list,
        // which grows to three.
        QVERIFY(MYDATA->ExecSql("UPDATE CommonDoor SET GUESTDISABLE=0 WHERE DOORID=7"));
        send(&w, Msg::DataChanged, Msg::PassagesChanged);
        QCOMPARE(w.doorList()->count(), 3);
        // Room 0302 gets status 4 and leaves the offer after the rooms-changed message, while the
        // half-typed 03 survives the reload.
        QVERIFY(MYDATA->ExecSql("UPDATE Room SET STATUS=4 WHERE LOCKID=302"));
        w.roomChoice()->setEditText("03");
        send(&w, Msg::DataChanged, Msg::RoomsChanged);
        QCOMPARE(w.roomChoice()->count(), 3);
        QCOMPARE(w.roomChoice()->currentText(), QString("03"));
        // The window answers the close query with 1.
        WindowMessage q(Msg::QueryCloseChild, 0, 0);
        QCoreApplication::sendEvent(&w, &q);
        QCOMPARE(q.result, 1);
    }

    // With LOCKDESK_SCREENSHOTS=<folder>: the window with three rooms.
    void screenshot()
    {
        const QString folder = qEnvironmentVariable("LOCKDESK_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("LOCKDESK_SCREENSHOTS not set");
        // A CJK font so that the Chinese labels render in the saved image.
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        Tf_backupcard w;
        w.resize(1280, 800);
        w.holderEdit()->setText(QStringLiteral("前台备用"));
        w.idNoEdit()->setText(QStringLiteral("B-01"));
        for (const char* room : {"101", "102", "301"})
            typeRoom(w, room);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(folder + QStringLiteral("/backup-card-window.png")));
    }
};

QTEST_MAIN(TestBackupWindow)
#include "test_backupwindow.moc"
