/*
 * Adds the choice of a default Google label to the common item page, for folders below the Google
 * root only. OnInitDialog lists the labels and remembers the current one in m_currentLabel;
 * AddToRequest later compares the selection with it and adds the label's folder entry to the save
 * request. For other folders the combo is hidden and never subclassed, and that missing window is
 * what tells AddToRequest to do nothing.
 */
#include "ui/navigation/CFolderPropertiesContactPage.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "itemman/CItemObjMan.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"

IMPLEMENT_DYNAMIC(CFolderPropertiesContactPage, CFolderPropertiesItemPage)

CFolderPropertiesContactPage::CFolderPropertiesContactPage(const CDbTreeFolderElem& folder, CItemObjMan& items)
    : CFolderPropertiesItemPage(kTemplate, folder, items, u"Contact Items", {})
{
}

int CFolderPropertiesContactPage::FindCurrentLabel() const
{
    CDbTreeFolderStorage& tree = m_items.GetFolderTreeStorage();
    // A default that is missing from the tree or marked deleted is passed over, and the hidden
    // default category is used instead.
    if (const int entry = tree.GetDefaultFolderUid(foldertype::kLinked))
        if (const CDbTreeFolderElem* found = tree.FindByUid(entry); found && !(found->m_flags & folderflag::kDeleted))
            return found->m_categoryUid;
    const CCategoryObj* hidden = m_items.GetCategoryMan().FindHiddenDefault();
    return hidden ? int(hidden->m_uid) : 0;
}

BOOL CFolderPropertiesContactPage::OnInitDialog()
{
    CFolderPropertiesItemPage::OnInitDialog();
    const bool google = m_folder.m_rootType == folderroot::kGoogle;
    ::ShowWindow(::GetDlgItem(m_hWnd, kLabelText), google ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kLabel), google ? SW_SHOW : SW_HIDE);
    if (!google)
        return TRUE;
    ::SetDlgItemTextW(m_hWnd, folderpage::kCaptionFolder, u"Google Contacts");
    m_labels.SubclassDlgItem(kLabel, this);
    m_currentLabel = FindCurrentLabel();
    const CCategoryMan& categories = m_items.GetCategoryMan();
    for (int i = 0; i < categories.GetCount(); ++i) {
        const CCategoryObj* category = categories.GetAt(i);
        if (!category || !(category->m_flags & categoryflag::kHiddenTwin))
            continue;
        const int index = m_labels.AddString(category->m_name);
        // The id is attached at the index AddString returned, not at i: skipped categories and a
        // sorted list both make the two differ.
        m_labels.SetItemData(index, DWORD_PTR(category->m_uid));
        if (int(category->m_uid) == m_currentLabel)
            m_labels.SetCurSel(index);
    }
    return TRUE;
}

void CFolderPropertiesContactPage::AddToRequest(CDbTreeFolderElem&, SaveRequest& request)
{
    if (!m_labels.GetSafeHwnd())
        return;
    const int index = m_labels.GetCurSel();
    // Without a selection, as when the current label is not in the list, the default stays as it
    // is.
    if (index < 0)
        return;
    const int label = int(m_labels.GetItemData(index));
    if (label == m_currentLabel)
        return;
    // The combo holds category ids but the request needs the uid of a folder entry. If no entry is
    // found for the label, labelDefault stays unset.
    if (const CDbTreeFolderElem* entry = m_items.FindGoogleFolder(label))
        request.labelDefault = entry->m_uid;
}
