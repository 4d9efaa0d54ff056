// FrameChrome: what the main window and the item editors' frames share around their contents: the
// placement each keeps under "Window" (the main window's "Item0", an editor's "Item<kind>"), the
// ribbon's named panels ("Name\nkeys": the collapsed panel's key tip after the line break), and the
// caption the frame hands to its ribbon, which draws the title, the quick access tool bar and the
// window's buttons itself.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"
#include "ui/common/StoredWindowPlacement.h"
#include "ui/extensions/LibraryExport.h"

#include <optional>

class CMFCRibbonCategory;
class CMFCRibbonPanel;
class CVLMFCRibbonBar;
class CWnd;

namespace framechrome {

// Writes the frame's placement to "Window"/entry: its normal rectangle (the one it restores to), and
// whether it is minimized (restoring maximized when restoreMaximized) or maximized.
QRVN_UIEXTENSIONS_EXPORT void WritePlacement(HWND frame, const RECT& normal, bool restoreMaximized, LPCWSTR entry);
// The placement stored under "Window"/entry when it is whole and lies on a monitor. stored (when
// given) says whether anything was stored at all.
QRVN_UIEXTENSIONS_EXPORT std::optional<StoredWindowPlacement> ReadPlacement(LPCWSTR entry, bool* stored = nullptr);

// Whether the ribbon draws the frame's caption (the frame has a caption and the ribbon replaces it).
QRVN_UIEXTENSIONS_EXPORT bool RibbonDrawsCaption(CWnd& frame, CVLMFCRibbonBar* ribbon);
// WM_NCCALCSIZE of such a frame, after the frame's own: the client area takes the caption's height.
QRVN_UIEXTENSIONS_EXPORT void GiveCaptionToRibbon(LPARAM lParam);

} // namespace framechrome

// A ribbon panel named "Name\nkeys": the name shows, the keys are the collapsed panel's key tip.
QRVN_UIEXTENSIONS_EXPORT CMFCRibbonPanel* AddNamedPanel(CMFCRibbonCategory* category, const char16_t* label);
