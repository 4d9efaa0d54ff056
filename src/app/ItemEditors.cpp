/*
 * Creates the editor window for an item kind, closes the open editors, and passes the editors'
 * requests on to the application. Closing has two steps: OpenEditorsMayClose asks and closes
 * nothing, while CloseOpenEditors closes without asking. CAppEditorHost keeps no state beyond its
 * reference to the application, which must outlive it.
 */
#include "app/ItemEditors.h"

#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "items/ItemFlags.h"
#include "ui/contacts/CContactEditWnd.h"
#include "ui/editors/CEventEditWnd.h"
#include "ui/editors/CTaskEditWnd.h"
#include "ui/notes/CNoteEditWnd.h"

#include <map>

bool HasItemEditor(int kind)
{
    // Asked at every idle moment: each kind's answer is kept (the editors are the program's own).
    static std::map<int, bool> known;
    if (auto found = known.find(kind); found != known.end())
        return found->second;
    // The first question about a kind builds an editor and destroys it at once, just to see
    // whether there is one; a null answer is kept as well.
    return known[kind] = MakeItemEditor(kind) != nullptr;
}

std::unique_ptr<CBaseEditWnd> MakeItemEditor(int kind)
{
    switch (kind) {
    case itemkind::kEvent:
        return std::make_unique<CEventEditWnd>();
    case itemkind::kNote:
        return std::make_unique<CNoteEditWnd>();
    case itemkind::kTask:
        return std::make_unique<CTaskEditWnd>();
    case itemkind::kContact:
        return std::make_unique<CContactEditWnd>();
    default:
        return nullptr;
    }
}

bool OpenEditorsMayClose()
{
    for (CBaseEditWnd* editor : CBaseEditWnd::GetOpenEditors())
        if (!editor->QuerySaveChanges())
            return false;
    return true;
}

void CloseOpenEditors()
{
    // Each closed editor leaves the list of open ones, so the list is taken first.
    for (CBaseEditWnd* editor : CBaseEditWnd::GetOpenEditors()) {
        // An entry without a window has nothing to cancel or destroy.
        if (!editor->GetSafeHwnd())
            continue;
        // Dialogs go first, because destroying a window also destroys the windows it owns, and
        // they would then never get their Cancel.
        CancelPopupsOver(editor->GetSafeHwnd());
        editor->PrepareClose();
        editor->DestroyWindow();
    }
}

bool CancelPopupsOver(HWND window)
{
    bool cancelled = false;
    HWND popup = ::GetLastActivePopup(window);
    while (popup && popup != window && ::IsWindow(popup)) {
        // The owner is read before Cancel is sent, since the popup may be gone afterwards. With
        // box B over dialog A over the editor, B is cancelled, then A, and the loop stops at the
        // editor. Without a popup, GetLastActivePopup returns the window itself and nothing is
        // sent.
        HWND owner = ::GetWindow(popup, GW_OWNER);
        ::SendMessageW(popup, WM_COMMAND, IDCANCEL, 0);
        cancelled = true;
        popup = owner;
    }
    return cancelled;
}

CItemObjMan* CAppEditorHost::GetItemManager()
{
    return &m_app.GetItemManager();
}

void CAppEditorHost::UpdateObjects(CUpdateObjectsParams& notice)
{
    m_app.UpdateObjects(notice);
}

HWND CAppEditorHost::GetMainFrameWindow()
{
    CMainFrame* frame = m_app.GetAppFrame();
    return frame ? frame->GetSafeHwnd() : nullptr;
}

HRESULT CAppEditorHost::DoPrint(HWND editor, const CArray<tagVItemInfoPrint>& items)
{
    CMainFrame* frame = m_app.GetAppFrame();
    // Without a main frame nothing can print, and the editor gets E_NOTIMPL.
    return frame ? frame->DoPrint(editor, nullptr, nullptr, FALSE, &items) : E_NOTIMPL;
}

int CAppEditorHost::GetSessionChangeMarker()
{
    return m_app.GetOptions().m_sessionState;
}

void CAppEditorHost::ClearUndoRedoRefs(const CString& guid)
{
    m_app.GetItemManager().Host().ClearUndoRedoRefs(guid);
}

void CAppEditorHost::OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
{
    m_app.OpenLoadedItem(item, instanceDate, occurrence, readOnly);
}
