// AppSettings: the calendar and reminder settings the application reads at start-up (CApp's
// LoadSettings) with the ranges they are held to. The rules are plain functions over the stored
// values so that each can be checked on its own; LoadAppSettings reads the profile in the order the
// program always has.
#pragma once

#include "app/LibraryExport.h"
#include "core/dates/TimeScale.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <array>

struct QRVN_APP_EXPORT CAppSettings {
    std::array<bool, 7> workingDays{true, true, true, true, true, true, true}; // day n is bit n of "WD"
    int firstWeekOfYear = 0;  // 0 the week of 1 January, 1 the first four-day week, 2 the first full week
    int firstDayOfWeek = 0;   // 0 Monday .. 6 Sunday
    DWORD workStart = 8u << 16;        // hours << 16 | minutes
    DWORD workEnd = 17u << 16;
    int timeScaleMinutes = 30;         // 5, 10, 15 or 30
    DWORD reminderFlags = 0xC100;
    CString reminderSoundFile;         // full path
    WORD soundFlags = 2;               // low two bits: 1 the standard sound, 2 the file; 0x10 repeats
    BYTE soundRepeatMinutes = 0;
    BYTE soundRepeatSeconds = 30;
};

// What the user's locale says, as the locale functions report it (-1: unreadable).
struct QRVN_APP_EXPORT CLocaleWeekFacts {
    int firstDayOfWeek = -1;  // 0 Monday .. 6 Sunday
    int firstWeekOfYear = -1; // 0 the week of 1 January, 1 the first full week, 2 the first four-day week
};
// The user's locale, from ICU.
QRVN_APP_EXPORT CLocaleWeekFacts ReadLocaleWeekFacts();

// The locale's first week in the program's numbering (0 → 0, 1 → 2, 2 and above → 1, else 0).
QRVN_APP_EXPORT int DefaultFirstWeekOfYear(int localeValue);
// The locale's first day, held to 0..6 (negative → 0).
QRVN_APP_EXPORT int DefaultFirstDayOfWeek(int localeValue);
// A stored first week outside 0..2 becomes 2; a stored first day outside 0..6 becomes 6.
QRVN_APP_EXPORT int ClampFirstWeekOfYear(int stored);
QRVN_APP_EXPORT int ClampFirstDayOfWeek(int stored);
// Both work times are taken only when end >= start and both are valid times of day; otherwise the
// previous ones stay. True when they were taken.
QRVN_APP_EXPORT bool TakeWorkTime(DWORD start, DWORD end, DWORD& workStart, DWORD& workEnd);
// The folder colour index the start-up sets: -1 keeps the built-in entry, a palette entry is kept,
// anything else becomes 0.
QRVN_APP_EXPORT int ChooseFolderColorIndex(int stored, int paletteSize);
// Makes the stored "FCI" the program's folder colour index (an index the palette lacks gives 0);
// nothing while none is stored.
QRVN_APP_EXPORT void ApplyStoredFolderColorIndex();

// Reads the settings from the profile ("Common", "Reminders", "Sound") in the program's order, sets
// the folder colour index, and returns them.
QRVN_APP_EXPORT CAppSettings LoadAppSettings(const CLocaleWeekFacts& locale);
// Makes the work week of the settings (first day, first-week rule, working days) the one the views,
// the date navigator and the date functions read; until then they follow the locale.
QRVN_APP_EXPORT void PublishWorkWeek(const CAppSettings& settings);
