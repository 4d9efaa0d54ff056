/*
 * Brings a window's drawn scroll bars into line with the active flat manager.
 * CustomScrollBar_Update acts only when the wanted state differs from the installed one, so
 * repeated calls do not set the bars up again; it then synchronizes, which returns at once if the
 * engine was just removed.
 */
#include "ui/extensions/CustomScrollBarSync.h"

#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

namespace {
bool DrawnBarsWanted()
{
    const CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    return m && m->m_bFlatActive && m->m_bOEW && m->m_bOEB && m->m_bODS;
}
} // namespace

void CustomScrollBar_Update(HWND window)
{
    const bool wanted = DrawnBarsWanted();
    const bool installed = CustomScrollBar_GetState(window) != nullptr;
    if (wanted != installed) {
        if (!wanted) {
            CustomScrollBar_Uninstall(window);
        } else {
            CustomScrollBar_Install(window, FALSE, FALSE, FALSE);
            // Both bars start empty, with SIF_DISABLENOSCROLL asking for a disabled bar rather
            // than a hidden one when there is nothing to scroll. The synchronization at the end
            // then brings the window's real values.
            const SCROLLINFO empty{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
            CustomScrollBar_SetInfo(window, SB_VERT, &empty);
            CustomScrollBar_SetInfo(window, SB_HORZ, &empty);
            CustomScrollBar_SetStyle(window, SB_BOTH);
            CustomScrollBar_Enable(window, SB_BOTH, ESB_ENABLE_BOTH);
        }
    }
    CustomScrollBar_SyncFromWindow(window);
}

void CustomScrollBar_SyncFromWindow(HWND window)
{
    const CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    if (!m || !m->m_bODS || !CustomScrollBar_GetState(window))
        return;
    for (int bar : {SB_VERT, SB_HORZ}) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        if (!GetScrollInfo(window, bar, &info))
            continue;
        if (info.nPage == 0)
            info.nMin = info.nMax = 0;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        CustomScrollBar_SetInfo(window, bar, &info);
    }
}
