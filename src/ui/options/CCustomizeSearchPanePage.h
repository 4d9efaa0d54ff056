// CCustomizeSearchPanePage: the search window's customization page (78, "Search"): the results' font,
// columns and sort order (as on a list's page, on the results table the window gives) and where the
// preview pane goes: "&Off", "&Right" or "&Bottom". The window reads the position after OK.
#pragma once

#include "ui/options/CCustomizeViewTablePage.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeSearchPanePage : public CCustomizeViewTablePage {
public:
    static constexpr UINT kSearchTemplateId = 30971;
    static constexpr int kPreviewCaption = 1024, kPreviewOff = 1084, kPreviewRight = 1085, kPreviewBottom = 1086;

    explicit CCustomizeSearchPanePage(CBaseTable* results);

    BOOL OnInitDialog() override;
    BOOL LoadSettings() override;
    BOOL SaveSettings() override;

    // 0 off, 1 right, 2 bottom: as the window had it before the sheet, as chosen after OK.
    int m_nPreviewPosition = 0;

private:
    CTextLine m_previewLine;
};
