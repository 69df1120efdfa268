// From a guest card at the lock to "开门记录", and a lost guest card refused by the lock once
// a new first card of its room was used there: the device worker on the virtual encoder,
// the lock model and the data-card read.
#include "DeviceFixture.h"
#include "cards/query/CardLoss.h"
#include "encoder/CardStore.h"
#include "records/RecordTexts.h"
#include "records/TF_ReadQueryCard.h"
#include "records/Tf_record.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

class TestQueriesE2E : public QObject
{
    Q_OBJECT
    std::unique_ptr<DeviceRig> rig;
    // inStay lies between start and end, so the guest card issued for that window is valid when
    // presented.
    const QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(14, 0));
    const QDateTime end = QDateTime(QDate(2026, 5, 3), QTime(12, 0));
    const QDateTime inStay = QDateTime(QDate(2026, 5, 2), QTime(9, 0));
    // Handed to rig->lock as the lock's card codes in both tests.
    const QHash<int, uint16_t> codes{{9, 0x1234}, {15, 0x3456}};

    // Runs a one-record job and returns 0 unless runJob reports 1. The card id and number are read
    // from the job's first record after the run. cardNo is optional.
    uint32_t issue(const IssueRecord& r, int* cardNo = nullptr)
    {
        DeviceJob job = Rec::job(r, 1);
        if (rig->runJob(job) != 1)
            return 0;
        if (cardNo)
            *cardNo = job.records.first().cardNo();
        return job.records.first().cardId();
    }
    uint32_t guestCard(int* cardNo)
    {
        // The holder set here is what the open-record grid must show in column 5.
        IssueRecord guest = Rec::guest(1, QStringLiteral("0101"), start, end);
        guest.setHolder(QStringLiteral("王五"));
        return issue(guest, cardNo);
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        // Set once for the whole test case; the lock openings use their own times.
        Clock::setNow(QDateTime(QDate(2026, 5, 2), QTime(10, 0)));
    }
    void init()
    {
        // A fresh rig per test, released in cleanup, so the two tests share no cards or rooms.
        rig = std::make_unique<DeviceRig>();
        QString error;
        QVERIFY2(rig->setUp(&error), qPrintable(error));
        QVERIFY(rig->addRoom(1, QStringLiteral("0101")));
    }
    void cleanup() { rig.reset(); }

    void guestOpeningShowsInOpenRecords()
    {
        int guestNo = 0;
        const uint32_t guest = guestCard(&guestNo);
        const uint32_t data = issue(Rec::simple(CardType::Data, 0x10));
        QVERIFY(guest && data);
        // The guest opening must be logged at the lock first. It is then collected into the data
        // card loaded from the encoder store, and saving the card back is what lets the read below
        // see it.
        LockModel lock = rig->lock(1, codes);
        QVERIFY(rig->present(lock, guest, inStay).open);
        MifareCard card;
        rig->enc->store().load(data, &card);
        QCOMPARE(lock.collect(&card, Clock::now()), 0u);
        rig->enc->store().save(card);

        TF_ReadQueryCard read;
        CardOperator op(rig->enc.get(), &read);
        // Only the data card is queued and endless is off, so the run handles exactly one card.
        op.queue = {data};
        op.endless = false;
        QCOMPARE(rig->run(&read), 1);

        Tf_record w;
        w.show();
        // Sending the message directly makes the window fill its panel and grid from the records
        // just read.
        WindowMessage open(Msg::OpenRecordForm, 1, 0);
        QCoreApplication::sendEvent(&w, &open);
        QCOMPARE(w.panelField("E_LOCKNO")->text(), QStringLiteral("0101"));
        QCOMPARE(w.panelField("E_KIND")->text(), QStringLiteral("门锁"));
        QVERIFY(!w.panelField("E_CLOCK")->text().isEmpty());
        QAbstractItemModel* m = w.grid()->model();
        QCOMPARE(m->rowCount(), 1);
        // The expected text comes from RecordTexts::openTimeText for the opening time, so it
        // follows that helper's format.
        QCOMPARE(m->index(0, 1).data().toString(), RecordTexts::openTimeText(inStay, true));
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("客人卡"));
        QCOMPARE(m->index(0, 4).data().toString(), QString::number(guestNo));
        QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("王五"));
    }

    void lostGuestCardOpensUntilANewFirstCard()
    {
        int lostNo = 0;
        const uint32_t lost = guestCard(&lostNo);
        QVERIFY(lost);
        LockModel lock = rig->lock(1, codes);
        QVERIFY(rig->present(lock, lost, inStay).open);

        // The bed, erase and zone values of the lost card's row fill CardLoss::Card in the same
        // order as the SELECT columns.
        QSqlQuery q(MYDATA->SQLDATA());
        QVERIFY(MYDATA->Run(q, QStringLiteral("SELECT BEDNO,ERASENO,ZONEID FROM CardInfo WHERE CARDNO=?"),
                            {lostNo}));
        QVERIFY(q.next());
        const CardLoss::Card row{lostNo, CardType::Guest, q.value(0).toInt(), q.value(1).toInt(),
                                 q.value(2).toInt()};
        QCOMPARE(CardLoss::MarkLost(row).outcome, CardLoss::Result::Done);
        QVERIFY(rig->present(lock, lost, inStay.addSecs(60)).open); // the lock has not heard of it

        int newNo = 0;
        // Another guest card for the same room; its first use at the lock is what makes the lock
        // refuse the lost card as Erased.
        const uint32_t next = guestCard(&newNo);
        QVERIFY(next);
        QVERIFY(rig->present(lock, next, inStay.addSecs(120)).open);
        const LockModel::Decision d = rig->present(lock, lost, inStay.addSecs(180));
        QVERIFY(!d.open);
        QCOMPARE(d.reason, LockModel::Reason::Erased);
    }
};

QTEST_MAIN(TestQueriesE2E)
#include "test_queries_e2e.moc"
