/*
 * Runs a search field with a search and a clear button that live in the non-client area, to the
 * right of the text. WM_NCCALCSIZE takes their room from the client area, Layout computes their
 * cells in window coordinates, and PaintFrame draws them. Mouse messages are converted to the same
 * coordinates and pass through PressButton, PointerMoved and PointerReleased to ButtonAct, which
 * notifies the parent. The search state and the text length together decide whether the clear
 * button is shown, and a change of that needs RecalcFrame before the redraw.
 */
#include "ui/controls/CEditSearchCtrl.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CEditSearchCtrl, CCustomEdit)

namespace {

// A COLORREF holds blue in its high byte, so this is RGB(171, 173, 179).
constexpr COLORREF kPlainBorder = 0xB3ADAB;

} // namespace

CEditSearchCtrl::CEditSearchCtrl() = default;

// Takes the colours from the active flat visual manager if that is wanted and there is one, else
// from a fixed black on white set. The cue colour is reloaded in both branches before it is mixed,
// so repeated calls do not fade it further.
void CEditSearchCtrl::UpdateColors()
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (m_useManagerColors && manager) {
        m_clrBorder = manager->m_clrBlockFrame;
        m_clrBackground = manager->m_clrBlockBackground;
        m_clrBackgroundFocused = manager->m_clrBlockBackground2;
        m_clrBackgroundText = manager->m_clrBlockBackground3;
        m_clrCue = manager->m_clrBlockText;
        m_clrTextFocused = manager->m_clrBlockContrastText1;
        m_clrText = manager->m_clrBlockContrastText2;
        m_darkGlyphs = manager->m_bDarkWindow;
    } else {
        m_clrBorder = kPlainBorder;
        m_clrBackground = m_clrBackgroundFocused = m_clrBackgroundText = RGB(255, 255, 255);
        m_clrCue = m_clrTextFocused = m_clrText = RGB(0, 0, 0);
        m_darkGlyphs = IsDarkColor(GetSysColor(COLOR_WINDOW));
    }
    // A cue text as dark as the typed text would read as typed: it is greyed towards the field.
    m_clrCue = MixColors(m_clrCue, m_clrBackground, 45);
    // The brushes have to follow the colours: OnChildNotify pairs a brush with the matching text
    // background, and a stale one would show as boxes behind the letters.
    m_brushBackground.DeleteObject();
    m_brushFocused.DeleteObject();
    m_brushText.DeleteObject();
    m_brushBackground.CreateSolidBrush(m_clrBackground);
    m_brushFocused.CreateSolidBrush(m_clrBackgroundFocused);
    m_brushText.CreateSolidBrush(m_clrBackgroundText);
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void CEditSearchCtrl::PreSubclassWindow()
{
    Setup();
    CCustomEdit::PreSubclassWindow();
}

