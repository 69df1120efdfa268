/*
 * Maps the numeric codes of card types, statuses, languages, reader models, door modes, lift
 * kinds, event records, parking states, room kinds and roles to display labels and back. It also
 * builds the caption and status texts of card windows. Most tables mark their labels with
 * QT_TRANSLATE_NOOP in the CardVocabulary context, and nameOf, codeOf and itemsOf translate them
 * through Text::tr at call time, so a language change shows on the next call. A few helpers decode
 * the bed field and the key-type nibble. RoleName and GetCardRight read the database through
 * MYDATA when it is set.
 */
#include "cards/CardVocabulary.h"

#include "data/Database.h"

#include <QCoreApplication>

namespace {

const char* const Ctx = "CardVocabulary";

// A code with its untranslated label; the tables are searched in order, so a duplicate code would
// resolve to its first entry, and itemsOf keeps that order for combo boxes.
struct Entry
{
    int code;
    const char* label; // Chinese source text
};

// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    // Gives Text::tr the "CardVocabulary" context, the same context the QT_TRANSLATE_NOOP marks
    // use, so the marked source texts find their translations.
    Q_DECLARE_TR_FUNCTIONS(CardVocabulary)
};

// Fills "%d" and "%s" in the order they appear: the system's texts keep their printf form.
QString fill(QString text, const QStringList& values)
{
    // Scanning resumes after the inserted value, so a value that itself contains %d or %s is never
    // substituted again. Example: "%d/%d" with {"3", "10"} becomes "3/%d" with from 1, then
    // "3/10". Values beyond the last placeholder are dropped, and placeholders beyond the last
    // value stay in the text.
    int from = 0;
    for (const QString& v : values) {
        int at = -1;
        // The bound i + 1 < size keeps a lone '%' at the very end from being read as a
        // placeholder.
        for (int i = from; i + 1 < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('%') &&
                (text.at(i + 1) == QLatin1Char('d') || text.at(i + 1) == QLatin1Char('s'))) {
                at = i;
                break;
            }
        }
        if (at < 0)
            break;
        text.replace(at, 2, v);
        from = at + v.size();
    }
    return text;
}

// Translates the first entry whose code matches; an unknown code gives a null QString, which
// callers treat as the empty text.
template <size_t N> QString nameOf(const Entry (&table)[N], int code)
{
    for (const Entry& e : table)
        if (e.code == code)
            return Text::tr(e.label);
    return {};
}

// Accepts either the label as shown in the current language or its Chinese source, so text saved
// before a language change still maps. No match gives 0, which in DoorModes is also the code of
// its first entry.
template <size_t N> int codeOf(const Entry (&table)[N], const QString& label)
{
    for (const Entry& e : table)
        if (label == Text::tr(e.label) || label == QString::fromUtf8(e.label))
            return e.code;
    return 0;
}

// Labels are translated now, in table order, for filling combo boxes with the code as item data.
template <size_t N> CodeLabels itemsOf(const Entry (&table)[N])
{
    CodeLabels items;
    for (const Entry& e : table)
        items.append({e.code, Text::tr(e.label)});
    return items;
}

// Codes 1..18 follow the CardType enum of the header.
const Entry CardTypes[] = {
    {1, QT_TRANSLATE_NOOP("CardVocabulary", "系统卡")},  {2, QT_TRANSLATE_NOOP("CardVocabulary", "遥控卡")},
    {3, QT_TRANSLATE_NOOP("CardVocabulary", "参数卡")},  {4, QT_TRANSLATE_NOOP("CardVocabulary", "总控卡")},
    {5, QT_TRANSLATE_NOOP("CardVocabulary", "楼层卡")},  {6, QT_TRANSLATE_NOOP("CardVocabulary", "清洁卡")},
    {7, QT_TRANSLATE_NOOP("CardVocabulary", "维修卡")},  {8, QT_TRANSLATE_NOOP("CardVocabulary", "职员卡")},
    {9, QT_TRANSLATE_NOOP("CardVocabulary", "客人卡")},  {10, QT_TRANSLATE_NOOP("CardVocabulary", "备用卡")},
    {11, QT_TRANSLATE_NOOP("CardVocabulary", "时钟卡")}, {12, QT_TRANSLATE_NOOP("CardVocabulary", "会议卡")},
    {13, QT_TRANSLATE_NOOP("CardVocabulary", "注销卡")}, {14, QT_TRANSLATE_NOOP("CardVocabulary", "中止卡")},
    {15, QT_TRANSLATE_NOOP("CardVocabulary", "数据卡")}, {16, QT_TRANSLATE_NOOP("CardVocabulary", "引用卡")},
    {17, QT_TRANSLATE_NOOP("CardVocabulary", "电梯卡")}, {18, QT_TRANSLATE_NOOP("CardVocabulary", "部门卡")},
};

