#include "ui/common/FolderChangeNotice.h"

#include <vector>

UINT FoldersChangedMessage()
{
    static const UINT message = ::RegisterWindowMessageW(u"Quorvane.FoldersChanged");
    return message;
}

void NotifyFoldersChanged()
{
    // The windows are listed first: an editor told may close, which changes the list.
    std::vector<HWND> windows;
    ::EnumWindows(
        [](HWND window, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    const UINT message = FoldersChangedMessage();
    for (HWND window : windows)
        if (::IsWindow(window))
            ::SendMessageW(window, message, 0, 0);
}
