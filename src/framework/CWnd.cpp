/*
 * Ties window handles to CWnd objects and turns window messages into calls of message map
 * handlers. Creation attaches the object through a hook, subclassing does it directly, and from
 * then on AfxWndProc finds the object by handle and calls WindowProc. OnWndMsg offers commands to
 * the command route, gives controls first say on their own notifications, and searches the maps
 * for the rest; what nobody handles goes to DefWindowProc. The maps, the message stack and the
 * creation state are kept per thread, so an object is found only on the thread that attached it.
 */
#include "framework/CWnd.h"

#include "draw/CDC.h"
#include "draw/WindowSurfaces.h"
#include "framework/CDataExchange.h"
#include "framework/CFrameWnd.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowHooks.h"
#include "platform/window/WindowPaint.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {
// The permanent map does not own its objects; the temporary map owns the wrappers FromHandle
// makes.
struct ThreadWindows {
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    std::vector<MSG> current;     // the messages being handled, innermost last
    CWnd* creating = nullptr;     // the object whose window CreateEx is making
    HHOOK hook = nullptr;
};

ThreadWindows& Windows()
{
    thread_local ThreadWindows windows;
    return windows;
}

// One temporary wrapper of a device context for a cracked handler.
class CTempDC : public CDC {
public:
    // The context belongs to whoever sent the message, so the destructor detaches it before CDC's
    // own destructor runs.
    explicit CTempDC(HDC dc) { Attach(dc); }
    ~CTempDC() override { Detach(); }
};

constexpr char16_t kDefaultClass[] = u"QrvnFrameworkWnd";
} // namespace

LRESULT AfxCbtCreateHook(int code, WPARAM wParam, LPARAM lParam)
{
    ThreadWindows& tw = Windows();
    // HCBT_CREATEWND comes before the window receives its first message, so the object already
    // sees WM_NCCREATE and WM_CREATE.
    if (code == HCBT_CREATEWND && tw.creating) {
        CWnd* wnd = tw.creating;
        tw.creating = nullptr; // the first window made is the object's; windows it makes are not
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        wnd->Attach(hwnd);
        WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        // If AfxWndProc were stored as the previous procedure, DefWindowProc would call back into
        // it without end.
        if (old != &AfxWndProc)
            wnd->m_pfnSuper = old;
    }
    return CallNextHookEx(tw.hook, code, wParam, lParam);
}

const MSG* AfxGetCurrentMessage()
{
    ThreadWindows& tw = Windows();
    // The pointer leads into the vector: it holds only until a nested message is pushed or this
    // one finishes.
    return tw.current.empty() ? nullptr : &tw.current.back();
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // A window that still has this procedure but no object any more gets plain default handling.
    if (!wnd)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    ThreadWindows& tw = Windows();
    // Only the handle, message and parameters are real here; time and point are zero.
    tw.current.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    tw.current.pop_back();
    // A handler may have detached or deleted the object, so wnd is compared with a fresh lookup
    // before it is used.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
        // The window is gone: the object lets go of it, and may delete itself.
        wnd->Detach();
        // The object may be gone after this call; only the local result is used below.
        wnd->PostNcDestroy();
    }
    return result;
}

CWnd::~CWnd()
{
    // Temporary wrappers never destroy the window they stand for.
    if (m_hWnd && !m_temporary && FromHandlePermanent(m_hWnd) == this) {
        HWND hwnd = m_hWnd;
        // Windows lets only the creating thread destroy a window; in other cases the object just
        // lets go of the handle.
        if (::IsWindow(hwnd) && ::GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
            // The object goes first: the window must not call into a destroyed object.
            Detach();
            ::DestroyWindow(hwnd);
        } else {
            Detach();
        }
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    auto& map = Windows().permanent;
    // find rather than operator[], which would add a null entry for each unknown handle.
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd))
        return wnd;
    auto& temps = Windows().temporary;
    auto& slot = temps[hwnd];
    if (!slot) {
        // The wrapper is kept in the map, so repeated calls for one handle return the same object
        // until DeleteTempMap runs or a real object attaches.
        slot = std::make_unique<CWnd>(hwnd);
        slot->m_temporary = true;
    }
    return slot.get();
}

