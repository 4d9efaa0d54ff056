/*
 * Keeps one process-wide set of menu colours; setter and getter copy it whole under the same lock.
 */
#include "framework/PopupMenuColors.h"

#include <mutex>

namespace {
std::mutex g_lock;
PopupMenuColors g_colors;
} // namespace

void SetPopupMenuColors(const PopupMenuColors& colors)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_colors = colors;
}

PopupMenuColors GetPopupMenuColors()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_colors;
}
