// OptionsSettings: the typed readers and writers of the stored values the options pages keep
// (OptionsSettings.inc), as optionsettings::StartSection() and optionsettings::SetStartSection(value).
#pragma once

#include "ui/common/SettingsTable.h"
#include "ui/options/LibraryExport.h"

namespace optionsettings {

#define QRVN_SETTING(...) QRVN_SETTING_DECLARE(QRVN_UIOPTIONS_EXPORT, __VA_ARGS__)
#include "ui/options/OptionsSettings.inc"
#undef QRVN_SETTING

} // namespace optionsettings
