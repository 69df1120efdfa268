// Writes the seed corpora of the fuzz targets into <folder>/<target>/: genuine cards as the
// encoder writes them and as locks leave them (a staff card's log, a collected data card),
// the record areas of both, the programmer's answers while its log is read, datagrams and
// settings files. Run it again when a layout changes: fuzz_seeds tests/fuzz/corpus
#include "FuzzSetup.h"
#include "common/Datagram.h"
#include "encoder/CardRecords.h"
#include "handheld/PdaProtocol.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {
QString g_root;

void put(const char* target, const char* name, const QByteArray& bytes)
{
    const QString dir = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

Encoder::IssueArgs card(int nibble, uint32_t number, QList<uint16_t> locks = {})
{
    Encoder::IssueArgs a;
    a.keyData = CardLayout::keyBytes(nibble, number);
    a.cardCode = Fuzz::cardCodes().value(nibble);
    a.eraseNo = 100;
    CardLayout::putOle(&a.blockC, 36, Fuzz::now().addDays(-1));
    CardLayout::putOle(&a.blockC, 44, Fuzz::now().addDays(2));
    for (int i = 0; i < locks.size(); ++i)
        CardLayout::put16(&a.blockB, 2 * i, locks[i]);
    return a;
}

MifareCard written(const Encoder::IssueArgs& a, uint32_t uid)
{
    MifareCard c = MifareCard::blank(uid);
    CardLayout::writeCard(&c, Fuzz::config(), a, true);
    return c;
}

QByteArray replyBytes(uint8_t command, const QByteArray& data)
{
    return Pda::reply(0, command, data).bytes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    Fuzz::app();
    g_root = QString::fromLocal8Bit(argv[1]);

    // Cards: a guest card for 0101, a master-kind staff card that opened two locks, and a
    // data card that collected the room lock's log.
    LockModel lock(Fuzz::roomLock());
    MifareCard guest = written(card(9, 500, {101}), 0xA1);
    MifareCard staff = written(card(4, 904), 0xA2);
    MifareCard data = written(card(15, 915), 0xA3);
    const QDateTime at = Fuzz::now();
    lock.present(&guest, at);
    lock.present(&staff, at.addSecs(60));
    lock.present(&guest, at.addSecs(120));
    lock.collect(&data, at.addSecs(180));
    for (const char* target : {"fuzz_cardread", "fuzz_lockmodel"}) {
        put(target, "guest.mfd", guest.image());
        put(target, "staff-with-log.mfd", staff.image());
        put(target, "data-collected.mfd", data.image());
    }

    // Record areas: what the data card and the staff card carry.
    QByteArray info;
    QList<QByteArray> records;
    CardRecords::readDataCard(CardRecords::imageReader(data), Fuzz::config().section1, &info, &records);
    put("fuzz_cardlogs", "data-card", QByteArray(1, '\0') + info + records.join());
    QByteArray header;
    QList<QByteArray> held;
    CardRecords::readStaffCard(CardRecords::imageReader(staff), &header, &held);
    put("fuzz_cardlogs", "staff-card", QByteArray(1, '\1') + held.join());

    // The programmer's log: its header, one lock's summary, its records as read from memory.
    Pda::LockSummaryEntry summary;
    summary.address = 0x1000;
    summary.number = 1;
    summary.info = info;
    Pda::set16(&summary.info, 16, uint16_t(records.size()));
    QByteArray log = replyBytes(Pda::RecordInfo, Pda::recordInfo({1, uint32_t(records.size())}));
    log += replyBytes(Pda::LockSummary, Pda::lockSummary(summary));
    for (int i = 0; i < records.size(); i += Pda::RecordsPerRead)
        log += replyBytes(Pda::ReadMemory, Pda::unscramble(records.mid(i, Pda::RecordsPerRead).join()));
    put("fuzz_handheld", "log-read", log);
    Pda::RoomEntry room;
    room.lockNo = QStringLiteral("0101");
    put("fuzz_handheld", "room-record", Pda::roomRecord(room));

    // Datagrams.
    put("fuzz_datagram", "card-issued", EncodeDatagram(0x8901, 5));
    put("fuzz_datagram", "booking", EncodeDatagram(0xF001, 0));

    // Settings files (selector byte: 0 LockDesk.ini, 1 SQL.ini, 2 user.ini, 3 oem.ini).
    put("fuzz_settings", "lockdesk-ini",
        QByteArray(1, '\0') + "[Database]\nKind=2\n[Network]\nBroadcastAddress=192.168.1.255\n[Encoder]"
                              "\nKind=pcsc\nReader=ACS\n");
    put("fuzz_settings", "sql-ini", QByteArray("\1[MSSQL]\nServer=db.hotel.lan:5432\nPassword=\"9273\"\n"));
    put("fuzz_settings", "oem-ini",
        "\3[About]\nTitle=Hotel\nFontSize=12\n[Logo]\nImage=logo.png\nBackGround=\"C:\\\\x.bmp\"\n");
    return 0;
}
