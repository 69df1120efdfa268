// The handheld programmer's transfers on the embedded database of a generated big hotel,
// through the virtual programmer:
//   handheld_download_3000_ms   "下载数据": function parameters, 3,000 room locks on 30 floors,
//                               the passages and lifts, every name drawn as an image
//   handheld_read_10000_ms      "读记录": 10,000 opening records of 10 locks fetched and stored
//                               as 10 reads with the holders of 200,000 cards
#include "BenchHotel.h"
#include "common/Clock.h"
#include "common/HomeFolder.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Schema.h"
#include "handheld/HandheldMemory.h"
#include "handheld/PdaOperations.h"
#include "handheld/QFontGlyphSource.h"
#include "handheld/VirtualHandheld.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
// Shared stdout stream; every line ends with Qt::endl, so each figure is flushed as soon as it is
// written.
QTextStream out(stdout);

// Packs a value of 0..99 as two BCD digits with the tens in the high nibble: 37 becomes 0x37, and
// 2026 - 2000 = 26 becomes 0x26.
uint8_t bcd(int v)
{
    return uint8_t((v / 10) << 4 | (v % 10));
}

// A room lock's information block read at `now` with `count` records.
QByteArray infoBlock(const QDateTime& now, int lockId, int count)
{
    // 32 bytes, zero except the fields set below; the clock bytes are BCD except the weekday.
    QByteArray b(32, '\0');
    // Seconds, minutes, hours and day of month go to bytes 0..3 in that order.
    const int fields[] = {now.time().second(), now.time().minute(), now.time().hour(), now.date().day()};
    for (int i = 0; i < 4; ++i)
        b[i] = char(bcd(fields[i]));
    // dayOfWeek gives 1..7 with Sunday as 7, so the modulo stores Sunday as 0 and leaves the other
    // days unchanged.
    b[4] = char(now.date().dayOfWeek() % 7);
    b[5] = char(bcd(now.date().month()));
    b[6] = char(bcd(now.date().year() - 2000));
    // Lock ID and record count are both stored low byte first: lock 2701 (0x0A8D) becomes 0x8D,
    // 0x0A.
    b[10] = char(lockId & 0xFF);
    b[11] = char(lockId >> 8);
    b[13] = 60;
    b[14] = 90;
    b[15] = char(0xA5);
    b[16] = char(count & 0xFF);
    b[17] = char(count >> 8);
    return b;
}

// n guest-card openings spread over the hotel's cards, oldest first.
QList<QByteArray> openings(const QDateTime& now, int n, int cards, int seed)
{
    QList<QByteArray> list;
    for (int i = 0; i < n; ++i) {
        // Spreads the records over cards 1..cards: with 200,000 cards, record 0 of seed 1 goes to
        // card 104729 % 200000 + 1 = 104730.
        const int card = (i * 7919 + seed * 104729) % cards + 1;
        // Record i lies n - i minutes before now, so the list runs from n minutes back to one
        // minute back.
        const QDateTime t = now.addSecs(-60 * (n - i));
        // Packed date (year-2000)*512 + month*32 + day: 2026-05-01 gives 13312 + 160 + 1 = 13473,
        // stored low byte first in bytes 5 and 6.
        const int stamp = (t.date().year() - 2000) * 512 + t.date().month() * 32 + t.date().day();
        QByteArray r(8, '\0');
        // The card number's bits above 16 share the first byte with the 9 in the high nibble;
        // bytes 1 and 2 keep its next two bytes through truncation to char.
        r[0] = char(9 << 4 | (card >> 16));
        r[1] = char(card >> 8);
        r[2] = char(card);
        r[3] = char(bcd(t.time().minute()));
        r[4] = char(bcd(t.time().hour()));
        r[5] = char(stamp & 0xFF);
        r[6] = char(stamp >> 8);
        list << r;
    }
    return list;
}

template <class F> qint64 medianMs(int runs, F f)
{
    QList<qint64> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // One failed run ends the series with -1 instead of a time; otherwise the result is the
        // middle of the sorted times, the second of three.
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
    // Without a display the offscreen platform is used; a QGuiApplication is needed because the
    // names are drawn with fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    HomeFolder::set(home.path());
    // One fixed "now" is shared by the generated hotel, the program's clock and the record
    // timestamps.
    const QDateTime now(QDate(2026, 5, 2), QTime(10, 0));
    Clock::setNow(now);

    TMYDATA db(QStringLiteral("handheld"));
    MYDATA = &db;
    BenchHotel hotel;
    // The transfers use neither opening records nor bookings, so none are generated.
    hotel.openingRecords = 0;
    hotel.bookings = 0;
    hotel.now = now;
    QString error;
    if (!db.OpenSqlite(home.filePath(QStringLiteral("handheld.db")), false) || !Schema::CreateAll(&db) ||
        !hotel.generate(&db, &error) || !EnsureDefaultRows() || !LoadParameters()) {
        out << "bench_handheld: cannot build the hotel: " << error << db.LastProviderError() << Qt::endl;
        return 1;
    }
    RecordCards = 0;

    VirtualHandheld pda(home.path());
    pda.install();
    pda.setPlugged(true);
    QFontGlyphSource glyphs;
    PdaProgress progress;
    // Lets the event loop run during each transfer step.
    progress.pump = [] { QCoreApplication::processEvents(); };

    const qint64 download = medianMs(3, [&] { return PdaOps::download(pda, glyphs, progress).ok; });
    // The programmer's memory after the last download, read back for the counts printed.
    HandheldMemory m;
    if (!pda.readMemory(&m, &error)) {
        out << "bench_handheld: " << error << Qt::endl;
        return 1;
    }
    out << "handheld_download_3000_ms: " << download << " ms  (" << m.rooms().size() << " room locks on "
        << m.floors().size() << " floors, " << m.passages().size() << " passages, " << m.lifts().size()
        << " lifts; " << hotel.describe() << ", SQLite)" << Qt::endl;

    // Ten locks with IDs 1, 301, ..., 2701, each given 1,000 records from its own seed: 10,000 in
    // all.
    const int locks = 10, perLock = 1000;
    for (int i = 0; i < locks; ++i)
        if (!m.addLock(infoBlock(now, i * 300 + 1, perLock), openings(now, perLock, hotel.cards, i))) {
            out << "bench_handheld: the programmer's memory is full" << Qt::endl;
            return 1;
        }
    if (!pda.saveMemory(m, &error)) {
        out << "bench_handheld: " << error << Qt::endl;
        return 1;
    }
    pda.releaseMemory();
    Pda::RecordInfoHeader header;
    QList<PdaLock> listed;
    // The benchmark stops unless the listing finds exactly the ten locks just stored.
    if (!PdaOps::listLocks(pda, &header, &listed, progress).ok || listed.size() != locks) {
        out << "bench_handheld: the locks could not be listed" << Qt::endl;
        return 1;
    }
    const qint64 read = medianMs(3, [&] { return PdaOps::readRecords(pda, listed, progress).ok; });
    out << "handheld_read_10000_ms: " << read << " ms  (" << header.records << " records of " << locks
        << " locks stored as " << locks << " reads with holders; " << hotel.describe() << ", SQLite)"
        << Qt::endl;
    // Clears the global before db, a local of main, is destroyed.
    MYDATA = nullptr;
    return 0;
}
