// ControlClock: the clock the controls measure held buttons and resting pointers by (an up-down
// control's acceleration, a tooltip's delays), in milliseconds. Tests replace it so they can let time
// pass without waiting; the controls' timers only make them look at the clock again.
#pragma once

#include "platform/base/PlatformTypes.h"

DWORD ControlClockNow();
// Null restores the system's tick count.
void SetControlClock(DWORD (*clock)());
