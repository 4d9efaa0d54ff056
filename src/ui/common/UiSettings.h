// UiSettings: the typed readers and writers of the stored values several of the windows' libraries
// read (UiSettings.inc), as uisettings::WorkingDayStart() and uisettings::SetWorkingDayStart(value).
#pragma once

#include "ui/common/LibraryExport.h"
#include "ui/common/SettingsTable.h"

namespace uisettings {

#define QRVN_SETTING(...) QRVN_SETTING_DECLARE(QRVN_UICOMMON_EXPORT, __VA_ARGS__)
#include "ui/common/UiSettings.inc"
#undef QRVN_SETTING

// The working day as stored ("WTS" to "WTE"): both times of day and the end not before the start,
// else 8:00 to 17:00. False when the stored pair was not taken.
QRVN_UICOMMON_EXPORT bool WorkingHours(DWORD& start, DWORD& end);

} // namespace uisettings
