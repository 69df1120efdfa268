/*
 * Opens the Qt file dialogs, or in test mode records each caption and start folder and returns the
 * next queued answer without showing anything.
 */
#include "common/FileDialog.h"

#include <QFileDialog>

namespace {
bool g_test = false;
QStringList g_answers;
QStringList g_shown;
QStringList g_starts;

// True only in test mode, with *name set to the next queued answer, or empty (a cancel) once the
// queue has run out; outside test mode *name is left untouched.
bool answered(const QString& caption, const QString& start, QString* name)
{
    if (!g_test)
        return false;
    g_shown << caption;
    g_starts << start;
    *name = g_answers.isEmpty() ? QString() : g_answers.takeFirst();
    return true;
}
} // namespace

QString FileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter)
{
    QString name;
    if (answered(caption, start, &name))
        return name;
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QString FileDialog::openFileName(QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter)
{
    QString name;
    if (answered(caption, start, &name))
        return name;
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

void FileDialog::setTestMode(bool on)
{
    // Switching in either direction empties the queue and the records, so answers left over from
    // one test never reach the next.
    g_test = on;
    g_answers.clear();
    g_shown.clear();
    g_starts.clear();
}
bool FileDialog::testMode()
{
    return g_test;
}
void FileDialog::setNextAnswer(const QString& fileName)
{
    g_answers << fileName;
}
QStringList FileDialog::shownCaptions()
{
    return g_shown;
}
QStringList FileDialog::shownStarts()
{
    return g_starts;
}
