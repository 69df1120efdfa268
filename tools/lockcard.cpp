// lockcard: the virtual cards and locks of a home folder, from the command line.
// Exit status: 0 success (or OPEN), 1 DENIED, 2 bad input or failure.

#include "CardForge.h"
#include "LockConfigLoader.h"
#include "cards/CardVocabulary.h"
#include "common/Clock.h"
#include "common/HomeFolder.h"
#include "common/OwnerFiles.h"
#include "common/Version.h"
#include "encoder/CardKeys.h"
#include "encoder/CardRecords.h"
#include "encoder/VirtualEncoder.h"
#include "encoder/VirtualPcscCard.h"
#include "handheld/NameImage.h"
#include "handheld/VirtualHandheld.h"
#include "records/RecordDecode.h"
#include "records/RecordTexts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <csignal>
#include <memory>

using namespace EncoderResult;

namespace {
// Times on the command line read the same whatever the locale: scripts and trainers' notes
// compare them.
QString stampText(const QDateTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
QTextStream out(stdout);
QTextStream err(stderr);

int fail(const QString& message)
{
    err << "lockcard: " << message << Qt::endl;
    return 2;
}

// The name of a card type 1..18 (the type nibble when the card code names no type).
QString cardTypeName(int type)
{
    static const char* names[] = {"",
                                  "系统卡 (system card)",
                                  "遥控卡 (remote-control card)",
                                  "参数卡 (parameter card)",
                                  "总控卡 (master card)",
                                  "楼层卡 (floor card)",
                                  "清洁卡 (cleaning card)",
                                  "维修卡 (maintenance card)",
                                  "职员卡 (staff card)",
                                  "客人卡 (guest card)",
                                  "备用卡 (backup card)",
                                  "时钟卡 (clock card)",
                                  "会议卡 (meeting card)",
                                  "注销卡 (erase card)",
                                  "中止卡 (stop card)",
                                  "数据卡 (data card)",
                                  "引用卡 (reference card)",
                                  "电梯卡 (lift card)",
                                  "部门卡 (department card)"};
    return type >= 1 && type <= 18 ? QString::fromUtf8(names[type]) : QStringLiteral("unknown");
}

QString statusText(uint32_t rc)
{
    switch (rc) {
    case Success:
        return QStringLiteral("valid card of this installation");
    case BlankCard:
        return QStringLiteral("blank");
    case OtherSystem:
        return QStringLiteral("not a card of this installation");
    case OtherHotel:
        return QStringLiteral("card of another hotel of the group");
    case OtherHotelBlank:
        return QStringLiteral("blank card of another hotel of the group");
    case NotAuthentic:
        return QStringLiteral("not authentic: not a card of this system, or altered");
    case DamagedCard:
        return QStringLiteral("damaged card image");
    default:
        return QStringLiteral("cannot be read (code %1)").arg(rc, 8, 16, QLatin1Char('0')).toUpper();
    }
}

QString timeText(const QDateTime& t)
{
    return t.isValid() ? t.toString("yyyy-MM-dd HH:mm") : QStringLiteral("-");
}

// A daily range of two time bytes (hour x 8 + minutes / 10), "none" for 0.
QString rangeText(uint16_t range)
{
    if (range == 0)
        return QStringLiteral("none");
    const auto t = [](int b) {
        return QStringLiteral("%1:%2")
            .arg(b / 8, 2, 10, QLatin1Char('0'))
            .arg(b % 8 * 10, 2, 10, QLatin1Char('0'));
    };
    return t(range & 0xFF) + QLatin1Char('-') + t(range >> 8);
}

int fromBcd(uint8_t v)
{
    return (v >> 4) > 9 || (v & 0x0F) > 9 ? -1 : (v >> 4) * 10 + (v & 0x0F);
}

// Block A bytes 1..7 of a clock or parameter card: BCD s, min, h, day, weekday, month, year.
QString clockBytesText(const QByteArray& a)
{
    const QDate d(2000 + fromBcd(uint8_t(a[7])), fromBcd(uint8_t(a[6])), fromBcd(uint8_t(a[4])));
    const QTime t(fromBcd(uint8_t(a[3])), fromBcd(uint8_t(a[2])), fromBcd(uint8_t(a[1])));
    if (!d.isValid() || !t.isValid())
        return QStringLiteral("not a valid clock (bytes %1)")
            .arg(QString::fromLatin1(a.mid(1, 7).toHex(' ')));
    const bool dayOk = d.dayOfWeek() % 7 == uint8_t(a[5]);
    return QStringLiteral("%1 %2, weekday %3%4")
        .arg(d.toString("yyyy-MM-dd"), t.toString("HH:mm:ss"))
        .arg(uint8_t(a[5]))
        .arg(dayOk ? QString() : QStringLiteral(" (does not match the date)"));
}

bool isSettingType(int type)
{
    return (type >= 1 && type <= 3) || (type >= 11 && type <= 16);
}

struct Tool
{
    CardStore store{HomeFolder::path()};
    QString dbPath = HomeFolder::file(QStringLiteral("LockData.db"));
    LockConfigLoader loader{dbPath};
    bool dbOpen = false;
    CardConfig cfg;
    QHash<int, uint16_t> codes;
    // Held from reading a lock's memory until it is written back, so that attempts at the
    // same lock from several processes all land in its memory and log.
    std::unique_ptr<OwnerFiles::Lock> lockGuard;

    // The installation as the program registered it; without a database the defaults.
    bool loadInstallation(bool required, QString* error)
    {
        if (!QFile::exists(dbPath) && !required)
            return true;
        if (!loader.open(error) || !loader.installation(&cfg, &codes, error))
            return false;
        dbOpen = true;
        return true;
    }

    bool uidArg(const QStringList& args, uint32_t* uid, QString* error)
    {
        if (args.size() < 2) {
            *error = QStringLiteral("a card UID is needed (8 hex digits)");
            return false;
        }
        if (!CardStore::parseUid(args.at(1), uid)) {
            *error = QStringLiteral("'%1' is not a card UID (8 hex digits)").arg(args.at(1));
            return false;
        }
        return true;
    }

    bool loadCard(uint32_t uid, MifareCard* card, QString* error)
    {
        return store.load(uid, card, error) == CardStore::Loaded;
    }

    QString summary(uint32_t uid)
    {
        MifareCard card;
        QString error;
        if (store.load(uid, &card, &error) != CardStore::Loaded)
            return error;
        CardContent c;
        const uint32_t rc = CardLayout::readCard(card, cfg, &c);
        if (rc != Success)
            return statusText(rc);
        return QStringLiteral("%1 no. %2").arg(cardTypeName(typeOf(c))).arg(c.cardNumber());
    }

    // The card type the card code names; the nibble itself when no code matches.
    int typeOf(const CardContent& c) const
    {
        const int type = LockModel::cardTypeOf(codes, c.nibble(), c.cardCode);
        return type != 0 ? type : c.nibble();
    }

    QString named(const QString& name, const QString& what, int id) const
    {
        return name.isEmpty() ? QStringLiteral("%1 %2").arg(what).arg(id)
                              : QStringLiteral("%1 (%2 %3)").arg(name, what).arg(id);
    }
};

int cmdNew(Tool& t, const QCommandLineParser& p)
{
    uint32_t uid = 0;
    if (p.isSet("uid") && !CardStore::parseUid(p.value("uid"), &uid))
        return fail(QStringLiteral("'%1' is not a card UID (8 hex digits)").arg(p.value("uid")));
    if (p.isSet("uid") && uid == 0)
        return fail(QStringLiteral("UID 00000000 is not used"));
    QString error;
    if (!t.store.createBlank(&uid, &error))
        return fail(error);
    if (p.isSet("put") && !t.store.putOnReader(uid, &error))
        return fail(error);
    out << CardStore::uidText(uid) << Qt::endl;
    return 0;
}

// A forgery of a genuine card (a test and training aid): edited in place, or a copy onto
// another card for the clone kinds.
int cmdForge(Tool& t, const QCommandLineParser& p, uint32_t uid, const QString& kind)
{
    MifareCard card, forged;
    QString error;
    if (!t.loadCard(uid, &card, &error))
        return fail(error);
    CardForge::Options o;
    bool ok = true;
    if (p.isSet("to") && !CardStore::parseUid(p.value("to"), &o.toUid))
        return fail(QStringLiteral("'%1' is not a card UID (8 hex digits)").arg(p.value("to")));
    if (p.isSet("lock"))
        o.lockId = uint16_t(p.value("lock").toUInt(&ok));
    if (ok && p.isSet("nibble"))
        o.nibble = p.value("nibble").toInt(&ok);
    if (ok && p.isSet("code"))
        o.cardCode = uint16_t(p.value("code").toUInt(&ok));
    if (!ok)
        return fail(QStringLiteral("--lock, --nibble and --code take numbers"));
    if (!CardForge::forge(card, t.cfg, kind, o, &forged, &error))
        return fail(error);
    MifareCard existing;
    if (forged.uid() != uid && t.store.load(forged.uid(), &existing) == CardStore::Loaded)
        return fail(QStringLiteral("card %1 exists already").arg(CardStore::uidText(forged.uid())));
    if (!t.store.save(forged, &error))
        return fail(error);
    out << CardStore::uidText(forged.uid()) << ": forged (" << kind << ")" << Qt::endl;
    return 0;
}

int cmdList(Tool& t)
{
    uint32_t onReader = 0;
    QString error;
    if (t.store.reader(&onReader, &error) == CardStore::BadReaderFile)
        err << "lockcard: " << error << "; no card counts as on the reader" << Qt::endl;
    for (uint32_t uid : t.store.list())
        out << CardStore::uidText(uid) << (uid == onReader ? "  * " : "    ") << t.summary(uid) << Qt::endl;
    return 0;
}

QString lockName(Tool& t, int kind, int lockId, int byteId, int bitId, int door)
{
    QString no;
    if (t.dbOpen && kind == LockRecords::RoomLock)
        no = t.loader.roomNumber(lockId);
    else if (t.dbOpen && kind == LockRecords::Passage)
        no = t.loader.passageLockNo(byteId, bitId, door);
    QStringList parts{RecordTexts::lockKindText(kind, door)};
    if (!no.isEmpty())
        parts << no;
    if (kind == LockRecords::RoomLock)
        parts << QStringLiteral("(lock %1)").arg(lockId);
    else if (kind == LockRecords::Passage)
        parts << QStringLiteral("(passage byte %1 bit %2, door %3)").arg(byteId).arg(bitId).arg(door);
    return parts.join(QLatin1Char(' '));
}

// The lock's information block and its records, decoded as the program stores them.
void showLockLog(Tool& t, const QByteArray& header, const QList<QByteArray>& records)
{
    const LockRecords::LockInfo i = LockRecords::decodeInfoBlock(header, Clock::now());
    out << "  Lock:         " << lockName(t, i.lockKind, i.lockId, i.byteId, i.bitId, i.doorId) << Qt::endl;
    out << "  Lock clock:   " << stampText(i.lockTime) << (i.timeValid ? "" : "  (not to be trusted)")
        << Qt::endl;
    out << "  Battery:      " << i.power / 10 << "." << i.power % 10 << " V, " << i.powerPercent << " %"
        << (i.lowPowerFlag ? "  (low)" : "") << Qt::endl;
    out << "  Firmware:     " << i.verStr << Qt::endl;
    int no = 0;
    for (const QByteArray& r : records) {
        const LockRecords::OpeningRecord o = LockRecords::decodeOpeningRecord(r);
        const QString time = o.valid ? stampText(o.openTime) : QStringLiteral("(invalid time)");
        const QString card = o.cardType == 0 ? QStringLiteral("no card")
                                             : QStringLiteral("%1 no. %2")
                                                   .arg(CardTypeName(o.cardType))
                                                   .arg(RecordTexts::cardNoText(o.cardNo, o.flag));
        QString state = RecordTexts::flagText(o.cardType, o.flag);
        if (o.flag == 160)
            state += QStringLiteral(" no. %1").arg(RecordTexts::cardNoText(o.cardNo, o.flag));
        else if ((o.flag == 0x41 || o.flag == 0x01) && o.cardType >= 4 && o.cardType <= 9)
            state = RecordTexts::cardHeldFlagText(o.flag);
        out << "  " << QString::number(++no).rightJustified(4) << "  " << time << "  " << card
            << (state.isEmpty() ? QString() : QStringLiteral("  ") + state) << Qt::endl;
    }
}

// A staff-type card's log, newest first.
void showCardLog(Tool& t, const QList<QByteArray>& records)
{
    int no = 0;
    for (const QByteArray& r : records) {
        const LockRecords::CardHeldRecord c = LockRecords::decodeCardHeldRecord(r);
        const QString time = c.valid ? stampText(c.openTime) : QStringLiteral("(invalid time)");
        const QString state = RecordTexts::cardHeldFlagText(c.flag);
        out << "  " << QString::number(++no).rightJustified(4) << "  " << time << "  "
            << lockName(t, c.lockKind, c.lockId, c.byteId, c.bitId, c.doorId)
            << (state.isEmpty() ? QString() : QStringLiteral("  ") + state) << Qt::endl;
    }
}

// What a setting card asks of a lock, field by field (docs/card-layout.md section 9).
void showSetting(Tool& t, const CardContent& c, int type)
{
    const QByteArray& A = c.blockA;
    const QByteArray& B = c.blockB;
    const auto yes = [](int v) { return v ? QStringLiteral("yes") : QStringLiteral("no"); };
    switch (type) {
    case 1: {
        out << "Clears the lock: " << yes((c.bedByte & 0x0F) == 1)
            << " (all parameters and opening records first)" << Qt::endl;
        out << "System erase:   " << c.eraseNo << " (locks refuse system cards below it)" << Qt::endl;
        static const char* switches[] = {"none", "date", "time"};
        out << "Settings:       card sector " << uint8_t(A[0]) << ", latch-bolt alarm every " << uint8_t(A[1])
            << " x 0.5 s, deadbolt flash every " << uint8_t(A[2]) << " x 0.5 s, latch-bolt events "
            << (A[3] ? "recorded" : "not recorded") << ", deadbolt events "
            << (A[4] ? "recorded" : "not recorded") << ", power-saving check "
            << (uint8_t(A[5]) < 3 ? switches[uint8_t(A[5])] : "unknown") << ", "
            << (A[6] ? "apartment" : "hotel") << " mode" << Qt::endl;
        QStringList codes;
        for (int ty = 2; ty <= 18; ++ty)
            codes << QStringLiteral("%1=%2").arg(ty).arg(CardLayout::u16(B, 2 * (ty - 2)));
        out << "Card codes:     " << codes.join(' ') << Qt::endl;
        break;
    }
    case 2: {
        static const char* ops[] = {"add remote", "replace remote", "cancel remote", "cancel all remotes",
                                    "read remote cancellations"};
        const int op = (c.bedByte >> 4) - 1;
        out << "Remote control: " << (op >= 0 && op <= 4 ? ops[op] : "unknown operation") << ", number "
            << (c.bedByte & 0x0F) << " (byte " << c.bedByte << ")" << Qt::endl;
        break;
    }
    case 3: {
        out << "Clock:          "
            << (uint8_t(A[0]) == 1 ? QStringLiteral("sets the lock's clock to ") + clockBytesText(A)
                                   : QStringLiteral("not set"))
            << Qt::endl;
        const QString times = QStringLiteral("open time %1, auto-open time %2")
                                  .arg(rangeText(CardLayout::u16(B, 8)), rangeText(CardLayout::u16(B, 10)));
        switch (c.bedByte) {
        case 0: {
            const int lockId = CardLayout::u16(B, 2);
            out << "For lock:       "
                << t.named(t.dbOpen ? t.loader.roomNumber(lockId) : QString(), QStringLiteral("lock"), lockId)
                << ", floor " << uint8_t(B[1]) << Qt::endl;
            out << "Times:          " << times << Qt::endl;
            break;
        }
        case 1:
            out << "For passage:    byte " << uint8_t(B[4]) << " bit " << uint8_t(B[5]) << ", floor "
                << uint8_t(B[1]) << Qt::endl;
            out << "Times:          " << times << ", detect flag " << (uint8_t(B[16]) & 0x0F)
                << ", fire flag " << (uint8_t(B[16]) >> 4) << Qt::endl;
            break;
        case 3:
            out << "For lift:       lift id " << uint8_t(B[4]) << ", fire flag " << uint8_t(B[6])
                << ", first port group " << uint8_t(B[7]) << Qt::endl;
            out << "Times:          " << times << ", disabled " << rangeText(CardLayout::u16(B, 12))
                << Qt::endl;
            break;
        case 2: {
            static const char* kinds[] = {"entrance and exit", "entrance", "exit"};
            out << "For parking:    " << (uint8_t(B[1]) < 3 ? kinds[uint8_t(B[1])] : "unknown barrier")
                << ", signal " << uint8_t(B[0]) << " x 0.5 s" << Qt::endl;
            break;
        }
        default:
            out << "For:            unknown (byte " << c.bedByte << ")" << Qt::endl;
        }
        break;
    }
    case 11:
        out << "Clock:          " << clockBytesText(A) << Qt::endl;
        break;
    case 12: {
        QStringList lifts;
        for (int bit = 0; bit < 128; ++bit)
            if (uint8_t(B[bit / 8]) & (1 << (bit % 8)))
                lifts << t.named(t.dbOpen ? t.loader.liftFloorName(bit + 1) : QString(),
                                 QStringLiteral("port"), bit + 1);
        static const char* modes[] = {"any time", "between start and end",
                                      "daily between the start and end times"};
        out << "Lift floors:    " << (lifts.isEmpty() ? QStringLiteral("-") : lifts.join(", ")) << Qt::endl;
        out << "Lift time:      " << (uint8_t(B[24]) < 3 ? modes[uint8_t(B[24])] : "unknown") << ", "
            << timeText(c.start) << " - " << timeText(c.end) << Qt::endl;
        out << "At a lock:      normally open after a floor card of its floor; again: off" << Qt::endl;
        break;
    }
    case 13: {
        if (c.bedByte == 0) {
            QStringList types;
            for (int i = 0; i < 7 && A[i]; ++i)
                types << cardTypeName(uint8_t(A[i]));
            out << "Erases by type: " << (types.isEmpty() ? QStringLiteral("-") : types.join(", "))
                << " (cards issued before the day a lock reads it)" << Qt::endl;
            break;
        }
        const int target = c.bedByte;
        out << "Erases:         " << cardTypeName(target) << ", slot " << ((uint8_t(A[1]) & 0x7F) + 1)
            << " below erase number " << CardLayout::u16(A, 2) << ", door user "
            << (CardLayout::u16(A, 4) + 1) << " below " << CardLayout::u16(A, 6) << Qt::endl;
        if (target == 5 || target == 6) {
            QStringList floors;
            for (uint8_t f : c.floorIds())
                floors << t.named(t.dbOpen ? t.loader.floorName(f) : QString(), QStringLiteral("floor"), f);
            out << "At floors:      " << floors.join(", ") << Qt::endl;
        } else if (target == 8 || target == 9 || target == 10) {
            QStringList rooms;
            for (uint16_t id : c.lockIds())
                rooms << t.named(t.dbOpen ? t.loader.roomNumber(id) : QString(), QStringLiteral("lock"), id);
            out << "At locks:       " << rooms.join(", ") << Qt::endl;
        } else if (target == 18) {
            out << "At department:  "
                << t.named(t.dbOpen ? t.loader.departmentName(uint8_t(B[0])) : QString(),
                           QStringLiteral("department"), uint8_t(B[0]))
                << Qt::endl;
        } else if (target == 4) {
            out << "At locks:       every lock" << Qt::endl;
        }
        break;
    }
    case 14:
        out << "At a lock:      stops it (only master cards open); again: runs again" << Qt::endl;
        break;
    case 16: {
        static const char* ops[] = {"引用备用卡 (backup cards taken in)", "注销备用卡 (backup cards refused)",
                                    "注销并引用备用卡 (taken in, those of earlier days refused)"};
        out << "Backup cards:   "
            << (c.bedByte >= 1 && c.bedByte <= 3 ? ops[c.bedByte - 1] : "unknown operation") << Qt::endl;
        break;
    }
    }
}

// Whether the card's record verifies, and why not; never a key or a code.
QString authenticityText(Tool& t, const MifareCard& card, uint32_t rc, const CardContent& c)
{
    if (rc == Success && c.authentic)
        return QStringLiteral("yes (its authentication code verifies for this card)");
    if (rc == Success)
        return QStringLiteral("no code: a card of the first layout; locks with \"authenticated cards only\" "
                              "refuse it until it is modified or issued again");
    // Does the first key sector carry this card's own key (of the key or the previous key)?
    bool own = false;
    for (const QByteArray& root : {t.cfg.root(), t.cfg.usablePreviousRoot()}) {
        if (root.isEmpty())
            continue;
        MifareCard probe = card;
        CardConfig k = t.cfg;
        k.secret = root.size() == CardKeys::SecretSize ? root : QByteArray();
        k.key = root.size() == 6 ? root : t.cfg.key;
        own = own ||
              probe.authenticate(t.cfg.section1, t.cfg.keyType, CardLayout::sectorKey(k, card.uid())) ||
              probe.authenticate(t.cfg.section1, MifareCard::KeyA, CardLayout::sectorKey(k, card.uid()));
    }
    if (!own)
        return QStringLiteral(
            "no: its key sectors do not carry this card's own keys: a copy of another card, "
            "or written without this installation's key");
    return QStringLiteral("no: its authentication code does not match the record: the card was altered, "
                          "or written under another installation key");
}

int cmdShow(Tool& t, uint32_t uid)
{
    MifareCard card;
    QString error;
    if (!t.loadCard(uid, &card, &error))
        return fail(error);
    uint32_t onReader = 0;
    const bool present = t.store.reader(&onReader) == CardStore::CardPresent && onReader == uid;
    out << "UID:            " << CardStore::uidText(uid) << (present ? "  (on the reader)" : "") << Qt::endl;
    if (!t.dbOpen)
        out << "                (no database in the home folder: default card settings)" << Qt::endl;
    CardContent c;
    const uint32_t rc = CardLayout::readCard(card, t.cfg, &c);
    if (rc != Success) {
        out << "Status:         " << statusText(rc) << Qt::endl;
        if (rc == NotAuthentic)
            out << "Authentic:      " << authenticityText(t, card, rc, c) << Qt::endl;
        return 0;
    }
    out << "Authentic:      " << authenticityText(t, card, rc, c) << Qt::endl;
    const int n = c.nibble();
    const int type = t.typeOf(c);
    out << "Card:           " << cardTypeName(type) << ", type nibble " << n << Qt::endl;
    out << "Card number:    " << c.cardNumber() << Qt::endl;
    out << "Card code:      " << c.cardCode << Qt::endl;
    if (n == CardLayout::DataCardNibble) {
        out << "Serial:         " << c.serial
            << ((c.bedByte >> 4) == 1 ? ", reads all records" : ", reads new records") << Qt::endl;
    } else if (isSettingType(type)) {
        if (CardLayout::isNumberedSetting(type))
            out << "Sequence:       " << CardLayout::settingSequence(c)
                << (CardLayout::settingSequence(c) == 0 ? " (none)" : "") << Qt::endl;
        showSetting(t, c, type);
    } else {
        out << "Holder slot:    " << c.slot() << ((c.bedByte & 0x80) ? " (bit 7 set)" : "") << Qt::endl;
        out << "Erase number:   " << c.eraseNo << Qt::endl;
        out << "Door user:      " << c.doorSlot() << ", door erase number " << c.doorEraseNo << Qt::endl;
        out << "Flags:          " << QString::number(c.flag, 16).toUpper() << "h, lift byte "
            << QString::number(c.liftByte, 16).toUpper() << "h" << Qt::endl;
        out << "Valid:          " << timeText(c.start) << " - " << timeText(c.end) << Qt::endl;
    }
    if (CardLayout::isStaffType(n)) {
        const int startByte = uint8_t(c.blockA[2]), endByte = uint8_t(c.blockA[3]);
        out << "Daily hours:    "
            << (endByte == 0 ? QStringLiteral("all day")
                             : QStringLiteral("%1:%2 - %3:%4")
                                   .arg(startByte / 8, 2, 10, QLatin1Char('0'))
                                   .arg(startByte % 8 * 10, 2, 10, QLatin1Char('0'))
                                   .arg(endByte / 8, 2, 10, QLatin1Char('0'))
                                   .arg(endByte % 8 * 10, 2, 10, QLatin1Char('0')))
            << Qt::endl;
        QStringList rights;
        if (c.flag & 0x80)
            rights << QStringLiteral("开反锁 (opens a deadlocked door)");
        if (c.flag & 0x40)
            rights << QStringLiteral("设置常开 (may set normally-open)");
        out << "Rights:         " << (rights.isEmpty() ? QStringLiteral("-") : rights.join(", ")) << Qt::endl;
    }
    switch (type) {
    case 4:
    case 7:
        out << "Opens:          every room lock" << Qt::endl;
        break;
    case 5:
    case 6: {
        QStringList floors;
        for (uint8_t f : c.floorIds())
            floors << t.named(t.dbOpen ? t.loader.floorName(f) : QString(), QStringLiteral("floor"), f);
        out << "Opens floors:   " << (floors.isEmpty() ? QStringLiteral("-") : floors.join(", ")) << Qt::endl;
        break;
    }
    case 17:
        out << "Opens:          passages and lift floors only" << Qt::endl;
        break;
    case 18: {
        const int dept = uint8_t(c.blockB[0]);
        out << "Department:     "
            << t.named(t.dbOpen ? t.loader.departmentName(dept) : QString(), QStringLiteral("department"),
                       dept)
            << Qt::endl;
        break;
    }
    case 8:
    case 9:
    case 10:
    case 16: {
        QStringList rooms;
        for (uint16_t id : c.lockIds()) {
            const bool parent = t.dbOpen && t.loader.isParentLock(id);
            rooms << t.named(t.dbOpen ? t.loader.roomNumber(id) : QString(),
                             parent ? QStringLiteral("parent lock") : QStringLiteral("lock"), id);
        }
        out << (type == 8 ? "Offices:        " : "Rooms:          ")
            << (rooms.isEmpty() ? QStringLiteral("-") : rooms.join(", ")) << Qt::endl;
        if (type != 16 && t.dbOpen) {
            const QString holder = t.loader.cardHolder(int(c.cardNumber())).trimmed();
            out << "Holder:         " << (holder.isEmpty() ? QStringLiteral("-") : holder) << Qt::endl;
        }
        break;
    }
    }
    if (c.blockC.left(16).count('\0') != 16) {
        QStringList doors, lifts;
        for (int bit = 0; bit < 64; ++bit) {
            if (uint8_t(c.blockC[bit / 8]) & (1 << (bit % 8)))
                doors << t.named(t.dbOpen ? t.loader.passageAt(bit / 8, 1 << (bit % 8)) : QString(),
                                 QStringLiteral("passage bit"), bit + 1);
            if (uint8_t(c.blockC[8 + bit / 8]) & (1 << (bit % 8)))
                lifts << t.named(t.dbOpen ? t.loader.liftFloorName(bit + 1) : QString(),
                                 QStringLiteral("port"), bit + 1);
        }
        const bool all = c.blockC.left(16).count(char(0xFF)) == 16;
        out << "Passages:       "
            << (all               ? QStringLiteral("all")
                : doors.isEmpty() ? QStringLiteral("-")
                                  : doors.join(", "))
            << Qt::endl;
        out << "Lift floors:    "
            << (all               ? QStringLiteral("all")
                : lifts.isEmpty() ? QStringLiteral("-")
                                  : lifts.join(", "))
            << Qt::endl;
    }
    const int lost = qMin<int>(uint8_t(c.blockA[8]), 5);
    if (n != CardLayout::DataCardNibble && lost > 0) {
        QStringList entries;
        for (int i = 0; i < lost; ++i) {
            const QByteArray e = c.blockA.mid(16 + 8 * i, 8);
            entries << QStringLiteral("slot %1 from erase number %2")
                           .arg((uint8_t(e[1]) & 0x7F) + 1)
                           .arg(CardLayout::u16(e, 2));
        }
        out << "Lost masters:   " << entries.join("; ") << Qt::endl;
    }
    QList<QByteArray> records;
    if (n == CardLayout::DataCardNibble) {
        QByteArray header;
        const uint32_t r =
            CardRecords::readDataCard(CardRecords::imageReader(card), t.cfg.section1, &header, &records);
        out << "Lock log:       "
            << (r == 0 ? QStringLiteral("%1 records").arg(records.size()) : QStringLiteral("none"))
            << Qt::endl;
        if (r == 0)
            showLockLog(t, header, records);
    } else if (CardLayout::isStaffType(n)) {
        const uint32_t r = CardRecords::readStaffCard(CardRecords::imageReader(card), nullptr, &records);
        out << "Locks opened:   "
            << (r == 0 ? QStringLiteral("%1 records, newest first").arg(records.size())
                       : QStringLiteral("none"))
            << Qt::endl;
        if (r == 0)
            showCardLog(t, records);
    }
    return 0;
}

// Each lock keeps its memory in a file; each door of a passage is a lock of its own.
QString lockStatePath(const LockConfig& l, int id)
{
    if (l.kind != LockConfig::Passage)
        return HomeFolder::file(QStringLiteral("locks/lock-%1.json").arg(id));
    return HomeFolder::file(l.doorNo > 1 ? QStringLiteral("locks/door-%1-%2.json").arg(id).arg(l.doorNo)
                                         : QStringLiteral("locks/door-%1.json").arg(id));
}

bool loadLock(Tool& t, const QCommandLineParser& p, LockModel* lock, QString* statePath, QString* error)
{
    if (p.isSet("lock") == p.isSet("door")) {
        *error = QStringLiteral("name the lock with --lock LOCKID or a passage with --door DOORID");
        return false;
    }
    bool ok = false;
    const int id = (p.isSet("lock") ? p.value("lock") : p.value("door")).toInt(&ok);
    if (!ok || id <= 0 || id > 65534) {
        *error = QStringLiteral("'%1' is not a lock number")
                     .arg(p.isSet("lock") ? p.value("lock") : p.value("door"));
        return false;
    }
    if (!t.loadInstallation(true, error))
        return false;
    LockConfig cfg;
    if (!(p.isSet("lock") ? t.loader.roomLock(id, &cfg, error) : t.loader.passage(id, &cfg, error)))
        return false;
    if (p.isSet("door-no")) {
        const int door = p.value("door-no").toInt(&ok);
        if (cfg.kind != LockConfig::Passage) {
            *error = QStringLiteral("--door-no names a door of a passage (--door ID)");
            return false;
        }
        if (!ok || door < 1 || door > cfg.doors) {
            *error = QStringLiteral("passage %1 has doors 1..%2, not '%3'")
                         .arg(cfg.name)
                         .arg(cfg.doors)
                         .arg(p.value("door-no"));
            return false;
        }
        cfg.doorNo = uint8_t(door);
    }
    lock->setConfig(cfg);
    *statePath = lockStatePath(cfg, id);
    if (!OwnerFiles::ensureFolder(QFileInfo(*statePath).absolutePath(), error))
        return false;
    t.lockGuard = std::make_unique<OwnerFiles::Lock>(*statePath + QStringLiteral(".lock"));
    if (!t.lockGuard->locked()) {
        *error = t.lockGuard->error();
        return false;
    }
    QByteArray data;
    switch (OwnerFiles::read(*statePath, 64 * 1024 * 1024, &data, error)) {
    case OwnerFiles::Read::Failed:
        return false;
    case OwnerFiles::Read::Missing:
        break;
    case OwnerFiles::Read::Ok: {
        const QJsonDocument doc = QJsonDocument::fromJson(data);
        if (!doc.isObject()) {
            *error = QStringLiteral("the lock's memory %1 is damaged; move it away to start the lock afresh")
                         .arg(*statePath);
            return false;
        }
        lock->loadState(doc.object());
        break;
    }
    }
    return true;
}

bool saveLock(const LockModel& lock, const QString& path, QString* error)
{
    return OwnerFiles::write(path, QJsonDocument(lock.saveState()).toJson(), error);
}

bool atArg(const QCommandLineParser& p, QDateTime* at, QString* error)
{
    if (!p.isSet("at")) {
        *at = Clock::now();
        return true;
    }
    for (const char* format : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"}) {
        *at = QDateTime::fromString(p.value("at"), QString::fromLatin1(format));
        if (at->isValid())
            return true;
    }
    *error = QStringLiteral("'%1' is not a time \"yyyy-MM-dd HH:mm\"").arg(p.value("at"));
    return false;
}

int cmdOpenOrCollect(Tool& t, const QCommandLineParser& p, uint32_t uid, bool collect)
{
    QString error, statePath;
    QDateTime at;
    MifareCard card;
    LockModel lock;
    // The card is read under the lock's file lock: a staff card's records are written back too.
    if (!atArg(p, &at, &error) || !loadLock(t, p, &lock, &statePath, &error) ||
        !t.loadCard(uid, &card, &error))
        return fail(error);
    const QByteArray before = card.image();
    int status = 0;
    if (collect) {
        const uint32_t rc = lock.collect(&card, at);
        if (rc == CardRecords::NoRecords + 1)
            return fail(QStringLiteral("card %1 is not a data card of this installation")
                            .arg(CardStore::uidText(uid)));
        if (rc != Success)
            return fail(QStringLiteral("card %1: %2").arg(CardStore::uidText(uid), statusText(rc)));
        QList<QByteArray> records;
        CardRecords::readDataCard(CardRecords::imageReader(card), t.cfg.section1, nullptr, &records);
        out << "collected " << records.size() << " records from " << lock.config().name << Qt::endl;
    } else {
        bool toggled = false;
        const LockModel::Decision d =
            p.isSet("twice") ? lock.presentTwice(&card, at, &toggled) : lock.present(&card, at);
        out << d.text() << Qt::endl;
        if (toggled)
            out << (lock.normallyOpen() ? "NORMALLY OPEN: on" : "NORMALLY OPEN: off") << Qt::endl;
        status = d.open || d.set ? 0 : 1;
    }
    if (card.image() != before && !t.store.save(card, &error))
        return fail(error);
    if (!saveLock(lock, statePath, &error))
        return fail(error);
    return status;
}

int cmdLog(Tool& t, const QCommandLineParser& p)
{
    QString error, statePath;
    LockModel lock;
    if (!loadLock(t, p, &lock, &statePath, &error))
        return fail(error);
    for (const LockModel::Attempt& a : lock.log()) {
        if (a.event == LockModel::DeadlockOn || a.event == LockModel::DeadlockOff) {
            out << a.at.toString("yyyy-MM-dd HH:mm") << "  event " << a.event
                << (a.event == LockModel::DeadlockOn ? "  deadlocked" : "  deadlock withdrawn") << Qt::endl;
            continue;
        }
        if (a.event != LockModel::CardEvent) {
            out << a.at.toString("yyyy-MM-dd HH:mm") << "  event " << a.event << " "
                << RecordKindName(a.event)
                << (a.event == 160
                        ? QStringLiteral(", remote control %1").arg(uint8_t(a.keyData.at(0)) & 0x0F)
                        : QString())
                << Qt::endl;
            continue;
        }
        const CardContent c = CardLayout::parseRecord(a.keyData);
        out << a.at.toString("yyyy-MM-dd HH:mm") << "  nibble " << c.nibble() << " no. " << c.cardNumber()
            << "  "
            << (a.open              ? QStringLiteral("OPEN")
                : !a.what.isEmpty() ? QStringLiteral("SET: ") + a.what
                                    : QStringLiteral("DENIED: ") + LockModel::reasonText(a.reason))
            << (a.flag == 0x41 && a.what.isEmpty()   ? " (normally open on)"
                : a.flag == 0x01 && a.what.isEmpty() ? " (normally open off)"
                                                     : "")
            << Qt::endl;
    }
    return 0;
}

int cmdDeadlock(Tool& t, const QCommandLineParser& p, const QString& onOff)
{
    if (onOff != QLatin1String("on") && onOff != QLatin1String("off"))
        return fail(QStringLiteral("deadlock needs: --lock ID on|off"));
    if (p.isSet("door"))
        return fail(QStringLiteral("passages have no deadlock; name a room lock with --lock ID"));
    QString error, statePath;
    QDateTime at;
    LockModel lock;
    if (!atArg(p, &at, &error) || !loadLock(t, p, &lock, &statePath, &error))
        return fail(error);
    lock.setDeadlock(onOff == QLatin1String("on"), at);
    if (!saveLock(lock, statePath, &error))
        return fail(error);
    out << lock.config().name << (lock.deadlocked() ? " is deadlocked" : " is not deadlocked") << Qt::endl;
    return 0;
}

int cmdState(Tool& t, const QCommandLineParser& p)
{
    QString error, statePath;
    LockModel lock;
    if (!loadLock(t, p, &lock, &statePath, &error))
        return fail(error);
    QDateTime at;
    if (!atArg(p, &at, &error))
        return fail(error);
    const LockModel::Settings& s = lock.settings();
    out << "Lock:           " << lock.config().name << Qt::endl;
    out << "Clock:          " << lock.lockTime(at).toString("yyyy-MM-dd HH:mm:ss")
        << (s.clockOffset == 0 ? QStringLiteral(" (never set)")
                               : QStringLiteral(" (%1 s %2 the world)")
                                     .arg(qAbs(s.clockOffset))
                                     .arg(s.clockOffset > 0 ? "ahead of" : "behind"))
        << Qt::endl;
    out << "Enrolled:       "
        << (s.enrolled ? QStringLiteral("yes, system erase number %1, card codes of its system card")
                             .arg(s.systemEraseNo)
                       : QStringLiteral("no (card codes of the register)"))
        << Qt::endl;
    out << "Cards taken:    "
        << (lock.authenticatedOnly() ? "authenticated cards only"
                                     : "authenticated cards and cards without a code")
        << (s.enrolled ? " (system card)" : " (register)") << Qt::endl;
    out << "Deadlocked:     " << (lock.deadlocked() ? "yes" : "no") << Qt::endl;
    out << "Normally open:  " << (lock.normallyOpen() ? "yes" : "no") << (s.meeting ? " (meeting card)" : "")
        << Qt::endl;
    out << "Stopped:        " << (s.stopped ? "yes (only master cards open)" : "no") << Qt::endl;
    out << "Backup cards:   "
        << (!s.backupInUse      ? QStringLiteral("refused")
            : s.backupFrom == 0 ? QStringLiteral("taken in")
                                : QStringLiteral("taken in from erase number %1").arg(s.backupFrom))
        << (s.backupInUse && s.latestStart.isValid()
                ? QStringLiteral(", only those starting from %1 (a newer card opened)")
                      .arg(s.latestStart.toString("yyyy-MM-dd HH:mm:ss"))
                : QString())
        << Qt::endl;
    QStringList erased;
    for (auto it = s.erasedBefore.begin(); it != s.erasedBefore.end(); ++it)
        erased << QStringLiteral("type %1 below %2").arg(it.key()).arg(it.value());
    out << "Erased by type: " << (erased.isEmpty() ? QStringLiteral("-") : erased.join(", ")) << Qt::endl;
    QStringList remotes;
    for (auto it = s.remotes.begin(); it != s.remotes.end(); ++it)
        remotes << (it.value() > 0 ? QStringLiteral("%1 (replaced %2x)").arg(it.key()).arg(it.value())
                                   : QString::number(it.key()));
    out << "Remotes:        " << (remotes.isEmpty() ? QStringLiteral("-") : remotes.join(", ")) << Qt::endl;
    out << "Times:          open time " << rangeText(s.openTime) << ", auto-open time "
        << rangeText(s.autoOpenTime) << Qt::endl;
    QStringList sequences;
    for (auto it = s.sequences.begin(); it != s.sequences.end(); ++it)
        sequences << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    out << "Setting cards:  "
        << (sequences.isEmpty() ? QStringLiteral("-")
                                : QStringLiteral("highest applied by kind ") + sequences.join(", "))
        << Qt::endl;
    out << "Log:            " << lock.log().size() << " entries" << Qt::endl;
    return 0;
}

// An event of the lock itself, logged for the next data card.
int cmdEvent(Tool& t, const QCommandLineParser& p)
{
    QString error, statePath;
    QDateTime at;
    bool ok = false;
    const int kind = p.value("kind").toInt(&ok);
    if (!p.isSet("kind") || !ok || RecordKindName(kind).isEmpty())
        return fail(QStringLiteral("event needs --kind CODE, one of 128..135, 138 and 160"));
    if (kind == 136 || kind == 137)
        return fail(QStringLiteral("events 136 and 137 come from deadlocking the lock: use deadlock"));
    int remote = 0;
    if (p.isSet("remote")) {
        remote = p.value("remote").toInt(&ok);
        if (kind != 160)
            return fail(QStringLiteral("--remote goes with --kind 160 (opening by remote control)"));
        if (!ok || remote < 0 || remote > 15)
            return fail(QStringLiteral("'%1' is not a remote control number (0..15)").arg(p.value("remote")));
    }
    LockModel lock;
    if (!atArg(p, &at, &error) || !loadLock(t, p, &lock, &statePath, &error))
        return fail(error);
    lock.logEvent(kind, remote, at);
    if (!saveLock(lock, statePath, &error))
        return fail(error);
    out << "logged " << RecordKindName(kind) << " at " << lock.config().name << Qt::endl;
    return 0;
}

// --- the handheld programmer's side: the locks it reads, what it holds, its faults ---

QString timesText(uint16_t autoOpen, uint16_t open, uint16_t disable)
{
    return QStringLiteral("auto-open %1, open %2, disabled %3")
        .arg(rangeText(autoOpen), rangeText(open), rangeText(disable));
}

void showName(const Pda::NameField& name, bool images)
{
    if (!name.image || !images)
        return;
    for (const QString& row : NameImage::draw(name))
        out << "        " << row << Qt::endl;
}

QString nameText(const Pda::NameField& name)
{
    return name.image ? QStringLiteral("(image %1 x 12, %2 bytes)").arg(name.width).arg(name.bytes.size())
                      : name.text();
}

int pdaShow(Tool& t, VirtualHandheld& pda, bool images)
{
    QString error;
    if (!t.loadInstallation(false, &error))
        return fail(error);
    HandheldMemory m;
    if (!pda.readMemory(&m, &error))
        return fail(error);
    pda.releaseMemory();
    out << "Programmer:     " << (pda.plugged() ? "on the workstation" : "not plugged in") << ", memory "
        << pda.memoryPath() << Qt::endl;
    Pda::FunctionParams p;
    if (m.functionParams(&p)) // card codes and the erase number are never shown
        out << "Parameters:     hotel id " << p.hotelId << ", card sector " << int(p.cardSection1)
            << ", latch-bolt alarm " << int(p.xsTime) << " (" << (p.xsFlag ? "recorded" : "not recorded")
            << "), deadbolt flash " << int(p.fsTime) << " (" << (p.fsFlag ? "recorded" : "not recorded")
            << "), power-saving check " << int(p.switchFlag) << ", " << (p.hotelFlag ? "apartment" : "hotel")
            << " mode" << Qt::endl;
    else
        out << "Parameters:     none" << Qt::endl;
    const QDateTime clock = m.clock(Clock::now());
    out << "Clock:          "
        << (clock.isValid() ? clock.toString("yyyy-MM-dd HH:mm:ss") : QStringLiteral("not set")) << Qt::endl;
    const QList<Pda::FloorEntry> floors = m.floors();
    const QList<Pda::RoomEntry> rooms = m.rooms();
    out << "Floors:         " << floors.size() << ", " << rooms.size() << " room locks" << Qt::endl;
    for (const Pda::FloorEntry& f : floors) {
        out << "  " << f.code << "  " << nameText(f.name) << "  rooms " << f.firstRoom + 1 << ".."
            << f.firstRoom + f.rooms << Qt::endl;
        showName(f.name, images);
        for (int i = f.firstRoom; i < f.firstRoom + f.rooms && i < rooms.size(); ++i) {
            const Pda::RoomEntry& r = rooms.at(i);
            out << "    " << r.lockNo << "  lock " << r.lockId << ", floor " << int(r.floorId) << ", "
                << timesText(r.autoOpenTime, r.openTime, r.disableTime) << Qt::endl;
        }
    }
    const QList<Pda::PassageEntry> passages = m.passages();
    out << "Passages:       " << passages.size() << Qt::endl;
    for (const Pda::PassageEntry& e : passages) {
        out << "  " << e.code << "  " << nameText(e.name) << "  floor " << int(e.floorId) << ", byte "
            << int(e.byteId) << " bit " << int(e.bitId) << ", "
            << timesText(e.autoOpenTime, e.openTime, e.disableTime) << Qt::endl;
        showName(e.name, images);
    }
    const QList<Pda::LiftEntry> lifts = m.lifts();
    out << "Lifts:          " << lifts.size() << Qt::endl;
    for (const Pda::LiftEntry& e : lifts) {
        out << "  " << e.code << "  " << nameText(e.name) << "  lift " << int(e.liftId) << ", fire flag "
            << int(e.fireFlag) << ", first port " << e.portGroup * 16 << ", "
            << timesText(e.autoOpenTime, e.openTime, e.disableTime) << Qt::endl;
        showName(e.name, images);
    }
    const Pda::RecordInfoHeader h = m.recordInfo();
    out << "Collected:      " << h.locks << " locks, " << h.records << " records" << Qt::endl;
    int no = 0;
    for (const Pda::LockSummaryEntry& s : m.locks()) {
        const LockRecords::LockInfo i = LockRecords::decodeInfoBlock(s.info, Clock::now());
        out << "  " << QString::number(++no).rightJustified(4) << "  "
            << lockName(t, i.lockKind, i.lockId, i.byteId, i.bitId, i.doorId) << ", " << s.recordCount()
            << " records, " << (s.read ? "read" : "not read") << Qt::endl;
    }
    return 0;
}

int pdaCollect(Tool& t, VirtualHandheld& pda, const QCommandLineParser& p)
{
    QString error, statePath;
    QDateTime at;
    LockModel lock;
    if (!atArg(p, &at, &error) || !loadLock(t, p, &lock, &statePath, &error))
        return fail(error);
    HandheldMemory m;
    if (!pda.readMemory(&m, &error))
        return fail(error);
    Pda::FunctionParams params;
    if (!m.functionParams(&params) || params.hotelId != uint16_t(t.cfg.hotelId))
        return fail(QStringLiteral("the programmer holds no function parameters of this hotel; download "
                                   "them first (下载数据)"));
    const LockConfig& cfg = lock.config();
    bool known = false;
    if (cfg.kind == LockConfig::Passage) {
        for (const Pda::PassageEntry& e : m.passages())
            known = known || (e.byteId == cfg.byteId && e.bitId == cfg.bitId);
    } else {
        for (const Pda::RoomEntry& e : m.rooms())
            known = known || e.lockId == cfg.lockId;
    }
    if (!known)
        return fail(QStringLiteral("%1 is not in the programmer's register; download it first (下载数据)")
                        .arg(cfg.name));
    const LockModel::Handover h = lock.handOver(at, false);
    if (!m.addLock(h.info, h.records))
        return fail(QStringLiteral("the programmer's memory is full; read and clear its records first"));
    if (!pda.saveMemory(m, &error))
        return fail(error);
    pda.releaseMemory();
    lock.markCollected(h);
    if (!saveLock(lock, statePath, &error))
        return fail(error);
    out << "collected " << h.records.size() << " records from " << cfg.name << " into the programmer"
        << Qt::endl;
    return 0;
}

int pdaFault(VirtualHandheld& pda, const QStringList& args)
{
    const QString what = args.value(2);
    QString error;
    if (what == QLatin1String("clear")) {
        if (!pda.clearFaults(&error))
            return fail(error);
        out << "no fault pending" << Qt::endl;
        return 0;
    }
    if (what == QLatin1String("trace")) {
        const QString onOff = args.value(3);
        if ((onOff != QLatin1String("on") && onOff != QLatin1String("off")) || args.size() != 4)
            return fail(QStringLiteral("pda fault trace needs on or off"));
        if (!pda.setTrace(onOff == QLatin1String("on"), &error))
            return fail(error);
        out << "trace " << onOff << " (" << pda.folder() << "/trace.log)" << Qt::endl;
        return 0;
    }
    if (what == QLatin1String("entry")) {
        const QString hex = args.value(3);
        static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{112}$"));
        if (args.size() != 4 || !hexDigits.match(hex).hasMatch())
            return fail(QStringLiteral("pda fault entry needs a lock summary of 56 bytes (112 hex digits)"));
        HandheldMemory m;
        if (!pda.readMemory(&m, &error))
            return fail(error);
        if (!m.addSummary(QByteArray::fromHex(hex.toLatin1())))
            return fail(QStringLiteral("the programmer's log is full"));
        if (!pda.saveMemory(m, &error))
            return fail(error);
        out << "lock summary added as lock " << m.recordInfo().locks << Qt::endl;
        return 0;
    }
    if (!pda.addFault(args.mid(2).join(QLatin1Char(' ')), &error))
        return fail(error);
    out << "fault set: " << args.mid(2).join(QLatin1Char(' ')) << Qt::endl;
    return 0;
}

int cmdPda(Tool& t, const QCommandLineParser& p, const QStringList& args)
{
    QString error;
    if (!OwnerFiles::isRealFolder(HomeFolder::path(), &error))
        return fail(QStringLiteral("no home folder: %1").arg(error));
    VirtualHandheld pda(HomeFolder::path());
    const QString sub = args.value(1);
    if (sub == QLatin1String("plug") || sub == QLatin1String("unplug")) {
        if (!pda.setPlugged(sub == QLatin1String("plug"), &error))
            return fail(error);
        out << (sub == QLatin1String("plug") ? "the programmer is on the workstation"
                                             : "the programmer is unplugged")
            << Qt::endl;
        return 0;
    }
    if (sub == QLatin1String("show"))
        return pdaShow(t, pda, p.isSet("images"));
    if (sub == QLatin1String("collect"))
        return pdaCollect(t, pda, p);
    if (sub == QLatin1String("fault"))
        return pdaFault(pda, args);
    return fail(
        QStringLiteral("pda needs: plug | unplug | show [--images] | collect --lock ID | collect --door "
                       "ID [--door-no N] | fault ..."));
}

std::atomic<bool> g_stop{false};

// The reader's card for a PC/SC reader of the vpcd driver: serves the card on the reader
// (put / take) until interrupted.
int cmdPcscCard(Tool& t, const QCommandLineParser& p, const QStringList& args)
{
    uint32_t uid = 0;
    QString error;
    if (args.size() > 1) {
        if (!t.uidArg(args, &uid, &error) || !t.store.putOnReader(uid, &error))
            return fail(error);
    }
    bool ok = true;
    const uint port = p.isSet("port") ? p.value("port").toUInt(&ok) : VirtualPcscCard::DefaultPort;
    if (!ok || port == 0 || port > 65535)
        return fail(QStringLiteral("--port needs a number 1..65535"));
    VirtualPcscCard card(t.store.home());
    card.start(uint16_t(port));
    std::signal(SIGINT, [](int) { g_stop = true; });
    std::signal(SIGTERM, [](int) { g_stop = true; });
    out << "serving the card on the reader to vpcd at 127.0.0.1:" << port
        << " (lockcard put UID / take change it; Ctrl-C ends)" << Qt::endl;
    QString shown;
    while (!g_stop) {
        const QString problem = card.lastProblem();
        if (problem != shown)
            err << "lockcard: " << problem << Qt::endl;
        shown = problem;
        QThread::msleep(100);
    }
    card.stop();
    out << card.commands() << " commands answered" << Qt::endl;
    return 0;
}

int cmdFault(const QStringList& args)
{
    VirtualEncoder enc(HomeFolder::path());
    const QString what = args.value(1);
    QString error;
    if (what == QLatin1String("remove")) {
        if (!enc.failNextWrite(&error))
            return fail(error);
        out << "the card will be taken off during the next write" << Qt::endl;
        return 0;
    }
    if (what == QLatin1String("clear")) {
        if (!enc.clearFaults(&error))
            return fail(error);
        out << "no fault pending" << Qt::endl;
        return 0;
    }
    if (what == QLatin1String("code")) {
        bool ok = false;
        QString text = args.value(2);
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            text = text.mid(2);
        const uint32_t code = text.toUInt(&ok, 16);
        if (!ok || text.size() > 8)
            return fail(QStringLiteral("'%1' is not a result code (hex, up to 8 digits)").arg(args.value(2)));
        if (!enc.failNextOperation(code, &error))
            return fail(error);
        out << "the next card operation answers "
            << QString::number(code, 16).toUpper().rightJustified(8, '0') << Qt::endl;
        return 0;
    }
    return fail(QStringLiteral("fault needs: remove | code HEX | clear"));
}
} // namespace

QString forgeKindsText()
{
    QString s;
    for (const CardForge::Kind& k : CardForge::kinds())
        s += QStringLiteral("    %1 %2\n")
                 .arg(QString::fromLatin1(k.name), -12)
                 .arg(QString::fromLatin1(k.what));
    return s;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lockcard"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LOCKDESK_VERSION));
    QCommandLineParser p;
    p.setApplicationDescription(
        QString::fromLatin1(
            "Virtual cards and locks of a LockDesk home folder.\n\n"
            "Commands:\n"
            "  new [--uid HEX8] [--put]        a new blank card; prints its UID\n"
            "  list                            the cards (* = on the reader)\n"
            "  put UID | take                  put a card on the reader, take it off\n"
            "  show UID                        what the card holds\n"
            "  open UID --lock ID [--at T]     hold the card to a lock: OPEN (0) or DENIED: reason (1)\n"
            "  open UID --door ID [--door-no N] [--at T]\n"
            "                                  the same at a passage (--door-no: one of its doors); a\n"
            "                                  setting card prints SET: what the lock did (0) or\n"
            "                                  DENIED: reason (1)\n"
            "  collect UID --lock ID           the data card collects the lock's log\n"
            "  log --lock ID                   the lock's attempts and events\n"
            "  open UID --lock ID --twice      the card held twice: may toggle normally-open\n"
            "  deadlock --lock ID on|off       bolt the room from inside, or withdraw the bolt\n"
            "  state --lock ID | --door ID     what the lock holds: clock, enrolment, states, settings\n"
            "  event --lock ID --kind CODE [--remote N] [--at T]\n"
            "                                  an event of the lock (128 door button ... 160 remote\n"
            "                                  control with --remote N), collected with the openings\n"
            "  fault remove | code HEX | clear\n"
            "                                  the next encoder write or operation fails\n"
            "  forge UID KIND [--to UID] [--lock ID] [--nibble N] [--code N]\n"
            "                                  a test and training aid: a forgery of a genuine card, made\n"
            "                                  as a hostile tester would (no installation key); KIND:\n"
            "%1"
            "  pcsc-card [UID] [--port N]      the card on the reader, for a PC/SC reader of the vpcd\n"
            "                                  driver (vpcd's port, default 35963); runs until Ctrl-C\n"
            "  pda plug | unplug               the handheld programmer on the workstation, or off it\n"
            "  pda collect --lock ID | --door ID [--door-no N] [--at T]\n"
            "                                  the programmer reads the lock's new records\n"
            "  pda show [--images]             what the programmer holds (names drawn with --images)\n"
            "  pda fault FAULT                 a fault of the programmer (docs/handheld.md): exchange\n"
            "                                  K CODE, status CMD S, open CODE, version CODE, trace\n"
            "                                  on|off, entry HEX, or clear")
            .arg(forgeKindsText()));
    p.addHelpOption();
    p.addVersionOption();
    p.addOption({"home", "Home folder (else $LOCKDESK_HOME, else the user's data folder).", "DIR"});
    p.addOption({"uid", "UID of the new card.", "HEX8"});
    p.addOption({"put", "Put the new card on the reader."});
    p.addOption({"lock", "Lock id (Room.LOCKID).", "ID"});
    p.addOption({"door", "Passage id (CommonDoor.DOORID).", "ID"});
    p.addOption({"at", "Time of the attempt, \"yyyy-MM-dd HH:mm\" (default: now).", "TIME"});
    p.addOption({"twice", "Hold the card to the lock twice in a row."});
    p.addOption({"door-no", "Door of the passage (default 1).", "N"});
    p.addOption({"kind", "Event kind (128..135, 138, 160).", "CODE"});
    p.addOption({"remote", "Remote control number of event 160.", "N"});
    p.addOption({"port", "vpcd's port on this machine (pcsc-card).", "N"});
    p.addOption({"images", "pda show: draw image names in '#' and '.'."});
    p.addOption({"to", "forge: UID of the clone.", "HEX8"});
    p.addOption({"nibble", "forge type: the type nibble (default 4).", "N"});
    p.addOption({"code", "forge type: the card code.", "N"});
    p.addPositionalArgument("command", "new, list, put, take, show, open, collect, forge, event, log, "
                                       "deadlock, state, fault, pcsc-card, pda");
    if (!p.parse(app.arguments()))
        return fail(p.errorText());
    if (p.isSet("help")) {
        out << p.helpText();
        return 0;
    }
    if (p.isSet("version")) {
        out << "lockcard " << LOCKDESK_VERSION << Qt::endl;
        return 0;
    }
    HomeFolder::set(HomeFolder::resolve(app.arguments()));
    const QStringList args = p.positionalArguments();
    const QString cmd = args.value(0);
    Tool t;
    QString error;
    uint32_t uid = 0;

    if (cmd == QLatin1String("new"))
        return cmdNew(t, p);
    if (cmd == QLatin1String("take")) {
        if (!t.store.takeOffReader(&error))
            return fail(error);
        out << "the reader is empty" << Qt::endl;
        return 0;
    }
    if (cmd == QLatin1String("fault"))
        return cmdFault(args);
    if (cmd == QLatin1String("pda"))
        return cmdPda(t, p, args);
    if (cmd == QLatin1String("pcsc-card"))
        return cmdPcscCard(t, p, args);
    if (cmd == QLatin1String("log"))
        return cmdLog(t, p);
    if (cmd == QLatin1String("deadlock"))
        return cmdDeadlock(t, p, args.value(1));
    if (cmd == QLatin1String("state"))
        return cmdState(t, p);
    if (cmd == QLatin1String("event"))
        return cmdEvent(t, p);
    if (cmd == QLatin1String("list")) {
        if (!t.loadInstallation(false, &error))
            return fail(error);
        return cmdList(t);
    }
    if (cmd != QLatin1String("put") && cmd != QLatin1String("show") && cmd != QLatin1String("open") &&
        cmd != QLatin1String("collect") && cmd != QLatin1String("forge"))
        return fail(cmd.isEmpty() ? QStringLiteral("no command; see --help")
                                  : QStringLiteral("unknown command '%1'; see --help").arg(cmd));
    if (!t.uidArg(args, &uid, &error))
        return fail(error);
    if (cmd == QLatin1String("put")) {
        if (!t.store.putOnReader(uid, &error))
            return fail(error);
        out << CardStore::uidText(uid) << " is on the reader" << Qt::endl;
        return 0;
    }
    if (cmd == QLatin1String("show")) {
        if (!t.loadInstallation(false, &error))
            return fail(error);
        return cmdShow(t, uid);
    }
    if (cmd == QLatin1String("forge")) {
        if (args.size() < 3)
            return fail(QStringLiteral("name the forgery: lockcard forge UID KIND (see --help)"));
        if (!t.loadInstallation(false, &error))
            return fail(error);
        return cmdForge(t, p, uid, args.at(2));
    }
    return cmdOpenOrCollect(t, p, uid, cmd == QLatin1String("collect"));
}
