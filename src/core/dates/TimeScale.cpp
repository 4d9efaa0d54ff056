/*
 * Turns the stored number into one of the allowed steps.
 */
#include "core/dates/TimeScale.h"

#include "core/paths/Profile.h"

#include <algorithm>

int ClampTimeScale(int stored)
{
    if (stored >= 30)
        return 30;
    // 29 gives 15 and 12 gives 10; 3 divides to 0 and is raised to 5.
    return std::max(std::min(stored, 15) / 5 * 5, 5);
}

int GetTimeScaleMinutes()
{
    return ClampTimeScale(int(GetProfileInt(u"Common", u"TCI", 30)));
}
