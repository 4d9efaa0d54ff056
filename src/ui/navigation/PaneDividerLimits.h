// PaneDividerLimits: what the main window's dividers measure while they are dragged: the view canvas,
// the preview pane (shown, and at which side) and a window's size.
#pragma once

#include "framework/Geometry.h"

class CDockablePane;
class CWnd;
class IDetailsBar;
class IMainFrame;

namespace panedivider {

// The main window's view canvas; null without a main window.
CWnd* Canvas(IMainFrame* main);
// The preview pane when it shows (null otherwise), and whether it stands at the right.
CDockablePane* ShownPreview(IMainFrame* main, bool& atRight);
CRect WindowRect(const CWnd* wnd);
// How far a pane may shrink from its present size to its minimum (width or height).
int PaneSpare(const CDockablePane* pane, bool width);

} // namespace panedivider
