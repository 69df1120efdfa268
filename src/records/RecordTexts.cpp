/*
 * Turns stored record values into the texts shown in the record-window columns, one function for
 * each column. Each is a pure mapping from raw values to a translated string, and each returns an
 * empty string when the value has nothing to show. Card types are named through CardType and
 * RecordKindName, and times are formatted by DateTimeDisplayText.
 */
#include "records/RecordTexts.h"

#include "cards/CardVocabulary.h"
#include "common/DisplayText.h"

#include <QCoreApplication>

namespace {
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(RecordTexts)
};
} // namespace

namespace RecordTexts {

QString flagText(int cardType, int flag)
{
    switch (cardType) {
    case CardType::Meeting:
        return flag ? Text::tr("进入会议状态") : Text::tr("退出会议状态");
    case CardType::Stop:
        return flag ? Text::tr("进入终止状态") : Text::tr("退出终止状态");
    default:
        break;
    }
    // Once the meeting and stop cases have returned, the card types from Master through Guest show
    // nothing.
    if (cardType >= CardType::Master && cardType <= CardType::Guest)
        return QString();
    // Every other type, including 0 for the lock's own events, shows the label for the flag.
    return RecordKindName(flag);
}

QString cardNoText(int cardNo, int flag)
{
    if (cardNo == 0)
        return flag == 160 ? QStringLiteral("0") : QString();
    // For a remote control (flag 160), card number 0x30005 shows "3", taken from bits 16 and up.
    return QString::number(flag == 160 ? cardNo >> 16 : cardNo);
}

QString dateTimeText(const QDateTime& t)
{
    return DateTimeDisplayText(t);
}

QString openTimeText(const QDateTime& openTime, bool valid)
{
    return valid ? dateTimeText(openTime) : QString();
}

QString lockKindText(int lockKind, int doorId)
{
    switch (lockKind) {
    case 0:
        return Text::tr("门锁");
    case 1:
        return Text::tr("通道");
    case 2:
        return doorId == 1   ? Text::tr("停车场入口")
               : doorId == 2 ? Text::tr("停车场出口")
                             : Text::tr("停车场");
    case 3:
        return Text::tr("电梯");
    default:
        return QString();
    }
}

QString cardOrderText(int cardOrder)
{
    // Checked before the data-card range, so any order of 10 or more shows as the handheld
    // programmer.
    if (cardOrder >= 10)
        return Text::tr("PDA");
    return cardOrder >= 1 ? Text::tr("数据卡 %1").arg(cardOrder) : QString();
}

QString sealedText(const QVariant& sealed)
{
    if (sealed.isNull())
        return QString();
    // Any stored value other than 1 counts as unverified.
    return sealed.toInt() == 1 ? Text::tr("已验证") : Text::tr("未验证（操作员确认保存）");
}

QString cardHeldFlagText(int flag)
{
    if (flag == 0)
        return QString();
    // Only bit 0x40 is tested: 0x40 means entering normally-open, and any other nonzero flag means
    // leaving it.
    return (flag & 0x40) ? Text::tr("进入常开") : Text::tr("退出常开");
}

} // namespace RecordTexts
