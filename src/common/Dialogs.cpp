/*
 * Runs dialogs through exec(), or, while a test handler is set, shows them non-modally and returns
 * the handler's answer.
 */
#include "common/Dialogs.h"

#include <QDialog>

namespace {
std::function<int(QDialog*)> g_run;
} // namespace

namespace Dialogs {
int run(QDialog* dialog)
{
    if (g_run) {
        dialog->show();
        return g_run(dialog);
    }
    return dialog->exec();
}

void setRunHandler(std::function<int(QDialog*)> handler)
{
    g_run = std::move(handler);
}
} // namespace Dialogs
