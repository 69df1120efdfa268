/*
 * Runs issuing jobs through a DeviceRig fixture that combines the progress window, the worker
 * thread, a virtual encoder, the test database and lock models. Each test builds a DeviceJob with
 * the Rec helpers and runs it through rig->runJob. Some tests pass a setup callback to script the
 * simulated CardOperator: which cards lie on the reader and when to cancel. The tests then check
 * what that operator saw, the CardInfo and CardLock rows, the MsgBox texts and whether a LockModel
 * opens for a card at a moment inside the stay. Every test starts from a new rig and a fixed
 * clock, and scripted MsgBox answers are used in the order they were queued.
 */
#include "DeviceFixture.h"
#include "cards/CardErrors.h"
#include "cards/TDeviceThread.h"
#include "encoder/CardLayout.h"

#include <QTranslator>

using namespace EncoderResult;

// Issuing jobs driven end to end: progress window, worker, virtual encoder, database, locks.
class TestDeviceJobs : public QObject
{
    Q_OBJECT
private:
    // Rebuilt in init and dropped in cleanup, so each test starts with a fresh database holding
    // only rooms 101 and 102.
    std::unique_ptr<DeviceRig> rig;
    // start and end bound the stay of every record; inStay lies between them and is the moment at
    // which cards are presented to lock models.
    const QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(14, 0));
    const QDateTime end = QDateTime(QDate(2026, 5, 3), QTime(12, 0));
    const QDateTime inStay = QDateTime(QDate(2026, 5, 2), QTime(9, 0));

    // Counts CardInfo rows that match a WHERE fragment; the default "1=1" counts every row. The
    // fragment is pasted into the SQL, so values go through args, not into the text.
    int cardRows(const QString& where = QStringLiteral("1=1"), const SqlArgs& args = {})
    {
        return rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE ") + where, args);
    }
    QList<int> cardNumbers(int type)
    {
        // Card numbers of one card type in ascending order; empty when the query yields no rows.
        QList<int> out;
        Dataset q(MYDATA, QStringLiteral("q"));
        // open returning more than zero means there are rows; the do/while reads the row open
        // landed on before calling next, so the first card number is not skipped.
        if (q.open(QStringLiteral("SELECT CARDNO FROM CardInfo WHERE CARDTYPE=? ORDER BY CARDNO"), {type}) >
            0)
            do
                out << q.toInt(QStringLiteral("CARDNO"));
            while (q.next());
        return out;
    }
    // Issues one card of the record on a new blank card; returns its uid (0 on failure).
    uint32_t issueOne(const IssueRecord& r)
    {
        // A job for one card of the record; anything but result 1 counts as failure and gives uid
        // 0.
        DeviceJob job = Rec::job(r, 1);
        if (rig->runJob(job) != 1)
            return 0;
        // After the run, the job's record carries the uid of the card that was written.
        return job.records.first().cardId();
    }

