// IEditorHost: what the item editors need of the application: the item manager that stores and
// deletes their items, the broadcast of changed items to every window, and the main frame (for the
// commands editors pass on). The application sets it once at start-up; tests set their own.
#pragma once

#include "items/CBaseObj.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowTypes.h"
#include "ui/editors/LibraryExport.h"
#include "ui/extensions/VItemInfoPrint.h"

class CBaseEditWnd;
class CItemObjMan;

class CUpdateObjectsParams;

class QRVN_UIEDITORS_EXPORT IEditorHost {
public:
    virtual ~IEditorHost() = default;
    virtual CItemObjMan* GetItemManager() = 0;
    // Passes the changed items to the windows and services that show items.
    virtual void UpdateObjects(CUpdateObjectsParams& notice) = 0;
    virtual HWND GetMainFrameWindow() = 0;
    // The program's print entry: one print job for the items, with the editor window as its parent
    // (never direct, no view). The caller keeps the items. S_OK when the job was taken; E_NOTIMPL
    // where the host prints nothing.
    virtual HRESULT DoPrint(HWND editor, const CArray<tagVItemInfoPrint>& items) { return E_NOTIMPL; }
    // The undo and redo lists forget the item (a save made their steps on it stale).
    virtual void ClearUndoRedoRefs(const CString& guid) {}
    // The session-change marker of the program's options: non-zero while the desktop session is being
    // connected or disconnected (window sizes then are not the user's).
    virtual int GetSessionChangeMarker() { return 0; }
    // Opens the loaded item (the host owns it from now on) in its editor, as the program's views open
    // theirs: the occurrence of the instance date when occurrence is set, read-only when asked. A host
    // without editors opens nothing.
    virtual void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
    {
        delete item;
    }
};

QRVN_UIEDITORS_EXPORT IEditorHost* GetEditorHost();
// Returns the host before.
QRVN_UIEDITORS_EXPORT IEditorHost* SetEditorHost(IEditorHost* host);
