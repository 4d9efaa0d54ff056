/*
 * Provides a parent window that logs what its controls tell it. The constructor registers the
 * class, creates the window and hangs a heap-allocated record on its user data; the window
 * procedure appends to that record, and Received and Answer hand out references into it. Those
 * references are good until the recorder is destroyed.
 */
#include "controls/NotifyRecorder.h"

#include "controls/CommonControls.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"

#include <sstream>

namespace controlstest {
namespace {
constexpr char16_t kRecorderClass[] = u"ControlsNotifyRecorder";

struct RecorderData {
    std::vector<controlstest::Heard> heard;
    std::function<LRESULT(NMHDR*)> answer;
};

RecorderData* RecorderOf(HWND hwnd) { return reinterpret_cast<RecorderData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RecorderData* d = RecorderOf(hwnd);
    // A command with no lParam comes from a menu or an accelerator, not a control, and goes on to
    // the default handling unrecorded.
    if (d && message == WM_COMMAND && lParam) {
        d->heard.push_back({message, LOWORD(wParam), HIWORD(wParam), 0});
        return 0;
    }
    if (d && message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        d->heard.push_back({message, int(header->idFrom), int(header->code), 0});
        return d->answer ? d->answer(header) : 0;
    }
    if (d && (message == WM_HSCROLL || message == WM_VSCROLL)) {
        // A null lParam means the window's own scroll bar, recorded with id 0. The cast to short
        // below keeps negative positions: a high word of 0xFFF6 is recorded as -10.
        int id = lParam ? GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) : 0;
        d->heard.push_back({message, id, LOWORD(wParam), short(HIWORD(wParam))});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

// Entries run together without a separator: code 1 from control 5 and a vertical scroll with code
// 4 to 30 from control 7 give "(cmd 5 1)(vs 7 4 @30)".
std::string DescribeHeard(const std::vector<Heard>& heard)
{
    std::ostringstream out;
    for (const Heard& h : heard) {
        const char* kind = h.message == WM_COMMAND ? "cmd" : h.message == WM_NOTIFY ? "ntf" : h.message == WM_VSCROLL ? "vs" : "hs";
        out << "(" << kind << " " << h.id << " " << h.code;
        if (h.message == WM_HSCROLL || h.message == WM_VSCROLL)
            out << " @" << h.pos;
        out << ")";
    }
    return out.str();
}

CNotifyRecorder::CNotifyRecorder(int width, int height)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&init);
    RegisterWindowClassOnce(kRecorderClass, RecorderProc, GetSysColorBrush(COLOR_BTNFACE));
    m_hwnd = CreateWindowExW(0, kRecorderClass, u"Recorder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, width, height, nullptr,
                             nullptr, nullptr, nullptr);
    // Messages that arrive during creation find no record yet and get the default handling.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new RecorderData()));
}

CNotifyRecorder::~CNotifyRecorder()
{
    delete RecorderOf(m_hwnd);
    // Cleared before the window goes, so that messages sent while it is being destroyed do not
    // reach the deleted record.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
}

HWND CNotifyRecorder::Add(LPCWSTR className, LPCWSTR text, DWORD style, int id, RECT r)
{
    HWND control = CreateWindowExW(0, className, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, RectWidth(r),
                                   RectHeight(r), m_hwnd, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

std::vector<Heard>& CNotifyRecorder::Received() { return RecorderOf(m_hwnd)->heard; }

std::function<LRESULT(NMHDR*)>& CNotifyRecorder::Answer() { return RecorderOf(m_hwnd)->answer; }

} // namespace controlstest
