// MainFrameSettings: small pieces of the main window that stand apart from its object: its
// accelerator table (frame resource 201), the background fill, and the section profile keys.
#pragma once

#include "framework/Accelerators.h"
#include "framework/Geometry.h"
#include "platform/base/CStringT.h"
#include "ui/mainframe/LibraryExport.h"

class CDC;

// The keys of the main window's accelerator table; the caller destroys the table.
QRVN_UIMAINFRAME_EXPORT HACCEL CreateMainAccelerators();
// Fills the rectangle with the flat visual manager's window background.
QRVN_UIMAINFRAME_EXPORT void FillWithWindowBackground(CDC* dc, const CRect& rect);
// "Window\Calendar" ..., with the folders section's name chosen by the active view's kind (0: no
// view).
QRVN_UIMAINFRAME_EXPORT CString SectionProfileKey(int section, int folderViewKind);
// "DB"'s default: 1 for contacts and notes (and the folders section showing them).
QRVN_UIMAINFRAME_EXPORT int DefaultPreviewShown(int section, int folderViewKind);
