// Marking cards lost or damaged: the follow-up marks by card family, one transaction,
// the status check and the rights.
#include "CardQueryFixture.h"
#include "cards/CardNumbers.h"
#include "cards/CardVocabulary.h"
#include "cards/query/CardLoss.h"
#include "common/Clock.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QtTest>

using namespace CardQueryFixture;

// Each test function runs on a fresh TestDb seeded by init(), and the recorder stands in for the
// main window for the whole run.
class TestCardLoss : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    MainRecorder main;

    // Builds the marking request from the stored type, bed number, erase number and zone; an
    // unknown card number returns a default-constructed Card.
    static CardLoss::Card cardOf(int cardNo)
    {
        QSqlQuery q(MYDATA->SQLDATA());
        CardLoss::Card c;
        if (MYDATA->Run(q,
                        QStringLiteral("SELECT CARDTYPE,BEDNO,ERASENO,ZONEID FROM CardInfo WHERE CARDNO=?"),
                        {cardNo}) &&
            q.next())
            c = {cardNo, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
        return c;
    }
    // Payloads of the DataChanged messages whose wParam equals the code, in posting order; only
    // events already sent to the recorder are seen.
    QList<qint64> posted(int code) const
    {
        QList<qint64> out;
        for (const auto& m : main.messages)
            if (std::get<0>(m) == Msg::DataChanged && std::get<1>(m) == code)
                out << std::get<2>(m);
        return out;
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        // A fixed clock lets the stored ERASETIME be compared exactly with Clock::now().
        Clock::setNow(QDateTime(QDate(2026, 5, 3), QTime(10, 0)));
        // The marking stores this full name as ERASER.
        CurrentFullName = QStringLiteral("值班经理");
        SetMainWindowObject(&main);
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        // Grants every right on every type; refusals() narrows the guest entry for one row, and
        // the next init restores it.
        for (int& r : CardRights)
            r = CardRight::Issue | CardRight::Modify | CardRight::Erase | CardRight::Read;
        main.messages.clear();
        // followUps_data depends on these rows: guest cards 10 to 17 share bed 128 with differing
        // erase numbers, floor cards 20 to 23 share or miss floor 3, departments are zones 7 and
        // 8, and master cards 40 to 42 differ by erase number.
        const QList<CardRow> cards{
            {1, CardType::System},
            {2, CardType::System},
            {3, CardType::RemoteControl},
            {4, CardType::RemoteControl},
            {5, CardType::RemoteControl, 0, 0, CardStatus::Erased},
            {6, CardType::Parameter},
            // guest cards on the last bed number; 10 is the one lost
            {10, CardType::Guest, 128, 100},
            {11, CardType::Guest, 128, 100}, // same lock, same erase number: marked
            {12, CardType::Guest, 128, 101}, // newer erase number
            {13, CardType::Guest, 128, 50},  // another lock
            {14, CardType::Guest, 5, 50},    // another bed number
            {15, CardType::Guest, 128, 50, CardStatus::Lost},
            {16, CardType::Guest, 128, 50}, // same lock, older erase number: marked
            {17, CardType::Staff, 128, 50}, // another type on the same lock
            {18, CardType::Backup, 1, 1},
            {20, CardType::Floor, 32, 10},
            {21, CardType::Floor, 32, 10},    // shares floor 3
            {22, CardType::Floor, 32, 10},    // floor 5 only
            {23, CardType::Cleaning, 32, 10}, // floor 3, another type
            {30, CardType::Department, 32, 9, 1, 7},
            {31, CardType::Department, 32, 9, 1, 7}, // same department
            {32, CardType::Department, 32, 9, 1, 8}, // another department
            {40, CardType::Master, 32, 20},
            {41, CardType::Master, 32, 20},
            {42, CardType::Master, 32, 21},
        };
        for (const CardRow& c : cards)
            QVERIFY(addCard(c));
        // Card 14 also sits on lock 1 but has bed 5, so a lock match alone must not mark it; card
        // 13 alone is on lock 2.
        for (int n : {10, 11, 12, 14, 15, 16, 17})
            QVERIFY(link("CardLock", "LOCKID", n, {1}));
        QVERIFY(link("CardLock", "LOCKID", 13, {2}));
        // Card 20 shares floor 3 with 21 and 23, while 22 has only floor 5; 23 is a cleaning card,
        // so losing 20 marks only 21.
        QVERIFY(link("CardFloor", "FLOORID", 20, {3}));
        QVERIFY(link("CardFloor", "FLOORID", 21, {3, 4}));
        QVERIFY(link("CardFloor", "FLOORID", 22, {5}));
        QVERIFY(link("CardFloor", "FLOORID", 23, {3}));
    }
    void cleanup() { db.reset(); }

    void questions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("lost");
        QTest::newRow("system card") << 1 << "遗失系统卡需重新设置所有门锁！\n\n是否标记此系统卡为遗失？";
        QTest::newRow("remote control")
            << 2
            << "遗失遥控卡需修改系统卡并使用系统卡重新设置所有门锁！\n其他遥控卡都需要修改！\n\n"
               "是否标记此遥控卡为遗失？";
        QTest::newRow("guest card") << 9 << "是否标记此客人卡为遗失？";
    }
    void questions()
    {
        QFETCH(int, type);
        QFETCH(QString, lost);
        // Only the lost question varies by type here; the damaged question and refusal text are
        // checked for type 9 alone.
        QCOMPARE(CardLoss::LostQuestion(type), lost);
        QCOMPARE(CardLoss::DamagedQuestion(9), QStringLiteral("是否标记此客人卡为损毁？"));
        QCOMPARE(CardLoss::NoRightText(9), QStringLiteral("您没有权限注销客人卡！"));
    }

    void followUps_data()
    {
        QTest::addColumn<int>("cardNo");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<int>("codeType");    // card type whose code must change (0: none)
        QTest::addColumn<int>("systemErase"); // rise of the system-card erase counter
        QTest::addColumn<QList<qint64>>("posted");
        // A lost system card marks nothing and changes no code, but raises the system-card erase
        // counter by one.
        QTest::newRow("system card") << 1 << true << QList<int>{} << 0 << 1 << QList<qint64>{};
        // Remote control 3 marks the other valid remote control (4, not erased 5) and both system
        // cards and changes the type 2 code; parameter card 6 marks the system cards and changes
        // the type 3 code.
        QTest::newRow("remote control: its type and the system cards")
            << 3 << true << QList<int>{1, 2, 4} << 2 << 0 << QList<qint64>{};
        QTest::newRow("parameter card") << 6 << true << QList<int>{1, 2} << 3 << 0 << QList<qint64>{};
        // Guest card 10 (bed 128, erase 100, lock 1) marks 11 (erase 100) and 16 (erase 50) but
        // not 12 (erase 101), 13 (lock 2), 15 (already lost) or 17 (staff), and posts its own
        // number.
        QTest::newRow("guest card at the limit: same lock, not newer")
            << 10 << true << QList<int>{11, 16} << 0 << 0 << QList<qint64>{10};
        // Card 14 has bed 5, so nothing is marked although it shares lock 1; it is still posted.
        QTest::newRow("guest card below the limit")
            << 14 << true << QList<int>{} << 0 << 0 << QList<qint64>{14};
        QTest::newRow("floor card at the limit: shared floor")
            << 20 << true << QList<int>{21} << 0 << 0 << QList<qint64>{};
        QTest::newRow("department card at the limit: same department")
            << 30 << true << QList<int>{31} << 0 << 0 << QList<qint64>{};
        // Master 40 marks 41 (erase 20) but not 42 (erase 21).
        QTest::newRow("master card at the limit: every master card not newer")
            << 40 << true << QList<int>{41} << 0 << 0 << QList<qint64>{};
        // In these rows only guest and backup cards post a GuestCardErased message.
        QTest::newRow("backup card is posted") << 18 << true << QList<int>{} << 0 << 0 << QList<qint64>{18};
        // Damaged marking skips the follow-up marks and code changes, yet a damaged guest card is
        // still posted.
        QTest::newRow("damaged remote control: no follow-up")
            << 3 << false << QList<int>{} << 0 << 0 << QList<qint64>{};
        QTest::newRow("damaged guest card") << 10 << false << QList<int>{} << 0 << 0 << QList<qint64>{10};
    }
    void followUps()
    {
        QFETCH(int, cardNo);
        QFETCH(bool, lost);
        QFETCH(QList<int>, marked);
        QFETCH(int, codeType);
        QFETCH(int, systemErase);
        QFETCH(QList<qint64>, posted);
        // Codes and the erase counter are read before marking, so the checks compare changes
        // rather than absolute values.
        const int codes[] = {GetCardCode(2), GetCardCode(3)};
        const int erase = SystemCardEraseNumber();
        const CardLoss::Card card = cardOf(cardNo);
        const CardLoss::Result r = lost ? CardLoss::MarkLost(card) : CardLoss::MarkDamaged(card);
        QCOMPARE(r.outcome, CardLoss::Result::Done);
        // Lost stores status 4, damaged status 5.
        QCOMPARE(statusOf(cardNo), lost ? 4 : 5);
        QCOMPARE(
            MYDATA->Scalar(QStringLiteral("SELECT ERASER FROM CardInfo WHERE CARDNO=?"), {cardNo}).toString(),
            QStringLiteral("值班经理"));
        QCOMPARE(SqlToDateTime(MYDATA->Scalar(QStringLiteral("SELECT ERASETIME FROM CardInfo WHERE CARDNO=?"),
                                              {cardNo})),
                 Clock::now());
        QCOMPARE(CardQueryFixture::marked(), marked);
        QCOMPARE(GetCardCode(2) != codes[0], codeType == 2);
        QCOMPARE(GetCardCode(3) != codes[1], codeType == 3);
        QCOMPARE(SystemCardEraseNumber() - erase, systemErase);
        // Posted messages stay queued until sent; posted() reads only what the recorder has
        // received.
        QCoreApplication::sendPostedEvents(&main);
        QCOMPARE(this->posted(Msg::GuestCardErased), posted);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("cardNo");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::newRow("no erase right")
            << 10 << false << int(CardLoss::Result::NoRight) << "您没有权限注销客人卡！";
        // Card 15 is already lost and card 5 erased; either gives NotValid with a text naming the
        // stored status.
        QTest::newRow("already lost")
            << 15 << true << int(CardLoss::Result::NotValid) << "此卡状态是遗失注销！";
        QTest::newRow("erased") << 5 << true << int(CardLoss::Result::NotValid) << "此卡状态是正常注销！";
    }
    void refusals()
    {
        QFETCH(int, cardNo);
        QFETCH(bool, right);
        QFETCH(int, outcome);
        QFETCH(QString, text);
        // Leaves Issue and Read but not Erase on guest cards, so card 10 is refused with NoRight.
        if (!right)
            CardRights[CardType::Guest] = CardRight::Issue | CardRight::Read;
        const CardLoss::Card card = cardOf(cardNo);
        const int before = statusOf(cardNo);
        // Both markings must refuse alike and leave status, marks and messages untouched.
        for (bool lost : {true, false}) {
            const CardLoss::Result r = lost ? CardLoss::MarkLost(card) : CardLoss::MarkDamaged(card);
            QCOMPARE(int(r.outcome), outcome);
            QCOMPARE(CardLoss::ResultText(r, card.cardType), text);
        }
        QCOMPARE(statusOf(cardNo), before);
        QVERIFY(CardQueryFixture::marked().isEmpty());
        QCoreApplication::sendPostedEvents(&main);
        QVERIFY(main.messages.isEmpty());
    }

    // A failing follow-up leaves the card valid, the codes and the marks as they were.
    void failureRollsBack()
    {
        // A trigger aborts any update of EDITFLAG, so every follow-up mark fails; the PostgreSQL
        // form needs a trigger function, the other branch uses SQLite's RAISE(ABORT).
        if (MYDATA->IsPostgres()) {
            QVERIFY(MYDATA->ExecSql(
                QStringLiteral("CREATE FUNCTION ld_fail() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql")));
            QVERIFY(
                MYDATA->ExecSql(QStringLiteral("CREATE TRIGGER ld_fail BEFORE UPDATE OF EDITFLAG ON CardInfo "
                                               "FOR EACH ROW EXECUTE FUNCTION ld_fail()")));
        } else {
            QVERIFY(
                MYDATA->ExecSql(QStringLiteral("CREATE TRIGGER ld_fail BEFORE UPDATE OF EDITFLAG ON CardInfo "
                                               "BEGIN SELECT RAISE(ABORT,'injected failure'); END")));
        }
        const int code = GetCardCode(2);
        // Remote control 3 and guest card 10 both have follow-ups that set EDITFLAG; each failure
        // must leave status 1.
        for (int cardNo : {3, 10}) {
            const CardLoss::Result r = CardLoss::MarkLost(cardOf(cardNo));
            QCOMPARE(r.outcome, CardLoss::Result::Failed);
            // The failure text is compared only by its first four characters of the update error
            // text.
            QVERIFY(CardLoss::ResultText(r, 2).startsWith(UpdateErrorText().left(4)));
            QCOMPARE(statusOf(cardNo), 1);
        }
        // The code change of the remote control is undone along with the rest, and no transaction
        // is left open.
        QCOMPARE(GetCardCode(2), code);
        QVERIFY(!MYDATA->InTransaction());
        QCoreApplication::sendPostedEvents(&main);
        QVERIFY(main.messages.isEmpty());
    }
};

QTEST_MAIN(TestCardLoss)
#include "test_cardloss.moc"
