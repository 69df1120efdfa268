// pcsc_issue_guest_card_ms: one guest card issued through pcscd (vpcd reader, virtual PC/SC
// card), every sector the card layout uses written and the key sectors read back and
// compared; median of 15 cards, with the part spent inside SCardTransmit.
#include "CardFixtures.h"
#include "encoder/PcscEncoder.h"
#include "encoder/VirtualPcscCard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper middle value; an empty list gives 0.
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    // With no reader named in the environment, the program runs itself again under the pcscd
    // script with the same arguments; execvp replaces the process, so 77 is returned only when
    // execvp fails.
    if (qEnvironmentVariable("LOCKDESK_PCSC_READER").isEmpty()) {
        QByteArrayList args = {"bash", LOCKDESK_SOURCE_DIR "/scripts/with-pcscd.sh"};
        for (int i = 0; i < argc; ++i)
            args << argv[i];
        std::vector<char*> raw;
        // The pointers point into the buffers of args, which stay alive until execvp; the list
        // ends with the null pointer that execvp needs.
        for (QByteArray& a : args)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execvp("bash", raw.data());
        return 77;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    VirtualPcscCard card(home.path());
    card.start();
    PcscEncoder enc(qEnvironmentVariable("LOCKDESK_PCSC_READER"));
    CardConfig cfg = Fx::config();
    cfg.key = QByteArray::fromHex("A0A1A2A3A4A5");
    enc.setConfig(cfg);
    CardStore store(home.path());
    const QString port = QStringLiteral("1");
    std::vector<double> total, inside, apdus;
    for (int i = 0; i < 15; ++i) {
        uint32_t uid = 0;
        // Each card is a new blank one placed on the reader.
        if (!store.createBlank(&uid) || !store.putOnReader(uid))
            return 1;
        uint32_t seen = 0;
        QElapsedTimer wait;
        wait.start();
        // Polls every 10 ms, for at most 5 seconds, until the encoder reports this card's UID; the
        // loop continues to the issue after a timeout too.
        while (!(enc.GetMFCardID(port, &seen) == 0 && seen == uid) && wait.elapsed() < 5000)
            QThread::msleep(10);
        // Cleared here so that the statistics read below cover only this issue.
        enc.resetStats();
        QElapsedTimer t;
        t.start();
        const uint32_t rc = enc.IssueKey(
            port, Fx::guest(1000 + i, {101}, Fx::at("2026-05-01 14:00"), Fx::at("2026-05-03 12:00")),
            nullptr);
        const double ms = t.nsecsElapsed() / 1e6;
        if (rc != 0) {
            std::fprintf(stderr, "bench_pcsc: issue failed with %08X\n", rc);
            return 1;
        }
        total.push_back(ms);
        inside.push_back(enc.stats().transmitNs / 1e6);
        // The transmit count is kept as a double, so one median function serves all three figures.
        apdus.push_back(enc.stats().transmits);
    }
    std::printf("pcsc_issue_guest_card_ms: %.1f ms\n", median(total));
    std::printf("pcsc_issue_guest_card_transmit_ms: %.1f ms\n", median(inside));
    std::printf("pcsc_issue_guest_card_apdus: %.0f count\n", median(apdus));
    card.stop();
    return 0;
}
