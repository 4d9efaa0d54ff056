// CToolTipCtrl: the framework's object of a "tooltips_class32" control.
#pragma once

#include "controls/LibraryExport.h"
#include "controls/ToolTipControl.h"
#include "framework/CWnd.h"

class QRVN_CONTROLS_EXPORT CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    // A top-most pop-up owned by the parent's window.
    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool: a rectangle of the window with an id, or (no rectangle, id 0) the whole window by its
    // handle. LPSTR_TEXTCALLBACKW asks the window for the text each time.
    BOOL AddTool(CWnd* window, LPCWSTR text, const RECT* toolRect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* window, UINT_PTR toolId = 0);
    void UpdateTipText(LPCWSTR text, CWnd* window, UINT_PTR toolId = 0);
    void SetToolRect(CWnd* window, UINT_PTR toolId, const RECT* rect);
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, WPARAM(activate)); }
    void SetDelayTime(UINT which, int milliseconds) { SendMessage(TTM_SETDELAYTIME, which, MAKELONG(WORD(milliseconds), 0)); }
    int GetDelayTime(DWORD which) const { return int(SendMessage(TTM_GETDELAYTIME, which)); }
    int SetMaxTipWidth(int width) { return int(SendMessage(TTM_SETMAXTIPWIDTH, 0, LPARAM(width))); }
    int GetToolCount() const { return int(SendMessage(TTM_GETTOOLCOUNT)); }
    void Pop() { SendMessage(TTM_POP); }

private:
    TOOLINFOW ToolInfo(CWnd* window, UINT_PTR toolId) const;
};
