/*
 * Holds one unowned pointer to the installed maker; setting another does not delete the former.
 */
#include "ui/extensions/IMainWindowParts.h"

namespace {
IMainWindowParts* g_mainWindowParts = nullptr;
} // namespace

IMainWindowParts* GetMainWindowParts()
{
    return g_mainWindowParts;
}

void SetMainWindowParts(IMainWindowParts* parts)
{
    g_mainWindowParts = parts;
}
