/*
 * Sizes, places and paints a tooltip window itself, in place of the system control's look. When
 * the control is about to resize the window, WindowProc refreshes the look, measures label and
 * description with CalcSize and writes the result into the pending position; the later WM_PAINT
 * draws the same parts through the same functions. Measuring and painting therefore have to agree
 * on fonts, margins and the one-pixel border. A description must be set before the control sizes
 * the tip, since it decides the font, the width and the height.
 */
#include "featurepack/CMFCToolTipCtrl.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/SystemColors.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMFCToolTipCtrl, CToolTipCtrl)

namespace {
constexpr COLORREF kDefault = 0xFFFFFFFF;
} // namespace

CMFCToolTipCtrl::CMFCToolTipCtrl(const CMFCToolTipInfo* params)
{
    SetParams(params);
}

CMFCToolTipCtrl::~CMFCToolTipCtrl()
{
    // Destroyed here, while the object still is a CMFCToolTipCtrl, so that the window's last
    // messages reach this class's overrides.
    if (m_hWnd)
        DestroyWindow();
    ReleaseFonts();
}

void CMFCToolTipCtrl::PostNcDestroy()
{
    ReleaseFonts();
}

// Nulls each handle it deletes, so it can run from both PostNcDestroy and the destructor. The
// fonts are made again on the next request.
void CMFCToolTipCtrl::ReleaseFonts()
{
    for (HFONT* font : {&m_hFallbackFont, &m_hBoldFont})
        if (*font) {
            DeleteObject(*font);
            *font = nullptr;
        }
    m_nFontDpi = 0;
}

BOOL CMFCToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    RegisterToolTipClass();
    HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                                owner, nullptr, nullptr, nullptr);
    // The system creates the window first and it is routed through this object only then; a window
    // that cannot be attached is destroyed rather than left without an owner object.
    if (hwnd && SubclassWindow(hwnd))
        return TRUE;
    if (hwnd)
        ::DestroyWindow(hwnd);
    return FALSE;
}

void CMFCToolTipCtrl::SetParams(const CMFCToolTipInfo* params)
{
    // Remembers whether the caller chose the look. WindowProc asks the visual manager again before
    // sizing only when this is FALSE, so a look passed in stays.
    m_bOwnParams = params != nullptr;
    if (params)
        m_Params = *params;
    else if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->GetToolTipInfo(m_Params);
    else
        m_Params = CMFCToolTipInfo();
}

void CMFCToolTipCtrl::SetFixedWidth(int regular, int largeImage)
{
    m_nFixedWidthRegular = regular;
    m_nFixedWidthLarge = largeImage;
}

int CMFCToolTipCtrl::GetFixedWidth() const
{
    return m_bLargeImage ? m_nFixedWidthLarge : m_nFixedWidthRegular;
}

CString CMFCToolTipCtrl::GetLabel() const
{
    CString label;
    if (m_hWnd) {
        const int length = ::GetWindowTextLengthW(m_hWnd);
        // One character more than the text length, for the terminating null that GetWindowTextW
        // writes.
        std::u16string buffer(size_t(length) + 1, u'\0');
        ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
        label = buffer.c_str();
    }
    label.Replace(u"\t", u"    ");
    return label;
}

HFONT CMFCToolTipCtrl::GetOwnFont()
{
    if (HFONT own = m_hWnd ? reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)) : nullptr)
        return own;
    return GetGlobalFont();
}

