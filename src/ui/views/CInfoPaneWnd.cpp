#include "ui/views/CInfoPaneWnd.h"

#include "draw/CDC.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/InputRouting.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>
#include <string_view>

BOOL CInfoPaneWnd::Create(CWnd* parent)
{
    return CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_CLIPSIBLINGS, RECT{0, 0, 0, 0}, parent,
                    kControlId);
}

int CInfoPaneWnd::FixedHeight()
{
    return MulDiv(kBaseHeight, int(GetDpiForSystem()), 96);
}

HFONT CInfoPaneWnd::GetCaptionFont()
{
    const int dpi = int(GetDpiForSystem());
    if (!m_hCaptionFont || m_nCaptionFontDpi != dpi) {
        ReleaseCaptionFont();
        LOGFONTW font{};
        font.lfHeight = -MulDiv(12, dpi, 72);
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        const std::u16string_view face = u"Segoe UI";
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
    m_hCaptionFont = nullptr;
}

void CInfoPaneWnd::SetUpForView(int viewType, const CString& caption)
{
    m_nViewType = viewType;
    m_strCaption = caption;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CInfoPaneWnd::SetCaption(const CString& text)
{
    CString caption = text;
    if (m_nSearchMode != 0)
        caption += u" | Search Results";
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CInfoPaneWnd::HasStepButtons() const
{
    return (m_nViewType >= 1 && m_nViewType <= 4) || m_nViewType == 15;
}

CRect CInfoPaneWnd::GetStepButtonRect(UINT command) const
{
    if (!m_hWnd || !HasStepButtons() || (command != kPreviousCommand && command != kNextCommand))
        return CRect();
    // The tool bar's two buttons, 3 pixels from the left and centred vertically (at least 1 from the
    // top), 24 pixels square at 96 DPI.
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const int dpi = int(GetDpiForSystem());
    const int side = MulDiv(24, dpi, 96);
    const int left = MulDiv(3, dpi, 96) + (command == kNextCommand ? side : 0);
    const int top = std::max<int>(1, (client.Height() - side) / 2);
    return CRect(left, top, left + side, top + side);
}

UINT CInfoPaneWnd::StepButtonAt(POINT point) const
{
    for (UINT command : {kPreviousCommand, kNextCommand})
        if (GetStepButtonRect(command).PtInRect(point))
            return command;
    return 0;
}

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
    if (command == m_nPressedButton && command == m_nHotButton)
        dc.FillSolidRect(&rect, manager ? manager->m_clrPressed : ::GetSysColor(COLOR_BTNSHADOW));
    else if (command == m_nHotButton)
        dc.FillSolidRect(&rect, manager ? manager->m_clrHighlight : ::GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.m_hDC = nullptr;
    const COLORREF glyph = manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT);
    const int side = MulDiv(16, int(GetDpiForSystem()), 96);
    CSymbolicIcons::Instance().Draw(hdc, command == kPreviousCommand ? u"go-previous" : u"go-next", rect, side, glyph);
}

BOOL CInfoPaneWnd::IsPaneVisible() const
{
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void CInfoPaneWnd::UpdateColors(BOOL)
{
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
    dc.FillSolidRect(&client, manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_BTNFACE));
    CRect line(client.left, client.bottom - 1, client.right, client.bottom);
    dc.FillSolidRect(&line, manager ? manager->m_clrBorder : ::GetSysColor(COLOR_BTNSHADOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT));
    CRect text = client;
    text.DeflateRect(MulDiv(8, int(GetDpiForSystem()), 96), 0);
    if (HasStepButtons()) {
        PaintStepButton(hdc, kPreviousCommand);
        PaintStepButton(hdc, kNextCommand);
        // The caption starts 6 pixels right of the buttons.
        text.left = GetStepButtonRect(kNextCommand).right + MulDiv(6, int(GetDpiForSystem()), 96);
    }
    HGDIOBJ previous = ::SelectObject(hdc, GetCaptionFont());
    dc.DrawText(m_strCaption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    ::SelectObject(hdc, previous);
    dc.m_hDC = nullptr;
}

LRESULT CInfoPaneWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_DESTROY:
        ReleaseCaptionFont();
        return CBaseWnd::WindowProc(message, wParam, lParam);
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        Paint(dc.m_hDC);
        return 0;
    }
    case WM_MOUSEMOVE:
        SetHotButton(StepButtonAt(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}));
        return 0;
    case WM_MOUSELEAVE:
        SetHotButton(0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        m_nPressedButton = StepButtonAt(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        if (m_nPressedButton) {
            ::SetCapture(m_hWnd);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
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
        if (m_nPressedButton) {
            m_nPressedButton = 0;
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        return 0;
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
