// ProgramSettings: the typed readers and writers of the stored values only the program's shell reads
// (ProgramSettings.inc), as programsettings::MainWindowAtStart().
#pragma once

#include "app/LibraryExport.h"
#include "ui/common/SettingsTable.h"

namespace programsettings {

#define QRVN_SETTING(...) QRVN_SETTING_DECLARE(QRVN_APP_EXPORT, __VA_ARGS__)
#include "app/ProgramSettings.inc"
#undef QRVN_SETTING

} // namespace programsettings