private slots:
    void initTestCase()
    {
        // Test mode lets message boxes take answers queued with setNextAnswer; the clock is fixed
        // one hour before start, so the stay has not yet begun.
        InitTestSupport();
        MsgBox::setTestMode(true);
        Clock::setNow(QDateTime(QDate(2026, 5, 1), QTime(13, 0)));
    }
    void init()
    {
        // setUp reports its reason through error, which QVERIFY2 prints on failure.
        rig = std::make_unique<DeviceRig>();
        QString error;
        QVERIFY2(rig->setUp(&error), qPrintable(error));
        QVERIFY(rig->addRoom(101, QStringLiteral("101")));
        QVERIFY(rig->addRoom(102, QStringLiteral("102")));
    }
    void cleanup()
    {
        rig.reset();
        // Clears the recorded message texts so that one test's dialogs do not satisfy another
        // test's checks.
        MsgBox::clearShown();
    }

    void threeGuestCardsOfOneRoom()
    {
        IssueRecord r = Rec::guest(101, QStringLiteral("101"), start, end);
        // A holder with an apostrophe and double quotes; the HOLDER=? count below shows the name
        // was stored unchanged on all three rows.
        const QString holder = QStringLiteral("O'Brien \"Bob\"");
        r.setHolder(holder);
        DeviceJob job = Rec::job(r, 3);
        // Result 1 is success; done counts the cards written, and result 0 means no error is left
        // on the job.
        QCOMPARE(rig->runJob(job), 1);
        QCOMPARE(job.done, 3);
        QCOMPARE(job.result, 0u);
        // lastOperator records what the simulated operator saw: progress maxima, counters,
        // captions, messages and the uids it put on the reader.
        const auto& seen = *rig->lastOperator;
        QVERIFY2(seen.maxima.contains(12), qPrintable(QString::number(seen.maxima.last())));
        QVERIFY(!seen.maxima.contains(4));
        // With a count of three, each card is counted as "[n/3]".
        QCOMPARE(seen.counters, (QStringList{"[1/3]", "[2/3]", "[3/3]"}));
        QVERIFY(seen.captions.contains(QStringLiteral("发行客人卡[101]")));
        QVERIFY(seen.captions.contains(QStringLiteral("发行客人卡[101]成功！")));

        const QList<int> numbers = cardNumbers(CardType::Guest);
        QCOMPARE(numbers.size(), 3);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE STATUS=1 AND HOLDER=?"),
                             {holder}),
                 3);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardLock WHERE LOCKID=101")), 3);
        // All three cards of the room share a single BEDNO.
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(DISTINCT BEDNO) FROM CardInfo WHERE CARDTYPE=9")),
                 1);
        // Every row carries a real uid; a row with CARDID 0 or NULL would be a row without a
        // written card.
        QCOMPARE(
            rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardInfo WHERE CARDID=0 OR CARDID IS NULL")), 0);
        // The main window got one GuestCardIssued change per card.
        QCOMPARE(rig->main.changes(Msg::GuestCardIssued).size(), 3);

        // Every card opens its room and no other.
        LockModel room101 = rig->lock(101, {{9, 0x1234}});
        LockModel room102 = rig->lock(102, {{9, 0x1234}});
        // Each presented uid must open room 101 and be refused by room 102 with NotThisLock.
        for (uint32_t uid : seen.presented) {
            QVERIFY(rig->present(room101, uid, inStay).open);
            QCOMPARE(rig->present(room102, uid, inStay).reason, LockModel::Reason::NotThisLock);
        }
    }

    void countZeroIssuesUntilCancel()
    {
        // A count of zero means the job issues card after card until it is cancelled; the counters
        // then read "[n]" with no total.
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 0);
        QCOMPARE(rig->runJob(job,
                             [this](CardOperator& op) {
                                 // Cancels only once two written rows exist and the reader is
                                 // empty, so the cancel falls between cards, not in the middle of
                                 // a write.
                                 op.cancelWhen = [this] {
                                     return cardRows(QStringLiteral("CARDID<>0")) >= 2 &&
                                            rig->enc->cardOnReader() == 0;
                                 };
                             }),
                 1);
        // The job still returns 1 because cards were issued; done is 2 and no third row was left
        // behind.
        QCOMPARE(job.done, 2);
        const auto& seen = *rig->lastOperator;
        QVERIFY(seen.maxima.contains(4));
        QVERIFY(seen.counters.contains(QStringLiteral("[1]")) &&
                seen.counters.contains(QStringLiteral("[2]")));
        QVERIFY(seen.captions.contains(QStringLiteral("发行客人卡")));
        // Nothing half-done: no row without its card.
        QCOMPARE(cardRows(), 2);
        QCOMPARE(cardRows(QStringLiteral("CARDID=0 OR CARDID IS NULL")), 0);
    }

    void cancelBeforeAnyCardGivesTwo()
    {
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job,
                             [](CardOperator& op) {
                                 // The cancel fires as soon as the waiting caption appears, before
                                 // any card was presented, so the job returns 2 with nothing done
                                 // and no row.
                                 op.endless = false;
                                 op.cancelWhen = [&op] {
                                     return op.captions.contains(QStringLiteral("发行客人卡"));
                                 };
                             }),
                 2);
        QCOMPARE(job.done, 0);
        QCOMPARE(cardRows(), 0);
    }

    void validStaffCardErasedAndRewritten()
    {
        // First issues a staff card for room 101; its uid is then put on the reader for the guest
        // job.
        const uint32_t staffUid = issueOne(Rec::staff(101, start, end));
        QVERIFY(staffUid);
        const int staffNo = cardNumbers(CardType::Staff).value(0);
        MsgBox::clearShown();
        // Answers the valid-card question with Yes, so the staff card is erased and reused.
        MsgBox::setNextAnswer(QMessageBox::Yes);

        DeviceJob job = Rec::job(Rec::guest(101, QStringLiteral("101"), start, end), 1);
        // op.queue puts the given uid on the reader first.
        QCOMPARE(rig->runJob(job, [staffUid](CardOperator& op) { op.queue = {staffUid}; }), 1);
        // The question is joined with \r: a header with the end date, then a room line, then the
        // closing question.
        const QString question = MsgBox::shownTexts().value(0);
        QVERIFY2(question.startsWith(QStringLiteral("此卡为有效职员卡！\r\r截止日期：")),
                 qPrintable(question));
        QVERIFY(question.contains(QStringLiteral("\r房号：101\r\r")));
        QVERIFY(question.endsWith(QStringLiteral("是否立即注销并发行新卡？")));
        // The staff row is erased, and the session operator name is recorded as eraser.
        QCOMPARE(rig->status(staffNo), int(CardStatus::Erased));
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT ERASER FROM CardInfo WHERE CARDNO=?"), {staffNo})
                     .toString(),
                 QStringLiteral("测试员"));
        // The same physical card now carries the guest card.
        QCOMPARE(job.records.first().cardId(), staffUid);
        // A lock that knows both key entries still opens for the rewritten card.
        LockModel room = rig->lock(101, {{9, 0x1234}, {8, 0x2345}});
        QVERIFY(rig->present(room, staffUid, inStay).open);
        QCOMPARE(
            cardRows(QStringLiteral("CARDTYPE=9 AND STATUS=1 AND CARDID=?"), {CardIdColumnValue(staffUid)}),
            1);
    }

    // A job that names its operator runs with that name and those rights, whatever the
    // session holds: the worker reads no session of its own.
    void jobNamingItsOperatorRunsForIt()
    {
        const uint32_t staffUid = issueOne(Rec::staff(101, start, end));
        QVERIFY(staffUid);
        const int staffNo = cardNumbers(CardType::Staff).value(0);
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Yes);
        DeviceJob job = Rec::job(Rec::guest(101, QStringLiteral("101"), start, end), 1);
        // The job carries its own operator name and rights, while the session's card rights are
        // cleared and its name set to someone else. Reading the session would therefore lack the
        // erase right or record the wrong name.
        job.by.known = true;
        job.by.name = QStringLiteral("夜班");
        job.by.cardRights = QList<int>(CardRightsSize, CardRight::Issue | CardRight::Read | CardRight::Erase);
        ClearCardRights();
        CurrentFullName = QStringLiteral("测试员");
        QCOMPARE(rig->runJob(job, [staffUid](CardOperator& op) { op.queue = {staffUid}; }), 1);
        QCOMPARE(rig->status(staffNo), int(CardStatus::Erased));
        QCOMPARE(MYDATA->Scalar(QStringLiteral("SELECT ERASER FROM CardInfo WHERE CARDNO=?"), {staffNo})
                     .toString(),
                 QStringLiteral("夜班"));
        // The named operator is also recorded as the issuer of the new guest card.
        QCOMPARE(cardRows(QStringLiteral("CARDTYPE=9 AND STATUS=1 AND ISSUER=?"), {QStringLiteral("夜班")}),
                 1);
    }

    void validStaffCardKeptOnNo()
    {
        const uint32_t staffUid = issueOne(Rec::staff(101, start, end));
        const int staffNo = cardNumbers(CardType::Staff).value(0);
        MsgBox::clearShown();
        // No keeps the staff card valid; the job completes on a different card.
        MsgBox::setNextAnswer(QMessageBox::No);
        DeviceJob job = Rec::job(Rec::guest(101, QStringLiteral("101"), start, end), 1);
        QCOMPARE(rig->runJob(job, [staffUid](CardOperator& op) { op.queue = {staffUid}; }), 1);
        QCOMPARE(rig->status(staffNo), int(CardStatus::Valid));
        QVERIFY(job.records.first().cardId() != staffUid);
    }

    void validCardWithoutEraseRightRefused_data()
    {
        QTest::addColumn<int>("cardType");
        QTest::addColumn<bool>("withRight");
        // A system card is refused even with the right; a staff card is refused once its type
        // loses the erase right.
        QTest::newRow("system card") << int(CardType::System) << true;
        QTest::newRow("staff card, no erase right") << int(CardType::Staff) << false;
    }
    void validCardWithoutEraseRightRefused()
    {
        QFETCH(int, cardType);
        QFETCH(bool, withRight);
        const IssueRecord first =
            cardType == CardType::Staff ? Rec::staff(101, start, end) : Rec::simple(cardType, 0x01);
        const uint32_t uid = issueOne(first);
        QVERIFY(uid);
        const int no = cardNumbers(cardType).value(0);
        // CardRights is indexed by card type; this leaves Issue and Read and drops Erase.
        if (!withRight)
            CardRights[cardType] = CardRight::Issue | CardRight::Read;
        MsgBox::clearShown();
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job, [uid](CardOperator& op) { op.queue = {uid}; }), 1);
        // No question is asked; a caption naming the card type is shown instead, and the job moves
        // on to another card.
        QVERIFY2(MsgBox::shownTexts().isEmpty(), qPrintable(MsgBox::shownTexts().join('|')));
        QVERIFY(rig->lastOperator->captions.contains(
            QStringLiteral("此卡为有效%1！").arg(CardTypeName(cardType))));
        QCOMPARE(rig->status(no), int(CardStatus::Valid));
        QVERIFY(job.records.first().cardId() != uid);
    }

    void cardOfAnotherInstallationWrittenOver()
    {
        // A card issued by another hotel (other identity) lies on the reader.
        CardConfig mine = rig->enc->config();
        // Switches the encoder to another hotel and group and writes a guest card for room 5. It
        // then takes that card off and restores the local config, so the card carries a foreign
        // identity.
        CardConfig other = mine;
        other.hotelId = 99;
        other.groupId = 42;
        rig->enc->setConfig(other);
        const uint32_t foreign = rig->enc->putNewBlankCard();
        uint32_t id = 0;
        IssueRecord theirs = Rec::guest(5, QString(), start, end);
        theirs.setKeyData(9, 500);
        // IssueKey returns 0 on success and fills id.
        QCOMPARE(rig->enc->IssueKey(QStringLiteral("USB"), theirs.issueArgs(), &id), 0u);
        rig->enc->takeCard();
        rig->enc->setConfig(mine);

        MsgBox::clearShown();
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        // The foreign card is written over without any question and then opens room 101.
        QCOMPARE(rig->runJob(job, [foreign](CardOperator& op) { op.queue = {foreign}; }), 1);
        QVERIFY(MsgBox::shownTexts().isEmpty());
        QCOMPARE(job.records.first().cardId(), foreign);
        LockModel room = rig->lock(101, {{9, 0x1234}});
        QVERIFY(rig->present(room, foreign, inStay).open);
    }

    void unreadableCardNamedAndSkipped()
    {
        // A blank card is made and taken off. Its store file is then resized to 1000 bytes, so the
        // encoder can no longer read it.
        const uint32_t damaged = rig->enc->putNewBlankCard();
        rig->enc->takeCard();
        QFile f(rig->enc->store().cardPath(damaged));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(1000));
        f.close();
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job, [damaged](CardOperator& op) { op.queue = {damaged}; }), 1);
        // The damaged card gets a caption and is skipped; the job writes one row on another card.
        QVERIFY(rig->lastOperator->captions.contains(QStringLiteral("此卡已损坏！")));
        QVERIFY(job.records.first().cardId() != damaged);
        QCOMPARE(cardRows(), 1);
    }

    void cardRemovedDuringTheWrite_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("told");
        // An empty language installs no translator, so the message appears in the source language.
        QTest::newRow("chinese") << QString()
                                 << QStringLiteral("IC卡在写入完成前被移走，没有写入。\n请插入IC卡...");
        QTest::newRow("english") << QStringLiteral("lockdesk_en")
                                 << QStringLiteral(
                                        "The card was taken off before it was written; it is unchanged.\n"
                                        "Please insert an IC card...");
    }
    void cardRemovedDuringTheWrite()
    {
        QFETCH(QString, language);
        QFETCH(QString, told);
        QTranslator english;
        if (!language.isEmpty()) {
            // LD_QM_DIR names the directory that holds the translation files.
            QVERIFY(english.load(language, QStringLiteral(LD_QM_DIR)));
            QCoreApplication::installTranslator(&english);
        }
        // Only the next write fails. The first attempt's row is rolled back, and the retry uses a
        // new card number, so number 1 stays unused and only number 2 remains.
        rig->enc->failNextWrite();
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job), 1);
        // The first attempt's row is gone; the card carries the second number.
        QCOMPARE(cardNumbers(CardType::Guest), QList<int>{2});
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardLock")), 1);
        QVERIFY(rig->lastOperator->maxima.contains(4));
        // The operator is told why the window asks for the card again.
        QVERIFY2(rig->lastOperator->messages.contains(told),
                 qPrintable(rig->lastOperator->messages.join(QLatin1Char('|'))));
        QCoreApplication::removeTranslator(&english);
        const uint32_t uid = job.records.first().cardId();
        // CardIdFromColumn turns the stored CARDID back into the uid, which must match the card
        // that was written.
        QCOMPARE(
            CardIdFromColumn(MYDATA->Scalar(QStringLiteral("SELECT CARDID FROM CardInfo WHERE CARDNO=2"))),
            uid);
        LockModel room = rig->lock(101, {{9, 0x1234}});
        QVERIFY(rig->present(room, uid, inStay).open);
    }

    void encoderErrorRetriedThenCancelled()
    {
        // Two issue calls fail. The queued answers are Retry then Cancel, so two failure messages
        // are shown and the job ends with result 2.
        rig->enc->issueFailures = 2;
        MsgBox::setNextAnswer(QMessageBox::Retry);
        MsgBox::setNextAnswer(QMessageBox::Cancel);
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job), 2);
        QCOMPARE(MsgBox::shownTexts(), (QStringList{"写卡失败！", "写卡失败！"}));
        QCOMPARE(job.done, 0);
        QCOMPARE(job.result, 0xFFFF000Du);
        // No row claims the card that was never written.
        QCOMPARE(cardRows(), 0);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardLock")), 0);
    }

    void encoderErrorRetriedThenWritten()
    {
        // One failure, then Retry: the second call writes the card and leaves one valid row.
        rig->enc->issueFailures = 1;
        MsgBox::setNextAnswer(QMessageBox::Retry);
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QCOMPARE(rig->runJob(job), 1);
        QCOMPARE(cardRows(QStringLiteral("STATUS=1")), 1);
    }

    void keyFlag3ReplacesTheOlderCards()
    {
        DeviceJob two = Rec::job(Rec::guest(101, QStringLiteral("101"), start, end), 2);
        QCOMPARE(rig->runJob(two), 1);
        // Keeps the uids and numbers of the two older cards before a new single card is issued an
        // hour later.
        const QList<uint32_t> older = rig->lastOperator->presented;
        QCOMPARE(older.size(), 2);
        const QList<int> olderNos = cardNumbers(CardType::Guest);

        Clock::advance(3600);
        DeviceJob fresh = Rec::job(Rec::guest(101, QStringLiteral("101"), start, end), 1);
        QCOMPARE(rig->runJob(fresh), 1);
        const uint32_t newUid = fresh.records.first().cardId();
        // Every older row is marked Replaced, leaving only the new card valid.
        for (int no : olderNos)
            QCOMPARE(rig->status(no), int(CardStatus::Replaced));
        QCOMPARE(cardRows(QStringLiteral("STATUS=1")), 1);

        // The lock learns the new erase number from the new card and refuses the older ones.
        LockModel room = rig->lock(101, {{9, 0x1234}});
        QVERIFY(rig->present(room, newUid, inStay).open);
        for (uint32_t uid : older)
            QCOMPARE(rig->present(room, uid, inStay).reason, LockModel::Reason::Erased);
    }

    void liftCardKeepsTheWindowsNumbers()
    {
        // A lift card whose bed number 5, erase number 777 and floor 3 are set on the record must
        // reach CardInfo and CardLift unchanged.
        IssueRecord r = Rec::simple(CardType::Lift, 5);
        r.setEraseNo(777);
        r.setStartTime(start);
        r.setEndTime(end);
        r.setLiftFloor(0, 3);
        QVERIFY(issueOne(r));
        const int no = cardNumbers(CardType::Lift).value(0);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT BEDNO FROM CardInfo WHERE CARDNO=?"), {no}), 5);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT ERASENO FROM CardInfo WHERE CARDNO=?"), {no}), 777);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT FLOOR FROM CardLift WHERE CARDNO=?"), {no}), 3);
        // One StaffCardChanged change, with value 0, reaches the main window.
        QCOMPARE(rig->main.changes(Msg::StaffCardChanged), QList<qint64>{0});
    }

    void insertFailureAsksRetryOrCancel()
    {
        // Every CardInfo insert fails.
        const bool made =
            rig->db.isPostgres()
                ? MYDATA->ExecSql("CREATE FUNCTION refuse_card() RETURNS trigger AS $$ BEGIN RAISE "
                                  "EXCEPTION 'refused'; END $$ LANGUAGE plpgsql") &&
                      MYDATA->ExecSql("CREATE TRIGGER refuse BEFORE INSERT ON CardInfo FOR EACH ROW "
                                      "EXECUTE FUNCTION refuse_card()")
                : MYDATA->ExecSql("CREATE TRIGGER refuse BEFORE INSERT ON CardInfo BEGIN SELECT "
                                  "RAISE(ABORT,'refused'); END");
        // Shows the database error if creating the trigger failed.
        QVERIFY2(made, qPrintable(MYDATA->LastProviderError()));
        MsgBox::setNextAnswer(QMessageBox::Retry);
        MsgBox::setNextAnswer(QMessageBox::Cancel);
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        // Retry then Cancel gives two update-failure messages, result 2 and no rows.
        QCOMPARE(rig->runJob(job), 2);
        QCOMPARE(MsgBox::shownTexts().size(), 2);
        for (const QString& text : MsgBox::shownTexts())
            QVERIFY2(text.startsWith(QStringLiteral("更新数据失败！")), qPrintable(text));
        QCOMPARE(cardRows(), 0);
        QCOMPARE(rig->scalar(QStringLiteral("SELECT COUNT(*) FROM CardLock")), 0);
        // The card on the reader stayed blank.
        QByteArray key;
        uint32_t id = 0;
        // Puts the last presented card back and reads it: it is still blank, so the failed insert
        // stopped the job before the encoder wrote.
        rig->enc->putCard(rig->lastOperator->presented.last());
        QCOMPARE(rig->enc->ReadKey(QStringLiteral("USB"), &key, &id), BlankCard);
    }

    void validGuestCardErasedIsAnnounced()
    {
        DeviceJob first = Rec::job(Rec::guest(101, QStringLiteral("101"), start, end), 1);
        QCOMPARE(rig->runJob(first), 1);
        const uint32_t uid = first.records.first().cardId();
        const int no = first.records.first().cardNo();
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Yes);
        // The job for room 102 is given the valid guest card of room 101; Yes erases and rewrites
        // it.
        DeviceJob again = Rec::job(Rec::guest(102, QStringLiteral("102"), start, end), 1);
        QCOMPARE(rig->runJob(again, [uid](CardOperator& op) { op.queue = {uid}; }), 1);
        // The question for a guest card includes a check-in date line.
        QVERIFY(MsgBox::lastText().contains(QStringLiteral("入住日期：")));
        // Delivers pending events so that the GuestCardErased change for the old card number has
        // arrived before it is checked.
        QCoreApplication::processEvents();
        QCOMPARE(rig->main.changes(Msg::GuestCardErased), QList<qint64>{no});
        QCOMPARE(rig->status(no), int(CardStatus::Erased));
        LockModel room102 = rig->lock(102, {{9, 0x1234}});
        QVERIFY(rig->present(room102, uid, inStay).open);
    }

    void windowDestroyedWhileBusyLeavesNoRow()
    {
        // The operator keeps answering "retry" to a failing write until the window goes away.
        rig->enc->issueFailures = 1 << 30;
        for (int i = 0; i < 100000; ++i)
            MsgBox::setNextAnswer(QMessageBox::Retry);
        {
            // op is declared after dlg, so it is destroyed first when the block ends.
            TF_DevExe dlg;
            dlg.job() = Rec::job(Rec::guest(101, QString(), start, end), 1);
            CardOperator op(rig->enc.get(), &dlg);
            dlg.show();
            // Waits until an attempt's row exists, then leaves the block and destroys the window
            // mid-attempt. Afterwards no row may remain and the port must be free.
            QTRY_VERIFY(cardRows() == 1);
        }
        MsgBox::setTestMode(true); // drops the answers left over
        QCOMPARE(cardRows(), 0);
        QVERIFY(!TDeviceThread::portBusy(DevicePortText()));
    }

    void secondJobOnTheSameEncoderRefused()
    {
        DeviceJob job = Rec::job(Rec::guest(101, QString(), start, end), 1);
        TF_DevExe first;
        first.job() = job;
        first.show();
        // The first window is busy and holds the encoder's port.
        QTRY_VERIFY(first.busy());
        TF_DevExe second;
        second.job() = job;
        QSignalSpy finished(&second, &QDialog::finished);
        second.show();
        QVERIFY(finished.wait(5000));
        // The second window finishes at once with result 2 and shows the busy text.
        QCOMPARE(finished.first().first().toInt(), 2);
        QCOMPARE(MsgBox::lastText(), TDeviceThread::busyText());
        // The busy window cannot be closed; cancel ends it.
        first.close();
        QVERIFY(first.isVisible());
        QSignalSpy firstDone(&first, &QDialog::finished);
        QTRY_VERIFY(first.findChild<QPushButton*>(QStringLiteral("B_Cancel"))->isEnabled());
        first.findChild<QPushButton*>(QStringLiteral("B_Cancel"))->click();
        QVERIFY(firstDone.wait(5000));
        QCOMPARE(firstDone.first().first().toInt(), 2);
    }

    void readerStatusInEnglish()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral("lockdesk_en"), QStringLiteral(LD_QM_DIR)));
        QCoreApplication::installTranslator(&english);
        QStringList lines;
        // Only the patterns for which BeepLed returns 0 add a line. Eight lines in total means all
        // seven patterns succeeded, plus the line for the unknown card.
        for (int pattern : {0, 2, 3, 5, 8, 10, 77})
            if (rig->enc->BeepLed(QString(), pattern) == 0)
                lines << rig->enc->lastFeedback();
        rig->enc->putCard(0x0DEAD001); // no such card: the reader says so
        uint32_t id = 0;
        rig->enc->GetMFCardID(QString(), &id);
        lines << rig->enc->lastFeedback();
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(lines.size(), 8);
        for (const QString& line : lines)
            for (QChar c : line)
                QVERIFY2(c.unicode() < 0x2E80, qPrintable(line)); // no Chinese
    }

    void escCancelsTheWaitForACard()
    {
        // With no card on the reader the window waits; Escape then acts as Cancel, giving result 2
        // and no row.
        rig->enc->takeCard(); // the window waits for a card
        TF_DevExe w;
        w.job() = Rec::job(Rec::guest(101, QString(), start, end), 1);
        QSignalSpy done(&w, &QDialog::finished);
        w.show();
        QTRY_VERIFY(w.busy());
        QTRY_VERIFY(w.findChild<QPushButton*>(QStringLiteral("B_Cancel"))->isEnabled());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(done.wait(5000));
        QCOMPARE(done.first().first().toInt(), 2);
        QCOMPARE(cardRows(), 0);
    }
};

// QTEST_MAIN creates a full application because these tests show real windows.
QTEST_MAIN(TestDeviceJobs)
#include "test_devicejobs.moc"
