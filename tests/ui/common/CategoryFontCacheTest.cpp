// The font cache of the tables: which font a set hands out for each mix of present fonts, the heights
// it reads from the device context (whose font is put back), and that emptying the cache deletes
// every font it owns exactly once.
#include "ui/common/CCategoryFontMan.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

HFONT Font(int height, bool struckOut = false)
{
    LOGFONTW font{};
    font.lfHeight = -height;
    font.lfStrikeOut = struckOut ? 1 : 0;
    std::char_traits<char16_t>::copy(font.lfFaceName, u"DejaVu Sans", 12);
    return CreateFontIndirectW(&font);
}

int TextHeight(HDC dc, HFONT font)
{
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    return metrics.tmHeight;
}

bool Alive(HFONT font) { return GetObjectType(font) == OBJ_FONT; }

} // namespace

TEST(CategoryFontCache, GetFontTakesTheFirstPresentFontForEachMix)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Which of main, main struck out, small, small struck out are present; the font handed out
    // plain and struck out, as an index into those four.
    const struct { bool present[4]; int plain; int struck; } cases[] = {
        {{true, false, false, false}, 0, 0},  {{true, true, false, false}, 0, 1},
        {{true, false, true, false}, 2, 2},   {{true, true, true, false}, 2, 2},
        {{true, true, true, true}, 2, 3},     {{true, false, true, true}, 2, 3},
        {{true, true, false, true}, 0, 3},
    };
    for (const auto& c : cases) {
        HFONT fonts[4] = {};
        for (int i = 0; i < 4; ++i)
            fonts[i] = c.present[i] ? Font(i < 2 ? 16 : 12, i % 2 == 1) : nullptr;
        CCategoryFontObj set;
        set.Set(dc, fonts[0], fonts[1], fonts[2], fonts[3]);
        EXPECT_EQ(set.GetFont(false), fonts[c.plain]) << c.present[1] << c.present[2] << c.present[3];
        EXPECT_EQ(set.GetFont(true), fonts[c.struck]) << c.present[1] << c.present[2] << c.present[3];
    }
    DeleteDC(dc);
}

TEST(CategoryFontCache, SetReadsTheHeightsAndPutsTheContextsFontBack)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT before = Font(9);
    SelectObject(dc, before);
    HFONT main = Font(20), small = Font(11);
    const int mainHeight = TextHeight(dc, main), smallHeight = TextHeight(dc, small);
    ASSERT_GT(mainHeight, smallHeight);
    CCategoryFontObj withSmall;
    withSmall.Set(dc, main, nullptr, small, nullptr);
    EXPECT_EQ(withSmall.m_mainHeight, mainHeight);
    EXPECT_EQ(withSmall.m_smallHeight, smallHeight);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
    CCategoryFontObj mainOnly;
    HFONT alone = Font(20);
    mainOnly.Set(dc, alone, nullptr, nullptr, nullptr);
    EXPECT_EQ(mainOnly.m_smallHeight, mainHeight) << "without a small font, the main height";
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
    DeleteDC(dc);
    DeleteObject(before);
}

TEST(CategoryFontCache, RemoveAllDeletesEveryFontOnceAndZeroesTheHeights)
{
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<HFONT> owned;
    auto set = [&](bool shareMain) {
        HFONT main = Font(16);
        HFONT struck = shareMain ? main : Font(16, true);
        HFONT small = Font(12), smallStruck = Font(12, true);
        owned.insert(owned.end(), {main, struck, small, smallStruck});
        auto fonts = std::make_unique<CCategoryFontObj>();
        fonts->Set(dc, main, struck, small, smallStruck);
        return fonts;
    };
    CCategoryFontMan cache;
    cache.SetDefault(set(false));
    cache.Set(7, set(false));
    cache.Set(9, set(true)); // one font in the main and struck-out places
    EXPECT_GT(cache.m_mainHeight, 0);
    for (HFONT font : owned)
        ASSERT_TRUE(Alive(font));
    cache.RemoveAll();
    for (HFONT font : owned)
        EXPECT_FALSE(Alive(font));
    EXPECT_EQ(cache.m_mainHeight, 0);
    EXPECT_EQ(cache.m_smallHeight, 0);
    EXPECT_EQ(cache.GetDefault(), nullptr);
    EXPECT_EQ(cache.Find(7), nullptr);
    cache.RemoveAll(); // nothing left to delete
    DeleteDC(dc);
}
