// CRemindersCanvasWnd: the client area of the reminder window beside its preview pane: the list at the
// left and the controls bar at the right edge. The window lays them out (it knows the bar's fixed
// width); the canvas tells it its size and hands the children's commands and notices on to it.
#pragma once

#include "ui/controls/CBaseWnd.h"
#include "ui/reminders/LibraryExport.h"

#include <functional>

class QRVN_UIREMINDERS_EXPORT CRemindersCanvasWnd : public CBaseWnd {
public:
    // Called with the canvas's new client size.
    std::function<void(int width, int height)> m_onSize;
    // The colour the canvas is filled with behind its children.
    std::function<HBRUSH()> m_background;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
