/*
 * Builds setting cards from the window's choices and supplies the lists and searches that the
 * setting windows show. The kinds are system, parameter, clock, meeting, stop, erase, data, remote
 * control and reference. CheckSettingInput refuses bad choices. BuildSettingRecords runs that
 * check and fills a record 0 with type, code, holder and ID. It then hands the record to a
 * per-kind builder that sets block A and B bytes and lists the CardInfo columns that the modify
 * path writes in SettingBuild::columns. Parameter cards by lock, passage or lift, and erase cards
 * by target, give one record per listed item. The other kinds give one record, numbered kinds then
 * take a fresh sequence number per record, and SettingInputFromRow turns the stored columns back
 * into choices.
 */
#include "cards/staff/SettingIssue.h"

#include "cards/CardNumbers.h"
#include "cards/CardVocabulary.h"
#include "encoder/CardLayout.h"
#include "common/Clock.h"
#include "common/DateStamp.h"
#include "data/CardCodes.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "users/Rights.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(SettingIssue)
};

// Longest holder and ID number the card row keeps.
constexpr int HolderLength = 20, IdNoLength = 30;
// Erase targets one run may carry.
constexpr int MaxEraseTargets = 64;

// Little-endian into two bytes, and bits above 16 are dropped: 0x1234 gives 0x34 then 0x12.
void put16(QByteArray& b, int offset, int v)
{
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

// Packs the tens digit into the high nibble and the units digit into the low nibble: 59 gives
// 0x59. Hundreds are dropped, so 123 gives 0x23.
uint8_t bcd(int v)
{
    return uint8_t(((v / 10) % 10) << 4 | (v % 10));
}

// True for the choices that list items: a parameter card on any tab but parking, and an erase card
// by target.
bool hasList(const SettingInput& in)
{
    return (in.kind == CardType::Parameter && in.paramTab != ParamTab::Parking) ||
           (in.kind == CardType::Erase && !in.eraseByType);
}

// The erase card's type tab: card type, mask bit, label; in the order the card lists them.
struct EraseTypeRow
{
    int type;
    int bit;
    const char* label;
};
// bit is the position in the by-type mask kept in LINKCARD. The table order is also the order in
// which the chosen types fill block A.
const EraseTypeRow kEraseTypes[] = {
    {CardType::Master, 0, QT_TRANSLATE_NOOP("SettingIssue", "注销所有总控卡")},
    {CardType::Floor, 1, QT_TRANSLATE_NOOP("SettingIssue", "注销所有楼层卡")},
    {CardType::Cleaning, 2, QT_TRANSLATE_NOOP("SettingIssue", "注销所有清洁卡")},
    {CardType::Backup, 3, QT_TRANSLATE_NOOP("SettingIssue", "注销所有备用卡")},
    {CardType::Staff, 4, QT_TRANSLATE_NOOP("SettingIssue", "注销所有职员卡")},
    {CardType::Guest, 5, QT_TRANSLATE_NOOP("SettingIssue", "注销所有客人卡")},
    {CardType::RemoteControl, 6, QT_TRANSLATE_NOOP("SettingIssue", "注销所有遥控卡")},
};

// Door-opening cards an erase card can shut out; maintenance cards have no erase number.
const QList<int>& openingTypes()
{
    // Used by the target search when no card type is chosen.
    static const QList<int> t{CardType::Master, CardType::Floor, CardType::Cleaning, CardType::Department,
                              CardType::Staff,  CardType::Guest, CardType::Backup};
    return t;
}

// The clock part of a parameter card, or a clock card's payload.
void putClock(IssueRecord& r, const QDateTime& t, bool on)
{
    // Switching the clock off also zeroes bytes 0..7 of block A, so no earlier clock survives in a
    // copied record.
    r.setClockFlag(on ? 1 : 0);
    if (on)
        r.setClockTime(t);
    QByteArray a = r.blockA();
    a.replace(0, 8, on ? ClockBytes(t) : QByteArray(8, '\0'));
    r.setBlockA(a);
}

QString missing(const char* text, const QString& what)
{
    // text is an untranslated source marked with QT_TRANSLATE_NOOP, so it is translated here and
    // then filled.
    return Text::tr(text).arg(what);
}
} // namespace

const QList<int>& SettingCardKinds()
{
    static const QList<int> kinds{CardType::System,  CardType::Parameter,     CardType::Clock,
                                  CardType::Meeting, CardType::Stop,          CardType::Erase,
                                  CardType::Data,    CardType::RemoteControl, CardType::Reference};
    return kinds;
}

bool IsSettingCardKind(int cardType)
{
    return SettingCardKinds().contains(cardType);
}

// Byte 0 is fixed at 1 and the rest are BCD. At 14:05:09, bytes 1..3 are 0x09, 0x05 and 0x14, and
// the year is stored as its last two digits.
QByteArray ClockBytes(const QDateTime& t)
{
    QByteArray b(8, '\0');
    b[0] = 1;
    b[1] = char(bcd(t.time().second()));
    b[2] = char(bcd(t.time().minute()));
    b[3] = char(bcd(t.time().hour()));
    b[4] = char(bcd(t.date().day()));
    b[5] = char(t.date().dayOfWeek() % 7); // Qt counts Monday 1 .. Sunday 7; the card Sunday 0
    b[6] = char(bcd(t.date().month()));
    b[7] = char(bcd(t.date().year() - 2000));
    return b;
}

