/*
 * Adds a check box for a program-wide option to the colour page. The box is filled from the global
 * options, and a change goes to both the running options and the profile. The colours are saved
 * first, so when that fails the option stays untouched.
 */
#include "ui/navigation/CFolderPropertiesAllTasksPage.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesAllTasksPage, CFolderPropertiesAllNotesPage)

CFolderPropertiesAllTasksPage::CFolderPropertiesAllTasksPage(const CDbTreeFolderElem& folder, CItemObjMan& items)
    : CFolderPropertiesAllNotesPage(folder, items, kTemplate)
{
}

BOOL CFolderPropertiesAllTasksPage::OnInitDialog()
{
    CFolderPropertiesAllNotesPage::OnInitDialog();
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    Check(kShowCompleted, options && options->m_stc != 0);
    return TRUE;
}

HRESULT CFolderPropertiesAllTasksPage::SaveFolder()
{
    if (const HRESULT hr = SaveColors(); hr != 0)
        return hr;
    CGlobalOptionsData* options = GetGlobalOptionsData();
    const bool show = IsChecked(kShowCompleted);
    if (options && (options->m_stc != 0) != show) {
        options->m_stc = show ? 1 : 0;
        WriteProfileInt(u"Common", u"STC", show ? 1 : 0);
        // Marks the page as changed even when the colours were not.
        m_changed = TRUE;
    }
    return 0;
}
