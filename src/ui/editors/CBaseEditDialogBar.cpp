/*
 * Gives the pages of an item editor their shared handling of focus, Tab, colours and layout.
 * WindowProc sends focus on to the remembered control and answers the colour and erase messages
 * from the page brush and the active flat theme, falling back to system colours or default
 * handling. Tab keys pass through PreTranslateMessage to MoveFocusByTab, which refuses those that
 * belong to a control or the frame. The notes editor is a sibling window owned by the frame, so
 * each layout change ends in PlaceNotes, which lays it over the page's placeholder again.
 */
#include "ui/editors/CBaseEditDialogBar.h"

#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "framework/DialogManager.h"
#include "platform/window/RichEditTypes.h"
#include "richtext/RtfHelpers.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/richedit/CRichEditContainer.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CBaseEditDialogBar, CDialogBar)

namespace {

// The window and every parent up to the page are enabled and not hidden (the page itself may be).
bool IsReachable(HWND page, HWND window)
{
    // The style bit is tested because IsWindowVisible would also fail while the page itself is
    // hidden. The caller must have checked that the window lies inside the page, since the walk
    // otherwise runs to the top and skips the page.
    for (HWND w = window; w && w != page; w = ::GetParent(w))
        if (!::IsWindowEnabled(w) || !(::GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE))
            return false;
    return true;
}

HWND NeighbourOf(HWND window)
{
    if (HWND next = ::GetWindow(window, GW_HWNDNEXT))
        return next;
    return ::GetWindow(window, GW_HWNDPREV);
}

// The theme's colours for the pages when the flat theme colours windows and controls ("OEW", "OEC").
const CVLMFCVisualManagerFlat* ThemedPageColors()
{
    // Null tells callers to use system colours. The manager is asked for again on each call, so a
    // change of theme shows at the next use.
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (!manager || !manager->m_bFlatActive || !manager->m_bOEW || !manager->m_bOEC)
        return nullptr;
    return manager;
}

} // namespace

BOOL CBaseEditDialogBar::SetInitialFocus()
{
    // Focus goes to the page itself; its WM_SETFOCUS handling then passes it on to the remembered
    // control if that can still be reached.
    SetFocus();
    return TRUE;
}

BOOL CBaseEditDialogBar::ReleaseFocus()
{
    HWND focus = ::GetFocus();
    if (!m_hWnd || !focus || !::IsChild(m_hWnd, focus))
        return TRUE;
    HWND back = focus;
    HWND neighbour = NeighbourOf(focus);
    // An inner window without siblings, such as the edit inside a combo box, borrows its parent's
    // neighbour. Focus then returns to the parent, as a combo box passes it on to its edit.
    if (!neighbour) {
        HWND parent = ::GetParent(focus);
        if (!parent || parent == m_hWnd || !::IsChild(m_hWnd, parent))
            return TRUE;
        neighbour = NeighbourOf(parent);
        if (!neighbour)
            return TRUE;
        back = parent;
    }
    // Away and back: the control runs its kill-focus processing, which commits what was typed.
    ::SetFocus(neighbour);
    ::SetFocus(back);
    return TRUE;
}

int CBaseEditDialogBar::GetFirstTabStop()
{
    CWnd* first = GetDlgItem(GetFirstControlId());
    if (!first)
        return 0;
    // Asking for the tab stop before the first control wraps round to the last one on the page.
    // The result is 0 when the first control or such a stop does not exist.
    HWND previous = ::GetNextDlgTabItem(m_hWnd, first->m_hWnd, TRUE);
    return previous ? ::GetDlgCtrlID(previous) : 0;
}

CWnd* CBaseEditDialogBar::GetFirstTabStopWnd()
{
    const int id = GetFirstTabStop();
    return id ? GetDlgItem(id) : nullptr;
}

void CBaseEditDialogBar::ResetModified()
{
    m_modified = FALSE;
    m_secondChange = FALSE;
}

BOOL CBaseEditDialogBar::IsModified()
{
    // A read-only page reports no changes even when its flag is set.
    return m_modified && !m_readOnly;
}

void CBaseEditDialogBar::FocusControlIfVisible(CWnd* control)
{
    if (control && control->GetSafeHwnd() && IsWindowVisible())
        control->SetFocus();
}

void CBaseEditDialogBar::ApplyFieldColors(CRichEdit20Ctrl& control)
{
    if (!control.GetSafeHwnd())
        return;
    // Theme colours need both a page brush and an active flat theme. Without them a locked field
    // keeps the system's window text on the button face, and an open one gets the normal window
    // colours.
    const CVLMFCVisualManagerFlat* themed = m_hBackgroundBrush ? ThemedPageColors() : nullptr;
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF background = ::GetSysColor(COLOR_WINDOW);
    if (m_readOnly || m_contentLocked) {
        background = themed ? themed->m_clrDialogBarBackground : ::GetSysColor(COLOR_BTNFACE);
        if (themed)
            text = themed->m_clrEditText;
    } else if (themed) {
        background = themed->m_clrEditBackground;
        text = themed->m_clrEditText;
    }
    control.SetColors(text, background);
    // With a zero wParam the rich edit takes the colour from lParam instead of the system's window
    // colour.
    control.SendMessage(EM_SETBKGNDCOLOR, 0, LPARAM(background));
}