HFONT CMFCToolTipCtrl::GetGlobalFont()
{
    // Made again when the screen's DPI changed, with its bold form.
    const int dpi = GetScreenDpiY();
    // The two fonts share one DPI mark and are replaced together. The height is 9 points in
    // pixels: at 96 DPI 9 * 96 / 72 gives 12, at 144 DPI 18; the minus sign asks for character
    // height rather than cell height.
    if (!m_hFallbackFont || m_nFontDpi != dpi) {
        ReleaseFonts();
        LOGFONTW lf{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        lf.lfHeight = -MulDiv(9, dpi, 72);
        m_hFallbackFont = CreateFontIndirectW(&lf);
        lf.lfWeight = FW_BOLD;
        m_hBoldFont = CreateFontIndirectW(&lf);
        m_nFontDpi = dpi;
    }
    return m_hFallbackFont;
}

HFONT CMFCToolTipCtrl::GetBoldFont()
{
    // Called for its side effect: it makes the bold font, or remakes it after a DPI change.
    GetGlobalFont();
    return m_hBoldFont;
}

CPoint CMFCToolTipCtrl::GetMargin() const
{
    return CPoint(ScaleHeightToScreen(5), ScaleHeightToScreen(3));
}

CSize CMFCToolTipCtrl::OnDrawLabel(HDC dc, CRect rect, BOOL calcOnly)
{
    const BOOL bold = m_Params.m_bBoldLabel && !m_strDescription.IsEmpty();
    return DrawLabelWith(dc, rect, calcOnly, bold ? GetBoldFont() : GetGlobalFont());
}

CSize CMFCToolTipCtrl::DrawLabelWith(HDC dc, CRect rect, BOOL calcOnly, HFONT font)
{
    HGDIOBJ old = SelectObject(dc, font);
    const CString label = GetLabel();
    // DT_VCENTER works only together with DT_SINGLELINE, so a label with line breaks gets neither
    // and is drawn from the top.
    const BOOL multiLine = label.Find(u'\n') >= 0;
    // A label alone is centred in the tip's height; with a description it sits at the top.
    UINT format = DT_NOPREFIX | (multiLine ? 0u : DT_SINGLELINE | (m_strDescription.IsEmpty() ? DT_VCENTER : 0u));
    CRect r = rect;
    DrawTextW(dc, label.GetString(), label.GetLength(), &r, format | DT_CALCRECT);
    const CSize size(r.Width(), r.Height());
    if (!calcOnly) {
        // The measuring call shrank r to the text, so the full rectangle is restored; a single
        // line without description needs that whole height to be centred in. In the other cases
        // the bottom is cut to the measured height.
        r = rect;
        if (multiLine || !m_strDescription.IsEmpty())
            r.bottom = r.top + size.cy;
        DrawTextW(dc, label.GetString(), label.GetLength(), &r, format);
    }
    SelectObject(dc, old);
    return size;
}

CSize CMFCToolTipCtrl::OnDrawDescription(HDC dc, CRect rect, BOOL calcOnly)
{
    if (m_strDescription.IsEmpty())
        return CSize(0, 0);
    HGDIOBJ old = SelectObject(dc, GetOwnFont());
    constexpr UINT format = DT_WORDBREAK | DT_NOPREFIX;
    CRect r = rect;
    DrawTextW(dc, m_strDescription.GetString(), m_strDescription.GetLength(), &r, format | DT_CALCRECT);
    const CSize size(r.Width(), r.Height());
    if (!calcOnly)
        DrawTextW(dc, m_strDescription.GetString(), m_strDescription.GetLength(), &rect, format);
    SelectObject(dc, old);
    return size;
}

void CMFCToolTipCtrl::OnFillBackground(HDC dc, CRect rect, COLORREF& text, COLORREF& line)
{
    // The manager paints only when the look names no fill of its own, and may then change the text
    // and line colours through the references. Without a manager the system's tooltip colour is
    // used.
    if (m_Params.m_clrFill == kDefault) {
        if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance()) {
            manager->OnFillTooltip(dc, this, rect, text, line);
            return;
        }
    }
    FillSolid(dc, rect, m_Params.m_clrFill != kDefault ? m_Params.m_clrFill : GetSysColor(COLOR_INFOBK));
}

void CMFCToolTipCtrl::OnDrawBorder(HDC dc, CRect rect, COLORREF line)
{
    FillSolid(dc, CRect(rect.left, rect.top, rect.right, rect.top + 1), line);
    FillSolid(dc, CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), line);
    FillSolid(dc, CRect(rect.left, rect.top, rect.left + 1, rect.bottom), line);
    FillSolid(dc, CRect(rect.right - 1, rect.top, rect.right, rect.bottom), line);
}

void CMFCToolTipCtrl::OnDrawSeparator(HDC dc, int x1, int x2, int y)
{
    const COLORREF line = m_Params.m_clrBorder != kDefault ? m_Params.m_clrBorder : GetSysColor(COLOR_BTNSHADOW);
    FillSolid(dc, CRect(x1, y, x2, y + 1), line);
}

void CMFCToolTipCtrl::FollowPart(CWnd* owner, const RECT* part)
{
    // Removing the old tool first keeps a single tool under kPartTool; a null part just leaves
    // none.
    DelTool(owner, kPartTool);
    if (part)
        AddTool(owner, LPSTR_TEXTCALLBACKW, part, kPartTool);
}

BOOL CMFCToolTipCtrl::WatchesMessage(UINT message)
{
    switch (message) {
    case WM_MOUSEMOVE: case WM_MOUSELEAVE: case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN: case WM_SYSKEYDOWN: return TRUE;
    default: return FALSE;
    }
}

