/*
 * Expands the settings list with the defining macro, giving each accessor declared in the header
 * its one body.
 */
#include "ui/views/ViewSettings.h"

#include "ui/extensions/ICanvasView.h"

namespace viewsettings {

#define QRVN_SETTING(...) QRVN_SETTING_DEFINE(__VA_ARGS__)
#include "ui/views/ViewSettings.inc"
#undef QRVN_SETTING

} // namespace viewsettings
