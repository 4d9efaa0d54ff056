// CCustomizeSearchPaneSheet: "Advanced Search", the search window's customization sheet around its one
// page; after OK the window re-reads its table's settings, reloads the results when the changed flag is
// set, and moves its preview pane to the chosen place.
#pragma once

#include "ui/options/CCustomizeSearchPanePage.h"
#include "ui/options/CCustomizeViewSheet.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeSearchPaneSheet : public CCustomizeViewSheet {
public:
    // The position the window's preview has now (0 off, 1 right, 2 bottom).
    CCustomizeSearchPaneSheet(CBaseTable* results, int previewPosition, CWnd* parent);

    void AttachCaptionFont() override;
    void InitSheetCaption() override;
    BOOL SavePages() override;

    CCustomizeSearchPanePage& GetSearchPage() { return m_searchPage; }
    int GetPreviewPosition() const { return m_searchPage.m_nPreviewPosition; }

private:
    CCustomizeSearchPanePage m_searchPage;
};