void CMFCToolTipCtrl::RelayOwnerMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!WatchesMessage(message) || !m_hWnd)
        return;
    // Rebuilds a MSG from the window procedure's arguments, because RelayEvent takes one; time and
    // pointer position are left zero.
    MSG msg{owner, message, wParam, lParam, 0, {0, 0}};
    RelayEvent(&msg);
}

CSize CMFCToolTipCtrl::CalcSize()
{
    HDC dc = GetDC(nullptr);
    const CPoint margin = GetMargin();
    // A fixed width counts only when there is a description; a label alone takes its own width.
    const int fixed = m_strDescription.IsEmpty() ? 0 : GetFixedWidth();
    const CSize label = OnDrawLabel(dc, CRect(0, 0, 32000, 32000), TRUE);
    m_nLabelHeight = label.cy;
    int width = label.cx;
    int height = label.cy;
    if (!m_strDescription.IsEmpty()) {
        // The description wraps at the fixed width, else at the look's widest description.
        const int wrap = fixed > 0 ? fixed - 2 * margin.x - 2 : std::max(label.cx, ScaleHeightToScreen(m_Params.m_nMaxDescrWidth));
        // The wrap width is the text area inside margins and border: a fixed width of 200 with a
        // margin of 5 leaves 200 - 10 - 2 = 188. At least 1 is passed, so a tiny fixed width
        // cannot give an empty or negative rectangle.
        const CSize description = OnDrawDescription(dc, CRect(0, 0, std::max(1, wrap), 32000), TRUE);
        width = std::max(width, description.cx);
        height += margin.y * 2 + description.cy;
    }
    ReleaseDC(nullptr, dc);
    // The 2 added each way is the border, one pixel on each side. A fixed width is a minimum here:
    // a longer label still widens the tip.
    CSize size(width + 2 * margin.x + 2, height + 2 * margin.y + 2);
    if (fixed > 0)
        size.cx = std::max(int(size.cx), fixed);
    return size;
}

void CMFCToolTipCtrl::Paint(HDC dc)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    COLORREF text = m_Params.m_clrText != kDefault ? m_Params.m_clrText : GetSysColor(COLOR_INFOTEXT);
    COLORREF line = m_Params.m_clrBorder != kDefault ? m_Params.m_clrBorder : GetSysColor(COLOR_WINDOWFRAME);
    // Runs before the border and the text because it can change both colours.
    OnFillBackground(dc, client, text, line);
    OnDrawBorder(dc, client, line);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, text);
    const CPoint margin = GetMargin();
    CRect inner = client;
    inner.DeflateRect(margin.x + 1, margin.y + 1);
    const CSize label = OnDrawLabel(dc, inner, FALSE);
    if (!m_strDescription.IsEmpty()) {
        // One margin below the label comes the separator, another below that the description;
        // these are the two margins CalcSize adds to the height.
        int y = inner.top + label.cy + margin.y;
        if (m_Params.m_bDrawSeparator)
            OnDrawSeparator(dc, inner.left, inner.right, y);
        OnDrawDescription(dc, CRect(inner.left, y + margin.y, inner.right, inner.bottom), FALSE);
    }
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
}

LRESULT CMFCToolTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_WINDOWPOSCHANGING: {
        // The control places the tip for its label alone: this look needs room for the description too.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOSIZE)) {
            // Fetched again for each sizing, so a changed visual manager shows in the next tip.
            if (!m_bOwnParams)
                SetParams(nullptr);
            const CSize size = CalcSize();
            pos->cx = size.cx;
            pos->cy = size.cy;
            // Only both coordinates at -1 mean no location; (-1, 40) is still taken as a place.
            // Clearing SWP_NOMOVE makes the new position count even if the control asked for a
            // resize alone.
            if (m_ptLocation.x != -1 || m_ptLocation.y != -1) {
                pos->x = m_ptLocation.x;
                pos->y = m_ptLocation.y;
                pos->flags &= ~SWP_NOMOVE;
            }
            if (!(pos->flags & SWP_NOMOVE)) {
                // Pulls the tip back inside the screen: 300 wide at x 1800 on a 1920 screen moves
                // to 1620. A tip larger than the screen starts at 0, keeping its beginning
                // visible.
                pos->x = std::max(0, std::min(pos->x, GetSystemMetrics(SM_CXSCREEN) - pos->cx));
                pos->y = std::max(0, std::min(pos->y, GetSystemMetrics(SM_CYSCREEN) - pos->cy));
            }
        }
        break;
    }
    // Reported as erased without drawing, since Paint fills the whole client area; this avoids a
    // flash of another background.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_hWnd, &paint);
        Paint(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    default: break;
    }
    return CToolTipCtrl::WindowProc(message, wParam, lParam);
}
