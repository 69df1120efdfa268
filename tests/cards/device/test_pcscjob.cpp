// The program's issuing job on a PC/SC reader: progress window, device worker, pcscd (a
// private one with the vpcd reader, scripts/with-pcscd.sh), the virtual PC/SC card, the
// database and the lock model.
#include "DeviceFixture.h"
#include "cards/CardErrors.h"
#include "encoder/PcscEncoder.h"
#include "encoder/VirtualPcscCard.h"

#include <unistd.h>

using namespace EncoderResult;

class TestPcscJob : public QObject
{
    Q_OBJECT
    std::unique_ptr<DeviceRig> rig;
    std::unique_ptr<VirtualPcscCard> card;
    std::unique_ptr<PcscEncoder> pcsc;
    const QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(14, 0));
    const QDateTime end = QDateTime(QDate(2026, 5, 3), QTime(12, 0));
    const QDateTime inStay = QDateTime(QDate(2026, 5, 2), QTime(9, 0));

    // Waits until pcscd reports the card on the reader (or none when uid is 0).
    bool seen(uint32_t uid)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            uint32_t id = 0;
            const uint32_t rc = pcsc->GetMFCardID(QStringLiteral("1"), &id);
            if (uid ? (rc == Success && id == uid) : isNoCard(rc))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        Clock::setNow(QDateTime(QDate(2026, 5, 1), QTime(13, 0)));
        rig = std::make_unique<DeviceRig>();
        QString error;
        QVERIFY2(rig->setUp(&error), qPrintable(error));
        QVERIFY(rig->addRoom(101, QStringLiteral("101")));
        QVERIFY(rig->addRoom(102, QStringLiteral("102")));
        card = std::make_unique<VirtualPcscCard>(rig->db.home());
        card->start();
        // The configuration the program pushed goes to the PC/SC encoder, which takes over.
        pcsc = std::make_unique<PcscEncoder>(qEnvironmentVariable("LOCKDESK_PCSC_READER"));
        pcsc->setConfig(rig->enc->config());
        pcsc->install();
    }
    void cleanupTestCase()
    {
        pcsc.reset();
        card.reset();
        rig.reset();
    }

    // A guest card issued by the program through pcscd opens its room and not another, reads
    // back with the same details, and erases to a blank card.
    void guestCardThroughPcscd()
    {
        DeviceJob job = Rec::job(Rec::guest(101, QStringLiteral("101"), start, end), 1);
        QCOMPARE(rig->runJob(job), 1);
        QCOMPARE(job.done, 1);
        const uint32_t uid = job.records.first().cardId();
        QVERIFY(uid != 0);
        const int cardNo = job.records.first().cardNo();
        QCOMPARE(rig->status(cardNo), 1);
        QCOMPARE(uint32_t(rig->scalar("SELECT CARDID FROM CardInfo WHERE CARDNO=?", {cardNo})), uid);

        const QHash<int, uint16_t> codes = {{9, 0x1234}};
        LockModel room101 = rig->lock(101, codes), room102 = rig->lock(102, codes);
        QVERIFY(rig->present(room101, uid, inStay).open);
        QCOMPARE(rig->present(room102, uid, inStay).reason, LockModel::Reason::NotThisLock);

        rig->enc->putCard(uid);
        QVERIFY(seen(uid));
        QByteArray keyData;
        uint32_t readId = 0;
        QCOMPARE(TheEncoder().ReadKey(QStringLiteral("1"), &keyData, &readId), Success);
        QCOMPARE(readId, uid);
        QCOMPARE(keyData.left(3), job.records.first().keyData());
        CardContent content;
        MifareCard image;
        QVERIFY(rig->enc->store().load(uid, &image) == CardStore::Loaded);
        QCOMPARE(CardLayout::readCard(image, rig->enc->config(), &content), Success);
        QCOMPARE(content.lockIds(), QList<uint16_t>{101});
        QCOMPARE(content.end, end);

        QCOMPARE(EraseCardWithRetry(keyData.left(3), uid, {}, WindowCardQuestions()), Success);
        QVERIFY(rig->enc->store().load(uid, &image) == CardStore::Loaded);
        QCOMPARE(image.image().toHex(), MifareCard::blank(uid).image().toHex());
        rig->enc->takeCard();
        QVERIFY(seen(0));
    }

    // A card taken off during the write: the row of the attempt goes, the worker asks again
    // and writes the next card.
    void takenOffDuringTheWrite()
    {
        const int before = rig->scalar("SELECT COUNT(*) FROM CardInfo");
        card->failAt(25, VirtualPcscCard::Remove);
        DeviceJob job = Rec::job(Rec::guest(102, QStringLiteral("102"), start, end), 1);
        QCOMPARE(rig->runJob(job), 1);
        QCOMPARE(job.done, 1);
        QCOMPARE(rig->lastOperator->presented.size(), 2);
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo"), before + 1);
        LockModel room102 = rig->lock(102, {{9, 0x1234}});
        QVERIFY(rig->present(room102, job.records.first().cardId(), inStay).open);
    }
};

// Run inside the private pcscd of scripts/with-pcscd.sh; started directly, it starts that.
int main(int argc, char** argv)
{
    if (qEnvironmentVariable("LOCKDESK_PCSC_READER").isEmpty()) {
        QByteArrayList args = {"bash", LOCKDESK_SOURCE_DIR "/scripts/with-pcscd.sh"};
        for (int i = 0; i < argc; ++i)
            args << argv[i];
        std::vector<char*> raw;
        for (QByteArray& a : args)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execvp("bash", raw.data());
        return 77;
    }
    QApplication app(argc, argv);
    TestPcscJob t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_pcscjob.moc"
