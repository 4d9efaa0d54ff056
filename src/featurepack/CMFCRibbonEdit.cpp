/*
 * Runs the life of a ribbon field's edit window. StartEditing creates the window on first use, or
 * anew under another parent, and lays it over the field; EndEditing hides it but keeps it for the
 * next time. The lasting text is m_strEdit: the window gets a copy when it opens and hands it back
 * only when the text is kept. Enter, Escape and focus changes all end in EndEditing, which does
 * nothing once the window is hidden, so nested calls are harmless.
 */
#include "featurepack/CMFCRibbonEdit.h"

#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonRichEditCtrl.h"
#include "framework/CWnd.h"
#include "platform/window/MessageCore.h"

CMFCRibbonEdit::CMFCRibbonEdit() = default;

CMFCRibbonEdit::~CMFCRibbonEdit()
{
    // The window goes before the element its messages reach.
    m_pWndEdit.reset();
}

void CMFCRibbonEdit::SetEditText(LPCWSTR text)
{
    m_strEdit = text ? text : u"";
    if (IsEditing())
        m_pWndEdit->SetWindowText(m_strEdit.GetString());
    Redraw();
}

CMFCRibbonRichEditCtrl* CMFCRibbonEdit::CreateEdit(DWORD style, CWnd* parent)
{
    auto* edit = new CMFCRibbonRichEditCtrl(*this);
    // On success the caller owns the window; StartEditing puts it in m_pWndEdit.
    if (!edit->Create(style, CRect(0, 0, 0, 0), parent, m_nID)) {
        delete edit;
        return nullptr;
    }
    return edit;
}

BOOL CMFCRibbonEdit::IsEditing() const
{
    return m_pWndEdit && m_pWndEdit->GetSafeHwnd() && ::IsWindowVisible(m_pWndEdit->GetSafeHwnd());
}

CRect CMFCRibbonEdit::GetEditWindowRect() const
{
    // Before a field rectangle is set the whole element serves; one scaled pixel on each side
    // leaves the frame visible.
    CRect rect = m_rectEdit.IsRectEmpty() ? m_rect : m_rectEdit;
    rect.DeflateRect(RibbonScale(1), RibbonScale(1));
    return rect;
}

BOOL CMFCRibbonEdit::StartEditing()
{
    HWND parent = GetParentWnd();
    if (!m_bHasEditBox || m_bIsDisabled || !parent || m_rect.IsRectEmpty())
        return FALSE;
    // The element may show in a pop-up now and on the ribbon later: the window follows it.
    if (m_pWndEdit && ::GetParent(m_pWndEdit->GetSafeHwnd()) != parent)
        m_pWndEdit.reset();
    if (!m_pWndEdit) {
        m_pWndEdit.reset(CreateEdit(WS_CHILD | ES_AUTOHSCROLL, CWnd::FromHandle(parent)));
        if (!m_pWndEdit)
            return FALSE;
        if (m_pRibbonBar)
            m_pWndEdit->SendMessage(WM_SETFONT, WPARAM(m_pRibbonBar->GetFont()), FALSE);
        // The text starts where the field draws it while closed.
        m_pWndEdit->SetMargins(UINT(RibbonScale(2)), 0);
    }
    HWND edit = m_pWndEdit->GetSafeHwnd();
    const HWND focus = ::GetFocus();
    // A second start while the edit window has the focus must not record that window as the place
    // to return to.
    if (focus != edit)
        m_hFocusBefore = focus;
    const CRect rect = GetEditWindowRect();
    ::MoveWindow(edit, rect.left, rect.top, rect.Width(), rect.Height(), FALSE);
    // Loaded only into a hidden window, so starting again during an edit keeps what was typed.
    if (!::IsWindowVisible(edit))
        m_pWndEdit->SetWindowText(m_strEdit.GetString());
    ::ShowWindow(edit, SW_SHOW);
    if (focus != edit)
        ::SetFocus(edit);
    m_pWndEdit->SetSel(0, -1);
    return TRUE;
}

void CMFCRibbonEdit::EndEditing(BOOL keepText)
{
    if (!IsEditing())
        return;
    HWND edit = m_pWndEdit->GetSafeHwnd();
    if (keepText) {
        CString text;
        m_pWndEdit->GetWindowText(text);
        m_strEdit = text;
        // Called while the window still shows, so a SetEditText made from here reaches the window
        // too.
        OnEditTextKept();
    }
    // Hidden first: the focus change below comes back here and finds nothing to end.
    ::ShowWindow(edit, SW_HIDE);
    // If the focus has already moved elsewhere, it stays there.
    if (::GetFocus() == edit)
        GiveFocusBack();
    Redraw();
}

void CMFCRibbonEdit::GiveFocusBack()
{
    HWND target = m_hFocusBefore;
    // Cleared before SetFocus, whose messages can lead back into this element.
    m_hFocusBefore = nullptr;
    if (!target || !::IsWindow(target) || (m_pWndEdit && target == m_pWndEdit->GetSafeHwnd()))
        target = m_pRibbonBar ? m_pRibbonBar->GetParentFrame() : nullptr;
    if (target && ::IsWindow(target))
        ::SetFocus(target);
}

void CMFCRibbonEdit::OnEditEnter()
{
    // The text is stored before the command runs, so its handler reads the new text from
    // GetEditText.
    EndEditing(TRUE);
    if (m_pRibbonBar)
        m_pRibbonBar->SetKeyboardFocus(nullptr);
    NotifyCommand();
}

void CMFCRibbonEdit::OnEditEscape()
{
    EndEditing(FALSE);
    if (m_pRibbonBar)
        m_pRibbonBar->SetKeyboardFocus(nullptr);
}

void CMFCRibbonEdit::OnSetFocus(BOOL on)
{
    if (on)
        StartEditing();
    else
        EndEditing(TRUE);
}

void CMFCRibbonEdit::OnAfterChangeRect(HDC dc)
{
    CMFCRibbonButton::OnAfterChangeRect(dc);
    PlaceEditWindow();
}

void CMFCRibbonEdit::PlaceEditWindow()
{
    if (!IsEditing())
        return;
    const CRect rect = GetEditWindowRect();
    ::MoveWindow(m_pWndEdit->GetSafeHwnd(), rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}