QDateTime ClockOfKeyData(const QByteArray& keyData128)
{
    // Card record bytes 48..55 hold block A bytes 0..7.
    if (keyData128.size() < 56)
        return {};
    // A nibble above 9 yields -1, so any byte that is not BCD makes the date or time invalid.
    const auto num = [&](int i) {
        const uint8_t v = uint8_t(keyData128[48 + i]);
        return (v >> 4) > 9 || (v & 0x0F) > 9 ? -1 : (v >> 4) * 10 + (v & 0x0F);
    };
    const QDate d(2000 + num(7), num(6), num(4));
    const QTime t(num(3), num(2), num(1));
    // A year byte that is not BCD gives 2000-1 = 1999, which QDate accepts, so the year is checked
    // on its own.
    if (num(7) < 0 || !d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

QStringList ParkingTypeItems()
{
    // Three entries for the 0..2 range that buildParameter clamps parkType to.
    return {Text::tr("停车场出入口"), Text::tr("停车场入口"), Text::tr("停车场出口")};
}

QStringList RemoteOpItems()
{
    // Five entries for the 0..4 range that the remote card clamps remoteOp to.
    return {Text::tr("按序号新增遥控器"), Text::tr("按序号替换遥控器"), Text::tr("按序号注销遥控器"),
            Text::tr("注销所有遥控器"), Text::tr("读取遥控器注销")};
}

QStringList ReferenceOpItems()
{
    return {Text::tr("引用备用卡"), Text::tr("注销备用卡"), Text::tr("注销并引用备用卡")};
}

QList<EraseTypeBox> EraseTypeBoxes()
{
    QList<EraseTypeBox> out;
    // The labels are translated at call time, in table order.
    for (const EraseTypeRow& r : kEraseTypes)
        out.append({r.type, Text::tr(r.label), r.bit});
    return out;
}

// ---------------------------------------------------------------- lists

bool LoadParamFloors(QStringList* names)
{
    names->clear();
    Dataset q(MYDATA, QStringLiteral("q_paramfloors"));
    if (q.open(QStringLiteral("SELECT NAME FROM Floor ORDER BY CODE")) < 0)
        return false;
    // row is true while the dataset stands on a record, so an empty result adds nothing.
    for (bool row = !q.eof(); row; row = q.next())
        names->append(q.str(QStringLiteral("NAME")).trimmed());
    return true;
}

static bool loadLocks(const QString& where, const SqlArgs& args, QList<ParamLock>* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_paramlocks"));
    // where is appended after the join condition, so it must begin with " AND".
    if (q.open(QStringLiteral("SELECT Room.LOCKID,Room.LOCKNO,Room.LOCKNAME,Room.FLOOR,Room.DEPARTMENT,"
                              "Floor.NAME AS FLOORNAME FROM Room,Floor WHERE Room.FLOOR=Floor.FLOORID") +
                   where + QStringLiteral(" ORDER BY Room.LOCKNO"),
               args) < 0)
        return false;
    out->reserve(q.recordCount());
    for (bool row = !q.eof(); row; row = q.next())
        out->append({q.toInt(QStringLiteral("LOCKID")), q.toInt(QStringLiteral("FLOOR")),
                     q.toInt(QStringLiteral("DEPARTMENT")), q.str(QStringLiteral("LOCKNO")).trimmed(),
                     q.str(QStringLiteral("LOCKNAME")).trimmed(),
                     q.str(QStringLiteral("FLOORNAME")).trimmed()});
    return true;
}

bool LoadParamLocks(const QString& floorName, QList<ParamLock>* out)
{
    // An empty floor name lists the locks of every floor.
    if (floorName.isEmpty())
        return loadLocks(QString(), {}, out);
    return loadLocks(QStringLiteral(" AND Floor.NAME=?"), {floorName}, out);
}

bool LoadParamLockByNumber(const QString& lockNo, QList<ParamLock>* out)
{
    return loadLocks(QStringLiteral(" AND Room.LOCKNO=?"), {lockNo}, out);
}

bool LoadParamPassages(QList<ParamPassage>* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_parampassages"));
    if (q.open(QStringLiteral("SELECT DOORID,CODE,NAME,DOORS FROM CommonDoor ORDER BY CODE")) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next()) {
        // Each passage row expands into one entry per door, with DOORS clamped to 1..16: DOORS 3
        // gives doors 1, 2 and 3, and DOORS 0 still gives one.
        const int doors = qBound(1, q.toInt(QStringLiteral("DOORS")), 16);
        for (int d = 1; d <= doors; ++d)
            out->append({q.toInt(QStringLiteral("DOORID")), d, q.str(QStringLiteral("CODE")).trimmed(),
                         q.str(QStringLiteral("NAME")).trimmed()});
    }
    return true;
}

bool LoadParamLifts(QList<ParamLift>* out)
{
    out->clear();
    Dataset q(MYDATA, QStringLiteral("q_paramlifts"));
    if (q.open(QStringLiteral("SELECT LIFTID,LIFTTYPE,CODE,NAME FROM Lift ORDER BY CODE")) < 0)
        return false;
    for (bool row = !q.eof(); row; row = q.next())
        out->append({q.toInt(QStringLiteral("LIFTID")), q.toInt(QStringLiteral("LIFTTYPE")),
                     q.str(QStringLiteral("CODE")).trimmed(), q.str(QStringLiteral("NAME")).trimmed()});
    return true;
}

bool LoadMeetingLiftFloors(QList<AccessItem>* out)
{
    return LoadLiftFloorList(out, true);
}

// ---------------------------------------------------------------- erase card targets

QList<int> EraseSearchTypes()
{
    return {CardType::Master, CardType::Floor, CardType::Cleaning, CardType::Staff, CardType::Guest};
}

QList<int> EraseSearchStatuses()
{
    return {CardStatus::Valid,      CardStatus::Lost,     CardStatus::Damaged,
            CardStatus::AutoErased, CardStatus::Replaced, CardStatus::CheckedOut};
}

bool EraseSearchHasZone(int cardType)
{
    // A type of 0 stands for all types. The zone filter needs one chosen type, and master cards
    // have no zone.
    return cardType != 0 && cardType != CardType::Master;
}

bool SearchEraseTargets(const EraseSearch& s, QList<EraseTarget>* out)
{
    out->clear();
    QString sql = QStringLiteral("SELECT CARDNO,CARDTYPE,STATUS,ZONEID,HOLDER FROM CardInfo WHERE STATUS=?");
    SqlArgs args{s.status};
    if (s.cardType != 0) {
        sql += QStringLiteral(" AND CARDTYPE=?");
        args << s.cardType;
    } else {
        // With no type chosen, the search covers the door-opening types and binds them as one list
        // value.
        QVariantList types;
        for (int t : openingTypes())
            types << t;
        sql += QStringLiteral(" AND CARDTYPE IN (?)");
        args << QVariant(types);
    }
    bool isNumber = false;
    // The card-number filter applies only when the text parses as a number. Other text is ignored,
    // not refused.
    const int cardNo = s.cardNo.trimmed().toInt(&isNumber);
    if (isNumber) {
        sql += QStringLiteral(" AND CARDNO=?");
        args << cardNo;
    }
    const QString zone = s.zoneText.trimmed();
    if (!zone.isEmpty() && EraseSearchHasZone(s.cardType)) {
        switch (s.cardType) {
        case CardType::Floor:
            sql += QStringLiteral(" AND ZONEID IN (SELECT ZONEID FROM FloorZone WHERE NAME=?)");
            break;
        case CardType::Cleaning:
            sql += QStringLiteral(" AND ZONEID IN (SELECT ZONEID FROM MaidZone WHERE NAME=?)");
            break;
        case CardType::Department:
            sql += QStringLiteral(" AND ZONEID IN (SELECT ZONEID FROM Department WHERE NAME=?)");
            break;
        // Card types without a zone table of their own are matched through the lock numbers in
        // their CardLock rows.
        default: // staff, guest and backup cards: by the number of a lock they open
            sql += QStringLiteral(" AND CARDNO IN (SELECT CARDNO FROM CardLock,Room WHERE "
                                  "CardLock.LOCKID=Room.LOCKID AND Room.LOCKNO=?)");
            break;
        }
        args << zone;
    }
    sql += QStringLiteral(" ORDER BY CARDNO");
    // One forward pass: the list can hold every card of a big hotel.
    QSqlQuery q(MYDATA->SQLDATA());
    q.setForwardOnly(true);
    if (!MYDATA->Run(q, sql, args))
        return false;
    while (q.next())
        out->append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                     q.value(4).toString().trimmed()});
    return true;
}

