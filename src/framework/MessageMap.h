// MessageMap: the framework's message maps. A class lists the messages and commands it handles in a
// static table (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP); each table names its base class's table, so a
// lookup walks from the most derived class up. Every entry macro converts the handler to the exact
// member-function type its message expects, so a handler of the wrong signature does not compile.
#pragma once

#include "framework/ControlMessages.h"
#include "framework/LibraryExport.h"

#include <bit>

class CCmdTarget;
class CCmdUI;
class CDC;
class CWnd;
class CPoint;

// How a handler is called (the signature its entry was checked against).
enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSig_vv,          // void ()
    AfxSig_bv,          // BOOL ()
    AfxSig_vw,          // void (UINT)                 command range: the id
    AfxSig_bw,          // BOOL (UINT)                 command (EX): TRUE handled
    AfxSig_cmdui,       // void (CCmdUI*)
    AfxSig_vNMHDRpl,    // void (NMHDR*, LRESULT*)
    AfxSig_bNMHDRpl,    // BOOL (NMHDR*, LRESULT*)     reflected notification (EX)
    AfxSig_vwNMHDRpl,   // void (UINT, NMHDR*, LRESULT*) notification range
    AfxSig_lwl,         // LRESULT (WPARAM, LPARAM)
    AfxSig_is,          // int (LPCREATESTRUCT)
    AfxSig_vwii,        // void (UINT, int, int)       WM_SIZE
    AfxSig_vW,          // void (CWnd*)                WM_SETFOCUS, WM_KILLFOCUS
    AfxSig_vWp,         // void (CWnd*, CPoint)        WM_CONTEXTMENU
    AfxSig_vwp,         // void (UINT, CPoint)         mouse
    AfxSig_vwww,        // void (UINT, UINT, UINT)     keys
    AfxSig_vt,          // void (UINT_PTR)             WM_TIMER
    AfxSig_bD,          // BOOL (CDC*)                 WM_ERASEBKGND
    AfxSig_hDWw,        // HBRUSH (CDC*, CWnd*, UINT)  WM_CTLCOLOR
    AfxSig_hDw,         // HBRUSH (CDC*, UINT)         reflected WM_CTLCOLOR
    AfxSig_vOWNER,      // void (int, LPDRAWITEMSTRUCT) WM_DRAWITEM
    AfxSig_vDRAW,       // void (LPDRAWITEMSTRUCT)     reflected WM_DRAWITEM
    AfxSig_vMEASURE,    // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_vMEASURER,   // void (LPMEASUREITEMSTRUCT)  reflected WM_MEASUREITEM
    AfxSig_vMiB,        // void (HMENU, UINT, BOOL)    WM_INITMENUPOPUP
    AfxSig_wv,          // UINT ()                     WM_GETDLGCODE
    AfxSig_vwWb,        // void (UINT, CWnd*, BOOL)    WM_ACTIVATE
    AfxSig_vb,          // void (BOOL)                 WM_ENABLE
    AfxSig_vbw,         // void (BOOL, UINT)           WM_SHOWWINDOW
};

// CN_ codes: what OnCmdMsg is asked.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

using AFX_PMSG = void (CCmdTarget::*)();

// Member pointers of any handler type pass through the table as AFX_PMSG and are turned back into
// their exact type before the call (a bit copy: the types have one size and layout).
template <typename T>
T AfxPmsgAs(AFX_PMSG pfn)
{
    static_assert(sizeof(T) == sizeof(AFX_PMSG));
    return std::bit_cast<T>(pfn);
}
template <typename T>
AFX_PMSG AfxPmsgFrom(T pfn)
{
    static_assert(sizeof(T) == sizeof(AFX_PMSG));
    return std::bit_cast<AFX_PMSG>(pfn);
}

