/*
 * Provides a visible parent window that records what its controls report, and helpers that play
 * mouse and keyboard input to a control. The window procedure appends each WM_COMMAND from a
 * control and each WM_NOTIFY to a list kept behind the window's user data, and tests read or clear
 * that list. The helpers send their messages directly, so the control has handled them on return.
 */
#include "controls/ControlTestParent.h"

#include "controls/CommonControls.h"
#include "framework/WindowClassRegistration.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"

#include <sstream>

namespace controlstest {
namespace {
constexpr char16_t kClass[] = u"ControlsTestParent";

struct ParentData {
    std::vector<Note> notes;
    HBRUSH brush = nullptr;
    COLORREF text = 0;
};

ParentData* DataOf(HWND hwnd) { return reinterpret_cast<ParentData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null while the window is being created and after the destructor has cleared it; messages
    // then get the default handling.
    ParentData* d = DataOf(hwnd);
    if (d && message == WM_COMMAND && lParam) {
        d->notes.push_back({LOWORD(wParam), HIWORD(wParam)});
        return 0;
    }
    if (d && message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Common-control codes are unsigned values just below zero, so the cast makes NM_CLICK -2.
        d->notes.push_back({int(header->idFrom), int(header->code)});
        return 0;
    }
    if (d && d->brush && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        SetTextColor(reinterpret_cast<HDC>(wParam), d->text);
        return reinterpret_cast<LRESULT>(d->brush);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Negative coordinates survive as 16-bit values: -3 becomes 0xFFFD, which reads back as -3 when
// taken as signed.
LPARAM Point(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }
} // namespace

std::string Describe(const std::vector<Note>& notes)
{
    std::ostringstream out;
    for (const Note& n : notes)
        out << "(" << n.id << "," << n.code << ")";
    return out.str();
}

CTestParent::CTestParent(int width, int height)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    RegisterWindowClassOnce(kClass, ParentProc, GetSysColorBrush(COLOR_BTNFACE));
    m_hwnd = CreateWindowExW(0, kClass, u"Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, width, height, nullptr,
                             nullptr, nullptr, nullptr);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ParentData()));
}

CTestParent::~CTestParent()
{
    // The pointer is cleared before the window goes, so notifications sent during its destruction
    // do not reach the deleted list.
    delete DataOf(m_hwnd);
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
}

HWND CTestParent::Add(LPCWSTR className, LPCWSTR text, DWORD style, int id, RECT r)
{
    HWND control = CreateWindowExW(0, className, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, RectWidth(r),
                                   RectHeight(r), m_hwnd, reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

// This is the live list and not a copy; it ends with the parent.
std::vector<Note>& CTestParent::Notes() { return DataOf(m_hwnd)->notes; }

void CTestParent::AnswerColors(HBRUSH brush, COLORREF text)
{
    DataOf(m_hwnd)->brush = brush;
    DataOf(m_hwnd)->text = text;
}

void MouseDown(HWND control, int x, int y) { SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y)); }
void MouseMove(HWND control, int x, int y)
{
    // The button counts as held only if the control captured the mouse.
    SendMessageW(control, WM_MOUSEMOVE, GetCapture() == control ? MK_LBUTTON : 0, Point(x, y));
}
void MouseUp(HWND control, int x, int y) { SendMessageW(control, WM_LBUTTONUP, 0, Point(x, y)); }
void DoubleClick(HWND control, int x, int y)
{
    // The second press arrives as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN.
    MouseDown(control, x, y);
    MouseUp(control, x, y);
    SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(x, y));
    MouseUp(control, x, y);
}
void KeyDown(HWND control, int key) { SendMessageW(control, WM_KEYDOWN, WPARAM(key), 0); }
// The value means a repeat count of 1, with the bits for a key that was down and is now released.
void KeyUp(HWND control, int key) { SendMessageW(control, WM_KEYUP, WPARAM(key), LPARAM(0xC0000001)); }
void KeyPress(HWND control, int key)
{
    KeyDown(control, key);
    KeyUp(control, key);
}

void KeyWith(HWND control, int key, std::initializer_list<int> held)
{
    // The whole key state is replaced and afterwards zeroed, so earlier state is not restored. The
    // high bit marks a key as held.
    BYTE state[256] = {};
    for (int k : held)
        state[k] = 0x80;
    SetKeyboardState(state);
    KeyDown(control, key);
    BYTE none[256] = {};
    SetKeyboardState(none);
}

void Type(HWND control, const std::u16string& text)
{
    for (char16_t c : text)
        SendMessageW(control, WM_CHAR, WPARAM(c), 0);
}

std::u16string TextOf(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    // The extra character holds the terminator and is cut off again below.
    std::u16string text(size_t(n) + 1, u'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(size_t(n));
    return text;
}

} // namespace controlstest
