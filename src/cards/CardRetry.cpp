/*
 * Turns card and device errors into message boxes and maps the pressed button back to a DevMsg
 * answer. ShowDeviceBox picks the box's icon and buttons from the style. The ShowCardError
 * overloads show the CardErrorText of a code through it. WindowCardQuestions builds the callbacks
 * a card change uses from a window: retry, refused and wait.
 */
#include "cards/CardErrors.h"
#include "cards/DeviceJob.h"
#include "common/MsgBox.h"
#include "common/TF_WAIT.h"

#include <QCoreApplication>

namespace {
int answerOf(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok:
        return DevMsg::Ok;
    case QMessageBox::Retry:
        return DevMsg::Retry;
    case QMessageBox::Yes:
        return DevMsg::Yes;
    case QMessageBox::No:
        return DevMsg::No;
    // Any other button, including a box closed without a choice, counts as Cancel.
    default:
        return DevMsg::Cancel;
    }
}

} // namespace

int ShowDeviceBox(QWidget* parent, const QString& text, int style)
{
    switch (style) {
    case DevMsg::RetryCancel:
        return answerOf(MsgBox::show(text, MsgBox::Error, QMessageBox::Retry | QMessageBox::Cancel, parent));
    case DevMsg::YesNo:
        return answerOf(MsgBox::show(text, MsgBox::Question, QMessageBox::Yes | QMessageBox::No, parent));
    case DevMsg::OkError:
        return answerOf(MsgBox::show(text, MsgBox::Error, QMessageBox::Ok, parent));
    default:
        return answerOf(MsgBox::show(text, MsgBox::Information, QMessageBox::Ok, parent));
    }
}

int ShowCardError(QWidget* parent, uint32_t code, int style)
{
    return ShowDeviceBox(parent, CardErrorText(code), style);
}

int ShowCardError(QWidget* parent, uint32_t code)
{
    // Code 0 shows as information, any other code as an error.
    return ShowDeviceBox(parent, CardErrorText(code),
                         code != 0 ? int(DevMsg::OkError) : int(DevMsg::Information));
}

CardChangeQuestions WindowCardQuestions()
{
    CardChangeQuestions ask;
    ask.retry = [](uint32_t code) {
        // Only Retry asks for another try; Cancel or a closed box gives up.
        return ShowCardError(nullptr, code, DevMsg::RetryCancel) == DevMsg::Retry;
    };
    ask.refused = [](const QString& text) { MsgBox::error(text); };
    ask.wait = [](bool on) {
        if (on)
            ShowWait(QCoreApplication::translate("CardRetry", "正在读写IC卡，请稍候..."));
        else
            HideWait();
    };
    return ask;
}
