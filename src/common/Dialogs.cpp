#include "common/Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QStringList>

namespace {
std::function<int(QDialog*)> g_run;
QStringList g_files;
bool g_testMode = false;

bool takeFile(QString* file)
{
    if (!g_testMode && g_files.isEmpty())
        return false;
    *file = g_files.isEmpty() ? QString() : g_files.takeFirst();
    return true;
}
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

QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    QString f;
    if (takeFile(&f))
        return f;
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString saveFile(QWidget* parent, const QString& caption, const QString& file, const QString& filter)
{
    QString f;
    if (takeFile(&f))
        return f;
    return QFileDialog::getSaveFileName(parent, caption, file, filter);
}

void setRunHandler(std::function<int(QDialog*)> handler)
{
    g_run = std::move(handler);
}
void setNextFile(const QString& file)
{
    g_files << file;
}
void setTestMode(bool on)
{
    g_testMode = on;
    if (!on)
        g_files.clear();
}
} // namespace Dialogs
