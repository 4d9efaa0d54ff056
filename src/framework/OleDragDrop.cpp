/*
 * Runs a drag and drop with its own message loop and keeps the data and target classes it works
 * on. DoDragDrop builds a CDragLoop, whose hidden tracker window takes the capture; mouse, key and
 * timer messages lead to Over, which finds the target under the pointer and keeps its answer in
 * m_effect. The source decides whether the drag goes on, drops or is cancelled, and a drop uses
 * the kept effect. Targets are found through a map per thread, so a target must be registered on
 * the thread that runs the drag.
 */
#include "framework/OleDragDrop.h"

#include "framework/WindowClassRegistration.h"

#include "platform/dates/Clock.h"
#include "platform/window/InputRouting.h"
#include "platform/window/WindowBackend.h"

#include <cstring>
#include <map>
#include <string>

namespace {
constexpr UINT_PTR kDragTimer = 1;
constexpr UINT kDragTimerInterval = 50; // how often a resting pointer is reported to the target
constexpr char16_t kTrackerClass[] = u"QrvnDragTracker";

// Set once the thread's registry below is destroyed: a drop target that outlives it (a window kept in static
// storage, destroyed at exit after the thread's own objects) must not look into the freed map.
thread_local bool targetsGone = false;

struct TargetRegistry {
    std::map<HWND, COleDropTarget*> targets;
    ~TargetRegistry() { targetsGone = true; }
};

std::map<HWND, COleDropTarget*>& Targets()
{
    thread_local TargetRegistry registry;
    return registry.targets;
}

// Buttons come from the message or the last kept state, Ctrl and Shift from the keyboard: with
// left held and Ctrl let go, 0x9 (MK_LBUTTON | MK_CONTROL) becomes 0x1.
DWORD KeyState(WPARAM mouseKeys)
{
    DWORD keys = DWORD(mouseKeys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON));
    if (GetKeyState(VK_CONTROL) & 0x8000)
        keys |= MK_CONTROL;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        keys |= MK_SHIFT;
    return keys;
}

