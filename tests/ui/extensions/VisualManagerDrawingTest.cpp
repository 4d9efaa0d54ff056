/*
 * Paints the flat manager's check marks, scroll bar parts, chevrons and field frames into
 * off-screen sheets and compares the pixels with the expected colours. The fixture stores a base
 * colour of 0 in a profile of its own and then updates the manager, in that order, so the manager
 * draws in the dark theme. While a manager lives, the free functions DrawChevron and
 * DrawFieldFrame take their look from it. The last test checks that the registered glyph painter
 * goes away together with the manager.
 */
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBarDraw.h"

#include <gtest/gtest.h>

using testsupport::CDrawingSheet;
using testsupport::TempHome;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMark = RGB(200, 0, 0);

class FlatDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0);
        m_manager.OnUpdateSystemColors();
    }
    // Declared before the manager so that it is built first and destroyed last: the profile
    // outlives the manager that uses it.
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
};

// Right and bottom are exclusive, as in GDI, so RECT{4, 5, 15, 14} covers 11 x 9 = 99 pixels and
// an empty rectangle gives 0.
int CountColor(const CDrawingSheet& sheet, const RECT& r, COLORREF color)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += sheet.Pixel(x, y) == color;
    return n;
}

NMCUSTOMDRAW Record(HDC dc, DWORD stage, UINT part, UINT state, RECT rc, UINT bar)
{
    NMCUSTOMDRAW r{};
    r.dwDrawStage = stage;
    r.hdc = dc;
    r.rc = rc;
    r.dwItemSpec = part;
    r.uItemState = state;
    r.lItemlParam = bar;
    return r;
}
} // namespace