// The icon size, colours, limit and font, whether the window was made here or taken over.
void CEditSearchCtrl::Setup()
{
    HDC dc = GetDC(nullptr);
    m_iconSize = MulDiv(16, GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(nullptr, dc);
    UpdateColors();
    // An icon of 16 pixels gives a button of 24, one of 20 gives 28; the minimum of 20 takes
    // effect for icons under 12. Width and clear flag must be set before RecalcFrame, as
    // WM_NCCALCSIZE reads them.
    m_buttonWidth = std::max(20, m_iconSize + 8);
    m_clearShown = m_searchState == kSearched || ::GetWindowTextLengthW(m_hWnd) > 0;
    SendMessage(EM_LIMITTEXT, kMaxText);
    m_font.DeleteObject();
    m_font.CreatePointFont(80, u"Segoe UI");
    // The edit merely borrows the font handle, so m_font has to stay alive while the window uses
    // it.
    SendMessage(WM_SETFONT, WPARAM(HFONT(m_font)), TRUE);
    RecalcFrame();
}

void CEditSearchCtrl::RecalcFrame()
{
    // SWP_FRAMECHANGED makes Windows ask for the client area again although the size stays the
    // same. Layout has to come afterwards, because it measures the new client origin.
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Layout();
}

void CEditSearchCtrl::RedrawFrame()
{
    // RDW_UPDATENOW paints before returning, so a pressed or released look is visible before a
    // notification keeps the parent busy.
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

// The buttons sit inside the frame at the right, the search button outermost.
void CEditSearchCtrl::Layout()
{
    RECT window{}, client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    // The distance from the window's corner to the client area's corner serves as the border width
    // on the opposite sides too. For a window of 200 by 24 with origin 1,1 and buttons of 24, the
    // search cell is 175,1 to 199,23, and the clear cell ends m_gap pixels left of it.
    m_ncOrigin = POINT{origin.x - window.left, origin.y - window.top};
    const int inset = m_ncOrigin.y;
    const int right = RectWidth(window) - m_ncOrigin.x;
    const RECT cell{right - m_buttonWidth, inset, right, RectHeight(window) - inset};
    m_searchRect = m_searchShown ? cell : RECT{};
    m_clearRect = RECT{};
    if (m_clearShown) {
        m_clearRect = cell;
        if (m_searchShown)
            OffsetRect(&m_clearRect, -(m_buttonWidth + m_gap), 0);
    }
}

CEditSearchCtrl::Button CEditSearchCtrl::ButtonAt(POINT p) const
{
    if (m_searchShown && PtInRect(&m_searchRect, p))
        return kSearchButton;
    if (m_clearShown && PtInRect(&m_clearRect, p))
        return kClearButton;
    return kNone;
}

POINT CEditSearchCtrl::ClientToWindowPoint(LPARAM lParam) const
{
    // The coordinates are read as signed: while the mouse is captured, the pointer may be left of
    // or above the client area. With origin 1,1 the client point 180,10 becomes 181,11.
    return POINT{short(LOWORD(lParam)) + m_ncOrigin.x, short(HIWORD(lParam)) + m_ncOrigin.y};
}

POINT CEditSearchCtrl::ScreenToWindowPoint(LPARAM lParam) const
{
    RECT window{};
    GetWindowRect(&window);
    // Non-client messages carry screen coordinates, which are negative on a monitor left of or
    // above the primary one.
    return POINT{short(LOWORD(lParam)) - window.left, short(HIWORD(lParam)) - window.top};
}

bool CEditSearchCtrl::Active() const
{
    return ::GetFocus() == m_hWnd || m_searchState != kIdle;
}

void CEditSearchCtrl::SetSearchState(int state)
{
    if (state == m_searchState)
        return;
    // The state is stored before the text is emptied, because the resulting EN_CHANGE can run
    // OnTextChanged, which reads it.
    m_searchState = state;
    if (state == kIdle && ::GetWindowTextLengthW(m_hWnd) > 0)
        SetWindowText(u"");
    // With the text gone the clear button may go too.
    const BOOL clear = m_searchState == kSearched || ::GetWindowTextLengthW(m_hWnd) > 0;
    if (clear != m_clearShown) {
        m_clearShown = clear;
        RecalcFrame();
    }
    RedrawFrame();
}

void CEditSearchCtrl::SendSearchNotify(UINT code)
{
    if (code == kClear) {
        SetSearchState(kIdle);
        // SetSearchState returns at once if the state is idle already, so text still in the field
        // is removed here. The parent is notified last and finds the field empty.
        if (::GetWindowTextLengthW(m_hWnd) > 0)
            SetWindowText(u"");
    }
    NMHDR header{m_hWnd, UINT_PTR(GetDlgCtrlID()), code};
    ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

// The first character brings the clear button, the last one takes it away unless a search stands.
void CEditSearchCtrl::OnTextChanged()
{
    const int length = ::GetWindowTextLengthW(m_hWnd);
    // A search that stands keeps the button; text merely typed and deleted again does not.
    const BOOL clear = m_searchState == kSearched || length > 0;
    if (clear != m_clearShown) {
        m_clearShown = clear;
        RecalcFrame();
        RedrawFrame();
    }
    // Editing the text after a search turns the state back to kTyped, which lets the search button
    // act again.
    if (length > 0 && m_searchState == kSearched) {
        m_searchState = kTyped;
        RedrawFrame();
    } else {
        m_searchState = length > 0 ? kTyped : kIdle;
    }
}

BOOL CEditSearchCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        OnTextChanged();
        // TRUE marks the notification as handled here, so the parent gets EN_CHANGE only if
        // m_passChangeOn is set.
        return !m_passChangeOn;
    }
    // The field's colours follow focus and text.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool focused = ::GetFocus() == m_hWnd;
        const bool text = ::GetWindowTextLengthW(m_hWnd) > 0;
        SetTextColor(dc, focused ? m_clrTextFocused : m_clrText);
        // Focus takes precedence over text, and text over the empty look. PaintFrame picks its
        // face colour by the same order, so the frame and the text area blend together.
        SetBkColor(dc, focused ? m_clrBackgroundFocused : text ? m_clrBackgroundText : m_clrBackground);
        if (result)
            *result = reinterpret_cast<LRESULT>(HBRUSH(focused ? m_brushFocused : text ? m_brushText : m_brushBackground));
        return TRUE;
    }
    return CCustomEdit::OnChildNotify(message, wParam, lParam, result);
}