LRESULT TrackerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A hidden window that holds the capture during the drag; placed at the screen's origin, so its
// client coordinates are screen coordinates.
HWND MakeTracker()
{
    RegisterWindowClassOnce(kTrackerClass, TrackerProc);
    return CreateWindowExW(WS_EX_TOOLWINDOW, kTrackerClass, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

// One drag: where the pointer is, which target it is over, and the effect that target answered.
class CDragLoop {
public:
    CDragLoop(IDataObject* data, COleDropSource& source, DROPEFFECT allowed)
        : m_source(source), m_allowed(allowed), m_raw(data)
    {
        // FALSE leaves the caller's reference alone when m_data lets go of the object.
        m_data.Attach(data, FALSE);
    }
    DROPEFFECT Run();

private:
    void Over(POINT screen, DWORD keys);
    void Leave();
    DROPEFFECT Drop();

    // Over none of the program's windows: a display carries the drag on to other programs.
    bool HandedOutside(POINT screen, DROPEFFECT& effect);

    COleDropSource& m_source;
    DROPEFFECT m_allowed;
    IDataObject* m_raw;
    COleDataObject m_data;
    COleDropTarget* m_target = nullptr;
    HWND m_targetWindow = nullptr;
    POINT m_point{0, 0};
    DWORD m_keys = MK_LBUTTON;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
};

void CDragLoop::Leave()
{
    // The window may have been destroyed during the drag, since the loop dispatches other
    // messages; then the target is forgotten without a call.
    if (m_target && IsWindow(m_targetWindow))
        m_target->OnDragLeave(CWnd::FromHandle(m_targetWindow));
    m_target = nullptr;
    m_targetWindow = nullptr;
}

void CDragLoop::Over(POINT screen, DWORD keys)
{
    m_point = screen;
    m_keys = keys;
    HWND registered = nullptr;
    COleDropTarget* target = COleDropTarget::FromWindow(WindowFromPoint(screen), &registered);
    CWnd* wnd = CWnd::FromHandle(registered);
    POINT client = screen;
    if (registered)
        ScreenToClient(registered, &client);
    DROPEFFECT effect = DROPEFFECT_NONE;
    // The old target is left before the new one is entered. Edge scrolling is tried from the next
    // report on, and OnDragOver is asked only when scrolling does not claim the point.
    if (target != m_target || registered != m_targetWindow) {
        Leave();
        m_target = target;
        m_targetWindow = registered;
        if (target)
            effect = target->OnDragEnter(wnd, &m_data, keys, CPoint(client));
    } else if (target) {
        effect = target->OnDragScroll(wnd, keys, CPoint(client));
        if (!(effect & DROPEFFECT_SCROLL))
            effect = target->OnDragOver(wnd, &m_data, keys, CPoint(client));
    }
    // The source's limits win over the answer, but the scroll bit passes: DROPEFFECT_COPY |
    // DROPEFFECT_SCROLL with only DROPEFFECT_MOVE allowed leaves just the scroll bit, which Drop
    // then treats as no effect.
    m_effect = effect & (m_allowed | DROPEFFECT_SCROLL);
    m_source.GiveFeedback(m_effect);
}

bool CDragLoop::HandedOutside(POINT screen, DROPEFFECT& effect)
{
    if (WindowFromPoint(screen))
        return false;
    IWindowBackend* backend = GetWindowBackend();
    DWORD taken = DROPEFFECT_NONE;
    if (!backend || !backend->ContinueDragOutside(m_raw, m_allowed, taken))
        return false;
    effect = taken & m_allowed;
    return true;
}

DROPEFFECT CDragLoop::Drop()
{
    DROPEFFECT effect = m_effect & ~DROPEFFECT_SCROLL;
    if (!m_target || effect == DROPEFFECT_NONE) {
        Leave();
        return DROPEFFECT_NONE;
    }
    POINT client = m_point;
    ScreenToClient(m_targetWindow, &client);
    COleDropTarget* target = m_target;
    HWND window = m_targetWindow;
    // Cleared before the call: OnDrop stands in for OnDragLeave, and the loop does not reach this
    // target again.
    m_target = nullptr;
    m_targetWindow = nullptr;
    return target->OnDrop(CWnd::FromHandle(window), &m_data, effect, CPoint(client)) ? effect : DROPEFFECT_NONE;
}

DROPEFFECT CDragLoop::Run()
{
    HWND tracker = MakeTracker();
    if (!tracker)
        return DROPEFFECT_NONE;
    SetCapture(tracker);
    SetTimer(tracker, kDragTimer, kDragTimerInterval, nullptr);
    HRESULT state = S_OK;
    MSG msg{};
    while (state == S_OK) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Waiting: the source may end the drag (its own conditions, or a test's script).
            state = m_source.QueryContinueDrag(FALSE, m_keys);
            if (state != S_OK)
                break;
        }
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The quit message is posted again so that the outer loop sees it too; an error (-1)
            // just cancels the drag.
            if (got == 0)
                PostQuitMessage(int(msg.wParam));
            state = DRAGDROP_S_CANCEL;
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            // The signed cast keeps points left of or above the client origin: a low word of
            // 0xFFF6 is -10, not 65526.
            POINT screen{int16_t(LOWORD(WPARAM(msg.lParam))), int16_t(HIWORD(WPARAM(msg.lParam)))};
            ClientToScreen(msg.hwnd, &screen);
            DWORD keys = KeyState(msg.wParam);
            if (msg.message == WM_MOUSEMOVE) {
                Over(screen, keys);
                state = m_source.QueryContinueDrag(FALSE, keys);
                DROPEFFECT outside = DROPEFFECT_NONE;
                if (state == S_OK && HandedOutside(screen, outside)) {
                    Leave();
                    KillTimer(tracker, kDragTimer);
                    if (GetCapture() == tracker)
                        ReleaseCapture();
                    DestroyWindow(tracker);
                    return outside;
                }
            } else {
                // The target is not asked again on release; Drop sends this point with the effect
                // from the last Over. Masking out the released button lets the drag go on while
                // the other one is held.
                m_point = screen;
                state = m_source.QueryContinueDrag(FALSE, keys & ~(msg.message == WM_LBUTTONUP ? MK_LBUTTON : MK_RBUTTON));
            }
            break;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            bool escape = msg.message == WM_KEYDOWN && msg.wParam == WPARAM(VK_ESCAPE);
            DWORD keys = KeyState(m_keys);
            state = m_source.QueryContinueDrag(escape, keys);
            if (state == S_OK && keys != m_keys)
                Over(m_point, keys); // Ctrl and Shift change the effect where the pointer is
            break;
        }
        case WM_TIMER:
            if (msg.hwnd == tracker) {
                // A resting pointer sends no moves; repeating the last point here drives the
                // scroll waits in OnDragScroll.
                if (m_target)
                    Over(m_point, KeyState(m_keys));
                break;
            }
            DispatchMessageW(&msg);
            break;
        default:
            // Other mouse button messages are dropped so that no window acts on them during the
            // drag; the rest are dispatched, which keeps windows painting.
            if (!(msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            break;
        }
    }
    KillTimer(tracker, kDragTimer);
    if (GetCapture() == tracker)
        ReleaseCapture();
    DestroyWindow(tracker);
    if (state == DRAGDROP_S_DROP)
        return Drop();
    Leave();
    return DROPEFFECT_NONE;
}
} // namespace

