// A workstation killed at each step of a card write (issue, replacing a presented card,
// continue stay, check-out): after the next start the register and the card images agree.
// No valid row for a card that was never written; no written card without a row the
// program recognises when the card is presented again.
#include "GuestFixture.h"
#include "data/CardWrites.h"

#include <QProcess>

class TestCardWriteCrash : public QObject
{
    Q_OBJECT
    std::unique_ptr<GuestRig> rig;
    QDateTime now, end, later;

    // Runs the station; true when it died as asked (or lived when no step was named).
    bool station(const QString& op, const QDateTime& until, const QString& killAt, QString* output)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LOCKDESK_TEST_KILL_AT"), killAt);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/card_write_station"),
                {rig->db.locator(), rig->db.home(), op, until.toString(Qt::ISODate)});
        if (!p.waitForStarted() || !p.waitForFinished(90000))
            return false;
        *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        if (killAt.isEmpty())
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        return p.exitStatus() == QProcess::CrashExit;
    }

    // The next start: resolves what the dead station left (on PostgreSQL its connection may
    // take a moment to be seen as gone).
    bool restart()
    {
        return QTest::qWaitFor(
            [] {
                CardWrites::ResolveOrphans();
                return MYDATA->Scalar(QStringLiteral("SELECT COUNT(*) FROM CardWriting")).toInt() == 0;
            },
            10000);
    }

    // Register against cards: every written card has a row that would be recognised, every
    // valid row has its card, saying what the row says.
    void checkAgreement()
    {
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE STATUS=?"),
                             {CardStatus::Pending}),
                 0);
        const CardConfig cfg = rig->enc->config();
        QHash<int, uint32_t> written; // card number -> uid
        QHash<int, CardContent> contents;
        for (uint32_t uid : rig->enc->store().list()) {
            MifareCard card;
            QCOMPARE(rig->enc->store().load(uid, &card), CardStore::Loaded);
            CardContent c;
            if (CardLayout::readCard(card, cfg, &c) != 0 || c.isEmpty())
                continue;
            const int no = int(c.cardNumber());
            written.insert(no, uid);
            contents.insert(no, c);
            const int status = rig->status(no);
            QVERIFY2(status == CardStatus::Valid || status == CardStatus::Unconfirmed,
                     qPrintable(QStringLiteral("card %1 has status %2").arg(no).arg(status)));
            const uint32_t rowId = CardIdFromColumn(
                MYDATA->Scalar(QStringLiteral("SELECT CARDID FROM CardInfo WHERE CARDNO=?"), {no}));
            QVERIFY(rowId == 0 || rowId == uid);
        }
        Dataset q(MYDATA, QStringLiteral("q_check"));
        QVERIFY(q.open(QStringLiteral("SELECT CARDNO,CARDID,ENDTIME FROM CardInfo WHERE STATUS=1")) >= 0);
        for (; !q.eof(); q.next()) {
            const int no = q.toInt(QStringLiteral("CARDNO"));
            QVERIFY2(written.contains(no), qPrintable(QStringLiteral("valid row %1 has no card").arg(no)));
            QCOMPARE(CardIdFromColumn(q.value(QStringLiteral("CARDID"))), written.value(no));
            const QDateTime rowEnd = SqlToDateTime(q.value(QStringLiteral("ENDTIME")));
            QVERIFY2(qAbs(contents.value(no).end.secsTo(rowEnd)) <= 1,
                     qPrintable(contents.value(no).end.toString() + " / " + rowEnd.toString()));
            QVERIFY(rig->opens(101, written.value(no), now.addSecs(600)));
        }
    }

