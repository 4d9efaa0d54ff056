/*
 * Draws a vertical strip of letter buttons and tells the parent by WM_NOTIFY which one was
 * clicked. WM_CREATE makes the font and measures the button size, and WM_SIZE rebuilds the
 * buttons, joining letters in pairs when the height is short. The mouse handlers share m_hotIndex
 * and m_pressedIndex, positions in m_buttons with -1 for none, and invalidate the buttons whose
 * look changes.
 */
#include "ui/contacts/CContactsAlphabetBar.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/controls/CBaseWnd.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace {

// The pairs merged first when the bar is short.
constexpr char16_t kMergeOrder[13][2] = {{u'u', u'v'}, {u'o', u'p'}, {u'i', u'j'}, {u'c', u'd'}, {u'a', u'b'},
                                         {u'e', u'f'}, {u'g', u'h'}, {u'k', u'l'}, {u'm', u'n'}, {u'q', u'r'},
                                         {u's', u't'}, {u'w', u'x'}, {u'y', u'z'}};

// Darkens a colour to 225/255 of each channel: 255 becomes 225 and 128 becomes 113, while black
// stays black.
COLORREF Scaled(COLORREF color)
{
    return RGB(MulDiv(GetRValue(color), 225, 255), MulDiv(GetGValue(color), 225, 255), MulDiv(GetBValue(color), 225, 255));
}

void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

CContactsAlphabetBar::CContactsAlphabetBar() = default;
CContactsAlphabetBar::~CContactsAlphabetBar() = default;

BOOL CContactsAlphabetBar::Create(CWnd* parent)
{
    return CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, parent, kControlId);
}

// The full set is 27 buttons, "123" and 26 letters, and each button fewer joins one more pair of
// kMergeOrder. A count of 25 joins uv and op; the minimum of 14 joins all 13 pairs, so the clamp
// also keeps the index inside that table.
std::vector<CContactsAlphabetBar::Button> CContactsAlphabetBar::BuildButtons(int count)
{
    count = std::clamp(count, 14, 27);
    std::vector<Button> buttons;
    buttons.push_back(Button{u'0', u'9', RECT{}, u"123"});
    const int merged = 27 - count;
    bool pairStart[26] = {};
    for (int i = 0; i < merged; ++i)
        pairStart[kMergeOrder[i][0] - u'a'] = true;
    for (int c = 0; c < 26; ++c) {
        const char16_t letter = char16_t(u'a' + c);
        if (pairStart[c]) {
            CString label;
            label.Format(u"%c%c", letter, letter + 1);
            buttons.push_back(Button{letter, char16_t(letter + 1), RECT{}, label});
            ++c;
        } else {
            buttons.push_back(Button{letter, letter, RECT{}, CString(letter, 1)});
        }
    }
    return buttons;
}

