// MainWindowSettings: the typed readers and writers of the stored values only the main window's
// library reads (MainWindowSettings.inc), as mainwndsettings::StartSection().
#pragma once

#include "ui/common/SettingsTable.h"
#include "ui/mainframe/LibraryExport.h"

namespace mainwndsettings {

#define QRVN_SETTING(...) QRVN_SETTING_DECLARE(QRVN_UIMAINFRAME_EXPORT, __VA_ARGS__)
#include "ui/mainframe/MainWindowSettings.inc"
#undef QRVN_SETTING

} // namespace mainwndsettings
