// ReminderChangeFlags: what a change to the reminder window's list asks of the window: any bit of the
// high word, the list changed and is refreshed; any bit of the low word, a reminder was added and the
// window pops up.
#pragma once

#include "platform/base/PlatformTypes.h"

namespace reminderchange {
constexpr DWORD kListChanged = 0x10000;
constexpr DWORD kAdded = 0x1;
} // namespace reminderchange