void CContactsAlphabetBar::UpdateColors()
{
    if (const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive()) {
        m_separator = manager->m_clrListBorder;
        m_background = manager->m_clrListBackground;
        m_text = manager->m_clrListText;
        m_hotBackground = manager->m_clrListHotRow;
        m_hotText = manager->m_clrListSelectedOrHotText;
    } else {
        m_separator = GetSysColor(COLOR_BTNSHADOW);
        m_background = GetSysColor(COLOR_WINDOW);
        m_text = GetSysColor(COLOR_WINDOWTEXT);
        m_hotBackground = GetSysColor(COLOR_HIGHLIGHT);
        m_hotText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    m_pressedBackground = Scaled(m_hotBackground);
    m_pressedText = Scaled(m_hotText);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CContactsAlphabetBar::LayOut(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // n buttons need n heights and n - 1 gaps, hence the gap added to the height. With buttons of
    // 20 and a gap of 2, a height of 480 holds 482 / 22 = 21. A height of 200 holds only 9, so 14
    // buttons of 200 / 14 = 14 pixels are stacked without gaps.
    int count = m_buttonHeight + m_gap > 0 ? (height + m_gap) / (m_buttonHeight + m_gap) : 14;
    int buttonHeight = m_buttonHeight, gap = m_gap;
    if (count < 14) {
        count = 14;
        buttonHeight = height / 14;
        gap = 0;
    }
    m_buttons = BuildButtons(std::min(count, 27));
    int top = 0;
    for (Button& button : m_buttons) {
        // The last pixel column is left free for the separator that Paint draws.
        button.rect = RECT{0, top, width - 1, top + buttonHeight};
        top += buttonHeight + gap;
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// PtInRect leaves out the right and bottom edges, so two touching buttons do not both match; a
// point in a gap or on the separator gives -1.
int CContactsAlphabetBar::HitTest(POINT point) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (::PtInRect(&m_buttons[i].rect, point))
            return int(i);
    return -1;
}

// Indexes out of range are ignored, so callers can pass -1 or an index kept from before a resize.
void CContactsAlphabetBar::InvalidateButton(int index)
{
    if (index >= 0 && index < int(m_buttons.size()))
        ::InvalidateRect(m_hWnd, &m_buttons[size_t(index)].rect, TRUE);
}

void CContactsAlphabetBar::Paint(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    Fill(dc, client, m_background);
    Fill(dc, RECT{client.right - 1, 0, client.right, client.bottom}, m_separator);
    HGDIOBJ old = SelectObject(dc, m_font.GetSafeHandle() ? HGDIOBJ(m_font.GetSafeHandle()) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& button = m_buttons[i];
        const bool hot = int(i) == m_hotIndex;
        const bool pressed = int(i) == m_pressedIndex;
        COLORREF text = m_text;
        // The pressed look needs the pointer to be on the button; when it is dragged off, the
        // button is drawn plain although it is still pressed.
        if (hot && pressed) {
            Fill(dc, button.rect, m_pressedBackground);
            text = m_pressedText;
        } else if (hot) {
            Fill(dc, button.rect, m_hotBackground);
            text = m_hotText;
        }
        SetTextColor(dc, text);
        RECT r = button.rect;
        DrawTextW(dc, button.label.GetString(), button.label.GetLength(), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
}

// A joined button reports its first letter, so "uv" sends u, and "123" sends the character 0. The
// note can live on the stack because SendMessageW returns only after the parent has handled it.
void CContactsAlphabetBar::Notify(const Button& button)
{
    AlphabetBarNotify note{};
    note.header.hwndFrom = m_hWnd;
    note.header.idFrom = UINT_PTR(::GetDlgCtrlID(m_hWnd));
    note.header.code = UINT(kNotifyCode);
    note.character = int32_t(button.first);
    HWND parent = ::GetParent(m_hWnd);
    if (parent)
        ::SendMessageW(parent, WM_NOTIFY, WPARAM(note.header.idFrom), LPARAM(&note));
}

void CContactsAlphabetBar::OnButtonDown(POINT point)
{
    m_hotIndex = HitTest(point);
    ::SetCapture(m_hWnd);
    if (m_hotIndex >= 0) {
        m_pressedIndex = m_hotIndex;
        InvalidateButton(m_pressedIndex);
    }
}

// Capture is taken while the pointer is over the bar, so that the move that leaves it still
// arrives here and clears the hot button. While a button is pressed no other one becomes hot;
// coming back to the pressed one makes it hot again.
void CContactsAlphabetBar::OnMove(POINT point)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (m_pressedIndex < 0 && !::PtInRect(&client, point)) {
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        const int old = m_hotIndex;
        m_hotIndex = -1;
        InvalidateButton(old);
        return;
    }
    int hot = HitTest(point);
    if (m_pressedIndex >= 0 && hot != m_pressedIndex)
        hot = -1;
    if (hot != m_hotIndex) {
        if (m_hotIndex < 0 && hot >= 0)
            ::SetCapture(m_hWnd);
        else if (hot < 0 && m_pressedIndex < 0)
            ::ReleaseCapture();
        InvalidateButton(m_hotIndex);
        m_hotIndex = hot;
        InvalidateButton(m_hotIndex);
    } else if (::GetCapture() != m_hWnd) {
        ::SetCapture(m_hWnd);
    }
}

// A click counts only when the mouse is released over the button that was pressed; otherwise the
// button under the pointer becomes the hot one. m_pressedIndex is cleared before the repaint, so
// the pressed look disappears.
void CContactsAlphabetBar::OnButtonUp(POINT point)
{
    const int pressed = m_pressedIndex;
    if (pressed >= 0 && pressed == m_hotIndex && pressed < int(m_buttons.size()))
        Notify(m_buttons[size_t(pressed)]);
    else
        m_hotIndex = HitTest(point);
    m_pressedIndex = -1;
    InvalidateButton(m_hotIndex);
    InvalidateButton(pressed);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (!::PtInRect(&client, point) && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

LRESULT CContactsAlphabetBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The short casts keep the sign: with the mouse captured, points left of or above the bar have
    // negative coordinates.
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        const int dpi = GetScreenDpiY();
        LOGFONTW face{};
        // A negative height asks for the character height without internal leading: 9 points at 96
        // DPI give -12.
        face.lfHeight = -MulDiv(9, dpi, 72);
        face.lfWeight = FW_NORMAL;
        // The 9 counts the eight characters of the name and its terminator.
        std::char_traits<char16_t>::copy(face.lfFaceName, u"Segoe UI", 9);
        m_font.CreateFontIndirect(&face);
        HDC dc = ::GetDC(m_hWnd);
        HGDIOBJ old = SelectObject(dc, m_font.GetSafeHandle());
        SIZE size{};
        GetTextExtentPoint32W(dc, u"w-w", 3, &size);
        SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
        // 288 / 192 makes the button one and a half times the text size. At 96 DPI a text 20 wide
        // gives 30, and one 15 high gives 22.5, rounded to 23.
        m_buttonWidth = std::max(16, MulDiv(size.cx, 3 * 96, 192) * dpi / 96);
        m_buttonHeight = std::max(10, MulDiv(size.cy, 3 * 96, 192) * dpi / 96);
        UpdateColors();
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        LayOut(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnButtonDown(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMove(point);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(point);
        return 0;
    case WM_CANCELMODE:
        // With a hot button both indexes are cleared, so a later button-up finds nothing pressed
        // and sends no notification.
        if (m_hotIndex >= 0) {
            ::ReleaseCapture();
            const int old = m_hotIndex;
            m_hotIndex = m_pressedIndex = -1;
            InvalidateButton(old);
        }
        return 0;
    case WM_SETFOCUS:
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
