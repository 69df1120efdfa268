/*
 * Tests setting cards without their window: the refusal texts of CheckSettingInput, the bytes and
 * CardInfo columns that BuildSettingRecords produces for each kind, how many records and cards a
 * job makes, the erase card's target search, ModifySettingCard and CancelStaffCard. It also checks
 * what issued cards do when presented to a LockModel or shown by the lockcard program. init
 * rebuilds a StaffRig on a fixed clock and adds a three-door passage 5, opening times for room
 * 0101, lift L1 and floor zone 1, named A'区; later expectations refer to these rows. issue is the
 * shared path: build, turn the build into a DeviceJob, run it with an operator presenting blanks,
 * and return the presented uids.
 */
#include "StaffFixture.h"
#include "cards/CardNumbers.h"
#include "cards/staff/SettingCardChange.h"
#include "common/DateStamp.h"
#include "encoder/CardRecords.h"

#include <QProcess>

using R = LockModel::Reason;

// Setting cards without their window: the checks, the records and CardInfo columns of each
// kind, the quantity rules, the erase card's search, modify and cancel, and what the cards
// do at the lock model and in lockcard.
class TestSettingIssue : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<StaffRig> rig;
    const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(13, 0)); // a Friday

    // Baseline input for a kind: holder, id, and clock and meeting times on the fixed day. A
    // parameter card also gets lock 101, and an erase card erases master and guest cards by type.
    // Tests change single fields from here.
    SettingInput input(int kind) const
    {
        SettingInput in;
        in.kind = kind;
        in.holder = QStringLiteral("王工");
        in.idNo = QStringLiteral("B9");
        in.clock = QDateTime(now.date(), QTime(13, 0));
        in.clockTime = in.clock;
        in.meetingStart = QDateTime(now.date(), QTime(8, 0));
        in.meetingEnd = QDateTime(now.date(), QTime(22, 0));
        switch (kind) {
        case CardType::Parameter:
            in.locks << ParamLock{101, 1, 0, "0101", "0101", "一楼"};
            break;
        case CardType::Erase:
            in.eraseTypes << CardType::Master << CardType::Guest;
            in.eraseByType = true;
            break;
        }
        return in;
    }
    // Setting cards know all card codes: a lock that knows every type of the register.
    QHash<int, uint16_t> codes() const
    {
        // Types 1 to 18, each paired with the code GetCardCode gives at the moment lockOf runs.
        QHash<int, uint16_t> c;
        for (int t = 1; t <= 18; ++t)
            c.insert(t, uint16_t(GetCardCode(t)));
        return c;
    }
    // Builds a lock model through the rig on the given floor, knowing the codes above.
    LockModel lockOf(int lockId, int floorId) const { return rig->lock(lockId, codes(), floorId); }

    QList<uint32_t> issue(const SettingInput& in)
    {
        // A failed build is logged and yields no uids, so callers get 0 from value(0).
        const SettingBuild b = BuildSettingRecords(in);
        if (!b.ok()) {
            qWarning() << "not built:" << b.message;
            return {};
        }
        // The job takes the requested quantity, and at least one blank is queued even when
        // job.count is 0.
        DeviceJob job = b.job(in.quantity);
        const int cards = qMax(1, job.count);
        // The run counts only when runJob returns 1; otherwise no uids are returned. The uids come
        // from the last operator the rig made.
        if (rig->runJob(job, [cards](CardOperator& o) {
                o.endless = false;
                o.queue = QList<uint32_t>(cards, 0);
            }) != 1)
            return {};
        return rig->lastOperator->presented;
    }
    uint32_t guestCard(const QString& room)
    {
        // One guest card for the room, ending three days later at noon; 0 when nothing was issued.
        GuestIssueInput g = guestInput({{room, 1}}, QDateTime(now.date().addDays(3), QTime(12, 0)));
        const QList<uint32_t> uids = rig->issue(g);
        return uids.value(0);
    }
    QByteArray bytesOf(const SettingInput& in, int record = 0)
    {
        const SettingBuild b = BuildSettingRecords(in);
        // Empty when the build fails or the index is past the last record, because value then
        // returns a default QByteArray.
        return b.ok() ? b.records.value(record).bytes() : QByteArray();
    }
    // Little-endian 16-bit read: bytes 0x65 0x00 at o give 101.
    static int u16(const QByteArray& b, int o) { return uint8_t(b[o]) | uint8_t(b[o + 1]) << 8; }

    struct Run
    {
        // -1 marks a run that did not finish within the wait.
        int status = -1;
        QString out;
    };
    Run lockcard(const QStringList& args) const
    {
        QProcess p;
        // Every run points lockcard at the rig's database home ahead of the command arguments.
        p.start(QStringLiteral(LOCKCARD_PATH), QStringList{"--home", rig->db.home()} + args);
        Run r;
        // Waits at most 20 seconds; on timeout the Run keeps status -1 and empty output.
        if (!p.waitForFinished(20000))
            return r;
        r.status = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }
    QString uidText(uint32_t uid) const { return CardStore::uidText(uid); }

