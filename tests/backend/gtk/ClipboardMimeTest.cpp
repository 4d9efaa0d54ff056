/*
 * Checks how clipboard format numbers and the desktop's type names translate into each other, and
 * which offers are turned away by name or by size. Registered formats get their number at run
 * time, so the tests register a name first and compare against the number returned. The last test
 * covers the name registry on which those translations rest.
 */
#include "backend/gtk/ClipboardMime.h"

#include "platform/window/DataObject.h"

#include <gtest/gtest.h>

TEST(ClipboardMime, FormatsAndDesktopNamesMapBothWays)
{
    UINT rtf = RegisterClipboardFormatW(u"Rich Text Format");
    UINT own = RegisterClipboardFormatW(u"QRVN_CB_Format");
    UINT png = RegisterClipboardFormatW(u"PNG");
    const struct { UINT format; const char* mime; } cases[] = {
        {CF_UNICODETEXT, "UTF8_STRING"},
        {CF_HDROP, "text/uri-list"},
        {rtf, "text/rtf"},
        {png, "image/png"},
        {own, "application/x-qrvn-QRVN_CB_Format"},
    };
    // A format may have several names; the first one listed must lead back to the same format.
    for (const auto& c : cases) {
        auto names = MimeTypesOfFormat(c.format);
        ASSERT_FALSE(names.empty()) << c.mime;
        EXPECT_EQ(names.front(), c.mime);
        EXPECT_EQ(FormatOfMimeType(c.mime), c.format) << c.mime;
    }
    EXPECT_EQ(FormatOfMimeType("text/plain;charset=utf-8"), CF_UNICODETEXT);
    EXPECT_EQ(FormatOfMimeType("application/x-qrvn-qrvn_cb_format"), own); // names ignore case
}

TEST(ClipboardMime, FormatsThatStayInTheProcess)
{
    EXPECT_TRUE(MimeTypesOfFormat(CF_TEXT).empty());
    // 0xFFFE lies in the range of registered formats but has no name to build a type from.
    EXPECT_TRUE(MimeTypesOfFormat(0xC000 + 0x3FFE).empty()); // never registered
    EXPECT_EQ(FormatOfMimeType("image/gif"), 0u); // pictures come in as PNG only
    EXPECT_EQ(FormatOfMimeType("application/x-qrvn-"), 0u);
    // The prefix has 19 characters, so the length 22 keeps the NUL and the b after it in the name.
    EXPECT_EQ(FormatOfMimeType(std::string("application/x-qrvn-a\0b", 22)), 0u);
    EXPECT_EQ(FormatOfMimeType("application/x-qrvn-" + std::string(300, 'n')), 0u);
}

TEST(ClipboardMime, OffersAboveSixtyFourMegabytesAreRefused)
{
    EXPECT_TRUE(AcceptOfferSize(0, "UTF8_STRING"));
    // The limit itself is still accepted, and so is an offer of zero bytes.
    EXPECT_TRUE(AcceptOfferSize(kLargestOffer, "UTF8_STRING"));
    EXPECT_FALSE(AcceptOfferSize(kLargestOffer + 1, "UTF8_STRING"));
}

TEST(ClipboardMime, RegisteredFormatsKeepTheirFirstName)
{
    UINT first = RegisterClipboardFormatW(u"Mixed_Case_Name");
    EXPECT_EQ(RegisterClipboardFormatW(u"MIXED_CASE_NAME"), first);
    char16_t name[64];
    // The count returned leaves out the terminator.
    EXPECT_EQ(GetClipboardFormatNameW(first, name, 64), 15);
    EXPECT_EQ(std::u16string(name), u"Mixed_Case_Name");
    // Six characters of room hold five of the name and the terminator.
    EXPECT_EQ(GetClipboardFormatNameW(first, name, 6), 5); // cut to the buffer
    EXPECT_EQ(std::u16string(name), u"Mixed");
    // Predefined formats have no registered name, so the answer is zero.
    EXPECT_EQ(GetClipboardFormatNameW(CF_UNICODETEXT, name, 64), 0);
    EXPECT_EQ(RegisterClipboardFormatW(u""), 0u);
}
