/*
 * Shows the folders of the chosen Outlook files as a tree and turns the checked rows back into
 * folder ids. Each activation rebuilds the tree: a file is opened, its folders are walked
 * recursively, and the file is closed again, so the rows carry all that Finish needs. A row owns a
 * heap-allocated info object with either the file's index or the folder's node id, freed when the
 * tree reports the row's deletion. The wastebasket id is shared state that must be set for the
 * current file before its folders are walked.
 */
#include "ui/wizards/CImportPageOutlookFolders.h"

#include "controls/PropertySheetTypes.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "core/windowing/MessageBoxes.h"
#include "exchange/pst/FolderKinds.h"
#include "exchange/pst/PstReader.h"
#include "ui/wizards/COutlookTreeFolderInfo.h"
#include "ui/wizards/CImportSheet.h"

namespace {

// MAPI property ids of a folder: whether it has subfolders, and how many messages it holds.
constexpr uint16_t kSubfolders = 0x360A;
constexpr uint16_t kContentCount = 0x3602;

CString Wide(const std::u16string& text) { return CString(text.c_str(), int(text.size())); }

// The icon of an item kind in the program's item-kind images: 1 events, 2 contacts, 3 notes, 4 tasks.
int ItemKindImage(int itemKind)
{
    // Item kinds 3 to 6 map to images 1 to 4, so events, kind 3, give 1. Any other kind gets image
    // 0.
    return itemKind >= pst::kFolderKindEvents && itemKind <= pst::kFolderKindTasks ? itemKind - 2 : 0;
}

// Relies on the folder's stored flag, so a folder without the flag is not descended into, whatever
// its subfolder count.
bool HasSubfolders(const pst::IPstFolder& folder) { return folder.Properties().ReadBool(kSubfolders); }

} // namespace

CImportPageOutlookFolders::CImportPageOutlookFolders(CImportSheet& sheet)
    : CWizardPage(CImportSheet::kOutlookFoldersPage), m_sheet(sheet)
{
}

BOOL CImportPageOutlookFolders::OnInitDialog()
{
    CWizardPage::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_tree.SubclassDlgItem(kTree, this);
    return TRUE;
}

BOOL CImportPageOutlookFolders::OnSetActive()
{
    // Starting from an empty tree drops earlier check marks; the new folder rows are all checked
    // again.
    m_tree.DeleteAllItems();
    int listed = 0;
    const auto& files = m_sheet.m_choices.outlookFiles;
    for (int i = 0; i < files.GetSize(); ++i) {
        // The index is stored in the file's row and later leads Finish back to this entry.
        if (LoadDataFile(i)) {
            ++listed;
            continue;
        }
        CString text;
        text.Format(u"The file %s is not an Outlook data file (.pst).", files[i].m_path.GetString());
        WarningMessageBox(text, SheetWindow());
    }
    // One readable file is enough to show the page. With none, the refusal is turned into a return
    // to the file page by OnNotify.
    if (listed == 0)
        return FALSE;
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CWizardPage::OnSetActive();
}

LRESULT CImportPageOutlookFolders::OnWizardBack() { return CImportSheet::kOutlookPage; }

// A store "Personal" in archive.pst gives "Personal (archive)", while a store "Archive" in the
// same file gives just "Archive".
CString CImportPageOutlookFolders::DataFileRowText(const CString& storeName, const CString& path)
{
    CString folder, fileName, baseName, extension;
    SplitFilePath(path, folder, fileName);
    SplitFileExtension(fileName, baseName, extension);
    CString text = storeName;
    if (!baseName.IsEmpty() && baseName.CompareNoCase(storeName) != 0)
        text += u" (" + baseName + u")";
    return text;
}

