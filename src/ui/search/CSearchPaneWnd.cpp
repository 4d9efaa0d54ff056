/*
 * Runs the advanced search window: it turns criteria into a result list and keeps the preview in
 * step with the selection. Creation builds the canvas first and the preview pane after it, then
 * RestoreWindowState places and shows the frame. Buttons, menus and keys lead to Search, which
 * reads the criteria bar into the view's parameters, reloads the items and updates the caption.
 * Selection changes and finished searches do not refresh the preview directly but restart one
 * short timer. Closing saves the state and then hands over to the owner's callback, which destroys
 * the window.
 */
#include "ui/search/CSearchPaneWnd.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWindowManager.h"
#include "featurepack/CDockablePane.h"
#include "featurepack/CPaneDivider.h"
#include "framework/CWinApp.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/Display.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/StoredWindowPlacement.h"
#include "ui/details/CDetailsBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/MainCommands.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/ICustomizeViewSheet.h"
#include "ui/views/ViewSession.h"

#include <algorithm>

namespace {

constexpr const char16_t* kSection = u"Search";

// Scales by the system DPI, not that of the monitor the window is on: 590 becomes 885 at 144 DPI.
int PanePx(int pixels)
{
    return MulDiv(pixels, int(GetDpiForSystem()), 96);
}

} // namespace

CSearchPaneWnd::CSearchPaneWnd() : CPreviewFrameWnd(kSection) {}

CSearchPaneWnd::~CSearchPaneWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

CString CSearchPaneWnd::ResultCaption(int count)
{
    CString caption;
    caption.Format(u"Found %d item%s | Advanced Search", count, count == 1 ? u"" : u"s");
    return caption;
}

// Everything is stored before Create, because WM_CREATE arrives during that call and
// OnCreateWindow already uses m_items and m_preview.
BOOL CSearchPaneWnd::CreateSearchWindow(CItemObjMan* items, const RECT& place, std::function<void()> closed)
{
    m_items = items;
    m_closed = std::move(closed);
    m_canvas.SetItemManager(items);
    m_preview = std::make_unique<CDetailsBar>(items);
    m_closeOnEsc = GetProfileInt(kSection, u"ESC", 0) != 0;
    m_minTrackWidth = PanePx(590);
    m_minTrackHeight = PanePx(410);
    m_normalRect = place;
    return Create(nullptr, u"Advanced Search", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place, nullptr);
}

int CSearchPaneWnd::OnCreateWindow()
{
    // The view is wired to the timer and the preview bar before the canvas window is created.
    m_canvas.View().m_onSelectionChanged = [this] { RestartPreviewTimer(); };
    m_canvas.View().SetPreviewBar(m_preview.get());
    if (!m_canvas.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                           RECT{0, 0, 0, 0}, this, AFX_IDW_PANE_FIRST)) {
        QLOG_ERROR(QRVN_E_INTERNAL, CString(u"ANew\\SearchCanvasWnd"));
        // Returning -1 makes WM_CREATE fail, so Create fails too and the caller sees FALSE.
        return -1;
    }
    if (!CreatePreviewPane(m_items))
        return -1;
    // The criteria bar's width can be asked for only now that the canvas exists. A bar needing 700
    // pixels with a 4 pixel frame raises a minimum of 590 to 708.
    m_minTrackWidth = std::max(m_minTrackWidth, m_canvas.CriteriaWidth() + 2 * ::GetSystemMetrics(SM_CXSIZEFRAME));
    return 0;
}

// ---- Placement ----

