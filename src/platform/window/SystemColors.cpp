/*
 * Answers colour lookups from two fixed tables, with one process-wide flag choosing the table at
 * each call. A second flag only records the desktop's dark preference and never changes which
 * colour a lookup returns.
 */
#include "platform/window/SystemColors.h"

#include <atomic>

namespace {
// Windows 10's standard scheme.
constexpr COLORREF kStandard[kSystemColorCount] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
    RGB(240, 240, 240),
};
// Windows 10's "High Contrast Black".
constexpr COLORREF kHighContrast[kSystemColorCount] = {
    RGB(0, 0, 0),       RGB(0, 0, 0),     RGB(0, 0, 0),     RGB(0, 0, 0),     RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),   RGB(26, 235, 255), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(63, 242, 63), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 0), RGB(0, 0, 0),     RGB(0, 0, 0),     RGB(26, 235, 255),
    RGB(0, 0, 0),
};
// Atomic, so any thread may read or set the flags without a lock.
std::atomic<bool> g_highContrast{false};
std::atomic<bool> g_desktopDark{false};
} // namespace

COLORREF GetSysColor(int index)
{
    // The bound must come before the table read; 31 and -1 both give 0, which is also the value of
    // black, so the result alone can't reveal a bad index.
    if (index < 0 || index >= kSystemColorCount)
        return 0;
    // Index 13 gives RGB(0, 120, 215) normally and RGB(26, 235, 255) in high contrast.
    return g_highContrast ? kHighContrast[index] : kStandard[index];
}

void SetHighContrastColors(bool on)
{
    // Only later lookups see the switch: nothing is repainted or announced here, and colours
    // already fetched keep their old values.
    g_highContrast = on;
}

bool IsHighContrastColors()
{
    return g_highContrast;
}

void SetDesktopPrefersDark(bool dark)
{
    g_desktopDark = dark;
}

bool DesktopPrefersDark()
{
    return g_desktopDark;
}
