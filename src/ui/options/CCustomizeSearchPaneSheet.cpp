/*
 * Runs the search page in a sheet: the constructor hands it the preview position before the page
 * is added, and after a successful save the owner reads the result back.
 */
#include "ui/options/CCustomizeSearchPaneSheet.h"

#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"

CCustomizeSearchPaneSheet::CCustomizeSearchPaneSheet(CBaseTable* results, int previewPosition, CWnd* parent)
    : CCustomizeViewSheet(78, parent), m_searchPage(results)
{
    m_searchPage.m_nPreviewPosition = previewPosition;
    AddPage(&m_searchPage);
}

void CCustomizeSearchPaneSheet::AttachCaptionFont()
{
    // The page borrows this handle and uses it while attaching its caption lines, so it must be
    // set before the page initializes.
    m_searchPage.m_pCaptionFont = static_cast<HFONT>(m_captionFont.GetSafeHandle());
}

void CCustomizeSearchPaneSheet::InitSheetCaption()
{
    ::SetWindowTextW(m_hWnd, u"Advanced Search");
    if (HWND support = ::GetDlgItem(m_hWnd, kSupportPane)) {
        ::ShowWindow(support, SW_HIDE);
        ::EnableWindow(support, FALSE);
    }
}

BOOL CCustomizeSearchPaneSheet::SavePages()
{
    if (!m_searchPage.SaveSettings())
        return FALSE;
    // A moved preview alone does not set this flag; the position is read separately.
    m_bChanged = m_searchPage.IsChanged();
    return TRUE;
}
