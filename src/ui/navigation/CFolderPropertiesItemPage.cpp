/*
 * Runs a folder page from a table of check boxes, each tied by a member pointer to one int of the
 * folder's display settings. Opening the page copies the settings into the boxes. Saving works on
 * a copy of m_folder and hands it to StoreFolder only when the copy or the request holds something
 * to store.
 */
#include "ui/navigation/CFolderPropertiesItemPage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesItemPage, CFolderPropertiesBasePage)

CFolderPropertiesItemPage::CFolderPropertiesItemPage(UINT templateId, const CDbTreeFolderElem& folder,
                                                     CItemObjMan& items, const char16_t* typeText,
                                                     std::vector<SwitchBox> boxes)
    : CFolderPropertiesBasePage(templateId, folder, items), m_typeText(typeText), m_boxes(std::move(boxes))
{
}

BOOL CFolderPropertiesItemPage::OnInitDialog()
{
    CFolderPropertiesBasePage::OnInitDialog();
    m_color.SetOfferNone(TRUE);
    ShowNameFields(m_typeText, IsSystemFolder());
    ShowDefaultCheck();
    for (const SwitchBox& box : m_boxes)
        Check(box.control, m_folder.m_settings.*box.field != 0);
    return TRUE;
}

HRESULT CFolderPropertiesItemPage::SaveFolder()
{
    CDbTreeFolderElem work(m_folder);
    if (const HRESULT hr = TakeName(work); hr != 0)
        return hr;
    SaveRequest request;
    request.defaultType = WantsNewDefault() ? work.m_folderType : 0;
    for (const SwitchBox& box : m_boxes)
        work.m_settings.*box.field = IsChecked(box.control) ? 1 : 0;
    TakeColors(work);
    // Runs before the comparison, so what a derived page adds is not lost to the early return.
    AddToRequest(work, request);
    if (work.IsEqual(m_folder) && !request.Any())
        return 0;
    // A system folder never asks for a rename, whatever name the copy holds.
    request.rename = !IsSystemFolder() && work.GetName() != m_folder.GetName();
    request.settings = !(work.m_settings == m_folder.m_settings) || work.m_backgroundColor != m_folder.m_backgroundColor ||
                       work.m_textColor != m_folder.m_textColor;
    return StoreFolder(work, request);
}
