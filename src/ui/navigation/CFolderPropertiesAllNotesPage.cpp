/*
 * Shows the folder's name read-only and stores nothing but its colours. SaveColors puts the chosen
 * colours into a copy of the folder and passes the copy to StoreFolder only when it differs; the
 * All Tasks page calls it too before saving its own option.
 */
#include "ui/navigation/CFolderPropertiesAllNotesPage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesAllNotesPage, CFolderPropertiesBasePage)

CFolderPropertiesAllNotesPage::CFolderPropertiesAllNotesPage(const CDbTreeFolderElem& folder, CItemObjMan& items,
                                                             UINT templateId)
    : CFolderPropertiesBasePage(templateId, folder, items)
{
}

BOOL CFolderPropertiesAllNotesPage::OnInitDialog()
{
    CFolderPropertiesBasePage::OnInitDialog();
    ShowNameFields(m_folder.m_folderType == foldertype::kCalendarTasks ? u"Task Items" : u"Note Items", true);
    return TRUE;
}

HRESULT CFolderPropertiesAllNotesPage::SaveColors()
{
    CDbTreeFolderElem work(m_folder);
    TakeColors(work);
    if (work.IsEqual(m_folder))
        return 0;
    SaveRequest request;
    // If neither of these two colours differs, the request is empty and StoreFolder returns 0
    // without writing.
    request.settings = work.m_backgroundColor != m_folder.m_backgroundColor || work.m_textColor != m_folder.m_textColor;
    return StoreFolder(work, request);
}

HRESULT CFolderPropertiesAllNotesPage::SaveFolder()
{
    return SaveColors();
}
