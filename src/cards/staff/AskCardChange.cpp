/*
 * Asks for and runs a staff card change. The right is checked first, then the operator confirms,
 * then change runs and its outcome is turned into a message box.
 */
#include "cards/CardVocabulary.h"
#include "cards/staff/StaffCardChange.h"
#include "common/MsgBox.h"
#include "users/Rights.h"

#include <QApplication>
#include <QCoreApplication>

bool AskAndChangeCard(QWidget* window, int cardType, int right,
                      const std::function<StaffChangeResult()>& change)
{
    // Any right other than Modify is worded as a cancellation.
    const bool modify = right == CardRight::Modify;
    const QString label = CardTypeName(cardType);
    if (!HasCardRight(cardType, right)) { // before the question
        MsgBox::info((modify ? QCoreApplication::translate("AskAndChangeCard", "您没有权限修改%1！")
                             : QCoreApplication::translate("AskAndChangeCard", "您没有权限注销%1！"))
                         .arg(label),
                     window);
        return false;
    }
    if (!MsgBox::ask((modify ? QCoreApplication::translate("AskAndChangeCard", "是否修改此%1？")
                             : QCoreApplication::translate("AskAndChangeCard", "是否注销此%1？"))
                         .arg(label),
                     window))
        return false;
    const StaffChangeResult res = change();
    // Only Done returns true. Refused and NotValid show information and DbFailed shows an error,
    // each preceded by a beep only when modifying.
    switch (res.outcome) {
    case StaffChangeResult::Done:
        return true;
    case StaffChangeResult::Refused:
    case StaffChangeResult::NotValid:
        if (modify)
            QApplication::beep();
        MsgBox::info(res.message, window);
        break;
    case StaffChangeResult::DbFailed:
        if (modify)
            QApplication::beep();
        MsgBox::error(res.message, window);
        break;
    case StaffChangeResult::EncoderFailed:
        break; // the retry question has told the operator
    }
    return false;
}
