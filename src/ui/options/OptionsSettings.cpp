/*
 * Expands the settings list into definitions matching the header's declarations.
 */
#include "ui/options/OptionsSettings.h"

namespace optionsettings {

#define QRVN_SETTING(...) QRVN_SETTING_DEFINE(__VA_ARGS__)
#include "ui/options/OptionsSettings.inc"
#undef QRVN_SETTING

} // namespace optionsettings