bool LoadEraseTarget(int cardNo, EraseTarget* out, bool* found)
{
    *found = false;
    CardRow row;
    if (!LoadCardRow(cardNo, &row))
        return false;
    // A missing row is a successful lookup with *found left false. Only a failed query returns
    // false.
    if (!row.found)
        return true;
    *found = true;
    *out = {row.cardNo, row.cardType, row.status, row.zoneId, row.holder};
    return true;
}

QString EraseZoneTexts::text(const EraseTarget& t, bool inSearch)
{
    QString sql;
    SqlArgs args;
    QString key;
    switch (t.cardType) {
    case CardType::Master:
        // A master card shows its own number in a search and nothing for a read card.
        return inSearch ? QString::number(t.cardNo) : QString();
    case CardType::Floor:
        sql = QStringLiteral("SELECT NAME FROM FloorZone WHERE ZONEID=?");
        // The key carries the table, so the same zone id in the floor, maid and department tables
        // never shares a cached name.
        key = QStringLiteral("f:%1").arg(t.zoneId);
        args << t.zoneId;
        break;
    case CardType::Cleaning:
        sql = QStringLiteral("SELECT NAME FROM MaidZone WHERE ZONEID=?");
        key = QStringLiteral("m:%1").arg(t.zoneId);
        args << t.zoneId;
        break;
    case CardType::Department:
        sql = QStringLiteral("SELECT NAME FROM Department WHERE ZONEID=?");
        key = QStringLiteral("d:%1").arg(t.zoneId);
        args << t.zoneId;
        break;
    case CardType::Staff:
        sql =
            QStringLiteral("SELECT Room.LOCKNO AS NAME FROM CardLock,Room WHERE CardLock.LOCKID=Room.LOCKID "
                           "AND CardLock.CARDNO=? ORDER BY Room.LOCKNO");
        // Staff, guest and backup texts depend on the card itself, so they have no key and are
        // queried each time.
        args << t.cardNo;
        break;
    case CardType::Guest:
    case CardType::Backup:
        // The rooms, not the shared outer doors of suites.
        sql =
            QStringLiteral("SELECT Room.LOCKNO AS NAME FROM CardLock,Room WHERE CardLock.LOCKID=Room.LOCKID "
                           "AND CardLock.CARDNO=? AND CardLock.LOCKID NOT IN (SELECT PARENT FROM Room) "
                           "ORDER BY Room.LOCKNO");
        args << t.cardNo;
        break;
    default:
        return QString();
    }
    // Zone names are cached by key for as long as this object lives.
    if (!key.isEmpty() && m_names.contains(key))
        return m_names.value(key);
    Dataset q(MYDATA, QStringLiteral("q_erasezone"));
    QStringList names;
    // A failed query gives the empty text, just as no rows do.
    if (q.open(sql, args) >= 0)
        for (bool row = !q.eof(); row; row = q.next())
            names << q.str(QStringLiteral("NAME")).trimmed();
    const QString text = names.join(QLatin1Char(' '));
    if (!key.isEmpty())
        m_names.insert(key, text);
    return text;
}

