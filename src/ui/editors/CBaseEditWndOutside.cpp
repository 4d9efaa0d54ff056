// What reaches an item editor from outside its own window: the folder list changed elsewhere, and
// files dropped on it from another program.
#include "ui/editors/CBaseEditWnd.h"

#include "core/windowing/MessageBoxes.h"
#include "items/CAttachmentInfoOpenFile.h"
#include "items/CBaseObj.h"
#include "items/CDbTreeFolderElem.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "platform/window/DropFiles.h"
#include "ui/controls/CCustomComboBoxFoldersCtrl.h"
#include "ui/controls/FolderTreeSource.h"
#include "ui/editors/CBaseEditDialogBar.h"
#include "ui/editors/CCommonAttachmentsDialogBar.h"

#include <string>

// Handles changes that reach an open editor from outside. A folder change either refreshes the
// general page's folder box or closes the editor, after its modified state is cleared. Dropped
// files travel as a vector of paths: DroppedFilePaths reads them from the drop handle, and
// OnFilesDropped gives such a vector to the attachment list and reports the outcome. A save-back
// brings the item's own attachment record up to date before the list on the attachments page is
// told.
void CBaseEditWnd::OnFoldersChanged()
{
    CCustomComboBoxFoldersCtrl* box = m_generalPage ? m_generalPage->GetFolderCombo() : nullptr;
    if (!box || !box->GetSafeHwnd() || !m_item)
        return;
    const bool stored = m_item->GetUid() != 0;
    const bool itemDeleted = (m_item->GetStateFlags() & itemstate::kDeleted) != 0;
    // A folder is gone when the tree no longer has it, or has it deleted while the item is not.
    auto gone = [itemDeleted](int uid) {
        const CDbTreeFolderElem* folder = FindSourceFolder(uid);
        return !folder || (folder->IsDeleted() && !itemDeleted);
    };
    auto dropAndClose = [this] {
        ResetModified();
        SendMessage(WM_CLOSE);
    };
    if (const int selected = box->GetFolder(); selected != 0) {
        if (gone(selected)) {
            if (stored) {
                dropAndClose();
                // WM_CLOSE was sent, not posted, so the window may already be gone; nothing may
                // touch the editor after this.
                return;
            }
            // An item never stored has nothing to lose but its folder choice, so the editor stays
            // open.
            box->SelectFolder(0);
        } else {
            box->SelectFolder(selected);
        }
    }
    // The box may show a different folder from the one the item is stored in, so the stored folder
    // is checked too.
    if (stored && m_item->GetFolderUid() != 0 && gone(m_item->GetFolderUid()))
        dropAndClose();
}

void CBaseEditWnd::OnFilesDropped(const std::vector<CString>& paths)
{
    if (!m_attachmentsPage || !m_attachmentsPage->GetSafeHwnd())
        return;
    CWnd* list = m_attachmentsPage->GetList().GetWindow();
    if (!list || !list->GetSafeHwnd())
        return;
    const int added = m_attachmentsPage->GetList().AddFiles(paths);
    if (added > 0) {
        SetModified();
        InfoMessageBox(CString(added == 1 ? u"The file was added to the 'Attachments' tab."
                                          : u"The files were added to the 'Attachments' tab."),
                       m_hWnd);
    } else if (added == 0) {
        // Zero means nothing was added; a negative result shows no message here.
        WarningMessageBox(CString(u"Unable to add files to the 'Attachments' tab."), m_hWnd);
    }
}

void CBaseEditWnd::OnAttachmentSavedBack(const CAttachmentInfoOpenFile& record)
{
    // The item's modified time advances only if it still equals the time before the save-back, so
    // a newer time is not overwritten.
    const int previousUid = record.m_previousUid;
    if (m_item && platform::FileTimeToTicks(record.m_itemModifiedAfter) != 0 &&
        platform::FileTimeToTicks(m_item->GetModified()) == platform::FileTimeToTicks(record.m_itemModifiedBefore))
        m_item->SetModified(record.m_itemModifiedAfter);
    if (previousUid == 0)
        return;
    if (m_item) {
        CAttachmentContainer& own = m_item->GetAttachments();
        for (int i = 0; i < own.GetSize(); ++i) {
            if (own[i].m_uid != previousUid)
                continue;
            own[i].m_uid = record.m_uid;
            own[i].m_size = record.m_size;
            own[i].m_modified = record.m_modified;
            own[i].m_user = record.m_user;
            break;
        }
    }
    if (m_attachmentsPage)
        m_attachmentsPage->GetList().UpdateAfterSaveBack(record, previousUid);
}

std::vector<CString> CBaseEditWnd::DroppedFilePaths(WPARAM drop)
{
    auto handle = reinterpret_cast<HDROP>(drop);
    std::vector<CString> paths;
    const UINT count = DragQueryFileW(handle, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Without a buffer the call returns the length without its terminator: an 8-character path
        // gets 9 characters here and is cut back to 8 below.
        std::u16string path(DragQueryFileW(handle, i, nullptr, 0) + 1, u'\0');
        DragQueryFileW(handle, i, path.data(), UINT(path.size()));
        path.resize(path.size() - 1);
        paths.emplace_back(path.c_str());
    }
    return paths;
}
