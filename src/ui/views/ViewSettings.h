// ViewSettings: the typed readers and writers of the stored values only the view framework reads
// (ViewSettings.inc), as viewsettings::CalendarLastView() and viewsettings::SetCalendarLastView(kind).
#pragma once

#include "ui/common/SettingsTable.h"
#include "ui/views/LibraryExport.h"

namespace viewsettings {

#define QRVN_SETTING(...) QRVN_SETTING_DECLARE(QRVN_UIVIEWS_EXPORT, __VA_ARGS__)
#include "ui/views/ViewSettings.inc"
#undef QRVN_SETTING

} // namespace viewsettings
