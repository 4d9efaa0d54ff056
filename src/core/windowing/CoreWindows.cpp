/*
 * Holds one process-wide set of window references, created on first use.
 */
#include "core/windowing/CoreWindows.h"

CCoreWindows& GetCoreWindows()
{
    static CCoreWindows windows;
    return windows;
}