DROPEFFECT DropEffectFromKeys(DWORD keyState, DROPEFFECT allowed, DROPEFFECT defaultEffect)
{
    DROPEFFECT wanted = defaultEffect;
    bool ctrl = keyState & MK_CONTROL, shift = keyState & MK_SHIFT;
    if (ctrl && shift)
        wanted = DROPEFFECT_LINK;
    else if (ctrl)
        wanted = DROPEFFECT_COPY;
    else if (shift)
        wanted = DROPEFFECT_MOVE;
    // An effect asked for by keys is refused, not replaced, when it is not allowed: Ctrl+Shift
    // with copy and move allowed gives DROPEFFECT_NONE.
    return (wanted & allowed) ? wanted : DROPEFFECT_NONE;
}

void COleDataObject::Attach(IDataObject* data, BOOL autoRelease)
{
    Release();
    m_data = data;
    m_autoRelease = autoRelease;
}

IDataObject* COleDataObject::Detach()
{
    IDataObject* data = m_data;
    m_data = nullptr;
    return data;
}

void COleDataObject::Release()
{
    if (m_data && m_autoRelease)
        m_data->Release();
    m_data = nullptr;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const
{
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return m_data && m_data->QueryGetData(&f) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const
{
    if (!m_data)
        return nullptr;
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (m_data->GetData(&f, &medium) != S_OK)
        return nullptr;
    // Without pUnkForRelease the receiver owns the medium, so the handle goes straight to the
    // caller; both ways the caller frees what it gets.
    if (!medium.pUnkForRelease)
        return medium.hGlobal;
    // The source keeps its memory: the caller gets a copy of its own.
    size_t size = GlobalSize(medium.hGlobal);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy) {
        std::memcpy(GlobalLock(copy), GlobalLock(medium.hGlobal), size);
        GlobalUnlock(copy);
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return copy;
}

HRESULT COleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if (!(keyState & (MK_LBUTTON | MK_RBUTTON)))
        return DRAGDROP_S_DROP;
    return S_OK;
}

COleDataSource::COleDataSource() : m_data(new CMemoryDataObject(false)) {}

COleDataSource::~COleDataSource()
{
    m_data->Release();
}

// Takes ownership of the memory: the bytes are copied into the data object and the handle is
// freed, so the caller must not use it afterwards. A null handle is ignored.
void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL memory)
{
    if (!memory)
        return;
    size_t size = GlobalSize(memory);
    const char* bytes = static_cast<const char*>(GlobalLock(memory));
    m_data->SetBytes(format, std::string(bytes, size));
    GlobalUnlock(memory);
    GlobalFree(memory);
}

