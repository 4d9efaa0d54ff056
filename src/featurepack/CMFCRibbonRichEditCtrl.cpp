#include "featurepack/CMFCRibbonRichEditCtrl.h"

#include "draw/CDC.h"
#include "draw/Gdi.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/RichEditFormat.h"
#include "platform/window/SystemColors.h"

IMPLEMENT_DYNAMIC(CMFCRibbonRichEditCtrl, CEdit)

BEGIN_MESSAGE_MAP(CMFCRibbonRichEditCtrl, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CMFCRibbonRichEditCtrl::~CMFCRibbonRichEditCtrl()
{
    if (m_brush)
        DeleteObject(m_brush);
}

LRESULT CMFCRibbonRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_SETCHARFORMAT: {
        const auto* format = reinterpret_cast<const CHARFORMATW*>(lParam);
        if (!format || format->cbSize < sizeof(CHARFORMATW))
            return 0;
        // The field shows one format: only the colour means something here.
        if (format->dwMask & CFM_COLOR) {
            m_clrText = (format->dwEffects & CFE_AUTOCOLOR) ? kSystemColor : format->crTextColor;
            Invalidate();
        }
        return 1;
    }
    case EM_SETBKGNDCOLOR: {
        const COLORREF previous = m_clrBackground == kSystemColor ? GetSysColor(COLOR_WINDOW) : m_clrBackground;
        m_clrBackground = wParam ? kSystemColor : COLORREF(lParam);
        if (m_brush)
            DeleteObject(m_brush);
        m_brush = m_clrBackground == kSystemColor ? nullptr : CreateSolidBrush(m_clrBackground);
        Invalidate();
        return LRESULT(previous);
    }
    default: return CEdit::WindowProc(message, wParam, lParam);
    }
}

HBRUSH CMFCRibbonRichEditCtrl::CtlColor(CDC* dc, UINT)
{
    if (m_clrText != kSystemColor)
        dc->SetTextColor(m_clrText);
    if (!m_brush)
        return nullptr;
    dc->SetBkColor(m_clrBackground);
    return m_brush;
}

void CMFCRibbonRichEditCtrl::OnKillFocus(CWnd*)
{
    Default();
    // The ribbon's keyboard navigation ends with the window focus; the element then decides where
    // the focus goes, once it has settled (moving it from here would fight the move under way).
    if (CMFCRibbonBar* ribbon = m_edit.GetParentRibbonBar(); ribbon && ribbon->GetKeyboardFocus() == &m_edit) {
        ribbon->EndKeyboardFocusLater();
        return;
    }
    m_edit.EndEditing(TRUE);
}

BOOL CMFCRibbonRichEditCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    switch (msg->wParam) {
    case VK_RETURN: m_edit.OnEditEnter(); return TRUE;
    case VK_ESCAPE: m_edit.OnEditEscape(); return TRUE;
    case VK_DOWN:
    case VK_F4:
        // The field of a combo box drops its list from the keyboard too.
        if (auto* combo = dynamic_cast<CMFCRibbonComboBox*>(&m_edit); combo && !combo->IsDroppedDown()) {
            combo->DropDownList();
            return TRUE;
        }
        return FALSE;
    case VK_TAB:
        // Moving on is the ribbon's keyboard navigation; outside it the edit keeps the key.
        if (CMFCRibbonBar* ribbon = m_edit.GetParentRibbonBar(); ribbon && m_edit.IsFocused()) {
            ribbon->MoveKeyboardFocus((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