// Codes 20 and 21 are the pending and unconfirmed write states of CardStatus.
const Entry Statuses[] = {
    {1, QT_TRANSLATE_NOOP("CardVocabulary", "正常使用")},
    {2, QT_TRANSLATE_NOOP("CardVocabulary", "所有注销")},
    {3, QT_TRANSLATE_NOOP("CardVocabulary", "正常注销")},
    {4, QT_TRANSLATE_NOOP("CardVocabulary", "遗失注销")},
    {5, QT_TRANSLATE_NOOP("CardVocabulary", "损毁注销")},
    {6, QT_TRANSLATE_NOOP("CardVocabulary", "自动注销")},
    {7, QT_TRANSLATE_NOOP("CardVocabulary", "发卡注销")},
    {8, QT_TRANSLATE_NOOP("CardVocabulary", "退房注销")},
    {9, QT_TRANSLATE_NOOP("CardVocabulary", "注销卡注销")},
    {20, QT_TRANSLATE_NOOP("CardVocabulary", "正在写卡")},
    {21, QT_TRANSLATE_NOOP("CardVocabulary", "写卡未确认")},
};

const Entry Languages[] = {
    {2052, QT_TRANSLATE_NOOP("CardVocabulary", "简体中文")},
    {1033, QT_TRANSLATE_NOOP("CardVocabulary", "英语")},
};
// Shown by LanguageName for any id outside the table; LanguageFromName does not map it back and
// gives 0 for it.
const char* const DefaultLanguage = QT_TRANSLATE_NOOP("CardVocabulary", "默认设置");

// Model names are not marked for translation; tr returns them unchanged unless a translation for
// that exact text exists.
const Entry ReaderModels[] = {
    {1001, "RW-100"}, {1002, "RW-140"}, {1003, "RW-150"}, {1004, "RW-110"},
    {2001, "RW-160"}, {2002, "RW-170"}, {3001, "RW-120"}, {3002, "RW-130"},
};

const Entry DoorModes[] = {
    {0, QT_TRANSLATE_NOOP("CardVocabulary", "无")},
    {1, QT_TRANSLATE_NOOP("CardVocabulary", "常开")},
    {2, QT_TRANSLATE_NOOP("CardVocabulary", "常闭")},
};

const Entry LiftKinds[] = {
    {1, QT_TRANSLATE_NOOP("CardVocabulary", "客人电梯")},
    {2, QT_TRANSLATE_NOOP("CardVocabulary", "员工电梯")},
    {4, QT_TRANSLATE_NOOP("CardVocabulary", "消防电梯")},
};

// Event codes are not contiguous: 128..138, then 160.
const Entry RecordKinds[] = {
    {128, QT_TRANSLATE_NOOP("CardVocabulary", "开门按钮开门")},
    {129, QT_TRANSLATE_NOOP("CardVocabulary", "机械钥匙开门")},
    {130, QT_TRANSLATE_NOOP("CardVocabulary", "内把手开门")},
    {131, QT_TRANSLATE_NOOP("CardVocabulary", "机械钥匙或内把手开门")},
    {132, QT_TRANSLATE_NOOP("CardVocabulary", "消防信号进入常开")},
    {133, QT_TRANSLATE_NOOP("CardVocabulary", "消防信号退出常开")},
    {134, QT_TRANSLATE_NOOP("CardVocabulary", "进入自动常开")},
    {135, QT_TRANSLATE_NOOP("CardVocabulary", "退出自动常开")},
    {136, QT_TRANSLATE_NOOP("CardVocabulary", "反锁记录")},
    {137, QT_TRANSLATE_NOOP("CardVocabulary", "退出反锁记录")},
    {138, QT_TRANSLATE_NOOP("CardVocabulary", "斜舌记录")},
    {160, QT_TRANSLATE_NOOP("CardVocabulary", "遥控器开门")},
};

const Entry ParkStates[] = {
    {0, QT_TRANSLATE_NOOP("CardVocabulary", "无权限")},
    {1, QT_TRANSLATE_NOOP("CardVocabulary", "已进场")},
    {2, QT_TRANSLATE_NOOP("CardVocabulary", "已出场")},
    {3, QT_TRANSLATE_NOOP("CardVocabulary", "可进可出")},
};

const Entry RoomKinds[] = {
    {1, QT_TRANSLATE_NOOP("CardVocabulary", "客房门锁")},
    {2, QT_TRANSLATE_NOOP("CardVocabulary", "办公室")},
    {3, QT_TRANSLATE_NOOP("CardVocabulary", "会议室")},
};

const Entry Roles[] = {
    {0, QT_TRANSLATE_NOOP("CardVocabulary", "前台接待")},
    {1, QT_TRANSLATE_NOOP("CardVocabulary", "值班经理")},
    {2, QT_TRANSLATE_NOOP("CardVocabulary", "管理员")},
};

} // namespace

