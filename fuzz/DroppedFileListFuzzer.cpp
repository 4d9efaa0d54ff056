// Fuzzes the lists of files another program drops on the views and editors: the desktop's
// text/uri-list, taken into the platform's CF_HDROP block the windows read, and a CF_HDROP block as
// such (the clipboard's file list). The first byte chooses which. Whatever the list, every path the
// uri-list reader keeps is absolute and comes back from the drop handle the windows read, in order;
// a block's paths are read within the block, and the uri-list made of a block names its paths again.
#include "backend/gtk/UriList.h"
#include "fuzz/FuzzInput.h"
#include "platform/base/CStringT.h"
#include "platform/window/DataObject.h"
#include "platform/window/DropFiles.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

HDROP DropOf(const std::string& block)
{
    HGLOBAL memory = GlobalAlloc(GHND, block.size());
    if (!memory)
        return nullptr;
    if (!block.empty())
        std::memcpy(GlobalLock(memory), block.data(), block.size());
    GlobalUnlock(memory);
    return memory;
}

// Every path of the handle, as the windows read them: the units each needs, then the path.
std::vector<std::u16string> PathsOfDrop(HDROP drop)
{
    std::vector<std::u16string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::u16string path(size_t(length) + 1, u'\0');
        FUZZ_CHECK(DragQueryFileW(drop, i, reinterpret_cast<LPWSTR>(path.data()), length + 1) == length);
        path.resize(length);
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 262144)
        return 0;
    FuzzInput input(data, size);
    const bool asBlock = input.TakeByte() & 1;
    const std::string rest = input.TakeRestAsText();
    if (!asBlock) {
        const std::vector<std::string> paths = PathsOfUriList(rest, "thishost");
        FUZZ_CHECK(paths.size() <= kMaxUriListEntries);
        for (const std::string& path : paths)
            FUZZ_CHECK(!path.empty() && path[0] == '/' && path.size() <= kMaxUriPathBytes);
        if (paths.empty())
            return 0;
        HDROP drop = DropOf(HdropOfPaths(paths));
        const std::vector<std::u16string> read = PathsOfDrop(drop);
        GlobalFree(drop);
        FUZZ_CHECK(read.size() == paths.size());
        for (size_t i = 0; i < read.size(); ++i)
            FUZZ_CHECK(read[i] == platform::Utf8ToUtf16(paths[i]));
        return 0;
    }
    HDROP drop = DropOf(rest);
    const std::vector<std::u16string> read = PathsOfDrop(drop);
    POINT point{};
    DragQueryPoint(drop, &point);
    GlobalFree(drop);
    const std::string uriList = UriListOfHdrop(rest);
    if (!uriList.empty())
        FUZZ_CHECK(PathsOfUriList(uriList, "thishost").size() <= read.size());
    return 0;
}
