// Card, bed and erase numbers of one guest card in a big hotel, on the embedded database:
// 3,000 rooms, 200,000 cards (most erased) with their lock rows and erase counters.
// Prints "guest_card_numbering_ms: <median> ms" over a series of new guest cards (card
// number, then bed and erase number), and the same without waiting for the disk.
#include "cards/CardNumbers.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

const int Rooms = 3000;
const int Cards = 200000;
const int Samples = 301;

bool fail(const QString& what)
{
    QTextStream(stderr) << "bench_numbering: " << what << ": " << MYDATA->LastProviderError() << '\n';
    return false;
}

bool prepare(QSqlQuery& q, const QString& sql)
{
    if (!q.prepare(sql)) {
        QTextStream(stderr) << sql << '\n';
        return false;
    }
    return true;
}

// The hotel, written in one transaction with prepared statements.
bool generate(QRandomGenerator& rnd)
{
    TMYDATA* db = MYDATA;
    // Generation only: a bigger page cache and no waiting for the disk.
    QSqlQuery(db->SQLDATA()).exec("PRAGMA cache_size=-200000");
    QSqlQuery(db->SQLDATA()).exec("PRAGMA synchronous=OFF");
    if (!db->BeginTrans())
        return fail("begin");
    QSqlQuery room(db->SQLDATA()), info(db->SQLDATA()), lock(db->SQLDATA()), erase(db->SQLDATA());
    if (!prepare(room, "INSERT INTO Room (LOCKID,LOCKNO,PARENT,FLOOR,LOCKKIND) VALUES (?,?,?,?,1)") ||
        !prepare(info,
                 "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,DOORBED,KEYFLAG,ISSUETIME,ERASETIME) "
                 "VALUES (?,?,?,?,?,?,?,?)") ||
        !prepare(lock, "INSERT INTO CardLock (CARDNO,LOCKID) VALUES (?,?)") ||
        !prepare(erase, "INSERT INTO EraseNo (CARDTYPE,ZONEID,USERID,ERASENO) VALUES (?,?,?,?)"))
        return fail("prepare");
    // 3,000 rooms on 30 floors; every tenth room of a floor is a suite's outer door.
    for (int id = 1; id <= Rooms; ++id) {
        const int floor = (id - 1) / 100 + 1;
        const int parent = (id % 10 == 1 || id % 10 == 2) && id % 100 > 10 ? id - (id % 10) + 10 : 0;
        room.addBindValue(id);
        room.addBindValue(QString::number(floor * 100 + (id - 1) % 100 + 1));
        room.addBindValue(parent);
        room.addBindValue(floor);
        if (!room.exec())
            return fail("room");
    }
    // Cards: the newest ones of each room are valid, everything older was erased. A few are
    // staff cards with several offices, a few are lost.
    const QDateTime start(QDate(2022, 1, 1), QTime(12, 0));
    const int validFrom = Cards - 2 * Rooms;
    for (int no = 1; no <= Cards; ++no) {
        const int roomId = int(rnd.bounded(Rooms)) + 1;
        const bool staff = no % 50 == 0;
        const bool valid = no > validFrom;
        const int status = valid ? 1 : (no % 97 == 0 ? 4 : (no % 3 == 0 ? 6 : 7));
        const QDateTime issued = start.addSecs(qint64(no) * 240);
        info.addBindValue(no);
        info.addBindValue(staff ? 8 : 9);
        info.addBindValue(status);
        info.addBindValue(staff ? int(rnd.bounded(20)) + 2 : 1);
        info.addBindValue(0);
        info.addBindValue(staff ? 0 : 3);
        info.addBindValue(DateTimeText(issued));
        info.addBindValue(valid ? QVariant(QMetaType(QMetaType::QString))
                                : QVariant(DateTimeText(issued.addDays(2))));
        if (!info.exec())
            return fail("card");
        const int locks = staff ? 4 : 1;
        for (int k = 0; k < locks; ++k) {
            lock.addBindValue(no);
            lock.addBindValue(k == 0 ? roomId : int(rnd.bounded(Rooms)) + 1);
            if (!lock.exec())
                return fail("card lock");
        }
    }
    // Guest counters: slot 1 of every room, and a handful of staff slots.
    for (int id = 1; id <= Rooms; ++id) {
        for (int slot : {1, 2 + id % 20}) {
            erase.addBindValue(9);
            erase.addBindValue(id);
            erase.addBindValue(slot);
            erase.addBindValue(12000 + id % 700);
            if (!erase.exec())
                return fail("erase counter");
        }
    }
    if (!db->ExecSql("INSERT INTO MaxCard (CARDNO,DOORUSERID) VALUES (?,0)", {Cards}))
        return fail("max card");
    if (!db->CommitTrans())
        return fail("commit");
    QSqlQuery(db->SQLDATA()).exec("PRAGMA wal_checkpoint(TRUNCATE)");
    QSqlQuery(db->SQLDATA()).exec("PRAGMA synchronous=FULL"); // back to the program's setting
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TMYDATA db(QStringLiteral("BENCH"));
    MYDATA = &db;
    if (!dir.isValid() || !db.OpenSqlite(dir.filePath("LockData.db"), false) || !Schema::CreateAll(&db))
        return fail("database"), 1;
    Clock::setNow(QDateTime(QDate(2024, 5, 17), QTime(10, 0)));
    QRandomGenerator rnd(4711);
    QElapsedTimer gen;
    gen.start();
    if (!generate(rnd))
        return 1;
    QTextStream(stderr) << "bench_numbering: hotel generated in " << gen.elapsed() << " ms\n";

    // One guest card as the device worker issues it; the row and lock inserts are not timed.
    // First with the database as the program opens it (every commit waits for the disk),
    // then the statement work alone.
    for (const char* name : {"guest_card_numbering_ms", "guest_card_numbering_statements_ms"}) {
        if (qstrcmp(name, "guest_card_numbering_statements_ms") == 0)
            QSqlQuery(db.SQLDATA()).exec("PRAGMA synchronous=OFF");
        QList<double> times;
        for (int i = 0; i < Samples; ++i) {
            const int roomId = int(rnd.bounded(Rooms)) + 1;
            const int keyFlag = i % 4 == 0 ? 2 : 3;
            QElapsedTimer t;
            t.start();
            const int cardNo = NewCardNumber(9);
            qint64 spent = t.nsecsElapsed();
            if (cardNo <= 0)
                return fail("card number"), 1;
            db.ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,KEYFLAG) VALUES (?,9,1,0,0)",
                       {cardNo});
            db.ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (?,?)", {cardNo, roomId});
            t.restart();
            const HolderSlot slot = ClaimHolderSlot(9, cardNo, keyFlag, 0, 0, 0); // bed and erase number
            spent += t.nsecsElapsed();
            if (slot.bed <= 0)
                return fail("holder slot"), 1;
            times << spent / 1e6;
        }
        std::sort(times.begin(), times.end());
        QTextStream(stdout) << name << ": " << QString::number(times.at(times.size() / 2), 'f', 2) << " ms\n";
    }
    MYDATA = nullptr;
    return 0;
}
