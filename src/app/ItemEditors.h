// ItemEditors: the application's side of the item editors: which editor window opens an item of each
// kind (a kind without an editor yet opens nothing), and the host through which editors reach the item
// manager, the broadcast of changed items and the main frame.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "ui/editors/IEditorHost.h"

#include <functional>
#include <memory>

class CApp;
class CBaseEditWnd;

// The editor window for an item kind, or null when none is built for the kind yet.
QRVN_APP_EXPORT std::unique_ptr<CBaseEditWnd> MakeItemEditor(int kind);
// Whether an editor opens items of the kind (MakeItemEditor makes one): the commands that make an item
// of a kind without an editor are not offered.
QRVN_APP_EXPORT bool HasItemEditor(int kind);
// Whether every open editor may close, in the order they were opened: one holding changes asks the user,
// and the first refusal stops the asking.
QRVN_APP_EXPORT bool OpenEditorsMayClose();
// Closes every open editor without asking (the program ends, or the user already answered), each with
// the dialogs open over it cancelled first.
QRVN_APP_EXPORT void CloseOpenEditors();
// Sends Cancel to the dialogs and boxes open over the window: its last active pop-up first, then the
// window that owns that one, up to the window itself. Whether there was one.
QRVN_APP_EXPORT bool CancelPopupsOver(HWND window);

class CAppEditorHost : public IEditorHost {
public:
    explicit CAppEditorHost(CApp& app) : m_app(app) {}
    CItemObjMan* GetItemManager() override;
    void UpdateObjects(CUpdateObjectsParams& notice) override;
    HWND GetMainFrameWindow() override;
    // The hidden frame's print entry (CMainFrame::DoPrint) for the editor's items.
    HRESULT DoPrint(HWND editor, const CArray<tagVItemInfoPrint>& items) override;
    int GetSessionChangeMarker() override;
    void ClearUndoRedoRefs(const CString& guid) override;
    // The program's open-item path (CApp::OpenLoadedItem): an editor already open on the item comes forward.
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override;

private:
    CApp& m_app;
};