void COleDataSource::CacheData(CLIPFORMAT format, const void* bytes, size_t size)
{
    m_data->SetBytes(format, std::string(static_cast<const char*>(bytes), size));
}

// The rectangle is ignored. The default source lives in this stack frame, which is enough because
// the loop uses it only until Run returns.
DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, const RECT*, COleDropSource* source)
{
    COleDropSource defaults;
    CDragLoop loop(m_data, source ? *source : defaults, allowed);
    return loop.Run();
}

COleDropTarget::~COleDropTarget()
{
    Revoke();
}

// One target serves one window at a time; a second Register fails until Revoke. Registering
// another target on the same window replaces the map entry.
BOOL COleDropTarget::Register(CWnd* wnd)
{
    if (!wnd || !wnd->m_hWnd || m_hWnd)
        return FALSE;
    m_hWnd = wnd->m_hWnd;
    Targets()[m_hWnd] = this;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd && !targetsGone) {
        // Another target may have taken over this window's entry, so it is erased only if it is
        // still this one's.
        auto it = Targets().find(m_hWnd);
        if (it != Targets().end() && it->second == this)
            Targets().erase(it);
    }
    m_hWnd = nullptr;
}

// Looks from the window up through its parents, so a child without a target uses that of its
// nearest ancestor. The climb stops at the first window without WS_CHILD, where GetParent would
// give the owner.
COleDropTarget* COleDropTarget::FromWindow(HWND hwnd, HWND* registered)
{
    for (HWND h = hwnd; h; h = GetParent(h)) {
        auto it = Targets().find(h);
        if (it != Targets().end() && IsWindow(h)) {
            if (registered)
                *registered = h;
            return it->second;
        }
        if (!(GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    if (registered)
        *registered = nullptr;
    return nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point)
{
    return OnDragOver(wnd, data, keyState, point);
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*)
{
    m_inScrollZone = false;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

// Claims the point when it lies in the band m_nScrollInset wide along the client edge: in a 200 by
// 100 client with an inset of 10, y = 5 and y = 90 are in it, while x = 100, y = 50 is not. The
// first report only starts the wait of m_nScrollDelay; after each scroll the wait is
// m_nScrollInterval.
DROPEFFECT COleDropTarget::OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point)
{
    DWORD style = wnd ? wnd->GetStyle() : 0;
    if (!(style & (WS_VSCROLL | WS_HSCROLL))) {
        m_inScrollZone = false;
        return DROPEFFECT_NONE;
    }
    RECT client;
    wnd->GetClientRect(&client);
    RECT inner{client.left + m_nScrollInset, client.top + m_nScrollInset, client.right - m_nScrollInset,
               client.bottom - m_nScrollInset};
    if (!PtInRect(&client, point) || PtInRect(&inner, point)) {
        m_inScrollZone = false;
        return DROPEFFECT_NONE;
    }
    // Unsigned subtraction keeps the elapsed time right when GetTickCount wraps to 0.
    DWORD now = GetTickCount();
    if (!m_inScrollZone) {
        m_inScrollZone = true;
        m_scrollStart = now;
        m_scrollWait = m_nScrollDelay;
    } else if (now - m_scrollStart >= m_scrollWait) {
        if ((style & WS_VSCROLL) && point.y < inner.top)
            wnd->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
        else if ((style & WS_VSCROLL) && point.y >= inner.bottom)
            wnd->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        if ((style & WS_HSCROLL) && point.x < inner.left)
            wnd->SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
        else if ((style & WS_HSCROLL) && point.x >= inner.right)
            wnd->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        m_scrollStart = now;
        m_scrollWait = m_nScrollInterval;
    }
    // The scroll bit makes Over skip OnDragOver, so inside the band the effect comes from the keys
    // alone.
    return DROPEFFECT_SCROLL | DropEffectFromKeys(keyState, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}
