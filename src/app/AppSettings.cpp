/*
 * Reads the calendar, reminder and sound settings from the profile and brings stored or locale
 * values into the ranges the program works with. ReadLocaleWeekFacts supplies defaults that
 * LoadAppSettings uses where the profile has no entry, and small range functions correct or refuse
 * what is out of bounds. PublishWorkWeek then hands the week rules to the core options, so it has
 * to run again whenever those settings change.
 */
#include "app/AppSettings.h"

#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "items/FolderColorPalette.h"
#include "ui/common/UiSettings.h"

#include <algorithm>
#include <unicode/ucal.h>

namespace {

// The desktop's own notification sound (the freedesktop sound theme), the counterpart of the system's
// calendar sound.
constexpr const char16_t* kDesktopSound = u"/usr/share/sounds/freedesktop/stereo/message-new-instant.oga";

// The halves are unsigned, so upper bounds are enough. 23:59 passes; 24:00 does not.
bool IsTimeOfDay(DWORD value)
{
    return (value >> 16) < 24 && (value & 0xFFFF) < 60;
}

bool IsUsableSoundFile(const CString& path)
{
    return !path.IsEmpty() && FileExists(path) && !DirectoryExists(path);
}

CString ChooseReminderSound(const CString& stored)
{
    // A stored path is returned without checking that the file exists; only the desktop's sound is
    // tested before use. The last fallback is returned untested too.
    if (!stored.IsEmpty())
        return stored;
    CString sound(kDesktopSound);
    if (IsUsableSoundFile(sound))
        return sound;
    sound = GetCommonDataFolder();
    AppendPath(sound, CString(u"Sounds"));
    AppendPath(sound, CString(u"Notify.wav"));
    return sound;
}

} // namespace

CLocaleWeekFacts ReadLocaleWeekFacts()
{
    CLocaleWeekFacts facts;
    UErrorCode status = U_ZERO_ERROR;
    UCalendar* calendar = ucal_open(nullptr, 0, nullptr, UCAL_GREGORIAN, &status);
    if (U_FAILURE(status) || !calendar)
        return facts;
    const int first = ucal_getAttribute(calendar, UCAL_FIRST_DAY_OF_WEEK);     // 1 Sunday .. 7 Saturday
    const int minimal = ucal_getAttribute(calendar, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK);
    ucal_close(calendar);
    // Turns ICU's Sunday-based 1..7 into Monday-based 0..6: Monday 2 gives 0, Saturday 7 gives 5,
    // Sunday 1 gives 6.
    facts.firstDayOfWeek = (first + 5) % 7;
    // The result is in the locale numbering, where 1 is the full week and 2 the four-day week. A
    // minimum of 4 days gives 2 here, which DefaultFirstWeekOfYear turns into the program's 1.
    facts.firstWeekOfYear = minimal >= 7 ? 1 : minimal >= 4 ? 2 : 0;
    return facts;
}

int DefaultFirstWeekOfYear(int localeValue)
{
    if (localeValue < 0 || localeValue == 0)
        return 0;
    return localeValue == 1 ? 2 : 1;
}

int DefaultFirstDayOfWeek(int localeValue)
{
    return std::clamp(localeValue, 0, 6);
}

int ClampFirstWeekOfYear(int stored)
{
    return stored < 0 || stored > 2 ? 2 : stored;
}

int ClampFirstDayOfWeek(int stored)
{
    return stored < 0 || stored > 6 ? 6 : stored;
}

bool TakeWorkTime(DWORD start, DWORD end, DWORD& workStart, DWORD& workEnd)
{
    // Comparing the packed values whole works because the hour is in the high half: 08:30 is
    // 0x8001E, below 17:00 at 0x110000. Equal times are accepted, but a span over midnight such as
    // 22:00 to 06:00 is refused. Neither output is touched on refusal.
    if (end < start || !IsTimeOfDay(start) || !IsTimeOfDay(end))
        return false;
    workStart = start;
    workEnd = end;
    return true;
}

int ChooseFolderColorIndex(int stored, int paletteSize)
{
    if (stored == -1)
        return -1;
    return stored >= 0 && stored < paletteSize ? stored : 0;
}

void ApplyStoredFolderColorIndex()
{
    // The profile value is unsigned; the cast brings the default back to -1, which means no index
    // is set.
    const int colorIndex = ChooseFolderColorIndex(int(GetProfileInt(u"Common", u"FCI", -1)), kFolderPaletteSize);
    if (colorIndex != -1)
        SetFolderColorIndex(colorIndex);
}

CAppSettings LoadAppSettings(const CLocaleWeekFacts& locale)
{
    CAppSettings settings;
    ApplyStoredFolderColorIndex();

    // Bit 0 is Sunday, so 127 is all seven days and 62 is Monday to Friday. This differs from
    // firstDayOfWeek, which counts from Monday.
    const UINT workingDays = GetProfileInt(u"Common", u"WD", 127);
    for (int day = 0; day < 7; ++day)
        settings.workingDays[size_t(day)] = (workingDays >> day) & 1;

    // Only a stored value can be altered by the clamp, as the locale default is already in range.
    settings.firstWeekOfYear =
        ClampFirstWeekOfYear(int(GetProfileInt(u"Common", u"FWOY", DefaultFirstWeekOfYear(locale.firstWeekOfYear))));
    settings.firstDayOfWeek =
        ClampFirstDayOfWeek(int(GetProfileInt(u"Common", u"FDOW", DefaultFirstDayOfWeek(locale.firstDayOfWeek))));

    if (!uisettings::WorkingHours(settings.workStart, settings.workEnd))
        QLOG_LINE(CString(u"The stored work time is not valid; 08:00-17:00 kept"), 2);

    settings.timeScaleMinutes = GetTimeScaleMinutes();
    settings.reminderFlags = GetProfileInt(u"Reminders", u"RF", 0xC100);
    settings.reminderSoundFile = ChooseReminderSound(GetProfileString(u"Sound", u"", u""));
    settings.soundFlags = WORD(GetProfileInt(u"Sound", u"SF", 2));
    // One number of seconds is split in two: 90 becomes 1 minute and 30 seconds.
    const UINT repeat = GetProfileInt(u"Sound", u"SO", 30);
    settings.soundRepeatMinutes = BYTE(repeat / 60);
    settings.soundRepeatSeconds = BYTE(repeat % 60);
    return settings;
}

void PublishWorkWeek(const CAppSettings& settings)
{
    // Rebuilds the mask that LoadAppSettings took apart, with the same bit order.
    DWORD workDays = 0; // bit 0 Sunday ... bit 6 Saturday, as stored
    for (int day = 0; day < 7; ++day)
        if (settings.workingDays[size_t(day)])
            workDays |= DWORD(1) << day;
    ChangeCoreOptions([&](CCoreOptions& options) {
        options.firstDayOfWeek = settings.firstDayOfWeek;
        options.firstWeekOfYear = settings.firstWeekOfYear;
        options.workDays = workDays;
    });
}