COLORREF CBaseEditDialogBar::PageBackgroundColor() const
{
    const CVLMFCVisualManagerFlat* themed = m_hBackgroundBrush ? ThemedPageColors() : nullptr;
    return themed ? themed->m_clrDialogBarBackground : ::GetSysColor(COLOR_BTNFACE);
}

const ControlColorSet* CBaseEditDialogBar::ThemedControlColors() const
{
    const CVLMFCVisualManagerFlat* themed = m_hBackgroundBrush ? ThemedPageColors() : nullptr;
    // The pointer leads into the visual manager, so callers neither own it nor should keep it
    // beyond the manager's life.
    return themed ? &themed->m_controlColors : nullptr;
}

LRESULT CBaseEditDialogBar::OnTitleLink(const ENLINK& link, CWnd* sender)
{
    switch (link.msg) {
    case WM_MOUSEMOVE:
        // Any move over the link withdraws the press, so the release that follows opens nothing. A
        // sender other than a CRichEdit20Ctrl is not held to this: its release opens the link
        // regardless.
        m_linkPressed = false;
        return 0;
    case WM_LBUTTONDOWN:
        m_linkPressed = true;
        return 0;
    case WM_LBUTTONUP:
        // A press that moved before the release selected text: no link opens.
        if (!dynamic_cast<CRichEdit20Ctrl*>(sender) || m_linkPressed)
            OnRichEditLinkNotify(m_hWnd, &link);
        return 0;
    case WM_LBUTTONDBLCLK:
        // A nonzero answer keeps the rich edit from handling the double click itself.
        return 1;
    default:
        return 0;
    }
}

HBRUSH CBaseEditDialogBar::PageControlColor(HDC dc, HWND control, UINT message)
{
    // Null sends WindowProc to the base class, so a page without a brush keeps the default look.
    if (!m_hBackgroundBrush)
        return nullptr;
    if (message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG)
        return m_hBackgroundBrush;
    if (message != WM_CTLCOLORSTATIC)
        return nullptr;
    const CVLMFCVisualManagerFlat* themed = ThemedPageColors();
    COLORREF background = themed ? themed->m_clrDialogBarBackground : ::GetSysColor(COLOR_BTNFACE);
    // The event page's reminder summary is a read-only field, drawn as one.
    if (::GetDlgCtrlID(control) == 1376)
        background = themed ? themed->m_clrEditBackground : ::GetSysColor(COLOR_WINDOW);
    ::SetBkColor(dc, background);
    ::SetTextColor(dc, themed ? themed->m_clrDialogBarText : ::GetSysColor(COLOR_WINDOWTEXT));
    return m_hBackgroundBrush;
}

LRESULT CBaseEditDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The stored handle may outlive its control, so it must still be a window and still belong to
    // this page before it gets the focus.
    case WM_SETFOCUS:
        // A remembered field that has since been locked or hidden gives way to the first one the user can reach.
        if (m_focusControl && ::IsWindow(m_focusControl) && ::IsChild(m_hWnd, m_focusControl) &&
            IsReachable(m_hWnd, m_focusControl)) {
            ::SetFocus(m_focusControl);
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
        HBRUSH brush = PageControlColor(HDC(wParam), HWND(lParam), message);
        const LRESULT result = brush ? LRESULT(brush) : CDialogBar::WindowProc(message, wParam, lParam);
        // A disabled field (the typed part of a locked time or duration combo) shows its text greyed,
        // whatever colour the page gives its labels.
        if (message == WM_CTLCOLORSTATIC && !::IsWindowEnabled(HWND(lParam))) {
            // This has to follow the brush lookup, because PageControlColor sets the text colour
            // too and would overwrite the grey.
            const CVLMFCVisualManagerFlat* themed = m_hBackgroundBrush ? ThemedPageColors() : nullptr;
            ::SetTextColor(HDC(wParam), themed ? themed->m_clrDialogBarGrayText : ::GetSysColor(COLOR_GRAYTEXT));
        }
        return result;
    }
    case WM_ERASEBKGND:
        if (m_hBackgroundBrush) {
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            ::FillRect(HDC(wParam), &client, m_hBackgroundBrush);
            // A nonzero result says the background is done, so the default erase does not paint
            // over the brush.
            return 1;
        }
        break;
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}

