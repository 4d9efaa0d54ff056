// Per-section window settings: the profile key of a section, whether it can show the preview pane,
// and the preview pane's placement as stored for it.
#include "ui/mainframe/CMainWnd.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "framework/CWinApp.h"
#include "core/paths/Profile.h"
#include "featurepack/CDockablePane.h"
#include "featurepack/CPaneDivider.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/MainFrameSettings.h"

#include <algorithm>

CString CMainWnd::GetSectionProfileKey(int section)
{
    int kind = 0;
    if (section == section::kFolders && GetActiveSection())
        if (ICanvasView* view = GetActiveView())
            kind = view->GetViewKind();
    return SectionProfileKey(section, kind);
}

BOOL CMainWnd::CanShowPreview(int section)
{
    if (section >= section::kCalendar && section <= section::kTasks)
        return TRUE;
    if (section == section::kFolders && m_navigation)
        if (const CFolderInfo* folder = m_navigation->GetSelectedFolder())
            return folder->m_folderType >= foldertype::kAnyItem && folder->m_folderType <= foldertype::kTasks;
    return FALSE;
}

void CMainWnd::ApplySectionPanePlacement(int section)
{
    if (!(m_stateFlags & mainwnd::kDatabaseShown) || (m_stateFlags & mainwnd::kLayoutSuspended) || !m_preview ||
        !m_canvas)
        return;
    CRect canvas;
    m_canvas->GetWnd()->GetWindowRect(&canvas);
    CDockablePane* pane = m_preview->GetPane();
    CSize minimum;
    pane->GetMinSize(minimum);
    const CString key = GetSectionProfileKey(section);
    const int kind = GetActiveView() ? GetActiveView()->GetViewKind() : 0;
    const int shown = int(GetProfileInt(key.GetString(), u"DB", DefaultPreviewShown(section, kind)));
    const bool right = GetProfileInt(key.GetString(), u"DBL", 1) != 0;
    const UINT sizes = GetProfileInt(key.GetString(), u"PCS", 0);
    int width = sizes ? int(sizes & 0xFFFF) : MulDiv(canvas.Width(), 3, 4);
    int height = sizes ? int(sizes >> 16) : MulDiv(canvas.Height(), 3, 4);
    width = std::max(width, mainwnd::MinCanvasWidth());
    height = std::max(height, mainwnd::MinCanvasHeight());
    m_preview->SetCanvasWidth(width);
    m_preview->SetCanvasHeight(height);

    CRect area;
    if (!GetViewAreaRect(area))
        return;
    const bool show = CanShowPreview(section) && shown == 1;
    const int splitter = CPaneDivider::m_nDefaultWidth;
    if (m_support && m_support->IsPaneVisible())
        area.right -= m_support->GetPaneWidth() + splitter;
    const int extent = right ? std::max(area.Width() - splitter - width, int(minimum.cx))
                             : std::max(area.Height() - splitter - height, int(minimum.cy));
    const int side = right ? previewside::kRight : previewside::kBottom;

    m_ownLayout = TRUE;
    if (show) {
        const DWORD alignment = right ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_BOTTOM;
        if (pane->GetCurrentAlignment() != alignment)
            GetDockingManager()->RedockPane(pane, alignment, extent);
        else
            GetDockingManager()->SetStripExtent(pane, extent);
        m_preview->SetDockSide(side);
        if (!IsPaneVisible(pane))
            ShowPane(pane, TRUE, TRUE, FALSE);
    } else if (IsPaneVisible(pane)) {
        ShowPane(pane, FALSE, FALSE, FALSE);
        m_preview->ShowItemDetails(nullptr);
    }
    m_ownLayout = FALSE;
    // The docking lays the shown pane out first: the pane layout below reads the canvas's width, which
    // still held the room of the hidden pane and counted as spare room the preview pane then took
    // (each return to the contacts widened it until the view was gone).
    RecalcLayout();
    CRect client;
    GetClientRect(&client);
    LayoutPanes(client.Width(), client.Height(), nullptr);
    RecalcLayout();
    // The canvas gets exactly its stored size where the window leaves room for it.
    if (show && IsPaneVisible(pane)) {
        CRect now;
        m_canvas->GetWnd()->GetWindowRect(&now);
        const int offset = right ? width - now.Width() : height - now.Height();
        const int room = right ? PaneWidth(pane) - int(minimum.cx) : PaneHeight(pane) - int(minimum.cy);
        if (offset != 0 && offset <= room)
            MovePaneDivider(pane, offset);
    }
}

void CMainWnd::ApplyOptions()
{
    if (ICanvasView* view = GetActiveView())
        view->ReloadSettings();
    if (m_support) {
        m_support->RecalcNavigatorLayout();
        // A pane squeezed to nothing would stay "shown" with no room to show anything.
        if (m_support->IsPaneVisible() && m_support->GetPaneWidth() == 0)
            m_support->RecalcLayout(FALSE, FALSE, FALSE);
        m_support->ReloadPadSettings();
    }
    RecalcLayout();
    if (m_support)
        m_support->RedrawBars();
}
