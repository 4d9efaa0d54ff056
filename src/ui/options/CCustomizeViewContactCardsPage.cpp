#include "ui/options/CCustomizeViewContactCardsPage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"

CCustomizeViewContactCardsPage::CCustomizeViewContactCardsPage(int viewKind, CBaseTable* cards)
    : CCustomizeViewTablePage(viewKind, cards, kCardsTemplateId)
{
}

BOOL CCustomizeViewContactCardsPage::OnInitDialog()
{
    CCustomizeViewBasePage::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, kCaption, m_nViewKind == 61 ? u"Business Card" : u"View");
    return TRUE;
}

// The card page has neither the event list's box nor a column chooser: the base page's settings alone.
BOOL CCustomizeViewContactCardsPage::LoadSettings()
{
    return CCustomizeViewBasePage::LoadSettings();
}

BOOL CCustomizeViewContactCardsPage::SaveSettings()
{
    return CCustomizeViewBasePage::SaveSettings();
}
