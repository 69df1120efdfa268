/*
 * Keeps one process-wide AppSession, built on first use, and the stored start arguments.
 */
#include "app/AppSession.h"

AppSession& CurrentSession()
{
    static AppSession s;
    return s;
}

namespace {
QStringList g_arguments;
}

void SetStartArguments(const QStringList& arguments)
{
    g_arguments = arguments;
}
QStringList StartArguments()
{
    return g_arguments;
}
