/*
 * Turns encoder and worker result codes into the texts the operator sees, and describes a card row
 * for the question asked before a valid card is erased. CardErrorText maps known codes to fixed
 * texts. Reader problems add the reader's name. Failed queries, updates and deletes take the
 * shared database error texts. CardDetailText reads type, number, bed, zone, lock and times from a
 * CardInfo row. By card type it adds lines, running further lookups through MYDATA for rooms and
 * zone, channel or lift names. CardDetailTextOf first loads that row by card number.
 */
#include "cards/CardErrors.h"

#include "cards/CardVocabulary.h"
#include "cards/DeviceJob.h"
#include "common/DisplayText.h"
#include "common/SystemErrorText.h"
#include "data/Database.h"

#include <QCoreApplication>

namespace {
// The texts of this file, in one translation context that lupdate can see.
struct Text
{
    // Gives Text::tr the "CardErrors" context, the same context the QT_TRANSLATE_NOOP labels in
    // CardDetailText are marked with, so Text::tr(label) finds their translations.
    Q_DECLARE_TR_FUNCTIONS(CardErrors)
};

// The reader the encoder works with, as reader problems name it.
QString readerName()
{
    const QString name = TheEncoder().deviceName();
    // An encoder with no device name set is reported under a generic first-reader text instead of
    // an empty name.
    return name.isEmpty() ? Text::tr("（第一个读卡器）") : name;
}

QString nameOf(const QString& sql, const QVariant& key)
{
    // Binds key as the single parameter; callers treat the trimmed empty text as "no name" and
    // drop the line.
    return MYDATA->Scalar(sql, {key}).toString().trimmed();
}

// "房号：…" with the card's room locks (parent locks left out); empty when it has none.
QString roomLine(int cardNo)
{
    Dataset q(MYDATA, QStringLiteral("Q_Detail"));
    // The NOT IN drops locks that are another room's PARENT, so only room locks are listed; open
    // returning zero or less (no rows or failure) gives the empty text.
    if (q.open(
            QStringLiteral("SELECT LOCKNO FROM CardLock,Room WHERE CardLock.LOCKID=Room.LOCKID AND CARDNO=? "
                           "AND CardLock.LOCKID NOT IN (SELECT PARENT FROM Room) ORDER BY LOCKNO"),
            {cardNo}) <= 0)
        return {};
    QStringList rooms;
    // A do-while because a successful open already stands on the first row.
    do
        rooms << q.str(QStringLiteral("LOCKNO")).trimmed();
    while (q.next());
    return Text::tr("房号：%1").arg(rooms.join(QLatin1Char(' ')).trimmed());
}
} // namespace

QString CardErrorText(uint32_t code)
{
    switch (code) {
    case 0x81100002:
        return Text::tr("此卡已损坏！");
    case 0x81300001:
        return Text::tr("发生与智能卡的通信错误，造成写卡失败！");
    case 0xFFFF0001:
        return Text::tr("卡类型错误！");
    case 0xFFFF0002:
        return Text::tr("卡被更换！");
    case 0xFFFF0003:
        return Text::tr("此卡是空白卡！");
    case 0xFFFF0004:
    case 0x81100001:
        return Text::tr("不是本系统卡！");
    case EncoderResult::NotAuthentic:
        return Text::tr("此卡不是本系统的卡，或卡上的数据已被改动！");
    case 0xFFFF0005:
        return Text::tr("此卡是连锁酒店卡！");
    case 0xFFFF0006:
        return Text::tr("此卡是连锁酒店空白卡！");
    case 0xFFFF0007:
        return Text::tr("此卡不是空白卡！");
    case 0xFFFF0008:
        return Text::tr("打开串口失败！");
    case 0xFFFF0009:
        return Text::tr("串口通信错误！");
    case 0xFFFF000D:
        return Text::tr("写卡失败！");
    case 0xFFFF000E:
        return Text::tr("读卡失败！");
    case EncoderResult::NoReaderService:
        return Text::tr("读卡器服务未运行（pcscd）！");
    case EncoderResult::ReaderNotFound:
        return Text::tr("找不到读卡器：%1").arg(readerName());
    case EncoderResult::ReaderUnsupported:
        return Text::tr("读卡器不支持MIFARE卡的读写命令：%1").arg(readerName());
    case EncoderResult::ReaderBusy:
        return Text::tr("读卡器正被其他程序使用：%1").arg(readerName());
    case DevResult::NoRecords:
        return Text::tr("没有开门记录！");
    case DevResult::NotDataCard:
        return Text::tr("此卡不是数据卡！");
    case DevResult::QueryFailed:
        return QueryErrorText();
    case DevResult::UpdateFailed:
        return UpdateErrorText();
    case DevResult::DeleteFailed:
        return DeleteErrorText();
    case DevResult::ProcessFailed:
        return Text::tr("处理失败！");
    default:
        break;
    }
    // Unlisted codes whose high half is 0xFFFF, or that have every bit of 0x81000000 set, are the
    // encoder's own and read as unknown. For example, 0xFFFF00AA and 0x81200005 both give the
    // unknown text, while 5 goes to the system error text.
    if ((code >> 16) == 0xFFFF || (code & 0x81000000) == 0x81000000)
        return Text::tr("未知错误！");
    return SystemErrorText(code).trimmed();
}