void CWnd::DeleteTempMap()
{
    auto& temps = Windows().temporary;
    for (auto& entry : temps)
        entry.second->m_hWnd = nullptr;
    temps.clear();
}

BOOL CWnd::Attach(HWND hwnd)
{
    // One object per window and one window per object: a null handle, an object already in use or
    // a window already attached is refused.
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    m_hWnd = hwnd;
    Windows().permanent[hwnd] = this;
    // A temporary object of the window is no longer the one callers should get.
    auto& temps = Windows().temporary;
    auto it = temps.find(hwnd);
    if (it != temps.end()) {
        // The wrapper is deleted with its entry, so pointers that FromHandle gave out earlier for
        // this window end here.
        it->second->m_hWnd = nullptr;
        temps.erase(it);
    }
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd && !m_temporary) {
        auto& map = Windows().permanent;
        auto it = map.find(hwnd);
        // Erases the entry only if it names this object, so another object's registration
        // survives.
        if (it != map.end() && it->second == this)
            map.erase(it);
    }
    m_hWnd = nullptr;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return FALSE;
    // Runs with m_hWnd set but before the procedure is swapped, so messages sent from it do not
    // yet reach this object.
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = parent ? ::GetDlgItem(parent->m_hWnd, int(id)) : nullptr;
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    // The old procedure goes back while m_hWnd is still set; Detach clears it.
    if (m_pfnSuper)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

LPCWSTR CWnd::DefaultClassName()
{
    return RegisterWindowClassOnce(kDefaultClass, ::DefWindowProcW, GetSysColorBrush(COLOR_WINDOW), 0, CS_DBLCLKS);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = DefaultClassName();
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT_PTR idOrMenu, void* param)
{
    if (m_hWnd)
        return FALSE;
    // A rectangle of CW_USEDEFAULT corners asks for the system's place and size, not for an empty window.
    const auto extent = [](LONG from, LONG to) { return from == CW_USEDEFAULT && to == CW_USEDEFAULT ? CW_USEDEFAULT : int(to - from); };
    // CREATESTRUCTW lists height before width and y before x, hence the order. A rect of left 10,
    // top 20, right 110, bottom 70 gives cx 100 and cy 50 at 10, 20.
    CREATESTRUCTW cs{param, nullptr, reinterpret_cast<HMENU>(idOrMenu), parent ? parent->m_hWnd : nullptr,
                     extent(rect.top, rect.bottom), extent(rect.left, rect.right), int(rect.top), int(rect.left),
                     LONG(style), windowName, className, exStyle};
    // PreCreateWindow may change any field or refuse; the creation below therefore reads
    // everything from cs, not from the parameters.
    if (!PreCreateWindow(cs))
        return FALSE;
    return CreateAttached([&] {
        return ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    });
}

