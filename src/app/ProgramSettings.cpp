/*
 * Generates the function definitions from the table the header declares.
 */
#include "app/ProgramSettings.h"

namespace programsettings {

#define QRVN_SETTING(...) QRVN_SETTING_DEFINE(__VA_ARGS__)
#include "app/ProgramSettings.inc"
#undef QRVN_SETTING

} // namespace programsettings
