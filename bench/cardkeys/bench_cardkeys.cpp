// card_mac_us: the keys of one card derived (its sector key and the lock key) and the code of
// its record computed and verified, as the encoder does for every card it writes and reads;
// mean of 20,000 cards.
// guest_card_issue_ms: one guest card issued as the issuing job does it, over the big hotel
// (3,000 rooms, 200,000 cards): the records of the guest window's choices, the card number,
// the CardInfo row with its detail rows and the holder slot in one commit, the virtual
// encoder's write onto a blank card and the confirming update. Median of 41 cards.
#include "BenchHotel.h"
#include "cards/CardNumbers.h"
#include "cards/CardVocabulary.h"
#include "cards/DeviceJob.h"
#include "cards/TDeviceThread.h"
#include "cards/guest/GuestIssue.h"
#include "common/HomeFolder.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "encoder/CardKeys.h"
#include "encoder/CardLayout.h"
#include "encoder/VirtualEncoder.h"
#include "users/Rights.h"
#include "users/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// CPU time of the process in milliseconds: what the card's issue costs without the waits for
// the disk, which a busy machine stretches.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

bool run(const SqlStatement& s)
{
    return MYDATA->ExecSql(s.sql, s.args);
}

// One card: false when a step fails.
bool issueOne(VirtualEncoder& enc, const QString& room)
{
    GuestIssueInput in;
    in.holder = QStringLiteral("张三");
    in.rooms = {{room, 1}};
    in.end = QDateTime::currentDateTime().addDays(2);
    const GuestBuild b = BuildGuestRecords(in, [](const QString&) { return true; });
    if (b.outcome != GuestBuild::Built || b.records.isEmpty())
        return false;
    IssueRecord r = b.records.first();
    const int type = r.cardType();
    const int number = NewCardNumber(type);
    if (number <= 0)
        return false;
    r.setCardNo(number);
    r.setKeyData(KeyTypeNibble(type), uint32_t(number));
    {
        Transaction unit(MYDATA);
        if (!unit.ok() || !run(BuildCardInfoInsert(r, CurrentFullName)))
            return false;
        for (const SqlStatement& s : BuildCardDetailInserts(r))
            if (!run(s))
                return false;
        const HolderSlot slot = ClaimHolderSlot(type, number, r.keyFlagFirst(), r.zoneId(), r.doorUserNo(),
                                                r.doorEraseNo(), r.bedNo(), r.eraseNo());
        if (slot.bed <= 0 || !unit.commit())
            return false;
        r.setBedNo((slot.bed - 1) & 0xFF);
        r.setEraseNo(slot.erase);
        r.setDoorUserNo(r.doorUserNo() - 1);
    }
    r.setFlag(uint32_t(r.unlockFlag()) * 128 + uint32_t(r.noFlag()) * 64);
    uint32_t cardId = 0;
    if (enc.putNewBlankCard() == 0 || enc.IssueKey(QString(), r.issueArgs(), &cardId) != 0)
        return false;
    return MYDATA->ExecSql(
        QStringLiteral("UPDATE CardInfo SET STATUS=?,CARDID=? WHERE CARDNO=? AND STATUS=?"),
        {CardStatus::Valid, CardIdColumnValue(cardId), number, CardStatus::Pending});
}
} // namespace

// Mean microseconds for one card's keys, code and check.
double cardMacMicroseconds()
{
    CardConfig cfg;
    cfg.hotelId = 7;
    cfg.groupId = 3;
    cfg.key = QByteArray::fromHex("3C5A917E02B4");
    cfg.secret = CardKeys::randomSecret();
    Encoder::IssueArgs a;
    a.keyData = CardLayout::keyBytes(9, 500);
    a.cardCode = 0x1234;
    CardLayout::put16(&a.blockB, 0, 101);
    QByteArray record = CardLayout::buildRecord(cfg, a, 1);
    constexpr int n = 20000;
    int verified = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        const uint32_t uid = 0x10000000u + uint32_t(i);
        const QByteArray sectorKey = CardKeys::sectorKey(cfg.root(), uid);
        CardLayout::seal(&record, cfg, uid);
        verified += CardLayout::verifies(record, uid, cfg.lockKeys()) && sectorKey.size() == 6;
    }
    const double us = t.nsecsElapsed() / 1e3 / n;
    if (verified != n)
        std::fprintf(stderr, "bench_cardkeys: %d of %d codes verified\n", verified, n);
    return us;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf(
        "card_mac_us: %.1f us (sector key, lock key, code computed and verified; mean of 20000 cards)\n",
        cardMacMicroseconds());
    QTemporaryDir home;
    HomeFolder::set(home.path());
    TMYDATA db;
    MYDATA = &db;
    BenchHotel hotel;
    hotel.bookings = 0;
    hotel.openingRecords = 0;
    QString error;
    if (!db.OpenSqlite(home.filePath(QStringLiteral("LockData.db")), false) || !Schema::CreateAll(&db) ||
        !db.ExecSql(QStringLiteral("INSERT INTO LockPara (CARDSECTION1,CARDSECTION2,CARDSECTION3,KEYFLAG,"
                                   "KEYSTR,CARDSECRET) VALUES (9,11,12,96,'A0A1A2A3A4A5',?)"),
                    {NewCardSecretText()}) ||
        !hotel.generate(&db, &error) || !LoadParameters()) {
        std::fprintf(stderr, "bench_cardkeys: cannot build the hotel: %s\n",
                     qPrintable(error.isEmpty() ? db.LastProviderError() : error));
        return 1;
    }
    InputHolderRequired = false;
    InputIdNoRequired = false;
    for (int& r : CardRights)
        r = 15;
    CurrentFullName = QStringLiteral("测试员");
    VirtualEncoder enc(home.path());
    enc.install();
    PushEncoderSettings();
    QStringList rooms;
    Dataset q(MYDATA, QStringLiteral("q_benchrooms"));
    if (q.open(QStringLiteral("SELECT LOCKNO FROM Room WHERE LOCKKIND=1 AND STATUS<>4 AND LOCKFLAG=0 AND "
                              "LOCKID NOT IN (SELECT PARENT FROM Room) ORDER BY LOCKID")) > 0)
        do
            rooms << q.str(QStringLiteral("LOCKNO"));
        while (q.next() && rooms.size() < 41);
    q.close();
    if (rooms.size() < 41) {
        std::fprintf(stderr, "bench_cardkeys: %d rooms to issue for\n", int(rooms.size()));
        return 1;
    }
    std::vector<double> ms, cpu;
    for (const QString& room : rooms) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMs();
        if (!issueOne(enc, room)) {
            std::fprintf(stderr, "bench_cardkeys: issue for %s failed: %s\n", qPrintable(room),
                         qPrintable(db.LastProviderError()));
            return 1;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpu0);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("guest_card_issue_ms: %.2f ms (median of %d cards; %s)\n", ms[ms.size() / 2], int(ms.size()),
                qPrintable(hotel.describe()));
    std::printf("guest_card_issue_cpu_ms: %.3f ms (the same, CPU time of the process only)\n",
                cpu[cpu.size() / 2]);
    enc.uninstall();
    return 0;
}