bool CEditSearchCtrl::PressButton(Button button)
{
    if (button == kNone)
        return false;
    ::SetFocus(m_hWnd);
    ButtonState& state = State(button);
    state.down = state.in = true;
    // The capture brings the release to this window even if the pointer has left it. Captured
    // mouse messages arrive as client messages, hence the WM_MOUSEMOVE and WM_LBUTTONUP cases
    // beside the non-client ones.
    SetCapture(m_hWnd);
    RedrawFrame();
    return true;
}

void CEditSearchCtrl::ButtonAct(Button button)
{
    const int length = ::GetWindowTextLengthW(m_hWnd);
    if (length == 0) {
        // The clear button can outlast the text: deleting everything at once while the state is
        // kSearched keeps it shown. A click then still tells the parent to drop the search,
        // whereas searching for nothing is ignored.
        if (button == kClearButton)
            SendSearchNotify(kClear);
        return;
    }
    if (m_searchState == kIdle)
        ::SetFocus(m_hWnd);
    // In the state kSearched the button does nothing, so an unchanged text is not searched twice.
    // Sending kSearchNow leaves m_searchState as it is; kSearched has to be set through
    // SetSearchState.
    if (button == kSearchButton && (m_searchState == kIdle || m_searchState == kTyped))
        SendSearchNotify(kSearchNow);
    else if (button == kClearButton)
        SendSearchNotify(kClear);
}

// While a button is held its look follows whether the pointer is over it; a button only hot lets the
// capture go when the pointer leaves it. True when the move belongs to a held button.
bool CEditSearchCtrl::PointerMoved(POINT p)
{
    const Button over = ButtonAt(p);
    for (Button button : {kSearchButton, kClearButton}) {
        ButtonState& state = State(button);
        if (state.down) {
            // Redraws happen only when the pointer crosses the button's edge, not on every move.
            if (state.in != (over == button)) {
                state.in = over == button;
                RedrawFrame();
            }
            return true;
        }
        if (state.hot && over != button) {
            state.hot = false;
            if (::GetCapture() == m_hWnd)
                ReleaseCapture();
            RedrawFrame();
        }
    }
    return false;
}

// A held button acts when the pointer is released over it.
bool CEditSearchCtrl::PointerReleased(POINT p)
{
    for (Button button : {kSearchButton, kClearButton}) {
        ButtonState& state = State(button);
        if (!state.down)
            continue;
        if (::GetCapture() == m_hWnd)
            ReleaseCapture();
        // Capture and button states are cleared before ButtonAct, since the parent's handler runs
        // inside that call and may open a window or change the focus.
        m_search = m_clear = ButtonState{};
        RedrawFrame();
        if (ButtonAt(p) == button)
            ButtonAct(button);
        return true;
    }
    return false;
}