void CSearchPaneWnd::RestoreWindowState()
{
    // Set before either branch, so the pane has canvas sizes to start from even when no placement
    // is stored.
    m_preview->SetCanvasWidth(PanePx(kFirstCanvasWidth));
    m_preview->SetCanvasHeight(PanePx(kMinCanvasHeight));
    if (const std::optional<StoredWindowPlacement> placement = ReadPlacement()) {
        ApplyPlacement(*placement, TRUE);
        RestorePreviewState(FALSE);
    } else {
        // Centred over the main window, else where the manager put it.
        RECT window{};
        GetWindowRect(&window);
        // A hidden or minimised main window gives no useful place to centre on, so the position
        // from creation stays.
        if (HWND main = GetMainFrameHwnd(); main && ::IsWindowVisible(main) && !::IsIconic(main)) {
            RECT around{};
            ::GetWindowRect(main, &around);
            const int width = window.right - window.left, height = window.bottom - window.top;
            // A main window from 100 to 1300 and a search window 925 wide give 100 + 137 = 237.
            // Negative results become 0.
            const int left = std::max<int>(around.left + (around.right - around.left - width) / 2, 0);
            const int top = std::max<int>(around.top + (around.bottom - around.top - height) / 2, 0);
            ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        }
        // The move above may have changed the place stored at creation, so the normal rectangle is
        // taken again.
        TrackNormalRect();
        ShowWindow(SW_SHOW);
        ShowPreview(previewside::kBottom, TRUE);
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CSearchPaneWnd::SaveWindowState() { SavePlacement(); }

// ---- The preview pane ----

SIZE CSearchPaneWnd::GetMinCanvas() const
{
    // Never narrower than the criteria bar: its buttons at the right stay in sight beside the pane.
    return SIZE{std::max(PanePx(kMinCanvasWidth), m_canvas.CriteriaWidth()), PanePx(kMinCanvasHeight)};
}

// Each call starts the 100 ms delay anew, so running through the results with an arrow key loads
// the preview once, after the last move, and not for every row passed.
void CSearchPaneWnd::RestartPreviewTimer()
{
    if (m_hWnd) {
        KillTimer(kPreviewTimer);
        SetTimer(kPreviewTimer, kPreviewDelay, nullptr);
    }
}

// ---- Searching ----

int CSearchPaneWnd::GetSearchKind() const
{
    // The cast is needed because the canvas offers its criteria bar only through a non-const
    // method; nothing is changed here.
    return const_cast<CSearchCanvasWnd&>(m_canvas).Criteria().GetKind();
}

void CSearchPaneWnd::SetSearchKind(int kind)
{
    CSearchDialogBarControls& criteria = m_canvas.Criteria();
    if (!criteria.m_hWnd || kind == criteria.GetKind())
        return;
    criteria.SetKind(kind);
    // The kind is read back from the bar because SetKind ignores values it does not know: after a
    // request for 2, the canvas is told the kind still in force.
    m_canvas.OnKindChanged(criteria.GetKind());
}

HWND CSearchPaneWnd::GetTextBox() const
{
    CSearchDialogBarControls& criteria = const_cast<CSearchCanvasWnd&>(m_canvas).Criteria();
    if (!criteria.TextCombo().m_hWnd)
        return nullptr;
    // The combo's inner edit control is what takes the typing; the combo itself is returned only
    // when that control cannot be found.
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (criteria.TextCombo().GetComboBoxInfo(&info) && info.hwndItem)
        return info.hwndItem;
    return criteria.TextCombo().m_hWnd;
}

void CSearchPaneWnd::SetSearchText(const CString& text)
{
    if (Criteria().TextCombo().m_hWnd)
        Criteria().TextCombo().SetWindowText(text);
}

// With rebuild FALSE the view searches again with the parameters it already holds. A refusal by
// the criteria bar returns 0, the same as an ordinary success, so the result alone does not tell a
// caller that a search ran.
HRESULT CSearchPaneWnd::Search(BOOL rebuild)
{
    CSearchViewWnd& view = m_canvas.View();
    if (rebuild) {
        CSearchItemsParams criteria;
        if (!m_canvas.Criteria().BuildSearchParams(criteria))
            return 0;
        view.SetSearchParams(criteria);
    }
    CReloadItemsParamsNEW request;
    request.m_folderSource = reloadfolders::kExactly;
    view.GetFolderSelection(request.m_folders);
    const HRESULT hr = view.ReloadItems(request);
    if (!IsReloadSuccess(hr)) {
        // On failure the caption and the preview timer are left alone, and after this call only
        // the local code is used.
        CloseSessionOnError(m_items, hr, kViewSessionError, TRUE);
        return hr;
    }
    ::SetWindowTextW(m_hWnd, ResultCaption(view.GetItemCount()).GetString());
    // The caption is drawn by the window itself: its frame is painted again with the new text.
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    ::RedrawWindow(view.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    RestartPreviewTimer();
    return hr;
}

void CSearchPaneWnd::RefreshSearch()
{
    const CSearchItemsParams& running = *m_canvas.View().GetRunningSearch();
    CString text;
    if (Criteria().TextCombo().m_hWnd)
        Criteria().TextCombo().GetWindowText(text);
    text.Trim();
    const bool byText = !text.IsEmpty();
    // Only a selection above 0 counts as a date condition; index 0 and no selection (-1) do not.
    const bool byDate = Criteria().PeriodCombo().m_hWnd && Criteria().DateFieldCombo().m_hWnd &&
                        Criteria().DateFieldCombo().GetCurSel() > 0;
    // The running search's date field is checked as well: when the user has just removed the date
    // condition, F5 must still search so that the old condition stops applying.
    if (byText || byDate || running.m_dateField != 0)
        Search(TRUE);
}

// ---- Customize ----

UINT CSearchPaneWnd::PreviewPositionCommand() const
{
    if (!IsPreviewVisible())
        return cmd::kPreviewOff;
    return GetPreviewSide() == previewside::kRight ? cmd::kPreviewRight : cmd::kPreviewBottom;
}

// Prefers the installed sheet and falls back to a popup menu. Both ways end in OnSearchCommand
// with one of the three preview commands, and only when the choice differs from the present
// position.
void CSearchPaneWnd::CustomizePane()
{
    if (GetCustomizeViewSheet()) {
        RunCustomizeSheet();
        return;
    }
    // Without the sheets only the preview's place can be chosen, under the button: Right, Bottom or Off, the
    // present one checked (the items are the window's own: no command routing greys them).
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    // A pending preview refresh is done now, not in the menu's loop.
    if (KillTimer(kPreviewTimer))
        m_canvas.View().UpdatePreview();
    const UINT present = PreviewPositionCommand();
    for (const auto& [id, text] : {std::pair{cmd::kPreviewRight, u"Preview Pane &Right"},
                                   std::pair{cmd::kPreviewBottom, u"Preview Pane &Bottom"},
                                   std::pair{cmd::kPreviewOff, u"Preview Pane &Off"}})
        ::AppendMenuW(menu, MF_STRING | (id == present ? MF_CHECKED : 0), id, text);
    // Stays all zero when the button is not found, and the menu then opens at the screen's origin.
    RECT button{};
    if (HWND customize = ::GetDlgItem(Criteria().m_hWnd, searchbar::kCustomize))
        ::GetWindowRect(customize, &button);
    // TPM_RETURNCMD hands the choice back as the return value instead of sending WM_COMMAND; 0
    // means the menu was dismissed.
    const UINT chosen =
        UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, button.left, button.bottom, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    if (chosen != 0 && chosen != present && ::IsWindow(m_hWnd))
        OnSearchCommand(chosen);
}

void CSearchPaneWnd::RunCustomizeSheet()
{
    ICustomizeViewSheet* sheet = GetCustomizeViewSheet();
    // KillTimer succeeds only while the timer is set, so the preview is brought up to date here
    // just when a refresh was waiting.
    if (KillTimer(kPreviewTimer))
        m_canvas.View().UpdatePreview();
    const UINT present = PreviewPositionCommand();
    // The sheet counts positions as 0 off, 1 right, 2 bottom. The mapping after the sheet must
    // stay the reverse of this one.
    int position = present == cmd::kPreviewOff ? 0 : present == cmd::kPreviewRight ? 1 : 2;
    bool reload = false;
    CBaseTable* table = m_canvas.View().GetSearchTable();
    bool accepted = false;
    {
        // The block ends the modal state before the table, the search or the preview pane is
        // touched below.
        EnterModalState modal(m_hWnd);
        accepted = sheet->RunSearchSheet(this, table, position, reload);
    }
    if (!accepted || !::IsWindow(m_hWnd))
        return;
    // The table is asked for again instead of reusing the pointer from before the sheet ran.
    if ((table = m_canvas.View().GetSearchTable()) != nullptr)
        table->ReloadSettings();
    // Goes through RefreshSearch, so criteria with neither a text nor a date condition do not
    // start a search.
    if (reload)
        RefreshSearch();
    const UINT chosen = position == 0 ? cmd::kPreviewOff : position == 1 ? cmd::kPreviewRight : cmd::kPreviewBottom;
    if (chosen != present)
        OnSearchCommand(chosen);
}

// ---- Go to folder ----

BOOL CSearchPaneWnd::GoToFolder()
{
    // Needs exactly one selected result with both an item id and a folder id; otherwise nothing is
    // opened.
    CBaseTable* table = m_canvas.View().GetSearchTable();
    if (!table || !table->IsSingleItemSelected())
        return FALSE;
    const CBaseVisualItem* row = table->GetVisualItem(table->GetFirstSelectedIndex());
    if (!row || row->m_uid == 0 || row->m_folderUid == 0)
        return FALSE;
    // The ids are copied because the calls below run the main window's code, while row points into
    // this window's table.
    const int uid = row->m_uid;
    const int folder = row->m_folderUid;
    IMainFrame* frame = GetMainFrame();
    if (!frame || !GetMainFrameHwnd()) {
        // SendMessage returns only after the command was handled, so the frame can be asked for
        // again right away.
        if (CWnd* hidden = AfxGetMainWnd())
            hidden->SendMessage(WM_COMMAND, cmd::kRestoreWindow);
        frame = GetMainFrame();
    }
    if (!frame)
        return FALSE;
    if (!frame->OpenFolder(folder, TRUE, nullptr))
        return FALSE;
    // The result selected in the folder's view, when the view shows it.
    if (ICanvasView* active = frame->GetActiveView())
        if (auto* view = dynamic_cast<CBaseViewWnd*>(active->GetViewWnd()))
            if (CBaseTable* shown = view->GetMainTable())
                if (CBaseVisualItem* item = shown->FindVisualItemById(uid)) {
                    shown->SelectItem(item);
                    shown->EnsureVisible(item, 0);
                }
    if (HWND main = GetMainFrameHwnd())
        ::SetForegroundWindow(main);
    // TRUE means the folder was opened; the item itself may not have been found in the folder's
    // view.
    return TRUE;
}

// ---- Messages ----

BOOL CSearchPaneWnd::OnSearchCommand(UINT id)
{
    // Shared by WM_COMMAND, the keyboard handling and the customize choices. FALSE leaves the
    // command to the base class.
    switch (id) {
    case searchbar::kSearch: Search(TRUE); return TRUE;
    case cmd::kPreviewPane: TogglePreview(); return TRUE;
    case cmd::kPreviewRight: ShowPreview(previewside::kRight); return TRUE;
    case cmd::kPreviewBottom: ShowPreview(previewside::kBottom); return TRUE;
    case cmd::kPreviewOff: HidePreview(); return TRUE;
    case cmd::kGoToFolder: GoToFolder(); return TRUE;
    case searchbar::kCustomize: CustomizePane(); return TRUE;
    case cmd::kFocusSearchBox:
        if (HWND text = GetTextBox())
            ::SetFocus(text);
        // Counts as handled even when there is no text box to focus.
        return TRUE;
    default: return FALSE;
    }
}

// Takes the window's keys before the focused control sees them; whatever is not consumed here goes
// on to the base class.
BOOL CSearchPaneWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        const bool control = ::GetKeyState(VK_CONTROL) < 0;
        const HWND text = Criteria().TextCombo().m_hWnd;
        if (msg->wParam == VK_F5) {
            RefreshSearch();
            return TRUE;
        }
        // The message usually names the combo's inner edit, hence the IsChild test. Enter in other
        // controls keeps its own meaning.
        if (msg->wParam == VK_RETURN && text && (msg->hwnd == text || ::IsChild(text, msg->hwnd))) {
            Search(TRUE);
            return TRUE;
        }
        if (msg->wParam == VK_F3) {
            TogglePreview();
            return TRUE;
        }
        if (msg->wParam == 'F' && control) {
            OnSearchCommand(cmd::kFocusSearchBox);
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE && m_closeOnEsc) {
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            // The close is posted, not sent, because handling it can delete this object; this way
            // the method returns first.
            return TRUE;
        }
    }
    return CPreviewFrameWnd::PreTranslateMessage(msg);
}

LRESULT CSearchPaneWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base handles creation before the canvas and pane are added, and a failure in either
        // step cancels the window.
        const LRESULT result = CPreviewFrameWnd::WindowProc(message, wParam, lParam);
        if (result == -1 || OnCreateWindow() == -1)
            return -1;
        return result;
    }
    case WM_TIMER:
        if (wParam == kPreviewTimer) {
            // Windows timers repeat, so it is stopped first to make this a single refresh.
            KillTimer(kPreviewTimer);
            m_canvas.View().UpdatePreview();
            return 0;
        }
        return CPreviewFrameWnd::WindowProc(message, wParam, lParam);
    case WM_SETFOCUS:
        // The frame has nothing to type into, so focus goes on to the canvas.
        if (m_canvas.m_hWnd)
            m_canvas.SetFocus();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without painting it, which avoids flicker behind the
        // child windows.
        return TRUE;
    case WM_COMMAND:
        // The high word is 0 for menus and button clicks and 1 for accelerators; higher
        // notification codes from controls go to the base class.
        if (HIWORD(wParam) <= 1 && OnSearchCommand(LOWORD(wParam)))
            return 0;
        return CPreviewFrameWnd::WindowProc(message, wParam, lParam);
    case WM_QUERYENDSESSION:
        // The session may end without a WM_CLOSE, so the state is written now; TRUE agrees to the
        // shutdown.
        SaveWindowState();
        return TRUE;
    case WM_CLOSE:
        // Saved before the branch, so the state is also kept when no owner callback is set and the
        // base class closes the window.
        SaveWindowState();
        if (m_closed) {
            // The owner destroys the window; nothing of it may be touched after this.
            const std::function<void()> closed = m_closed;
            // Called through the local copy because m_closed is destroyed together with the window
            // while the call is still running.
            closed();
            return 0;
        }
        return CPreviewFrameWnd::WindowProc(message, wParam, lParam);
    default:
        return CPreviewFrameWnd::WindowProc(message, wParam, lParam);
    }
}