// ---------------------------------------------------------------- checks

int SettingRecordCount(const SettingInput& in)
{
    // An erase card by type is one record, and an erase card by target is one record per target.
    if (in.kind == CardType::Erase)
        return in.eraseByType ? 1 : int(in.targets.size());
    if (in.kind != CardType::Parameter)
        return 1;
    switch (in.paramTab) {
    case ParamTab::Lock:
        return int(in.locks.size());
    case ParamTab::Passage:
        return int(in.passages.size());
    case ParamTab::Lift:
        return int(in.lifts.size());
    }
    // The parking tab makes one record.
    return 1;
}

bool SettingQuantityEnabled(const SettingInput& in)
{
    switch (in.kind) {
    case CardType::Backup:
    case CardType::Clock:
    case CardType::Meeting:
    case CardType::Stop:
    case CardType::Data:
    case CardType::Reference:
        return true;
    case CardType::Erase:
        return in.eraseByType;
    }
    return false;
}

int SettingForcedQuantity(const SettingInput& in)
{
    // Returns 0 for the list-based choices and 1 for all others.
    return hasList(in) ? 0 : 1;
}

QString CheckSettingInput(const SettingInput& in, SettingField* focus)
{
    SettingField dummy;
    SettingField& f = focus ? *focus : dummy;
    f = SettingField::Holder;
    const QString holder = in.holder.trimmed(), idNo = in.idNo.trimmed();
    if (InputHolderRequired && holder.isEmpty())
        return Text::tr("请输入持卡人！");
    if (holder.size() > HolderLength)
        return Text::tr("持卡人不能超过%1个字符！").arg(HolderLength);
    f = SettingField::IdNo;
    if (InputIdNoRequired && idNo.isEmpty())
        return Text::tr("请输入证件号码！");
    if (idNo.size() > IdNoLength)
        return Text::tr("证件号码不能超过%1个字符！").arg(IdNoLength);
    f = SettingField::None;
    if (!IsSettingCardKind(in.kind))
        return Text::tr("请选择发卡参数！");
    const QString label = CardTypeName(in.kind);
    if (in.modify ? !HasCardRight(in.kind, CardRight::Modify) : !HasCardRight(in.kind, CardRight::Issue))
        return in.modify ? Text::tr("您没有权限修改%1！").arg(label)
                         : Text::tr("您没有权限发行%1！").arg(label);
    // Only a new issue checks this, because a modify rewrites the existing system card.
    if (in.kind == CardType::System && !in.modify) {
        // A count that fails must not let a second system card through.
        const int valid = ValidSystemCardCount();
        // A failed count is refused, so a query error is never read as no system card.
        if (valid < 0)
            return QueryErrorText();
        if (valid > 0)
            return Text::tr("系统已存在有效系统卡！");
    }
    f = SettingField::Choices;
    const int n = SettingRecordCount(in);
    // A list-based choice with nothing ticked has no record to build.
    if (hasList(in) && n == 0)
        return Text::tr("请选择发卡参数！");
    if (in.kind == CardType::Erase && in.eraseByType && in.eraseTypes.isEmpty())
        return Text::tr("请选择发卡参数！");
    // An erase card by target carries at most 64 targets.
    if (in.kind == CardType::Erase && n > MaxEraseTargets)
        return Text::tr("选择的参数太多！");
    // A modify rewrites one card, so it takes one record.
    if (in.modify && n > 1)
        return Text::tr("选择的参数太多！");
    if (in.kind == CardType::Meeting) {
        f = SettingField::EndDate;
        // Both times must be valid, and an end equal to the start is accepted.
        if (!in.meetingStart.isValid() || !in.meetingEnd.isValid() || in.meetingEnd < in.meetingStart)
            return Text::tr("有效期限不能小于当前日期！");
    }
    f = SettingField::None;
    return {};
}

