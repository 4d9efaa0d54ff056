/*
 * Extends the table page with a choice of preview position: the owner sets m_nPreviewPosition
 * before the window is made, loading checks the matching button, and saving turns the checked
 * button back into a number.
 */
#include "ui/options/CCustomizeSearchPanePage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>

namespace {
// The index in this array is the position value, so the order must stay off, right, bottom.
constexpr int kPositionButtons[] = {CCustomizeSearchPanePage::kPreviewOff, CCustomizeSearchPanePage::kPreviewRight,
                                    CCustomizeSearchPanePage::kPreviewBottom};
} // namespace

CCustomizeSearchPanePage::CCustomizeSearchPanePage(CBaseTable* results)
    : CCustomizeViewTablePage(78, results, kSearchTemplateId)
{
}

BOOL CCustomizeSearchPanePage::OnInitDialog()
{
    CCustomizeViewTablePage::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, kCaption, u"View");
    AttachCaptionLine(m_previewLine, kPreviewCaption);
    return TRUE;
}

BOOL CCustomizeSearchPanePage::LoadSettings()
{
    CCustomizeViewBasePage::LoadSettings();
    // An out-of-range position still checks a button: 5 becomes 2, the bottom one.
    const int position = std::clamp(m_nPreviewPosition, 0, 2);
    for (int i = 0; i < 3; ++i)
        SetChecked(kPositionButtons[i], i == position);
    return TRUE;
}

BOOL CCustomizeSearchPanePage::SaveSettings()
{
    if (!CCustomizeViewBasePage::SaveSettings())
        return FALSE;
    // With no button checked the position keeps its old value.
    for (int i = 0; i < 3; ++i)
        if (IsChecked(kPositionButtons[i]))
            m_nPreviewPosition = i;
    return TRUE;
}
