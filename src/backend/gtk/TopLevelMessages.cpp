/*
 * Sends one message to the calling thread's top-level windows, listing them first so that handlers
 * may create or destroy windows meanwhile.
 */
#include "backend/gtk/TopLevelMessages.h"

#include <vector>

namespace {
BOOL CollectTopLevel(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}
} // namespace

bool SendToTopLevels(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    bool all = true;
    // The send stands left of the &&, so a refusal does not keep the message from later windows.
    for (HWND window : windows)
        if (IsWindow(window))
            all = SendMessageW(window, message, wParam, lParam) != 0 && all;
    return all;
}
