/*
 * Keeps the current colour mode in one variable shared by its callers, white until set.
 */
#include "ui/extensions/ColorThemeMode.h"

namespace {
int g_mode = kColorThemeWhite;
} // namespace

int GetColorThemeMode()
{
    return g_mode;
}

void SetColorThemeMode(int mode)
{
    g_mode = mode;
}
