// A workstation that dies in the middle of a card write, for the crash tests: opens the
// database named by a locator and the virtual encoder of a home folder, runs one card
// operation on the card lying on the reader, and kills itself (SIGKILL, as a power cut
// would leave things) when the write reaches the step named by LOCKDESK_TEST_KILL_AT.
//   card_write_station <locator> <home> issue|modify|checkout|present <end yyyy-MM-ddTHH:mm:ss>
// issue: a guest card for 0101 on a blank card; present: the same on a valid card (the
// erase question is answered yes); modify: continue stay of the card to <end>;
// checkout: check-out of the card. Prints "done <result>" when it lives to the end.
#include "GuestFixture.h"
#include "cards/guest/GuestCardChange.h"
#include "data/CardWrites.h"

#include <QApplication>
#include <csignal>
#include <unistd.h>

namespace {
QByteArray g_killAt;
void killAt(const char* step)
{
    if (g_killAt == step)
        ::kill(::getpid(), SIGKILL);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    g_killAt = qgetenv("LOCKDESK_TEST_KILL_AT");
    CardWrites::SetStepHook(&killAt);
    MsgBox::setTestMode(true);

    auto db = TestDb::openLocator(args.at(1), QStringLiteral("STATION"));
    if (!db)
        return 3;
    MYDATA = db.get();
    TestEncoder enc(args.at(2));
    enc.install();
    GuestRooms = 14;
    InputHolderRequired = false;
    InputIdNoRequired = false;
    if (!LoadParameters())
        return 4;
    for (int t = 0; t < CardRightsSize; ++t)
        CardRights[t] = CardRight::Issue | CardRight::Modify | CardRight::Erase | CardRight::Read;
    CurrentFullName = QStringLiteral("测试员");

    const QString op = args.at(3);
    const QDateTime end = QDateTime::fromString(args.value(4), Qt::ISODate);
    QTextStream out(stdout);
    int result = -1;
    if (op == QLatin1String("issue") || op == QLatin1String("present")) {
        MsgBox::setNextAnswer(QMessageBox::Yes); // erase the valid card that lies there
        const GuestBuild b =
            BuildGuestRecords(guestInput({{"0101", 1}}, end), [](const QString&) { return true; });
        if (b.outcome != GuestBuild::Built)
            return 5;
        TF_DevExe dlg;
        dlg.job() = b.job();
        CardOperator hand(&enc, &dlg);
        hand.endless = false; // the card lies on the reader already
        QSignalSpy finished(&dlg, &QDialog::finished);
        dlg.show();
        if (!finished.wait(60000))
            return 6;
        result = dlg.job().done;
    } else {
        QByteArray key;
        uint32_t id = 0;
        if (enc.ReadKey(DevicePortText(), &key, &id) != 0)
            return 7;
        ReadResult card;
        card.keyData = key;
        card.cardId = id;
        card.cardNo = (uint8_t(key[0]) & 0x0F) << 16 | uint8_t(key[1]) << 8 | uint8_t(key[2]);
        card.cardType = CardType::Guest;
        if (op == QLatin1String("checkout")) {
            result = CheckOutGuestCard(card, WindowCardQuestions()).outcome;
        } else {
            GuestIssueInput in = guestInput({{"0101", 1}}, end);
            in.modify = true;
            in.start = Clock::now();
            in.exceptCardNo = card.cardNo;
            const GuestBuild b = BuildGuestRecords(in, [](const QString&) { return true; });
            if (b.outcome != GuestBuild::Built)
                return 5;
            result = ModifyGuestCard(card, b.records.first(), QStringLiteral("张三"), QString(),
                                     WindowCardQuestions())
                         .outcome;
        }
    }
    out << "done " << result << '\n';
    out.flush();
    enc.uninstall();
    MYDATA = nullptr;
    return 0;
}