private slots:
    void initTestCase()
    {
        InitTestSupport();
        MsgBox::setTestMode(true);
    }
    void init()
    {
        Clock::setNow(now);
        rig = std::make_unique<StaffRig>();
        QString error;
        QVERIFY2(rig->setUpStaff(&error), qPrintable(error));
        // Passage 05 has three doors; room 0101 its times; lift L1; floor zone "A'区" (zone 1).
        QVERIFY(MYDATA->ExecSql("UPDATE CommonDoor SET DOORS=3,OPENTIME=?,AUTOOPENTIME=?,DETECTFLAG=1,"
                                "FIREFLAG=1 WHERE DOORID=5",
                                {(18 * 8) << 8 | 8 * 8, 0}));
        // Times are packed as hour times 8, with the end hour in the high byte and the start hour
        // in the low byte. Room 0101 opens 09:00-20:00, which gives (20*8)<<8 | 9*8 = 160<<8 | 72;
        // the parameter record carries this value and lockcard prints it. Passage 5 above gets
        // 144<<8 | 64 the same way.
        QVERIFY(MYDATA->ExecSql("UPDATE Room SET OPENTIME=?,AUTOOPENTIME=? WHERE LOCKID=101",
                                {(20 * 8) << 8 | 9 * 8, (12 * 8) << 8 | 11 * 8}));
        // Lift L1 has id 3 and start port 32. Its OPENTIME 6, AUTOOPENTIME 5 and DISABLETIME 7
        // reappear at offsets 300, 302 and 304 of the lift parameter record.
        QVERIFY(MYDATA->ExecSql("INSERT INTO Lift (LIFTID,CODE,NAME,LIFTTYPE,StartPort,AUTOOPENTIME,OPENTIME,"
                                "DISABLETIME,FIREFLAG) VALUES (3,'L1','一号梯',0,32,5,6,7,1)"));
        // The doubled quote stores the name A'区, so the zone search below meets a quote in real
        // data.
        QVERIFY(MYDATA->ExecSql("INSERT INTO FloorZone (ZONEID,CODE,NAME) VALUES (1,'01','A''区')"));
    }
    void cleanup()
    {
        rig.reset();
        MsgBox::clearShown();
    }

    // ------------------------------------------------------------ checks

    void inputChecks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        // An empty text means the input is accepted; otherwise the exact refusal is expected. The
        // change column lists comma-separated edits that inputChecks applies in order.
        QTest::newRow("system ok") << 1 << ""
                                   << "";
        QTest::newRow("holder over 20") << 14 << "holder21"
                                        << "持卡人不能超过20个字符！";
        QTest::newRow("no issue right") << 11 << "noright"
                                        << "您没有权限发行时钟卡！";
        QTest::newRow("no modify right") << 14 << "nomodifyright"
                                         << "您没有权限修改中止卡！";
        // Kind 10 is the kind the backup-card window issues; setting input refuses it.
        QTest::newRow("backup card not here") << 10 << ""
                                              << "请选择发卡参数！";
        // A valid type-1 card already in CardInfo blocks a second system card, but modifying one
        // is allowed.
        QTest::newRow("second system card") << 1 << "validsystem"
                                            << "系统已存在有效系统卡！";
        QTest::newRow("system card modify") << 1 << "validsystem,modify"
                                            << "";
        QTest::newRow("no lock ticked") << 3 << "nolocks"
                                        << "请选择发卡参数！";
        QTest::newRow("no passage ticked") << 3 << "passagetab"
                                           << "请选择发卡参数！";
        QTest::newRow("no lift ticked") << 3 << "lifttab"
                                        << "请选择发卡参数！";
        QTest::newRow("parking needs nothing") << 3 << "parkingtab"
                                               << "";
        QTest::newRow("modify two locks") << 3 << "twolocks,modify"
                                          << "选择的参数太多！";
        QTest::newRow("no target ticked") << 13 << "single"
                                          << "请选择发卡参数！";
        // One erase card takes at most 64 targets; 65 are too many.
        QTest::newRow("64 targets") << 13 << "single,targets64"
                                    << "";
        QTest::newRow("65 targets") << 13 << "single,targets65"
                                    << "选择的参数太多！";
        QTest::newRow("no type ticked") << 13 << "notypes"
                                        << "请选择发卡参数！";
        QTest::newRow("meeting ends first") << 12 << "meetingbackwards"
                                            << "有效期限不能小于当前日期！";
    }
    void inputChecks()
    {
        QFETCH(int, kind);
        QFETCH(QString, change);
        SettingInput in = input(kind);
        // Edits apply in the listed order; targets is followed by how many card numbers to add,
        // counting up from 5000.
        for (const QString& c : change.split(',', Qt::SkipEmptyParts)) {
            if (c == "holder21")
                in.holder = QString(21, QChar(0x738B));
            else if (c == "noright")
                CardRights[kind] = CardRight::Read;
            else if (c == "nomodifyright")
                CardRights[kind] = CardRight::Issue, in.modify = true;
            else if (c == "modify")
                in.modify = true;
            else if (c == "validsystem")
                QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS) VALUES (77,1,1)"));
            else if (c == "nolocks")
                in.locks.clear();
            else if (c == "passagetab")
                in.paramTab = ParamTab::Passage;
            else if (c == "lifttab")
                in.paramTab = ParamTab::Lift;
            else if (c == "parkingtab")
                in.paramTab = ParamTab::Parking;
            else if (c == "twolocks")
                in.locks << ParamLock{102, 1, 0, "0102", "0102", "一楼"};
            else if (c == "single")
                in.eraseByType = false;
            else if (c.startsWith("targets"))
                for (int i = 0; i < c.mid(7).toInt(); ++i)
                    in.targets << 5000 + i;
            else if (c == "notypes")
                in.eraseTypes.clear();
            else if (c == "meetingbackwards")
                in.meetingEnd = in.meetingStart.addSecs(-60);
        }
        // QTEST compares the returned text with the row's text column.
        QTEST(CheckSettingInput(in), "text");
    }

    // A failing count of valid system cards refuses the issue: it must not let a second one through.
    void systemCardCountFailureRefuses()
    {
        // Renaming the table makes the count of valid system cards fail. The table is renamed back
        // before anything is checked, so later steps and cleanup find it.
        QVERIFY(MYDATA->ExecSql("ALTER TABLE CardInfo RENAME TO CardInfoAway"));
        const QString text = CheckSettingInput(input(CardType::System));
        QVERIFY(MYDATA->ExecSql("ALTER TABLE CardInfoAway RENAME TO CardInfo"));
        // The refusal must be the query-error text followed by more detail, not the bare text.
        QVERIFY2(text.startsWith(QueryErrorText()) && text != QueryErrorText(), qPrintable(text));
    }

    // ------------------------------------------------------------ records and columns

    void recordBytes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QList<int>>("checks"); // pairs: offset, byte value (offset + 1000: 16-bit)
        QTest::addColumn<QString>("columns");   // the CardInfo columns of modify
        // Day stamp of the fixed date, expected in the meeting card's 16-bit fields.
        const int stamp = DateStamp(QDate(2026, 5, 1));
        QTest::newRow("system") << 1 << "" << QList<int>{26, 1, 36, 9} << "BEDNO=1";
        QTest::newRow("system, no clearing") << 1 << "keep" << QList<int>{26, 0} << "BEDNO=0";
        QTest::newRow("remote 5, cancel") << 2 << "remote" << QList<int>{26, 53} << "BEDNO=53";
        // The lock record carries lock 101 at 294 and room 0101's packed open and auto-open times
        // at 300 and 302, both as set in init.
        QTest::newRow("parameter, lock")
            << 3 << ""
            << QList<int>{26,   0,           416, 0, 36, 0, 293, 1, 1294, 101, 1300, (20 * 8) << 8 | 72,
                          1302, 96 << 8 | 88}
            << "CLOCKFLAG=0,STARTTIME=,BEDNO=0,LOCKNO=0101";
        // 2026-05-01 13:00:00 is a Friday: weekday byte 5.
        QTest::newRow("parameter, clock")
            << 3 << "clock"
            << QList<int>{416, 1, 36, 1, 37, 0, 38, 0, 39, 0x13, 40, 1, 41, 5, 42, 5, 43, 0x26}
            << "CLOCKFLAG=1,STARTTIME=2026-05-01T13:00:00,BEDNO=0,LOCKNO=0101";
        // The passage record copies passage 5's packed opening time, set in init, to offset 300.
        QTest::newRow("parameter, passage")
            << 3 << "passage" << QList<int>{26, 1, 293, 1, 296, 0, 297, 2, 1300, 144 << 8 | 64, 308, 17}
            << "CLOCKFLAG=0,STARTTIME=,BEDNO=1,LOCKNO=05";
        QTest::newRow("parameter, lift")
            << 3 << "lift" << QList<int>{26, 3, 296, 3, 298, 1, 299, 2, 1300, 6, 1302, 5, 1304, 7}
            << "CLOCKFLAG=0,STARTTIME=,BEDNO=3,LOCKNO=L1";
        // Parking puts signal 7 in bytes 28 and 292 and in the FLAG column.
        QTest::newRow("parameter, parking") << 3 << "parking" << QList<int>{26, 2, 28, 7, 292, 7, 293, 2}
                                            << "CLOCKFLAG=0,STARTTIME=,BEDNO=2,FLAG=7,LOCKNO=2";
        QTest::newRow("clock") << 11 << "" << QList<int>{36, 1, 39, 0x13, 41, 5, 43, 0x26}
                               << "STARTTIME=2026-05-01T13:00:00";
        QTest::newRow("meeting") << 12 << ""
                                 << QList<int>{26,  2, 295, 8,    308,  0,     309, 8, 1310, stamp,
                                               312, 0, 313, 0x22, 1314, stamp, 316, 2, 1576, 3}
                                 << "STARTTIME=2026-05-01T08:00:00,ENDTIME=2026-05-01T22:00:00,BEDNO=2";
        QTest::newRow("erase by type")
            << 13 << "" << QList<int>{26, 0, 36, 4, 37, 9, 38, 0, 1432, 33} << "BEDNO=0,LINKCARD=33";
        // Target row 600 is inserted by the test body. Its erase numbers 300 and 50 appear one
        // higher, as 301 and 51, next to lock 101 and the card number 600.
        QTest::newRow("erase one guest card")
            << 13 << "target" << QList<int>{26,   9,  28,   1,  36,   9,  37,   1,  1032, 301, 1038, 301,
                                            1356, 10, 1040, 10, 1358, 51, 1042, 51, 1292, 101, 1432, 600}
            << "BEDNO=9,LINKCARD=600";
        QTest::newRow("data card 2") << 15 << "data2" << QList<int>{26, 1} << "BEDNO=1";
        QTest::newRow("reference, 3") << 16 << "reference3" << QList<int>{26, 3} << "BEDNO=3";
        QTest::newRow("stop") << 14 << "" << QList<int>{26, 0, 36, 0} << "";
    }
    void recordBytes()
    {
        QFETCH(int, kind);
        QFETCH(QString, variant);
        QFETCH(QList<int>, checks);
        QFETCH(QString, columns);
        SettingInput in = input(kind);
        if (variant == "keep")
            in.clearAll = false;
        else if (variant == "remote")
            in.remoteNo = 5, in.remoteOp = RemoteOp::Cancel;
        else if (variant == "clock")
            in.setClock = true;
        else if (variant == "passage")
            in.paramTab = ParamTab::Passage, in.passages << ParamPassage{5, 2, "05", "一楼通道"};
        else if (variant == "lift")
            in.paramTab = ParamTab::Lift, in.lifts << ParamLift{3, 0, "L1", "一号梯"};
        else if (variant == "parking")
            in.paramTab = ParamTab::Parking, in.parkSignal = 7, in.parkType = 2;
        else if (kind == CardType::Clock)
            in.systemTime = true; // the clock of the moment: 13:00:00
        else if (kind == CardType::Meeting)
            in.liftMode = 2, in.liftFloors << AccessItem{3, 3, 8, false, "三楼"};
        else if (variant == "target") {
            // Card 600 is a valid guest card of room 0101, used by the single-target erase row.
            QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,ERASENO,DOORBED,"
                                    "DOORERASENO,ZONEID) VALUES (600,9,1,2,300,11,50,0)"));
            QVERIFY(MYDATA->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (600,101)"));
            in.eraseByType = false, in.targets << 600;
        } else if (variant == "data2")
            in.dataNo = 2;
        else if (variant == "reference3")
            in.referenceOp = 3;
        const SettingBuild b = BuildSettingRecords(in);
        QVERIFY2(b.ok(), qPrintable(b.message));
        // Every kind here builds exactly one record, and its type, card code and holder must match
        // the input.
        QCOMPARE(b.records.size(), 1);
        const QByteArray& bytes = b.records.first().bytes();
        QCOMPARE(int(b.records.first().cardType()), kind);
        QCOMPARE(int(b.records.first().cardCode()), GetCardCode(kind));
        QCOMPARE(b.records.first().holder(), QString("王工"));
        // An offset of 1000 or more reads 16 bits at that offset minus 1000, so the pair 1294, 101
        // checks the two bytes from 294.
        for (int i = 0; i < checks.size(); i += 2) {
            const int at = checks[i] % 1000;
            const int have = checks[i] >= 1000 ? u16(bytes, at) : uint8_t(bytes[at]);
            QVERIFY2(have == checks[i + 1],
                     qPrintable(
                         QStringLiteral("offset %1: %2, expected %3").arg(at).arg(have).arg(checks[i + 1])));
        }
        // Columns are rendered as name=value joined by commas, date-times in ISO form, to compare
        // with the row's columns text.
        QStringList cols;
        for (const auto& c : b.columns)
            cols << c.first + "=" +
                        (c.second.typeId() == QMetaType::QDateTime
                             ? c.second.toDateTime().toString(Qt::ISODate)
                             : c.second.toString());
        QCOMPARE(cols.join(','), columns);
        // The cards that set something carry the installation's next sequence number (block
        // A bytes 52..55); the next build draws a higher one.
        const auto sequence = [](const IssueRecord& r) {
            return CardLayout::u32(r.blockA(), CardLayout::SequenceBlockA);
        };
        // Only numbered setting kinds carry a nonzero sequence. Each build draws the next number,
        // so a second build of the same input reads higher.
        const uint32_t seq = sequence(b.records.first());
        QCOMPARE(seq != 0, CardLayout::isNumberedSetting(kind));
        if (seq != 0) {
            const SettingBuild again = BuildSettingRecords(in);
            QVERIFY2(again.ok(), qPrintable(again.message));
            QVERIFY(sequence(again.records.first()) > seq);
        }
    }

    void systemCardCarriesEveryCode()
    {
        // The system card lists the code of every type from 2 to 18, two bytes each from offset
        // 292, so type 9 sits at 292 + 2*7 = 306.
        const QByteArray bytes = bytesOf(input(CardType::System));
        QVERIFY(!bytes.isEmpty());
        for (int t = 2; t <= 18; ++t) {
            QVERIFY(u16(bytes, 292 + 2 * (t - 2)) != 0);
            QCOMPARE(u16(bytes, 292 + 2 * (t - 2)), GetCardCode(t));
        }
        // Bytes 32 and 33 hold the system erase number, which is at least today's day stamp.
        QCOMPARE(u16(bytes, 32), SystemCardEraseNumber());
        QVERIFY(u16(bytes, 32) >= DateStamp(now.date()));
    }

    void listsAndSearch()
    {
        QList<ParamPassage> passages;
        QVERIFY(LoadParamPassages(&passages));
        QList<int> keys;
        for (const ParamPassage& p : passages)
            keys << p.key();
        // Passage keys are id*256 + door. Passage 5, given three doors in init, yields 1281, 1282
        // and 1283, ahead of passages 6 and 7.
        QCOMPARE(keys, (QList<int>{5 * 256 + 1, 5 * 256 + 2, 5 * 256 + 3, 6 * 256 + 1, 7 * 256 + 1}));
        QList<ParamLock> locks;
        QVERIFY(LoadParamLocks(QStringLiteral("二楼"), &locks));
        QCOMPARE(locks.size(), 5);
        QCOMPARE(locks.first().lockNo, QString("0201"));
        // Lock keys put the floor in the top byte: floor 2 and lock 201 give (2<<24)|201.
        QCOMPARE(locks.first().key(), (qint64(2) << 24) | 201);
        // A floor name made of quotes matches nothing, and the load still succeeds.
        QVERIFY(LoadParamLocks(QStringLiteral("x' OR '1'='1"), &locks));
        QVERIFY(locks.isEmpty());

        // Cards to search: a guest card of 0101, a floor card of zone "A'区", a maintenance
        // card, a lost master card.
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,ZONEID,HOLDER) VALUES "
                                "(601,9,1,0,'甲'),(602,5,1,1,'乙'),(603,7,1,0,'丙'),(604,4,4,0,'丁')"));
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardLock (CARDNO,LOCKID) VALUES (601,101)"));
        struct Case
        {
            int type, status;
            const char *cardNo, *zone;
            QList<int> found;
        };
        // Each case gives type, status, card-number text and zone text, followed by the card
        // numbers expected in order; type 0 leaves the type open.
        const QList<Case> cases{
            {0, 1, "", "", {601, 602}}, // maintenance cards are not door-opening cards here
            {0, 4, "", "", {604}},
            {9, 1, "", "0101", {601}},
            {9, 1, "", "0102", {}},
            {5, 1, "", "A'区", {602}},
            {5, 1, "", "A' OR '1'='1", {}},
            {0, 1, "602", "", {602}},
            {0, 1, "60x", "", {601, 602}}, // not a number: ignored
            {4, 1, "", "ignored for master cards", {}}};
        for (const Case& c : cases) {
            QList<EraseTarget> out;
            QVERIFY(SearchEraseTargets({c.type, c.status, c.cardNo, c.zone}, &out));
            QList<int> found;
            for (const EraseTarget& t : out)
                found << t.cardNo;
            QVERIFY2(found == c.found, qPrintable(QStringLiteral("type %1 zone %2").arg(c.type).arg(c.zone)));
        }
        EraseZoneTexts zones;
        // A guest card is described by its room, a floor card by its zone name and any other card
        // by its number. Passing false leaves the number out, which gives an empty text.
        QCOMPARE(zones.text({601, 9, 1, 0, "甲"}), QString("0101"));
        QCOMPARE(zones.text({602, 5, 1, 1, "乙"}), QString("A'区"));
        QCOMPARE(zones.text({604, 4, 4, 0, "丁"}), QString("604"));
        QCOMPARE(zones.text({604, 4, 4, 0, "丁"}, false), QString());
    }

    // ------------------------------------------------------------ quantity and jobs

    void quantityRules_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("forced");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sameRecord");
        // The quantity chosen is 3 where it may be chosen.
        QTest::newRow("system") << 1 << "" << false << 1 << 1 << 1 << 1;
        QTest::newRow("remote") << 2 << "" << false << 1 << 1 << 1 << 1;
        // Three locks give three records and three different cards; forced is 0 and the count
        // follows the records.
        QTest::newRow("parameter, three locks") << 3 << "three" << false << 0 << 3 << 3 << 0;
        QTest::newRow("parameter, one lock") << 3 << "" << false << 0 << 1 << 1 << 1;
        QTest::newRow("parameter, passage doors") << 3 << "doors" << false << 0 << 3 << 3 << 0;
        QTest::newRow("parameter, parking") << 3 << "parking" << false << 1 << 1 << 1 << 1;
        QTest::newRow("clock") << 11 << "" << true << 1 << 1 << 3 << 1;
        QTest::newRow("meeting") << 12 << "" << true << 1 << 1 << 3 << 1;
        QTest::newRow("erase by type") << 13 << "" << true << 1 << 1 << 3 << 1;
        QTest::newRow("erase, two targets") << 13 << "targets" << false << 0 << 2 << 2 << 0;
        QTest::newRow("stop") << 14 << "" << true << 1 << 1 << 3 << 1;
        QTest::newRow("data") << 15 << "" << true << 1 << 1 << 3 << 1;
        QTest::newRow("reference") << 16 << "" << true << 1 << 1 << 3 << 1;
    }
    void quantityRules()
    {
        QFETCH(int, kind);
        QFETCH(QString, variant);
        SettingInput in = input(kind);
        if (variant == "three")
            in.locks << ParamLock{102, 1, 0, "0102", "0102", "一楼"}
                     << ParamLock{301, 3, 0, "0301", "0301", "三楼"};
        else if (variant == "doors") {
            in.paramTab = ParamTab::Passage;
            for (int d = 1; d <= 3; ++d)
                in.passages << ParamPassage{5, d, "05", "一楼通道"};
        } else if (variant == "parking")
            in.paramTab = ParamTab::Parking;
        else if (variant == "targets") {
            QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO) VALUES (610,4,1,1),"
                                    "(611,4,1,2)"));
            in.eraseByType = false;
            in.targets << 610 << 611;
        }
        QTEST(SettingQuantityEnabled(in), "enabled");
        QTEST(SettingForcedQuantity(in), "forced");
        const SettingBuild b = BuildSettingRecords(in);
        QVERIFY2(b.ok(), qPrintable(b.message));
        QTEST(int(b.records.size()), "records");
        // The job gets 3 where the quantity may be chosen, else the forced value.
        const DeviceJob j = b.job(SettingQuantityEnabled(in) ? 3 : SettingForcedQuantity(in));
        QTEST(j.count, "count");
        QTEST(j.sameRecord, "sameRecord");
        if (variant == "doors") { // each door gives the same passage card, with its own number
            // Copies, so remove can cut the four sequence bytes from each and leave the rest to
            // compare equal.
            QByteArray last = b.records[2].bytes(), first = b.records[0].bytes();
            const int seqAt = IssueRecord::OffBlockA + CardLayout::SequenceBlockA;
            QVERIFY(CardLayout::u32(last, seqAt) > CardLayout::u32(first, seqAt));
            QCOMPARE(last.remove(seqAt, 4), first.remove(seqAt, 4));
        }
        if (variant == "three") { // each its own lock, all with the clock part of record 0
            // Record 2 is the third lock, 0301, with its number at offset 294.
            QCOMPARE(u16(b.records[2].bytes(), 294), 301);
            QCOMPARE(b.records[2].lockNo(), QString("0301"));
        }
    }

    void goneSinceListing_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("text");
        QTest::newRow("lock") << int(ParamTab::Lock) << "门锁 0999 不存在！";
        QTest::newRow("passage") << int(ParamTab::Passage) << "通道 09 不存在！";
        QTest::newRow("lift") << int(ParamTab::Lift) << "电梯 L9 不存在！";
        QTest::newRow("target") << -1 << "卡号 999 的详细信息不存在！";
    }
    void goneSinceListing()
    {
        QFETCH(int, tab);
        // A negative tab stands for the erase-card case; every other tab builds a parameter card.
        SettingInput in = input(tab < 0 ? CardType::Erase : CardType::Parameter);
        in.paramTab = tab;
        // Each list holds one entry that is absent from the database: lock 999, passage 9, lift L9
        // and target card 999. The tab picks which of them the build reaches.
        in.locks = {ParamLock{101, 1, 0, "0101", {}, {}}, ParamLock{999, 1, 0, "0999", {}, {}}};
        in.passages << ParamPassage{9, 1, "09", {}};
        in.lifts << ParamLift{9, 0, "L9", {}};
        in.eraseByType = false;
        in.targets << 999;
        const SettingBuild b = BuildSettingRecords(in);
        QTEST(b.message, "text");
        // The missing entry is reported as information rather than an error, and nothing is built.
        QVERIFY(b.information);
        QVERIFY(!b.ok());
    }

    // ------------------------------------------------------------ issue, modify, cancel

    void meetingRowKeepsItsTimes()
    {
        SettingInput in = input(CardType::Meeting);
        in.liftFloors << AccessItem{3, 3, 8, false, "三楼"};
        // A meeting card for lift floor 3, with the input's 08:00 to 22:00 meeting times.
        const uint32_t uid = issue(in).value(0);
        QVERIFY(uid);
        const int cardNo = rig->cardNoOf(uid);
        CardRow row;
        QVERIFY(LoadCardRow(cardNo, &row, CardRow::WithLists));
        QCOMPARE(row.start, in.meetingStart);
        QCOMPARE(row.end, in.meetingEnd);
        QCOMPARE(row.liftFloors, QList<int>{3});

        // Modify replaces the lift floors and times.
        in.liftFloors = {AccessItem{2, 0, 2, false, "二楼"}};
        in.meetingEnd = in.meetingEnd.addDays(1);
        // Modify works from the card as read back through the rig, together with the changed
        // input.
        const StaffChangeResult res =
            ModifySettingCard(rig->readStaff(uid, CardType::Meeting), in, WindowCardQuestions());
        QCOMPARE(res.outcome, StaffChangeResult::Done);
        QVERIFY(LoadCardRow(cardNo, &row, CardRow::WithLists));
        QCOMPARE(row.liftFloors, QList<int>{2});
        QCOMPARE(row.end, in.meetingEnd);
        // The change notice reaches the main window later, so QTRY waits for it.
        QTRY_VERIFY(rig->main.changes(Msg::StaffCardChanged).contains(cardNo));
    }

    void modifyEraseCardMarksItsTarget_data()
    {
        QTest::addColumn<int>("targetStatus");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("zx");
        // status and zx are card 621's expected STATUS and ZXSTATUS after the modify. A valid
        // target becomes 9; a checked-out target keeps 8 and gets ZXSTATUS 9 instead.
        QTest::newRow("valid target") << 1 << 9 << 0;
        QTest::newRow("checked-out target") << 8 << 8 << 9;
    }
    void modifyEraseCardMarksItsTarget()
    {
        QFETCH(int, targetStatus);
        QVERIFY(MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,ERASENO,ZXSTATUS) VALUES "
                                "(620,4,1,1,300,0),(621,4,?,2,300,0)",
                                {targetStatus}));
        SettingInput in = input(CardType::Erase);
        in.eraseByType = false;
        in.targets << 620;
        const uint32_t uid = issue(in).value(0);
        QVERIFY(uid);
        // Issuing the erase card marks its target with status 9.
        QCOMPARE(rig->status(620), 9);
        in.targets = {621};
        const StaffChangeResult res =
            ModifySettingCard(rig->readStaff(uid, CardType::Erase), in, WindowCardQuestions());
        QCOMPARE(res.outcome, StaffChangeResult::Done);
        QTEST(rig->status(621), "status");
        QTEST(rig->scalar("SELECT ZXSTATUS FROM CardInfo WHERE CARDNO=621"), "zx");
        // LINKCARD of the erase card now names the new target.
        QCOMPARE(rig->scalar("SELECT LINKCARD FROM CardInfo WHERE CARDNO=?", {rig->cardNoOf(uid)}), 621);
    }

    // The worker marks the target of an erase card once the card is written; when that update
    // fails the operator is told and the erase card does not become valid.
    void eraseTargetUpdateFailureIsShown()
    {
        if (rig->db.isPostgres())
            QSKIP("the failing update is an SQLite trigger");
        // The trigger fails any update that sets STATUS to 9, the mark an erase card's target
        // receives.
        QVERIFY(MYDATA->ExecSql(
            "INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,ERASENO) VALUES (660,4,1,1,300)"));
        QVERIFY(
            MYDATA->ExecSql("CREATE TRIGGER no_erase BEFORE UPDATE OF STATUS ON CardInfo WHEN NEW.STATUS=9 "
                            "BEGIN SELECT RAISE(ABORT,'refused'); END"));
        SettingInput in = input(CardType::Erase);
        in.eraseByType = false;
        in.targets << 660;
        MsgBox::clearShown();
        issue(in);
        QVERIFY2(MsgBox::shownTexts().join('|').contains(UpdateErrorText()),
                 qPrintable(MsgBox::shownTexts().join('|')));
        // The target keeps status 1, and no type-13 card is valid.
        QCOMPARE(rig->status(660), 1);
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE CARDTYPE=13 AND STATUS=1"), 0);
    }

    void modifyAndCancelOnlyWhileValid()
    {
        const uint32_t uid = issue(input(CardType::Stop)).value(0);
        QVERIFY(uid);
        const int cardNo = rig->cardNoOf(uid);
        const ReadResult read = rig->readStaff(uid, CardType::Stop);
        SettingInput in = input(CardType::Stop);
        // A holder with a quote and a semicolon is stored as given and found again through a bound
        // parameter.
        in.holder = QStringLiteral("O'B; DROP TABLE x");
        QCOMPARE(ModifySettingCard(read, in, WindowCardQuestions()).outcome, StaffChangeResult::Done);
        QCOMPARE(rig->scalar("SELECT COUNT(*) FROM CardInfo WHERE HOLDER=?", {in.holder}), 1);
        // Erased elsewhere since it was read: neither row nor card change.
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET STATUS=3 WHERE CARDNO=?", {cardNo}));
        // The read result still shows a valid card, but the row now says erased, so modify answers
        // NotValid.
        const StaffChangeResult stale = ModifySettingCard(read, input(CardType::Stop), WindowCardQuestions());
        QCOMPARE(stale.outcome, StaffChangeResult::NotValid);
        // Set back to valid so that the cancel can run from the same read.
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET STATUS=1 WHERE CARDNO=?", {cardNo}));
        QCOMPARE(CancelStaffCard(read, WindowCardQuestions()).outcome, StaffChangeResult::Done);
        QCOMPARE(rig->status(cardNo), int(CardStatus::Erased));
    }

    // ------------------------------------------------------------ at the locks

    void systemCardEnrolsTheLock()
    {
        // Every presentation in this test happens at 14:00.
        const QDateTime at(now.date(), QTime(14, 0));
        LockModel room = lockOf(101, 1);
        const uint32_t guest = guestCard("0101");
        // A lock that is not enrolled yet opens for the guest card.
        QVERIFY(rig->present(room, guest, at).open);

        const uint32_t first = issue(input(CardType::System)).value(0);
        QVERIFY(first);
        LockModel::Decision d = rig->present(room, first, at);
        QVERIFY2(d.set, qPrintable(d.text()));
        QVERIFY(d.text().startsWith("SET: memory cleared; enrolled"));
        QCOMPARE(room.log().size(), 1); // cleared, then the system card itself
        // After clearing, the highest erase number the lock holds for these arguments is 0.
        QCOMPARE(room.highestErase(9, 101, 1), uint16_t(0));
        QVERIFY(room.settings().enrolled);

        // The guest card code changes: the enrolled lock goes by its system card's codes.
        QVERIFY(NewCardCode(CardType::Guest) != 0);
        // A guest card issued after the code change carries the new code, which the enrolled lock
        // refuses.
        const uint32_t newCode = guestCard("0101");
        QCOMPARE(rig->present(room, newCode, at).reason, R::WrongCardCode);
        QVERIFY(rig->present(room, guest, at).open);

        // The system card is lost; a raised system erase number makes the next one win.
        QVERIFY(MYDATA->ExecSql("UPDATE CardInfo SET STATUS=4 WHERE CARDNO=?", {rig->cardNoOf(first)}));
        // The raised system erase number lets the next system card outrank the lost one.
        QVERIFY(RaiseSystemCardEraseNumber());
        SettingInput keep = input(CardType::System);
        keep.clearAll = false;
        // Built with clearAll false, the second system card re-enrols the lock without clearing
        // its memory.
        const uint32_t second = issue(keep).value(0);
        QVERIFY(second);
        d = rig->present(room, second, at);
        QVERIFY2(d.set && !d.text().contains("cleared"), qPrintable(d.text()));
        QVERIFY(rig->present(room, newCode, at).open);
        QCOMPARE(rig->present(room, guest, at).reason, R::WrongCardCode);
        // The lost card is older twice over: its number and its system erase number.
        QCOMPARE(rig->present(room, first, at).reason, R::ReplayedSetting);
        // Seven entries: the first system card, then the six presentations after it, with no
        // clearing since.
        QCOMPARE(room.log().size(), 7); // kept without clearing
    }

    void clockCardMovesWhatTheLockAccepts()
    {
        LockModel room = lockOf(101, 1);
        const uint32_t guest = guestCard("0101"); // ends in three days at 12:00
        SettingInput in = input(CardType::Clock);
        in.systemTime = false;
        // The clock card sets the lock to five days after now, past the guest card's end three
        // days out.
        in.clockTime = now.addDays(5);
        const uint32_t clock = issue(in).value(0);
        QVERIFY(clock);
        QVERIFY(rig->present(room, guest, now.addSecs(60)).open);
        const LockModel::Decision d = rig->present(room, clock, now.addSecs(120));
        // Presented 120 seconds after now, the card sets the lock clock to now plus five days.
        QCOMPARE(d.text(), QString("SET: clock set to 2026-05-06 13:00:00"));
        QCOMPARE(rig->present(room, guest, now.addSecs(180)).reason, R::AfterEnd);
        // 60 seconds after the clock card, the lock reads now plus five days plus 60 seconds: it
        // keeps running from the set time.
        QCOMPARE(room.lockTime(now.addSecs(180)), now.addDays(5).addSecs(60));
        // The clock card shows its own clock when read.
        QCOMPARE(ClockOfKeyData(rig->readStaff(clock, CardType::Clock).keyData), now.addDays(5));
    }

    void eraseCardShutsOutItsTarget()
    {
        const QDateTime at(now.date(), QTime(14, 0));
        const uint32_t guest = guestCard("0101");
        const uint32_t other = guestCard("0301");
        QVERIFY(guest && other);
        LockModel room101 = lockOf(101, 1), room301 = lockOf(301, 3);
        QVERIFY(rig->present(room101, guest, at).open);
        SettingInput in = input(CardType::Erase);
        in.eraseByType = false;
        // A single target: the number of the first guest card.
        in.targets << rig->cardNoOf(guest);
        const uint32_t erase = issue(in).value(0);
        QVERIFY(erase);
        QCOMPARE(rig->status(rig->cardNoOf(guest)), int(CardStatus::ByEraseCard));
        // The erase card acts only on the lock of its target's room, so room 301 refuses it.
        QCOMPARE(rig->present(room301, erase, at).reason, R::NotThisLock);
        QVERIFY(rig->present(room101, erase, at).set);
        QCOMPARE(rig->present(room101, guest, at).reason, R::Erased);
        QVERIFY(rig->present(room301, other, at).open);
    }

    void eraseByTypeRefusesEarlierDays()
    {
        // These cards are issued with the clock set back one day; the master card is issued the
        // same way before the clock returns.
        Clock::setNow(now.addDays(-1));
        const uint32_t yesterday = guestCard("0101");
        const uint32_t master = rig->issueStaff(staffInput(CardType::Master, now.addDays(-1))).value(0);
        Clock::setNow(now);
        const uint32_t today = guestCard("0301");
        QVERIFY(yesterday && today && master);
        const QDateTime at(now.date(), QTime(14, 0));
        LockModel room101 = lockOf(101, 1), room301 = lockOf(301, 3);
        // No targets: the baseline input erases master and guest cards by type.
        SettingInput in = input(CardType::Erase); // master and guest cards
        const uint32_t erase = issue(in).value(0);
        QVERIFY(erase);
        QCOMPARE(rig->present(room101, erase, at).text(),
                 QString("SET: cards of types 4, 9 issued before 2026-05-01 refused"));
        // Both cards from the earlier day are refused after the erase card. Today's guest card
        // still opens 301 after 301 has taken the same erase card.
        QCOMPARE(rig->present(room101, yesterday, at).reason, R::ErasedByEraseCard);
        QCOMPARE(rig->present(room101, master, at).reason, R::ErasedByEraseCard);
        QVERIFY(rig->present(room301, erase, at).set);
        QVERIFY(rig->present(room301, today, at).open);
    }

    void stopMeetingAndDataCards()
    {
        const QDateTime at(now.date(), QTime(14, 0));
        LockModel room = lockOf(101, 1);
        const uint32_t guest = guestCard("0101");
        // A floor card for floor 1, needed later before the meeting card can act.
        StaffIssueInput floorIn = staffInput(CardType::Floor, now);
        floorIn.floors << StaffFloor{1, 1, "01", "一楼"};
        const uint32_t floor = rig->issueStaff(floorIn).value(0);
        const uint32_t master = rig->issueStaff(staffInput(CardType::Master, now)).value(0);
        const uint32_t stop = issue(input(CardType::Stop)).value(0);
        const uint32_t meeting = issue(input(CardType::Meeting)).value(0);
        SettingInput dataIn = input(CardType::Data);
        const uint32_t data = issue(dataIn).value(0);
        QVERIFY(guest && floor && master && stop && meeting && data);

        // The stop card toggles: first it stops the lock, leaving only master cards able to open,
        // then it releases the lock and the guest card opens again.
        QCOMPARE(rig->present(room, stop, at).text(), QString("SET: lock stopped: only master cards open"));
        QCOMPARE(rig->present(room, guest, at).reason, R::Stopped);
        QVERIFY(rig->present(room, master, at).open);
        QVERIFY(rig->present(room, stop, at).set);
        QVERIFY(rig->present(room, guest, at).open);

        // The meeting card is refused until a floor card of this floor has opened the lock; after
        // that, each presentation toggles normally-open.
        QCOMPARE(rig->present(room, meeting, at).reason, R::FloorCardFirst);
        QVERIFY(rig->present(room, floor, at).open);
        QVERIFY(rig->present(room, meeting, at).set);
        QVERIFY(room.normallyOpen());
        QVERIFY(rig->present(room, meeting, at).set);
        QVERIFY(!room.normallyOpen());

        // The data card carries the openings and the four stop and meeting records.
        const LockModel::Decision d = rig->present(room, data, at);
        QVERIFY2(d.set, qPrintable(d.text()));
        MifareCard card;
        rig->enc->store().load(data, &card);
        QList<QByteArray> records;
        // readDataCard returns 0 on success and fills records from card section 1.
        QCOMPARE(CardRecords::readDataCard(CardRecords::imageReader(card), CardSection1, nullptr, &records),
                 0u);
        // Keeps the records whose first byte has high nibble 12 or 14, together with their byte 7.
        // The expected list has a 1 then a 0 for each nibble, one pair for each setting toggled on
        // and off, in the order presented.
        QStringList flags;
        for (const QByteArray& r : records)
            if (int nibble = uint8_t(r[0]) >> 4; nibble == 12 || nibble == 14)
                flags << QStringLiteral("%1:%2").arg(nibble).arg(uint8_t(r[7]));
        QCOMPARE(flags, (QStringList{"14:1", "14:0", "12:1", "12:0"}));
        // The lock reports how many records went to the data card, and all of them were read back
        // here.
        QCOMPARE(d.text(), QStringLiteral("SET: %1 records handed to the data card").arg(records.size()));
    }

    void lockcardShowsEveryKind()
    {
        if (rig->db.isPostgres())
            QSKIP("lockcard reads the embedded database of the home folder");
        // Card 630 is the single target: a master card whose stored erase data lockcard prints as
        // slot 3 below 301 and door user 11 below 51.
        QVERIFY(
            MYDATA->ExecSql("INSERT INTO CardInfo (CARDNO,CARDTYPE,STATUS,BEDNO,ERASENO,DOORBED,DOORERASENO)"
                            " VALUES (630,4,1,3,300,11,50)"));
        SettingInput remote = input(CardType::RemoteControl);
        remote.remoteNo = 5, remote.remoteOp = RemoteOp::Cancel;
        SettingInput param = input(CardType::Parameter);
        param.setClock = true;
        SettingInput target = input(CardType::Erase);
        target.eraseByType = false, target.targets << 630;
        SettingInput reference = input(CardType::Reference);
        reference.referenceOp = 3;
        // Each kind pairs its input with lines the show command must print. The list order fixes
        // the uids indexes used below: 0 system, 1 remote, 4 meeting, 7 stop.
        const QList<QPair<SettingInput, QStringList>> kinds{
            {input(CardType::System), {"系统卡", "Clears the lock: yes", "System erase:", "Card codes:"}},
            {remote, {"遥控卡", "cancel remote, number 5"}},
            {param, {"参数卡", "2026-05-01 13:00:00, weekday 5", "0101 (lock 101)", "09:00-20:00"}},
            {input(CardType::Clock), {"时钟卡", "Clock:          2026-05-01 13:00:00"}},
            {input(CardType::Meeting),
             {"会议卡", "Lift time:      any time, 2026-05-01 08:00 - 2026-05-01 22:00"}},
            {input(CardType::Erase), {"注销卡", "Erases by type: 总控卡 (master card), 客人卡 (guest card)"}},
            {target,
             {"Erases:         总控卡 (master card), slot 3 below erase number 301, door user 11 below 51"}},
            {input(CardType::Stop), {"中止卡", "stops it"}},
            {input(CardType::Data), {"数据卡", "Serial:         0"}},
            {reference, {"引用卡", "注销并引用备用卡"}}};
        QList<uint32_t> uids;
        for (const auto& k : kinds) {
            uids << issue(k.first).value(0);
            QVERIFY(uids.last());
        }
        // Checkpoints the SQLite write-ahead log into the main file before another process opens
        // the database.
        MYDATA->ExecSql("PRAGMA wal_checkpoint(TRUNCATE)");
        for (int i = 0; i < kinds.size(); ++i) {
            const Run show = lockcard({"show", uidText(uids[i])});
            QCOMPARE(show.status, 0);
            for (const QString& line : kinds[i].second)
                QVERIFY2(show.out.contains(line), qPrintable(show.out));
        }
        // open prints what the lock did; state shows what it holds.
        const QString at = now.toString("yyyy-MM-dd HH:mm");
        // open prints the lock's decision and exits 0 on a set and 1 on a refusal. Lock state
        // carries over between runs, so after the system and stop cards, state reports the lock as
        // enrolled and stopped.
        Run r = lockcard({"open", uidText(uids[0]), "--lock", "101", "--at", at});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("SET: memory cleared; enrolled"), qPrintable(r.out));
        r = lockcard({"open", uidText(uids[7]), "--lock", "101", "--at", at});
        QCOMPARE(r.out, QString("SET: lock stopped: only master cards open\n"));
        r = lockcard({"open", uidText(uids[4]), "--lock", "101", "--at", at});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString("DENIED: open the lock with a floor card of its floor first\n"));
        // The remote card is presented to door 5 instead of to a lock.
        r = lockcard({"open", uidText(uids[1]), "--door", "5", "--at", at});
        QCOMPARE(r.out, QString("SET: remote 5 cancelled\n"));
        r = lockcard({"state", "--lock", "101", "--at", at});
        QVERIFY2(r.out.contains("Enrolled:       yes") && r.out.contains("Stopped:        yes"),
                 qPrintable(r.out));
    }
};

QTEST_MAIN(TestSettingIssue)
#include "test_settingissue.moc"
