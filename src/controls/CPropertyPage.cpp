/*
 * Makes a page's dialog as a child of the sheet and turns the sheet's notifications into virtual
 * calls. The sheet calls CreatePage first, then sends WM_NOTIFY with a PSN_ code; OnNotify picks
 * these out, Answer calls the matching operation and translates its BOOL into the number the sheet
 * expects. In the other direction, SetModified sends the page's window handle to the sheet.
 */
#include "controls/CPropertyPage.h"

#include "controls/CPropertySheet.h"
#include "framework/DialogManager.h"
#include "framework/Resources.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

namespace {
INT_PTR PageDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    // Other messages get 0, which leaves them to the default dialog handling.
    if (message != WM_INITDIALOG)
        return 0;
    // With no page object mapped to the handle, TRUE lets the dialog manager set the focus itself.
    auto* page = dynamic_cast<CPropertyPage*>(CWnd::FromHandlePermanent(hwnd));
    return page ? page->OnInitDialog() : TRUE;
}

// A page template made into a child control of the sheet: no frame or caption of its own, hidden
// until the sheet shows it, its controls in the sheet's tab order.
resources::DialogResource ChildTemplate(const resources::DialogResource& t)
{
    // Works on a copy, as the template found in the resources is also used for measuring and for
    // other pages.
    resources::DialogResource child = t;
    child.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_CENTER |
                               WS_DISABLED | WS_VISIBLE)) |
                  WS_CHILD | DS_CONTROL;
    child.exStyle = (t.exStyle & ~WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT;
    // The position is given by CreatePage, which moves the window to the sheet's page rectangle.
    child.x = child.y = 0;
    return child;
}
} // namespace

CPropertyPage::CPropertyPage(UINT templateId, LPCWSTR caption) : CDialog(templateId)
{
    // A caption given by the caller wins, even an empty one. With no caption and no template title
    // the tab's text stays empty.
    if (caption)
        m_strCaption = caption;
    else if (const resources::DialogResource* t = resources::FindDialog(templateId); t && t->caption)
        m_strCaption = t->caption;
}

BOOL CPropertyPage::CreatePage(HWND sheet, const RECT& place)
{
    const resources::DialogResource* t = resources::FindDialog(m_nIDHelp);
    // A page that already has a window is refused, so one page object cannot have two.
    if (!t || m_hWnd)
        return FALSE;
    resources::DialogResource child = ChildTemplate(*t);
    if (!CreateAttached([&] { return ::CreateDialogIndirectParamW(nullptr, &child, sheet, PageDlgProc, 0); }))
        return FALSE;
    ::SetWindowPos(m_hWnd, nullptr, place.left, place.top, RectWidth(place), RectHeight(place),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation follows directly on creation, where OnInitDialog runs, so the refill
    // starts with the second one. An override that skips this call also skips the refill.
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

// UpdateData gives FALSE when a check fails, and that keeps the page in place.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    // Goes through the virtual OnOK, so a page that stores its values there is served by Apply as
    // well.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

LRESULT CPropertyPage::OnWizardBack() { return 0; }

LRESULT CPropertyPage::OnWizardNext() { return 0; }

BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL changed)
{
    HWND sheet = ::GetParent(m_hWnd);
    if (sheet)
        ::SendMessageW(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

CPropertySheet* CPropertyPage::GetSheet() const
{
    // Null when the parent is not a property sheet.
    return dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

LRESULT CPropertyPage::Answer(UINT code)
{
    // The operations say TRUE for "go on", while most notifications use 0 for it, hence the
    // swapped values. A refused activation is -1, because other non-zero answers name a page by
    // template id.
    switch (code) {
    case PSN_SETACTIVE: return OnSetActive() ? 0 : -1;
    case PSN_KILLACTIVE: return OnKillActive() ? FALSE : TRUE;
    case PSN_APPLY: return OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
    case PSN_RESET: OnReset(); return 0;
    case PSN_QUERYCANCEL: return OnQueryCancel() ? FALSE : TRUE;
    case PSN_WIZBACK: return OnWizardBack();
    case PSN_WIZNEXT: return OnWizardNext();
    case PSN_WIZFINISH: return OnWizardFinish() ? FALSE : TRUE;
    default: return 0;
    }
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The codes are negative numbers in an unsigned field and count downwards, so PSN_FIRST is the
    // upper end of the range and PSN_QUERYCANCEL the lower. The sender must be the parent, so
    // notifications from the page's own controls go to the base class.
    if (header && header->hwndFrom == ::GetParent(m_hWnd) && header->code <= PSN_FIRST &&
        header->code >= PSN_QUERYCANCEL) {
        // Help has no virtual operation here and is left to the base class's handling.
        if (header->code == PSN_HELP)
            return CDialog::OnNotify(wParam, lParam, result);
        *result = Answer(header->code);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