LRESULT CEditSearchCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        // A result of -1 means the creation failed and the window is about to go, so it is not set
        // up.
        if (result != -1)
            Setup();
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        Layout();
        return result;
    }
    case WM_NCCALCSIZE: {
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        // Whether wParam is TRUE or FALSE, lParam points at the proposed window rectangle first,
        // so one cast serves both forms. With both buttons 24 wide the right edge moves in by 48
        // plus m_gap, but not past the left edge.
        if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
            int cut = (m_searchShown ? m_buttonWidth : 0) + (m_clearShown ? m_buttonWidth : 0);
            if (m_searchShown || m_clearShown)
                cut += m_gap;
            rect->right = std::max(rect->left, rect->right - cut);
        }
        return result;
    }
    case WM_NCPAINT:
        PaintFrame();
        return 0;
    case WM_PAINT:
        // The cue appears only in an empty field without focus; otherwise the edit paints itself.
        if (::GetWindowTextLengthW(m_hWnd) > 0 || ::GetFocus() == m_hWnd)
            break;
        PaintCue();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        // Colours, button ink and the cue all depend on the focus, so frame and client area are
        // both repainted.
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
        return result;
    }
    case WM_NCHITTEST: {
        const LRESULT hit = CCustomEdit::WindowProc(message, wParam, lParam);
        // Reporting a caption makes Windows deliver the mouse over the buttons as non-client
        // messages. The handlers below must then keep handled clicks from the default procedure,
        // which would treat them as clicks on a title bar.
        if (ButtonAt(ScreenToWindowPoint(lParam)) != kNone)
            return HTCAPTION;
        return hit;
    }
    case WM_NCMOUSEMOVE: {
        const POINT p = ScreenToWindowPoint(lParam);
        const Button over = ButtonAt(p);
        if (!m_search.down && !m_clear.down && over != kNone && !State(over).hot) {
            // A hot button captures the mouse so that the pointer leaving it is noticed;
            // PointerMoved releases the capture then.
            SetCapture(m_hWnd);
            State(over).hot = true;
            RedrawFrame();
        }
        PointerMoved(p);
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        if (PressButton(ButtonAt(ScreenToWindowPoint(lParam))))
            return 0;
        break;
    case WM_NCLBUTTONDBLCLK:
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (PressButton(ButtonAt(ClientToWindowPoint(lParam))))
            return 0;
        break;
    case WM_MOUSEMOVE:
        if (PointerMoved(ClientToWindowPoint(lParam)))
            return 0;
        break;
    case WM_LBUTTONUP:
        if (PointerReleased(ClientToWindowPoint(lParam)))
            return 0;
        break;
    case WM_NCLBUTTONUP:
        if (PointerReleased(ScreenToWindowPoint(lParam)))
            return 0;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // This keeps the edit's context menu from opening over a button while the mouse is
        // captured.
        if (ButtonAt(ClientToWindowPoint(lParam)) != kNone)
            return 0;
        break;
    case WM_CANCELMODE: {
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        if (IsWindowEnabled() && ::GetCapture() == m_hWnd)
            ReleaseCapture();
        // A held button is dropped without acting: the later release finds no button down.
        m_search = m_clear = ButtonState{};
        RedrawFrame();
        return result;
    }
    default:
        break;
    }
    return CCustomEdit::WindowProc(message, wParam, lParam);
}

