/*
 * Forwards operator messages to an installed handler whose members may each be empty. Error and
 * info texts are recorded whatever the handler; wait calls are never recorded.
 */
#include "common/Feedback.h"

namespace {
Feedback::Handler g_handler;
QStringList g_recorded;
} // namespace

void Feedback::install(const Handler& handler) { g_handler = handler; }

void Feedback::error(const QString& text)
{
    // Recorded before the handler runs, and kept until clearRecorded().
    g_recorded << text;
    if (g_handler.error)
        g_handler.error(text);
}

void Feedback::info(const QString& text)
{
    g_recorded << text;
    if (g_handler.info)
        g_handler.info(text);
}

void Feedback::showWait(const QString& text)
{
    if (g_handler.showWait)
        g_handler.showWait(text);
}

void Feedback::hideWait()
{
    if (g_handler.hideWait)
        g_handler.hideWait();
}

QStringList Feedback::recorded() { return g_recorded; }
void Feedback::clearRecorded() { g_recorded.clear(); }
