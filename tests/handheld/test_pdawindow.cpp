// "PDA设置" end to end: the register goes down to the virtual programmer, cards open locks,
// the programmer collects their logs, the window lists and stores them; a device fault at
// each step gives its message and stores nothing.
#include "DeviceFixture.h"
#include "cards/CardNumbers.h"
#include "handheld/HandheldMemory.h"
#include "handheld/Tf_pda.h"
#include "handheld/VirtualHandheld.h"
#include "records/RecordDecode.h"
#include "records/RecordTexts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

using namespace Pda;

// Drives the handheld programmer window (Tf_pda) against a VirtualHandheld installed over a
// DeviceRig database, checking what its buttons send, show and store. Each test gets a fresh rig,
// floors, rooms, a passage and a lift from init(), with the program clock fixed in initTestCase().
// collect() plays the lock side: it writes lock entries and their open logs straight into the
// programmer's memory file, with card codes taken from what the window downloaded. Most tests
// click a button and then compare the last message box text, the list's cells, the database rows
// and the programmer memory read back through memory().
class TestPdaWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<DeviceRig> rig;
    std::unique_ptr<VirtualHandheld> pda;
    std::unique_ptr<Tf_pda> w;
    // The guest card in collect() is valid from this start for two days, so inStay (the next
    // morning, an hour before the fixed clock) falls inside its stay.
    const QDateTime start = QDateTime(QDate(2026, 5, 1), QTime(14, 0));
    const QDateTime inStay = QDateTime(QDate(2026, 5, 2), QTime(9, 0));

    bool exec(const QString& sql, const SqlArgs& args = {}) { return MYDATA->ExecSql(sql, args); }
    // Reads the programmer's memory file as stored, then releases it so later exchanges from the
    // window are not blocked; on failure it only warns and returns an empty memory.
    HandheldMemory memory()
    {
        HandheldMemory m;
        QString error;
        if (!pda->readMemory(&m, &error))
            qWarning() << error;
        pda->releaseMemory();
        return m;
    }
    // The function parameters are decoded from the downloaded register, so the result depends on a
    // prior B_DOWNLOAD; the bool returned by functionParams is ignored here.
    FunctionParams params()
    {
        FunctionParams p;
        memory().functionParams(&p);
        return p;
    }
    QString last() const { return MsgBox::lastText(); }
    // The table name is pasted into the SQL, so only literal table names are passed.
    int rows(const char* table) { return rig->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }
    // Assumes the row exists; topLevelItem returns null past the end and the call would crash.
    QString cell(int row, int column) { return w->LV_LOCKS->topLevelItem(row)->text(column); }

    // Room 0101 is opened by a guest card of 王五 (or its door button, without the card); room
    // 0301 logs 15 door-button openings; the programmer collects both, and a parking
    // barrier's entry with no records.
    void collect(bool guestCard = true)
    {
        // Card code for card type t sits at index t - 1, so codes.value(9) below is the guest card
        // type's code, the one checked later as CARDTYPE 9.
        const FunctionParams p = params();
        QCOMPARE(p.hotelId, 7);
        QHash<int, uint16_t> codes;
        for (int t = 1; t <= 17; ++t)
            codes.insert(t, p.cardCodes[t - 1]);
        // The room lock is built from the same codes the programmer holds, which is what lets the
        // issued guest card open it.
        LockModel room = rig->lock(101, codes);
        if (guestCard) {
            // The guest card is issued to room 0101 for the stay from start to two days later, so
            // the present() at inStay falls inside it.
            IssueRecord guest =
                Rec::guest(101, QStringLiteral("0101"), start, start.addDays(2), 3, 2, codes.value(9));
            guest.setHolder(QStringLiteral("王五"));
            DeviceJob job = Rec::job(guest, 1);
            // runJob returns how many cards were written; one record, one card.
            QCOMPARE(rig->runJob(job), 1);
            // Presenting the card logs the opening, giving 0101 its single record.
            QVERIFY(rig->present(room, job.records.first().cardId(), inStay).open);
        } else {
            // Without a card, one door-button event still gives 0101 exactly one record, so
            // downloadAndList() leaves the same counts as the card path.
            room.logEvent(128, 0, inStay);
        }
        LockModel busy = rig->lock(301, codes, 3);
        // Fifteen events a minute apart give 0301 the 15 records later checked as RECORDCOUNT 15
        // and as RECORDNO up to 15.
        for (int i = 0; i < 15; ++i)
            busy.logEvent(128, 0, inStay.addSecs(60 * i));
        HandheldMemory m;
        QVERIFY(pda->readMemory(&m, nullptr));
        // Locks are added in this order, so in the window's list 0101 is row 0, 0301 row 1 and the
        // barrier row 2.
        for (LockModel* lock : {&room, &busy}) {
            const LockModel::Handover h = lock->handOver(Clock::now(), false);
            QVERIFY(m.addLock(h.info, h.records));
        }
        // The barrier reuses room 0101's hand-over info with its kind byte set to Parking and a
        // few other bytes patched, then is added with no records.
        QByteArray barrier = room.handOver(Clock::now(), false).info;
        barrier[7] = char(LockRecords::Parking);
        barrier[12] = 1;
        barrier[16] = 0;
        barrier[17] = 0;
        QVERIFY(m.addLock(barrier, {}));
        // The edited memory must be saved and released before the window opens the link, or it
        // would read the old memory.
        QVERIFY(pda->saveMemory(m, nullptr));
        pda->releaseMemory();
    }
    void downloadAndList()
    {
        // Download first so the register holds the parameters collect() takes its codes from, then
        // list; three locks are expected.
        w->B_DOWNLOADClick();
        QCOMPARE(last(), QStringLiteral("下载PDA数据成功！"));
        collect(false);
        w->B_INFOClick();
        QCOMPARE(w->LV_LOCKS->topLevelItemCount(), 3);
    }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
        // The clock is fixed so Clock::now() in hand-overs and clock checks stays the same
        // throughout every test.
        Clock::setNow(QDateTime(QDate(2026, 5, 2), QTime(10, 0)));
    }
    // Floors 一楼 (rooms 0101, 0102), 2 (no rooms), 3 (room 0301); passage P1 花园门; lift L1.
    void init()
    {
        // A new rig per test, so rows stored by one test never reach the counts of another.
        rig = std::make_unique<DeviceRig>();
        QString error;
        QVERIFY2(rig->setUp(&error), qPrintable(error));
        // Floor 2 gets no rooms, which is why the downloaded register lists only two floors.
        QVERIFY(exec("INSERT INTO Floor (FLOORID,CODE,NAME,FLOOR) VALUES (1,'01','一楼',1),(2,'02','Two',2),"
                     "(3,'03','Third',3)"));
        QVERIFY(rig->addRoom(101, "0101", 1) && rig->addRoom(102, "0102", 1) && rig->addRoom(301, "0301", 3));
        // 0x9048 comes back in the room list as "9048", since that test prints openTime in base
        // 16.
        QVERIFY(exec("UPDATE Room SET OPENTIME=? WHERE LOCKID=301", {0x9048}));
        QVERIFY(exec("INSERT INTO CommonDoor (DOORID,CODE,NAME,FLOORID,DOORS,BYTEID,BITID) VALUES "
                     "(5,'P1','花园门',1,1,0,2)"));
        QVERIFY(exec("INSERT INTO Lift (LIFTID,CODE,NAME,LIFTTYPE,StartPort,FIREFLAG) VALUES "
                     "(1,'L1','Lift A',1,16,1)"));
        // The virtual programmer lives in the rig's home folder and is installed as the program's
        // programmer, so the window talks to it.
        pda = std::make_unique<VirtualHandheld>(rig->db.home());
        pda->install();
        QVERIFY(pda->setPlugged(true));
        w = std::make_unique<Tf_pda>();
        // Clears messages left by setup so last() and shownTexts() see only the test's own.
        MsgBox::clearShown();
    }
    void cleanup()
    {
        // Destroyed in reverse order of creation: the window before the programmer it uses, the
        // programmer before the rig whose folder holds its memory.
        w.reset();
        pda.reset();
        rig.reset();
    }

    void downloadCollectAndRead()
    {
        w->B_DOWNLOADClick();
        QCOMPARE(last(), QStringLiteral("下载PDA数据成功！"));
        // The programmer's register, decoded.
        const HandheldMemory m = memory();
        const FunctionParams p = params();
        // Index 8 holds card type 9's code, matching GetCardCode(9) of the database.
        QCOMPARE(p.cardCodes[8], uint16_t(GetCardCode(9)));
        QCOMPARE(int(p.systemEraseNo), SystemCardEraseNumber());
        const QList<FloorEntry> floors = m.floors();
        // Only floors with rooms are sent: 一楼 and Third, not Two.
        QCOMPARE(floors.size(), 2); // floor 2 has no rooms
        QCOMPARE(floors.at(0).code, QStringLiteral("01"));
        // 一楼 is not ASCII and goes as an image; "Third" goes as text.
        QVERIFY(floors.at(0).name.image);
        // firstRoom is the index of the floor's first room in the room list: floor 01 starts at 0
        // with two rooms, floor 03 at 2 with one.
        QCOMPARE(std::make_pair(floors.at(0).firstRoom, floors.at(0).rooms),
                 std::make_pair(uint16_t(0), uint16_t(2)));
        QCOMPARE(floors.at(1).code, QStringLiteral("03"));
        QCOMPARE(floors.at(1).name.text(), QStringLiteral("Third"));
        QCOMPARE(std::make_pair(floors.at(1).firstRoom, floors.at(1).rooms),
                 std::make_pair(uint16_t(2), uint16_t(1)));
        QStringList rooms;
        for (const RoomEntry& r : m.rooms())
            rooms << QStringLiteral("%1/%2/%3/%4")
                         .arg(r.lockNo)
                         .arg(r.lockId)
                         .arg(r.floorId)
                         .arg(r.openTime, 0, 16);
        QCOMPARE(rooms, QStringList({"0101/101/1/0", "0102/102/1/0", "0301/301/3/9048"}));
        QCOMPARE(m.passages().size(), 1);
        QCOMPARE(m.passages().first().code, QStringLiteral("P1"));
        QVERIFY(m.passages().first().name.image);
        QCOMPARE(int(m.passages().first().bitId), 2);
        QCOMPARE(m.lifts().size(), 1);
        QCOMPARE(m.lifts().first().name.text(), QStringLiteral("Lift A"));
        // The lift's StartPort 16 is expected to arrive as port group 1, with its fire flag
        // unchanged.
        QCOMPARE(int(m.lifts().first().portGroup), 1);
        QCOMPARE(int(m.lifts().first().fireFlag), 1);

        // With the guest card, 0101's one record carries a card holder, checked after the read.
        collect();
        w->B_INFOClick();
        QCOMPARE(w->E_LOCKS->text(), QStringLiteral("3"));
        // 1 record from 0101, 15 from 0301, none from the barrier: 16.
        QCOMPARE(w->E_RECORDS->text(), QStringLiteral("16"));
        QCOMPARE(w->LV_LOCKS->topLevelItemCount(), 3);
        // The barrier has no room number, so its name column shows its kind text instead.
        const QStringList names{"0101", "0301", RecordTexts::lockKindText(LockRecords::Parking, 1)};
        const QStringList counts{"1", "15", "0"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(cell(row, Tf_pda::ColNo), QString::number(row + 1));
            QCOMPARE(cell(row, Tf_pda::ColName), names.at(row));
            QCOMPARE(cell(row, Tf_pda::ColRecords), counts.at(row));
            QCOMPARE(cell(row, Tf_pda::ColRead), QStringLiteral("否"));
        }
        QVERIFY(cell(0, Tf_pda::ColVoltage).endsWith('V'));

        // The title chooses every unread row, then clears them all; a click toggles one.
        w->chooseTitleClicked();
        QVERIFY(w->chosen(0) && w->chosen(1) && w->chosen(2));
        w->chooseTitleClicked();
        QVERIFY(!w->chosen(0) && !w->chosen(1) && !w->chosen(2));
        // With nothing chosen the read stops at a prompt before touching the programmer.
        w->B_READClick();
        QCOMPARE(last(), QStringLiteral("请选择门锁！"));
        // Clicks on the image: a click toggles, a double click chooses, beside the image nothing.
        w->resize(1000, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Centre of the choose column's cell in the given row, in viewport coordinates, where the
        // tick image is drawn.
        const auto image = [&](int row) {
            return w->LV_LOCKS->visualRect(w->LV_LOCKS->model()->index(row, Tf_pda::ColChoose)).center();
        };
        QWidget* list = w->LV_LOCKS->viewport();
        // Row 0 toggles on; row 1's double click chooses it; row 2 is toggled on and off again;
        // the last click lands near the cell's left edge, beside the image, and must not toggle
        // row 2.
        QTest::mouseClick(list, Qt::LeftButton, {}, image(0));
        QTest::mouseDClick(list, Qt::LeftButton, {}, image(1));
        QTest::mouseClick(list, Qt::LeftButton, {}, image(2));
        QTest::mouseClick(list, Qt::LeftButton, {}, image(2));
        QTest::mouseClick(list, Qt::LeftButton, {},
                          image(2) - QPoint(w->LV_LOCKS->columnWidth(Tf_pda::ColChoose) / 2 - 2, 0));
        QVERIFY(w->chosen(0) && w->chosen(1) && !w->chosen(2));
        MsgBox::clearShown();
        // A single message for both locks, counting 1 + 15 records, not one per lock.
        w->B_READClick();
        // Said with the records of both locks (1 + 15), whichever window the operator may open.
        QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("读取的记录已保存，共 16 条。")});
        // One RecordMain row per lock read, each with its records in RecordDetail.
        QCOMPARE(rows("RecordMain"), 2);
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM RecordMain WHERE CARDORD=11"), 2);
        QCOMPARE(rig->scalar("SELECT RECORDCOUNT FROM RecordMain WHERE LOCKNO='0301'"), 15);
        QCOMPARE(MYDATA->OpenTmp("SELECT HOLDER,CARDTYPE FROM RecordDetail d JOIN RecordMain m ON "
                                 "m.READNO=d.READNO WHERE m.LOCKNO='0101'"),
                 1);
        QCOMPARE(MYDATA->QTMP.str("HOLDER"), QStringLiteral("王五"));
        QCOMPARE(MYDATA->QTMP.toInt("CARDTYPE"), 9);
        // 0301's records are numbered from 1, so its largest RECORDNO is its count, 15.
        QCOMPARE(
            rig->scalar("SELECT MAX(RECORDNO) FROM RecordDetail d JOIN RecordMain m ON m.READNO=d.READNO "
                        "WHERE m.LOCKNO='0301'"),
            15);
        // Rows read are marked 是 and unchosen; the barrier row was not chosen and stays 否.
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(cell(row, Tf_pda::ColRead), QStringLiteral("是"));
            QVERIFY(!w->chosen(row));
        }
        QCOMPARE(cell(2, Tf_pda::ColRead), QStringLiteral("否"));
        // The read flag is also written back to the programmer, so a new listing shows the first
        // two rows as read.
        const QList<LockSummaryEntry> locks = memory().locks();
        QVERIFY(locks.at(0).read && locks.at(1).read);
        // Listed again: the title now chooses only the barrier.
        w->B_INFOClick();
        QCOMPARE(cell(0, Tf_pda::ColRead), QStringLiteral("是"));
        // Choosing by the title skips rows already read.
        w->chooseTitleClicked();
        QVERIFY(!w->chosen(0) && !w->chosen(1) && w->chosen(2));
        // The barrier is read too, as a read of its own with no records.
        w->B_READClick();
        QCOMPARE(last(), QStringLiteral("读取的记录已保存，共 0 条。"));
        // The barrier's empty read still stores a RecordMain row, with a count of 0.
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM RecordMain WHERE LOCKKIND=2 AND RECORDCOUNT=0"), 1);
        QCOMPARE(cell(2, Tf_pda::ColRead), QStringLiteral("是"));
    }

    // Entries the programmer holds are not trusted: records beyond its memory or beyond 32
    // bits fail the reading and store nothing; a lock of an unknown kind is not listed.
    void craftedEntries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<uint>("address");
        QTest::addColumn<int>("listed");
        // An address past the end of the programmer's memory.
        QTest::newRow("beyond the memory") << 0 << 0x00F00000u << 1;
        // An address so near 2^32 that adding the record bytes would pass 32 bits.
        QTest::newRow("beyond 32 bits") << 0 << 0xFFFFFFF0u << 1;
        // Kind 7 is not a known lock kind; the entry is counted in the header but not listed.
        QTest::newRow("unknown kind") << 7 << 0x00080000u << 0;
    }
    void craftedEntries()
    {
        QFETCH(int, kind);
        QFETCH(uint, address);
        QFETCH(int, listed);
        LockSummaryEntry s;
        s.address = address;
        s.number = 1;
        // Byte 7 of the info is the lock kind, as collect() sets for the barrier.
        s.info[7] = char(kind);
        s.info[10] = 101;
        s.info[16] = 20;
        HandheldMemory m;
        QVERIFY(pda->readMemory(&m, nullptr));
        // The summary is added by itself, with no records behind it, so only its address decides
        // the read.
        QVERIFY(m.addSummary(lockSummary(s)));
        QVERIFY(pda->saveMemory(m, nullptr));
        pda->releaseMemory();
        w->B_INFOClick();
        QCOMPARE(w->LV_LOCKS->topLevelItemCount(), listed);
        // E_LOCKS shows the count from the header, so it stays 1 even when the entry is not
        // listed.
        QCOMPARE(w->E_LOCKS->text(), QStringLiteral("1"));
        if (listed == 0)
            return;
        QCOMPARE(cell(0, Tf_pda::ColName), QStringLiteral("0101"));
        w->chooseTitleClicked();
        w->B_READClick();
        QCOMPARE(last(), QStringLiteral("读取PDA记录失败！"));
        QCOMPARE(rows("RecordMain"), 0);
        // The failed read leaves the row chosen, so the operator can retry it.
        QVERIFY(w->chosen(0));
    }

    void aFaultGivesItsMessageAndStoresNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("reads"); // locks stored before the fault
        const QString download = QStringLiteral("下载PDA数据失败！");
        // Each row names a button, a fault for addFault, the message expected and how many locks
        // end up stored.
        QTest::newRow("unplugged") << "B_DOWNLOAD"
                                   << "open 2"
                                   << "打开PDA失败！" << 0;
        QTest::newRow("transport") << "B_DOWNLOAD"
                                   << "exchange 1 1F" << download << 0;
        QTest::newRow("room") << "B_DOWNLOAD"
                              << "status 30 4" << download << 0;
        QTest::newRow("floor") << "B_DOWNLOAD"
                               << "status 24 4" << download << 0;
        QTest::newRow("floor count") << "B_DOWNLOAD"
                                     << "exchange 16 1F" << download << 0;
        QTest::newRow("passage") << "B_DOWNLOAD"
                                 << "status 26 4" << download << 0;
        QTest::newRow("lift") << "B_DOWNLOAD"
                              << "status 28 4" << download << 0;
        QTest::newRow("init") << "B_INIT"
                              << "status 66 5"
                              << "初始化PDA失败！" << 0;
        QTest::newRow("clock") << "B_CLOCK"
                               << "status 3 5"
                               << "设置PDA时钟失败！" << 0;
        QTest::newRow("clear records") << "B_CLEARRECORDS"
                                       << "status 49 2"
                                       << "清除PDA记录失败！" << 0;
        QTest::newRow("clear") << "B_CLEAR"
                               << "status 25 2"
                               << "清空PDA数据失败！" << 0;
        QTest::newRow("version") << "B_VERSION"
                                 << "version 1F"
                                 << "串口通信错误！(0000001F)" << 0;
        QTest::newRow("header") << "B_INFO"
                                << "status 48 9"
                                << "读开门记录信息失败！" << 0;
        QTest::newRow("summary") << "B_INFO"
                                 << "status 50 9"
                                 << "读开门记录信息失败！" << 0;
        QTest::newRow("records") << "B_READ"
                                 << "status 240 4"
                                 << "读取PDA记录失败！" << 0;
        // The lock stored before the fault is said with its record.
        QTest::newRow("last records") << "B_READ"
                                      << "exchange 4 1F"
                                      << "读取PDA记录失败！\n读取的记录已保存，共 1 条。" << 1;
    }
    void aFaultGivesItsMessageAndStoresNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, fault);
        QFETCH(QString, text);
        QFETCH(int, reads);
        // Reading needs a listing first; rows 0 and 1 (0101 with one door-button record, 0301 with
        // 15) are chosen, the barrier is not.
        if (button == QLatin1String("B_INFO") || button == QLatin1String("B_READ")) {
            downloadAndList();
            w->chooseClicked(0);
            w->chooseClicked(1);
        }
        // The fault is added after setup, so downloadAndList() itself runs without it.
        QVERIFY(pda->addFault(fault));
        MsgBox::clearShown();
        // Found by object name, the same path a real click takes.
        w->findChild<QPushButton*>(button)->click();
        QCOMPARE(last(), text);
        // Whatever the step, the window closes the link and leaves its busy state after a fault.
        QVERIFY(!pda->linkOpen());
        QVERIFY(!w->busy());
        QCOMPARE(rows("RecordMain"), reads);
        // With reads of 1 only 0101 was stored, and its one record is the one data row.
        QCOMPARE(rows("RecordDetailData"), reads); // the first lock has one record
        if (button == QLatin1String("B_READ")) {
            // A lock read before the fault is stored whole; the failing one stays chosen, unread.
            QCOMPARE(cell(reads, Tf_pda::ColRead), QString());
            QVERIFY(w->chosen(reads));
        }
    }

    void codesThatCannotGoAreNamedBeforeTheLinkOpens_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        QTest::newRow("room") << "UPDATE Room SET LOCKNO='０１０２' WHERE LOCKID=102"
                              << "房号“０１０２”含有非ASCII字符，不能下载到PDA！";
        QTest::newRow("passage") << "UPDATE CommonDoor SET CODE='门1'"
                                 << "通道编号“门1”含有非ASCII字符，不能下载到PDA！";
        QTest::newRow("lift") << "UPDATE Lift SET CODE='梯1'"
                              << "电梯编号“梯1”含有非ASCII字符，不能下载到PDA！";
    }
    void codesThatCannotGoAreNamedBeforeTheLinkOpens()
    {
        QFETCH(QString, sql);
        QFETCH(QString, text);
        QVERIFY(exec(sql));
        // With tracing on, any exchange would create trace.log; its absence proves the check ran
        // before the link opened.
        QVERIFY(pda->setTrace(true));
        w->B_DOWNLOADClick();
        QCOMPARE(last(), text);
        // Full-width digits and Chinese in a code are named in the message and nothing reaches the
        // programmer.
        QVERIFY(!QFile::exists(pda->folder() + "/trace.log")); // nothing was sent
    }

    // Without rooms or lifts the parameters and passages still go, and the counts say none.
    void withoutRoomsOrLifts()
    {
        QVERIFY(exec("DELETE FROM Room") && exec("DELETE FROM Lift"));
        w->B_DOWNLOADClick();
        QCOMPARE(last(), QStringLiteral("下载PDA数据成功！"));
        const HandheldMemory m = memory();
        // The hotel id 7 comes from the rig's setup, as in collect().
        QCOMPARE(params().hotelId, 7);
        QCOMPARE(m.floorCount(), 0);
        QCOMPARE(m.roomCountByte(), 0);
        QCOMPARE(m.passageCount(), 1);
        QCOMPARE(m.liftCount(), 0);
    }

    // On a small screen the buttons wrap and the columns to tick stay in sight.
    void narrowWindowKeepsButtonsAndColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("work area at 1024x768") << 866;
        QTest::newRow("group bar wide") << 700;
        QTest::newRow("wide screen") << 1400;
    }
    void narrowWindowKeepsButtonsAndColumns()
    {
        QFETCH(int, width);
        downloadAndList();
        w->resize(width, 560);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The window may be laid out narrower than asked, never wider.
        QVERIFY(w->width() <= width);
        // Every button, wrapped or not, must lie fully inside the window.
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            const QRect r(b->mapTo(w.get(), QPoint(0, 0)), b->size());
            QVERIFY2(w->rect().contains(r), qPrintable(b->objectName()));
        }
        // The read and choose columns must end within the viewport, so they need no scrolling to
        // be seen or clicked.
        for (int column : {int(Tf_pda::ColRead), int(Tf_pda::ColChoose)}) {
            QHeaderView* h = w->LV_LOCKS->header();
            QVERIFY2(h->sectionViewportPosition(column) + h->sectionSize(column) <=
                         w->LV_LOCKS->viewport()->width(),
                     qPrintable(QString::number(column)));
        }
    }

    void busyRefusesToClose()
    {
        w->show();
        int answer = 0;
        bool versionEnabled = true;
        // A zero timer fires only once the event loop runs, which happens here during the
        // download; the close query, the version button and close() are all tried while the window
        // is busy.
        QTimer::singleShot(0, w.get(), [&] {
            WindowMessage m(Msg::QueryCloseChild);
            QCoreApplication::sendEvent(w.get(), &m);
            answer = m.result;
            versionEnabled = w->B_VERSION->isEnabled();
            w->close();
        });
        // The download still completes after the close attempt.
        w->B_DOWNLOADClick();
        QCOMPARE(last(), QStringLiteral("下载PDA数据成功！"));
        // While busy the query answers 4 and close() leaves the window shown; once idle the same
        // query answers 1.
        QCOMPARE(answer, 4);
        QVERIFY(!versionEnabled);
        QVERIFY(w->isVisible());
        WindowMessage m(Msg::QueryCloseChild);
        QCoreApplication::sendEvent(w.get(), &m);
        QCOMPARE(m.result, 1);
    }

    void clockVersionClearAndLoss()
    {
        w->B_CLOCKClick();
        QCOMPARE(last(), QStringLiteral("设置PDA时钟成功！"));
        // The programmer's clock read at the program's now equals now, so the set clock is the
        // program's time.
        QCOMPARE(memory().clock(Clock::now()), Clock::now());
        w->B_VERSIONClick();
        // The programmer's version bytes 02 01 00 are shown as 2.1.0.
        QCOMPARE(last(), QStringLiteral("Ver: 2.1.0"));
        w->B_INITClick();
        QCOMPARE(last(), QStringLiteral("初始化PDA成功！"));
        // Initialisation runs steps 0 to 39, forty in all, and the last progress message stays
        // showing.
        QCOMPARE(w->LB_MESSAGE->text(), QStringLiteral("正在初始化PDA 40/40 ..."));
        downloadAndList();
        w->B_CLEARRECORDSClick();
        QCOMPARE(last(), QStringLiteral("清除PDA记录成功！"));
        QCOMPARE(memory().recordInfo().locks, 0);
        // Clearing the records also empties the list, since it would list locks the programmer no
        // longer holds.
        QCOMPARE(w->LV_LOCKS->topLevelItemCount(), 0); // the list showed what is gone
        w->B_CLEARClick();
        QCOMPARE(last(), QStringLiteral("清空PDA数据成功！"));
        FunctionParams none;
        // After clearing everything the register holds no function parameters to decode.
        QVERIFY(!memory().functionParams(&none));
        QCOMPARE(memory().floorCount(), 0);

        // Loss: a new erase number and new codes for card types 2, 3, 11 and 15 only.
        QHash<int, int> before;
        for (int t = 1; t <= 17; ++t)
            before.insert(t, GetCardCode(t));
        const int erase = SystemCardEraseNumber();
        // Answering No to the question leaves the erase number as it was.
        MsgBox::setNextAnswer(QMessageBox::No);
        w->B_LOSTClick();
        QCOMPARE(SystemCardEraseNumber(), erase);
        MsgBox::clearShown();
        MsgBox::setNextAnswer(QMessageBox::Yes);
        // Answering Yes asks exactly once, then raises the erase number by one and renews the
        // listed codes.
        w->B_LOSTClick();
        QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("是否挂失PDA?")});
        QCOMPARE(SystemCardEraseNumber(), erase + 1);
        for (int t = 1; t <= 17; ++t)
            QCOMPARE(GetCardCode(t) != before.value(t), t == 2 || t == 3 || t == 11 || t == 15);
    }

    // A loss that fails half-way (the clock card's code cannot be renewed) changes nothing.
    void aFailedLossChangesNothing()
    {
        QHash<int, int> before;
        // Only the four types a loss renews are recorded.
        for (int t : {2, 3, 11, 15})
            before.insert(t, GetCardCode(t));
        const int erase = SystemCardEraseNumber();
        const QString when = QStringLiteral("NEW.CARDTYPE=11");
        // A trigger fails any update of card type 11's code, on PostgreSQL or SQLite alike, so the
        // loss fails after other codes may already have been written.
        QVERIFY(MYDATA->IsPostgres()
                    ? exec("CREATE FUNCTION ld_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected "
                           "failure'; END $$ LANGUAGE plpgsql") &&
                          exec("CREATE TRIGGER ld_fail BEFORE UPDATE ON CardCode FOR EACH ROW WHEN (" + when +
                               ") EXECUTE FUNCTION ld_fail()")
                    : exec("CREATE TRIGGER ld_fail BEFORE UPDATE ON CardCode WHEN " + when +
                           " BEGIN SELECT RAISE(ABORT,'injected failure'); END"));
        MsgBox::setNextAnswer(QMessageBox::Yes);
        w->B_LOSTClick();
        // The database error follows the message, so only its start is compared.
        QVERIFY2(last().startsWith(QStringLiteral("更新数据失败！")), qPrintable(last()));
        // The failure must roll back and leave no transaction open.
        QVERIFY(!MYDATA->InTransaction());
        // The erase number and the four codes are unchanged, so whatever was written before the
        // failure was undone.
        QCOMPARE(SystemCardEraseNumber(), erase);
        for (int t : {2, 3, 11, 15})
            QCOMPARE(GetCardCode(t), before.value(t));
    }
};

QTEST_MAIN(TestPdaWindow)
#include "test_pdawindow.moc"
