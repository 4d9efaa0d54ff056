// The bytes that cross between the process clipboard and the desktop's, without a display.
#include "backend/gtk/CGtkClipboard.h"

#include "backend/gtk/ClipboardMime.h"
#include "backend/gtk/UriList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Replaces the whole process clipboard with one block of bytes under the given format. Emptying it
// first drops whatever an earlier call stored, so after each call only the latest format can be
// read. A failed open ends only this helper, not the test that called it.
void Put(UINT format, const std::string& bytes)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    // The clipboard owns the memory from here on, so it is neither freed nor touched again.
    SetClipboardData(format, memory);
    CloseClipboard();
}

// Gives the bytes of CF_UNICODETEXT with the terminator counted in: u"ab" becomes (2 + 1) * 2 = 6
// bytes.
std::string Wide(const std::u16string& text)
{
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}
} // namespace

TEST(ClipboardConversion, WhatTheProgramCopiedReachesOtherProgramsInTheirForm)
{
    std::string out;
    Put(CF_UNICODETEXT, Wide(u"Grüße 😀"));
    ASSERT_TRUE(CGtkClipboard::RenderForDesktop(CF_UNICODETEXT, out));
    EXPECT_EQ(out, "Grüße 😀"); // UTF-8, without the terminator

    Put(CF_HDROP, HdropOfPaths({"/tmp/a b.txt"}));
    ASSERT_TRUE(CGtkClipboard::RenderForDesktop(CF_HDROP, out));
    EXPECT_EQ(out, "file:///tmp/a%20b.txt\r\n");

    UINT own = RegisterClipboardFormatW(u"QRVN_CB_Format");
    // The length is given because the second byte is NUL; without it the string would end after
    // one byte.
    std::string binary("\x01\x00\xFF\x7Fz", 5);
    Put(own, binary);
    ASSERT_TRUE(CGtkClipboard::RenderForDesktop(own, out));
    EXPECT_EQ(out, binary); // bytes unchanged

    EXPECT_FALSE(CGtkClipboard::RenderForDesktop(CF_UNICODETEXT, out)); // no longer there
}

TEST(ClipboardConversion, WhatOtherProgramsOfferIsCheckedOnTheWayIn)
{
    // Text is cut at its first NUL, and a broken sequence becomes U+FFFD rather than a refusal.
    // Empty text is still valid and is stored as a lone terminator, while an empty block of a
    // registered format is refused. A file list keeps its local paths and is refused once none is
    // left.
    UINT own = RegisterClipboardFormatW(u"QRVN_DD_Table");
    const struct { const char* what; UINT format; std::string offered; bool accepted; std::string stored; } cases[] = {
        {"text", CF_UNICODETEXT, "Grüße", true, Wide(u"Grüße")},
        {"text with a NUL", CF_UNICODETEXT, std::string("ab\0cd", 5), true, Wide(u"ab")},
        {"broken UTF-8", CF_UNICODETEXT, "a\xC3", true, Wide(u"a\uFFFD")},
        {"empty text", CF_UNICODETEXT, "", true, Wide(u"")},
        {"files", CF_HDROP, "file:///tmp/x\r\nhttp://evil/y\r\n", true, HdropOfPaths({"/tmp/x"})},
        {"no local files", CF_HDROP, "http://evil/y\r\nfile://elsewhere/z\r\n", false, ""},
        {"own format", own, std::string("\x00\x01", 2), true, std::string("\x00\x01", 2)},
        {"empty own format", own, "", false, ""},
    };
    for (const auto& c : cases) {
        std::string stored;
        EXPECT_EQ(CGtkClipboard::ReadFromDesktop(c.format, c.offered, stored), c.accepted) << c.what;
        if (c.accepted)
            EXPECT_EQ(stored, c.stored) << c.what;
    }
}

TEST(ClipboardConversion, OffersAboveTheLimitAreRefused)
{
    // One byte above the limit, so size is the only reason to refuse this otherwise valid text.
    std::string huge(kLargestOffer + 1, 'a');
    std::string stored;
    EXPECT_FALSE(CGtkClipboard::ReadFromDesktop(CF_UNICODETEXT, huge, stored));
    EXPECT_TRUE(stored.empty());
}