bool CImportPageOutlookFolders::LoadDataFile(int index)
{
    const CImportInfoPST& entry = m_sheet.m_choices.outlookFiles[index];
    // Failures in here are only logged; OnSetActive shows the user the warning.
    if (!FileExists(entry.m_path)) {
        QLOG_ERROR(HRESULT(2), u"No such Outlook data file: " + entry.m_path);
        return false;
    }
    // Node ids belong to one file. An id left from the previous file could hide an unrelated
    // folder of this one.
    m_subtreeNodeId = m_wastebasketNodeId = 0;
    bool listed = false;
    try {
        const std::unique_ptr<pst::IPstFile> file = m_sheet.m_openPstFile(entry.m_path);
        const CString storeName = Wide(file->StoreName());
        QLOG_LINE(entry.m_path + u" " + storeName, 0);
        HTREEITEM row = InsertTreeItem(TVI_ROOT, DataFileRowText(storeName, entry.m_path),
                                       COutlookTreeFolderInfo::kDataFileRow, uint32_t(index), pst::kFolderKindOther);
        if (!row) {
            QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"The data file's row could not be inserted: " + entry.m_path);
        } else {
            // Must come before the walk, because AddFolderTree and HasTypedFolder compare each
            // folder with the wastebasket id.
            pst::ReadStoreFolderIds(*file, m_subtreeNodeId, m_wastebasketNodeId);
            const std::unique_ptr<pst::IPstFolder> root = file->RootFolder();
            // Without a subtree the file still counts as listed, with a row that has no children.
            // AddFolderTree's result is ignored at this level, so the wastebasket does not cut off
            // the folders after it.
            if (const std::unique_ptr<pst::IPstFolder> subtree = pst::FindIpmSubtree(*root, m_subtreeNodeId))
                for (size_t i = 0; i < subtree->SubfolderCount(); ++i)
                    AddFolderTree(row, *subtree->Subfolder(i));
            // Expanding works only once the row has children, so it follows the loop.
            m_tree.Expand(row, TVE_EXPAND);
            listed = true;
        }
    } catch (const pst::CPstOpenFileError& error) {
        CString line;
        line.Format(u"Open file error %d: %s: ", error.ErrorNumber(), entry.m_path.GetString());
        QLOG_ERROR(HRESULT(error.ErrorNumber()), line + Utf8ToWide(error.what()));
    } catch (const pst::CPstError& error) {
        QLOG_ERROR(QRVN_E_INVALID_DATA,
                   Utf8ToWide(error.Kind()) + u": " + Utf8ToWide(error.what()) + u": " + entry.m_path);
    }
    // A file that failed half-way leaves no rows behind.
    if (!listed)
        for (HTREEITEM row = m_tree.GetRootItem(); row; row = m_tree.GetNextSiblingItem(row))
            if (const auto* info = m_tree.RowInfo(row); info && info->m_value == uint32_t(index)) {
                // Deleting the file's row also deletes the rows below it and frees their infos.
                // The loop must stop here, since the row's handle is no longer valid for finding a
                // sibling.
                m_tree.DeleteItem(row);
                break;
            }
    m_subtreeNodeId = m_wastebasketNodeId = 0;
    return listed;
}

// Searches depth first and stops at the first match. The wastebasket is skipped, so typed folders
// inside it do not make their parent appear.
bool CImportPageOutlookFolders::HasTypedFolder(const pst::IPstFolder& folder)
{
    for (size_t i = 0; i < folder.SubfolderCount(); ++i) {
        const std::unique_ptr<pst::IPstFolder> child = folder.Subfolder(i);
        if (child->NodeId() == m_wastebasketNodeId)
            continue;
        if (pst::ReadFolderItemKind(*child) != pst::kFolderKindOther || (HasSubfolders(*child) && HasTypedFolder(*child)))
            return true;
    }
    return false;
}

// Adds the folder's row and then its subfolders below it. False stops the caller's loop over the
// siblings, true lets it go on.
bool CImportPageOutlookFolders::AddFolderTree(HTREEITEM parent, const pst::IPstFolder& folder)
{
    if (folder.NodeId() == m_wastebasketNodeId)
        return false;
    const int kind = pst::ReadFolderItemKind(folder);
    // A folder left out for lack of typed content returns true, so its siblings are still added.
    if (kind == pst::kFolderKindOther && !(HasSubfolders(folder) && HasTypedFolder(folder)))
        return true;
    CString text = Wide(folder.Name());
    if (kind != pst::kFolderKindOther) {
        CString counted;
        // A typed folder named Calendar with 12 messages reads "Calendar (12)"; an untyped one
        // keeps its plain name.
        counted.Format(u"%s (%d)", text.GetString(), folder.Properties().ReadLong(kContentCount));
        text = counted;
    }
    // The node id becomes the row's value, which is what Finish collects.
    HTREEITEM row = InsertTreeItem(parent, text, COutlookTreeFolderInfo::kFolderRow, folder.NodeId(), kind);
    if (!row) {
        QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"The folder's row could not be inserted: " + text);
        return false;
    }
    if (!HasSubfolders(folder))
        return true;
    for (size_t i = 0; i < folder.SubfolderCount(); ++i)
        if (!AddFolderTree(row, *folder.Subfolder(i)))
            return false;
    return true;
}

