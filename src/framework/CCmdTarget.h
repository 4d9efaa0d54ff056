// CCmdTarget: an object that handles commands through its message map. OnCmdMsg looks up the id and
// code (CN_COMMAND, CN_UPDATE_COMMAND_UI, a control's notification code, or MAKELONG(code, WM_NOTIFY))
// in the maps from the most derived class up and calls the first matching handler; windows and
// frames override it to route a command through other targets first.
#pragma once

#include "framework/CObject.h"
#include "framework/LibraryExport.h"
#include "framework/MessageMap.h"

// What OnCmdMsg found, when asked only to look (pExtra and pHandlerInfo of a lookup).
struct QRVN_FRAMEWORK_EXPORT AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// The extra data of a WM_NOTIFY command.
struct QRVN_FRAMEWORK_EXPORT AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class QRVN_FRAMEWORK_EXPORT CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // nCode: CN_COMMAND (pExtra null), CN_UPDATE_COMMAND_UI (pExtra the CCmdUI*), a WM_COMMAND
    // notification code, or MAKELONG(code, WM_NOTIFY) (pExtra an AFX_NOTIFY*). With pHandlerInfo the
    // handler is only looked up (TRUE when there is one) and not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The entry of the map chain for a window message (nID 0), or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT message, UINT code, UINT id);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Calls a command-map entry's handler by its signature; TRUE when it handled the command.
QRVN_FRAMEWORK_EXPORT BOOL AfxDispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo);
