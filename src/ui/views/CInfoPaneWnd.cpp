/*
 * Draws the bar that shows a view's caption, previous and next buttons for some calendar views,
 * and a search box at the right. Layout, run on WM_SIZE and when the buttons come or go, computes
 * the rectangles that painting and the search area's mouse test use. The pane runs no search
 * itself: keys and notices from the box become requests posted to the top-level window, and the
 * setters bring the outcome back. Two states are kept apart, m_nSearchMode for the search and
 * m_bSearchActive for the focus, and the box has a search state of its own that must change
 * together with the mode.
 */
#include "ui/views/CInfoPaneWnd.h"

#include "controls/EditControl.h"
#include "core/dates/DateTimeTexts.h"
#include "draw/CDC.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/views/CCanvasWnd.h"

#include <algorithm>
#include <string_view>

namespace {

// The widest prompt: the search area is made for it.
constexpr std::u16string_view kWidestPrompt = u"Search Deleted Items (Ctrl+F)";

// Sizes are written for 96 DPI and scaled by the system DPI, rounded to the nearest pixel: 24
// becomes 36 at 144 DPI, and 7 becomes 9 at 120 DPI.
int Scaled(int pixels)
{
    return MulDiv(pixels, int(GetDpiForSystem()), 96);
}

int TextWidth(HDC dc, HFONT font, const CString& text)
{
    // The previous font is put back afterwards, so the caller's DC does not keep a font that may
    // be deleted later.
    HGDIOBJ previous = ::SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    ::SelectObject(dc, previous);
    return int(size.cx);
}

} // namespace

CInfoPaneWnd::CInfoPaneWnd()
{
    // A null status means that the caption is plain text. UpdateCaptionText chooses between text
    // and date by this status alone.
    m_date.SetStatus(COleDateTime::null);
}

CInfoPaneWnd::~CInfoPaneWnd()
{
    if (m_searchBox.GetSafeHwnd())
        m_searchBox.DestroyWindow();
}

BOOL CInfoPaneWnd::Create(CWnd* parent)
{
    // The window starts hidden and with no size. Layout ignores such a size, so nothing is placed
    // until the first real WM_SIZE.
    if (!CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, RECT{0, 0, 0, 0},
                  parent, kControlId))
        return FALSE;
    return CreateSearchBox();
}

BOOL CInfoPaneWnd::CreateSearchBox()
{
    // Comes first because CreateWindowExW looks the class up by its name.
    RegisterEditClass();
    // The position and width are provisional; Layout sets the real ones. The id is what WM_COMMAND
    // later checks.
    HWND edit = ::CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 100,
                                  Scaled(22), m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kSearchBoxId)), nullptr,
                                  nullptr);
    if (!edit || !m_searchBox.SubclassWindow(edit))
        return FALSE;
    m_searchBox.SetCueText(SearchPrompt(m_nViewType));
    m_searchBox.UpdateColors();
    return TRUE;
}

int CInfoPaneWnd::FixedHeight()
{
    return Scaled(kBaseHeight);
}

// The pane owns the font and keeps it until the DPI changes or the window is destroyed, so callers
// select it but must not delete it.
HFONT CInfoPaneWnd::GetCaptionFont()
{
    const int dpi = int(GetDpiForSystem());
    if (!m_hCaptionFont || m_nCaptionFontDpi != dpi) {
        ReleaseCaptionFont();
        LOGFONTW font{};
        // The negative height asks for a character height of 12 points: -16 at 96 DPI and -24 at
        // 144 DPI.
        font.lfHeight = -MulDiv(12, dpi, 72);
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        const std::u16string_view face = u"Segoe UI";
        // The copy writes no terminator; the zeroed structure supplies it.
        std::copy(face.begin(), face.end(), font.lfFaceName);
        m_hCaptionFont = CreateFontIndirectW(&font);
        m_nCaptionFontDpi = dpi;
    }
    return m_hCaptionFont;
}

void CInfoPaneWnd::ReleaseCaptionFont()
{
    if (m_hCaptionFont)
        DeleteObject(m_hCaptionFont);
    // Set to null so that a second call does nothing and the next GetCaptionFont makes a new font.
    m_hCaptionFont = nullptr;
}