BOOL CWnd::CreateAttached(const std::function<HWND()>& create)
{
    if (m_hWnd)
        return FALSE;
    ThreadWindows& tw = Windows();
    // The object of an enclosing creation is put aside and restored below, so a nested creation
    // neither loses it nor takes its window.
    CWnd* outer = tw.creating;
    // One hook per thread serves nested creations (a dialog making framework windows while it is
    // being made): a second one would chain to itself through tw.hook and never return.
    bool ownHook = tw.hook == nullptr;
    if (ownHook)
        tw.hook = SetWindowsHookExW(WH_CBT, &AfxCbtCreateHook, nullptr, 0);
    // Set just before the call: the hook gives the next window made on this thread to this object.
    tw.creating = this;
    HWND hwnd = create();
    if (ownHook) {
        UnhookWindowsHookEx(tw.hook);
        tw.hook = nullptr;
    }
    // Also clears the mark when creation failed before the hook ran; otherwise the next unrelated
    // window would be attached to this object.
    tw.creating = outer;
    // Success needs both a window and its attachment by the hook; a handle the object does not
    // hold counts as failure.
    return hwnd != nullptr && hwnd == m_hWnd;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context)
{
    // For a child window the menu argument of CreateWindowExW carries the control id, so id passes
    // through that parameter.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd && ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Last stop for unhandled messages. A keyboard request is sent as WM_CONTEXTMENU with both
// coordinates 0xFFFF, that is -1, -1, which marks it as not coming from the mouse. A subclassed
// control keeps its own procedure's answer to WM_CONTEXTMENU; only a child without one passes it
// to its parent.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The keyboard's context-menu requests: the menu key, and Shift+F10 (F10 is a system key).
    if ((message == WM_KEYDOWN && wParam == WPARAM(VK_APPS)) ||
        (message == WM_SYSKEYDOWN && wParam == WPARAM(VK_F10) && (GetKeyState(VK_SHIFT) & 0x8000))) {
        ::SendMessageW(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
        return 0;
    }
    // A child that does not show a context menu lets its parent show one.
    if (message == WM_CONTEXTMENU && (GetStyle() & WS_CHILD) && !m_pfnSuper)
        return ::SendMessageW(::GetParent(m_hWnd), WM_CONTEXTMENU, wParam, lParam);
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG* msg = AfxGetCurrentMessage();
    // Repeats the innermost message with its original parameters, whatever the handler did to its
    // own copies. Outside any message it returns 0.
    return msg ? DefWindowProc(msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    // Starts at the message's own window and goes outward, so the innermost object can claim the
    // message first. The stop window is asked before the walk ends; with a null stop the walk goes
    // on to the top. A message without a window skips the loop.
    for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        if (CWnd* wnd = FromHandlePermanent(hwnd))
            if (wnd->PreTranslateMessage(msg))
                return TRUE;
        if (hwnd == stop)
            break;
    }
    return FALSE;
}

namespace {
// Asks only whether a command is enabled, for commands that arrive from menus and accelerators.
class CTestCmdUI : public CCmdUI {
public:
    // Starts enabled, so a command without an update handler is carried out.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL on) override
    {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCWSTR) override {}
};
} // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (control) {
        // A control's notification: the control itself may handle it by reflection.
        LRESULT ignored = 0;
        if (ReflectLastMsg(control, WM_COMMAND, wParam, lParam, &ignored))
            return TRUE;
    } else {
        // Menus (code 0) and accelerators (code 1): a command whose update handler disables it is
        // not carried out.
        CTestCmdUI state;
        state.m_nID = id;
        // The update handlers run at the moment of the command, since an accelerator can arrive
        // without any menu having been opened to refresh the state.
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // Accelerators arrive with code 1; setting CN_COMMAND lets one map entry serve both them
        // and menus.
        code = CN_COMMAND;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    if (header->hwndFrom && ReflectLastMsg(header->hwndFrom, WM_NOTIFY, WPARAM(header->idFrom), lParam, result))
        return TRUE;
    AFX_NOTIFY notify{result, header};
    // The notification code goes in the low word and WM_NOTIFY in the high word, which keeps it
    // apart from WM_COMMAND codes. NM_CLICK, -2, becomes 0x004EFFFE.
    return OnCmdMsg(UINT(header->idFrom), int(MAKELONG(WORD(header->code), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only an attached object can answer; for a plain control this is FALSE and the parent handles
    // the message.
    CWnd* wnd = FromHandlePermanent(child);
    return wnd && wnd->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT code = 0;
    // Reflected messages have keys of their own, so a control's handler for its parent's message
    // is not mistaken for one of its own messages. The whole range of colour messages shares the
    // WM_CTLCOLORSTATIC key.
    UINT key = WM_REFLECT_BASE + message;
    if (message == WM_COMMAND)
        code = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        code = reinterpret_cast<NMHDR*>(lParam)->code;
    else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        key = WM_REFLECT_BASE + WM_CTLCOLORSTATIC;
    // Searches from the most derived map to the base maps. The first matching entry decides: if
    // its handler declines, base entries are not tried and the parent gets the message.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(map->lpEntries, key, code, 0);
        if (!entry)
            continue;
        switch (entry->nSig) {
        case AfxSig_vv:
            (this->*entry->pfn)();
            *result = 0;
            return TRUE;
        case AfxSig_vNMHDRpl: {
            (this->*AfxPmsgAs<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(entry->pfn))(
                reinterpret_cast<NMHDR*>(lParam), result);
            return TRUE;
        }
        // The handler's own return value says whether the parent still gets the notification.
        case AfxSig_bNMHDRpl:
            return (this->*AfxPmsgAs<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(entry->pfn))(
                reinterpret_cast<NMHDR*>(lParam), result);
        case AfxSig_hDw: {
            CTempDC dc(reinterpret_cast<HDC>(wParam));
            HBRUSH brush = (this->*AfxPmsgAs<HBRUSH (CCmdTarget::*)(CDC*, UINT)>(entry->pfn))(
                &dc, message - WM_CTLCOLORMSGBOX);
            *result = reinterpret_cast<LRESULT>(brush);
            return brush != nullptr; // no brush: the parent decides
        }
        case AfxSig_vDRAW:
            (this->*AfxPmsgAs<void (CCmdTarget::*)(LPDRAWITEMSTRUCT)>(entry->pfn))(
                reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            *result = TRUE;
            return TRUE;
        case AfxSig_vMEASURER:
            (this->*AfxPmsgAs<void (CCmdTarget::*)(LPMEASUREITEMSTRUCT)>(entry->pfn))(
                reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            *result = TRUE;
            return TRUE;
        case AfxSig_lwl:
            *result = (this->*AfxPmsgAs<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(entry->pfn))(wParam, lParam);
            return TRUE;
        default:
            return FALSE;
        }
    }
    return FALSE;
}

namespace {
// The control a reflected message comes from.
HWND ReflectionSource(UINT message, WPARAM wParam, LPARAM lParam, HWND self)
{
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        return reinterpret_cast<HWND>(lParam);
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
        UINT id = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlID
                                         : reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID;
        UINT type = message == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType
                                           : reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType;
        // CtlType separates menu items from controls, since both arrive by the same message.
        if (type == ODT_MENU)
            return nullptr; // owner-drawn menu items belong to the window itself
        if (message == WM_DRAWITEM)
            return reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
        // MEASUREITEMSTRUCT carries no window handle, so the control is looked up by its id.
        return ::GetDlgItem(self, int(id));
    }
    (void)wParam;
    return nullptr;
}
} // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        // Commands do not fall through to the map search below; OnCommand has already searched the
        // maps through OnCmdMsg.
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        // A local result keeps the caller's value untouched when nobody handles the notification.
        LRESULT notifyResult = 0;
        if (OnNotify(wParam, lParam, &notifyResult)) {
            *result = notifyResult;
            return TRUE;
        }
        return FALSE;
    }
    if (HWND source = ReflectionSource(message, wParam, lParam, m_hWnd))
        if (ReflectLastMsg(source, message, wParam, lParam, result))
            return TRUE;

    // One WM_CTLCOLORSTATIC entry serves all colour messages; the handler learns the kind from
    // message - WM_CTLCOLORMSGBOX, which is 6 for a static control.
    UINT key = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLORSTATIC : message;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
            // A registered message gets its number at run time, from 0xC000 up, so its entry
            // stores the address of that number in nSig. Other entries must match the key with a
            // zero id and code, which leaves out command entries; the last test leaves out
            // reflected ones.
            bool match = entry->nMessage == kRegisteredMessageMarker
                             ? (message >= 0xC000 && *reinterpret_cast<const UINT*>(entry->nSig) == message)
                             : (entry->nMessage == key && entry->nID == 0 && entry->nCode == 0 && key != WM_COMMAND &&
                                key != WM_NOTIFY && key < WM_REFLECT_BASE);
            if (match)
                return DispatchMapEntry(entry, message, wParam, lParam, result);
        }
    }
    return FALSE;
}