void CEditSearchCtrl::PaintFrame()
{
    HDC dc = GetWindowDC(m_hWnd);
    RECT window{}, client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    OffsetRect(&client, m_ncOrigin.x, m_ncOrigin.y);
    const RECT frame{0, 0, RectWidth(window), RectHeight(window)};
    const int saved = SaveDC(dc);
    // The edit paints its own client area, so the fill below has to leave it out.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    const bool focused = ::GetFocus() == m_hWnd;
    const bool text = ::GetWindowTextLengthW(m_hWnd) > 0;
    const COLORREF face = focused ? m_clrBackgroundFocused : text ? m_clrBackgroundText : m_clrBackground;
    FillSolid(dc, frame, face);
    FrameSolid(dc, frame, m_clrBorder);
    const COLORREF ink = Active() ? m_clrTextFocused : m_clrText;
    for (Button button : {kSearchButton, kClearButton}) {
        const RECT& cell = button == kSearchButton ? m_searchRect : m_clearRect;
        // Layout leaves the cell of a hidden button empty.
        if (IsRectEmpty(&cell))
            continue;
        const ButtonState& state = button == kSearchButton ? m_search : m_clear;
        // A held button is tinted more strongly while the pointer is over it, and falls back to
        // the hover tint when the pointer is dragged off, showing that a release there does
        // nothing.
        if (state.down && state.in)
            FillSolid(dc, cell, MixColors(face, ink, 25));
        else if (state.hot || (state.down && !state.in))
            FillSolid(dc, cell, MixColors(face, ink, 12));
        DrawGlyph(dc, cell, button, ink);
    }
    if (m_searchShown && m_clearShown)
        FillSolid(dc, RECT{m_searchRect.left - 1, m_searchRect.top, m_searchRect.left, m_searchRect.bottom}, m_clrBorder);
    RestoreDC(dc, saved);
    ReleaseDC(m_hWnd, dc);
}

// The magnifier and the cross, drawn at the icon size so they stay crisp at every DPI.
void CEditSearchCtrl::DrawGlyph(HDC dc, const RECT& cell, Button button, COLORREF ink) const
{
    const int size = std::min<int>(m_iconSize, std::min(RectWidth(cell), RectHeight(cell)));
    const int left = cell.left + (RectWidth(cell) - size) / 2;
    const int top = cell.top + (RectHeight(cell) - size) / 2;
    // The stroke grows with the icon: 1 pixel at size 16, 2 at size 24.
    const int pen = std::max(1, (size + 7) / 12);
    HPEN line = CreatePen(PS_SOLID, pen, ink);
    HGDIOBJ oldPen = SelectObject(dc, line);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (button == kSearchButton) {
        // At size 16 the lens spans 2 to 12, and the handle runs from 10 to 14, starting near the
        // lens's lower right rim.
        const int lens = size * 10 / 16;
        const int at = size * 2 / 16;
        Ellipse(dc, left + at, top + at, left + at + lens, top + at + lens);
        const int from = left + at + lens * 85 / 100;
        MoveToEx(dc, from, top + at + lens * 85 / 100, nullptr);
        LineTo(dc, left + size - at, top + size - at);
    } else {
        const int in = size * 4 / 16;
        MoveToEx(dc, left + in, top + in, nullptr);
        LineTo(dc, left + size - in, top + size - in);
        // LineTo leaves out its end point, which explains the shift by one: at size 16 the strokes
        // cover 4,4 to 11,11 and 11,4 to 4,11, a symmetrical cross.
        MoveToEx(dc, left + size - in - 1, top + in, nullptr);
        LineTo(dc, left + in - 1, top + size - in);
    }
    // The pen has to be out of the DC before it is deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(line);
}

void CEditSearchCtrl::PaintCue()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client{};
    GetClientRect(&client);
    // The cue is painted only for the empty, unfocused field, whose colour is this brush's.
    FillRect(dc, &client, m_brushBackground);
    const DWORD margins = DWORD(SendMessage(EM_GETMARGINS));
    client.left += LOWORD(margins);
    client.right -= HIWORD(margins);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, m_clrCue);
    // A cue wider than the field first drops its trailing hint in brackets ("(Ctrl+F)"), then ends in an
    // ellipsis: never a bracket cut open at the edge.
    CString cue = m_cueText;
    SIZE extent{};
    const int room = client.right - client.left;
    if (GetTextExtentPoint32W(dc, cue, cue.GetLength(), &extent) && extent.cx > room) {
        const int bracket = cue.ReverseFind(u'(');
        // In "Search (Ctrl+F)" the bracket is at index 7, which leaves "Search" after trimming. A
        // cue that starts with its bracket is kept whole, as nothing would remain of it.
        if (bracket > 0 && cue.Right(1) == u")") {
            cue = cue.Left(bracket);
            cue.TrimRight();
        }
    }
    DrawTextW(dc, cue, cue.GetLength(), &client, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &paint);
}