struct QRVN_FRAMEWORK_EXPORT AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND, WM_NOTIFY, a window message, or 0xC000+ for a registered one
    UINT nCode;    // command or notification code
    UINT nID;      // first control id (0 for window messages)
    UINT nLastID;  // last control id of a range
    UINT_PTR nSig; // AfxSig, or for a registered message the address of its number
    AFX_PMSG pfn;
};

struct QRVN_FRAMEWORK_EXPORT AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Marks an entry of a registered message (no message has this number): nSig holds the address of
// the UINT with its number.
constexpr UINT kRegisteredMessageMarker = 0xFFFFFFFF;

#define DECLARE_MESSAGE_MAP()                                \
protected:                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                        \
    {                                                                                      \
        using ThisClass = theClass;                                                        \
        using TheBaseClass = baseClass;                                                    \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                    \
            {0, 0, 0, 0, AfxSig_end, nullptr}};                                              \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                  \
    }

// The checked conversion of a handler: the member must have exactly the type given.
#define QRVN_MSG_PFN(type, memberFxn) \
    AfxPmsgFrom(static_cast<type>(&ThisClass::memberFxn))

// Commands and command updates.
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(id), AfxSig_vv, QRVN_MSG_PFN(void (CCmdTarget::*)(), memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(id), AfxSig_bw, QRVN_MSG_PFN(BOOL (CCmdTarget::*)(UINT), memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(idLast), AfxSig_vw, QRVN_MSG_PFN(void (CCmdTarget::*)(UINT), memberFxn)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                        \
    {WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(id), AfxSig_cmdui,      \
     QRVN_MSG_PFN(void (CCmdTarget::*)(CCmdUI*), memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                          \
    {WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(idLast), AfxSig_cmdui,  \
     QRVN_MSG_PFN(void (CCmdTarget::*)(CCmdUI*), memberFxn)},

// Control notifications through WM_COMMAND and WM_NOTIFY, and their reflected forms.
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, UINT(code), UINT(id), UINT(id), AfxSig_vv, QRVN_MSG_PFN(void (CCmdTarget::*)(), memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                             \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(id), AfxSig_vNMHDRpl,                    \
     QRVN_MSG_PFN(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                               \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(idLast), AfxSig_vwNMHDRpl,               \
     QRVN_MSG_PFN(void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), memberFxn)},
#define ON_CONTROL_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, AfxSig_vv, QRVN_MSG_PFN(void (CCmdTarget::*)(), memberFxn)},
#define ON_NOTIFY_REFLECT(code, memberFxn)                                         \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, AfxSig_vNMHDRpl,                \
     QRVN_MSG_PFN(void (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                      \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, AfxSig_bNMHDRpl,                \
     QRVN_MSG_PFN(BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), memberFxn)},
#define ON_WM_CTLCOLOR_REFLECT()                                                   \
    {WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0, 0, AfxSig_hDw,                      \
     QRVN_MSG_PFN(HBRUSH (CCmdTarget::*)(CDC*, UINT), CtlColor)},
#define ON_WM_DRAWITEM_REFLECT()                                                   \
    {WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AfxSig_vDRAW,                          \
     QRVN_MSG_PFN(void (CCmdTarget::*)(LPDRAWITEMSTRUCT), DrawItem)},
#define ON_WM_MEASUREITEM_REFLECT()                                                \
    {WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, AfxSig_vMEASURER,                   \
     QRVN_MSG_PFN(void (CCmdTarget::*)(LPMEASUREITEMSTRUCT), MeasureItem)},

// Any message by number, and registered messages by the variable holding their number.
#define ON_MESSAGE(message, memberFxn)                                             \
    {UINT(message), 0, 0, 0, AfxSig_lwl,                                            \
     QRVN_MSG_PFN(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), memberFxn)},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                         \
    {kRegisteredMessageMarker, 0, 0, 0, reinterpret_cast<UINT_PTR>(&nMessageVariable), \
     QRVN_MSG_PFN(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), memberFxn)},

// Window messages with their cracked handlers.
#define QRVN_ON_WM(message, sig, type, memberFxn) {UINT(message), 0, 0, 0, sig, QRVN_MSG_PFN(type, memberFxn)},
#define ON_WM_CREATE() QRVN_ON_WM(WM_CREATE, AfxSig_is, int (CCmdTarget::*)(CREATESTRUCTW*), OnCreate)
#define ON_WM_DESTROY() QRVN_ON_WM(WM_DESTROY, AfxSig_vv, void (CCmdTarget::*)(), OnDestroy)
#define ON_WM_CLOSE() QRVN_ON_WM(WM_CLOSE, AfxSig_vv, void (CCmdTarget::*)(), OnClose)
#define ON_WM_PAINT() QRVN_ON_WM(WM_PAINT, AfxSig_vv, void (CCmdTarget::*)(), OnPaint)
#define ON_WM_SIZE() QRVN_ON_WM(WM_SIZE, AfxSig_vwii, void (CCmdTarget::*)(UINT, int, int), OnSize)
#define ON_WM_SETFOCUS() QRVN_ON_WM(WM_SETFOCUS, AfxSig_vW, void (CCmdTarget::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() QRVN_ON_WM(WM_KILLFOCUS, AfxSig_vW, void (CCmdTarget::*)(CWnd*), OnKillFocus)
#define ON_WM_CONTEXTMENU() QRVN_ON_WM(WM_CONTEXTMENU, AfxSig_vWp, void (CCmdTarget::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_LBUTTONDOWN() QRVN_ON_WM(WM_LBUTTONDOWN, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() QRVN_ON_WM(WM_LBUTTONUP, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QRVN_ON_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QRVN_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() QRVN_ON_WM(WM_RBUTTONUP, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_MOUSEMOVE() QRVN_ON_WM(WM_MOUSEMOVE, AfxSig_vwp, void (CCmdTarget::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_KEYDOWN() QRVN_ON_WM(WM_KEYDOWN, AfxSig_vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() QRVN_ON_WM(WM_KEYUP, AfxSig_vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() QRVN_ON_WM(WM_CHAR, AfxSig_vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() QRVN_ON_WM(WM_SYSKEYDOWN, AfxSig_vwww, void (CCmdTarget::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_TIMER() QRVN_ON_WM(WM_TIMER, AfxSig_vt, void (CCmdTarget::*)(UINT_PTR), OnTimer)
#define ON_WM_ERASEBKGND() QRVN_ON_WM(WM_ERASEBKGND, AfxSig_bD, BOOL (CCmdTarget::*)(CDC*), OnEraseBkgnd)
#define ON_WM_CTLCOLOR() QRVN_ON_WM(WM_CTLCOLORSTATIC, AfxSig_hDWw, HBRUSH (CCmdTarget::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_DRAWITEM() QRVN_ON_WM(WM_DRAWITEM, AfxSig_vOWNER, void (CCmdTarget::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() QRVN_ON_WM(WM_MEASUREITEM, AfxSig_vMEASURE, void (CCmdTarget::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_INITMENUPOPUP() QRVN_ON_WM(WM_INITMENUPOPUP, AfxSig_vMiB, void (CCmdTarget::*)(HMENU, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_GETDLGCODE() QRVN_ON_WM(WM_GETDLGCODE, AfxSig_wv, UINT (CCmdTarget::*)(), OnGetDlgCode)
#define ON_WM_ACTIVATE() QRVN_ON_WM(WM_ACTIVATE, AfxSig_vwWb, void (CCmdTarget::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ENABLE() QRVN_ON_WM(WM_ENABLE, AfxSig_vb, void (CCmdTarget::*)(BOOL), OnEnable)
#define ON_WM_SHOWWINDOW() QRVN_ON_WM(WM_SHOWWINDOW, AfxSig_vbw, void (CCmdTarget::*)(BOOL, UINT), OnShowWindow)