BOOL CWnd::DispatchMapEntry(const AFX_MSGMAP_ENTRY* entry, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* result)
{
    AFX_PMSG pfn = entry->pfn;
    // For a registered message nSig is an address, not a signature, so its handlers must take
    // WPARAM and LPARAM and return LRESULT.
    UINT_PTR sig = entry->nMessage == kRegisteredMessageMarker ? UINT_PTR(AfxSig_lwl) : entry->nSig;
    // The null pointer passed in serves only for its type: it names the handler's real signature
    // for the cast. An entry whose signature does not fit its handler would call it with wrong
    // arguments.
    auto call = [&](auto type) { return AfxPmsgAs<decltype(type)>(pfn); };
    *result = 0;
    switch (sig) {
    case AfxSig_vv:
        (this->*pfn)();
        break;
    case AfxSig_lwl:
        *result = (this->*call(static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(nullptr)))(wParam, lParam);
        break;
    case AfxSig_is:
        *result = (this->*call(static_cast<int (CCmdTarget::*)(CREATESTRUCTW*)>(nullptr)))(
            reinterpret_cast<CREATESTRUCTW*>(lParam));
        break;
    // The halves of lParam are taken as signed 16-bit values, so 0xFFF6 arrives as -10 and not as
    // 65526.
    case AfxSig_vwii:
        (this->*call(static_cast<void (CCmdTarget::*)(UINT, int, int)>(nullptr)))(
            UINT(wParam), int16_t(LOWORD(WPARAM(lParam))), int16_t(HIWORD(WPARAM(lParam))));
        break;
    case AfxSig_vW:
        (this->*call(static_cast<void (CCmdTarget::*)(CWnd*)>(nullptr)))(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case AfxSig_vWp:
        (this->*call(static_cast<void (CCmdTarget::*)(CWnd*, CPoint)>(nullptr)))(
            FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam));
        break;
    case AfxSig_vwp:
        (this->*call(static_cast<void (CCmdTarget::*)(UINT, CPoint)>(nullptr)))(UINT(wParam), CPoint(lParam));
        break;
    // Here the halves stay unsigned: 0xFFF6 arrives as 65526.
    case AfxSig_vwww:
        (this->*call(static_cast<void (CCmdTarget::*)(UINT, UINT, UINT)>(nullptr)))(
            UINT(wParam), UINT(LOWORD(WPARAM(lParam))), UINT(HIWORD(WPARAM(lParam))));
        break;
    case AfxSig_vt:
        (this->*call(static_cast<void (CCmdTarget::*)(UINT_PTR)>(nullptr)))(UINT_PTR(wParam));
        break;
    case AfxSig_bD: {
        CTempDC dc(reinterpret_cast<HDC>(wParam));
        *result = (this->*call(static_cast<BOOL (CCmdTarget::*)(CDC*)>(nullptr)))(&dc);
        break;
    }
    case AfxSig_hDWw: {
        // The wrapper lives only for this call; a handler must not keep the CDC pointer.
        CTempDC dc(reinterpret_cast<HDC>(wParam));
        HBRUSH brush = (this->*call(static_cast<HBRUSH (CCmdTarget::*)(CDC*, CWnd*, UINT)>(nullptr)))(
            &dc, FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX);
        *result = reinterpret_cast<LRESULT>(brush);
        break;
    }
    // The handler returns nothing, so TRUE is reported for it.
    case AfxSig_vOWNER:
        (this->*call(static_cast<void (CCmdTarget::*)(int, LPDRAWITEMSTRUCT)>(nullptr)))(
            int(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        break;
    case AfxSig_vMEASURE:
        (this->*call(static_cast<void (CCmdTarget::*)(int, LPMEASUREITEMSTRUCT)>(nullptr)))(
            int(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *result = TRUE;
        break;
    // lParam holds the item's position in its low word and the system menu flag in its high word,
    // the order OnInitMenuPopup takes them in.
    case AfxSig_vMiB:
        (this->*call(static_cast<void (CCmdTarget::*)(HMENU, UINT, BOOL)>(nullptr)))(
            reinterpret_cast<HMENU>(wParam), UINT(LOWORD(WPARAM(lParam))), BOOL(HIWORD(WPARAM(lParam))));
        break;
    case AfxSig_wv:
        *result = LRESULT((this->*call(static_cast<UINT (CCmdTarget::*)()>(nullptr)))());
        break;
    case AfxSig_vwWb:
        (this->*call(static_cast<void (CCmdTarget::*)(UINT, CWnd*, BOOL)>(nullptr)))(
            UINT(LOWORD(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)), BOOL(HIWORD(wParam)));
        break;
    case AfxSig_vb:
        (this->*call(static_cast<void (CCmdTarget::*)(BOOL)>(nullptr)))(BOOL(wParam));
        break;
    case AfxSig_vbw:
        (this->*call(static_cast<void (CCmdTarget::*)(BOOL, UINT)>(nullptr)))(BOOL(wParam), UINT(lParam));
        break;
    case AfxSig_bv:
        *result = (this->*call(static_cast<BOOL (CCmdTarget::*)()>(nullptr)))();
        break;
    default:
        // An unknown signature counts as unhandled, so the message goes on to DefWindowProc.
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    // The same DoDataExchange serves both directions, and dx tells it which. An exception leaves
    // at the failing field, so the exchanges after it do not run.
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        // The field that failed has been told to the user and has the focus.
        return FALSE;
    }
    return TRUE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, message, wParam, lParam);
        // The child gets the message before its own children, and may have destroyed itself while
        // handling it.
        if (deep && ::IsWindow(child)) {
            // A wrapper on the stack enters no map, so the recursion leaves no temporary objects
            // behind.
            CWnd wrapper(child);
            wrapper.SendMessageToDescendants(message, wParam, lParam, deep);
            // Cleared so that the wrapper's destructor has no window to act on.
            wrapper.m_hWnd = nullptr;
        }
    }
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

void CWnd::GetWindowText(CString& text) const
{
    text = GetWindowText();
}

CString CWnd::GetWindowText() const
{
    int length = ::GetWindowTextLengthW(m_hWnd);
    // One more character than the length, for the terminator: a text of 4 needs a buffer of 5. The
    // string is then cut to the count really copied.
    std::u16string buffer(size_t(length) + 1, u'\0');
    int copied = ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    return CString(buffer.c_str(), copied);
}

void CWnd::SetDlgItemText(int id, LPCWSTR text)
{
    ::SetWindowTextW(::GetDlgItem(m_hWnd, id), text);
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = m_hWnd;
    // Climbs only while the window is a child. GetParent of a pop-up would give its owner, so a
    // pop-up is its own top level.
    while (top && (::GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD))
        top = ::GetParent(top);
    return FromHandle(top);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so a frame does not find itself. Only attached objects can match;
    // other windows on the way are passed over.
    for (HWND hwnd = ::GetParent(m_hWnd); hwnd; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetStyle();
    // Removal comes first, so a bit in both masks ends up set. Style 0x50 with remove 0x10 and add
    // 0x01 gives 0x41.
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, LONG_PTR(changed));
    // Extra flags such as SWP_FRAMECHANGED go through SetWindowPos, which here leaves place, size,
    // order and activation alone.
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    DWORD style = GetExStyle();
    DWORD changed = (style & ~remove) | add;
    // FALSE means that nothing had to change, not that the call failed.
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, LONG_PTR(changed));
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// The rectangle is mapped as its two corner points; the null source window stands for the screen.
void CWnd::ScreenToClient(RECT* r) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2);
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // Holds only the end mark, so a search finds nothing here and moves on to CCmdTarget's map.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}
