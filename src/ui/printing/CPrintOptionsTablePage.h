// CPrintOptionsTablePage: the table style's page: the columns of the current view or the list's own
// print columns ("TCS"), and whether every column is fitted on one page width ("FCP"). Its keys live
// in the section of the printed kind of list (PrintTableSection), so the task list's choices stay
// apart from the event list's; the fonts of style 7 stay in the style's own section. Calendar views
// have no current columns: there the list's own columns are always printed.
#pragma once

#include "ui/printing/CPrintOptionsBasePage.h"

class QRVN_UIPRINTING_EXPORT CPrintOptionsTablePage : public CPrintOptionsBasePage {
public:
    static constexpr UINT kTemplateId = 30850;
    static constexpr int kCurrentColumns = 1084, kFollowingColumns = 1085, kFitColumns = 1476;

    CPrintOptionsTablePage(int style, int sourceKind);

    BOOL OnInitDialog() override;
    BOOL LoadPage() override;
    BOOL SavePage() override;
    CString GetSettingsSection(int style) override;
    int GetTableKind() const { return m_nTableKind; }

private:
    bool IsCalendarSource() const { return m_nSourceKind == 1 || m_nSourceKind == 3 || m_nSourceKind == 4; }
    int m_nTableKind;
};