TEST_F(FlatDrawingTest, CheckMarkIconUpTo20PixelsThenPensOf2To5)
{
    // The widths sit on both sides of each step, 20 and 21, 34 and 35, 54 and 55, so a limit moved
    // by one pixel fails. A pen of 0 stands for the icon.
    const struct { int width, pen; } cases[] = {{20, 0}, {21, 2}, {34, 2}, {35, 4}, {54, 4}, {55, 5}, {80, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(CVLMFCVisualManagerFlat::CheckMarkPenWidth(c.width), c.pen) << c.width;
    // 20 pixels: the 11 x 9 mark on its background box, centred; nothing outside the box.
    CDrawingSheet small(20, 20);
    m_manager.DrawCheckMark(small.Dc(), RECT{0, 0, 20, 20}, RGB(0, 0, 255), kMark);
    // Centring uses whole pixels: (20 - 11) / 2 = 4 and (20 - 9) / 2 = 5. A sum of 99 means that
    // each pixel of the box has one of the two colours.
    EXPECT_EQ(CountColor(small, RECT{4, 5, 15, 14}, RGB(0, 0, 255)) + CountColor(small, RECT{4, 5, 15, 14}, kMark), 99);
    EXPECT_GT(CountColor(small, RECT{4, 5, 15, 14}, kMark), 10);
    EXPECT_EQ(small.Pixel(2, 2), kWhite);
    // Wider: a drawn mark whose stroke thickens with the size, background untouched.
    int previous = 0;
    for (int width : {21, 35, 55}) {
        CDrawingSheet sheet(width, width);
        m_manager.DrawCheckMark(sheet.Dc(), RECT{0, 0, width, width}, RGB(0, 0, 255), kMark);
        const int marked = CountColor(sheet, RECT{0, 0, width, width}, kMark);
        EXPECT_GT(marked, previous) << width;
        EXPECT_EQ(CountColor(sheet, RECT{0, 0, width, width}, RGB(0, 0, 255)), 0) << width;
        EXPECT_EQ(sheet.Pixel(0, 0), kWhite) << width;
        previous = marked;
    }
    // The 21-pixel mark's elbow lands where the formula puts it: (7, 14) after the shift.
    CDrawingSheet sheet(21, 21);
    m_manager.DrawCheckMark(sheet.Dc(), RECT{0, 0, 21, 21}, kWhite, kMark);
    EXPECT_EQ(sheet.Pixel(7, 14), kMark);
    // Eight right of the elbow and eight up, a point on the long stroke at 45 degrees.
    EXPECT_EQ(sheet.Pixel(15, 6), kMark);
}

TEST_F(FlatDrawingTest, ScrollBarPartPaintsOnlyItemPrePaintAndAlwaysSkipsDefault)
{
    CDrawingSheet sheet(40, 40);
    const ScrollBarLook look = m_manager.GetScrollBarLook();
    // The stage for the bar as a whole: nothing is painted, yet the answer still keeps the control
    // from drawing its own.
    NMCUSTOMDRAW whole = Record(sheet.Dc(), CDDS_PREPAINT, kScrollPartThumb, 0, RECT{0, 0, 17, 40}, 1);
    EXPECT_EQ(m_manager.DrawScrollBarPart(&whole), CDRF_SKIPDEFAULT);
    EXPECT_EQ(sheet.Pixel(5, 5), kWhite);
    NMCUSTOMDRAW empty = Record(sheet.Dc(), CDDS_ITEMPREPAINT, kScrollPartThumb, 0, RECT{0, 0, 0, 40}, 1);
    EXPECT_EQ(m_manager.DrawScrollBarPart(&empty), CDRF_SKIPDEFAULT);
    EXPECT_EQ(sheet.Pixel(0, 5), kWhite);

    NMCUSTOMDRAW thumb = Record(sheet.Dc(), CDDS_ITEMPREPAINT, kScrollPartThumb, CDIS_HOT, RECT{0, 0, 17, 40}, 1);
    EXPECT_EQ(m_manager.DrawScrollBarPart(&thumb), CDRF_SKIPDEFAULT);
    EXPECT_EQ(sheet.Pixel(8, 20), look.thumbHot);
    EXPECT_EQ(sheet.Pixel(0, 20), look.channel);  // the 1-pixel margin
    EXPECT_EQ(sheet.Pixel(16, 39), look.channel);
    EXPECT_EQ(sheet.Pixel(17, 20), kWhite);        // nothing outside the item

    NMCUSTOMDRAW arrow = Record(sheet.Dc(), CDDS_ITEMPREPAINT, kScrollPartArrowBefore, CDIS_SELECTED,
                                   RECT{20, 0, 37, 17}, 1);
    m_manager.DrawScrollBarPart(&arrow);
    EXPECT_EQ(sheet.Pixel(20, 8), look.channel);      // left margin
    EXPECT_EQ(sheet.Pixel(22, 2), look.arrowPressed);  // button
    EXPECT_GT(CountColor(sheet, RECT{21, 1, 36, 17}, look.glyphPressed), 12); // the up chevron
}

TEST_F(FlatDrawingTest, ThemeHandlesByClassNameInAnyCase)
{
    EXPECT_NE(m_manager.GetThemeHandle(u"EDIT"), nullptr);
    EXPECT_EQ(m_manager.GetThemeHandle(u"Edit"), m_manager.GetThemeHandle(u"edit"));
    EXPECT_NE(m_manager.GetThemeHandle(u"button"), nullptr);
    EXPECT_EQ(m_manager.GetThemeHandle(u"LISTVIEW"), nullptr);
}

TEST_F(FlatDrawingTest, ScrollArrowsAreChevronsThatGrowWithTheDpi)
{
    for (int dpi : {96, 144}) {
        CDrawingSheet sheet(40, 40, dpi);
        m_manager.DrawScrollArrow(sheet.Dc(), RECT{0, 0, 40, 40}, kMark, 2, FALSE);
        // Impossible bounds to start with: if no pixel matches, the width comes out as -1 - 40 + 1
        // = -40 and the test fails.
        int left = 40, right = -1, top = 40, bottom = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (sheet.Pixel(x, y) == kMark) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The 7 x 6 arrow times 144 / 96 is 10.5 x 9, and the width rounds up to 11.
        EXPECT_EQ(right - left + 1, dpi == 96 ? 7 : 11) << dpi;
        EXPECT_EQ(bottom - top + 1, dpi == 96 ? 6 : 9) << dpi;
    }
}

namespace {
// The bounds are exclusive at the right and bottom, hence x + 1 and y + 1, and a width is plain
// right - left. Without ink the result is inverted, with right and bottom at -1.
RECT InkBounds(const CDrawingSheet& sheet, int size, COLORREF ink)
{
    RECT b{size, size, -1, -1};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (sheet.Pixel(x, y) == ink) {
                b.left = std::min<LONG>(b.left, x);
                b.top = std::min<LONG>(b.top, y);
                b.right = std::max<LONG>(b.right, x + 1);
                b.bottom = std::max<LONG>(b.bottom, y + 1);
            }
    return b;
}
} // namespace

TEST_F(FlatDrawingTest, EveryControlDrawsTheManagersArrowsWhileItIsActive)
{
    ASSERT_NE(GetFlatGlyphPainter(), nullptr);
    CDrawingSheet sheet(40, 40);
    DrawChevron(sheet.Dc(), RECT{0, 0, 40, 40}, ChevronDirection::Up, kMark);
    RECT b = InkBounds(sheet, 40, kMark);
    EXPECT_EQ(b.right - b.left, 7);
    EXPECT_EQ(b.bottom - b.top, 6);
    // A spin button's half-cell: the arrow shrinks to fit, one pixel clear.
    CDrawingSheet small(40, 40);
    // The cell is 9 x 6, and the full 7 x 6 arrow would fill its whole height.
    DrawChevron(small.Dc(), RECT{10, 10, 19, 16}, ChevronDirection::Down, kMark);
    b = InkBounds(small, 40, kMark);
    EXPECT_GE(b.left, 10);
    EXPECT_LE(b.right, 19);
    EXPECT_GE(b.top, 10);
    EXPECT_LE(b.bottom, 16);
    // With no ink the four limits above would still hold, as left would be 40 and right -1; here
    // that gives -41 and fails.
    EXPECT_GT(b.right - b.left, 2);
}

TEST_F(FlatDrawingTest, FieldFramesFollowTheThemeAndShowTheFocusInItsAccent)
{
    // Every bordered control's frame while the manager is active: the theme's border, the accent while
    // focused, the light border while disabled (the theme's control colours when those are in force).
    ASSERT_FALSE(m_manager.m_controlColors.inForce);
    const struct { bool focused, enabled; COLORREF edge; } cases[] = {
        {false, true, m_manager.m_clrBorder},
        {true, true, GetSysColor(COLOR_HIGHLIGHT)},
        {false, false, m_manager.m_clrBorderLight}};
    for (const auto& c : cases) {
        CDrawingSheet sheet(20, 20);
        DrawFieldFrame(sheet.Dc(), RECT{2, 2, 18, 18}, c.focused, c.enabled);
        EXPECT_EQ(sheet.Pixel(2, 10), c.edge) << c.focused << c.enabled;
        // Column 17 is the last one inside the exclusive right edge 18; column 3 staying white
        // shows that the frame is one pixel thick.
        EXPECT_EQ(sheet.Pixel(17, 10), c.edge) << c.focused << c.enabled;
        EXPECT_EQ(sheet.Pixel(3, 10), kWhite) << c.focused << c.enabled;
    }
}

// A plain TEST, because the fixture's own manager would keep a painter registered to the end. The
// inner block destroys the manager before the last check.
TEST(FlatGlyphPainter, TheBuiltInShapesComeBackWithTheManager)
{
    TempHome home;
    {
        CVLMFCVisualManagerFlat manager;
        EXPECT_EQ(GetFlatGlyphPainter(), CVLMFCVisualManagerFlat::GlyphPainter());
    }
    EXPECT_EQ(GetFlatGlyphPainter(), nullptr);
}
