/*
 * Drives the card-read window and the record-read device job, each test on a fresh device rig with
 * rooms 101 and 102. Cards are issued through a one-card job, then handed to a scripted
 * CardOperator whose queue holds that card's UID. A cancelWhen predicate, checked against the
 * captions the operator has collected, lets a test close a window that stays open after a refusal.
 * The window tests check the result code, the message boxes and the OpenCardForm messages posted
 * to the main window. The record tests first have a lock model write records onto a card image in
 * the encoder's store, then read them back through the job and compare them byte for byte.
 */
#include "DeviceFixture.h"
#include "cards/TF_ReadCard.h"
#include "encoder/CardRecords.h"

// Reading cards: the read window (operation 4) and the record-read job (operation 6).
class TestReadCard : public QObject
{
    Q_OBJECT
private:
    // Built in init and dropped in cleanup, so each test starts with its own database and encoder
    // store.
    std::unique_ptr<DeviceRig> rig;
    // Stay of the issued cards; inStay lies between start and end, so a valid card opens its lock
    // at that time.
    const QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(14, 0));
    const QDateTime end = QDateTime(QDate(2026, 5, 3), QTime(12, 0));
    const QDateTime inStay = QDateTime(QDate(2026, 5, 2), QTime(9, 0));

    // Returns 0 unless the job finished exactly one card, so callers can QVERIFY the UID directly.
    uint32_t issueOne(const IssueRecord& r)
    {
        DeviceJob job = Rec::job(r, 1);
        return rig->runJob(job) == 1 ? job.records.first().cardId() : 0;
    }
    int cardNoOf(uint32_t uid)
    {
        // Only a live row (STATUS=1) matches; the UID is converted by CardIdColumnValue before it
        // is compared with the CARDID column.
        return rig->scalar(QStringLiteral("SELECT CARDNO FROM CardInfo WHERE CARDID=? AND STATUS=1"),
                           {CardIdColumnValue(uid)});
    }
    // Runs the read window with the card on the reader; the operator cancels when cancelOn is seen.
    int read(TF_ReadCard& dlg, uint32_t uid, const QString& cancelOn = {}, QStringList* captions = nullptr)
    {
        // The operator lives on this stack frame and cancelWhen captures it by reference, so the
        // predicate must not be used after this call returns.
        CardOperator op(rig->enc.get(), &dlg);
        op.queue = {uid};
        op.endless = false;
        if (!cancelOn.isEmpty())
            op.cancelWhen = [&op, cancelOn] { return op.captions.contains(cancelOn); };
        // Result 1 means the window accepted the card and 2 that it was cancelled, as the tests
        // below expect.
        const int result = rig->run(&dlg);
        QCoreApplication::processEvents(); // what the window posted to the main window
        if (captions)
            *captions = op.captions;
        return result;
    }
    // Keeps only OpenCardForm entries; the tests read the card type from element 1 and the
    // ReadResult from element 3.
    QList<std::tuple<int, qint64, qint64, QVariant>> openCardMessages()
    {
        QList<std::tuple<int, qint64, qint64, QVariant>> out;
        for (const auto& m : rig->main.messages)
            if (std::get<0>(m) == Msg::OpenCardForm)
                out << m;
        return out;
    }
    // A record-read job whose storing step answers `stores`.
    DeviceJob recordJob(bool stores = true)
    {
        DeviceJob job;
        job.operation = DeviceOp::ReadRecords;
        job.count = 1;
        // Stands in for the storing step of the job; answering false lets a test see what stays on
        // the card when storing fails.
        job.storeRecords = [stores](const RecordReadResult&) { return stores; };
        return job;
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        // A fixed clock keeps issue and read results independent of the real date.
        Clock::setNow(QDateTime(QDate(2026, 5, 1), QTime(13, 0)));
    }
    void init()
    {
        rig = std::make_unique<DeviceRig>();
        QString error;
        QVERIFY2(rig->setUp(&error), qPrintable(error));
        QVERIFY(rig->addRoom(101, QStringLiteral("101")));
        QVERIFY(rig->addRoom(102, QStringLiteral("102")));
    }
    void cleanup()
    {
        rig.reset();
        MsgBox::clearShown();
    }

    void readsALiftCardAsALiftCard()
    {
        IssueRecord r = Rec::simple(CardType::Lift, 1);
        r.setEndTime(end);
        const uint32_t uid = issueOne(r);
        QVERIFY(uid);
        // Drops what issuing posted, so only the read's messages are counted.
        rig->main.messages.clear();
        TF_ReadCard dlg;
        QCOMPARE(read(dlg, uid), 1);
        QCOMPARE(dlg.readResult().cardType, int(CardType::Lift));
        const auto sent = openCardMessages();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(std::get<1>(sent.first()), qint64(CardType::Lift));
        const ReadResult posted = std::get<3>(sent.first()).value<ReadResult>();
        QCOMPARE(posted.cardNo, cardNoOf(uid));
        QCOMPARE(posted.cardId, uid);
        // Key data travels in full, 128 bytes, not just the three bytes used elsewhere.
        QCOMPARE(posted.keyData.size(), 128);
        // The posted result must survive conversion to bytes and back, checked on the card number.
        QCOMPARE(ReadResult::fromBytes(posted.toBytes()).cardNo, posted.cardNo);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("kind"); // 0 staff card without read right, 1 blank card, 2 unknown card
        QTest::addColumn<QString>("caption");
        QTest::newRow("no read right") << 0 << QStringLiteral("您没有权限读职员卡！");
        QTest::newRow("blank card") << 1 << QStringLiteral("此卡是空白卡！");
        QTest::newRow("row missing") << 2 << QStringLiteral("此卡详细信息不存在！");
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        uint32_t uid = 0;
        // The blank card is created in the store and taken off the reader again, so only the
        // operator's queue presents it for the read.
        if (kind == 1) {
            uid = rig->enc->putNewBlankCard();
            rig->enc->takeCard();
        } else {
            uid = issueOne(Rec::staff(101, start, end));
            QVERIFY(uid);
            // Kind 0 leaves staff cards only Issue and Erase rights; kind 2 deletes every CardInfo
            // row, so the issued card has no detail row.
            if (kind == 0)
                CardRights[CardType::Staff] = CardRight::Issue | CardRight::Erase;
            else
                QVERIFY(MYDATA->ExecSql(QStringLiteral("DELETE FROM CardInfo")));
        }
        rig->main.messages.clear();
        TF_ReadCard dlg;
        QStringList captions;
        // The window stays open (waiting for another card) until the operator cancels.
        QCOMPARE(read(dlg, uid, caption, &captions), 2);
        QVERIFY2(captions.contains(caption), qPrintable(captions.join('|')));
        // No refusal may post an OpenCardForm message.
        QVERIFY(openCardMessages().isEmpty());
    }

    void guestModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("staffCard");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("box"); // empty: no box
        // Mode 1 accepts a guest card only for the given room; a wrong room or a staff card ends
        // in a box and result 2. Mode 2 with no room accepts the guest card.
        QTest::newRow("continue stay, own room") << 1 << "101" << false << 1 << QString();
        QTest::newRow("change room, any room") << 2 << QString() << false << 1 << QString();
        QTest::newRow("continue stay, wrong room")
            << 1 << "102" << false << 2 << QStringLiteral("查询数据失败！");
        QTest::newRow("continue stay, staff card")
            << 1 << "101" << true << 2 << QStringLiteral("此卡非指定房间的客人卡！");
    }
    void guestModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, room);
        QFETCH(bool, staffCard);
        QFETCH(int, result);
        QFETCH(QString, box);
        const uint32_t uid = issueOne(staffCard ? Rec::staff(101, start, end)
                                                : Rec::guest(101, QStringLiteral("101"), start, end));
        QVERIFY(uid);
        rig->main.messages.clear();
        MsgBox::clearShown();
        TF_ReadCard dlg;
        dlg.setMode(mode);
        dlg.setRoomNo(room);
        QCOMPARE(read(dlg, uid), result);
        // Without a box there must be no message box at all and exactly one OpenCardForm carrying
        // the mode and the guest type; otherwise the last box must start with the expected caption
        // and nothing is posted.
        if (box.isEmpty()) {
            QVERIFY(MsgBox::shownTexts().isEmpty());
            QCOMPARE(openCardMessages().size(), 1);
            const ReadResult posted = std::get<3>(openCardMessages().first()).value<ReadResult>();
            QCOMPARE(posted.mode, mode);
            QCOMPARE(posted.cardType, int(CardType::Guest));
        } else {
            QVERIFY2(MsgBox::lastText().startsWith(box), qPrintable(MsgBox::lastText()));
            QVERIFY(openCardMessages().isEmpty());
        }
    }

    void readsTheRecordsADataCardCollected()
    {
        const uint32_t guestUid = issueOne(Rec::guest(101, QStringLiteral("101"), start, end));
        const uint32_t dataUid = issueOne(Rec::simple(CardType::Data, 0x10)); // read all records
        QVERIFY(guestUid && dataUid);
        LockModel room = rig->lock(101, {{9, 0x1234}, {15, 0x3456}});
        // Three openings a minute apart give the lock three log entries in time order.
        for (int i = 0; i < 3; ++i)
            QVERIFY(rig->present(room, guestUid, inStay.addSecs(60 * i)).open);
        MifareCard card;
        // collect copies the lock's log onto the data card image at inStay plus one hour, and the
        // test expects 0 from it; saving puts the changed image back where the encoder reads it.
        rig->enc->store().load(dataUid, &card);
        QCOMPARE(room.collect(&card, inStay.addSecs(3600)), 0u);
        rig->enc->store().save(card);

        DeviceJob job = recordJob();
        QCOMPARE(rig->runJob(job,
                             [dataUid](CardOperator& op) {
                                 op.queue = {dataUid};
                                 op.endless = false;
                             }),
                 1);
        QCOMPARE(job.result, 0u);
        const RecordReadResult& got = job.recordRead;
        QCOMPARE(got.nibble, 15);
        QCOMPARE(got.serial, 0);
        QCOMPARE(uint8_t(got.dataHeader.at(15)), uint8_t(0xA5));
        QCOMPARE(got.recordCount(), 3);
        // Records are 8 bytes each, so record i is bytes 8*i to 8*i+7; for example the third
        // record is bytes 16 to 23 and must equal the opening record of the lock's third log
        // entry.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(got.records.mid(8 * i, 8), LockModel::openingRecord(room.log().at(i)));
    }

    void readsAStaffCardRingNewestFirst()
    {
        const uint32_t uid = issueOne(Rec::staff(101, start, end));
        QVERIFY(uid);
        LockModel room = rig->lock(101, {{8, 0x2345}});
        QList<QByteArray> held;
        // Openings ten minutes apart; prepend keeps held newest first, the order the job must
        // return.
        for (int i = 0; i < 3; ++i) {
            const QDateTime at = inStay.addSecs(600 * i);
            QVERIFY(rig->present(room, uid, at).open);
            held.prepend(room.cardHeldRecord(at));
        }
        DeviceJob job = recordJob();
        QCOMPARE(rig->runJob(job,
                             [uid](CardOperator& op) {
                                 op.queue = {uid};
                                 op.endless = false;
                             }),
                 1);
        QCOMPARE(job.result, 0u);
        QCOMPARE(job.recordRead.recordCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(job.recordRead.records.mid(8 * i, 8), held.at(i));
        // The header is cleared once the records are stored, so they are not delivered twice.
        MifareCard card;
        rig->enc->store().load(uid, &card);
        QCOMPARE(CardRecords::readStaffCard(CardRecords::imageReader(card), nullptr, nullptr),
                 CardRecords::NoRecords);
    }

    void aStaffLogStaysWhenNotStoredOrNotReadable_data()
    {
        QTest::addColumn<bool>("readRight");
        QTest::newRow("storing fails") << true;
        QTest::newRow("no read right for staff cards") << false;
    }
    void aStaffLogStaysWhenNotStoredOrNotReadable()
    {
        QFETCH(bool, readRight);
        const uint32_t uid = issueOne(Rec::staff(101, start, end));
        QVERIFY(uid);
        LockModel room = rig->lock(101, {{8, 0x2345}});
        QVERIFY(rig->present(room, uid, inStay).open);
        // Clearing only the Read bit keeps the other staff rights.
        if (!readRight)
            CardRights[CardType::Staff] &= ~CardRight::Read;
        // With storing answering false, the first row reaches the storing step and fails there.
        DeviceJob job = recordJob(false);
        const QString refusal = QStringLiteral("您没有权限读职员卡！");
        QCOMPARE(rig->runJob(job,
                             [uid, readRight, refusal](CardOperator& op) {
                                 op.queue = {uid};
                                 op.endless = false;
                                 // Without the read right the window would wait for another card,
                                 // so the operator cancels once the refusal caption appears.
                                 if (!readRight)
                                     op.cancelWhen = [&op, refusal] { return op.captions.contains(refusal); };
                             }),
                 2);
        // Both rows end with runJob returning 2; the staff ring must still hold the single opening
        // record afterwards.
        QVERIFY(readRight ? job.result == DevResult::ProcessFailed : job.result != 0);
        MifareCard card;
        rig->enc->store().load(uid, &card);
        QList<QByteArray> kept;
        QCOMPARE(CardRecords::readStaffCard(CardRecords::imageReader(card), nullptr, &kept), 0u);
        QCOMPARE(kept, QList<QByteArray>{room.cardHeldRecord(inStay)});
    }

    void headersClaimingTooMuch_data()
    {
        QTest::addColumn<int>("next");
        QTest::addColumn<uint32_t>("result");
        // Every row claims a count of 5000; only the position changes. An accepted header yields
        // exactly ringCapacity records, and a bad position yields InvalidData.
        QTest::newRow("count above the ring, position inside") << 70 << 0u;
        QTest::newRow("position outside the ring") << 20 << DevResult::InvalidData;
        QTest::newRow("position on a sector trailer") << 71 << DevResult::InvalidData;
    }
    void headersClaimingTooMuch()
    {
        QFETCH(int, next);
        QFETCH(uint32_t, result);
        const uint32_t uid = issueOne(Rec::staff(101, start, end));
        QVERIFY(uid);
        MifareCard card;
        rig->enc->store().load(uid, &card);
        CardRecords::RingHeader h;
        h.valid = true;
        h.count = 5000;
        h.next = next;
        // The header block needs key A from recordKey on sector 16 before it can be written;
        // saving then makes the job read the forged header.
        QVERIFY(card.authenticate(16, MifareCard::KeyA, CardLayout::recordKey()));
        QVERIFY(card.writeBlock(CardRecords::HeaderLinear, CardRecords::makeRingHeader(h)));
        rig->enc->store().save(card);
        DeviceJob job = recordJob();
        // runJob's return is not checked here; only job.result and the record count matter.
        rig->runJob(job, [uid](CardOperator& op) {
            op.queue = {uid};
            op.endless = false;
        });
        QCOMPARE(job.result, result);
        if (result == 0)
            QCOMPARE(job.recordRead.recordCount(), CardRecords::ringCapacity());
    }

    void recordReadRefusesAGuestCard()
    {
        // A guest card with no room, which the record read must refuse.
        const uint32_t uid = issueOne(Rec::guest(101, QString(), start, end));
        QVERIFY(uid);
        DeviceJob job = recordJob();
        QCOMPARE(rig->runJob(job,
                             [uid](CardOperator& op) {
                                 op.queue = {uid};
                                 op.endless = false;
                                 // The refusal caption is the signal to cancel; the job then
                                 // reports NoRecords.
                                 op.cancelWhen = [&op] {
                                     return op.captions.contains(QStringLiteral("此卡不是数据卡！"));
                                 };
                             }),
                 2);
        QCOMPARE(job.result, DevResult::NoRecords);
    }
};

// QTEST_MAIN creates the application object that the read window needs.
QTEST_MAIN(TestReadCard)
#include "test_readcard.moc"
