/*
 * Shows the event folders as a check list and stores which of them are ticked in each folder's
 * "sdn" setting. OnInitDialog attaches the folder's uid to every entry, and Store uses it to find
 * the folder again and collects those whose tick differs from the setting. OnOK saves this batch,
 * reloads the folder tree if something was saved, and closes the dialog.
 */
#include "ui/options/CDateNavigatorCalendarsDlg.h"

#include "controls/CommonControls.h"
#include "core/windowing/MessageBoxes.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/controls/CCheckListBoxItemData.h"

#include <vector>

CDateNavigatorCalendarsDlg::CDateNavigatorCalendarsDlg(CItemObjMan& items, CWnd* parent)
    : CDialog(kTemplateId, parent), m_items(items)
{
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
}

BOOL CDateNavigatorCalendarsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // The list control must be attached before the loop below can add entries to it.
    m_calendars.SubclassDlgItem(kCalendars, this);
    m_calendars.SetCheckStyle(BS_AUTOCHECKBOX);
    CDbTreeFolderStorage& tree = m_items.GetFolderTreeStorage();
    CArray<CFolderInfo> folders;
    tree.CollectFolders(itemkind::kEvent, folders);
    for (int i = 0; i < folders.GetSize(); ++i) {
        const CDbTreeFolderElem* folder = tree.FindByUid(folders[i].m_uid);
        // A folder that can't be found in the tree, or whose own type is not the events type, is
        // left out.
        if (!folder || folder->m_folderType != foldertype::kEvents)
            continue;
        const int entry = m_calendars.AddString(folder->GetName());
        if (entry < 0)
            continue;
        // A folder without colours of its own (text and background alike) is drawn in the list's.
        const bool coloured = folder->m_textColor != folder->m_backgroundColor;
        const COLORREF text = coloured ? folder->m_textColor : CCheckListBoxItemData::kNoColor;
        const COLORREF background = coloured ? folder->m_backgroundColor : CCheckListBoxItemData::kNoColor;
        // The index returned by AddString is used, as a sorted list box may insert the entry
        // anywhere. The uid kept in the data makes Store independent of that order.
        m_calendars.SetItemData(entry, uintptr_t(new CCheckListBoxItemData(uintptr_t(folder->m_uid), text, background,
                                                                          DWORD(folder->m_uid))));
        if (folder->m_settings.sdn != 0)
            m_calendars.SetCheck(entry, BST_CHECKED);
    }
    return TRUE;
}

HRESULT CDateNavigatorCalendarsDlg::Store()
{
    m_bSaved = FALSE;
    CDbTreeFolderStorage& tree = m_items.GetFolderTreeStorage();
    std::vector<CDbTreeFolderElem> changed;
    for (int entry = 0; entry < m_calendars.GetCount(); ++entry) {
        const CCheckListBoxItemData* data = m_calendars.GetItemObject(entry);
        const CDbTreeFolderElem* folder = data ? tree.FindByUid(int(data->m_value)) : nullptr;
        const bool checked = m_calendars.GetCheck(entry) != 0;
        // Entries whose tick already matches the setting are skipped: an "sdn" of 1 with a tick
        // needs no save.
        if (!folder || (folder->m_settings.sdn != 0) == checked)
            continue;
        // The tree hands out a const element, so the new value goes into a copy and the tree
        // itself stays unchanged until it is reloaded.
        CDbTreeFolderElem copy;
        copy.CopyFields(*folder);
        copy.m_settings.sdn = checked ? 1 : 0;
        changed.push_back(copy);
    }
    // Nothing to save is a success with m_bSaved still FALSE, which lets OnOK skip the reload.
    if (changed.empty())
        return 0;
    const HRESULT hr = m_items.SaveFoldersUserSettings(changed);
    if (hr == 0)
        m_bSaved = TRUE;
    return hr;
}

void CDateNavigatorCalendarsDlg::OnOK()
{
    HRESULT hr = Store();
    if (hr == 0 && m_bSaved)
        hr = m_items.ReloadFolderTree();
    // Covers a failed save as well as a failed reload. The dialog closes with IDCANCEL in both
    // cases, so that result does not prove that nothing was stored.
    if (hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}
