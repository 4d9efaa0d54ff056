/*
 * Keeps the scroll position of content taller than its window, as plain pixel arithmetic without
 * touching a window. The scrolling methods work out a signed step and pass it to Apply, which adds
 * it to the shared position and returns it, so the caller can move the content by the same amount.
 * Both heights must be set first, because the limit comes from them. Two free helpers prepare
 * buttons and find a control's span for the focus handling.
 */
#include "ui/controls/ScrollingContent.h"

#include "controls/ControlStyles.h"
#include "platform/base/CStringT.h"
#include "platform/window/MessageCore.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowTypes.h"

#include <algorithm>

ScrollingContent::ScrollingContent(int dpi) : m_lineStep(MulDiv(16, dpi, 96))
{
}

int ScrollingContent::Maximum() const
{
    return std::max(0, m_content - m_visible);
}

int ScrollingContent::Apply(int step)
{
    m_position += step;
    return step;
}

// With content 500, visible 200 and position 100, growing to cy 250 gives 100 + (200 - 250) = 50
// and returns -50. The old visible height is needed for this, so it is replaced afterwards.
int ScrollingContent::Resize(int cy)
{
    const int before = m_position;
    if (m_position != 0) {
        if (m_content > cy)
            m_position = std::max(0, m_position + (m_visible - cy)); // never above the content's top
        else
            m_position = 0;
    }
    m_visible = cy;
    m_position = std::min(m_position, Maximum());
    return m_position - before;
}

int ScrollingContent::Scroll(int code, int thumbPosition)
{
    const int max = Maximum();
    switch (code) {
    case SB_LINEUP: return m_position <= 0 ? 0 : Apply(-std::min(m_lineStep, m_position));
    case SB_LINEDOWN: return m_position >= max ? 0 : Apply(std::min(m_lineStep, max - m_position));
    case SB_PAGEUP: return m_position <= 0 ? 0 : Apply(-std::min(m_visible, m_position));
    case SB_PAGEDOWN: return m_position >= max ? 0 : Apply(std::min(m_visible, max - m_position));
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return Apply(std::clamp(thumbPosition, 0, max) - m_position);
    default: return 0;
    }
}

int ScrollingContent::Wheel(int delta)
{
    const int max = Maximum();
    if (delta < 0)
        return m_position >= max ? 0 : Apply(short(std::min(m_lineStep, max - m_position)));
    return m_position <= 0 ? 0 : Apply(-short(std::min(m_lineStep, m_position)));
}

int ScrollingContent::BringIntoView(int top, int bottom)
{
    if (top >= 0 && bottom <= m_visible)
        return 0;
    if (bottom - top > m_visible && (top >= 0 || bottom <= m_visible))
        return 0;
    int target;
    // An overshoot below the window of less than a quarter of its height scrolls just enough: with
    // 200 visible and bottom 230, the step is 33. Otherwise the control's top goes 3 pixels below
    // the window's top.
    if (bottom > m_visible && bottom - m_visible < m_visible / 4)
        target = m_position + bottom - m_visible + 3;
    else
        target = m_position + top - 3;
    target = std::max(target, 0);
    if (target + m_visible > m_content)
        target = Maximum();
    return Apply(target - m_position);
}

int ScrollingContent::AdjustContent(int delta)
{
    m_content += delta;
    // Shrinking content from 500 to 400 with 200 visible pulls position 300 back to 200 and
    // returns -100.
    if (m_position > 0 && m_position > Maximum())
        return Apply(Maximum() - m_position);
    return 0;
}

namespace {
BOOL CALLBACK NotifyingButton(HWND child, LPARAM)
{
    char16_t name[16] = {};
    GetClassNameW(child, name, 16);
    // Longer class names are cut to fit the buffer and cannot match.
    if (CString(name).CompareNoCase(u"button") == 0)
        SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | BS_NOTIFY);
    return TRUE;
}
} // namespace

void AskButtonsForFocusNotes(HWND window)
{
    EnumChildWindows(window, NotifyingButton, 0);
}

bool ChildSpan(HWND window, int id, int& top, int& bottom)
{
    HWND child = GetDlgItem(window, id);
    if (!child)
        return false;
    RECT r;
    GetWindowRect(child, &r);
    // The two points are the rectangle's corners, turned from screen into client coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    top = r.top;
    bottom = r.bottom;
    return true;
}