private slots:
    void initTestCase() { InitTestSupport(); }
    void init()
    {
        rig = std::make_unique<GuestRig>();
        QString error;
        QVERIFY2(rig->setUpHotel(&error), qPrintable(error));
        now = QDateTime::currentDateTime();
        now = now.addMSecs(-now.time().msec());
        end = now.addDays(1);
        later = now.addDays(3);
    }
    void cleanup() { rig.reset(); }

    void killedAtEachStep_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("status"); // of the card's row after the restart (0: no row)
        QTest::addColumn<bool>("cardWritten");
        QTest::newRow("issue, before the card") << "issue"
                                                << "issue.pending" << int(CardStatus::Unconfirmed) << false;
        QTest::newRow("issue, card written") << "issue"
                                             << "issue.written" << int(CardStatus::Unconfirmed) << true;
        QTest::newRow("issue, confirmed") << "issue"
                                          << "issue.confirmed" << int(CardStatus::Valid) << true;
        QTest::newRow("present, before the erase")
            << "present"
            << "present-erase.marked" << int(CardStatus::Unconfirmed) << true;
        QTest::newRow("present, card erased")
            << "present"
            << "present-erase.written" << int(CardStatus::Unconfirmed) << false;
        QTest::newRow("continue stay, before the card")
            << "modify"
            << "modify.marked" << int(CardStatus::Unconfirmed) << true;
        QTest::newRow("continue stay, card written")
            << "modify"
            << "modify.written" << int(CardStatus::Unconfirmed) << true;
        QTest::newRow("continue stay, lived") << "modify"
                                              << "" << int(CardStatus::Valid) << true;
        QTest::newRow("check-out, before the card") << "checkout"
                                                    << "erase.marked" << int(CardStatus::Unconfirmed) << true;
        QTest::newRow("check-out, card erased") << "checkout"
                                                << "erase.written" << int(CardStatus::Unconfirmed) << false;
        QTest::newRow("check-out, lived") << "checkout"
                                          << "" << int(CardStatus::Erased) << false;
    }
    void killedAtEachStep()
    {
        QFETCH(QString, op);
        QFETCH(QString, step);
        QFETCH(int, status);
        QFETCH(bool, cardWritten);
        uint32_t uid = 0;
        int cardNo = 0;
        if (op == "issue") {
            uid = rig->enc->putNewBlankCard();
            cardNo = rig->scalar(QStringLiteral("SELECT CARDNO FROM MaxCard")) + 1;
        } else {
            const QList<uint32_t> uids = rig->issue(guestInput({{"0101", 1}}, end));
            QCOMPARE(uids.size(), 1);
            uid = uids.first();
            cardNo = rig->cardNoOf(uid);
            QVERIFY(rig->enc->putCard(uid)); // "present" erases it before the new card takes a number
        }
        QString output;
        QVERIFY2(station(op, op == "modify" ? later : end, step, &output), qPrintable(output));
        QVERIFY(restart());
        QCOMPARE(rig->status(cardNo), status);

        MifareCard card;
        QCOMPARE(rig->enc->store().load(uid, &card), CardStore::Loaded);
        CardContent c;
        const bool carries = CardLayout::readCard(card, rig->enc->config(), &c) == 0 && !c.isEmpty();
        QCOMPARE(carries, cardWritten);
        checkAgreement();
    }

    // A card whose write was never confirmed is recognised when presented: replaced after
    // the usual question, its row erased, the new card valid.
    void unconfirmedCardIsRecognised()
    {
        const uint32_t uid = rig->enc->putNewBlankCard();
        QString output;
        QVERIFY2(station("issue", end, "issue.written", &output), qPrintable(output));
        QVERIFY(restart());
        const int old = rig->scalar(QStringLiteral("SELECT CARDNO FROM MaxCard"));
        QCOMPARE(rig->status(old), int(CardStatus::Unconfirmed));
        QVERIFY(rig->opens(101, uid, now.addSecs(600))); // the card itself is fine

        MsgBox::setTestMode(true);
        MsgBox::setNextAnswer(QMessageBox::Yes);
        const GuestBuild b =
            BuildGuestRecords(guestInput({{"0101", 1}}, end), [](const QString&) { return true; });
        QCOMPARE(b.outcome, GuestBuild::Built);
        DeviceJob job = b.job();
        QCOMPARE(rig->runJob(job,
                             [uid](CardOperator& hand) {
                                 hand.queue = {uid};
                                 hand.endless = false;
                             }),
                 1);
        QVERIFY2(MsgBox::shownTexts().value(0).startsWith(QStringLiteral("此卡为未确认的客人卡！")),
                 qPrintable(MsgBox::shownTexts().join('|')));
        QCOMPARE(rig->status(old), int(CardStatus::Erased));
        QCOMPARE(rig->status(rig->cardNoOf(uid)), int(CardStatus::Valid));
        checkAgreement();
    }

    // Another station's write in progress is never resolved; this run's own neither.
    void liveWritersAreLeftAlone()
    {
        QVERIFY(
            MYDATA->ExecSql(QStringLiteral("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS) VALUES (900,9,?)"),
                            {CardStatus::Pending}));
        QVERIFY(CardWrites::Begin(900, CardWrites::Issue));
        QCOMPARE(CardWrites::ResolveOrphans(), 0);
        QCOMPARE(rig->status(900), int(CardStatus::Pending));
        if (rig->db.isPostgres()) {
            // Seen from another station: the lock is held, so the write is alive.
            auto other = rig->db.openAnother(QStringLiteral("OTHER"));
            TMYDATA* mine = MYDATA;
            MYDATA = other.get();
            QCOMPARE(CardWrites::ResolveOrphans(), 0);
            MYDATA = mine;
        }
        QVERIFY(CardWrites::Finish(900));
        CardWrites::Release(900);
        // No mark left: the row is resolved.
        QCOMPARE(CardWrites::ResolveOrphans(), 1);
        QCOMPARE(rig->status(900), int(CardStatus::Unconfirmed));
    }
};

QTEST_MAIN(TestCardWriteCrash)
#include "test_cardwrite_crash.moc"