CString CInfoPaneWnd::SearchPrompt(int viewKind)
{
    switch (viewKind) {
    case 1: case 2: case 3: case 4: case 11: case 15: return u"Search Events (Ctrl+F)";
    case 5: case 6: case 7: case 10: return u"Search Contacts (Ctrl+F)";
    case 8: case 9: case 12: return u"Search Notes (Ctrl+F)";
    case 13: return u"Search Tasks (Ctrl+F)";
    // SearchAreaWidth measures this same constant. A longer prompt added here has to become the
    // constant, or the area will be too narrow for it.
    case 14: return CString(kWidestPrompt.data(), int(kWidestPrompt.size()));
    default: return CString();
    }
}

// Groups the view kinds exactly as SearchPrompt does, and a new kind belongs in both. 0 means no
// category, and OnSearchBoxFocus then shows none.
UINT CInfoPaneWnd::SearchCategory(int viewKind)
{
    switch (viewKind) {
    case 1: case 2: case 3: case 4: case 11: case 15: return cmd::kEventSearchTools;
    case 5: case 6: case 7: case 10: return cmd::kContactSearchTools;
    case 8: case 9: case 12: return cmd::kNoteSearchTools;
    case 13: return cmd::kTaskSearchTools;
    case 14: return cmd::kDeletedSearchTools;
    default: return 0;
    }
}

void CInfoPaneWnd::SetUpForView(int viewType, const CString& caption)
{
    // The kind comes first, since it may lay the pane out anew and change the width of the
    // caption. The old date is dropped, so the caption is the given text until SetCaption brings a
    // date.
    SetViewKind(viewType);
    m_strText = caption;
    m_date.SetStatus(COleDateTime::null);
    UpdateCaptionText();
}