void CBaseEditDialogBar::PlaceNotes()
{
    CWnd* frame = GetParent();
    HWND notes = frame ? ::GetDlgItem(frame->m_hWnd, kFrameNotesId) : nullptr;
    if (!notes)
        return;
    // The placeholder's screen rectangle is converted to the frame's coordinates because the notes
    // editor is the frame's child. HWND_TOP lifts it above the page, which would otherwise cover
    // it.
    RECT rect;
    ::GetWindowRect(::GetDlgItem(m_hWnd, kNotesPlaceholderId), &rect);
    ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    ::SetWindowPos(notes, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOACTIVATE);
}

CRichEdit20Ctrl* CBaseEditDialogBar::FrameNotes() const
{
    CWnd* frame = GetParent();
    HWND container = frame ? ::GetDlgItem(frame->m_hWnd, kFrameNotesId) : nullptr;
    HWND control = container ? ::GetDlgItem(container, CRichEditContainer::kControlId) : nullptr;
    // The rich edit sits inside the container, hence the two lookups. FromHandlePermanent returns
    // only objects really attached to a window; a temporary wrapper would not have the type the
    // cast needs.
    return control ? dynamic_cast<CRichEdit20Ctrl*>(CWnd::FromHandlePermanent(control)) : nullptr;
}

void CBaseEditDialogBar::MoveControls(const int* ids, size_t count, int dy)
{
    for (size_t i = 0; i < count; ++i) {
        HWND control = ::GetDlgItem(m_hWnd, ids[i]);
        // Ids without a control on this page are passed over.
        if (!control)
            continue;
        RECT rect;
        ::GetWindowRect(control, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        ::SetWindowPos(control, nullptr, rect.left, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Only the top edge of the placeholder moves; the bottom stays. With top 100, bottom 300 and
    // dy 20 it goes to 120 with height 180, and with dy -20 to 80 with height 220. The height
    // stops at 0 when dy exceeds it.
    HWND notes = ::GetDlgItem(m_hWnd, kNotesPlaceholderId);
    RECT rect;
    ::GetWindowRect(notes, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    ::SetWindowPos(notes, nullptr, rect.left, rect.top + dy, rect.right - rect.left,
                   std::max<int>(0, int(rect.bottom - rect.top - dy)), SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceNotes();
}

void CBaseEditDialogBar::StretchWithPage(int cx, int cy, std::initializer_list<int> stretched)
{
    // Nothing is laid out for an empty size or before the template's width is known.
    if (cx <= 0 || cy <= 0 || m_templateWidth == 0)
        return;
    const int width = std::max(cx, m_templateWidth);
    const int height = std::max(cy, m_templateHeight);
    // Growth is measured from the last layout, so m_lastWidth and m_lastHeight must hold the
    // template's size before the first call. With a template width of 400, a page of 500 gives dx
    // 100; shrinking it to 300 is held at 400 and gives dx -100, which restores the original
    // widths.
    const int dx = width - m_lastWidth;
    const int dy = height - m_lastHeight;
    if (dx == 0 && dy == 0) {
        // The page may have moved without changing size, and the notes editor does not move along
        // with it.
        PlaceNotes();
        return;
    }
    auto stretch = [&](int id, int grow) {
        HWND control = ::GetDlgItem(m_hWnd, id);
        RECT rect;
        ::GetWindowRect(control, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        ::SetWindowPos(control, nullptr, 0, 0, rect.right - rect.left + dx, rect.bottom - rect.top + grow,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (int id : stretched)
        stretch(id, 0);
    stretch(kNotesPlaceholderId, dy);
    m_lastWidth = width;
    m_lastHeight = height;
    PlaceNotes();
}

BOOL CBaseEditDialogBar::PreTranslateMessage(MSG* msg)
{
    // A page is no dialog of its own, so nothing else walks its fields by Tab; Ctrl+Tab is the frame's (it
    // cycles the pages). A field that keeps Tab (the notes) keeps it.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000) &&
        MoveFocusByTab(msg->hwnd, (GetKeyState(VK_SHIFT) & 0x8000) != 0, msg))
        return TRUE;
    return CDialogBar::PreTranslateMessage(msg);
}

bool CBaseEditDialogBar::MoveFocusByTab(HWND from, bool back, MSG* msg)
{
    if (!from || !::IsChild(m_hWnd, from))
        return false;
    // The control is asked with the actual message, so one that wants Tab or all keys gets this
    // key itself.
    if (::SendMessageW(from, WM_GETDLGCODE, VK_TAB, LPARAM(msg)) & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
        return false;
    HWND field = from;
    // Focus may lie in an inner window such as a combo box's edit. Climbing to the page's direct
    // child makes the comparison and the search below start from the field itself; the IsChild
    // test above guarantees that the loop ends.
    while (::GetParent(field) != m_hWnd)
        field = ::GetParent(field);
    if (back && field == ::GetDlgItem(m_hWnd, GetFirstControlId()))
        return false;
    const HWND next = ::GetNextDlgTabItem(m_hWnd, field, back);
    // With a single tab stop the search returns the same field; false then leaves the key to the
    // base class.
    if (!next || next == field)
        return false;
    ::SetFocus(next);
    return true;
}