// ---------------------------------------------------------------- records

DeviceJob SettingBuild::job(int quantity) const
{
    DeviceJob j;
    j.header = 28;
    j.operation = DeviceOp::Issue;
    j.records = records;
    const int kind = records.isEmpty() ? 0 : records.first().cardType();
    // For these kinds the quantity decides how many cards are made, and for the rest each record
    // is one card. An erase card by type and a parking parameter card are picked out by bed number
    // 0 and ParamTab::Parking.
    const bool byQuantity = kind == CardType::Backup || kind == CardType::Clock ||
                            kind == CardType::Meeting || kind == CardType::Stop || kind == CardType::Data ||
                            kind == CardType::Reference ||
                            (kind == CardType::Parameter && records.first().bedNo() == ParamTab::Parking) ||
                            (kind == CardType::Erase && records.first().bedNo() == 0);
    // With sameRecord set, every card of the run takes the same record. This holds for backup,
    // meeting and stop cards and for any single record.
    j.sameRecord = (kind == CardType::Backup || kind == CardType::Meeting || kind == CardType::Stop ||
                    records.size() == 1)
                       ? 1
                       : 0;
    // A clock card with quantity 3 makes three cards from one record. A negative quantity gives 0.
    j.count = byQuantity ? qMax(0, quantity) : int(records.size());
    return j;
}

