#include "app/ItemEditors.h"

#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "items/ItemFlags.h"
#include "ui/notes/CNoteEditWnd.h"

std::unique_ptr<CBaseEditWnd> MakeItemEditor(int kind)
{
    switch (kind) {
    case itemkind::kNote:
        return std::make_unique<CNoteEditWnd>();
    default:
        // The event editor window stands but its occurrence-or-series question is still to come; the
        // task and contact editors are still to come.
        return nullptr;
    }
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

int CAppEditorHost::GetSessionChangeMarker()
{
    return m_app.GetOptions().m_sessionState;
}

void CAppEditorHost::ClearUndoRedoRefs(const CString& guid)
{
    m_app.GetItemManager().Host().ClearUndoRedoRefs(guid);
}
