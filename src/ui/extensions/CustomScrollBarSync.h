// CustomScrollBarSync: couples a window to the drawn scroll bars as the flat visual manager wants
// them: installed when the manager draws flat with its switches OEW, OEB and ODS on, removed
// otherwise, and filled from the window's own scroll information.
#pragma once

#include "platform/window/MessageCore.h"
#include "ui/extensions/LibraryExport.h"

// Installs or removes the drawn bars as the manager wants, then synchronizes them.
QRVN_UIEXTENSIONS_EXPORT void CustomScrollBar_Update(HWND window);
// With ODS on: the window's standard vertical and horizontal scroll information (a page of 0 as an
// empty range) handed to the drawn bars. Nothing with ODS off.
QRVN_UIEXTENSIONS_EXPORT void CustomScrollBar_SyncFromWindow(HWND window);