namespace {
using Columns = QList<QPair<QString, QVariant>>;

bool buildSystem(IssueRecord& r, const SettingInput& in, Columns& cols, QString* message)
{
    // The clear-all choice is carried as bed number 1, otherwise 0, both on the card and in the
    // row.
    r.setBedNo(in.clearAll ? 1 : 0);
    cols.append({QStringLiteral("BEDNO"), in.clearAll ? 1 : 0});
    const int erase = SystemCardEraseNumber();
    Dataset para(MYDATA, QStringLiteral("q_syscardpara"));
    // An erase number of 0 or less counts as a failed lookup, just as a failed SysPara query does.
    if (erase <= 0 || para.open(QStringLiteral("SELECT * FROM SysPara")) < 0) {
        *message = QueryErrorText();
        return false;
    }
    r.setEraseNo(erase);
    QByteArray a = r.blockA();
    a[0] = char(CardSection1);
    a[1] = char(para.toInt(QStringLiteral("XSTime")) * 2);
    a[2] = char(para.toInt(QStringLiteral("FSTime")) * 2);
    a[3] = char(para.toInt(QStringLiteral("XSFlag")));
    a[4] = char(para.toInt(QStringLiteral("FSFlag")));
    a[5] = char(para.toInt(QStringLiteral("SwitchFlag")));
    a[6] = char(para.toInt(QStringLiteral("HotelFlag")));
    // Whether the lock takes only cards with an authentication code ("只认带验证码的卡").
    // The lock derives the key of those codes from the installation key it already holds:
    // no key travels on the card (block A bytes 16..31 stay 0).
    a[7] = char(AuthenticatedCardsOnly ? 1 : 0);
    r.setBlockA(a);
    para.close();
    // The card codes of types 2..17, and the department card's behind them: a lock
    // enrolled by this card goes by them.
    QByteArray b = r.blockB();
    // Each type's code takes two bytes at offset 2*(t-2), so the codes lie back to back from the
    // first type onward. Any failed code lookup stops the build.
    for (int t = CardType::RemoteControl; t <= CardType::Department; ++t) {
        const int code = GetCardCode(t);
        if (code == 0) {
            *message = QueryErrorText();
            return false;
        }
        put16(b, 2 * (t - 2), code);
    }
    r.setBlockB(b);
    return true;
}

bool buildParameter(const SettingInput& in, IssueRecord r0, QList<IssueRecord>& out, Columns& cols,
                    QString* message, bool* information)
{
    // r0 is a copy, so the clock part set here reaches every record of this card and no other.
    putClock(r0, in.clock, in.setClock);
    cols.append({QStringLiteral("CLOCKFLAG"), in.setClock ? 1 : 0});
    cols.append({QStringLiteral("STARTTIME"), in.setClock ? QVariant(in.clock) : QVariant()});
    Dataset q(MYDATA, QStringLiteral("q_paramitem"));
    // A failed query sets the query error, and a missing item sets its not-found text with
    // information raised. Either way the build stops.
    const auto lookUp = [&](const QString& sql, const QString& key, const char* notFound) {
        const int rows = q.open(sql, {key});
        if (rows < 0)
            *message = QueryErrorText();
        else if (rows == 0)
            *message = missing(notFound, key), *information = true;
        // On success q stays on the found row, so the toInt calls that follow read that item's
        // columns.
        return rows > 0;
    };
    QString lockNo;
    switch (in.paramTab) {
    case ParamTab::Lock:
        for (const ParamLock& l : in.locks) {
            if (!lookUp(QStringLiteral("SELECT * FROM Room WHERE LOCKNO=?"), l.lockNo,
                        QT_TRANSLATE_NOOP("SettingIssue", "门锁 %1 不存在！")))
                return false;
            IssueRecord r = r0;
            r.setBedNo(ParamTab::Lock);
            r.setLiftFlag(0);
            r.setLockNo(l.lockNo);
            QByteArray b = r.blockB();
            // Only the low byte of the floor is kept.
            b[1] = char(q.toInt(QStringLiteral("FLOOR")) & 0xFF);
            put16(b, 2, q.toInt(QStringLiteral("LOCKID")));
            put16(b, 8, q.toInt(QStringLiteral("OPENTIME")));
            put16(b, 10, q.toInt(QStringLiteral("AUTOOPENTIME")));
            r.setBlockB(b);
            out << r;
            // lockNo ends as the last item's code. With the single record of a modify, that is the
            // card's own.
            lockNo = l.lockNo;
        }
        break;
    case ParamTab::Passage:
        for (const ParamPassage& p : in.passages) {
            if (!lookUp(QStringLiteral("SELECT * FROM CommonDoor WHERE CODE=?"), p.code,
                        QT_TRANSLATE_NOOP("SettingIssue", "通道 %1 不存在！")))
                return false;
            IssueRecord r = r0;
            r.setBedNo(ParamTab::Passage);
            r.setLockNo(p.code);
            QByteArray b = r.blockB();
            b[1] = char(q.toInt(QStringLiteral("FLOORID")));
            b[4] = char(q.toInt(QStringLiteral("BYTEID")));
            b[5] = char(q.toInt(QStringLiteral("BITID")));
            put16(b, 8, q.toInt(QStringLiteral("OPENTIME")));
            put16(b, 10, q.toInt(QStringLiteral("AUTOOPENTIME")));
            // The detect flag goes in the low nibble and the fire flag in the high one: 1 and 1
            // give 17.
            b[16] = char(q.toInt(QStringLiteral("DETECTFLAG")) + q.toInt(QStringLiteral("FIREFLAG")) * 16);
            r.setBlockB(b);
            out << r;
            lockNo = p.code;
        }
        break;
    case ParamTab::Lift:
        for (const ParamLift& l : in.lifts) {
            if (!lookUp(QStringLiteral("SELECT * FROM Lift WHERE CODE=?"), l.code,
                        QT_TRANSLATE_NOOP("SettingIssue", "电梯 %1 不存在！")))
                return false;
            IssueRecord r = r0;
            r.setBedNo(ParamTab::Lift);
            r.setLockNo(l.code);
            QByteArray b = r.blockB();
            b[4] = char(q.toInt(QStringLiteral("LIFTID")));
            b[5] = 0;
            b[6] = char(q.toInt(QStringLiteral("FIREFLAG")));
            // Byte 7 holds the start port in sixteens: port 32 gives 2.
            b[7] = char(q.toInt(QStringLiteral("StartPort")) / 16);
            put16(b, 8, q.toInt(QStringLiteral("OPENTIME")));
            put16(b, 10, q.toInt(QStringLiteral("AUTOOPENTIME")));
            put16(b, 12, q.toInt(QStringLiteral("DISABLETIME")));
            r.setBlockB(b);
            out << r;
            lockNo = l.code;
        }
        break;
    default: { // parking barrier
        // The signal is clamped to 1..20 and the type to 0..2, the range of the parking type list.
        const int signal = qBound(1, in.parkSignal, 20), type = qBound(0, in.parkType, 2);
        IssueRecord r = r0;
        r.setBedNo(ParamTab::Parking);
        // The signal is also kept in the record's flag and the type as the lock number text, the
        // same columns SettingInputFromRow reads back.
        r.setFlag(uint32_t(signal));
        r.setLockNo(QString::number(type));
        QByteArray b = r.blockB();
        b[0] = char(signal);
        b[1] = char(type);
        r.setBlockB(b);
        out << r;
        cols.append({QStringLiteral("BEDNO"), ParamTab::Parking});
        cols.append({QStringLiteral("FLAG"), signal});
        cols.append({QStringLiteral("LOCKNO"), QString::number(type)});
        // Parking returns here because its columns, with flag and type, differ from the list tabs'
        // columns below.
        return true;
    }
    }
    cols.append({QStringLiteral("BEDNO"), in.paramTab});
    cols.append({QStringLiteral("LOCKNO"), lockNo});
    return true;
}

void buildMeeting(IssueRecord& r, const SettingInput& in, Columns& cols)
{
    QByteArray b = r.blockB();
    int slot = 0;
    // Floors that share a byte are ORed together: values 0x01 and 0x04 on byte 3 give 0x05. Items
    // whose byte lies outside 0..15 set no bit.
    for (const AccessItem& l : in.liftFloors) {
        if (l.byteId >= 0 && l.byteId < 16)
            b[l.byteId] = char(uint8_t(b[l.byteId]) | uint8_t(l.byteValue));
        bool have = false;
        // Each floor id takes one slot, duplicates are skipped, and floors beyond the slot count
        // are left off the slot list.
        for (int i = 0; i < slot; ++i)
            have = have || r.liftFloor(i) == l.id;
        if (!have && slot < IssueRecord::LiftSlots)
            r.setLiftFloor(slot++, l.id);
    }
    // The lift mode is clamped to 0..2.
    const int mode = qBound(0, in.liftMode, 2);
    const QDateTime& s = in.meetingStart;
    const QDateTime& e = in.meetingEnd;
    r.setStartTime(s);
    r.setEndTime(e);
    r.setBedNo(mode);
    // Times are BCD minute then hour: a start at 08:30 gives b[16]=0x30 and b[17]=0x08.
    b[16] = char(bcd(s.time().minute()));
    b[17] = char(bcd(s.time().hour()));
    put16(b, 18, DateStamp(s.date()));
    b[20] = char(bcd(e.time().minute()));
    b[21] = char(bcd(e.time().hour()));
    put16(b, 22, DateStamp(e.date()));
    b[24] = char(mode);
    r.setBlockB(b);
    cols.append({QStringLiteral("STARTTIME"), s});
    cols.append({QStringLiteral("ENDTIME"), e});
    cols.append({QStringLiteral("BEDNO"), mode});
}

bool buildEraseTargets(const SettingInput& in, const IssueRecord& r0, QList<IssueRecord>& out, Columns& cols,
                       QString* message, bool* information)
{
    // One dataset is reopened for each target that has floor or lock rows.
    Dataset rows(MYDATA, QStringLiteral("q_erasecardrows"));
    for (int target : in.targets) {
        CardRow q;
        const bool loaded = LoadCardRow(target, &q);
        // information is raised only when the target row is missing, not when the query failed.
        if (!loaded || !q.found) {
            *message = !loaded ? QueryErrorText()
                               : missing(QT_TRANSLATE_NOOP("SettingIssue", "卡号 %1 的详细信息不存在！"),
                                         QString::number(target));
            *information = loaded;
            return false;
        }
        const int type = q.cardType;
        // The target's erase and door erase numbers go on the card plus one, and its door bed
        // number minus one.
        const int erase = q.eraseNo + 1;
        const int doorBed = q.doorBed - 1;
        const int doorErase = q.doorEraseNo + 1;
        IssueRecord r = r0;
        r.setLinkCard(target);
        r.setBedNo(type);
        r.setFlag(uint32_t(q.status));
        r.setZoneId(q.zoneId);
        r.setEraseNo(erase);
        r.setDoorUserNo(doorBed);
        r.setDoorEraseNo(doorErase);
        QByteArray a = r.blockA();
        a[0] = char(type);
        // Only the low byte of the bed number minus one is kept.
        a[1] = char((q.bedNo - 1) & 0xFF);
        put16(a, 2, erase);
        put16(a, 4, doorBed);
        put16(a, 6, doorErase);
        r.setBlockA(a);
        QByteArray b = r.blockB();
        // Block B describes what the target opens. A department card gives its zone id, floor and
        // cleaning cards up to FloorSlots floor ids, and staff, guest and backup cards up to 16
        // lock ids of two bytes each.
        if (type == CardType::Department) {
            b[0] = char(r.zoneId() & 0xFF);
        } else if (type == CardType::Floor || type == CardType::Cleaning) {
            if (rows.open(QStringLiteral("SELECT FLOORID FROM CardFloor WHERE CARDNO=?"), {target}) < 0) {
                *message = QueryErrorText();
                return false;
            }
            for (int i = 0; !rows.eof() && i < IssueRecord::FloorSlots; rows.next(), ++i)
                b[i] = char(rows.toInt(QStringLiteral("FLOORID")));
        } else if (type == CardType::Staff || type == CardType::Guest || type == CardType::Backup) {
            if (rows.open(QStringLiteral("SELECT LOCKID FROM CardLock WHERE CARDNO=?"), {target}) < 0) {
                *message = QueryErrorText();
                return false;
            }
            for (int i = 0; !rows.eof() && i < 16; rows.next(), ++i)
                put16(b, 2 * i, rows.toInt(QStringLiteral("LOCKID")));
        }
        r.setBlockB(b);
        out << r;
        // The columns are replaced on each pass, so they describe the last target. That is the
        // only target on a modify.
        cols = {{QStringLiteral("BEDNO"), type}, {QStringLiteral("LINKCARD"), target}};
    }
    return true;
}
} // namespace

