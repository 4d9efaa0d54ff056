/*
 * Lets an edit child end its own editing by reporting to its parent. CreateEditor makes the window
 * with no size, so the parent still has to place and show it. WindowProc then sends the ending
 * keys and the focus loss up as WM_NOTIFY, and OnChildNotify paints with the brush that SetColors
 * keeps matched to m_background.
 */
#include "ui/controls/CEditInplace.h"

#include "draw/Gdi.h"
#include "platform/window/SystemColors.h"

IMPLEMENT_DYNAMIC(CEditInplace, CCustomEdit)

CEditInplace::CEditInplace()
    : m_text(GetSysColor(COLOR_WINDOWTEXT)), m_background(GetSysColor(COLOR_WINDOW)), m_brush(CreateSolidBrush(m_background))
{
}

CEditInplace::~CEditInplace()
{
    if (m_brush)
        DeleteObject(m_brush);
}

void CEditInplace::SetColors(COLORREF text, COLORREF background)
{
    m_text = text;
    m_background = background;
    if (m_brush)
        DeleteObject(m_brush);
    m_brush = CreateSolidBrush(background);
    if (m_hWnd)
        Invalidate();
}

BOOL CEditInplace::CreateEditor(CWnd* parent)
{
    if (m_hWnd && (GetStyle() & ES_MULTILINE))
        return TRUE;
    // ES_MULTILINE cannot be changed on an existing edit control, so a single-line window has to
    // be destroyed and made anew.
    if (m_hWnd)
        DestroyWindow();
    return Create(kStyle, RECT{0, 0, 0, 0}, parent, kControlId);
}

LRESULT CEditInplace::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (IsEditorKey(wParam)) {
            NMKEY key{{m_hWnd, UINT_PTR(GetDlgCtrlID()), NM_KEYDOWN}, UINT(wParam), UINT(HIWORD(lParam))};
            ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(key.hdr.idFrom), reinterpret_cast<LPARAM>(&key));
            return 0;
        }
        break;
    case WM_CHAR:
        // Swallowing WM_KEYDOWN does not stop the character that TranslateMessage has already
        // queued for the same key, so it is dropped here as well.
        if (wParam == u'\t' || wParam == u'\r' || wParam == u'\n' || wParam == 0x1B)
            return 0;
        break;
    case WM_KILLFOCUS: {
        // The edit finishes its own focus handling before the parent hears of the loss; after the
        // notification no member is touched.
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        NMHDR header{m_hWnd, UINT_PTR(GetDlgCtrlID()), NM_KILLFOCUS};
        ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
        return result;
    }
    default:
        break;
    }
    return CCustomEdit::WindowProc(message, wParam, lParam);
}

BOOL CEditInplace::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // An edit that is disabled or read-only asks with WM_CTLCOLORSTATIC instead of
    // WM_CTLCOLOREDIT, so both get the same answer.
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
        SetTextColor(reinterpret_cast<HDC>(wParam), m_text);
        SetBkColor(reinterpret_cast<HDC>(wParam), m_background);
        if (result)
            *result = reinterpret_cast<LRESULT>(m_brush);
        return TRUE;
    }
    return CCustomEdit::OnChildNotify(message, wParam, lParam, result);
}
