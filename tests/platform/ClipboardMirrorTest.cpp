// The process clipboard and the desktop's, through a mirror that stands in for the desktop.
#include "platform/window/DataObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
class CDesktopClipboard : public IClipboardMirror {
public:
    CDesktopClipboard() : m_previous(SetClipboardMirror(this)) {}
    ~CDesktopClipboard() override { SetClipboardMirror(m_previous); }
    void Offer(const std::vector<UINT>& formats) override { offers.push_back(formats); }
    bool TakeForeign(std::map<UINT, std::string>& formats) override
    {
        if (!foreignNews)
            return false;
        foreignNews = false;
        formats = foreign;
        return true;
    }
    std::vector<std::vector<UINT>> offers;
    bool foreignNews = false;
    std::map<UINT, std::string> foreign;

private:
    IClipboardMirror* m_previous;
};

HGLOBAL Block(const std::string& bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}
} // namespace

TEST(ClipboardMirror, ChangesAreOfferedWhenTheClipboardIsClosed)
{
    CDesktopClipboard desktop;
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, Block(std::string("a\0\0\0", 4)));
    SetClipboardData(CF_HDROP, Block("x"));
    EXPECT_TRUE(desktop.offers.empty()); // nothing while it is open
    CloseClipboard();
    ASSERT_EQ(desktop.offers.size(), 1u);
    EXPECT_EQ(desktop.offers[0], (std::vector<UINT>{CF_UNICODETEXT, CF_HDROP}));

    // Reading changes nothing and offers nothing again.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_NE(GetClipboardData(CF_UNICODETEXT), nullptr);
    CloseClipboard();
    EXPECT_EQ(desktop.offers.size(), 1u);

    // Emptying offers nothing.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    ASSERT_EQ(desktop.offers.size(), 2u);
    EXPECT_TRUE(desktop.offers[1].empty());
}

TEST(ClipboardMirror, AnotherProgramsCopyReplacesTheProcessClipboardWhenAskedOrOpened)
{
    CDesktopClipboard desktop;
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Block("old"));
    CloseClipboard();

    desktop.foreign = {{CF_UNICODETEXT, std::string("b\0\0\0", 4)}};
    desktop.foreignNews = true;
    // Asked before any open (a paste that looks for a picture or RTF first), the copy counts at once.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    HANDLE text = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(GlobalSize(text), 4u);
    CloseClipboard();
    std::string bytes;
    EXPECT_TRUE(ReadClipboardBytes(CF_UNICODETEXT, bytes));
    EXPECT_EQ(bytes, std::string("b\0\0\0", 4));
    EXPECT_EQ(desktop.offers.size(), 1u); // taking another program's copy is no offer of ours
}
