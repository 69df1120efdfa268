/*
 * Keeps the program-wide programmer pointer, falling back to a static inert programmer.
 */
#include "handheld/Handheld.h"

namespace {
NullHandheld g_inert;
Handheld* g_device = &g_inert;
} // namespace

Handheld& TheHandheld()
{
    return *g_device;
}

void SetTheHandheld(Handheld* handheld)
{
    g_device = handheld ? handheld : &g_inert;
}
