/*
 * Shows a small captioned window during some work and advances a position by timer. CreateAndShow
 * registers the class, creates the window and starts the timer; WindowProc finds the object
 * through a pointer kept in the window and passes timer ticks to StepBar. Ticks arrive only while
 * the creating thread dispatches messages.
 */
#include "core/windowing/CProgressDlg.h"

#include "core/log/CLogMan.h"

#include <mutex>

namespace {

constexpr const char16_t* kClassName = u"QrvnProgressDialog";
constexpr int kWidth = 360;
constexpr int kHeight = 120;

bool RegisterProgressClass(WNDPROC procedure)
{
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [&] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = procedure;
        wc.lpszClassName = kClassName;
        // An already registered class counts as success. The outcome is kept for the whole run, so
        // a failure is not retried.
        registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    });
    return registered;
}

// The rectangle centred on the owner, or on the screen without one.
RECT CentredOn(HWND owner)
{
    RECT area{};
    if (!owner || !GetWindowRect(owner, &area))
        GetWindowRect(GetDesktopWindow(), &area);
    // Half the spare width goes on each side: an owner 1000 wide at left 200 gives 200 + 640 / 2 =
    // 520.
    int x = area.left + (RectWidth(area) - kWidth) / 2;
    int y = area.top + (RectHeight(area) - kHeight) / 2;
    return RECT{x, y, x + kWidth, y + kHeight};
}

} // namespace

CProgressDlg::CProgressDlg(HWND owner) : m_owner(owner) {}

CProgressDlg::~CProgressDlg()
{
    DestroyWindow();
}

bool CProgressDlg::CreateAndShow(HWND owner, const CString& message)
{
    if (owner)
        m_owner = owner;
    if (!RegisterProgressClass(WindowProc)) {
        GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()), u"The progress window class cannot be registered.",
                              CString(), 3, __FILE__, __LINE__);
        return false;
    }
    RECT rect = CentredOn(m_owner);
    m_window = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, message.GetString(), WS_POPUP | WS_CAPTION,
                               rect.left, rect.top, RectWidth(rect), RectHeight(rect), m_owner, nullptr, nullptr,
                               this);
    if (!m_window) {
        GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()), u"The progress window cannot be created.",
                              CString(), 3, __FILE__, __LINE__);
        return false;
    }
    // Without a timer the window is still shown; its position just does not advance.
    m_stepping = SetTimer(m_window, kStepTimerId, kStepInterval, nullptr) != 0;
    ShowWindow(m_window, SW_SHOW);
    return true;
}

void CProgressDlg::Stop()
{
    if (m_window && m_stepping)
        KillTimer(m_window, kStepTimerId);
    m_stepping = false;
    // Stopping leaves the window open; outside marquee mode the position jumps to the end.
    if (!m_marquee)
        m_position = kRange;
}

void CProgressDlg::DestroyWindow()
{
    if (m_window && IsWindow(m_window))
        ::DestroyWindow(m_window);
    m_window = nullptr;
    m_stepping = false;
}

void CProgressDlg::StepBar()
{
    // The modulus is kRange + 1 so that kRange itself can be reached before the position wraps.
    m_position = (m_position + kStep) % (kRange + 1);
}

LRESULT CProgressDlg::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_NCCREATE has stored the pointer, hence the checks of self below.
    auto* self = reinterpret_cast<CProgressDlg*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // lpCreateParams is the `this` given to CreateWindowExW. The message must still reach
        // DefWindowProcW, whose result lets the creation go on.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        break;
    }
    case WM_TIMER:
        if (self && wParam == kStepTimerId) {
            self->StepBar();
            return 0;
        }
        break;
    case WM_CLOSE:
        return 0; // the work decides when the window goes, not the user
    case WM_NCDESTROY:
        // Clears the handle when the window is destroyed from elsewhere, such as along with its
        // owner, so later calls do not use it.
        if (self && self->m_window == window) {
            self->m_window = nullptr;
            self->m_stepping = false;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
