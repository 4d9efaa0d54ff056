// ControlClock: the clock the controls measure held buttons and resting pointers by (an up-down
// control's acceleration, a tooltip's delays), in milliseconds. Tests replace it so they can let time
// pass without waiting; the controls' timers only make them look at the clock again.
#pragma once

#include "controls/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

QRVN_CONTROLS_EXPORT DWORD ControlClockNow();
// Null restores the system's tick count.
QRVN_CONTROLS_EXPORT void SetControlClock(DWORD (*clock)());
