/*
 * Turns an operating-system error code into a translatable text by looking it up in a fixed table,
 * and falls back to a generic text that names the code.
 */
#include "common/SystemErrorText.h"

#include <QCoreApplication>

QString SystemErrorText(quint32 code)
{
    struct Entry
    {
        quint32 code;
        const char* text;
    };
    // QT_TRANSLATE_NOOP only marks the texts for extraction; they are translated at lookup, so the
    // current language applies.
    static const Entry table[] = {
        {0, QT_TRANSLATE_NOOP("SystemError", "操作成功完成。")},
        {2, QT_TRANSLATE_NOOP("SystemError", "系统找不到指定的文件。")},
        {3, QT_TRANSLATE_NOOP("SystemError", "系统找不到指定的路径。")},
        {5, QT_TRANSLATE_NOOP("SystemError", "拒绝访问。")},
        {13, QT_TRANSLATE_NOOP("SystemError", "数据无效。")},
        {86, QT_TRANSLATE_NOOP("SystemError", "指定的网络密码不正确。")},
        {32, QT_TRANSLATE_NOOP("SystemError", "另一个程序正在使用此文件，进程无法访问。")},
        {87, QT_TRANSLATE_NOOP("SystemError", "参数错误。")},
        {258, QT_TRANSLATE_NOOP("SystemError", "等待的操作过时。")},
        {1223, QT_TRANSLATE_NOOP("SystemError", "操作已被用户取消。")},
        {2221, QT_TRANSLATE_NOOP("SystemError", "找不到用户名。")},
        {2224, QT_TRANSLATE_NOOP("SystemError", "帐户已存在。")},
        {0x8010000C, QT_TRANSLATE_NOOP("SystemError", "操作要求智能卡，但是读卡器中没有智能卡。")},
        {0x80100069, QT_TRANSLATE_NOOP("SystemError", "智能卡已被移除，因此无法进行进一步通信。")},
    };
    // A linear search, so the order of the table does not matter.
    for (const Entry& e : table)
        if (e.code == code)
            return QCoreApplication::translate("SystemError", e.text);
    // A large code is upper-cased as a whole, prefix included: 70000 gives "0X00011170", while
    // 1223 stays "1223".
    const QString number = code > 0xFFFF ? QStringLiteral("0x%1").arg(code, 8, 16, QLatin1Char('0')).toUpper()
                                         : QString::number(code);
    return QCoreApplication::translate("SystemError", "系统错误 %1。").arg(number);
}
