// CCustomizeViewRemindersPage: the reminder list's page (79): the table page's font, columns and sort
// order, and how the rows look: standard selection ("LSM"), folder colours ("UFC"), category colours
// ("UMC") and item colours ("DUC"). A changed look makes the list read its rows again.
#pragma once

#include "ui/options/CCustomizeViewTablePage.h"

class QRVN_UIOPTIONS_EXPORT CCustomizeViewRemindersPage : public CCustomizeViewTablePage {
public:
    static constexpr UINT kRemindersTemplateId = 30951;
    static constexpr int kPreviewCaption = 1024, kStandardSelection = 1555, kFolderColors = 1829,
                         kCategoryColors = 1356, kItemColors = 1837;

    CCustomizeViewRemindersPage(int viewKind, CBaseTable* reminders);

    BOOL OnInitDialog() override;
    BOOL LoadSettings() override;
    BOOL SaveSettings() override;

private:
    CTextLine m_previewLine;
};
