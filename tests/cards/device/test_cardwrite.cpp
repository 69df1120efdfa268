#include "TestDb.h"
#include "cards/CardErrors.h"
#include "cards/DeviceJob.h"
#include "cards/TDeviceThread.h"
#include "encoder/VirtualEncoder.h"
#include "data/Database.h"
#include "data/Parameters.h"

#include <QtTest>
#include <memory>

// The card writes of the card changes without any window: the retry question, the refusal
// while another job holds the reader and the wait indicator are callbacks, and the row
// change stands or falls with the encoder call.
class TestCardWrite : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb> db;
    std::unique_ptr<VirtualEncoder> enc;

    // What the operator was asked and told during one change.
    struct Operator
    {
        QList<uint32_t> asked; // codes of the retry questions
        QStringList told;      // refusals
        QList<bool> waits;     // wait indicator on / off
        int retries = 0;       // how many retry questions to answer with "retry"
        CardChangeQuestions questions()
        {
            CardChangeQuestions q;
            q.retry = [this](uint32_t code) {
                asked << code;
                return retries-- > 0;
            };
            q.refused = [this](const QString& text) { told << text; };
            q.wait = [this](bool on) { waits << on; };
            return q;
        }
    };

    int groupId() const { return MYDATA->Scalar(QStringLiteral("SELECT GROUPID FROM SysPara")).toInt(); }
    // The row change of the tests: one step of SysPara.GROUPID, or a failing statement.
    CardDbChange change(int* runs, bool fails = false) const
    {
        return [runs, fails] {
            ++*runs;
            return !fails && MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET GROUPID=GROUPID+1"));
        };
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        QVERIFY2(db->ok(), qPrintable(db->error()));
        enc = std::make_unique<VirtualEncoder>(db->home());
        enc->install();
        QVERIFY(MYDATA->ExecSql(QStringLiteral("UPDATE SysPara SET GROUPID=3")));
        QVERIFY(LoadParameters());
    }
    void cleanup()
    {
        enc.reset();
        db.reset();
    }

    // A failed encoder call asks; each "retry" runs the row change and the call again, each
    // attempt in its own transaction; giving up leaves the row as it was.
    void failureAsksAndRollsBack_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::addColumn<int>("retries");
        QTest::newRow("erase, cancel") << true << 0;
        QTest::newRow("erase, retry twice") << true << 2;
        QTest::newRow("modify, cancel") << false << 0;
        QTest::newRow("modify, retry once") << false << 1;
    }
    void failureAsksAndRollsBack()
    {
        QFETCH(bool, erase);
        QFETCH(int, retries);
        Operator op;
        op.retries = retries;
        int runs = 0;
        // No card on the reader: every attempt fails.
        const QByteArray key(3, '\0');
        Encoder::IssueArgs args;
        args.keyData = key;
        const uint32_t rc = erase ? EraseCardWithRetry(key, 0, change(&runs), op.questions())
                                  : ModifyCardWithRetry(args, 0, change(&runs), op.questions());
        QVERIFY(rc != 0);
        QVERIFY(rc != DevResult::UpdateFailed);
        QCOMPARE(runs, retries + 1);
        QCOMPARE(op.asked.size(), retries + 1);
        QCOMPARE(op.asked.last(), rc);
        QCOMPARE(groupId(), 3); // every attempt rolled back
        QVERIFY(op.told.isEmpty());
        QCOMPARE(op.waits.size(), 2 * (retries + 1));
        for (int i = 0; i < op.waits.size(); ++i)
            QCOMPARE(op.waits[i], i % 2 == 0); // on, off around each encoder call
        QVERIFY(TDeviceThread::claimPort(DevicePortText())); // the reader is free again
        TDeviceThread::releasePort(DevicePortText());
    }

    // A failing row change stops at once: no encoder call, no question.
    void failedRowChangeStopsWithoutAsking()
    {
        Operator op;
        op.retries = 5;
        int runs = 0;
        const QByteArray key(3, '\0');
        QCOMPARE(EraseCardWithRetry(key, 0, change(&runs, true), op.questions()), DevResult::UpdateFailed);
        QCOMPARE(runs, 1);
        QVERIFY(op.asked.isEmpty());
        QVERIFY(op.waits.isEmpty());
    }

    // While another job holds the reader, the change is refused with the reason and nothing
    // runs.
    void busyReaderIsRefused()
    {
        Operator op;
        int runs = 0;
        QVERIFY(TDeviceThread::claimPort(DevicePortText()));
        const uint32_t rc = EraseCardWithRetry(QByteArray(3, '\0'), 0, change(&runs), op.questions());
        TDeviceThread::releasePort(DevicePortText());
        QCOMPARE(rc, EncoderResult::Cancelled);
        QCOMPARE(op.told, QStringList{TDeviceThread::busyText()});
        QCOMPARE(runs, 0);
        QVERIFY(op.asked.isEmpty());
        QCOMPARE(groupId(), 3);
    }

    // Without questions (a caller with nobody to ask) a failure is final.
    void noQuestionsMeansNoRetry()
    {
        int runs = 0;
        const uint32_t rc = EraseCardWithRetry(QByteArray(3, '\0'), 0, change(&runs), CardChangeQuestions());
        QVERIFY(rc != 0);
        QCOMPARE(runs, 1);
        QCOMPARE(groupId(), 3);
    }
};

QTEST_GUILESS_MAIN(TestCardWrite)
#include "test_cardwrite.moc"