QString CardTypeName(int cardType)
{
    return nameOf(CardTypes, cardType);
}
int CardTypeFromName(const QString& label)
{
    return codeOf(CardTypes, label);
}
CodeLabels CardTypeItems()
{
    return itemsOf(CardTypes);
}

QString CardStatusName(int status)
{
    return nameOf(Statuses, status);
}
int CardStatusFromName(const QString& label)
{
    return codeOf(Statuses, label);
}
CodeLabels CardStatusItems()
{
    return itemsOf(Statuses);
}

// Issue, Modify and Erase put the card type's label into their prefix; an unknown type leaves the
// prefix alone, because fill substitutes the empty label. Any other operation, 5 included, gives
// the empty text.
QString OperationTitle(int operation, int cardType)
{
    switch (operation) {
    case DeviceOp::Issue:
        return fill(Text::tr("发行%s"), {CardTypeName(cardType)});
    case DeviceOp::Modify:
        return fill(Text::tr("修改%s"), {CardTypeName(cardType)});
    case DeviceOp::Erase:
        return fill(Text::tr("注销%s"), {CardTypeName(cardType)});
    case DeviceOp::Read:
        return Text::tr("读卡");
    case DeviceOp::ReadRecords:
        return Text::tr("读记录");
    }
    return {};
}

QString YesNoText(bool flag)
{
    return flag ? Text::tr("是") : Text::tr("否");
}

QString LanguageName(int langId)
{
    const QString name = nameOf(Languages, langId);
    // Unknown ids, 0 included, fall back to the default-settings label.
    return name.isEmpty() ? Text::tr(DefaultLanguage) : name;
}
int LanguageFromName(const QString& label)
{
    return codeOf(Languages, label);
}
CodeLabels LanguageItems()
{
    return itemsOf(Languages);
}

QString RoleName(int role)
{
    // Roles 0..2 come from the fixed table; any other number reads GROUPNAME of the USERPRIV row
    // with that PRIV, or the empty text when MYDATA is not set.
    if (role >= 0 && role <= 2)
        return nameOf(Roles, role);
    if (!MYDATA)
        return {};
    return MYDATA->Scalar(QStringLiteral("SELECT GROUPNAME FROM USERPRIV WHERE PRIV=?"), {role}).toString();
}

QString ReaderModelName(int model)
{
    return nameOf(ReaderModels, model);
}
int ReaderModelFromName(const QString& label)
{
    return codeOf(ReaderModels, label);
}
CodeLabels ReaderModelItems()
{
    return itemsOf(ReaderModels);
}

QString DoorModeName(int mode)
{
    return nameOf(DoorModes, mode);
}
int DoorModeFromName(const QString& label)
{
    return codeOf(DoorModes, label);
}
CodeLabels DoorModeItems()
{
    return itemsOf(DoorModes);
}

QString LiftKindName(int kind)
{
    return nameOf(LiftKinds, kind);
}
int LiftKindFromName(const QString& label)
{
    return codeOf(LiftKinds, label);
}
CodeLabels LiftKindItems()
{
    return itemsOf(LiftKinds);
}

QString RecordKindName(int code)
{
    return nameOf(RecordKinds, code);
}
CodeLabels RecordKindItems()
{
    return itemsOf(RecordKinds);
}

QString ParkStateName(int state)
{
    return nameOf(ParkStates, state);
}
CodeLabels ParkStateItems()
{
    return itemsOf(ParkStates);
}

QString RoomKindName(int kind)
{
    return nameOf(RoomKinds, kind);
}
int RoomKindFromName(const QString& label)
{
    return codeOf(RoomKinds, label);
}
CodeLabels RoomKindItems()
{
    return itemsOf(RoomKinds);
}

QString DataSetStateText(DataSetState state, int recordNo, int recordCount)
{
    // Negative record numbers are shown as 0. Insert shows the number the new record will take:
    // with 5 records it shows 6. Inactive and Other both fall to the default text.
    const int no = qMax(recordNo, 0);
    switch (state) {
    case DataSetState::Insert:
        return fill(Text::tr("添加第 %d 条记录"), {QString::number(recordCount + 1)});
    case DataSetState::Edit:
        return fill(Text::tr("编辑记录/记录总数：%d/%d"),
                    {QString::number(no), QString::number(recordCount)});
    case DataSetState::Browse:
        return fill(Text::tr("浏览记录/记录总数：%d/%d"),
                    {QString::number(no), QString::number(recordCount)});
    default:
        return Text::tr("未打开数据集");
    }
}