QString CardDetailText(const Dataset& row)
{
    const int type = row.toInt(QStringLiteral("CARDTYPE"));
    const int cardNo = row.toInt(QStringLiteral("CARDNO"));
    const int bedNo = row.toInt(QStringLiteral("BEDNO"));
    const int zone = row.toInt(QStringLiteral("ZONEID"));
    const QString lockNo = row.str(QStringLiteral("LOCKNO")).trimmed();
    const QDateTime start = row.dateTime(QStringLiteral("STARTTIME"));
    const QDateTime end = row.dateTime(QStringLiteral("ENDTIME"));
    const QString cr = QStringLiteral("\r");

    QStringList lines;
    // This relies on CardType order: every type from Master through Staff, plus Department, gets
    // the end-date line first.
    const bool endLine =
        (type >= CardType::Master && type <= CardType::Staff) || type == CardType::Department;
    if (endLine)
        lines << Text::tr("截止日期：%1").arg(DateDisplayText(end.date()));
    auto addRoom = [&] {
        const QString room = roomLine(cardNo);
        if (!room.isEmpty())
            lines << room;
    };
    // label stays untranslated until Text::tr runs here; the zone id selects a row of the named
    // table.
    auto addZone = [&](const char* label, const char* table) {
        const QString name =
            nameOf(QStringLiteral("SELECT NAME FROM %1 WHERE ZONEID=?").arg(QLatin1String(table)), zone);
        if (!name.isEmpty())
            lines << Text::tr(label).arg(name);
    };
    switch (type) {
    case CardType::System:
        lines << Text::tr("系统卡带清除功能：%1").arg(YesNoText(row.toInt(QStringLiteral("FLAG")) == 1));
        break;
    case CardType::Staff:
        addRoom();
        break;
    case CardType::Guest:
        lines << Text::tr("入住日期：%1").arg(DateTimeDisplayText(start))
              << Text::tr("离店日期：%1").arg(DateTimeDisplayText(end));
        addRoom();
        break;
    case CardType::Parameter:
        // For setting cards BEDNO picks the function. 0 is a lock, 1 a channel named from
        // CommonDoor, 2 the parking entrance and 3 a lift named from Lift; LOCKNO is the code
        // looked up. Any other value adds no line.
        switch (bedNo) {
        case 0:
            lines << Text::tr("设置门锁：%1").arg(lockNo);
            break;
        case 1:
            lines << Text::tr("设置通道：%1")
                         .arg(nameOf(QStringLiteral("SELECT NAME FROM CommonDoor WHERE CODE=?"), lockNo));
            break;
        case 2:
            lines << Text::tr("设置停车场入口");
            break;
        case 3:
            lines << Text::tr("设置电梯：%1")
                         .arg(nameOf(QStringLiteral("SELECT NAME FROM Lift WHERE CODE=?"), lockNo));
            break;
        default:
            break;
        }
        break;
    case CardType::Floor:
        addZone(QT_TRANSLATE_NOOP("CardErrors", "楼层区域：%1"), "FloorZone");
        break;
    case CardType::Cleaning:
        addZone(QT_TRANSLATE_NOOP("CardErrors", "清洁区域：%1"), "MaidZone");
        break;
    case CardType::Department:
        addZone(QT_TRANSLATE_NOOP("CardErrors", "部门：%1"), "Department");
        break;
    case CardType::Clock:
        lines << Text::tr("设置时间：%1").arg(DateTimeDisplayText(start));
        break;
    case CardType::Data:
        // The shown number wraps every 16 beds: bedNo 17 gives 17 % 16 + 1 = 2.
        lines << Text::tr("数据卡序号：%1").arg(bedNo % 16 + 1);
        break;
    default:
        break;
    }
    // Lines are separated by a bare carriage return; a type with no lines yields the empty text.
    return lines.join(cr);
}

QString CardDetailTextOf(int cardNo)
{
    Dataset q(MYDATA, QStringLiteral("Q_Detail"));
    // SELECT * because CardDetailText reads several columns from the same row.
    if (q.open(QStringLiteral("SELECT * FROM CardInfo WHERE CARDNO=?"), {cardNo}) <= 0)
        return {};
    return CardDetailText(q);
}