void CInfoPaneWnd::SetViewKind(int viewKind)
{
    // Read before the kind changes, because HasStepButtons depends on it. Going from kind 4 to 5
    // removes the buttons, and at 96 DPI the caption start moves from 57 to 6, so a new layout is
    // needed.
    const BOOL hadButtons = HasStepButtons();
    m_nViewType = viewKind;
    if (hadButtons != HasStepButtons() && m_hWnd) {
        CRect client;
        GetClientRect(&client);
        Layout(client.Width(), client.Height());
    }
    if (m_searchBox.GetSafeHwnd()) {
        m_searchBox.SetCueText(SearchPrompt(viewKind));
        ::InvalidateRect(m_searchBox.m_hWnd, nullptr, TRUE);
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CInfoPaneWnd::SetCaption(const CString& text)
{
    SetCaption(text, nullptr);
}

void CInfoPaneWnd::SetCaption(const CString& text, const COleDateTime* date)
{
    m_strText = text;
    // A valid date wins over the text, which is stored but not shown. A null or invalid date
    // returns the caption to the text.
    if (date && date->GetStatus() == COleDateTime::valid)
        m_date = *date;
    else
        m_date.SetStatus(COleDateTime::null);
    UpdateCaptionText();
}

void CInfoPaneWnd::UpdateCaptionText()
{
    CString caption;
    if (m_date.GetStatus() == COleDateTime::valid) {
        // Before the window exists the handle is null and GetDC gives the screen's DC, so the text
        // can still be measured.
        HDC dc = ::GetDC(m_hWnd);
        HFONT font = GetCaptionFont();
        // -1 is passed while no layout has given the caption a width. Layout calls this method
        // again for a date once the width is known.
        const int room = m_captionRect.IsRectEmpty() ? -1 : m_captionRect.Width();
        caption = FormatLongDateToFit(m_date, room,
                                      [dc, font](const CString& text) { return TextWidth(dc, font, text); });
        ::ReleaseDC(m_hWnd, dc);
    } else {
        caption = m_strText;
        // The suffix goes to text captions only; a date caption stays a date during a search.
        if (m_nSearchMode != kNoSearch)
            caption += u" | Search Results";
    }
    // An unchanged caption causes no repaint.
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &m_captionRect, TRUE);
}

void CInfoPaneWnd::SetSearchText(const CString& text)
{
    if (m_searchBox.GetSafeHwnd())
        m_searchBox.SetWindowText(text);
}

CString CInfoPaneWnd::GetSearchText() const
{
    return m_searchBox.GetSafeHwnd() ? m_searchBox.GetWindowText() : CString();
}

void CInfoPaneWnd::SetCueText(const CString& text)
{
    m_searchBox.SetCueText(text);
    if (m_searchBox.GetSafeHwnd())
        ::InvalidateRect(m_searchBox.m_hWnd, nullptr, TRUE);
}

void CInfoPaneWnd::SetSearchMode(int mode)
{
    // Any mode other than kNoSearch is taken as a search shown. The pending state can only be set
    // through SetSearchPending.
    m_nSearchMode = mode == kNoSearch ? kNoSearch : kSearchShown;
    if (m_searchBox.GetSafeHwnd()) {
        // The box's own state: idle empties it; a search shown keeps its clear button.
        m_searchBox.SetSearchState(m_nSearchMode == kNoSearch ? CEditSearchCtrl::kIdle : CEditSearchCtrl::kSearched);
        if (m_nSearchMode == kNoSearch && ::GetWindowTextLengthW(m_searchBox.m_hWnd) > 0)
            m_searchBox.SetWindowText(u"");
    }
    // Follows the change of mode, since the caption's suffix depends on it.
    UpdateCaptionText();
    RedrawSearchArea();
}

void CInfoPaneWnd::SetSearchPending()
{
    // With the mode pending and the box marked as typed, both Return and the box's own search
    // notice can post a request again; each is held back once the search is shown.
    m_nSearchMode = kSearchPending;
    if (m_searchBox.GetSafeHwnd())
        m_searchBox.SetSearchState(CEditSearchCtrl::kTyped);
    RedrawSearchArea();
}

BOOL CInfoPaneWnd::FocusSearchBox()
{
    // A hidden pane refuses, so the caller can tell that the focus did not move. On success the
    // whole text is selected and typing replaces it.
    if (!m_searchBox.GetSafeHwnd() || !::IsWindowVisible(m_hWnd))
        return FALSE;
    ::SetFocus(m_searchBox.m_hWnd);
    ::SendMessageW(m_searchBox.m_hWnd, EM_SETSEL, 0, -1);
    return TRUE;
}

BOOL CInfoPaneWnd::HasStepButtons() const
{
    return (m_nViewType >= 1 && m_nViewType <= 4) || m_nViewType == 15;
}

CRect CInfoPaneWnd::GetStepButtonRect(UINT command) const
{
    // The empty rectangle contains no point, so StepButtonAt finds nothing and PaintStepButton
    // draws nothing for views without buttons.
    if (!m_hWnd || !HasStepButtons() || (command != kPreviousCommand && command != kNextCommand))
        return CRect();
    // The tool bar's two buttons, 3 pixels from the left and centred vertically (at least 1 from the
    // top), 24 pixels square at 96 DPI.
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const int side = Scaled(24);
    // In a client 30 pixels high at 96 DPI, the previous button spans 3 to 27 and the next one 27
    // to 51, both with top (30 - 24) / 2 = 3. At a height of 20 the sum gives -2 and the top is
    // held at 1.
    const int left = Scaled(3) + (command == kNextCommand ? side : 0);
    const int top = std::max<int>(1, (client.Height() - side) / 2);
    return CRect(left, top, left + side, top + side);
}

CRect CInfoPaneWnd::GetSearchBoxRect() const
{
    CRect box;
    if (m_searchBox.GetSafeHwnd()) {
        ::GetWindowRect(m_searchBox.m_hWnd, &box);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
    }
    return box;
}

int CInfoPaneWnd::SearchAreaWidth() const
{
    HFONT font = m_searchBox.GetSafeHwnd() ? reinterpret_cast<HFONT>(::SendMessageW(m_searchBox.m_hWnd, WM_GETFONT, 0, 0))
                                           : nullptr;
    // WM_GETFONT returns null when the control has been given no font, and measuring needs one.
    if (!font)
        font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HDC dc = ::GetDC(m_hWnd);
    const int width = TextWidth(dc, font, CString(kWidestPrompt.data(), int(kWidestPrompt.size())));
    ::ReleaseDC(m_hWnd, dc);
    // At 96 DPI, 14 of these 48 pixels go to the insets Layout leaves at the two sides, so the box
    // is 34 pixels wider than the widest prompt.
    return width + Scaled(48);
}

void CInfoPaneWnd::Layout(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // The tool bar 3 pixels from the left, the caption 6 pixels right of it (of the left edge without it).
    const int toolBarRight = HasStepButtons() ? GetStepButtonRect(kNextCommand).right : 0;
    const int captionStart = toolBarRight + Scaled(6);
    // The search area gets the width it wants but at most half of the pane less the 6 pixel gap.
    // With buttons at 96 DPI and a width of 400 the limit is (400 + 51 - 57) / 2 = 197, so the
    // area starts at 203 and the caption runs from 57 to 200.
    const int area = std::max(0, std::min(SearchAreaWidth(), (width + toolBarRight - captionStart) / 2));
    // The bottom row of pixels is left out of the search area and the caption, because Paint draws
    // the border line there.
    m_searchArea = CRect(width - area, 0, width, height - 1);
    const int boxHeight = std::min(height - 2, Scaled(22));
    const int boxTop = std::max(1, (height - 1 - boxHeight) / 2);
    const int inset = Scaled(7);
    if (m_searchBox.GetSafeHwnd())
        ::SetWindowPos(m_searchBox.m_hWnd, nullptr, m_searchArea.left + inset, boxTop,
                       std::max(0, area - 2 * inset), boxHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // The right edge never falls left of the start, so a very narrow pane gives an empty caption,
    // not a reversed rectangle.
    m_captionRect = CRect(captionStart, 0, std::max(captionStart, m_searchArea.left - Scaled(3)), height - 1);
    // Only a date is worded to fit the width. Plain text stays the same and is cut with an
    // ellipsis when drawn.
    if (m_date.GetStatus() == COleDateTime::valid)
        UpdateCaptionText();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CInfoPaneWnd::RedrawSearchArea()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &m_searchArea, TRUE);
    // RDW_FRAME includes the box's nonclient area, which a plain invalidation would not repaint.
    if (m_searchBox.GetSafeHwnd())
        ::RedrawWindow(m_searchBox.m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
}

UINT CInfoPaneWnd::StepButtonAt(POINT point) const
{
    for (UINT command : {kPreviousCommand, kNextCommand})
        if (GetStepButtonRect(command).PtInRect(point))
            return command;
    return 0;
}

// Called on every mouse move, so it returns at once when nothing changes. TrackMouseEvent reports
// one leave per request and is therefore asked again each time a button becomes hot.
void CInfoPaneWnd::SetHotButton(UINT command)
{
    if (command == m_nHotButton)
        return;
    m_nHotButton = command;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    if (command) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
}

void CInfoPaneWnd::PaintStepButton(HDC hdc, UINT command)
{
    const CRect rect = GetStepButtonRect(command);
    if (rect.IsRectEmpty())
        return;
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    CDC dc;
    dc.m_hDC = hdc;
    // The pressed look needs the pointer still over the pressed button. Dragging off it removes
    // the look, just as releasing there sends no command.
    if (command == m_nPressedButton && command == m_nHotButton)
        dc.FillSolidRect(&rect, manager ? manager->m_clrPressed : ::GetSysColor(COLOR_BTNSHADOW));
    else if (command == m_nHotButton)
        dc.FillSolidRect(&rect, manager ? manager->m_clrHighlight : ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // The DC belongs to the caller, so the handle is taken out before dc goes out of scope; Paint
    // does the same.
    dc.m_hDC = nullptr;
    const COLORREF glyph = manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT);
    const int side = Scaled(16);
    CSymbolicIcons::Instance().Draw(hdc, command == kPreviousCommand ? u"go-previous" : u"go-next", rect, side, glyph);
}

BOOL CInfoPaneWnd::IsPaneVisible() const
{
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void CInfoPaneWnd::UpdateColors(BOOL)
{
    if (m_searchBox.GetSafeHwnd())
        m_searchBox.UpdateColors();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CInfoPaneWnd::Paint(HDC hdc)
{
    CDC dc;
    dc.m_hDC = hdc;
    CRect client;
    GetClientRect(&client);
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF background = manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_BTNFACE);
    // WM_ERASEBKGND erases nothing, so this fill must cover the whole client area and come before
    // everything else drawn.
    dc.FillSolidRect(&client, background);
    // The search area takes the active colour while the box is used or a search stands.
    if (m_bSearchActive || m_nSearchMode != kNoSearch) {
        const COLORREF active = manager ? manager->m_clrHighlight : ::GetSysColor(COLOR_HIGHLIGHT);
        dc.FillSolidRect(&m_searchArea, active);
    }
    CRect line(client.left, client.bottom - 1, client.right, client.bottom);
    dc.FillSolidRect(&line, manager ? manager->m_clrBorder : ::GetSysColor(COLOR_BTNSHADOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT));
    if (HasStepButtons()) {
        PaintStepButton(hdc, kPreviousCommand);
        PaintStepButton(hdc, kNextCommand);
    }
    CRect text = m_captionRect;
    HGDIOBJ previous = ::SelectObject(hdc, GetCaptionFont());
    dc.DrawText(m_strCaption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::SelectObject(hdc, previous);
    dc.m_hDC = nullptr;
}

void CInfoPaneWnd::PostRequest(int request)
{
    // Posted, not sent, so the key or notice that caused the request is fully handled before the
    // top-level window acts on it. Without a window nothing is posted.
    if (HWND root = m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr)
        ::PostMessageW(root, WM_APP, WPARAM(request), 0);
}

void CInfoPaneWnd::EndSearchFromBox()
{
    // The request only waits in the queue here, so the box has already been reset below by the
    // time the top-level window handles it.
    PostRequest(kRequestEndSearch);
    if (!m_searchBox.GetSafeHwnd())
        return;
    // Idle first, so that the emptied box drops its clear button.
    m_searchBox.SetSearchState(CEditSearchCtrl::kIdle);
    if (::GetWindowTextLengthW(m_searchBox.m_hWnd) > 0)
        m_searchBox.SetWindowText(u"");
    RedrawSearchArea();
}

void CInfoPaneWnd::OnSearchBoxFocus(BOOL fromNotice)
{
    if (m_bSearchActive)
        return;
    m_bSearchActive = TRUE;
    // While a search is pending or shown, the area already has the active colour and the category
    // is left as it is.
    if (m_nSearchMode != kNoSearch)
        return;
    RedrawSearchArea();
    if (fromNotice)
        if (IMainFrame* main = GetMainFrame(); main && SearchCategory(m_nViewType))
            main->ShowSearchContextCategory(int(SearchCategory(m_nViewType)));
}

void CInfoPaneWnd::OnSearchBoxKillFocus(HWND newFocus)
{
    // Focus moving to the pane itself or to a child does not count as leaving; the pane's
    // WM_SETFOCUS hands it straight back to the box.
    if (newFocus && (newFocus == m_hWnd || ::IsChild(m_hWnd, newFocus)))
        return;
    m_bSearchActive = FALSE;
    // While a search stands, the category is not taken away when the focus goes, for example to
    // the results.
    if (m_nSearchMode != kNoSearch)
        return;
    RedrawSearchArea();
    if (IMainFrame* main = GetMainFrame())
        main->ShowSearchContextCategory(0);
}

BOOL CInfoPaneWnd::PreTranslateMessage(MSG* msg)
{
    // Only keys pressed in the search box are treated here; all other messages go to the base
    // class.
    if (msg->message != WM_KEYDOWN || !m_searchBox.GetSafeHwnd() || msg->hwnd != m_searchBox.m_hWnd)
        return CBaseWnd::PreTranslateMessage(msg);
    switch (msg->wParam) {
    case VK_TAB:
        // Tab goes from the box to the active view of the canvas that holds the pane. If any link
        // in that chain is absent, the key gets its usual treatment.
        if (auto* canvas = dynamic_cast<CCanvasWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
            if (CBaseSectionManager* manager = canvas->GetSectionManager())
                if (CBaseViewWnd* view = manager->GetActiveView(); view && view->m_hWnd) {
                    ::SetFocus(view->m_hWnd);
                    return TRUE;
                }
        return CBaseWnd::PreTranslateMessage(msg);
    case VK_RETURN:
        // An empty box starts nothing; a search already shown for the text is not run again.
        if (::GetWindowTextLengthW(m_searchBox.m_hWnd) == 0 ||
            m_searchBox.GetSearchState() == CEditSearchCtrl::kSearched)
            return CBaseWnd::PreTranslateMessage(msg);
        PostRequest(kRequestSearch);
        return TRUE;
    case VK_ESCAPE:
        EndSearchFromBox();
        return TRUE;
    default:
        return CBaseWnd::PreTranslateMessage(msg);
    }
}

LRESULT CInfoPaneWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Reported as done because Paint fills the whole client area; erasing first would only add
        // flicker.
        return TRUE;
    case WM_DESTROY:
        ReleaseCaptionFont();
        return CBaseWnd::WindowProc(message, wParam, lParam);
    case WM_SIZE:
        Layout(LOWORD(lParam), HIWORD(lParam));
        return CBaseWnd::WindowProc(message, wParam, lParam);
    case WM_SETFOCUS:
        // The pane takes no keys itself and passes the focus to the box.
        if (m_searchBox.GetSafeHwnd())
            ::SetFocus(m_searchBox.m_hWnd);
        return 0;
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        Paint(dc.m_hDC);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kSearchBoxId && reinterpret_cast<HWND>(lParam) == m_searchBox.m_hWnd) {
            if (HIWORD(wParam) == EN_SETFOCUS)
                OnSearchBoxFocus(TRUE);
            else if (HIWORD(wParam) == EN_KILLFOCUS)
                OnSearchBoxKillFocus(::GetFocus());
        }
        return CBaseWnd::WindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == m_searchBox.m_hWnd) {
            if (header->code == CEditSearchCtrl::kSearchNow) {
                // The notice is answered with 1 even if no request is posted, which happens for an
                // empty box or when the search is already shown.
                if (::GetWindowTextLengthW(m_searchBox.m_hWnd) > 0 && m_nSearchMode != kSearchShown)
                    PostRequest(kRequestSearch);
                return 1;
            }
            if (header->code == CEditSearchCtrl::kClear) {
                EndSearchFromBox();
                return 1;
            }
        }
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
    case WM_MOUSEMOVE:
        // The casts to short keep the sign. With the mouse captured the pointer can be left of the
        // pane, and -5 would otherwise be read as 65531.
        SetHotButton(StepButtonAt(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}));
        return 0;
    case WM_MOUSELEAVE:
        SetHotButton(0);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message, so quick clicking on a step
    // button counts each press.
    case WM_LBUTTONDBLCLK:
        m_nPressedButton = StepButtonAt(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        if (m_nPressedButton) {
            ::SetCapture(m_hWnd);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        } else if (m_searchArea.PtInRect(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))})) {
            FocusSearchBox();
        }
        return 0;
    case WM_LBUTTONUP: {
        // The press is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that
        // handler then finds nothing left to cancel.
        const UINT pressed = m_nPressedButton;
        m_nPressedButton = 0;
        if (!pressed)
            return 0;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        // The step is the main window's command, as from the keyboard (Shift steps a day).
        if (StepButtonAt(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}) == pressed)
            ::SendMessageW(::GetAncestor(m_hWnd, GA_ROOT), WM_COMMAND, pressed, 0);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Still set here only if the capture was lost before the button was released. The press is
        // then dropped and no step is sent.
        if (m_nPressedButton) {
            m_nPressedButton = 0;
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return 0;
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