QString BedNoText(int cardType, int bedNo)
{
    // The bed field packs two nibbles: bedNo 0x23 gives high 2 and low 3.
    const int low = bedNo & 0x0F;
    const int high = bedNo >> 4;
    switch (cardType) {
    // System cards: a nonzero low nibble adds the clear-function label, high 1 the date label,
    // high 2 or more the time label, joined with '/'; bedNo 0 gives the empty text.
    case CardType::System: {
        QStringList parts;
        if (low != 0)
            parts << Text::tr("带清除功能");
        if (high == 1)
            parts << Text::tr("节电开关检查日期");
        else if (high >= 2)
            parts << Text::tr("节电开关检查时间");
        return parts.join(QLatin1Char('/'));
    }
    case CardType::RemoteControl: {
        QString t;
        // Only four bits of the high part pick the action, so bits above 0xFF are ignored. With
        // 0x23 the result is the second label followed by "/3". An unknown action gives the empty
        // text with no suffix.
        switch (high & 0x0F) {
        case 1:
            t = Text::tr("添加遥控器");
            break;
        case 2:
            t = Text::tr("替换遥控器");
            break;
        case 3:
            t = Text::tr("注销遥控器");
            break;
        case 4:
            t = Text::tr("注销所有遥控器");
            break;
        case 5:
            t = Text::tr("读遥控器注销");
            break;
        }
        return t.isEmpty() ? t : t + QLatin1Char('/') + QString::number(low);
    }
    // Parameter cards compare the whole field, not its nibbles: 0..3 name the target, and anything
    // else gives the empty text.
    case CardType::Parameter:
        switch (bedNo) {
        case 0:
            return Text::tr("设置门锁");
        case 1:
            return Text::tr("设置通道");
        case 2:
            return Text::tr("设置停车场");
        case 3:
            return Text::tr("设置电梯");
        }
        return {};
    case CardType::Master:
    case CardType::Floor:
    case CardType::Cleaning:
    case CardType::Maintenance:
    case CardType::Staff:
    case CardType::Guest:
    case CardType::Backup:
    case CardType::Meeting:
    case CardType::Department:
        // For these types the field is the holder slot, shown as a plain number.
        return QString::number(bedNo);
    case CardType::Erase:
        // 0 means erasing by card type; any other value means a single card.
        return bedNo == 0 ? Text::tr("按卡型注销") : Text::tr("单卡注销");
    case CardType::Data:
        // Data cards: high nibble 1 reads all records and 0 only new ones, with the low nibble
        // appended after " - "; 0x12 gives the all-records label with 2. Other high values give
        // the empty text.
        if (high == 1)
            return fill(Text::tr("读全部记录 - %d"), {QString::number(low)});
        if (high == 0)
            return fill(Text::tr("读新记录 - %d"), {QString::number(low)});
        return {};
    case CardType::Reference:
        switch (bedNo) {
        case 1:
            return Text::tr("引用备用卡");
        case 2:
            return Text::tr("注销备用卡");
        case 3:
            return Text::tr("注销并引用备用卡");
        }
        return {};
    }
    // Clock, Stop and Lift cards, DoorUser and unknown types have no bed text.
    return {};
}

int KeyTypeNibble(int cardType)
{
    switch (cardType) {
    case CardType::Reference:
        return 10;
    case CardType::Lift:
    case CardType::Department:
        return 8;
    }
    // Other types write their own code when it fits four bits, so Stop gives 14 and Data 15;
    // DoorUser (100), anything above 15 and anything below 1 give 0.
    return cardType >= 1 && cardType <= 15 ? cardType : 0;
}

bool CardTypeMatches(int dbCardType, int nibble)
{
    const int expected = KeyTypeNibble(dbCardType);
    // Staff, lift and department rows all expect 8, so a nibble of 8 fits any of the three. A
    // database type with no nibble never matches, and neither does a blank card's nibble 0.
    return expected != 0 && expected == nibble;
}

CardRightRow GetCardRight(int cardType)
{
    // The type is replaced before the master preset is chosen, so backup and lift cards read the
    // guest row and start with unlock 0.
    if (cardType == CardType::Backup || cardType == CardType::Lift)
        cardType = CardType::Guest;
    CardRightRow r;
    // This preset is what the caller gets when MYDATA is absent or the query fails; ok stays false
    // then.
    r.unlockFlag = cardType == CardType::Master ? 1 : 0;
    if (!MYDATA)
        return r;
    // Uses the shared q_cardflag dataset, which is closed again once the three flags are read.
    Dataset& q = MYDATA->q_cardflag;
    if (MYDATA->OpenQuery(q, QStringLiteral("SELECT * FROM CardRight WHERE CARDTYPE=?"), {cardType}) < 0)
        return r;
    // The flags are read from the current row of the opened query.
    r.ok = true;
    r.unlockFlag = q.toInt(QStringLiteral("UNLOCKFLAG"));
    r.noFlag = q.toInt(QStringLiteral("NOFLAG"));
    r.liftFlag = q.toInt(QStringLiteral("LIFTFLAG"));
    q.close();
    return r;
}
