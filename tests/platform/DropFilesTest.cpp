// The drop handle of WM_DROPFILES: paths, drop point and the answers for an unsound block.
#include "platform/window/DropFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// A CF_HDROP block of the wide paths (each followed by its NUL) and the units that end the list.
HDROP MakeDrop(const std::u16string& list, POINT at, BOOL nonClient = FALSE, BOOL wide = TRUE)
{
    DROPFILES header{sizeof(DROPFILES), at, nonClient, wide};
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(header) + list.size() * sizeof(char16_t));
    auto* bytes = static_cast<char*>(GlobalLock(memory));
    std::memcpy(bytes, &header, sizeof(header));
    std::memcpy(bytes + sizeof(header), list.data(), list.size() * sizeof(char16_t));
    GlobalUnlock(memory);
    return memory;
}
} // namespace

TEST(DropFiles, PathsPointAndLengthsComeFromTheHandle)
{
    HDROP drop = MakeDrop(std::u16string(u"/tmp/a b.txt\0/home/jörg/Grüße.ics\0\0", 35), POINT{12, 34});
    ASSERT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 20u); // the units it needs, without the terminator
    WCHAR path[64];
    EXPECT_EQ(DragQueryFileW(drop, 0, path, 64), 12u);
    EXPECT_EQ(std::u16string(path), u"/tmp/a b.txt");
    EXPECT_EQ(DragQueryFileW(drop, 1, path, 64), 20u);
    EXPECT_EQ(std::u16string(path), u"/home/jörg/Grüße.ics");
    EXPECT_EQ(DragQueryFileW(drop, 0, path, 5), 4u); // cut to the buffer, terminated
    EXPECT_EQ(std::u16string(path), u"/tmp");
    EXPECT_EQ(DragQueryFileW(drop, 2, path, 64), 0u); // past the end
    POINT at{};
    EXPECT_TRUE(DragQueryPoint(drop, &at));
    EXPECT_EQ(at.x, 12);
    EXPECT_EQ(at.y, 34);
    DragFinish(drop);
}

TEST(DropFiles, AnUnsoundBlockGivesNoPaths)
{
    const struct {
        const char* why;
        std::u16string list;
        BOOL wide;
    } cases[] = {
        {"no end of the list", std::u16string(u"/tmp/a\0/tmp/b", 13), TRUE},
        {"a path without its terminator", std::u16string(u"/tmp/a", 6), TRUE},
        {"narrow paths", std::u16string(u"/tmp/a\0\0", 8), FALSE},
    };
    for (const auto& c : cases) {
        HDROP drop = MakeDrop(c.list, POINT{0, 0}, FALSE, c.wide);
        EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 0u) << c.why;
        WCHAR path[16] = u"untouched";
        EXPECT_EQ(DragQueryFileW(drop, 0, path, 16), 0u) << c.why;
        EXPECT_EQ(std::u16string(path), u"untouched") << c.why;
        DragFinish(drop);
    }
    HGLOBAL tiny = GlobalAlloc(GHND, 4); // shorter than the header
    EXPECT_EQ(DragQueryFileW(tiny, 0xFFFFFFFF, nullptr, 0), 0u);
    POINT at{};
    EXPECT_FALSE(DragQueryPoint(tiny, &at));
    DragFinish(tiny);
}
