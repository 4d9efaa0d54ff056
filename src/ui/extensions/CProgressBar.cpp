/*
 * Makes a progress bar in two steps: Create builds the control hidden, Reset gives it its range
 * and step, and ShowBar then sets the visible bit in the window style. Reposition asks PlaceInSlot
 * for the target rectangle and moves the bar only when it is somewhere else. Everything that needs
 * the window checks m_hWnd first, so calls before Create do nothing.
 */
#include "ui/extensions/CProgressBar.h"

#include "core/log/WindowsVersion.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

IMPLEMENT_DYNCREATE(CProgressBar, CProgressCtrl)

namespace {
constexpr UINT kProgressBarId = 757;
} // namespace

CProgressBar::~CProgressBar()
{
    // Pending painting is finished and the visible bit dropped before the window is destroyed.
    if (m_hWnd) {
        ::UpdateWindow(m_hWnd);
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~LONG_PTR(WS_VISIBLE));
        DestroyWindow();
    }
}

bool CProgressBar::Create(CWnd* parent)
{
    if (!parent)
        return false;
    if (!CProgressCtrl::Create(WS_CHILD | PBS_SMOOTH, RECT{0, 0, 0, 0}, parent, kProgressBarId))
        return false;
    Reset();
    ShowBar();
    return true;
}

bool CProgressBar::Reset()
{
    if (!m_hWnd)
        return false;
    SetRange32(0, 100);
    SetStep(1);
    return true;
}

void CProgressBar::ShowBar()
{
    if (!m_hWnd)
        return;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | LONG_PTR(WS_VISIBLE));
    SetStep(1);
}

RECT CProgressBar::PlaceInSlot(const RECT& slot, int versionClass)
{
    // A slot of 0, 0, 200, 20 gives 4, 4, 196, 16 from class 4 on, and 4, 3, 196, 17 below it.
    const int vertical = versionClass < 4 ? 3 : 4;
    return RECT{slot.left + 4, slot.top + vertical, slot.right - 4, slot.bottom - vertical};
}

bool CProgressBar::Reposition(const RECT& slot)
{
    if (!m_hWnd)
        return false;
    const RECT target = PlaceInSlot(slot, GetWindowsVersionClass());
    RECT now;
    ::GetWindowRect(m_hWnd, &now);
    // GetWindowRect answers in screen coordinates while the slot is in the parent's, so both
    // corners are converted before they are compared.
    POINT topLeft{now.left, now.top}, bottomRight{now.right, now.bottom};
    ::ScreenToClient(::GetParent(m_hWnd), &topLeft);
    ::ScreenToClient(::GetParent(m_hWnd), &bottomRight);
    if (topLeft.x == target.left && topLeft.y == target.top && bottomRight.x == target.right &&
        bottomRight.y == target.bottom)
        return true;
    ::MoveWindow(m_hWnd, target.left, target.top, target.right - target.left, target.bottom - target.top, TRUE);
    return true;
}
