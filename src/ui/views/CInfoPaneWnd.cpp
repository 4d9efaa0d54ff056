#include "ui/views/CInfoPaneWnd.h"

#include "draw/CDC.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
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
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
