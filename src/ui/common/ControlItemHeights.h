// ControlItemHeights: row heights applied to a tree view and a combo box for the screen's DPI.
#pragma once

#include "platform/window/MessageCore.h"
#include "ui/common/LibraryExport.h"

// The item height that fits the tree's icons (normal and state image lists, at least 16 DPI-scaled
// pixels plus 2), check boxes and font; the caller applies it.
QRVN_UICOMMON_EXPORT int AdjustTreeItemHeight(HWND tree);
// At exactly 96 DPI the height is the wanted height of the selection field's window, reached by
// adding the difference to the field's item height (nothing is sent for no difference); at any other
// DPI it is set as the field's item height.
QRVN_UICOMMON_EXPORT void SetComboItemHeight(HWND combo, int height);
