/*
 * Holds at most one search window and carries it from creation to destruction. Opening reuses the
 * held window if it still has a handle; otherwise a new one is sized, centred, created and kept
 * only once creation succeeds. The new window is given a callback that leads to CloseWindow, so a
 * close by the user and one by the program end in the same teardown. Item changes are passed on to
 * the result view while it exists.
 */
#include "ui/search/CSearchManager.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/Display.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/search/CSearchPaneWnd.h"

#include <algorithm>

namespace {

// The primary monitor's work area; false when the system names none.
BOOL PrimaryWorkArea(RECT& area)
{
    struct Found {
        RECT area{};
        BOOL any = FALSE;
    } found;
    ::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM data) -> BOOL {
            auto& result = *reinterpret_cast<Found*>(data);
            MONITORINFO info{};
            info.cbSize = sizeof(info);
            // The first monitor found serves as a fallback and the primary one replaces it, so the
            // order of enumeration does not matter.
            if (::GetMonitorInfoW(monitor, &info) && (!result.any || (info.dwFlags & MONITORINFOF_PRIMARY))) {
                result.area = info.rcWork;
                result.any = TRUE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    area = found.area;
    return found.any;
}

} // namespace

CSearchManager::CSearchManager() = default;

CSearchManager::~CSearchManager()
{
    CloseWindow();
}

SIZE CSearchManager::InitialSize(const RECT* workArea)
{
    // A work area 1920 wide gives 925, one 800 wide gives 800. The height is not fitted to the
    // area.
    const int width = workArea ? std::min<int>(925, int(workArea->right - workArea->left)) : 685;
    return SIZE{width, 558};
}

BOOL CSearchManager::OpenWindow()
{
    if (m_window && m_window->m_hWnd) {
        if (::IsIconic(m_window->m_hWnd))
            ::ShowWindow(m_window->m_hWnd, SW_RESTORE);
    } else {
        RECT work{};
        const BOOL known = PrimaryWorkArea(work);
        const SIZE size = InitialSize(known ? &work : nullptr);
        const RECT area = known ? work : RECT{0, 0, size.cx, size.cy};
        // Centred on the work area.
        const int left = int(area.left) + std::max(0, (int(area.right - area.left) - int(size.cx)) / 2);
        // An area of 1920 x 1040 at 0,0 puts the 925 x 558 window at 497,241. In a smaller area
        // the offset stops at 0, so the title bar is not pushed above the top edge.
        const int top = int(area.top) + std::max(0, (int(area.bottom - area.top) - int(size.cy)) / 2);
        auto window = std::make_unique<CSearchPaneWnd>();
        if (!window->CreateSearchWindow(m_items, RECT{left, top, left + size.cx, top + size.cy},
                                        [this] { CloseWindow(); })) {
            QLOG_ERROR(E_UNEXPECTED, CString(u"ANew\\SearchManager: the search window could not be created."));
            return FALSE;
        }
        m_window = std::move(window);
        m_window->RestoreWindowState();
        if (::IsIconic(m_window->m_hWnd))
            ::ShowWindow(m_window->m_hWnd, SW_RESTORE);
    }
    // A dialog open over the search window gets the foreground instead of the window it blocks.
    HWND popup = ::GetLastActivePopup(m_window->m_hWnd);
    ::SetForegroundWindow(popup ? popup : m_window->m_hWnd);
    return TRUE;
}

void CSearchManager::CloseWindow()
{
    if (!m_window)
        return;
    if (m_window->m_hWnd) {
        // Whatever the window has open over it is cancelled first, the topmost first.
        for (HWND popup = ::GetLastActivePopup(m_window->m_hWnd); popup && popup != m_window->m_hWnd;
             popup = ::GetParent(popup))
            ::SendMessageW(popup, WM_COMMAND, IDCANCEL, 0);
        // The state has to be read while the window still exists.
        m_window->SaveWindowState();
        m_window->DestroyWindow();
    }
    // When the user closes the window, this deletes the object whose WM_CLOSE handler is still
    // running.
    m_window.reset();
}

void CSearchManager::OnItemsUpdated(const CUpdateObjectsParams& changes)
{
    if (!m_window || !m_window->View().m_hWnd)
        return;
    m_window->View().OnItemsChanged(changes);
    // A reminder's firing changes nothing the pane shows.
    if (m_window->IsPreviewVisible() && changes.m_operation != updateop::kReminderState)
        m_window->View().UpdatePreview();
}
