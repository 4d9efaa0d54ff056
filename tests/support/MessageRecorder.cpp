/*
 * Records which watched messages reach windows of a test class, and in what order, so that a test
 * can compare the sequence as text. The window procedure has no recorder of its own to talk to; it
 * goes through one pointer to the current recorder, which the constructor sets and the destructor
 * puts back. Recorders may therefore be nested, with the innermost one recording, but they must
 * end in reverse order.
 */
#include "support/MessageRecorder.h"

#include <cstdio>
#include <map>

namespace testsupport {
namespace {
// Null while no recorder lives; messages are then handled but not recorded.
CMessageRecorder* g_current = nullptr;

// Records before the default handling, because that may send further messages: the WM_DESTROY that
// follows from a WM_CLOSE has to come after it in the list.
LRESULT RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CMessageRecorder::Record(hwnd, message);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterOnce()
{
    // The static's initializer runs once per process; registering the same class name a second
    // time would fail.
    static bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = RecordingProcedure;
        wc.lpszClassName = CMessageRecorder::kClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}
} // namespace

CMessageRecorder::CMessageRecorder(std::initializer_list<UINT> watched) : m_watched(watched), m_previous(g_current)
{
    RegisterOnce();
    g_current = this;
}

CMessageRecorder::~CMessageRecorder()
{
    // If an outer recorder ended first, the inner one would later put back a pointer to a
    // destroyed object.
    g_current = m_previous;
}

// The class must be registered, which the first recorder's constructor does. The rect holds edges,
// while the call wants a size: {10, 20, 110, 70} becomes 100 by 50 at 10, 20. Messages sent during
// creation are recorded before the caller has the handle.
HWND CMessageRecorder::Create(DWORD style, HWND parent, RECT rect, DWORD exStyle)
{
    return CreateWindowExW(exStyle, kClassName, u"Recorded", style, rect.left, rect.top, RectWidth(rect),
                           RectHeight(rect), parent, nullptr, nullptr, nullptr);
}

void CMessageRecorder::Record(HWND window, UINT message)
{
    if (g_current && g_current->m_watched.count(message))
        g_current->m_messages.push_back(RecordedMessage{window, message});
}

void CMessageRecorder::Pump()
{
    MSG msg;
    // Returns as soon as the queue is empty instead of waiting. Only posted messages need this;
    // sent ones reach the procedure directly.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Keeps the order of arrival; a window without recorded messages gives an empty list.
std::vector<UINT> CMessageRecorder::MessagesOf(HWND window) const
{
    std::vector<UINT> out;
    for (const RecordedMessage& m : m_messages)
        if (m.window == window)
            out.push_back(m.message);
    return out;
}

std::string MessageName(UINT message)
{
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"}, {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
        {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"}, {WM_SIZING, "WM_SIZING"}, {WM_MOVING, "WM_MOVING"},
        {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"},
    };
    auto it = names.find(message);
    if (it != names.end())
        return it->second;
    // The longest result, 0x and eight digits, fits with its end. Small values are padded to four
    // digits, so 0x12 reads 0x0012.
    char number[16];
    std::snprintf(number, sizeof(number), "0x%04X", message);
    return number;
}

std::string SequenceText(const std::vector<RecordedMessage>& messages, std::initializer_list<std::pair<HWND, const char*>> names)
{
    std::string text;
    for (const RecordedMessage& m : messages) {
        // Stays for a window that is not among the names, so its messages still show in the text.
        const char* window = "?";
        for (const auto& [hwnd, name] : names)
            if (hwnd == m.window)
                window = name;
        text += std::string(window) + " " + MessageName(m.message) + "\n";
    }
    return text;
}

} // namespace testsupport
