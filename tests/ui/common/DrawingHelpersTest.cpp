/*
 * Draws with the GDI helpers on a small sheet in memory and reads single pixels back, where an
 * untouched pixel is white. The text tests measure through the sheet's DC and pass the same DC to
 * the function under test, so both sides use the same font metrics. Fonts and bitmaps are created
 * by hand and deleted at the end of each test.
 */
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/DrawingHelpers.h"
#include "ui/common/ItemHeights.h"

#include <gtest/gtest.h>

#include <unicode/ubrk.h>

#include <set>

using testsupport::CDrawingSheet;

TEST(CalcItemHeight, ThirteenPixelFontAt96DpiGivesSixteen)
{
    // The DPI comes first because the check box size, 13 here, depends on it.
    SetScreenDpi(96, 96);
    CDrawingSheet sheet(10, 10);
    HFONT font = CreateFontW(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    EXPECT_EQ(CalcItemHeight(sheet.Dc(), font, FALSE, FALSE), 16);
    // With the check box (13 at 96 DPI): at least 4 + 13, and even above the box.
    int withBox = CalcItemHeight(sheet.Dc(), font, FALSE, TRUE);
    EXPECT_GE(withBox, 17);
    // An even remainder means the box can sit with equal space above and below: a height of 17
    // leaves 4, so 2 on each side.
    EXPECT_EQ((withBox - 13) % 2, 0);
    DeleteObject(font);
}

TEST(DrawTriangle, DirectionZeroPointsLeftFromTheRightEdge)
{
    CDrawingSheet sheet(12, 12);
    DrawTriangle(sheet.Dc(), 0, RGB(255, 0, 0), FALSE, 0, 0, 9, 9);
    // A 9 x 9 box covers pixels 0 to 8, so the right corners are (8, 0) and (8, 8) and the tip is
    // halfway down at row 4.
    for (POINT p : {POINT{8, 0}, POINT{8, 8}, POINT{0, 4}})
        EXPECT_EQ(sheet.Pixel(p.x, p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
    EXPECT_EQ(sheet.Pixel(9, 4), RGB(255, 255, 255));
    EXPECT_EQ(sheet.Pixel(4, 4), RGB(255, 255, 255)); // outline only
    // Direction 4 must draw nothing: the corner keeps the red of the first triangle although this
    // call asks for blue.
    DrawTriangle(sheet.Dc(), 4, RGB(0, 0, 255), TRUE, 0, 0, 9, 9);
    EXPECT_EQ(sheet.Pixel(8, 0), RGB(255, 0, 0));
}

TEST(DrawMaskedGlyph, ClipWidthZeroDrawsNothingAndAPositiveOneLimitsTheColumns)
{
    // Rows of a CreateBitmap bitmap are padded to 16 bits, so 4 pixels at 1 bit each still take 2
    // bytes per row. Zero bits are the black ones.
    const BYTE black[2 * 4] = {}; // a 4 x 4 strip of one black glyph
    HBITMAP strip = CreateBitmap(4, 4, 1, 1, black);
    CDrawingSheet sheet(10, 10);
    DrawMaskedGlyph(sheet.Dc(), strip, 0, 4, 4, 0, 0, 4, 4, 0, RGB(255, 0, 0));
    EXPECT_EQ(sheet.Pixel(0, 0), RGB(255, 255, 255));
    // With a clip width of 2 columns 0 and 1 take the colour and column 2 stays white.
    DrawMaskedGlyph(sheet.Dc(), strip, 0, 4, 4, 0, 0, 4, 4, 2, RGB(255, 0, 0));
    EXPECT_EQ(sheet.Pixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(sheet.Pixel(2, 1), RGB(255, 255, 255));
    // Drawn at y = 5, the 4 rows are 5 to 8, so (3, 8) is the bottom right pixel of the glyph.
    DrawMaskedGlyph(sheet.Dc(), strip, 0, 4, 4, 0, 5, 4, 4, 4, RGB(0, 0, 255));
    EXPECT_EQ(sheet.Pixel(3, 8), RGB(0, 0, 255));
    DeleteObject(strip);
}

TEST(EllipsizeText, ShortensToTheWidthOrToTheFirstCharacter)
{
    CDrawingSheet sheet(10, 10);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    SelectObject(sheet.Dc(), font);
    auto width = [&](const CString& s) {
        SIZE size{};
        GetTextExtentPoint32W(sheet.Dc(), s.GetString(), s.GetLength(), &size);
        return size.cx;
    };
    CString fits(u"Short");
    EllipsizeText(sheet.Dc(), width(fits), fits);
    EXPECT_EQ(fits, CString(u"Short"));
    CString longer(u"Appointments");
    // The limit is exactly the width of the expected result, so a text that just fits must not be
    // shortened further.
    EllipsizeText(sheet.Dc(), width(CString(u"Appoi...")), longer);
    EXPECT_EQ(longer, CString(u"Appoi..."));
    // Below the width of three dots the dots go first, one by one, then the letter, until width 0
    // leaves an empty string.
    const struct { int width; const char16_t* result; } narrow[] = {
        {width(CString(u"I.")), u"I."}, {width(CString(u"I")), u"I"}, {0, u""},
    };
    for (const auto& c : narrow) {
        CString text(u"Illumination");
        // Guards the case itself: if the font made three dots narrower than this, the row would no
        // longer test the narrow path.
        ASSERT_LT(c.width, width(CString(u"...")));
        EllipsizeText(sheet.Dc(), c.width, text);
        EXPECT_EQ(text, CString(c.result)) << c.width;
    }
    // A font must not be deleted while a DC still holds it, so the stock font takes its place
    // first.
    SelectObject(sheet.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// Emoji are surrogate pairs (a skin tone makes two of them one character), an accent may follow its
// letter: the shortened text never ends inside one of them.
TEST(EllipsizeText, CutsOnlyBetweenWholeCharacters)
{
    CDrawingSheet sheet(10, 10);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
    SelectObject(sheet.Dc(), font);
    const CString text(u"\U0001F44D\U0001F3FDe\u0301\U0001F600\U0001F600x\U0001F44D\U0001F3FD\U0001F600 words");
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.GetString()),
                                       text.GetLength(), &status);
    // The positions ICU allows as cuts, in UTF-16 units. They begin 0, 4, 6, 8: the thumb with its
    // skin tone takes 4 units, the letter with its accent 2, the next emoji 2. Position 0 is in
    // the set, so an empty result passes.
    std::set<int> boundaries;
    for (int32_t at = ubrk_first(breaks); at != UBRK_DONE; at = ubrk_next(breaks))
        boundaries.insert(at);
    ubrk_close(breaks);
    SIZE full{};
    GetTextExtentPoint32W(sheet.Dc(), text.GetString(), text.GetLength(), &full);
    // Tries every pixel width up to the full text, so each possible cut is reached.
    for (int width = 0; width <= full.cx; ++width) {
        CString shown = text;
        EllipsizeText(sheet.Dc(), width, shown);
        // Removes the added dots until the rest is a prefix of the text. The text has no dots of
        // its own, so nothing else is lost.
        while (!shown.IsEmpty() && shown[shown.GetLength() - 1] == u'.' && text.Find(shown) != 0)
            shown = shown.Left(shown.GetLength() - 1);
        ASSERT_EQ(text.Find(shown), 0) << width;
        EXPECT_TRUE(boundaries.count(shown.GetLength())) << "cut at unit " << shown.GetLength() << " for width " << width;
    }
    SelectObject(sheet.Dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}
