// CLinkCtrl: the framework's object of a "SysLink" control.
#pragma once

#include "controls/LibraryExport.h"
#include "controls/LinkControl.h"
#include "framework/CWnd.h"

class QRVN_CONTROLS_EXPORT CLinkCtrl : public CWnd {
    DECLARE_DYNAMIC(CLinkCtrl)
public:
    CLinkCtrl() = default;
    using CWnd::Create;
    BOOL Create(LPCWSTR markup, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetItem(LITEM* item) { return BOOL(SendMessage(LM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL GetItem(LITEM* item) const { return BOOL(SendMessage(LM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    // The state bits of the mask for the link at the index.
    BOOL SetItemState(int index, UINT state, UINT stateMask = 0xFFFFFFFF);
    BOOL HitTest(LHITTESTINFO* info) const { return BOOL(SendMessage(LM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    int GetIdealHeight() const { return int(SendMessage(LM_GETIDEALHEIGHT)); }
};
