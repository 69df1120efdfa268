// Storing lock reads on the embedded database of a generated big hotel:
//   records_store_10000_ms    one read of 10,000 opening records with the holders of 200,000 cards
//   records_ring_read_1m_ms   one more read when RecordMain is at its RecordCards limit over
//                             1,000,000 stored opening records (the oldest read goes, the rest
//                             are renumbered)
#include "BenchHotel.h"
#include "common/Clock.h"
#include "common/HomeFolder.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "records/RecordStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
// Times two stores of lock reads, each against a generated hotel in its own temporary SQLite file.
// infoBlock and openings build a lock's 32-byte information block and its 8-byte opening records
// by hand, with bcd packing the time fields, and StoreRead receives both along with the lock
// number. build must succeed before the global MYDATA is used. Each block points MYDATA at its
// database and clears it before that database leaves scope. medianMs runs a callback three times
// and returns -1 on the first false.
QTextStream out(stdout);

// Packs 0 to 99 as two decimal digits in one byte: 59 becomes (5 << 4) | 9, that is 0x59.
uint8_t bcd(int v)
{
    return uint8_t((v / 10) << 4 | (v % 10));
}

// A room lock's information block read now, and n guest-card openings over the hotel's cards.
QByteArray infoBlock(const QDateTime& now, int lockId, int count)
{
    // Bytes 0 to 6 hold second, minute, hour, day, weekday, month and two-digit year, all BCD
    // except the weekday. Qt's dayOfWeek runs 1 to 7 from Monday, so % 7 turns Sunday into 0. The
    // lock id and the count are written low byte first, so both must stay below 65536.
    QByteArray b(32, '\0');
    b[0] = char(bcd(now.time().second()));
    b[1] = char(bcd(now.time().minute()));
    b[2] = char(bcd(now.time().hour()));
    b[3] = char(bcd(now.date().day()));
    b[4] = char(now.date().dayOfWeek() % 7);
    b[5] = char(bcd(now.date().month()));
    b[6] = char(bcd(now.date().year() - 2000));
    b[10] = char(lockId & 0xFF);
    b[11] = char(lockId >> 8);
    b[13] = 60;
    b[15] = char(0xA5);
    b[16] = char(count & 0xFF);
    b[17] = char(count >> 8);
    return b;
}
QList<QByteArray> openings(const QDateTime& now, int n, int cards)
{
    QList<QByteArray> out;
    for (int i = 0; i < n; ++i) {
        // Spreads the openings over the cards and always stays within 1..cards: with 200,000
        // cards, i = 1 gives 7920 and i = 30 gives 37571.
        const int card = (i * 7919) % cards + 1;
        // Openings are one minute apart, oldest first, and the last one falls 60 seconds before
        // now.
        const QDateTime t = now.addSecs(-60 * (n - i));
        // Packs the date into two bytes: year offset 26, month 5 and day 2 give 26*512 + 5*32 + 2
        // = 13474, which is written low byte first.
        const int stamp = (t.date().year() - 2000) * 512 + t.date().month() * 32 + t.date().day();
        QByteArray r(8, '\0');
        // The high nibble is fixed at 9 and the low nibble carries bits 16 to 19 of the card
        // number, so card numbers must stay below 2^20; 200,000 puts only 3 there.
        r[0] = char(9 << 4 | (card >> 16));
        r[1] = char(card >> 8);
        r[2] = char(card);
        r[3] = char(bcd(t.time().minute()));
        r[4] = char(bcd(t.time().hour()));
        r[5] = char(stamp & 0xFF);
        r[6] = char(stamp >> 8);
        out << r;
    }
    return out;
}

// Fills a fresh embedded database file with the hotel; false after printing why.
bool build(TMYDATA* db, const QString& file, const BenchHotel& hotel)
{
    QString error;
    if (!db->OpenSqlite(file, false) || !Schema::CreateAll(db) || !hotel.generate(db, &error)) {
        out << "bench_records: cannot build the hotel: " << error << db->LastProviderError() << Qt::endl;
        return false;
    }
    return true;
}

// Returns -1 as soon as one run fails; otherwise returns the middle of the sorted times, which is
// index 1 for three runs.
template <class F> qint64 medianMs(int runs, F f)
{
    QList<qint64> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!f())
            return -1;
        ms << t.elapsed();
    }
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    const QDateTime now(QDate(2026, 5, 2), QTime(10, 0));
    Clock::setNow(now);

    {
        TMYDATA db(QStringLiteral("store"));
        MYDATA = &db;
        BenchHotel hotel;
        hotel.openingRecords = 0;
        hotel.now = now;
        if (!build(&db, home.filePath(QStringLiteral("store.db")), hotel))
            return 1;
        RecordCards = 0;
        const QList<QByteArray> records = openings(now, 10000, hotel.cards);
        const qint64 ms =
            medianMs(3, [&] { return StoreRead(infoBlock(now, 1, int(records.size())), records, 1) > 0; });
        out << "records_store_10000_ms: " << ms << " ms  (" << hotel.describe() << ", SQLite)" << Qt::endl;
        MYDATA = nullptr;
    }
    {
        TMYDATA db(QStringLiteral("ring"));
        MYDATA = &db;
        BenchHotel hotel;
        hotel.now = now;
        hotel.bookings = 0;
        if (!build(&db, home.filePath(QStringLiteral("ring.db")), hotel))
            return 1;
        // Sets the limit to exactly the rows already in RecordMain, so every timed read lands on a
        // full table; the check below then expects StoreRead to return that same count.
        RecordCards = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM RecordMain")).toInt();
        // Each read is the same size as the generator's reads, hotel.recordsPerRead records.
        const QList<QByteArray> records = openings(now, hotel.recordsPerRead, hotel.cards);
        const qint64 ms = medianMs(
            3, [&] { return StoreRead(infoBlock(now, 1, int(records.size())), records, 1) == RecordCards; });
        out << "records_ring_read_1m_ms: " << ms << " ms  (" << hotel.describe() << ", RecordCards "
            << RecordCards << ", a read of " << records.size() << " records, SQLite)" << Qt::endl;
        MYDATA = nullptr;
    }
    return 0;
}
