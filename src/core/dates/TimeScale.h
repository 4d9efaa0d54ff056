// TimeScale: the step of the program's time lists and day views, "Common\TCI" in the profile: 5, 10,
// 15 or 30 minutes.
#pragma once

#include "core/LibraryExport.h"

// 30 or more → 30; otherwise the value held to 15, down to a multiple of 5, at least 5.
QRVN_CORE_EXPORT int ClampTimeScale(int stored);
// The step the profile holds, held to the steps above (30 when it holds none).
QRVN_CORE_EXPORT int GetTimeScaleMinutes();
