/*
 * Gives the four pane sheets one shared base that handles caption, font and saving for a sheet
 * with a single page. Each derived sheet owns its page, passes it to the base by reference and
 * adds it in its own constructor body.
 */
#include "ui/options/CCustomizePaneSheets.h"

#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"

// The page is a member of the derived sheet and is not constructed yet at this point, so only its
// reference may be kept here.
CCustomizePaneSheet::CCustomizePaneSheet(CCustomizeViewBasePage& page, int viewKind, const char16_t* caption,
                                         CWnd* parent)
    : CCustomizeViewSheet(viewKind, parent), m_embedded(page), m_caption(caption)
{
}

void CCustomizePaneSheet::AttachCaptionFont()
{
    m_embedded.m_pCaptionFont = static_cast<HFONT>(m_captionFont.GetSafeHandle());
}

void CCustomizePaneSheet::InitSheetCaption()
{
    ::SetWindowTextW(m_hWnd, m_caption);
    // Hiding alone would leave the button reachable through its keyboard mnemonic, so it is
    // disabled too.
    if (HWND support = ::GetDlgItem(m_hWnd, kSupportPane)) {
        ::ShowWindow(support, SW_HIDE);
        ::EnableWindow(support, FALSE);
    }
}

BOOL CCustomizePaneSheet::SavePages()
{
    // If the page cannot save, the sheet's changed flag and page flags stay as they were.
    if (!m_embedded.SaveSettings())
        return FALSE;
    m_bChanged = m_embedded.IsChanged();
    TakePageFlags();
    return TRUE;
}

// 55 is also the number CCustomizeNavigationPanePage passes to its own base; the preview pair
// shares 56 in the same way.
CCustomizeNavigationPaneSheet::CCustomizeNavigationPaneSheet(CWnd* parent)
    : CCustomizePaneSheet(m_panePage, 55, u"Customize Navigation Pane", parent)
{
    AddPage(&m_panePage);
}

CCustomizePreviewPaneSheet::CCustomizePreviewPaneSheet(CWnd* parent)
    : CCustomizePaneSheet(m_panePage, 56, u"Customize Preview Pane", parent)
{
    AddPage(&m_panePage);
}

CCustomizeSectionsPaneSheet::CCustomizeSectionsPaneSheet(BOOL paneShown, CWnd* parent)
    : CCustomizePaneSheet(m_panePage, 48, u"Customize Sections Pane", parent), m_panePage(paneShown)
{
    AddPage(&m_panePage);
}

CCustomizeToDoPaneSheet::CCustomizeToDoPaneSheet(CItemObjMan* items, CWnd* parent)
    : CCustomizePaneSheet(m_panePage, 84, u"Customize Support Pane", parent), m_panePage(items)
{
    AddPage(&m_panePage);
}