SettingBuild BuildSettingRecords(const SettingInput& in)
{
    SettingBuild b;
    b.message = CheckSettingInput(in);
    if (!b.message.isEmpty())
        return b;
    const int kind = in.kind;
    // A card code of 0 is taken as a failed lookup.
    const int code = GetCardCode(kind);
    if (code == 0) {
        b.message = QueryErrorText();
        return b;
    }
    IssueRecord r0;
    r0.setCardType(kind);
    r0.setCardCode(uint16_t(code));
    r0.setHolder(in.holder.trimmed());
    r0.setIdNo(in.idNo.trimmed());

    QList<IssueRecord> records;
    Columns& cols = b.columns;
    switch (kind) {
    case CardType::System:
        if (!buildSystem(r0, in, cols, &b.message))
            return b;
        records << r0;
        break;
    case CardType::RemoteControl: {
        // The remote number fills the low nibble and the operation plus one the high one: number 3
        // with operation 2 gives 3 + 48 = 51.
        const int value = qBound(0, in.remoteNo, 15) + (qBound(0, in.remoteOp, 4) + 1) * 16;
        r0.setBedNo(value);
        cols.append({QStringLiteral("BEDNO"), value});
        records << r0;
        break;
    }
    case CardType::Parameter:
        if (!buildParameter(in, r0, records, cols, &b.message, &b.information))
            return b;
        break;
    case CardType::Clock: {
        const QDateTime t = in.systemTime ? Clock::now() : in.clockTime;
        putClock(r0, t, true);
        r0.setClockFlag(0); // a clock card always sets the clock; the flag is the parameter card's
        cols.append({QStringLiteral("STARTTIME"), t});
        records << r0;
        break;
    }
    case CardType::Meeting:
        buildMeeting(r0, in, cols);
        records << r0;
        break;
    case CardType::Erase:
        // The chosen types fill block A in table order, and their bits form the mask: floor and
        // guest cards give bits 1 and 5, so the mask is 34.
        if (in.eraseByType) {
            QByteArray a = r0.blockA();
            int i = 0, mask = 0;
            for (const EraseTypeRow& t : kEraseTypes)
                if (in.eraseTypes.contains(t.type)) {
                    a[i++] = char(t.type);
                    mask |= 1 << t.bit;
                }
            r0.setBlockA(a);
            r0.setBedNo(0);
            r0.setLinkCard(mask);
            cols.append({QStringLiteral("BEDNO"), 0});
            cols.append({QStringLiteral("LINKCARD"), mask});
            records << r0;
        } else if (!buildEraseTargets(in, r0, records, cols, &b.message, &b.information)) {
            return b;
        }
        break;
    case CardType::Data:
        // Data number 1 or 2 is stored as bed number 0 or 1.
        r0.setBedNo(qBound(1, in.dataNo, 2) - 1);
        cols.append({QStringLiteral("BEDNO"), r0.bedNo()});
        records << r0;
        break;
    case CardType::Reference:
        // The reference operation is kept in 1..3.
        r0.setBedNo(qBound(1, in.referenceOp, 3));
        cols.append({QStringLiteral("BEDNO"), r0.bedNo()});
        records << r0;
        break;
    default: // the stop card carries nothing but its type
        records << r0;
        break;
    }
    // Every card that sets something carries the next number of the installation's sequence
    // under its code: a lock refuses one not newer than the last of its kind it applied.
    if (CardLayout::isNumberedSetting(kind))
        for (IssueRecord& r : records) {
            // Each record draws its own number, so the cards of one run differ. A count of 0 or
            // less stops the build with no records.
            const int seq = NamedCounter(QStringLiteral("SettingCard"), 0);
            if (seq <= 0) {
                b.message = QueryErrorText();
                return b;
            }
            QByteArray a = r.blockA();
            CardLayout::put32(&a, CardLayout::SequenceBlockA, uint32_t(seq));
            r.setBlockA(a);
        }
    // Records are handed over only after every step succeeded.
    b.records = records;
    return b;
}

