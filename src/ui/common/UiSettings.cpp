#include "ui/common/UiSettings.h"

#include "core/paths/Profile.h"
#include "platform/window/SystemColors.h"

namespace {

// Each row's place and default, for the readers that take several rows together.
struct Row {
    LPCWSTR section;
    LPCWSTR key;
    DWORD defaultValue;
};
#define QRVN_SETTING(name, section, key, kind, defaultValue, low, high) [[maybe_unused]] const Row k##name{section, key, DWORD(defaultValue)};
#include "ui/common/UiSettings.inc"
#undef QRVN_SETTING

} // namespace

namespace uisettings {

#define QRVN_SETTING(...) QRVN_SETTING_DEFINE(__VA_ARGS__)
#include "ui/common/UiSettings.inc"
#undef QRVN_SETTING

bool WorkingHours(DWORD& start, DWORD& end)
{
    // The pair is taken or left together: a sound start with an unsound end is no working day.
    const DWORD storedStart = GetProfileInt(kWorkingDayStart.section, kWorkingDayStart.key, int(kWorkingDayStart.defaultValue));
    const DWORD storedEnd = GetProfileInt(kWorkingDayEnd.section, kWorkingDayEnd.key, int(kWorkingDayEnd.defaultValue));
    const bool taken = settingstable::IsDayTime(storedStart) && settingstable::IsDayTime(storedEnd) &&
                       settingstable::DayTimeMinutes(storedEnd) >= settingstable::DayTimeMinutes(storedStart);
    start = taken ? storedStart : kWorkingDayStart.defaultValue;
    end = taken ? storedEnd : kWorkingDayEnd.defaultValue;
    return taken;
}

} // namespace uisettings
