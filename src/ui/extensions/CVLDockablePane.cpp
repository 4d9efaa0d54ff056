/*
 * Keeps m_shown in step with the window's visibility from the flags of WM_WINDOWPOSCHANGED, after
 * default handling; a plain move or resize carries neither flag and leaves it unchanged.
 */
#include "ui/extensions/CVLDockablePane.h"

IMPLEMENT_DYNAMIC(CVLDockablePane, CDockablePane)

BEGIN_MESSAGE_MAP(CVLDockablePane, CDockablePane)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
END_MESSAGE_MAP()

LRESULT CVLDockablePane::OnWindowPosChanged(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos->flags & SWP_SHOWWINDOW)
        m_shown = 1;
    else if (pos->flags & SWP_HIDEWINDOW)
        m_shown = 0;
    return result;
}