// ---------------------------------------------------------------- a card's row

void SettingInputFromRow(const CardRow& row, SettingInput* in)
{
    in->kind = row.cardType;
    in->holder = row.holder;
    in->idNo = row.idNo;
    switch (row.cardType) {
    case CardType::System:
        // Only the low nibble counts: 1 means clear all.
        in->clearAll = (row.bedNo & 15) == 1;
        break;
    case CardType::RemoteControl:
        // Reverses the remote encoding: bed number 51 gives operation 51/16 - 1 = 2 and number 51
        // & 15 = 3.
        in->remoteOp = qBound(0, row.bedNo / 16 - 1, 4);
        in->remoteNo = row.bedNo & 15;
        break;
    case CardType::Meeting:
        in->liftMode = qBound(0, row.bedNo, 2);
        if (row.start.isValid())
            in->meetingStart = row.start;
        if (row.end.isValid())
            in->meetingEnd = row.end;
        break;
    case CardType::Data:
        // Bed number 0 or 1 gives data number 1 or 2.
        in->dataNo = qBound(1, (row.bedNo & 15) + 1, 2);
        break;
    case CardType::Reference:
        in->referenceOp = qBound(1, row.bedNo, 3);
        break;
    case CardType::Erase:
        // Bed number 0 marks an erase by type, whose mask is in LINKCARD. Otherwise LINKCARD is
        // the one target.
        in->eraseByType = row.bedNo == 0;
        in->targets.clear();
        in->eraseTypes.clear();
        if (in->eraseByType) {
            for (const EraseTypeRow& t : kEraseTypes)
                if (row.linkCard & (1 << t.bit))
                    in->eraseTypes << t.type;
        } else {
            in->targets << row.linkCard;
        }
        break;
    case CardType::Parameter:
        in->setClock = row.clockFlag != 0;
        // The stored start serves as the clock time only while the clock flag is set.
        if (in->setClock && row.start.isValid())
            in->clock = row.start;
        // Bed number 0 is the lock tab and 1 the passage tab. A low nibble of 3 is the lift tab,
        // and anything else is parking.
        in->paramTab = row.bedNo == 0          ? ParamTab::Lock
                       : row.bedNo == 1        ? ParamTab::Passage
                       : (row.bedNo & 15) == 3 ? ParamTab::Lift
                                               : ParamTab::Parking;
        if (in->paramTab == ParamTab::Parking) {
            // Signal and type are clamped to the same ranges the builder uses.
            in->parkSignal = qBound(1, row.flag, 20);
            in->parkType = qBound(0, row.lockNo.toInt(), 2);
        }
        break;
    }
}
