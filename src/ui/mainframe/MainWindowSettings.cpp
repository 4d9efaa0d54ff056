/*
 * Turns the rows of the settings table into function definitions within mainwndsettings.
 */
#include "ui/mainframe/MainWindowSettings.h"

namespace mainwndsettings {

#define QRVN_SETTING(...) QRVN_SETTING_DEFINE(__VA_ARGS__)
#include "ui/mainframe/MainWindowSettings.inc"
#undef QRVN_SETTING

} // namespace mainwndsettings