HTREEITEM CImportPageOutlookFolders::InsertTreeItem(HTREEITEM parent, const CString& text, int nodeKind, uint32_t value,
                                                    int itemKind)
{
    // Decides both icon and check box: a folder row gets its kind's image and state image 2, the
    // checked box, while a data-file row gets no image and state 0.
    const bool folderRow = nodeKind == COutlookTreeFolderInfo::kFolderRow;
    const int image = folderRow ? ItemKindImage(itemKind) : -1;
    HTREEITEM row = m_tree.InsertItem(text.GetString(), image, image, parent, TVI_SORT);
    if (!row)
        return nullptr;
    // The info passes to the row only once SetItemData succeeds. Until then it must be deleted
    // here, as below, and a row without info is removed again.
    auto* info = new COutlookTreeFolderInfo(nodeKind, value, itemKind, text);
    if (!m_tree.SetItemData(row, reinterpret_cast<uintptr_t>(info))) {
        delete info;
        QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"The row's data could not be set: " + text);
        m_tree.DeleteItem(row);
        return nullptr;
    }
    // Data-file rows carry no check box.
    m_tree.SetItemState(row, folderRow ? INDEXTOSTATEIMAGEMASK(2) : 0, TVIS_STATEIMAGEMASK);
    return row;
}

// Adds a row's id before those of its children. It descends below unchecked rows too, so a checked
// folder under an unchecked parent is still collected.
void CImportPageOutlookFolders::CollectCheckedFolders(HTREEITEM parent, CDWordArray& folderIds)
{
    for (HTREEITEM row = m_tree.GetChildItem(parent); row; row = m_tree.GetNextSiblingItem(row)) {
        if (m_tree.GetCheck(row))
            if (const auto* info = m_tree.RowInfo(row))
                folderIds.Add(DWORD(info->m_value));
        CollectCheckedFolders(row, folderIds);
    }
}

BOOL CImportPageOutlookFolders::OnWizardFinish()
{
    auto& files = m_sheet.m_choices.outlookFiles;
    for (HTREEITEM row = m_tree.GetRootItem(); row; row = m_tree.GetNextSiblingItem(row)) {
        const auto* info = m_tree.RowInfo(row);
        // Root rows are sorted by text, so their position says nothing about the entry; the stored
        // index does, and it is checked against the list's size before use.
        if (!info || info->m_nodeKind != COutlookTreeFolderInfo::kDataFileRow || int(info->m_value) >= files.GetSize())
            continue;
        CollectCheckedFolders(row, files[int(info->m_value)].m_folderIds);
    }
    // Comes after the loop, so the sheet's choices already hold the folder ids when the settings
    // are saved.
    m_sheet.SaveSettings();
    return CWizardPage::OnWizardFinish();
}

BOOL CImportPageOutlookFolders::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // With no data file listed the wizard goes back to the file's choice (a plain refusal would move
    // on to the next page of the sheet, another source's).
    if (header && header->hwndFrom == SheetWindow() && header->code == PSN_SETACTIVE) {
        *result = OnSetActive() ? 0 : LRESULT(CImportSheet::kOutlookPage);
        // Ends the handling here, so that OnSetActive is not run a second time by the base class.
        return TRUE;
    }
    // Sent for each row that goes away, whether through DeleteItem, DeleteAllItems or the tree's
    // destruction, so this is where the infos attached to rows are freed.
    if (header && header->idFrom == UINT_PTR(kTree) && header->code == TVN_DELETEITEMW) {
        const auto* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
        // The item data must therefore be either null or an info made with new; other data in a
        // row would break this delete.
        delete reinterpret_cast<COutlookTreeFolderInfo*>(change->itemOld.lParam);
        *result = 0;
        return TRUE;
    }
    return CWizardPage::OnNotify(wParam, lParam, result);
}
