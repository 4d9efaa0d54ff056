/*
 * Reads dropped file paths and the drop point out of a global memory block. DragQueryFileW parses
 * the whole block anew on each call through DropPathsOf, so no state is kept between calls. The
 * queries must come before DragFinish, which frees the block.
 */
#include "platform/window/DropFiles.h"

#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The paths of a CF_HDROP block; empty when the block is not sound (header beyond the end, a path
// without its terminator, narrow paths, which the program never makes).
std::vector<std::u16string> DropPathsOf(HDROP drop)
{
    std::vector<std::u16string> paths;
    const size_t size = drop ? GlobalSize(drop) : 0;
    const auto* bytes = static_cast<const unsigned char*>(drop ? GlobalLock(drop) : nullptr);
    if (!bytes)
        return paths;
    DROPFILES header{};
    if (size >= sizeof(header))
        std::memcpy(&header, bytes, sizeof(header));
    // pFiles is a byte offset from the start of the block; it must lie past the header and inside
    // the block.
    if (size >= sizeof(header) && header.fWide && header.pFiles >= sizeof(header) && header.pFiles < size) {
        std::u16string current;
        bool ended = false;
        for (size_t at = header.pFiles; at + 1 < size; at += 2) {
            char16_t unit;
            // Copied bytewise, since an odd pFiles would leave the unit unaligned.
            std::memcpy(&unit, bytes + at, sizeof(unit));
            if (unit) {
                current.push_back(unit);
                continue;
            }
            // An empty string ends the list: a, 0, b, 0, 0 gives two paths.
            if (current.empty()) {
                ended = true;
                break;
            }
            paths.push_back(std::move(current));
            current.clear();
        }
        // A list that runs out of bytes first loses even the paths already read.
        if (!ended)
            paths.clear();
    }
    GlobalUnlock(drop);
    return paths;
}
} // namespace

void DragAcceptFiles(HWND window, BOOL accept)
{
    LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, accept ? (exStyle | WS_EX_ACCEPTFILES) : (exStyle & ~LONG_PTR(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size)
{
    std::vector<std::u16string> paths = DropPathsOf(drop);
    if (index == 0xFFFFFFFF)
        return UINT(paths.size());
    if (index >= paths.size())
        return 0;
    const std::u16string& path = paths[index];
    if (!buffer)
        return UINT(path.size());
    // Without this, size - 1 below would wrap round to a huge count.
    if (size == 0)
        return 0;
    // A path of 10 units and a size of 4 give 3 units and the terminator.
    const size_t n = std::min<size_t>(path.size(), size - 1);
    std::copy_n(path.data(), n, buffer);
    buffer[n] = 0;
    return UINT(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point)
{
    if (!drop || !point || GlobalSize(drop) < sizeof(DROPFILES))
        return FALSE;
    DROPFILES header{};
    std::memcpy(&header, GlobalLock(drop), sizeof(header));
    GlobalUnlock(drop);
    *point = header.pt;
    return !header.fNC;
}

void DragFinish(HDROP drop)
{
    if (drop)
        GlobalFree(drop);
}
